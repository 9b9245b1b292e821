#!/usr/bin/env python3
"""Draws Corvane's pictures: the dialog's page pictures, its busy animation and the program icon.

Writes, next to this script:
  pictures/information.png, exclamation.png, error.png, settings.png   32 x 32, RGBA
  pictures/progress.gif                                                32 x 32, animated
  icons/corvane-<N>.png                                                the program icon

Only the standard library: the shapes are sampled on a 4 x 4 grid per pixel for smooth edges,
PNG is written with zlib and GIF with the small LZW encoder below. The output is the same on
every run, so the committed files change only when the drawing does.

Usage: resources/make-icons.py
"""

import math
import pathlib
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent
DESIGN = 32.0  # every drawing is made in a 32-unit square and sampled to the wanted size
SAMPLES = 4  # per pixel and axis
APP_ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)

# The animation has on/off transparency only, so its soft edges are mixed with the colour the
# windows are most often painted in.
FACE_COLOUR = (0xF0, 0xF0, 0xF0)


# --- shapes: functions of a point in design units that say whether it is inside -------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, inner, outer):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def polygon(points):
    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def capsule(x0, y0, x1, y1, width):
    """A stroke with round ends from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    half2 = (width / 2) ** 2

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= half2
    return inside


def rounded_square(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def arc(cx, cy, inner, outer, start_deg, end_deg):
    """Part of a ring, from start to end counter-clockwise on the screen (y grows down)."""
    band = ring(cx, cy, inner, outer)

    def inside(x, y):
        if not band(x, y):
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (angle - start_deg) % 360 <= (end_deg - start_deg) % 360
    return inside


def arrow_head(cx, cy, radius, at_deg, half_base, length):
    """A triangle on a circle at an angle, pointing along it counter-clockwise (y grows down)."""
    a = math.radians(at_deg)
    out = (math.cos(a), -math.sin(a))  # away from the centre
    ahead = (-math.sin(a), -math.cos(a))  # counter-clockwise on the screen
    base = (cx + radius * out[0], cy + radius * out[1])
    return polygon([(base[0] + half_base * out[0], base[1] + half_base * out[1]),
                    (base[0] - half_base * out[0], base[1] - half_base * out[1]),
                    (base[0] + length * ahead[0], base[1] + length * ahead[1])])


def gear(cx, cy, root, tip, teeth, hole):
    pitch = 2 * math.pi / teeth

    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if d2 < hole * hole or d2 > tip * tip:
            return False
        if d2 <= root * root:
            return True
        # A tooth is a little narrower at its tip than at its root.
        d = math.sqrt(d2)
        phase = (math.atan2(y - cy, x - cx) + pitch / 4) % pitch / pitch
        half = 0.26 - 0.08 * (d - root) / (tip - root)
        return abs(phase - 0.5) <= half
    return inside


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


# --- colours ----------------------------------------------------------------------------------

def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def vertical(top, bottom, y0=2.0, y1=30.0):
    """A fill that goes from one colour at y0 to another at y1."""
    top, bottom = rgb(top), rgb(bottom)

    def colour(_x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return colour


def solid(text):
    value = rgb(text)
    return lambda _x, _y: value


# --- the canvas -------------------------------------------------------------------------------

class Canvas:
    """Premultiplied RGBA in floats 0..1, painted with the "over" rule."""

    def __init__(self, size):
        self.size = size
        self.pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]

    def fill(self, shape, colour, opacity=1.0):
        n = self.size
        unit = DESIGN / n
        for py in range(n):
            for px in range(n):
                hits = 0
                for sy in range(SAMPLES):
                    y = (py + (sy + 0.5) / SAMPLES) * unit
                    for sx in range(SAMPLES):
                        if shape((px + (sx + 0.5) / SAMPLES) * unit, y):
                            hits += 1
                if hits == 0:
                    continue
                alpha = opacity * hits / (SAMPLES * SAMPLES)
                r, g, b = colour((px + 0.5) * unit, (py + 0.5) * unit)
                pixel = self.pixels[py * n + px]
                keep = 1.0 - alpha
                pixel[0] = r / 255 * alpha + pixel[0] * keep
                pixel[1] = g / 255 * alpha + pixel[1] * keep
                pixel[2] = b / 255 * alpha + pixel[2] * keep
                pixel[3] = alpha + pixel[3] * keep

    def rgba_rows(self):
        n = self.size
        rows = []
        for py in range(n):
            row = bytearray()
            for px in range(n):
                r, g, b, a = self.pixels[py * n + px]
                if a <= 0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(round(min(1.0, c / a) * 255) for c in (r, g, b))
                row.append(round(a * 255))
            rows.append(bytes(row))
        return rows

    def on_face(self):
        """Each pixel as a palette colour over the face colour, None where mostly see-through."""
        out = []
        for r, g, b, a in self.pixels:
            if a < 0.5:
                out.append(None)
                continue
            out.append(tuple(round((c + bg / 255 * (1 - a)) * 255)
                             for c, bg in zip((r, g, b), FACE_COLOUR)))
        return out


# --- PNG --------------------------------------------------------------------------------------

def png_bytes(canvas):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", canvas.size, canvas.size, 8, 6, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in canvas.rgba_rows())
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# --- GIF --------------------------------------------------------------------------------------

def lzw_codes(indices, min_code_size):
    """The variable-width LZW code stream of GIF, packed least significant bit first."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code, width):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = fresh_table()
    emit(clear, width)
    word = (indices[0],)
    for index in indices[1:]:
        longer = word + (index,)
        if longer in table:
            word = longer
            continue
        emit(table[word], width)
        if next_code < 4096:
            table[longer] = next_code
            # A code that needs one more bit may come next: the decoder widens at the same step.
            if next_code == (1 << width) and width < 12:
                width += 1
            next_code += 1
        else:
            emit(clear, width)
            table, next_code, width = fresh_table()
        word = (index,)
    emit(table[word], width)
    emit(end, width)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    return b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                    for i in range(0, len(data), 255)) + b"\0"


