#!/usr/bin/env python3
"""Makes the pictures and the desktop items of the default disk (data/zef).

Every picture is drawn here with a few primitives on a small canvas and written as BMG text:
width and height on the first line, then one line of comma-separated colours per row. Colours
0-15 are the palette; 16 is a transparent pixel (drawn by DrawBmg and in icon blocks, never by the
wallpaper or the system button). All files get CR LF line ends, as DOS text files have.

Run it from anywhere: python3 tools/make_pictures.py [--png FOLDER] to also write previews.
"""
import math
import pathlib
import struct
import sys
import zlib

CLEAR = 16
ROOT = pathlib.Path(__file__).resolve().parent.parent / "data" / "zef"

BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY = range(8)
DARK, LBLUE, LGREEN, LCYAN, LRED, PINK, YELLOW, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height, fill=CLEAR):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.rect(x0, y0, x1, y0, c)
        self.rect(x0, y1, x1, y1, c)
        self.rect(x0, y0, x0, y1, c)
        self.rect(x1, y0, x1, y1, c)

    def bevel(self, x0, y0, x1, y1, face=GREY, light=WHITE, dark=DARK):
        self.rect(x0, y0, x1, y1, face)
        self.rect(x0, y0, x1, y0, light)
        self.rect(x0, y0, x0, y1, light)
        self.rect(x0, y1, x1, y1, dark)
        self.rect(x1, y0, x1, y1, dark)

    def line(self, x0, y0, x1, y1, c, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x, y, x + width - 1, y + width - 1, c)

    def disc(self, cx, cy, r, c):
        for y in range(self.h):
            for x in range(self.w):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.set(x, y, c)

    def art(self, x0, y0, rows, legend):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != " ":
                    self.set(x0 + dx, y0 + dy, legend[ch])

    def outline(self, colour=BLACK):
        """Rings every opaque shape with a one-pixel border of the colour."""
        old = [row[:] for row in self.px]
        for y in range(self.h):
            for x in range(self.w):
                if old[y][x] != CLEAR:
                    continue
                near = [(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))]
                if any(0 <= a < self.w and 0 <= b < self.h and old[b][a] not in (CLEAR, colour)
                       for a, b in near):
                    self.px[y][x] = colour

    def rows(self, pad=True):
        fmt = "{:2d}" if pad else "{:d}"
        return [",".join(fmt.format(v) for v in row) for row in self.px]


HEX = {ch: i for i, ch in enumerate("0123456789abcdef")}
HEX["."] = CLEAR


def write(path, lines):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(("\r\n".join(lines) + "\r\n").encode("cp437"))


def bmg_lines(canvas, pad=True):
    return [f"{canvas.w},{canvas.h}"] + canvas.rows(pad)


# ---------------------------------------------------------------------------------------------
# Pictures of the shell.

def weave():
    """The wallpaper tile: cyan strands woven over and under, two by two."""
    c = Canvas(20, 20)
    for cell_y in range(2):
        for cell_x in range(2):
            across = (cell_x + cell_y) % 2 == 0
            for i in range(10):
                for j in range(10):
                    t = (j if across else i) % 5   # across the strand: four rows, then the gap
                    s = i if across else j         # along the strand
                    shade = t == 4 or (s == 9 and t > 0)   # the gap, and where it dips under
                    c.set(cell_x * 10 + i, cell_y * 10 + j, DARK if shade else CYAN)
    return c


def ibutton():
    """The system button at the left end of the menu bar: a raised key with a bar on it."""
    c = Canvas(13, 14, GREY)
    c.bevel(0, 0, 12, 13)
    c.rect(1, 12, 11, 12, GREY)
    c.rect(11, 1, 11, 12, GREY)
    c.rect(3, 6, 9, 7, WHITE)
    c.rect(4, 8, 10, 8, DARK)
    c.rect(10, 7, 10, 7, DARK)
    return c


def unknown():
    """The icon of an item without a picture of its own: a sheet with a question mark."""
    c = Canvas(20, 20)
    c.art(0, 0, ["....00000000........",
                 "....0fffffff00......",
                 "....0fffffff070.....",
                 "....0fffffff0770....",
                 "....0fffffff00000...",
                 "....0fffffffffff08..",
                 "....0ffff111ffff08..",
                 "....0fff11f11fff08..",
                 "....0ffffff11fff08..",
                 "....0fffff11ffff08..",
                 "....0fffff11ffff08..",
                 "....0fffffffffff08..",
                 "....0fffff11ffff08..",
                 "....0fffffffffff08..",
                 "....0fffffffffff08..",
                 "....0fffffffffff08..",
                 "....0fffffffffff08..",
                 "....0fffffffffff08..",
                 "....00000000000008..",
                 ".....8888888888888.."], HEX)
    return c


