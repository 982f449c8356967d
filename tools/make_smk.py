#!/usr/bin/python3
"""Writes small Smacker (version 2) movies for the movie player's tests.

Layout (little-endian): a 104-byte header ("SMK2", width, height, frame count without the ring frame,
frame rate (> 0 milliseconds, < 0 units of 10 microseconds), flags (1 ring frame, 2 Y-interlaced,
4 Y-doubled), the largest audio chunk of each of 7 tracks, the size of the packed trees, the table
sizes of the four trees (mono map, mono colours, full, type), the rate and flags of each track (24-bit
rate, then 0x40 present, 0x20 16-bit, 0x10 stereo, 0x80 packed), a padding word); then one u32 size per
frame (bit 0: key frame), one type byte per frame (bit 0: palette record, bits 1 to 7: audio tracks 0
to 6), the packed trees, and the frames.

A frame is an optional palette record (its length / 4 in the first byte, then entries: 0x80 | (n - 1)
skips n entries, a byte below 0x40 starts a new entry of three 6-bit levels), one chunk per audio
track (u32 length including itself, then unpacked PCM samples), and the video bits read from the least
significant bit of each byte up: per run of 4 × 4 blocks a code from the type tree (bits 0-1 the block
type: 0 two-colour, 1 full, 2 unchanged, 3 solid; bits 2-7 the run length's index; bits 8-15 a solid
block's colour) and, for two-colour blocks, a colour pair and a 16-bit map, for full blocks eight
pixel pairs. Each tree is a "big" tree of 16-bit leaves whose low and high bytes are coded by two
8-bit trees, with three escape values; this writer codes the 16-bit values by a Huffman tree of how
often each is used, and their bytes by balanced trees over exactly the bytes used.

The pictures: solid blocks of a background colour, a solid block that moves one block to the right per
frame, two-colour blocks whose pattern changes every second frame, and a full block that changes in
frame 2. --palette-change changes palette entries 2 to 5 in the middle frame, --audio adds a 16-bit
mono 22050 Hz PCM track holding a rising ramp per frame.

--sample writes the host program's sample movie instead (the other options do not apply): 160 x 120,
40 frames of 75 ms, rainbow bands rising behind a panel with the title "DROV" and yellow bars, with a
16-bit mono 11025 Hz track of a plucked arpeggio.

usage: make_smk.py OUTPUT [--width W] [--height H] [--frames N] [--rate R] [--ring] [--y-double]
                          [--interlace] [--palette-change] [--audio]
       make_smk.py OUTPUT --sample
"""
import argparse
import collections
import functools
import heapq
import itertools
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_pictures  # noqa: E402

BLOCK_RUNS = list(range(1, 60)) + [128, 256, 512, 1024, 2048]
AUDIO_RATE = 22050


