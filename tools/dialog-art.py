#!/usr/bin/python3
"""Draws the dialogs' pictures of the program's resource archive.

Writes resources/res/*.png: the message box's four icons (icon-information, icon-warning, icon-error,
icon-question), the program's window icon (icon-program), the speaker of the editors' alarm sound
button (speaker), the new-calendar wizard's side picture (wizard), the options dialog's arrows that
move a calendar up and down (arrow-up, arrow-down), and for the about page the program's picture at
96 px (logo-large) and the icons' credit, the message icons in a row (credit-icons). The PNGs are
committed, so the build never runs this; run it again after changing
the art:

    /usr/bin/python3 tools/dialog-art.py                 # redraw the pictures
    /usr/bin/python3 tools/dialog-art.py --preview DIR   # also a sheet of them, enlarged, on light and dark

Needs Pillow (Debian: python3-pil). Drawn from shapes only, in the default skin's manner (tools/skin-art.py):
soft rounded bodies with a faint rim and a light catching the top edge, its palette, and glyphs made of
round-ended strokes. The dialogs sit on the desktop theme's light or dark grey, so each body carries its
own colour and the glyphs are white on it.
"""

import math
import os
import sys

from artkit import RES, SS, blank, run, shade, small
from PIL import Image, ImageChops, ImageDraw, ImageFilter


# The default skin's palette (tools/skin-art.py), each deepened enough to carry a white glyph.
ACCENT = (98, 200, 186)
WARM = (240, 152, 128)
ROSE = (236, 128, 168)
INK = (18, 22, 28)
WHITE = (255, 255, 255)

INFORMATION = (52, 150, 140)  # the accent, deeper
WARNING = (226, 156, 62)  # a warm amber beside WARM
ERROR = (206, 82, 96)  # the rose, deeper and redder
QUESTION = (84, 122, 190)  # a calm slate blue
ICON = 32  # the message icons' size






def mask_of(w, h, draw):
    """An antialiased L mask, drawn supersampled by draw(ImageDraw, scale)."""
    m = Image.new("L", (w * SS, h * SS), 0)
    draw(ImageDraw.Draw(m), SS)
    return m.resize((w, h), Image.BOX)


def paint(mask, rgb, alpha=1.0):
    im = Image.new("RGBA", mask.size, rgb + (0,))
    im.putalpha(mask.point(lambda v: int(round(v * alpha))))
    return im




def vertical_gradient(w, h, top, bottom):
    g = Image.new("RGBA", (w, h))
    d = ImageDraw.Draw(g)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(round(a + (b - a) * t)) for a, b in zip(top, bottom)) + (255,))
    return g


def body(w, h, shape, rgb, shadow_alpha=0.28):
    """A soft shape: a shadow below it, a gradient from a lighter top to the colour, a darker rim and a
    light along the top edge (the skin's panels and buttons, small)."""
    outer = mask_of(w, h, shape(0.0))
    inner = mask_of(w, h, shape(0.9))
    top = mask_of(w, h, shape(1.1))
    out = blank(w, h)
    sh = outer.filter(ImageFilter.GaussianBlur(w / 32))
    moved = Image.new("L", (w, h), 0)
    moved.paste(sh, (0, max(1, round(h / 32))))  # moved down, not wrapped round
    sh = moved
    out = Image.alpha_composite(out, paint(sh, INK, shadow_alpha))
    grad = vertical_gradient(w, h, shade(rgb, 0.22), shade(rgb, -0.08))
    grad.putalpha(outer)
    out = Image.alpha_composite(out, grad)
    rim = ImageChops.subtract(outer, inner)
    out = Image.alpha_composite(out, paint(rim, shade(rgb, -0.35), 0.55))
    # The light on the top edge: the inner ring, fading out downwards.
    fade = Image.new("L", (w, h), 0)
    fd = ImageDraw.Draw(fade)
    for y in range(h):
        fd.line([(0, y), (w, y)], fill=int(255 * max(0.0, 1.0 - y / (h * 0.45))))
    light = ImageChops.multiply(ImageChops.subtract(inner, top), fade)
    out = Image.alpha_composite(out, paint(light, WHITE, 0.45))
    return out


def disc(cx, cy, r):
    def shape(inset):
        def draw(d, s):
            d.ellipse([(cx - r + inset) * s, (cy - r + inset) * s, (cx + r - inset) * s, (cy + r - inset) * s],
                      fill=255)
        return draw
    return shape


def rounded_triangle(w, h, pad, radius):
    """A triangle pointing up with rounded corners (the warning sign), inset by a given amount."""
    def shape(inset):
        def draw(d, s):
            top = (w / 2, pad + inset * 1.6)
            left = (pad + inset * 1.3, h - pad - inset)
            right = (w - pad - inset * 1.3, h - pad - inset)
            r = max(0.5, radius - inset * 0.5)
            # The hull of three circles at the corners, pulled in by r.
            pts = []
            cx = w / 2
            cy = (top[1] + left[1] * 2) / 3
            for (x, y) in (top, right, left):
                dx, dy = cx - x, cy - y
                n = math.hypot(dx, dy)
                pts.append((x + dx / n * r * 1.9, y + dy / n * r * 1.9))
            for (x, y) in pts:
                d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=255)
            d.polygon([(x * s, y * s) for x, y in pts], fill=255)
            for a, b in ((0, 1), (1, 2), (2, 0)):
                (x0, y0), (x1, y1) = pts[a], pts[b]
                d.line([(x0 * s, y0 * s), (x1 * s, y1 * s)], fill=255, width=int(2 * r * s))
        return draw
    return shape


