#!/usr/bin/python3
"""Draws the pictures of the dialogs' shared controls, packed into the resource archive under res/.

Writes resources/res/*.png: the page bar's tile and edge, the hover button's three backgrounds and
the five page icons of the options dialog. The PNGs are committed, so the build never runs this; run it
again after changing the art:

    /usr/bin/python3 tools/control-art.py                 # redraw the pictures
    /usr/bin/python3 tools/control-art.py --preview FILE  # also compose a page bar into FILE

Needs Pillow (Debian: python3-pil). The look follows the default skin (tools/skin-art.py): the same ink
and the same teal accent, drawn light here because the dialogs around it are light.

How the pieces fit (the hover button and the bitmap panel draw them as they are, no scaling):
- the page bar tiles button-bg-center.png from its left edge and puts button-bg-edge.png at both ends;
- its buttons sit BAR_BORDER pixels below its top, so the normal background repeats the tile's rows
  from there: a normal button is invisible on the bar, only its icon and label show;
- a button draws its icon at the top, centred, and its label at the bottom edge: the icons keep their
  own space above the glyph.
"""

import argparse
import os
import sys

from artkit import ROOT, SS, blank, mix, small
from PIL import Image, ImageDraw

OUT = "resources/res/"

# The default skin's ink and accent (tools/skin-art.py), and the light bar's own greys.
ACCENT = (98, 200, 186)
ACCENT_DEEP = (44, 150, 138)
INK = (58, 66, 78)
BAR_TOP = (250, 251, 252)
BAR_BOTTOM = (235, 239, 243)
RULE = (205, 211, 218)

BUTTON_W, BUTTON_H = 84, 60  # the hover button's size is its normal background's
BAR_BORDER = 4  # border around each button in the page bar
BAR_H = BUTTON_H + 2 * BAR_BORDER
TILE_W = 16
EDGE_W = 3
ICON_W, ICON_H = 40, 38  # glyph of 28 x 28 with room above it








def bar_row(y):
    """The bar's colour at row y: a soft vertical gradient, the last row a rule."""
    if y == BAR_H - 1:
        return RULE
    return mix(BAR_TOP, BAR_BOTTOM, y / (BAR_H - 2))


def bar_rows(w, top, h):
    im = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(im)
    for y in range(h):
        d.line([(0, y), (w - 1, y)], fill=bar_row(top + y) + (255,))
    return im


def center_tile():
    return bar_rows(TILE_W, 0, BAR_H)


def edge_picture():
    """A fine upright rule in the middle column; the same picture ends the bar on both sides."""
    im = bar_rows(EDGE_W, 0, BAR_H)
    d = ImageDraw.Draw(im)
    for y in range(6, BAR_H - 7):
        d.point((EDGE_W // 2, y), fill=RULE + (255,))
    return im


def rounded_overlay(fill, fill_alpha, inset=2, radius=7):
    """A rounded highlight over the normal background, open at the bottom edge where the label sits (a
    rim there would run through the label's descenders)."""
    w, h = BUTTON_W, BUTTON_H
    layer = blank(w * SS, h * SS)
    d = ImageDraw.Draw(layer)
    box = [inset * SS, inset * SS, (w - inset) * SS - 1, (h + radius) * SS]
    d.rounded_rectangle(box, radius=radius * SS, fill=fill + (int(255 * fill_alpha),))
    return Image.alpha_composite(bar_rows(w, BAR_BORDER, h), small(layer, w, h))


def button_normal():
    return bar_rows(BUTTON_W, BAR_BORDER, BUTTON_H)


def button_hover():
    return rounded_overlay(ACCENT, 0.16)


def button_pressed():
    im = rounded_overlay(ACCENT, 0.32)
    # A short accent mark at the top says "this page" without touching icon or label.
    mark = blank(BUTTON_W * SS, BUTTON_H * SS)
    cx = BUTTON_W * SS // 2
    ImageDraw.Draw(mark).rounded_rectangle([cx - 12 * SS, 3 * SS, cx + 12 * SS, 5 * SS], radius=SS,
                                           fill=ACCENT_DEEP + (255,))
    return Image.alpha_composite(im, small(mark, BUTTON_W, BUTTON_H))


# ---------------------------------------------------------------------------------------------------
# Page icons: a 28 x 28 glyph in a 40 x 38 picture, 7 px below its top


class Glyph:
    """Draws in glyph units (0..28) onto a supersampled canvas."""

    def __init__(self):
        self.im = blank(ICON_W * SS, ICON_H * SS)
        self.d = ImageDraw.Draw(self.im)
        self.ox, self.oy = (ICON_W - 28) / 2, 7

    def p(self, x, y):
        return ((self.ox + x) * SS, (self.oy + y) * SS)

    def box(self, x0, y0, x1, y1):
        a, b = self.p(x0, y0)
        c, e = self.p(x1, y1)
        return [a, b, c - 1, e - 1]

    def rect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=2.0):
        self.d.rounded_rectangle(self.box(x0, y0, x1, y1), radius=r * SS, fill=fill and fill + (255,),
                                 outline=outline and outline + (255,), width=int(width * SS) if outline else 0)

    def line(self, points, colour, width=2.0):
        self.d.line([self.p(x, y) for x, y in points], fill=colour + (255,), width=int(width * SS), joint="curve")
        r = width * SS / 2
        for x, y in (points[0], points[-1]):
            cx, cy = self.p(x, y)
            self.d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=colour + (255,))

    def dot(self, x, y, r, colour, ring=None):
        cx, cy = self.p(x, y)
        self.d.ellipse([cx - r * SS, cy - r * SS, cx + r * SS, cy + r * SS], fill=colour + (255,))
        if ring:
            self.d.ellipse([cx - r * SS, cy - r * SS, cx + r * SS, cy + r * SS], outline=ring + (255,),
                           width=int(1.5 * SS))

    def done(self):
        return small(self.im, ICON_W, ICON_H)


