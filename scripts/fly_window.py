#!/usr/bin/python3
"""Test harness: plays a new campaign's first defend-convoy mission in a real window, as a player would.

Starts Xvfb on a free display and the game (software renderer, 640 x 480 window) in a folder of its own
(a copy of the sample data with the program beside it), types a pilot's name, starts a new campaign,
accepts the first turn's defend-convoy offer, launches it and leaves the loading screen. Then it flies:
it grabs the screen, finds the targeted contact's box, lead cross or direction arrow in the target's
colour (read from the HUD's target view), holds the arrow keys to bring it to the gunsight at the screen
centre, holds fire while the aim point sits near the gunsight, presses T when nothing is targeted and
"." (next target) while the target is not in the raiders' colour (T takes the nearest ship of any other
team, the convoy too). Once the HUD's status line reads success (or failure) it jumps out with J. The
debrief is grabbed and continued, and the outcome is read from the next turn's autosave and the hall of
fame.

Every process it starts is ended on the way out, also on failure or a signal.

    scripts/fly_window.py --out /tmp/fly1 [--program build/drovsw/drovsw] [--minutes 15]

A first turn without a defend convoy starts another
campaign (--campaigns). Grabs (PNG), the harness's log (fly.log) and the game's output (game.log) go to
the output folder; the last line printed, also kept as summary.json, is the outcome: won, the flight's
closing text, whether the pilot lived, the score, the hall of fame's first line. The exit status is 0
when the mission was won.
"""
import argparse
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from PIL import ImageChops, ImageDraw, ImageFilter, ImageGrab

WIDTH, HEIGHT = 640, 480
CX, CY = WIDTH // 2, HEIGHT // 2

# Screen places of the sample campaign screens at 640 x 480.
NAME_BOX = (320, 180)
NEW_CAMPAIGN = (320, 248)
HUB_OFFERS = (320, 104)
HUB_LAUNCH = (320, 356)
ICON_X, ICON_STEP_X, BELT_ICON_Y = 188, 28, 76
ACCEPT = (546, 340)
DEBRIEF_CONTINUE = (508, 441)
POLITICS_SKIP = (438, 442)
POLITICS_CONTINUE = (130, 442)
START_TITLE = (200, 30, 440, 70)

# The campaign file: the turn, the current offers, the last turn's offers and the flight's result.
CAMPAIGN_SIZE = 17698
CS_TURN = 32
CS_CURRENT_OFFERS = 1920
CS_LAST_OFFERS = 4110
CS_SCORE_TOTAL = 11811
CS_SIM_RESULT = 16573
OFFERS = 6
RECORD_SIZE = 312
MR_TYPE, MR_LOCATION, MR_RESULT = 0, 8, 306
SR_SCORE, SR_OUTCOME, SR_CLOSING = 8, 108, 110
ATTACK_CONVOY, DEFEND_CONVOY = 3, 4
ASTEROID_BELT = 99
MR_ATTACKER = 2
# The HUD's colour of each side's ships, as a hue on PIL's 0 to 255 scale: Mercury yellow, Venus green,
# Earth blue, Mars red, the pirates orange, the aliens purple.
SIDE_HUES = {0: 42, 1: 85, 2: 149, 3: 0, 102: 20, 101: 191}
HUD_GREEN = 85
RESULT_SUCCESS = 3

# HUD places: the target view (its name line is drawn in the target's colour), the gauge column, the
# radars and the text panel under the gunsight.
TARGET_VIEW = (532, 138, 628, 222)
GAUGES = (530, 370, 630, 470)
HUD_MASKS = [(0, 0, 115, 112), (522, 0, WIDTH, HEIGHT), (95, 215, 140, 305), (150, 405, 490, HEIGHT)]
TEXT_PANEL = (150, 405, 490, 472)

