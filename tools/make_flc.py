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

usage: make_flc.py OUTPUT [--width W] [--height H] [--frames N] [--speed MS] [--no-ring]
                          [--palette-change] [--black]
"""
import argparse
import struct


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


def delta_line_packets(old, new):
    """Packets of one line as (column skip, signed count, bytes)."""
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
                end += 2
            packets.append((start - column, (end - start) // 2, bytes(new[start:end])))
        column = end
        x = end
    return packets


def word_delta_chunk(old_rows, new_rows):
    data = b""
    lines = 0
    skip = 0
    for old, new in zip(old_rows, new_rows):
        packets = delta_line_packets(old, new)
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
    frame1 = 128
    frame2 = frame1 + len(records[0])
    body = b"".join(records)
    header = struct.pack("<IHHHHHHI", 128 + len(body), 0xAF12, frames, width, height, 8, 3, speed)
    header = header.ljust(80, b"\0") + struct.pack("<II", frame1, frame2)
    return header.ljust(128, b"\0") + body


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
    args = parser.parse_args()
    data = build(args.width, args.height, args.frames, args.speed, not args.no_ring, args.palette_change, args.black)
    with open(args.output, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
