"""The crew's radio voices, for make_game_data.py: for each of the five crew members ("wavs/wso0" to
"wavs/wso4" under the data folder) the WSO's 65 lines ("backchat.txt", samples "l01.wav" to "l65.wav")
and the 11 lines the member says when flying as the wingman ("wingman.txt", samples "w01.wav" to
"w11.wav"). The words are our own, spoken by espeak-ng in one voice per crew member and turned by sox
into the sound stage's form: mono IMA ADPCM WAV at 11025 Hz, band-limited like a radio. espeak-ng and
sox (repeatable mode, no dither) give the same bytes on every run.

A line list has one line per radio line: the sample file name, a label word of at most 15 characters
and the line's number.
"""
import concurrent.futures
import os
import subprocess
import tempfile

RATE = "11025"
NEWLINE = "\r\n"
LABEL_MOST = 15

# The WSO's lines 1 to 65, in order: (label, words).
WSO_LINES = [
    ("contact_ahead", "Contact, dead ahead."),
    ("contact_left", "Contact, off our left."),
    ("contact_right", "Contact, off our right."),
    ("contact_high", "Contact, high."),
    ("contact_low", "Contact, low."),
    ("contact_behind", "Contact on our six!"),
    ("target_held", "Target locked. He's all yours."),
    ("target_held_2", "I've got him. Locked and tracking."),
    ("missile_lock", "Missile lock. Send it."),
    ("missile_lock_2", "Good tone, good tone. Fire."),
    ("tailing", "Bandit on our tail!"),
    ("tailing_2", "He's behind us. Shake him loose!"),
    ("roger", "Roger."),
    ("missile_warn", "Missile inbound!"),
    ("missile_warn_2", "Incoming missile, break, break!"),
    ("decoy", "Decoy away."),
    ("alien_hurt", "It's bleeding. Keep on it."),
    ("guns", "Guns up."),
    ("guns_2", "Switching to guns."),
    ("launcher", "Launcher armed."),
    ("launcher_2", "Missiles ready."),
    ("quip_1", "Splash one!"),
    ("quip_2", "Got him!"),
    ("quip_3", "Scratch one bandit."),
    ("quip_4", "That one's not going home."),
    ("quip_5", "Nice shooting."),
    ("quip_6", "Kill confirmed."),
    ("quip_7", "Scrap metal. Next."),
    ("quip_8", "Another one for the board."),
    ("quip_9", "That's toast."),
    ("quip_10", "Good kill, good kill."),
    ("fox", "Missile away."),
    ("fox_2", "Fox away. Tracking."),
    ("humper", "That's a Humper."),
    ("feeder", "Feeder in sight."),
    ("thunderer", "Thunderer! Keep your distance."),
    ("slider", "Slider, low and slow."),
    ("crystal", "Crystal. Those things hit hard."),
    ("mother", "That's the mother. Big one."),
    ("heavy_hit", "We're taking heavy damage!"),
    ("hit", "We're hit!"),
    ("fore_shield", "Front shield's failing!"),
    ("left_shield", "Left shield's failing!"),
    ("right_shield", "Right shield's failing!"),
    ("aft_shield", "Rear shield's failing!"),
    ("primary_attack", "The primary is under attack!"),
    ("primary_lock", "Locked on the primary."),
    ("pull_up", "Pull up! Pull up!"),
    ("all_clear", "That's the last of them. Sector clear."),
    ("status", "Heads up. The situation's changed."),
    ("enemy_aliens", "Aliens out there. Stay sharp."),
    ("enemy_pirates", "Pirate ships on the scope."),
    ("enemy_mercury", "Mercury forces ahead."),
    ("enemy_venus", "Venus forces ahead."),
    ("enemy_earth", "Earth forces ahead."),
    ("enemy_mars", "Mars forces ahead."),
    ("friend_lost", "We just lost a friendly."),
    ("copy", "Copy that."),
    ("on_it", "On it."),
    ("objective", "Objective complete!"),
    ("sharp", "Stay sharp."),
    ("steady", "Steady. Keep it together."),
    ("eyes_open", "Keep your eyes open."),
    ("eject", "Eject, eject, eject!"),
    ("gate_out", "Gate's open. Let's go home."),
]

# The wingman's lines 66 to 76.
WINGMAN_LINES = [
    ("engaging", "Engaging."),
    ("on_your_wing", "On your wing."),
    ("forming_up", "Forming up on you."),
    ("leaving", "Heading for the gate."),
    ("your_target", "Going after your target."),
    ("wingman_here", "Wingman here."),
    ("wilco", "Wilco."),
    ("status_good", "All green. Ready for more."),
    ("status_hurt", "Took some hits. Still flying."),
    ("status_bad", "I'm hurt bad. Can't take much more."),
    ("out", "Wingman out."),
]

# One voice per crew member: espeak-ng voice, words per minute, pitch (0 to 99).
CREW_VOICES = [
    ("en+f3", 170, 55),
    ("en+m3", 160, 40),
    ("en+f4", 175, 62),
    ("en+m7", 165, 35),
    ("en+f2", 180, 70),
]
CREW = len(CREW_VOICES)

# sox's effects after the speech: a radio's band and the level.
RADIO = ["highpass", "300", "lowpass", "3200", "vol", "0.85"]


def check_lines():
    assert len(WSO_LINES) == 65 and len(WINGMAN_LINES) == 11
    for label, _ in WSO_LINES + WINGMAN_LINES:
        assert len(label) <= LABEL_MOST and " " not in label, label


def wso_sample(n):
    return "l%02d.wav" % n


def wingman_sample(n):
    return "w%02d.wav" % n


def line_list(lines, sample_name):
    check_lines()
    rows = ["%s %s %d" % (sample_name(n), label, n) for n, (label, _) in enumerate(lines, 1)]
    return (NEWLINE.join(rows) + NEWLINE).encode("ascii")


def spoken(member, words):
    """One line in a crew member's voice as the sound stage's WAV bytes."""
    voice, speed, pitch = CREW_VOICES[member]
    with tempfile.TemporaryDirectory() as folder:
        speech = os.path.join(folder, "speech.wav")
        target = os.path.join(folder, "line.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", speech, words],
                       check=True)
        subprocess.run(["sox", "-V1", "-D", "-R", speech, "-r", RATE, "-c", "1", "-e", "ima-adpcm", target] + RADIO,
                       check=True)
        with open(target, "rb") as f:
            return f.read()


def all_lines():
    """(file place, member, words) of every sample."""
    for member in range(CREW):
        folder = "data/wavs/wso%d/" % member
        for n, (_, words) in enumerate(WSO_LINES, 1):
            yield folder + wso_sample(n), member, words
        for n, (_, words) in enumerate(WINGMAN_LINES, 1):
            yield folder + wingman_sample(n), member, words


_spoken = {}


def sample(place):
    """A sample's bytes; the first call speaks every line, four at a time."""
    if not _spoken:
        lines = list(all_lines())
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            made = pool.map(lambda line: spoken(line[1], line[2]), lines)
            _spoken.update({place: data for (place, _, _), data in zip(lines, made)})
    return _spoken[place]


FILES = {}
for _member in range(CREW):
    FILES["data/wavs/wso%d/backchat.txt" % _member] = lambda: line_list(WSO_LINES, wso_sample)
    FILES["data/wavs/wso%d/wingman.txt" % _member] = lambda: line_list(WINGMAN_LINES, wingman_sample)
for _place, _, _ in all_lines():
    FILES[_place] = lambda place=_place: sample(place)