def error():
    """The error box picture: a red stop sign with a white cross."""
    c = Canvas(30, 30)
    c.disc(14.5, 14.5, 14.2, BLACK)
    c.disc(14.5, 14.5, 13.0, RED)
    c.disc(13.8, 13.8, 11.2, LRED)
    for i in range(8, 22):
        c.rect(i - 1, i - 1, i + 1, i + 1, WHITE)
        c.rect(28 - i, i - 1, 30 - i, i + 1, WHITE)
    return c


def zed(size, stroke):
    """One snore letter: a white Z with a black rim, on a clear ground."""
    c = Canvas(size, size)
    inner = size - 2
    c.rect(1, 1, inner, stroke, WHITE)
    c.rect(1, inner - stroke + 1, inner, inner, WHITE)
    for y in range(stroke + 1, inner - stroke + 1):
        t = (y - stroke) / (inner - 2 * stroke + 1)
        x = round(inner - t * (inner - 1) - stroke / 2)
        c.rect(x, y, x + stroke, y, WHITE)
    c.outline()
    return c


def printer():
    """The printer setup picture: a dot-matrix printer with a sheet coming out."""
    c = Canvas(22, 22)
    c.rect(5, 0, 16, 9, WHITE)              # the sheet
    for y in (2, 4, 6):
        c.rect(7, y, 14, y, DARK)
    c.rect(1, 8, 20, 17, GREY)              # the body
    c.rect(1, 8, 20, 8, WHITE)
    c.rect(1, 8, 1, 17, WHITE)
    c.rect(3, 10, 18, 11, DARK)             # the paper slot
    c.rect(5, 10, 16, 10, WHITE)
    c.rect(3, 14, 4, 15, LGREEN)            # the power light
    c.rect(13, 14, 18, 15, DARK)            # the buttons
    c.rect(14, 14, 14, 14, WHITE)
    c.rect(17, 14, 17, 14, WHITE)
    c.rect(2, 18, 19, 19, DARK)             # the base
    c.outline()
    return c


def hills():
    """A landscape for the welcome window: sky, sun, two rows of hills and a lake."""
    w, h = 96, 48
    c = Canvas(w, h, LCYAN)
    for y in range(8):                       # the sky darkens upwards, dithered
        for x in range(w):
            if y < 4 or (y, x % 4) in ((4, 0), (4, 1), (4, 2), (5, 0), (5, 2), (6, 1)) or (y, x % 8) == (7, 5):
                c.set(x, y, LBLUE)
    c.disc(70, 12, 7, YELLOW)
    c.disc(70, 12, 5, WHITE)
    for x in range(w):
        far = round(24 + 5 * math.sin(x / 9.0) + 2 * math.sin(x / 3.7))
        near = round(32 + 4 * math.sin(x / 13.0 + 2) + 1.5 * math.sin(x / 5.1))
        for y in range(far, h):
            c.set(x, y, GREEN)
        for y in range(near, h):
            c.set(x, y, LGREEN if (x * 7 + y * 3) % 23 else GREEN)
    for y in range(40, h):                   # the lake
        half = (y - 38) * 3
        for x in range(22 - half, 22 + half):
            c.set(x, y, BLUE if (x + y) % 4 else LBLUE)
    c.rect(80, 29, 81, 36, BROWN)            # a tree
    c.disc(80.5, 24, 5, GREEN)
    c.disc(79, 22.5, 2.2, LGREEN)
    c.frame(0, 0, w - 1, h - 1, BLACK)
    return c


PICTURES = {
    "weave.bmg": weave,
    "ibutton.bmg": ibutton,
    "printer.bmg": printer,
    "hills.bmg": hills,
    "system/unknown.bmg": unknown,
    "system/error.bmg": error,
    "system/z1.bmg": lambda: zed(10, 2),
    "system/z2.bmg": lambda: zed(14, 2),
    "system/z3.bmg": lambda: zed(18, 3),
}


# ---------------------------------------------------------------------------------------------
# The icons of the desktop items.

def bell():
    c = Canvas(20, 20)
    c.disc(9.5, 6.5, 5.5, YELLOW)
    c.rect(4, 7, 15, 13, YELLOW)
    c.rect(2, 14, 17, 15, YELLOW)
    c.rect(6, 5, 7, 11, WHITE)               # the shine
    c.rect(13, 7, 14, 13, BROWN)
    c.rect(3, 15, 17, 15, BROWN)
    c.rect(8, 16, 11, 17, BROWN)             # the clapper
    c.outline()
    c.set(18, 3, LCYAN)
    c.set(19, 2, LCYAN)
    c.set(18, 7, LCYAN)
    c.set(19, 7, LCYAN)
    return c