class BitWriter:
    def __init__(self):
        self.bits = []

    def bit(self, value):
        self.bits.append(value & 1)

    def value(self, value, count):
        for i in range(count):
            self.bit(value >> i)

    def code(self, bits):
        self.bits.extend(bits)

    def data(self, align=1):
        # Bit i is bit i % 8 of byte i // 8: the bits, last first, are the digits of a little-endian number.
        digits = bytes(self.bits).translate(BINARY_DIGITS)[::-1]
        out = bytearray(int(digits or b"0", 2).to_bytes((len(self.bits) + 7) // 8, "little"))
        while len(out) % align:
            out.append(0)
        return bytes(out)


# Bit values 0 and 1 as the digits "0" and "1".
BINARY_DIGITS = bytes.maketrans(b"\0\1", b"01")


def balanced_codes(values, prefix=()):
    """Codes of a balanced tree over the sorted values: the first bit read picks the half."""
    if len(values) == 1:
        return {values[0]: list(prefix)}
    half = len(values) // 2
    codes = balanced_codes(values[:half], prefix + (0,))
    codes.update(balanced_codes(values[half:], prefix + (1,)))
    return codes


def write_byte_tree(bits, values):
    if len(values) == 1:
        bits.bit(0)
        bits.value(values[0], 8)
        return
    half = len(values) // 2
    bits.bit(1)
    write_byte_tree(bits, values[:half])
    write_byte_tree(bits, values[half:])


def huffman_tree(counts):
    """A Huffman tree over the values by how often they are used: a value is a leaf, a pair (first bit 0,
    first bit 1) a branch. Ties go to the value or branch made first, so every run builds the same tree."""
    heap = [(count, k, value) for k, (value, count) in enumerate(sorted(counts.items()))]
    heapq.heapify(heap)
    made = len(heap)
    while len(heap) > 1:
        count_a, _, a = heapq.heappop(heap)
        count_b, _, b = heapq.heappop(heap)
        heapq.heappush(heap, (count_a + count_b, made, (a, b)))
        made += 1
    return heap[0][2]


def tree_codes(tree, prefix=()):
    """The code of every leaf of a tree, as lists of bits."""
    if not isinstance(tree, tuple):
        return {tree: list(prefix)}
    codes = tree_codes(tree[0], prefix + (0,))
    codes.update(tree_codes(tree[1], prefix + (1,)))
    return codes


def write_big_tree(bits, tree, low_codes, high_codes):
    if not isinstance(tree, tuple):
        bits.bit(0)
        bits.code(low_codes[tree & 0xFF])
        bits.code(high_codes[tree >> 8])
        return
    bits.bit(1)
    write_big_tree(bits, tree[0], low_codes, high_codes)
    write_big_tree(bits, tree[1], low_codes, high_codes)


def write_header_tree(bits, used):
    """Writes one tree (present bit included), a Huffman tree over the values by their use; returns (codes
    of the values, table size for the header)."""
    counts = collections.Counter(used)
    values = sorted(counts)
    if not values:
        bits.bit(0)
        return {}, 0
    bits.bit(1)
    lows = sorted({v & 0xFF for v in values})
    highs = sorted({v >> 8 for v in values})
    for byte_values in (lows, highs):
        bits.bit(1)
        write_byte_tree(bits, byte_values)
        bits.bit(0)
    taken = set(values)
    escapes = list(itertools.islice((e for e in range(0xFFFF, 0, -1) if e not in taken), 3))
    for escape in escapes:
        bits.value(escape, 16)
    tree = huffman_tree(counts)
    write_big_tree(bits, tree, balanced_codes(lows), balanced_codes(highs))
    bits.bit(0)
    return tree_codes(tree) if isinstance(tree, tuple) else {tree: []}, 4 * (2 * len(values) + 2)


def six_bit_palette(shift):
    return [((i * 5 + shift) % 64, (i * 11 + 2 * shift) % 64, (63 - i % 64 + shift) % 64) for i in range(256)]


def picture(bw, bh, frame):
    """Block descriptors, row by row: ('fill', colour), ('mono', lo, hi, map) or ('full', 16 indexes)."""
    blocks = []
    for by in range(bh):
        row = []
        for bx in range(bw):
            if by == 0 and bx == frame % bw:
                row.append(("fill", 40 + frame))
            elif by == bh - 1 and bx < 2:
                row.append(("mono", 3, 4, 0x0F0F if (frame // 2) % 2 == 0 else 0xA5A5))
            elif by == bh - 1 and bx == bw - 1 and bh > 1:
                row.append(("full", tuple((i * 7 + (5 if frame >= 2 else 0)) % 32 + 8 for i in range(16))))
            else:
                row.append(("fill", 1 + (by % 3)))
        blocks.append(row)
    return blocks


def block_runs(count):
    """Splits a run of blocks into lengths of the run table (longest first)."""
    pieces = []
    while count:
        length = max(r for r in BLOCK_RUNS if r <= count)
        pieces.append(length)
        count -= length
    return pieces


def frame_blocks(previous, current):
    """The frame's block codes as (type word, payload) pairs; payload: list of (tree, value)."""
    flat_prev = [b for row in previous for b in row] if previous else None
    flat = [b for row in current for b in row]
    # 1 for each block that is the same as in the previous frame, else 0
    unchanged = bytes(p == b for p, b in zip(flat_prev, flat)) if flat_prev is not None else bytes(len(flat))
    out = []
    i = 0
    while i < len(flat):
        block = flat[i]
        if unchanged[i]:
            j = unchanged.find(0, i)
            if j < 0:
                j = len(flat)
            for length in block_runs(j - i):
                out.append((2 | (BLOCK_RUNS.index(length) << 2), []))
            i = j
        elif block[0] == "fill":
            j = i
            while j < len(flat) and flat[j] == block and not unchanged[j]:
                j += 1
            for length in block_runs(j - i):
                out.append((3 | (BLOCK_RUNS.index(length) << 2) | (block[1] << 8), []))
            i = j
        elif block[0] == "mono":
            out.append((0, [("mclr", block[1] | (block[2] << 8)), ("mmap", block[3])]))
            i += 1
        else:
            pixels = block[1]
            payload = []
            for row in range(4):
                p = pixels[row * 4:row * 4 + 4]
                payload.append(("full", p[2] | (p[3] << 8)))
                payload.append(("full", p[0] | (p[1] << 8)))
            out.append((1, payload))
            i += 1
    return out


def palette_record(old, new):
    data = bytearray()
    i = 0
    while i < 256:
        if old is not None and old[i] == new[i]:
            j = i
            while j < 256 and j - i < 128 and old[j] == new[j]:
                j += 1
            data.append(0x80 | (j - i - 1))
            i = j
        else:
            data += bytes(new[i])
            i += 1
    record = bytearray([0]) + data
    while len(record) % 4:
        record.append(0)
    record[0] = len(record) // 4
    return bytes(record)


def audio_chunk(frame, samples_per_frame):
    samples = [((frame * samples_per_frame + i) * 37) % 20000 - 10000 for i in range(samples_per_frame)]
    data = struct.pack("<%dh" % len(samples), *samples)
    return struct.pack("<I", 4 + len(data)) + data


def build(width, height, frames, rate, ring, y_double, interlace, palette_change, audio):
    if width % 4 or height % 4:
        raise ValueError("width and height must be multiples of 4")
    bw, bh = width // 4, height // 4
    pictures = [picture(bw, bh, f) for f in range(frames)]
    palettes = [six_bit_palette(20 if palette_change and f >= frames // 2 and frames > 1 else 0) for f in range(frames)]
    # A palette change touches entries 2 to 5 only.
    if palette_change:
        base = six_bit_palette(0)
        for f in range(frames):
            palettes[f] = [palettes[f][i] if 2 <= i <= 5 else base[i] for i in range(256)]
    flags = (1 if ring else 0) | (2 if interlace else 0) | (4 if y_double else 0)
    ms = rate if rate > 0 else -rate / 100.0
    samples_per_frame = int(round(AUDIO_RATE * ms / 1000.0)) if audio else 0
    sound = (lambda k: audio_chunk(k, samples_per_frame)) if audio else None
    return encode(width, height, pictures, palettes, rate, flags, sound, AUDIO_RATE)


def encode(width, height, pictures, palettes, rate, flags, sound, audio_rate):
    """The movie file: pictures and palettes per frame, the header flags (bit 0 adds the ring frame),
    sound(k) the audio chunk of the k-th frame record (none: no audio track)."""
    frames = len(pictures)
    ring = flags & 1
    sequence = list(range(frames)) + ([0] if ring else [])
    block_lists = []
    for k, f in enumerate(sequence):
        previous = pictures[sequence[k - 1]] if k > 0 else None
        block_lists.append(frame_blocks(previous, pictures[f]))

    used = {"mmap": [], "mclr": [], "full": [], "type": []}
    for blocks in block_lists:
        for word, payload in blocks:
            used["type"].append(word)
            for tree, value in payload:
                used[tree].append(value)
    tree_bits = BitWriter()
    codes, sizes = {}, {}
    for name in ("mmap", "mclr", "full", "type"):
        codes[name], sizes[name] = write_header_tree(tree_bits, used[name])
    trees = tree_bits.data()

    records, types = [], []
    largest_audio = 0
    for k, f in enumerate(sequence):
        record = b""
        kind = 0
        old_palette = palettes[sequence[k - 1]] if k > 0 else None
        if old_palette != palettes[f]:
            record += palette_record(old_palette, palettes[f])
            kind |= 1
        if sound:
            chunk = sound(k)
            largest_audio = max(largest_audio, len(chunk) - 4)
            record += chunk
            kind |= 2
        bits = BitWriter()
        for word, payload in block_lists[k]:
            bits.code(codes["type"][word])
            for tree, value in payload:
                bits.code(codes[tree][value])
        video = bits.data()
        record += video
        while len(record) % 4:
            record += b"\0"
        records.append(record)
        types.append(kind)

    audio_rates = [0] * 7
    audio_sizes = [0] * 7
    if sound:
        audio_rates[0] = audio_rate | (0x60 << 24)
        audio_sizes[0] = largest_audio
    header = b"SMK2" + struct.pack("<IIIiI", width, height, frames, rate, flags)
    header += struct.pack("<7I", *audio_sizes)
    header += struct.pack("<I", len(trees))
    header += struct.pack("<4I", sizes["mmap"], sizes["mclr"], sizes["full"], sizes["type"])
    header += struct.pack("<7I", *audio_rates) + struct.pack("<I", 0)
    assert len(header) == 104
    sizes_table = b"".join(struct.pack("<I", len(r) | (1 if k == 0 else 0)) for k, r in enumerate(records))
    return header + sizes_table + bytes(types) + trees + b"".join(records)


# ---- the host program's sample movie ----

SAMPLE_SIZE = (160, 120)
SAMPLE_FRAMES = 40
SAMPLE_RATE_MS = 75
SAMPLE_AUDIO_RATE = 11025
SAMPLE_TITLE = "DROV"
SAMPLE_BLACK, SAMPLE_WHITE, SAMPLE_PANEL, SAMPLE_BAR = 0, 1, 2, 3
SAMPLE_RAINBOW = 16  # 64 rainbow entries from here


def sample_palette():
    """Six-bit levels: black, white, a dark blue panel, yellow bars and a 64-colour rainbow."""
    entries = [(0, 0, 0), (63, 63, 63), (5, 6, 20), (63, 55, 10)] + [(0, 0, 0)] * 12
    entries += sample_pictures.rainbow(64, 63)
    return entries + [(0, 0, 0)] * (256 - len(entries))


def sample_pixels(frame):
    """Rainbow bands rising one block a frame, a panel with the title, and bars rising and falling."""
    width, height = SAMPLE_SIZE
    pixels = [[SAMPLE_RAINBOW + (2 * (y // 4) + 2 * frame) % 64] * width for y in range(height)]
    sample_pictures.fill_rect(pixels, 20, 32, 140, 72, SAMPLE_PANEL)
    scale = 3
    x = (width - sample_pictures.text_width(SAMPLE_TITLE, scale)) // 2
    sample_pictures.draw_text(pixels, SAMPLE_TITLE, x, 52 - 7 * scale // 2, scale, SAMPLE_WHITE)
    for bar in range(8):
        level = 1 + int(round(3.5 * (1 + math.sin(0.7 * frame + 1.3 * bar))))
        sample_pictures.fill_rect(pixels, 16 + 16 * bar, 116 - 4 * level, 28 + 16 * bar, 116, SAMPLE_BAR)
    return pixels


# A row of a solid block's pixels as a little-endian number.
SOLID_QUADS = {colour * 0x01010101 for colour in range(256)}
# Per colour: a translation of a block's pixels to "1" where they have that colour, else "0".
COLOUR_DIGITS = [b"0" * colour + b"1" + b"0" * (255 - colour) for colour in range(256)]


def blocks_from_pixels(pixels):
    """Block descriptors of a picture (rows of palette indexes): solid, two-colour or full 4 x 4 blocks."""
    rows = [bytes(row) for row in pixels]
    width = len(rows[0])
    return [band_blocks(b"".join(rows[4 * by:4 * by + 4]), width) for by in range(len(rows) // 4)]


@functools.lru_cache(maxsize=4096)
def band_blocks(band, width):
    """The block descriptors of one band of four rows of width pixels (the frames of a movie share most)."""
    # Each row of the band as the numbers of its blocks' rows of four pixels (little-endian).
    quads = [struct.unpack_from("<%dI" % (width // 4), band, r * width) for r in range(4)]
    row = []
    for q0, q1, q2, q3 in zip(*quads):
        if q0 == q1 == q2 == q3 and q0 in SOLID_QUADS:
            row.append(("fill", q0 & 0xFF))
            continue
        block = struct.pack("<4I", q0, q1, q2, q3)
        colours = sorted(set(block))
        if len(colours) == 2:
            # bit i set where pixel i has the second colour
            bits = int(block.translate(COLOUR_DIGITS[colours[1]])[::-1], 2)
            row.append(("mono", colours[0], colours[1], bits))
        else:
            row.append(("full", tuple(block)))
    return tuple(row)


def sample_sound(samples_per_frame):
    """A plucked arpeggio, one note every four frames: the audio chunk of frame record k."""
    notes = [523.25, 659.25, 783.99, 1046.5, 783.99, 659.25]
    note_samples = 4 * samples_per_frame

    def chunk(k):
        samples = []
        for n in range(k * samples_per_frame, (k + 1) * samples_per_frame):
            f = notes[n // note_samples % len(notes)]
            t = (n % note_samples) / SAMPLE_AUDIO_RATE
            wave = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(4 * math.pi * f * t)
            samples.append(int(round(9000 * math.exp(-6 * t) * wave)))
        data = struct.pack("<%dh" % len(samples), *samples)
        return struct.pack("<I", 4 + len(data)) + data
    return chunk


def build_sample():
    width, height = SAMPLE_SIZE
    pictures = [blocks_from_pixels(sample_pixels(f)) for f in range(SAMPLE_FRAMES)]
    palettes = [sample_palette()] * SAMPLE_FRAMES
    samples_per_frame = SAMPLE_AUDIO_RATE * SAMPLE_RATE_MS // 1000
    return encode(width, height, pictures, palettes, SAMPLE_RATE_MS, 0, sample_sound(samples_per_frame),
                  SAMPLE_AUDIO_RATE)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("--width", type=int, default=32)
    parser.add_argument("--height", type=int, default=16)
    parser.add_argument("--frames", type=int, default=6)
    parser.add_argument("--rate", type=int, default=100)
    parser.add_argument("--ring", action="store_true")
    parser.add_argument("--y-double", action="store_true")
    parser.add_argument("--interlace", action="store_true")
    parser.add_argument("--palette-change", action="store_true")
    parser.add_argument("--audio", action="store_true")
    parser.add_argument("--sample", action="store_true")
    args = parser.parse_args()
    data = build_sample() if args.sample else build(args.width, args.height, args.frames, args.rate, args.ring, args.y_double, args.interlace,
                 args.palette_change, args.audio)
    with open(args.output, "wb") as out:
        out.write(data)


if __name__ == "__main__":
    main()
