#!/usr/bin/env python3
"""Writes the sim test kit's small game tree (tests/sim/kit/fixtures): the palette, the input maps
and the one effect sample the flight's tests read, and copies of the sample data's fonts, sim texts,
briefing templates and the briefing's location pictures (data/game, written by tools/make_game_data.py). Run it again after
changing it; the tree is committed. A folder given as the one argument gets the tree instead (the
test that compares it with the committed one writes it there)."""
import os
import struct
import sys

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fixtures')
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'data', 'game')
# Sample files every mission start reads, copied as they are.
SAMPLE_COPIES = ['data/3dfont.dat', 'data/starposn.dat'] + ['data/p_mist%d.dat' % n for n in range(7)] + [
    'data/language/english/simtext.txt', 'data/language/english/genstr.dat', 'data/language/english/sub_str.dat',
    'data/starmap.fsm'] + [
    'gui_data/fonts/%s.ufn' % name for name in ['hud', 'lith10pt', 'lith18pt']] + [
    'data/graphics/%s.sur' % name
    for name in ['convoy', 'prt_base', 'Humper', 'Glowball', 'Thundere', 'Slugger', 'Crystal', 'mother', 'space']]
# The movement modes' tuning, read once per run by the mission start.
SAMPLE_COPIES += ['data/mode_upd.dat']
# The fighter types, read when a mission places its first fighter.
SAMPLE_COPIES += ['data/language/english/fighter.dat']
# The help screen's command list and key texts.
SAMPLE_COPIES += ['data/language/english/commands.dat', 'data/language/english/buttons.dat']
# The player's flight-control tuning, read by every mission start.
SAMPLE_COPIES += ['data/flt_cont.dat']
# The HUD's colours and picture sheet, read by every mission start.
SAMPLE_COPIES += ['data/hud_cols.dat', 'data/graphics/hud_upn.sur']
# Every sample shape: the effect classes load theirs when they are declared, and a flight's load-out
# loads its weapons' projectile and decoy shapes.
SAMPLE_COPIES += ['data/shapes/%s' % name for name in sorted(os.listdir(os.path.join(SAMPLE, 'data', 'shapes')))]


WRITTEN = set()


def write(name, data):
    WRITTEN.add(os.path.normpath(name))
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as out:
        out.write(data if isinstance(data, bytes) else data.encode('ascii'))


def palette():
    lines = ['4']
    for index, (r, g, b) in enumerate([(0, 0, 0), (255, 255, 255), (255, 0, 0), (0, 0, 255)]):
        lines.append('%d,%02x,%02x,%02x' % (index, r, g, b))
    return '\n'.join(lines) + '\n'


def wave(samples):
    data = b''.join(struct.pack('<h', (i * 997) % 2000 - 1000) for i in range(samples))
    return (b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 1, 1, 22050, 44100, 2, 16) + b'data' + struct.pack('<I', len(data)) + data)


# The target scoring's weights and the weapon effects, read by the one-time set-up.
SAMPLE_COPIES += ['data/firing.dat', 'data/weaponfx.dat']
# The capital ships' type tables, read when the placement makes the first destroyer or transport.
SAMPLE_COPIES += ['data/language/english/destroyr.dat', 'data/language/english/transpor.dat']
# The installations' type tables, read when the placement makes the first station or the pirate base.
SAMPLE_COPIES += ['data/language/english/sstation.dat', 'data/language/english/piratbas.dat']
# The tank types, read when the placement makes the first tank.
SAMPLE_COPIES += ['data/language/english/tanks.dat']
# A one-triangle strobe shape for the ships' lights while the sample data has none of its own.
STROBE_SHAPE = '1 QXTShape 1\n1000 3\n0 0 0\n1024 0 0\n0 1024 0\n1\n7 3 0 1 2\n'


def silent_lines(count, label):
    """A crew member's radio line list with every line silent: the mission start reads one per speaker."""
    return ''.join('NIL %s%02d 0\n' % (label, n) for n in range(1, count + 1))


def main():
    write('data/COLS.FCD', palette())
    write('data/io_maps/sim.iom', 'BUTTON exit_screen NORMAL Escape U U\n')
    write('data/io_maps/briefing.iom', 'BUTTON sim_screen NORMAL Space U U\n')
    write('wavs/gatein.wav', wave(64))
    write('save/.keep', '')
    write('data/shapes/.keep', '')
    for member in range(5):
        write('data/wavs/wso%d/backchat.txt' % member, silent_lines(65, 'wso'))
        write('data/wavs/wso%d/wingman.txt' % member, silent_lines(11, 'wing'))
    if not os.path.exists(os.path.join(SAMPLE, 'data', 'shapes', 'strobe.fsd')):
        write('data/shapes/strobe.fsd', STROBE_SHAPE)
    for name in SAMPLE_COPIES:
        with open(os.path.join(SAMPLE, name), 'rb') as sample:
            write(name, sample.read())


def remove_stale():
    """Removes from the committed tree the files this script no longer writes (a sample file renamed or
    dropped), so that the tree holds what a fresh run makes."""
    for folder, _, names in os.walk(HERE):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.normpath(os.path.relpath(path, HERE)) not in WRITTEN:
                os.remove(path)


if __name__ == '__main__':
    if len(sys.argv) > 2:
        sys.exit('usage: make_fixtures.py [folder]')
    if len(sys.argv) == 2:
        HERE = sys.argv[1]
        main()
    else:
        main()
        remove_stale()