# Steering: the aim point within this many pixels of the centre needs no key; fire within FIRE_RADIUS.
DEAD_ZONE = 3
FIRE_RADIUS = 22
# Seconds of key hold per pixel of offset, and the longest hold of one step.
HOLD_PER_PIXEL = 0.004
HOLD_MAX = 0.15
# Beyond this many pixels from the centre a steering key is held through the next look.
NEAR = 40
# The speed key pressed at the start of the flight ("bracketleft": a third of full speed; "" none).
THROTTLE_KEY = "bracketleft"
# Seconds a turn toward a target off screen is kept before it may be reversed.
TURN_COMMIT = 2.5
# Seconds between the flight's grabs.
GRAB_EVERY = 15


class Run:
    """The processes of one run and the input sent to the window."""

    def __init__(self, out):
        self.out = out
        self.xvfb = None
        self.game = None
        self.display = None
        self.held = set()
        self.log_file = open(os.path.join(out, "fly.log"), "w")

    def log(self, *words):
        line = "%8.1f %s" % (time.monotonic() - START, " ".join(str(w) for w in words))
        print(line, file=self.log_file, flush=True)
        print(line, flush=True)

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (WIDTH, HEIGHT), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            raise RuntimeError("Xvfb gave no display number")
        self.display = ":" + number.decode().strip()
        self.log("Xvfb on", self.display, "pid", self.xvfb.pid)

    def start_game(self, folder):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("DROV_BACKEND", None)
        self.game = subprocess.Popen(["./drovsw", "-arp", "-arw"], cwd=folder, env=env,
                                     stdout=open(os.path.join(self.out, "game.log"), "w"),
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.log("game pid", self.game.pid)

    def game_running(self):
        return self.game is not None and self.game.poll() is None

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display), check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def key(self, name):
        self.xdo("key", name)

    def click(self, place, wait=1.0):
        self.xdo("mousemove", str(place[0]), str(place[1]), "click", "1")
        time.sleep(wait)

    def hold(self, name, down):
        if down and name not in self.held:
            self.xdo("keydown", name)
            self.held.add(name)
        elif not down and name in self.held:
            self.xdo("keyup", name)
            self.held.discard(name)

    def release_all(self):
        for name in list(self.held):
            self.hold(name, False)

    def grab(self):
        return ImageGrab.grab(xdisplay=self.display).convert("RGB")

    def save(self, image, name):
        path = os.path.join(self.out, name + ".png")
        image.save(path)
        self.log("grab", path)
        return path

    def stop_game(self):
        self.end_process(self.game)

    def stop(self):
        self.stop_game()
        self.end_process(self.xvfb)

    @staticmethod
    def end_process(proc):
        """Ends a process started in a session of its own (its group is its id), also when stopped."""
        if proc is None or proc.poll() is not None:
            return
        try:
            os.killpg(proc.pid, signal.SIGTERM)
            os.killpg(proc.pid, signal.SIGCONT)
        except ProcessLookupError:
            return
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


START = time.monotonic()


# ---- Reading the campaign file.

def i16(data, at):
    return struct.unpack_from("<h", data, at)[0]


def i32(data, at):
    return struct.unpack_from("<i", data, at)[0]


def read_campaign(folder):
    path = os.path.join(folder, "save", "autosave.sav")
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return None
    return data if len(data) == CAMPAIGN_SIZE else None


class NoOffer(RuntimeError):
    """The campaign's first turn offers no defend convoy."""


def defend_convoy_icon(data):
    """The asteroid belt row's icon of the first current defend-convoy offer (the row lists the current
    convoy offers, attack or defend, first, in their order) and the raiders' side."""
    n = 0
    for k in range(OFFERS):
        record = CS_CURRENT_OFFERS + k * RECORD_SIZE
        kind = i16(data, record + MR_TYPE)
        if kind == 0:
            break
        if i16(data, record + MR_LOCATION) != ASTEROID_BELT or kind not in (ATTACK_CONVOY, DEFEND_CONVOY):
            continue
        if kind == DEFEND_CONVOY:
            return n, i16(data, record + MR_ATTACKER)
        n += 1
    return None, None