def icon_general():
    """Three sliders."""
    g = Glyph()
    for y, knob in ((6, 18), (14, 8), (22, 15)):
        g.line([(3, y), (25, y)], INK, 2.0)
        g.dot(knob, y, 3.6, (255, 255, 255), ring=INK)
    g.dot(8, 14, 2.0, ACCENT)
    return g.done()


def icon_calendars():
    """A calendar page with its binding rings."""
    g = Glyph()
    g.rect(2, 4, 26, 27, 3, fill=(255, 255, 255), outline=INK, width=2.0)
    g.rect(2, 4, 26, 10, 3, fill=ACCENT)
    g.rect(2, 7, 26, 10, 0, fill=ACCENT)
    for x in (8, 20):
        g.line([(x, 1.5), (x, 6.5)], INK, 2.2)
    for row in range(3):
        for col in range(4):
            colour = ACCENT_DEEP if (row, col) == (1, 2) else INK
            g.rect(5.5 + col * 4.6, 13 + row * 4.4, 8.3 + col * 4.6, 15.6 + row * 4.4, 0.6, fill=colour)
    return g.done()


def icon_skins():
    """Two windows, the front one with an accent title strip."""
    g = Glyph()
    g.rect(1, 3, 19, 17, 3, fill=(238, 241, 244), outline=INK, width=1.8)
    g.rect(8, 10, 27, 26, 3, fill=(255, 255, 255), outline=INK, width=2.0)
    g.rect(9, 11, 26, 15.5, 2, fill=ACCENT)
    g.line([(12, 20), (22, 20)], INK, 1.6)
    g.line([(12, 23), (18, 23)], INK, 1.6)
    return g.done()


def icon_hotkeys():
    """A keyboard with an accent space bar."""
    g = Glyph()
    g.rect(1, 6, 27, 24, 3, fill=(255, 255, 255), outline=INK, width=2.0)
    for row, (start, count) in enumerate(((4.5, 5), (6.0, 4))):
        for k in range(count):
            x = start + k * 4.2
            y = 9.5 + row * 4.3
            g.rect(x, y, x + 2.8, y + 2.8, 0.6, fill=INK)
    g.rect(8, 18.5, 20, 21, 1.0, fill=ACCENT_DEEP)
    return g.done()


def icon_advanced():
    """A settings grid: names on the left, values on the right, one row marked."""
    g = Glyph()
    g.rect(2, 3, 26, 26, 3, fill=(255, 255, 255), outline=INK, width=2.0)
    g.rect(3, 10.2, 25, 15.8, 0, fill=ACCENT + ())
    for y in (9.5, 16.5):
        g.line([(3, y), (25, y)], INK, 1.0)
    g.line([(12, 4), (12, 25)], INK, 1.0)
    for y in (6.3, 13, 20.5):
        g.line([(5, y), (9.5, y)], INK, 1.6)
        g.line([(14.5, y), (22, y)], INK, 1.6)
    return g.done()


def draw_all():
    return {
        "button-bg-center.png": center_tile(),
        "button-bg-edge.png": edge_picture(),
        "button-bg-normal.png": button_normal(),
        "button-bg-hover.png": button_hover(),
        "button-bg-pressed.png": button_pressed(),
        "button-general.png": icon_general(),
        "button-calendars.png": icon_calendars(),
        "button-skins.png": icon_skins(),
        "button-hotkeys.png": icon_hotkeys(),
        "button-advanced.png": icon_advanced(),
    }


def preview(pics):
    """A page bar of five buttons (the first pressed, the third hovered), zoomed twice, no labels."""
    names = ["general", "calendars", "skins", "hotkeys", "advanced"]
    width = len(names) * (BUTTON_W + 2 * BAR_BORDER) + 40
    bar = blank(width, BAR_H)
    tile = pics["button-bg-center.png"]
    for x in range(0, width, TILE_W):
        bar.paste(tile, (x, 0))
    edge = pics["button-bg-edge.png"]
    bar.paste(edge, (0, 0))
    bar.paste(edge, (width - EDGE_W, 0))
    for i, name in enumerate(names):
        bg = pics["button-bg-" + ("pressed" if i == 0 else "hover" if i == 2 else "normal") + ".png"]
        x = BAR_BORDER + i * (BUTTON_W + 2 * BAR_BORDER)
        button = bg.copy()
        icon = pics["button-" + name + ".png"]
        shift = 2 if i == 0 else 0
        button.alpha_composite(icon, ((BUTTON_W - ICON_W) // 2 + shift, shift))
        bar.alpha_composite(button, (x, BAR_BORDER))
    return bar.resize((width * 2, BAR_H * 2), Image.NEAREST)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="FILE", help="also compose a page bar into FILE")
    args = parser.parse_args()
    pictures = draw_all()
    os.makedirs(os.path.join(ROOT, OUT), exist_ok=True)
    for name, im in pictures.items():
        im.save(os.path.join(ROOT, OUT, name), optimize=True)
    if args.preview:
        preview(pictures).save(args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