def stroke(d, s, points, width, rgb=WHITE):
    """A polyline with round ends and joints."""
    col = rgb + (255,)
    pts = [(x * s, y * s) for x, y in points]
    d.line(pts, fill=col, width=int(round(width * s)), joint="curve")
    for x, y in (pts[0], pts[-1]):
        r = width * s / 2
        d.ellipse([x - r, y - r, x + r, y + r], fill=col)


def dot(d, s, x, y, r, rgb=WHITE):
    d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=rgb + (255,))


def glyph_layer(w, h, draw):
    c = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    draw(ImageDraw.Draw(c), SS)
    return small(c, w, h)


def information_icon():
    n = ICON
    im = body(n, n, disc(16, 15.5, 14), INFORMATION)

    def glyph(d, s):
        dot(d, s, 16, 9.2, 2.0)
        stroke(d, s, [(16, 14), (16, 22.5)], 3.4)
    return Image.alpha_composite(im, glyph_layer(n, n, glyph))


def warning_icon():
    n = ICON
    im = body(n, n, rounded_triangle(n, n, 1.5, 2.6), WARNING)

    def glyph(d, s):
        stroke(d, s, [(16, 11), (16, 19.5)], 3.2, INK)
        dot(d, s, 16, 24.6, 1.85, INK)
    # A dark glyph: amber is too light for white to read well.
    return Image.alpha_composite(im, glyph_layer(n, n, glyph))


def error_icon():
    n = ICON
    im = body(n, n, disc(16, 15.5, 14), ERROR)

    def glyph(d, s):
        stroke(d, s, [(11, 10.5), (21, 20.5)], 3.4)
        stroke(d, s, [(21, 10.5), (11, 20.5)], 3.4)
    return Image.alpha_composite(im, glyph_layer(n, n, glyph))


def question_icon():
    n = ICON
    im = body(n, n, disc(16, 15.5, 14), QUESTION)

    def glyph(d, s):
        # The hook of the "?": an arc from the left round over the top, then down to the stem.
        pts = []
        cx, cy, r = 16, 11.6, 4.4
        for i in range(0, 29):
            a = math.radians(200 - i * 10)  # 200 deg (left) over the top to about -80 deg (lower right)
            pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
        pts.append((16, 17.6))
        pts.append((16, 19.0))
        stroke(d, s, pts, 3.1)
        dot(d, s, 16, 23.8, 1.95)
    return Image.alpha_composite(im, glyph_layer(n, n, glyph))


def program_icon(n=48):
    """The program's window icon: a calendar page with the skin's accent band and two binder rings,
    and three rows of days with one marked (the tray icon's page, larger and without a number)."""
    u = n / 48.0

    def page(inset):
        def draw(d, s):
            d.rounded_rectangle([(5 * u + inset) * s, (8 * u + inset) * s, (43 * u - inset) * s, (44 * u - inset) * s],
                                radius=(7 * u - inset) * s, fill=255)
        return draw
    im = body(n, n, page, (246, 247, 245), shadow_alpha=0.35)
    band_mask = ImageChops.multiply(mask_of(n, n, page(0)),
                                    mask_of(n, n, lambda d, s: d.rectangle([0, 0, n * s, 19 * u * s], fill=255)))
    band = vertical_gradient(n, n, shade(ACCENT, 0.1), shade(ACCENT, -0.18))
    band.putalpha(band_mask)
    im = Image.alpha_composite(im, band)

    def details(d, s):
        for x in (16, 32):
            d.rounded_rectangle([(x - 2.2) * u * s, 3.5 * u * s, (x + 2.2) * u * s, 13 * u * s],
                                radius=2.2 * u * s, fill=(60, 68, 80, 255))
            d.rounded_rectangle([(x - 1.1) * u * s, 4.6 * u * s, (x + 1.1) * u * s, 11.9 * u * s],
                                radius=1.1 * u * s, fill=(214, 220, 226, 255))
        for row in range(3):
            for col in range(4):
                x = 12 + col * 8
                y = 25 + row * 6.5
                marked = (row, col) == (1, 2)
                fill = WARM + (255,) if marked else (150, 160, 174, 255)
                r = 2.3 if marked else 1.6
                d.ellipse([(x - r) * u * s, (y - r) * u * s, (x + r) * u * s, (y + r) * u * s], fill=fill)
    return Image.alpha_composite(im, glyph_layer(n, n, details))