def outcome(data, fame):
    result = data[CS_SIM_RESULT:CS_SIM_RESULT + 180]
    closing = result[SR_CLOSING:].split(b"\0")[0].decode("latin-1")
    convoy = None
    for k in range(OFFERS):
        record = CS_LAST_OFFERS + k * RECORD_SIZE
        if i16(data, record + MR_TYPE) == DEFEND_CONVOY and i16(data, record + MR_LOCATION) == ASTEROID_BELT:
            if convoy is None or i32(data, record + MR_RESULT) == RESULT_SUCCESS:
                convoy = i32(data, record + MR_RESULT)
    return {
        "turn": i16(data, CS_TURN),
        "outcome": i16(result, SR_OUTCOME),
        "won": i16(result, SR_OUTCOME) == RESULT_SUCCESS,
        "score": i32(result, SR_SCORE),
        "campaign_score": i32(data, CS_SCORE_TOTAL),
        "closing": closing,
        "pilot_alive": closing not in ("You have been killed", "You ejected"),
        "defend_convoy_result": convoy,
        "hall_of_fame": fame.split("\n")[0][:80] if fame else "",
    }


# ---- Reading the flight's screen.

def saturated_mask(image, hue, spread=7, saturation=90, value=45):
    """Pixels of one hue (PIL's 0 to 255 scale), saturated and not dark, as a 0/255 mask."""
    h, s, v = image.convert("HSV").split()
    low, high = hue - spread, hue + spread
    mh = h.point(lambda x: 255 if low <= x <= high or low <= x + 256 <= high or low <= x - 256 <= high else 0)
    ms = s.point(lambda x: 255 if x >= saturation else 0)
    mv = v.point(lambda x: 255 if x >= value else 0)
    mask = ImageChops.multiply(ImageChops.multiply(mh, ms), mv)
    draw = ImageDraw.Draw(mask)
    for box in HUD_MASKS:
        draw.rectangle(box, fill=0)
    return mask