def gif_bytes(frames, size, delay_cs):
    """frames: lists of palette colours (None: see-through), all of one size, looping forever."""
    palette = [FACE_COLOUR]  # index 0 stands for see-through
    lookup = {}
    indexed = []
    for frame in frames:
        row = []
        for colour in frame:
            if colour is None:
                row.append(0)
                continue
            if colour not in lookup:
                lookup[colour] = len(palette)
                palette.append(colour)
            row.append(lookup[colour])
        indexed.append(row)
    if len(palette) > 256:
        raise SystemExit(f"make-icons: the animation needs {len(palette)} colours, GIF holds 256")
    depth = max(2, (len(palette) - 1).bit_length())
    palette += [(0, 0, 0)] * ((1 << depth) - len(palette))

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", size, size, 0x80 | (depth - 1) << 4 | (depth - 1), 0, 0)
    out += b"".join(bytes(colour) for colour in palette)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for row in indexed:
        # Restore to see-through after each frame, which is then drawn whole.
        out += b"\x21\xf9\x04" + struct.pack("<BHBB", 2 << 2 | 1, delay_cs, 0, 0)
        out += b"\x2c" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        out += bytes([depth]) + sub_blocks(lzw_codes(row, depth))
    out += b"\x3b"
    return bytes(out)


# --- the drawings -----------------------------------------------------------------------------

def information():
    c = Canvas(32)
    c.fill(circle(16, 16, 14.6), solid("#1a4f96"))
    c.fill(circle(16, 16, 13.6), vertical("#5aa0ec", "#1f62be"))
    c.fill(circle(16, 9.3, 2.3), solid("#ffffff"))
    c.fill(capsule(16, 14.2, 16, 23.6, 4.2), solid("#ffffff"))
    return c


def exclamation():
    c = Canvas(32)
    c.fill(polygon([(16, 1.6), (31, 28.6), (1, 28.6)]), solid("#a86a00"))
    c.fill(polygon([(16, 4.0), (28.9, 27.4), (3.1, 27.4)]), vertical("#ffe27a", "#f2b200", 4, 27))
    c.fill(capsule(16, 11.0, 16, 18.8, 3.6), solid("#202020"))
    c.fill(circle(16, 23.2, 2.0), solid("#202020"))
    return c


def error():
    c = Canvas(32)
    c.fill(circle(16, 16, 14.6), solid("#8c1d14"))
    c.fill(circle(16, 16, 13.6), vertical("#f0644c", "#c22a1c"))
    c.fill(union(capsule(11, 11, 21, 21, 3.8), capsule(21, 11, 11, 21, 3.8)), solid("#ffffff"))
    return c


def settings():
    c = Canvas(32)
    c.fill(gear(16, 16, 10.6, 15.0, 8, 4.4), solid("#3f4750"))
    c.fill(gear(16, 16, 9.6, 14.0, 8, 5.4), vertical("#b4bcc6", "#66707b"))
    c.fill(ring(16, 16, 6.6, 7.6), solid("#56606b"), 0.6)
    return c


def progress_frames(count=8):
    """A ring of dots of which one, brightest, runs round; the others fade behind it."""
    frames = []
    lead, tail = rgb("#1f62be"), rgb("#c9d7ec")
    for frame in range(count):
        c = Canvas(32)
        for dot in range(count):
            angle = 2 * math.pi * dot / count - math.pi / 2
            age = (frame - dot) % count  # 0: the leading dot
            t = age / (count - 1)
            colour = tuple(round(a + (b - a) * t) for a, b in zip(lead, tail))
            radius = 3.1 - 0.9 * t
            c.fill(circle(16 + 10.5 * math.cos(angle), 16 + 10.5 * math.sin(angle), radius),
                   lambda _x, _y, value=colour: value)
        frames.append(c.on_face())
    return frames


def program_icon(size):
    c = Canvas(size)
    c.fill(rounded_square(1, 1, 31, 31, 6.5), solid("#14407a"))
    c.fill(rounded_square(2, 2, 30, 30, 5.5), vertical("#3d8ef0", "#1b56aa"))
    # A circling arrow (checking again) round a downward arrow (the update).
    c.fill(arc(16, 16, 8.6, 11.4, 115, 65), solid("#ffffff"))
    c.fill(arrow_head(16, 16, 10.0, 65, 4.4, 5.2), solid("#ffffff"))
    c.fill(capsule(16, 10.2, 16, 17.5, 3.2), solid("#ffffff"))
    c.fill(polygon([(11.6, 16.2), (20.4, 16.2), (16, 21.8)]), solid("#ffffff"))
    return c


def main():
    pictures = HERE / "pictures"
    icons = HERE / "icons"
    pictures.mkdir(exist_ok=True)
    icons.mkdir(exist_ok=True)
    for name, draw in (("information", information), ("exclamation", exclamation),
                       ("error", error), ("settings", settings)):
        (pictures / f"{name}.png").write_bytes(png_bytes(draw()))
    (pictures / "progress.gif").write_bytes(gif_bytes(progress_frames(), 32, 10))
    for size in APP_ICON_SIZES:
        (icons / f"corvane-{size}.png").write_bytes(png_bytes(program_icon(size)))


if __name__ == "__main__":
    main()
