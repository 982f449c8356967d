"""Drawing helpers shared by the sample movie and animation writers: a rainbow of palette colours and
titles in the sample font's 5 x 7 letters."""
import colorsys
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_ufn  # noqa: E402


def rainbow(count, top=255):
    """count fully saturated colours around the colour wheel, levels 0 to top."""
    colours = []
    for i in range(count):
        r, g, b = colorsys.hsv_to_rgb(i / count, 1.0, 1.0)
        colours.append(tuple(int(round(c * top)) for c in (r, g, b)))
    return colours


def text_width(text, scale):
    return (6 * len(text) - 1) * scale


def draw_text(pixels, text, x, y, scale, index):
    """Writes the text's letters (upper case) into pixels[row][column] at (x, y), each dot scale x scale."""
    for k, char in enumerate(text.upper()):
        rows = make_ufn.PICTURES[char]
        for r, row in enumerate(rows):
            for c, dot in enumerate(row):
                if dot == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[y + r * scale + dy][x + (6 * k + c) * scale + dx] = index


def fill_rect(pixels, x0, y0, x1, y1, index):
    """Fills columns x0 to x1 - 1 of rows y0 to y1 - 1."""
    for y in range(y0, y1):
        for x in range(x0, x1):
            pixels[y][x] = index
