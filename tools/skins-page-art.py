#!/usr/bin/python3
"""Draws the pictures of the options dialog's Skins page, packed into the resource archive under res/.

Writes resources/res/*.png: the six 14x14 pictures of the skin trees (icon-skin for a skin.xml skin,
icon-skin2 for an older INI skin, icon-alarm, icon-tooltip, icon-trayicon, icon-window) and the two
16x16 arrows of the buttons that add and remove active windows (arrow-right, arrow-left). The PNGs are
committed, so the build never runs this; run it again after changing the art:

    /usr/bin/python3 tools/skins-page-art.py                 # redraw the pictures
    /usr/bin/python3 tools/skins-page-art.py --preview DIR   # also a sheet of them, enlarged

Needs Pillow (Debian: python3-pil). In the manner of tools/dialog-art.py: small soft bodies in the default
skin's palette with a darker rim and white glyphs of round-ended strokes, readable on light and dark trees.
"""

import os
import sys

from artkit import RES, SS, run, shade
from PIL import Image, ImageDraw

N = 14  # the trees' picture size

WHITE = (255, 255, 255)
ACCENT = (52, 150, 140)  # the default skin's accent, deepened to carry white
LEGACY = (132, 140, 152)  # a quiet slate: older skins still work, with less
WARM = (226, 140, 62)
SLATE = (84, 122, 190)
ROSE = (206, 82, 96)
INK = (84, 94, 110)  # reads on light and dark button faces




class Canvas:
    """A supersampled drawing in units of the final picture's pixels."""

    def __init__(self, n=N):
        self.n = n
        self.im = Image.new("RGBA", (n * SS, n * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.im)

    def box(self, x0, y0, x1, y1):
        return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]

    def rounded(self, x0, y0, x1, y1, r, fill, rim=None, width=0.8):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * SS, fill=fill + (255,),
                                 outline=(rim + (255,)) if rim else None, width=int(width * SS) if rim else 0)

    def line(self, points, rgb=WHITE, width=1.3):
        pts = [(x * SS, y * SS) for x, y in points]
        self.d.line(pts, fill=rgb + (255,), width=int(round(width * SS)), joint="curve")
        for x, y in (pts[0], pts[-1]):
            r = width * SS / 2
            self.d.ellipse([x - r, y - r, x + r, y + r], fill=rgb + (255,))

    def polygon(self, points, rgb):
        self.d.polygon([(x * SS, y * SS) for x, y in points], fill=rgb + (255,))

    def ellipse(self, x0, y0, x1, y1, rgb):
        self.d.ellipse(self.box(x0, y0, x1, y1), fill=rgb + (255,))

    def done(self):
        return self.im.convert("RGBa").resize((self.n, self.n), Image.BOX).convert("RGBA")


def panel(c, rgb):
    """The rounded body every tree picture stands on, lighter at the top."""
    c.rounded(0.6, 0.6, 13.4, 13.4, 3.2, shade(rgb, -0.05), shade(rgb, -0.4))
    c.rounded(1.5, 1.5, 12.5, 6.5, 2.4, shade(rgb, 0.12))


def skin_icon(rgb):
    """A skin: a panel holding a small month grid."""
    c = Canvas()
    panel(c, rgb)
    c.line([(3.6, 4.4), (10.4, 4.4)], width=1.4)
    for y in (7.4, 10.0):
        for x in (3.8, 6.0, 8.2, 10.4):
            c.ellipse(x - 0.75, y - 0.75, x + 0.75, y + 0.75, WHITE)
    return c.done()


def alarm_icon():
    c = Canvas()
    panel(c, WARM)
    c.polygon([(4.0, 9.8), (4.6, 6.0), (5.6, 4.2), (7.0, 3.6), (8.4, 4.2), (9.4, 6.0), (10.0, 9.8)], WHITE)
    c.line([(3.4, 9.9), (10.6, 9.9)], width=1.2)
    c.ellipse(6.1, 10.2, 7.9, 12.0, WHITE)
    return c.done()


def tooltip_icon():
    c = Canvas()
    panel(c, SLATE)
    c.rounded(2.8, 3.0, 11.2, 8.8, 1.6, WHITE)
    c.polygon([(4.6, 8.4), (7.2, 8.4), (4.4, 11.2)], WHITE)
    c.line([(4.6, 5.1), (9.4, 5.1)], rgb=SLATE, width=0.9)
    c.line([(4.6, 6.9), (8.0, 6.9)], rgb=SLATE, width=0.9)
    return c.done()


def trayicon_icon():
    """The tray's calendar page: a red band over a white sheet."""
    c = Canvas()
    panel(c, LEGACY)
    c.rounded(2.8, 2.8, 11.2, 11.4, 1.4, WHITE)
    c.rounded(2.8, 2.8, 11.2, 5.6, 1.4, ROSE)
    c.d.rectangle(c.box(2.8, 4.4, 11.2, 5.6), fill=ROSE + (255,))
    c.line([(5.6, 7.6), (7.0, 6.9), (7.0, 10.0)], rgb=INK, width=1.0)
    return c.done()


def window_icon():
    """A skin window: a panel with a title bar and two rows."""
    c = Canvas()
    panel(c, ACCENT)
    c.rounded(2.6, 3.0, 11.4, 11.0, 1.4, WHITE)
    c.rounded(2.6, 3.0, 11.4, 5.4, 1.4, shade(ACCENT, -0.25))
    c.d.rectangle(c.box(2.6, 4.4, 11.4, 5.4), fill=shade(ACCENT, -0.25) + (255,))
    c.line([(4.2, 7.4), (9.8, 7.4)], rgb=ACCENT, width=0.9)
    c.line([(4.2, 9.2), (8.2, 9.2)], rgb=ACCENT, width=0.9)
    return c.done()


def arrow(right):
    """A button arrow: a round-ended shaft and head in the ink colour, on a clear ground."""
    c = Canvas(16)
    pts = [(3.0, 8.0), (12.6, 8.0)]
    head = [(9.0, 4.2), (12.8, 8.0), (9.0, 11.8)]
    if not right:
        pts = [(16 - x, y) for x, y in pts]
        head = [(16 - x, y) for x, y in head]
    c.line(pts, rgb=ACCENT, width=2.0)
    c.line(head, rgb=ACCENT, width=2.0)
    return c.done()


def draw_all():
    return {
        RES + "icon-skin.png": skin_icon(ACCENT),
        RES + "icon-skin2.png": skin_icon(LEGACY),
        RES + "icon-alarm.png": alarm_icon(),
        RES + "icon-tooltip.png": tooltip_icon(),
        RES + "icon-trayicon.png": trayicon_icon(),
        RES + "icon-window.png": window_icon(),
        RES + "arrow-right.png": arrow(True),
        RES + "arrow-left.png": arrow(False),
    }


def preview(pictures, folder):
    pics = list(pictures.values())
    cell = 16 * 6 + 16
    sheet = Image.new("RGBA", (cell * len(pics), cell * 2), (0, 0, 0, 255))
    for row, ground in enumerate(((246, 245, 244), (48, 48, 52))):
        sheet.paste(ground + (255,), (0, row * cell, sheet.width, (row + 1) * cell))
        for i, im in enumerate(pics):
            x, y = i * cell + 8, row * cell + 4
            sheet.alpha_composite(im, (x, y))
            sheet.alpha_composite(im.resize((im.width * 5, im.height * 5), Image.NEAREST), (x, y + 20))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "skins-page-art.png")
    sheet.save(path)
    print(path)




if __name__ == "__main__":
    sys.exit(run(__doc__, draw_all, preview))
