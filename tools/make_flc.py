#!/usr/bin/python3
"""Writes small Autodesk FLC animations for the animation player's tests.

Layout (little-endian): a 128-byte header (file size, magic 0xAF12, frame count, width, height, depth 8,
flags 3, frame time in ms, offset of frame 1 at 80 and of frame 2 at 84), then one frame record per
frame (u32 size, u16 0xF1FA, u16 chunk count, 8 zero bytes) made of chunks (u32 size, u16 type, data):
4 a 256-colour palette, 15 a byte-run frame, 7 a word-delta frame, 13 a black frame. A ring frame
(the delta from the last frame back to the first) follows the last frame unless --no-ring is given.

Frame 1 is a palette chunk and a byte-run chunk; every later frame is a word delta against the
frame before. The pictures are a moving pattern, so that deltas hold copy runs, repeat runs and
skipped lines; --palette-change adds a palette chunk to the middle frame, --black makes the second
frame a black chunk.

--sample writes the host program's sample animation instead (the other options do not apply): 160 x 120,
32 frames of 80 ms and a ring frame, rainbow bands moving down behind a panel with the title "ANIM" and
a bouncing orange ball; its copy runs stop where a repeat run can take over.

usage: make_flc.py OUTPUT [--width W] [--height H] [--frames N] [--speed MS] [--no-ring]
                          [--palette-change] [--black]
       make_flc.py OUTPUT --sample
"""
import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_pictures  # noqa: E402


def picture(width, height, frame, black_frame):
    """The indexes of one frame, row by row."""
    if black_frame:
        return [[0] * width for _ in range(height)]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if y == height // 2 and x >= width // 2:
                value = 7  # a long unchanging span: repeat packets
            elif (x + frame) % width < 4 and y < height - 2:
                value = 200 + frame  # a bar that moves right by one column a frame
            else:
                value = (x * 3 + y * 5) % 64 + 1
            row.append(value)
        rows.append(row)
    return rows


def palette(shift):
    entries = []
    for i in range(256):
        entries.append(((i * 7 + shift) % 256, (i * 13 + 2 * shift) % 256, (255 - i + shift) % 256))
    return entries


def chunk(kind, data):
    return struct.pack("<IH", 6 + len(data), kind) + data


def palette_chunk(entries):
    data = struct.pack("<H", 1) + bytes([0, 0])  # one packet: skip 0, 256 colours
    for r, g, b in entries:
        data += bytes([r, g, b])
    return chunk(4, data)


def byte_run_chunk(rows):
    data = b""
    for row in rows:
        line = bytes([0])  # packet count, not read by players
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 127 and row[x + run] == row[x]:
                run += 1
            if run >= 3:
                line += struct.pack("<bB", run, row[x])
                x += run
                continue
            end = x
            while end < len(row) and end - x < 127:
                if end + 2 < len(row) and row[end] == row[end + 1] == row[end + 2]:
                    break
                end += 1
            line += struct.pack("<b", -(end - x)) + bytes(row[x:end])
            x = end
        data += line
    return chunk(15, data)