def target_hue(image):
    """The hue of the target view's text (the target's team colour), or None when nothing is targeted."""
    view = image.crop(TARGET_VIEW).convert("HSV")
    counts = {}
    for h, s, v in view.getdata():
        if s >= 160 and v >= 90:
            counts[h // 4] = counts.get(h // 4, 0) + 1
    # The view's own title is green: a green target shows as many more green pixels than the title.
    green = sum(counts.pop(b, 0) for b in range(19, 24))
    if green >= 250:
        return HUD_GREEN
    if not counts:
        return None
    bucket, n = max(counts.items(), key=lambda item: item[1])
    return bucket * 4 + 2 if n >= 25 else None


def components(mask):
    """Groups of lit pixels (the mask widened by a pixel joins a box's lines and its lock pips); each as
    (x0, y0, x1, y1, pixel count, lit pixels)."""
    wide = mask.filter(ImageFilter.MaxFilter(5))
    lit_wide = wide.tobytes()
    lit = mask.tobytes()
    seen = bytearray(len(lit_wide))
    groups = []
    for start in (i for i, v in enumerate(lit_wide) if v):
        if seen[start]:
            continue
        seen[start] = 1
        stack = [start]
        x0 = y0 = 10 ** 6
        x1 = y1 = -1
        pixels = []
        while stack:
            i = stack.pop()
            y, x = divmod(i, WIDTH)
            if lit[i]:
                pixels.append((x, y))
                x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for j in (i - 1, i + 1, i - WIDTH, i + WIDTH):
                if 0 <= j < len(lit_wide) and lit_wide[j] and not seen[j] and abs(j % WIDTH - x) <= 1:
                    seen[j] = 1
                    stack.append(j)
        if pixels:
            groups.append((x0, y0, x1, y1, len(pixels), pixels))
    return groups


def find_arrow(mask):
    """The target's direction arrow: the only filled mark (boxes, crosses and the other contacts' arrows
    are lines, which a one-pixel erosion removes) on the ring around the centre where it is drawn."""
    solid = mask.filter(ImageFilter.MinFilter(3)).tobytes()
    xs = ys = n = 0
    for i in (i for i, v in enumerate(solid) if v):
        y, x = divmod(i, WIDTH)
        if 115 ** 2 <= (x - CX) ** 2 + (y - CY) ** 2 <= 185 ** 2:
            xs, ys, n = xs + x, ys + y, n + 1
    return (xs / float(n), ys / float(n)) if n >= 6 else None


def find_aim(image, hue):
    """Where to steer: ('lead', x, y) the target's lead cross, ('box', x, y) a box in the target's
    colour, ('arrow', x, y) toward a target off screen, or None."""
    # The boxes and the lead cross are drawn in the pure team colour (dimmed by distance, which keeps
    # it saturated); lens flares and lit hulls are paler.
    mask = saturated_mask(image, hue, saturation=170)
    # The target's arrow flashes toward white while the target is in range: a paler mask finds it.
    arrow = find_arrow(saturated_mask(image, hue, saturation=40, value=120))
    lead = best_box = None
    for x0, y0, x1, y1, n, pixels in components(mask):
        w, h = x1 - x0 + 1, y1 - y0 + 1
        if w < 7 or h < 7 or abs(w - h) > 3:
            continue
        cset = set(pixels)

        def lit_near(x, y):
            return any((x + a, y + b) in cset for a in (-1, 0, 1) for b in (-1, 0, 1))

        if not all(lit_near(x, y) for x, y in ((x0, y0), (x1, y0), (x0, y1), (x1, y1))):
            continue
        mx, my = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        off = abs(mx - CX) + abs(my - CY)
        edges = [lit_near(x, y) for x, y in ((int(mx), y0), (int(mx), y1), (x0, int(my)), (x1, int(my)))]
        if lit_near(int(mx), int(my)):
            # The lead cross: two diagonals through its centre, nothing at the middles of its sides.
            if max(w, h) <= 16 and not any(edges) and (lead is None or off < lead[2]):
                lead = (mx, my, off)
        elif all(edges) and (best_box is None or off < best_box[2]):
            # A square box: the one nearest the gunsight.
            best_box = (mx, my, off)
    if lead is not None:
        return ("lead", lead[0], lead[1])
    if best_box is not None and (arrow is None or best_box[2] < 100):
        return ("box", best_box[0], best_box[1])
    if arrow is not None:
        return ("arrow", arrow[0], arrow[1])
    return None


def green_mask(image, box):
    r, g, b = image.crop(box).split()
    mg = g.point(lambda x: 255 if x >= 150 else 0)
    mr = r.point(lambda x: 255 if x <= 90 else 0)
    mb = b.point(lambda x: 255 if x <= 90 else 0)
    return ImageChops.multiply(ImageChops.multiply(mg, mr), mb)


def hud_shown(image):
    return sum(1 for v in green_mask(image, GAUGES).getdata() if v) >= 150


def panel_lines(image):
    """The text panel's lines as (top, bottom, left, right) in panel coordinates."""
    mask = green_mask(image, TEXT_PANEL)
    w, h = mask.size
    data = mask.tobytes()
    rows = [any(data[y * w:(y + 1) * w]) for y in range(h)]
    lines = []
    y = 0
    while y < h:
        if rows[y]:
            top = y
            while y < h and rows[y]:
                y += 1
            band = mask.crop((0, top, w, y)).getbbox()
            if band:
                lines.append((top, y, band[0], band[2]))
        y += 1
    return lines


def mission_status(image):
    """'won' when the objectives panel's status line is as long as the objective's line above it
    ("MISSION SUCCESSFUL" against "PROTECT THE CONVOY"), 'failed' when much shorter, 'flying' while it
    shows the progress (longer), None when the panel shows something else."""
    lines = panel_lines(image)
    if len(lines) < 4:
        return None
    widths = [right - left for _, _, left, right in lines]
    title, objective, status = widths[0], widths[1], widths[2]
    if objective <= 0 or not 0.62 <= title / float(objective) <= 0.80:
        return None
    if abs(status - objective) <= 4:
        return "won"
    if status < objective - 12:
        return "failed"
    return "flying"


# ---- The run.

def wait_for(run, test, seconds, step=0.5):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not run.game_running():
            raise RuntimeError("the game ended early")
        if test():
            return True
        time.sleep(step)
    return False


def cyan_text_at(image, box):
    r, g, b = image.crop(box).split()
    m = ImageChops.multiply(r.point(lambda x: 255 if x <= 80 else 0), g.point(lambda x: 255 if x >= 180 else 0))
    m = ImageChops.multiply(m, b.point(lambda x: 255 if x >= 180 else 0))
    return sum(1 for v in m.getdata() if v)


def screen_title(image, box=(150, 5, 490, 42)):
    """A campaign screen's gold title across the top (the debrief's, say)."""
    r, g, b = image.crop(box).split()
    m = ImageChops.multiply(r.point(lambda x: 255 if x >= 190 else 0), g.point(lambda x: 255 if 120 <= x <= 230 else 0))
    m = ImageChops.multiply(m, b.point(lambda x: 255 if x <= 140 else 0))
    return sum(1 for v in m.getdata() if v) >= 150


def to_flight(run, folder):
    """From the intro movies to the flight's first frame."""
    time.sleep(4)
    # The intro movies: a key skips each, until the start screen's gold title shows.
    for _ in range(40):
        if screen_title(run.grab(), START_TITLE):
            break
        run.key("space")
        time.sleep(1.5)
    time.sleep(1.0)
    run.click(NAME_BOX, 0.4)
    run.xdo("type", "--delay", "80", "Tester")
    run.key("Return")
    time.sleep(1.0)
    save = os.path.join(folder, "save", "autosave.sav")
    if os.path.exists(save):
        os.remove(save)
    run.click(NEW_CAMPAIGN, 1.5)
    if not wait_for(run, lambda: read_campaign(folder) is not None, 20):
        run.click(NEW_CAMPAIGN, 1.5)
    if not wait_for(run, lambda: read_campaign(folder) is not None, 20):
        run.save(run.grab(), "stuck-start")
        raise RuntimeError("no campaign was started")
    data = read_campaign(folder)
    icon, raiders = defend_convoy_icon(data)
    offers = [(i16(data, CS_CURRENT_OFFERS + k * RECORD_SIZE + MR_TYPE),
               i16(data, CS_CURRENT_OFFERS + k * RECORD_SIZE + MR_LOCATION)) for k in range(OFFERS)]
    run.log("the turn's offers (type, place):", offers)
    if icon is None:
        raise NoOffer("the first turn offers no defend convoy")
    run.log("defend convoy at asteroid belt icon", icon, "raiders' side", raiders)
    run.click(HUB_OFFERS, 1.5)
    run.click((ICON_X + ICON_STEP_X * icon, BELT_ICON_Y), 1.0)
    run.save(run.grab(), "offer")
    run.click(ACCEPT, 1.5)
    run.click(HUB_LAUNCH, 2.0)
    if not wait_for(run, lambda: cyan_text_at(run.grab(), (670, 110, 870, 150)) > 0 or
                    cyan_text_at(run.grab(), (30, 110, 230, 150)) > 50, 90, 1.0):
        run.log("no MISSION READY seen; pressing Space anyway")
    run.save(run.grab(), "loading")
    run.key("space")
    if not wait_for(run, lambda: hud_shown(run.grab()), 60, 0.5):
        run.save(run.grab(), "stuck-launch")
        raise RuntimeError("the flight's HUD did not show")
    run.log("flying")
    return SIDE_HUES.get(raiders)


def hue_distance(a, b):
    d = abs(a - b) % 256
    return min(d, 256 - d)


def fly(run, minutes, enemy_hue):
    """The flight loop; answers how it ended: 'out' once the HUD has gone (the debrief), 'time' at the
    time limit, 'game ended' when the program stopped."""
    end = time.monotonic() + minutes * 60
    last_t = 0.0
    last_shot = 0.0
    away = 0
    jumped = False
    ended_seen = 0
    last_end = None
    grabs = 0
    last_status_log = 0.0
    last_aim_log = 0.0
    counts = {}
    fired = 0
    fire_grabbed = False
    turn_keys, turn_since = set(), 0.0
    if THROTTLE_KEY:
        # A slower ship turns in a tighter circle, so the raiders stay in front of it longer.
        run.key(THROTTLE_KEY)
    while time.monotonic() < end:
        if not run.game_running():
            return "game ended"
        image = run.grab()
        now = time.monotonic()
        if not hud_shown(image):
            run.release_all()
            away += 1
            if away >= 6:
                return "out"
            time.sleep(0.3)
            continue
        away = 0
        if now - last_shot > GRAB_EVERY:
            grabs += 1
            run.save(image, "flight%02d" % grabs)
            last_shot = now
        status = mission_status(image)
        if now - last_status_log > 20:
            run.log("status", status)
            last_status_log = now
        if status in ("won", "failed"):
            ended_seen = ended_seen + 1 if status == last_end else 1
            last_end = status
        if ended_seen >= 3 and not jumped:
            # The status line has settled: the mission is over either way, so the pilot jumps out.
            run.release_all()
            run.save(image, status)
            run.log("mission", status, "- jumping out")
            run.key("j")
            jumped = True
            jump_time = now
        if jumped:
            if now - jump_time > 20:
                run.key("j")
                jump_time = now
            time.sleep(0.5)
            continue
        hue = target_hue(image)
        if hue is None:
            run.release_all()
            if now - last_t > 1.0:
                run.key("t")
                last_t = now
            time.sleep(0.05)
            continue
        if enemy_hue is not None and hue_distance(hue, enemy_hue) > 10:
            # Not one of the raiders (the convoy, say): the next target.
            run.release_all()
            if now - last_t > 0.5:
                run.key("period")
                last_t = now
                run.log("target of hue", hue, "is no raider; next target")
            time.sleep(0.05)
            continue
        aim = find_aim(image, hue)
        if aim is None:
            run.release_all()
            if now - last_t > 4.0:
                run.key("t")
                last_t = now
            time.sleep(0.05)
            continue
        kind, x, y = aim
        dx, dy = x - CX, y - CY
        counts[kind] = counts.get(kind, 0) + 1
        if now - last_aim_log > 3:
            run.log("aim", kind, int(dx), int(dy), "hue", hue, "steps", counts, "firing", fired)
            last_aim_log = now
        fire = kind != "arrow" and abs(dx) + abs(dy) <= FIRE_RADIUS
        run.hold("space", fire)
        fired += 1 if fire else 0
        if fire and not fire_grabbed:
            run.save(image, "first-aim")
            fire_grabbed = True
        horizontal = "Right" if dx > 0 else "Left"
        # Up lowers what is seen (the nose rises), so a mark above the centre wants Up.
        vertical = "Up" if dy < 0 else "Down"
        if kind == "arrow":
            # Off screen: the keys toward the arrow stay held until the next look.
            wanted = {horizontal if abs(dx) > 0.25 * abs(dy) else None,
                      vertical if abs(dy) > 0.25 * abs(dx) else None} - {None}
            # A target behind flips its arrow between opposite sides as the nose moves: the turn
            # already begun is kept for a while rather than reversed.
            opposite = {"Left": "Right", "Right": "Left", "Up": "Down", "Down": "Up"}
            if turn_keys and now - turn_since < TURN_COMMIT and any(opposite[k] in turn_keys for k in wanted):
                wanted = turn_keys
            elif wanted != turn_keys:
                turn_keys, turn_since = wanted, now
            for name in ("Left", "Right", "Up", "Down"):
                run.hold(name, name in wanted)
            continue
        # Far from the gunsight a key stays held until the next look; near it, a short press in
        # proportion to the offset.
        steady = {horizontal if abs(dx) > NEAR else None, vertical if abs(dy) > NEAR else None} - {None}
        for name in ("Left", "Right", "Up", "Down"):
            run.hold(name, name in steady)
        turn_keys, turn_since = set(), 0.0
        hx = min(HOLD_MAX, abs(dx) * HOLD_PER_PIXEL) if DEAD_ZONE < abs(dx) <= NEAR else 0.0
        hy = min(HOLD_MAX, abs(dy) * HOLD_PER_PIXEL) if DEAD_ZONE < abs(dy) <= NEAR else 0.0
        pressed = []
        if hx > 0:
            run.hold(horizontal, True)
            pressed.append((hx, horizontal))
        if hy > 0:
            run.hold(vertical, True)
            pressed.append((hy, vertical))
        t0 = time.monotonic()
        for length, name in sorted(pressed):
            delay = length - (time.monotonic() - t0)
            if delay > 0:
                time.sleep(delay)
            run.hold(name, False)
    return "time"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--program", default=os.path.join(root, "build", "drovsw", "drovsw"))
    parser.add_argument("--data", default=os.path.join(root, "data", "game"))
    parser.add_argument("--out", required=True, help="folder for the grabs, the logs and the summary")
    parser.add_argument("--minutes", type=float, default=15.0, help="the flight's time limit")
    parser.add_argument("--campaigns", type=int, default=4,
                        help="new campaigns tried until one's first turn offers a defend convoy")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    folder = tempfile.mkdtemp(prefix="fly_window_")
    run = Run(args.out)

    def ended(signum, _frame):
        raise SystemExit("signal %d" % signum)

    signal.signal(signal.SIGTERM, ended)
    signal.signal(signal.SIGINT, ended)
    summary = {"out": args.out}
    try:
        shutil.copytree(args.data, folder, dirs_exist_ok=True)
        shutil.copy2(args.program, os.path.join(folder, "drovsw"))
        run.start_xvfb()
        for attempt in range(args.campaigns):
            run.start_game(folder)
            started = time.monotonic()
            try:
                enemy_hue = to_flight(run, folder)
                break
            except NoOffer as error:
                if attempt + 1 == args.campaigns:
                    raise
                # Another campaign: a fresh start (the clock seeds it) without the pilot's settings.
                run.log(error, "- starting another campaign")
                run.stop_game()
                shutil.rmtree(os.path.join(folder, "save"), ignore_errors=True)
                time.sleep(1.5)
        flight_start = time.monotonic()
        how = fly(run, args.minutes, enemy_hue)
        run.release_all()
        summary["flight_seconds"] = round(time.monotonic() - flight_start)
        summary["ended"] = how
        run.log("flight ended:", how)
        if how == "out":
            # The jump's outside view comes first, without the HUD; the debrief has a gold title.
            if not wait_for(run, lambda: screen_title(run.grab()), 60, 0.5):
                run.log("no debrief title seen")
            time.sleep(1.0)
            summary["debrief_grab"] = run.save(run.grab(), "debrief")
            run.click(DEBRIEF_CONTINUE, 3.0)
            run.save(run.grab(), "politics")
            run.click(POLITICS_SKIP, 2.0)
            run.click(POLITICS_CONTINUE, 3.0)
            wait_for(run, lambda: (read_campaign(folder) or b"\0" * 40)[CS_TURN] == 2, 30)
            run.save(run.grab(), "next-turn")
            data = read_campaign(folder)
            fame = ""
            try:
                with open(os.path.join(folder, "save", "drov.hof"), encoding="latin-1") as f:
                    fame = f.read()
            except OSError:
                pass
            if data is not None:
                summary.update(outcome(data, fame))
        else:
            run.save(run.grab(), "timeout")
        summary["total_seconds"] = round(time.monotonic() - started)
    except (RuntimeError, OSError, SystemExit) as error:
        summary["error"] = str(error)
        run.log("error:", error)
    finally:
        run.release_all() if run.display and run.game_running() else None
        run.stop()
        shutil.rmtree(folder, ignore_errors=True)
    print(json.dumps(summary))
    with open(os.path.join(args.out, "summary.json"), "w") as f:
        json.dump(summary, f, indent=1)
    return 0 if summary.get("won") else 1


if __name__ == "__main__":
    sys.exit(main())