def framed_picture():
    c = Canvas(20, 20)
    c.rect(0, 1, 19, 17, BROWN)
    c.rect(0, 1, 19, 1, YELLOW)
    c.rect(0, 1, 0, 17, YELLOW)
    c.rect(2, 3, 17, 15, LCYAN)
    c.disc(13, 6, 2, YELLOW)
    for x in range(2, 18):
        top = round(11 + 2 * math.sin(x / 2.5))
        c.rect(x, top, x, 15, GREEN)
    c.rect(2, 14, 17, 15, LGREEN)
    c.rect(1, 18, 19, 18, DARK)
    return c


def shapes():
    c = Canvas(20, 20)
    c.rect(1, 1, 10, 10, LRED)
    c.frame(1, 1, 10, 10, RED)
    c.disc(13, 8, 5.5, LBLUE)
    for y in range(9, 19):                   # a triangle in front
        half = (y - 9) * 5 // 9
        c.rect(6 - half, y, 6 + half, y, LGREEN)
    c.outline()
    return c


def monitor():
    c = Canvas(20, 20)
    c.rect(1, 0, 18, 14, GREY)
    c.rect(1, 0, 18, 0, WHITE)
    c.rect(1, 0, 1, 14, WHITE)
    c.rect(3, 2, 16, 11, BLUE)
    for y, length in ((4, 8), (6, 11), (8, 6)):
        c.rect(5, y, 4 + length, y, WHITE)
    c.set(15, 13, LGREEN)
    c.rect(7, 15, 12, 16, DARK)              # the stand
    c.rect(4, 17, 15, 18, GREY)
    c.outline()
    return c


def icon_block(canvas):
    return ["[ICON]", f"{canvas.w},{canvas.h}"] + canvas.rows() + ["[ENDICON]"]


# ---------------------------------------------------------------------------------------------
# The desktop items. Each is a complete example of the format, kept free of anything a reader of
# it would not need.