def delta_line_packets(old, new, short_copies=False):
    """Packets of one line as (column skip, signed count, bytes). With short_copies a copy run also ends
    where a run of three or more equal changed pairs starts."""
    packets = []
    column = 0
    x = 0
    width = len(new)
    while x < width:
        if old[x] == new[x] and old[x + 1] == new[x + 1]:
            x += 2
            continue
        start = x
        pair = (new[x], new[x + 1])
        end = x
        while end < width and (new[end], new[end + 1]) == pair and (end - start) // 2 < 127:
            end += 2
        if (end - start) // 2 >= 3:
            packets.append((start - column, -((end - start) // 2), bytes(pair)))
        else:
            end = x
            while end < width and (old[end], old[end + 1]) != (new[end], new[end + 1]) and (end - start) // 2 < 127:
                if short_copies and end > start and repeat_pairs(new, end) >= 3:
                    break
                end += 2
            packets.append((start - column, (end - start) // 2, bytes(new[start:end])))
        column = end
        x = end
    return packets


def repeat_pairs(new, x):
    """How many pairs equal to the pair at x follow from x."""
    pair = (new[x], new[x + 1])
    count = 0
    while x + 1 < len(new) and (new[x], new[x + 1]) == pair:
        count += 1
        x += 2
    return count


def word_delta_chunk(old_rows, new_rows, short_copies=False):
    data = b""
    lines = 0
    skip = 0
    for old, new in zip(old_rows, new_rows):
        packets = delta_line_packets(old, new, short_copies)
        if not packets:
            skip += 1
            continue
        if skip:
            data += struct.pack("<H", (-skip) & 0xFFFF)  # top bits 11: skip lines
            skip = 0
        data += struct.pack("<H", len(packets))
        for column_skip, count, payload in packets:
            data += struct.pack("<Bb", column_skip, count) + payload
        lines += 1
    return chunk(7, struct.pack("<H", lines) + data)


def black_chunk():
    return chunk(13, b"")


def frame_record(chunks):
    body = b"".join(chunks)
    return struct.pack("<IHH8x", 16 + len(body), 0xF1FA, len(chunks)) + body


def build(width, height, frames, speed, ring, palette_change, black):
    if width % 2:
        raise ValueError("the width must be even")
    pictures = [picture(width, height, f, black and f == 1) for f in range(frames)]
    records = [frame_record([palette_chunk(palette(0)), byte_run_chunk(pictures[0])])]
    for f in range(1, frames):
        chunks = []
        if palette_change and f == frames // 2:
            chunks.append(palette_chunk(palette(40)))
        if black and f == 1:
            chunks.append(black_chunk())
        else:
            chunks.append(word_delta_chunk(pictures[f - 1], pictures[f]))
        records.append(frame_record(chunks))
    if ring:
        chunks = []
        if palette_change and frames // 2 > 0:
            chunks.append(palette_chunk(palette(0)))
        chunks.append(word_delta_chunk(pictures[-1], pictures[0]))
        records.append(frame_record(chunks))
    return assemble(width, height, frames, speed, records)


def assemble(width, height, frames, speed, records):
    """The file: the header, then the frame records (the ring frame's last)."""
    frame1 = 128
    frame2 = frame1 + len(records[0])
    body = b"".join(records)
    header = struct.pack("<IHHHHHHI", 128 + len(body), 0xAF12, frames, width, height, 8, 3, speed)
    header = header.ljust(80, b"\0") + struct.pack("<II", frame1, frame2)
    return header.ljust(128, b"\0") + body


# ---- the host program's sample animation ----

SAMPLE_SIZE = (160, 120)
SAMPLE_FRAMES = 32
SAMPLE_SPEED_MS = 80
SAMPLE_TITLE = "ANIM"
SAMPLE_BLACK, SAMPLE_WHITE, SAMPLE_PANEL, SAMPLE_BALL, SAMPLE_EDGE = 0, 1, 2, 3, 4
SAMPLE_RAINBOW = 16  # 64 rainbow entries from here


def sample_palette():
    """Black, white, a dark panel, an orange ball, a light panel edge and a 64-colour rainbow."""
    entries = [(0, 0, 0), (255, 255, 255), (30, 20, 70), (255, 140, 0), (200, 200, 255)] + [(0, 0, 0)] * 11
    entries += sample_pictures.rainbow(64)
    return entries + [(0, 0, 0)] * (256 - len(entries))


def sample_band(y, frame):
    """The rainbow entry of row y: bands two rows apart that move down two rows a frame."""
    return SAMPLE_RAINBOW + (y // 2 - frame) % 64


def sample_picture(frame):
    """Rainbow bands moving down behind a panel with the title, and a ball bouncing across the bottom."""
    width, height = SAMPLE_SIZE
    rows = [[sample_band(y, frame)] * width for y in range(height)]
    sample_pictures.fill_rect(rows, 24, 34, 136, 72, SAMPLE_EDGE)
    sample_pictures.fill_rect(rows, 26, 36, 134, 70, SAMPLE_PANEL)
    scale = 3
    x = (width - sample_pictures.text_width(SAMPLE_TITLE, scale)) // 2
    sample_pictures.draw_text(rows, SAMPLE_TITLE, x, 53 - 7 * scale // 2, scale, SAMPLE_WHITE)
    # The ball goes right and back once a loop, hopping twice.
    phase = frame / SAMPLE_FRAMES
    bx = 14 + int(round(132 * (1 - abs(1 - 2 * phase))))
    by = 104 - int(round(20 * abs(math.sin(2 * math.pi * phase))))
    for y in range(by - 8, by + 9):
        for x in range(bx - 8, bx + 9):
            if (x - bx) ** 2 + (y - by) ** 2 <= 64:
                rows[y][x] = SAMPLE_BALL
    return rows


def build_sample():
    width, height = SAMPLE_SIZE
    pictures = [sample_picture(f) for f in range(SAMPLE_FRAMES)]
    records = [frame_record([palette_chunk(sample_palette()), byte_run_chunk(pictures[0])])]
    for f in range(1, SAMPLE_FRAMES):
        records.append(frame_record([word_delta_chunk(pictures[f - 1], pictures[f], True)]))
    records.append(frame_record([word_delta_chunk(pictures[-1], pictures[0], True)]))
    return assemble(width, height, SAMPLE_FRAMES, SAMPLE_SPEED_MS, records)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--width", type=int, default=16)
    parser.add_argument("--height", type=int, default=8)
    parser.add_argument("--frames", type=int, default=10)
    parser.add_argument("--speed", type=int, default=100)
    parser.add_argument("--no-ring", action="store_true")
    parser.add_argument("--palette-change", action="store_true")
    parser.add_argument("--black", action="store_true")
    parser.add_argument("--sample", action="store_true")
    args = parser.parse_args()
    data = build_sample() if args.sample else build(args.width, args.height, args.frames, args.speed, not args.no_ring, args.palette_change, args.black)
    with open(args.output, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
