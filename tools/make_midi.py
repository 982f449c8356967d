#!/usr/bin/python3
"""Writes the game's sample front-end music: short standard MIDI files of our own.

A standard MIDI file (format 1) is a header chunk "MThd" (u32 length 6, u16 format, u16 track
count, u16 ticks per quarter note) and one "MTrk" chunk per track (u32 length, events), all
big-endian. Every event is a variable-length delta time (7 bits a byte, high bit set on all but the
last byte) and the event: a channel message (status byte and one or two data bytes) or a meta event
(0xFF, type, variable-length length, data). Track 0 holds the tempo and the time signature; the
other tracks hold one instrument each and end with the end-of-track meta event.

Three tunes are written, each under the names of the three formats that the front end can ask for
without a bank manager: "gui<N>_fm.mid", "gui<N>_g_x.mid" and "gui<N>_gm.mid" (N = 1, 2, 3). Every
synthesiser here is a General MIDI one, so the three files of a tune are the same bytes. The
output is the same on every run.

usage: make_midi.py FOLDER
"""
import os
import struct
import sys

TICKS_PER_QUARTER = 480
DRUM_CHANNEL = 9


def variable_length(value):
    """A delta time or length in the file's 7-bit groups, most significant first."""
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def chunk(kind, data):
    return kind + struct.pack(">I", len(data)) + data


def track_bytes(events):
    """events: (absolute tick, order, message bytes); the order puts note-offs before note-ons."""
    data = bytearray()
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += variable_length(tick - now) + message
        now = tick
    data += variable_length(0) + b"\xff\x2f\x00"
    return chunk(b"MTrk", bytes(data))


def meta(kind, data):
    return bytes([0xFF, kind]) + variable_length(len(data)) + data


def conductor_track(title, bpm, bars):
    tempo = 60000000 // bpm
    events = [
        (0, 0, meta(0x03, title.encode("ascii"))),
        (0, 1, meta(0x58, bytes([4, 2, 24, 8]))),
        (0, 2, meta(0x51, struct.pack(">I", tempo)[1:])),
        (bars * 4 * TICKS_PER_QUARTER, 3, meta(0x01, b"end")),
    ]
    return track_bytes(events)


def instrument_track(channel, program, volume, notes):
    """notes: (start tick, length in ticks, key, velocity)."""
    events = [(0, 0, bytes([0xB0 | channel, 7, volume]))]
    if channel != DRUM_CHANNEL:
        events.append((0, 1, bytes([0xC0 | channel, program])))
    for start, length, key, velocity in notes:
        events.append((start + length, 2, bytes([0x80 | channel, key, 0])))
        events.append((start, 3, bytes([0x90 | channel, key, velocity])))
    return track_bytes(events)


def midi_file(title, bpm, bars, tracks):
    header = chunk(b"MThd", struct.pack(">HHH", 1, 1 + len(tracks), TICKS_PER_QUARTER))
    body = conductor_track(title, bpm, bars)
    for track in tracks:
        body += instrument_track(*track)
    return header + body


# A tune: its chords (root key and minor flag per bar), the melody's scale steps per beat
# (None: a rest), the instruments and the tempo.
TUNES = [
    {
        "title": "Orbit",
        "bpm": 100,
        "chords": [(57, True), (53, False), (48, False), (55, False)] * 2,
        "melody": [0, 2, 4, 2, 5, 4, 2, None, 0, 2, 4, 7, 6, 4, 2, None],
        "lead": 81, "pad": 89, "bass": 38,
    },
    {
        "title": "Drift",
        "bpm": 84,
        "chords": [(50, True), (46, False), (53, False), (48, False)] * 2,
        "melody": [4, None, 3, 2, 1, None, 2, 4, 5, 4, 2, None, 1, 0, None, None],
        "lead": 73, "pad": 95, "bass": 33,
    },
    {
        "title": "Muster",
        "bpm": 120,
        "chords": [(52, True), (48, False), (55, False), (50, False)] * 2,
        "melody": [0, 0, 4, 0, 5, 4, 2, 1, 0, 0, 4, 7, 8, 7, 4, None],
        "lead": 61, "pad": 48, "bass": 34,
    },
]

MINOR_SCALE = [0, 2, 3, 5, 7, 8, 10]
MAJOR_SCALE = [0, 2, 4, 5, 7, 9, 11]


def scale_key(root, minor, step):
    scale = MINOR_SCALE if minor else MAJOR_SCALE
    octave, degree = divmod(step, len(scale))
    return root + 12 + 12 * octave + scale[degree]


def tune_tracks(tune):
    bar = 4 * TICKS_PER_QUARTER
    beat = TICKS_PER_QUARTER
    lead, pad, bass, drums = [], [], [], []
    root0, minor0 = tune["chords"][0]
    for index, (root, minor) in enumerate(tune["chords"]):
        start = index * bar
        third = 3 if minor else 4
        for key in (root, root + third, root + 7):
            pad.append((start, bar - 20, key, 56))
        for b in range(4):
            bass.append((start + b * beat, beat - 60, root - 12 + (7 if b == 2 else 0), 90))
            drums.append((start + b * beat, 120, 36 if b % 2 == 0 else 38, 80))
            drums.append((start + b * beat + beat // 2, 60, 42, 50))
        for b in range(4):
            step = tune["melody"][(index % 4) * 4 + b]
            if step is not None:
                lead.append((start + b * beat, beat - 40, scale_key(root0, minor0, step), 100))
    return [(0, tune["lead"], 100, lead), (1, tune["pad"], 70, pad), (2, tune["bass"], 96, bass),
            (DRUM_CHANNEL, 0, 80, drums)]


FORMAT_SUFFIXES = ["fm", "g_x", "gm"]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for number, tune in enumerate(TUNES, start=1):
        data = midi_file(tune["title"], tune["bpm"], len(tune["chords"]), tune_tracks(tune))
        for suffix in FORMAT_SUFFIXES:
            with open(os.path.join(folder, "gui%d_%s.mid" % (number, suffix)), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