def items():
    yield "welcome.zdi", ["[NAME]", "Welcome"] + icon_block(monitor()) + [
        "WINDOW", "1,150,70,490,272,Welcome to Zef 2,0,16",
        "LINE", "1,8,18,326,34,1,2",
        "TEXT", "1,16,23,Welcome!,14,1",
        "TEXT", "1,16,40,Every icon here is a ZDI file in the,0,0",
        "TEXT", "1,16,50,folder desktop. Open one with Run...,0,0",
        "TEXT", "1,16,60,from the File menu: type its name,0,0",
        "TEXT", "1,16,70,\"for example desktop\\shapes.zdi\",8,0",
        "BDIMAGE", "1,120,112,hills",
        "TEXT", "1,16,158,Click anywhere to close this window.,1,0",
        "PLAYWAV", "sounds\\chime.wav",
        "[END]",
    ]
    yield "shapes.zdi", ["[NAME]", "Shapes"] + icon_block(shapes()) + [
        "WINDOW", "1,120,50,520,300,Lines and boxes,0,15",
        "TEXT", "1,10,22,LINE draws lines (kind 0),0,0",
        "LINE", "1,10,36,120,36,4,0",
        "LINE", "1,10,40,120,52,2,0",
        "LINE", "1,10,56,120,40,1,0",
        "TEXT", "1,230,22,outlines (kind 1),0,0",
        "LINE", "1,230,36,330,60,4,1",
        "LINE", "1,240,42,340,66,1,1",
        "TEXT", "1,10,76,and filled boxes (kind 2):,0,0",
    ] + [item for colour in range(16) for item in (
        "LINE", f"1,{10 + colour * 24},92,{30 + colour * 24},112,{colour},2",
        "LINE", f"1,{10 + colour * 24},92,{30 + colour * 24},112,0,1",
    )] + [
        "TEXT", "1,10,118," + "".join(f"{colour:<3d}" for colour in range(16)).rstrip() + ",0,0",
        "TEXT", "1,10,140,TEXT writes plain text,0,0",
        "LINE", "1,8,148,200,163,8,2",
        "TEXT", "1,10,152,or text with a shadow,15,1",
        "LINE", "1,8,170,385,170,8,0",
        "TEXT", "1,10,176,\"Colours 0-15, kinds 0, 1 and 2\",8,0",
        "[END]",
    ]
    yield "gallery.zdi", ["[NAME]", "Pictures"] + icon_block(framed_picture()) + [
        "WINDOW", "1,100,60,540,250,Pictures of the shell,0,7",
        "BDIMAGE", "1,16,62,system\\error",
        "TEXT", "1,10,82,error,0,0",
        "BDIMAGE", "1,76,70,printer",
        "TEXT", "1,66,82,printer,0,0",
        "BDIMAGE", "1,146,72,system\\unknown",
        "TEXT", "1,128,82,unknown,0,0",
        "BDIMAGE", "1,206,52,weave",
        "BDIMAGE", "1,226,52,weave",
        "BDIMAGE", "1,206,72,weave",
        "BDIMAGE", "1,226,72,weave",
        "TEXT", "1,202,82,weave,0,0",
        "BDIMAGE", "1,290,82,system\\z1",
        "BDIMAGE", "1,306,68,system\\z2",
        "BDIMAGE", "1,324,50,system\\z3",
        "TEXT", "1,284,82,z1 z2 z3,0,0",
        "BDIMAGE", "1,16,110,hills",
        "TEXT", "1,118,100,BDIMAGE puts a BMG picture,0,0",
        "TEXT", "1,118,110,with its corner at x and y from,0,0",
        "TEXT", "1,118,120,the window's top-left corner.,0,0",
        "TEXT", "1,118,136,Colours 16 and up are clear,0,0",
        "TEXT", "1,118,146,and let the window show through.,0,0",
        "[END]",
    ]
    yield "chime.zdi", ["[NAME]", "Chime"] + icon_block(bell()) + [
        "WINDOW", "1,200,120,440,200,Sound,0,16",
        "TEXT", "1,12,24,PLAYWAV plays a WAV file,0,0",
        "TEXT", "1,12,36,and waits until it ends:,0,0",
        "TEXT", "1,12,48,sounds\\chime.wav,1,0",
        "PLAYWAV", "sounds\\chime.wav",
        "[END]",
    ]
    yield "howto.zdi", ["[NAME]", "How To"] + [
        "WINDOW", "1,60,30,580,330,Writing your own ZDI items,0,16",
        "TEXT", "1,10,22,An item is a text file that gives its name,0,0",
        "TEXT", "1,10,32,then its icon if it has one and then,0,0",
        "TEXT", "1,10,42,the commands to carry out. This one has,0,0",
        "TEXT", "1,10,52,no icon: the desktop shows the default.,0,0",
        "LINE", "1,8,66,505,66,8,0",
        "TEXT", "1,10,74,\"[NAME]    the label under the icon\",1,0",
        "TEXT", "1,10,84,\"[ICON]    width, height, the colours row by row\",1,0",
        "TEXT", "1,10,94,\"          (16 and up: clear), then [ENDICON]\",1,0",
        "TEXT", "1,10,104,\"WINDOW    n, left, top, right, bottom, title,\",1,0",
        "TEXT", "1,10,114,\"          0, colour (16 and up: the default)\",1,0",
        "TEXT", "1,10,124,\"TEXT      n, x, y, text, colour, shadow (0 or 1)\",1,0",
        "TEXT", "1,10,134,\"LINE      n, x1, y1, x2, y2, colour,\",1,0",
        "TEXT", "1,10,144,\"          kind (0 line, 1 box, 2 filled box)\",1,0",
        "TEXT", "1,10,154,\"BDIMAGE   n, x, y, picture\",1,0",
        "TEXT", "1,10,164,\"PLAYWAV   file\",1,0",
        "TEXT", "1,10,174,\"[END]     the end of the item\",1,0",
        "LINE", "1,8,188,505,188,8,0",
        "TEXT", "1,10,196,Values are separated by commas. A text,0,0",
        "TEXT", "1,10,206,that holds a comma goes in double quotes.,0,0",
        "TEXT", "1,10,222,Click anywhere to close this window.,4,0",
        "[END]",
    ]

# ---------------------------------------------------------------------------------------------
# Previews, for whoever changes a picture.

PALETTE = [(0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
           (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
           (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
           (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF)]


def write_png(path, canvas, scale=4):
    raw = b""
    for row in canvas.px:
        line = b"".join(bytes(PALETTE[v] if v < 16 else (0xFF, 0x00, 0xFF)) * scale for v in row)
        raw += (b"\0" + line) * scale
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", canvas.w * scale, canvas.h * scale, 8, 2, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw))
                     + chunk(b"IEND", b""))


def main(argv):
    previews = pathlib.Path(argv[argv.index("--png") + 1]) if "--png" in argv else None
    for name, draw in PICTURES.items():
        canvas = draw()
        write(ROOT / name, bmg_lines(canvas, pad=canvas.w <= 40))
        if previews:
            previews.mkdir(parents=True, exist_ok=True)
            write_png(previews / (name.replace("/", "_") + ".png"), canvas)
    for name, lines in items():
        write(ROOT / "desktop" / name, lines)
    if previews:
        for name, draw in (("bell", bell), ("frame", framed_picture), ("shapes", shapes), ("monitor", monitor)):
            write_png(previews / f"icon_{name}.png", draw())


if __name__ == "__main__":
    main(sys.argv)