def speaker_icon(n=20):
    """The alarm sound button's speaker: a body and cone in the skin's ink with two sound waves in the
    accent colour, on a clear ground (the button draws its own face)."""
    u = n / 20.0
    c = Image.new("RGBA", (n * SS, n * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(c)
    s = SS
    ink = (84, 94, 110, 255)  # a slate that reads on light and dark button faces
    d.rounded_rectangle([2 * u * s, 7 * u * s, 6.2 * u * s, 13 * u * s], radius=1.0 * u * s, fill=ink)
    d.polygon([(5.4 * u * s, 7.2 * u * s), (10.6 * u * s, 3.0 * u * s), (10.6 * u * s, 17.0 * u * s),
               (5.4 * u * s, 12.8 * u * s)], fill=ink)
    d.rounded_rectangle([9.4 * u * s, 2.6 * u * s, 11.0 * u * s, 17.4 * u * s], radius=0.8 * u * s, fill=ink)
    wave = shade(INFORMATION, -0.05) + (255,)
    for r, width in ((3.6, 1.7), (6.6, 1.7)):
        box = [(10.8 - r) * u * s, (10 - r) * u * s, (10.8 + r) * u * s, (10 + r) * u * s]
        d.arc(box, -48, 48, fill=wave, width=int(width * u * s))
        for a in (-48, 48):
            x = (10.8 + r * math.cos(math.radians(a))) * u * s
            y = (10 + r * math.sin(math.radians(a))) * u * s
            e = width * u * s / 2
            d.ellipse([x - e, y - e, x + e, y + e], fill=wave)
    return small(c, n, n)


def credit_strip(icons, gap=6):
    """The icons side by side on a clear ground, as the about page credits them."""
    w = sum(im.width for im in icons) + gap * (len(icons) - 1)
    strip = blank(w, max(im.height for im in icons))
    x = 0
    for im in icons:
        strip.alpha_composite(im, (x, 0))
        x += im.width + gap
    return strip


def arrow_icon(up, n=16):
    """A move button's arrow: a round-ended chevron over a short stem in the skin's ink, on a clear
    ground (the button draws its own face)."""
    u = n / 16.0
    c = Image.new("RGBA", (n * SS, n * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(c)
    s = SS
    ink = (84, 94, 110)
    tip, base = (3.2, 12.8) if up else (12.8, 3.2)
    stroke(d, s, [(8 * u, base * u), (8 * u, tip * u)], 2.0 * u, ink)
    wing = 4.6 if up else -4.6
    stroke(d, s, [(3.4 * u, (tip + wing) * u), (8 * u, tip * u), (12.6 * u, (tip + wing) * u)], 2.0 * u, ink)
    return small(c, n, n)


def wizard_picture(w=116, h=270):
    """The new-calendar wizard's side picture: a tall panel in a soft accent gradient with the program's
    calendar page in it and a few calm dots below, as the default skin's backgrounds are."""
    panel = vertical_gradient(w, h, shade(ACCENT, 0.55), shade(ACCENT, 0.1))
    rim = mask_of(w, h, lambda d, s: d.rounded_rectangle([0, 0, w * s - 1, h * s - 1], radius=10 * s, fill=255))
    panel.putalpha(rim)
    page = program_icon(72)
    panel.alpha_composite(page, ((w - 72) // 2, 40))

    def dots(d, s):
        for i, (x, y, r) in enumerate(((30, 170, 3.0), (58, 184, 4.2), (86, 168, 2.6), (44, 212, 2.2),
                                        (74, 226, 3.4))):
            fill = (255, 255, 255, 150 if i % 2 else 110)
            d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=fill)
    return Image.alpha_composite(panel, glyph_layer(w, h, dots))


def draw_all():
    icons = [information_icon(), warning_icon(), error_icon(), question_icon()]
    return {
        RES + "icon-information.png": information_icon(),
        RES + "icon-warning.png": warning_icon(),
        RES + "icon-error.png": error_icon(),
        RES + "icon-question.png": question_icon(),
        RES + "icon-program.png": program_icon(),
        RES + "speaker.png": speaker_icon(),
        RES + "logo-large.png": program_icon(96),
        RES + "credit-icons.png": credit_strip(icons),
        RES + "arrow-up.png": arrow_icon(True),
        RES + "arrow-down.png": arrow_icon(False),
        RES + "wizard.png": wizard_picture(),
    }


def preview(pictures, folder):
    """Each picture at its size and four times enlarged, on a light and on a dark dialog grey."""
    pics = list(pictures.values())
    cell = max(max(im.width, im.height) for im in pics) * 4 + 24
    sheet = Image.new("RGBA", (cell * len(pics), cell * 2 + 64), (0, 0, 0, 255))
    for row, ground in enumerate(((246, 245, 244), (48, 48, 52))):
        Image.Image.paste(sheet, ground + (255,), (0, row * (cell + 32), sheet.width, (row + 1) * (cell + 32)))
        for i, im in enumerate(pics):
            x = i * cell + 12
            y = row * (cell + 32) + 8
            sheet.alpha_composite(im, (x, y))
            big = im.resize((im.width * 4, im.height * 4), Image.NEAREST)
            sheet.alpha_composite(big, (x, y + 40))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, "dialog-art.png")
    sheet.save(path)
    print(path)




if __name__ == "__main__":
    sys.exit(run(__doc__, draw_all, preview))
