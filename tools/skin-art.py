#!/usr/bin/python3
"""Draws the pictures of the default skin Shadow4 and of the program's resource archive.

Writes resources/skins/Shadow4/img/*.png and resources/res/{trayicon,transparent}.png. The PNGs are
committed, so the build never runs this; run it again after changing the art:

    /usr/bin/python3 tools/skin-art.py                 # redraw the pictures
    /usr/bin/python3 tools/skin-art.py --preview DIR   # also compose previews of the windows into DIR

Needs Pillow (Debian: python3-pil). Everything is drawn from shapes here, the digits too (a small stroke
font of our own). Only the previews and the skin's screenshot render text with a font file: DejaVu Sans
(fonts-dejavu-core), the face the skin's font elements ask for.

The windows of the skin are laid out in skin.xml; the preview repeats that layout by hand (window sizes,
item positions, appearance colours), so keep the two in step when either changes.
"""

import argparse
import math
import os
import sys

from artkit import ROOT, SS, blank, small
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont, ImageOps


IMG = "resources/skins/Shadow4/img/"  # the skin's pictures, below the repository

# The palette; skin.xml names the same values in its colour table.
TEXT = (232, 236, 241)
DIM = (150, 160, 174)
FAINT = (112, 120, 132)
ACCENT = (98, 200, 186)
WARM = (240, 152, 128)
ROSE = (236, 128, 168)
INK = (18, 22, 28)
PANEL = (24, 28, 35)
TIP = (36, 41, 50)

DAYS_IN_STRIP = 31
TRAY = 24  # frame size of the tray strips
DIGITS = "0123456789"


# ---------------------------------------------------------------------------------------------------
# Drawing helpers




def big(w, h):
    """A supersampled canvas for a w x h picture."""
    return blank(w * SS, h * SS)




def over(dst, src, xy=(0, 0)):
    """src composited over dst at xy (both RGBA, straight alpha)."""
    layer = blank(*dst.size)
    layer.paste(src, xy)
    return Image.alpha_composite(dst, layer)


def rrect_mask(w, h, box, radius):
    """An antialiased L mask of a rounded rectangle (box in pixels, may be fractional)."""
    m = Image.new("L", (w * SS, h * SS), 0)
    d = ImageDraw.Draw(m)
    x0, y0, x1, y1 = box
    d.rounded_rectangle([x0 * SS, y0 * SS, x1 * SS - 1, y1 * SS - 1], radius=radius * SS, fill=255)
    return m.resize((w, h), Image.BOX)


def fill_mask(mask, rgb, alpha=1.0):
    """A picture of one colour whose alpha is mask x alpha."""
    im = Image.new("RGBA", mask.size, rgb + (0,))
    im.putalpha(mask.point(lambda v: int(round(v * alpha))))
    return im


def shadow(w, h, box, radius, blur, alpha, dy):
    """A soft black shadow of a rounded rectangle, moved down by dy."""
    x0, y0, x1, y1 = box
    mask = rrect_mask(w, h, (x0, y0 + dy, x1, y1 + dy), radius)
    mask = mask.filter(ImageFilter.GaussianBlur(blur))
    return fill_mask(mask, (0, 0, 0), alpha)


def ring_mask(w, h, box, radius, width):
    """Mask of the inner border of a rounded rectangle, width pixels wide."""
    outer = rrect_mask(w, h, box, radius)
    x0, y0, x1, y1 = box
    inner = rrect_mask(w, h, (x0 + width, y0 + width, x1 - width, y1 - width), max(0.0, radius - width))
    return ImageChops.subtract(outer, inner)


def top_highlight_mask(w, h, box, radius, width):
    """The inner border fading out below the top corners (a light catching the top edge)."""
    ring = ring_mask(w, h, box, radius, width)
    x0, y0, x1, y1 = box
    fade = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(fade)
    span = max(1, radius * 1.6)
    for y in range(h):
        t = 1.0 - (y - y0) / span
        d.line([(0, y), (w, y)], fill=int(255 * max(0.0, min(1.0, t))))
    return ImageChops.multiply(ring, fade)


# ---------------------------------------------------------------------------------------------------
# Stroke font: digits drawn as paths in a 5 x 9 unit box


def _arc(cx, cy, rx, ry, a0, a1, steps=48):
    pts = []
    n = max(2, int(steps * abs(a1 - a0) / 360.0) + 1)
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def _cubic(p0, c0, c1, p1, steps=24):
    pts = []
    for i in range(steps + 1):
        t = i / steps
        u = 1 - t
        pts.append((u * u * u * p0[0] + 3 * u * u * t * c0[0] + 3 * u * t * t * c1[0] + t * t * t * p1[0],
                    u * u * u * p0[1] + 3 * u * u * t * c0[1] + 3 * u * t * t * c1[1] + t * t * t * p1[1]))
    return pts


def digit_paths(ch):
    """Polylines of one digit in the 5 x 9 box (y grows downwards, angle 90 is straight down)."""
    if ch == "0":
        return [_arc(2.5, 4.5, 2.5, 4.5, 0, 360, 72)]
    if ch == "1":
        return [[(0.9, 1.9), (3.0, 0.0), (3.0, 9.0)]]
    if ch == "2":
        return [_arc(2.5, 2.45, 2.45, 2.45, 190, 360) + _cubic((4.95, 2.45), (4.95, 4.7), (0.6, 6.4), (0.0, 9.0))[1:]
                + [(5.0, 9.0)]]
    if ch == "3":
        top = _arc(2.4, 2.25, 2.25, 2.25, 205, 450)
        bottom = [(1.3, 4.5)] + _arc(2.4, 6.75, 2.6, 2.25, 270, 515)
        return [top + [(1.3, 4.5)], bottom]
    if ch == "4":
        return [[(3.75, 9.0), (3.75, 0.0), (0.0, 6.3), (5.0, 6.3)]]
    if ch == "5":
        bowl = _arc(2.4, 6.3, 2.6, 2.7, 232, 515)
        return [[(4.7, 0.0), (0.75, 0.0), (0.35, 4.3)] + bowl]
    if ch == "6":
        return [_arc(2.5, 6.4, 2.5, 2.6, 0, 360, 60), _cubic((4.3, 0.25), (1.4, 0.4), (0.0, 3.0), (0.0, 6.4))]
    if ch == "7":
        return [[(0.0, 0.0), (5.0, 0.0), (1.7, 9.0)]]
    if ch == "8":
        return [_arc(2.5, 2.2, 2.15, 2.2, 0, 360, 60), _arc(2.5, 6.65, 2.5, 2.35, 0, 360, 60)]
    if ch == "9":
        return [_arc(2.5, 2.6, 2.5, 2.6, 0, 360, 60), _cubic((5.0, 2.6), (5.0, 6.0), (3.6, 8.75), (0.7, 8.75))]
    raise ValueError(ch)


def draw_digit(d, ch, x, y, gw, gh, sw, rgba):
    """Strokes one digit on a supersampled canvas; (x, y, gw, gh) is the glyph box in final pixels."""
    def place(p):
        u = min(5.0, max(0.0, p[0]))
        v = min(9.0, max(0.0, p[1]))
        return ((x + sw / 2 + u / 5.0 * (gw - sw)) * SS, (y + sw / 2 + v / 9.0 * (gh - sw)) * SS)

    width = max(1, int(round(sw * SS)))
    r = width / 2.0
    for path in digit_paths(ch):
        pts = [place(p) for p in path]
        d.line(pts, fill=rgba, width=width, joint="curve")
        for px, py in (pts[0], pts[-1]):
            d.ellipse([px - r, py - r, px + r, py + r], fill=rgba)


def draw_number(d, text, cx, top, gw, gh, sw, gap, rgba):
    """Strokes a number centred on cx."""
    total = len(text) * gw + (len(text) - 1) * gap
    x = cx - total / 2.0
    for ch in text:
        draw_digit(d, ch, x, top, gw, gh, sw, rgba)
        x += gw + gap


# ---------------------------------------------------------------------------------------------------
# The pictures


def panel_picture(size, pad, radius, fill, fill_alpha, blur, shadow_alpha, accent=None):
    """A 9-slice panel: a rounded, semi-transparent body over a soft shadow, with a faint rim and a
    light catching its top edge. pad = (left, top, right, bottom) room for the shadow."""
    w, h = size
    l, t, r, b = pad
    box = (l, t, w - r, h - b)
    im = shadow(w, h, box, radius, blur, shadow_alpha, 3)
    body = rrect_mask(w, h, box, radius)
    im = Image.alpha_composite(im, fill_mask(body, fill, fill_alpha))
    if accent:
        stripe = rrect_mask(w, h, (box[0], box[1], box[0] + 4, box[3]), 0)
        im = Image.alpha_composite(im, fill_mask(ImageChops.multiply(stripe, body), accent, 0.95))
    im = Image.alpha_composite(im, fill_mask(ring_mask(w, h, box, radius, 1), (255, 255, 255), 0.09))
    im = Image.alpha_composite(im, fill_mask(top_highlight_mask(w, h, box, radius, 1), (255, 255, 255), 0.16))
    return im


def corner_strip(pic):
    """Four frames of a tooltip background side by side, one per corner the tip opens at, mirrored as
    the tooltip window mirrors the margins: 1 as drawn, 2 left to right, 3 top to bottom, 4 both."""
    w, h = pic.size
    frames = [pic, ImageOps.mirror(pic), ImageOps.flip(pic), ImageOps.flip(ImageOps.mirror(pic))]
    strip = blank(w * len(frames), h)
    for i, frame in enumerate(frames):
        strip.paste(frame, (i * w, 0))
    return strip


def rule_picture(w, rgb, alpha):
    """A one-pixel line that fades in and out at its ends (stretched by its middle)."""
    im = blank(w, 1)
    for x in range(w):
        edge = min(x + 0.5, w - x - 0.5) / 16.0
        a = alpha * max(0.0, min(1.0, edge))
        im.putpixel((x, 0), rgb + (int(round(255 * a)),))
    return im


def round_button_strip(glyph):
    """Three frames of a round 20 x 20 button: normal, pressed, mouse over (the order the buttons
    number their frames in)."""
    n = 20
    strip = blank(n * 3, n)
    looks = [
        # ring alpha, fill colour, fill alpha, glyph colour
        (0.22, (255, 255, 255), 0.05, DIM),
        (0.0, ACCENT, 0.95, INK),
        (0.45, ACCENT, 0.18, TEXT),
    ]
    for i, (ring, fill, fill_alpha, ink) in enumerate(looks):
        c = big(n, n)
        d = ImageDraw.Draw(c)
        d.ellipse([1 * SS, 1 * SS, 19 * SS - 1, 19 * SS - 1], fill=fill + (int(255 * fill_alpha),))
        if ring > 0:
            d.ellipse([1 * SS, 1 * SS, 19 * SS - 1, 19 * SS - 1], outline=(255, 255, 255, int(255 * ring)),
                      width=int(1.2 * SS))
        w = int(1.7 * SS)
        if glyph == "prev":
            d.line([(11.5 * SS, 6 * SS), (7.5 * SS, 10 * SS), (11.5 * SS, 14 * SS)], fill=ink + (255,), width=w,
                   joint="curve")
            ends = [(11.5, 6), (11.5, 14)]
        elif glyph == "next":
            d.line([(8.5 * SS, 6 * SS), (12.5 * SS, 10 * SS), (8.5 * SS, 14 * SS)], fill=ink + (255,), width=w,
                   joint="curve")
            ends = [(8.5, 6), (8.5, 14)]
        else:  # add
            d.line([(10 * SS, 5.5 * SS), (10 * SS, 14.5 * SS)], fill=ink + (255,), width=w)
            d.line([(5.5 * SS, 10 * SS), (14.5 * SS, 10 * SS)], fill=ink + (255,), width=w)
            ends = [(10, 5.5), (10, 14.5), (5.5, 10), (14.5, 10)]
        r = w / 2
        for ex, ey in ends:
            d.ellipse([ex * SS - r, ey * SS - r, ex * SS + r, ey * SS + r], fill=ink + (255,))
        strip.paste(small(c, n, n), (i * n, 0))
    return strip


def pill_button_strip():
    """Three 48 x 24 frames of a wide button (stretched between 10-pixel ends): normal, pressed, over."""
    w, h = 48, 24
    strip = blank(w * 3, h)
    looks = [((255, 255, 255), 0.08, 0.20), (ACCENT, 0.95, 0.0), (ACCENT, 0.22, 0.50)]
    for i, (fill, fill_alpha, ring) in enumerate(looks):
        box = (1, 2, w - 1, h - 2)
        im = fill_mask(rrect_mask(w, h, box, 10), fill, fill_alpha)
        if ring:
            im = Image.alpha_composite(im, fill_mask(ring_mask(w, h, box, 10, 1), (255, 255, 255), ring))
        strip.paste(im, (i * w, 0))
    return strip


def digit_strip(rgb):
    """The bitmap font of the calendar days: ten 8 x 12 cells, digits 0 to 9."""
    cw, ch = 8, 12
    c = big(cw * len(DIGITS), ch)
    d = ImageDraw.Draw(c)
    for i, digit in enumerate(DIGITS):
        draw_digit(d, digit, i * cw + 1.0, 1.5, 6.0, 9.0, 1.35, rgb + (255,))
    return small(c, cw * len(DIGITS), ch)


def dot_picture(rgb):
    """The mark under a day with events: a dot with a dark rim, readable on the panel and on today."""
    n = 6
    c = big(n, n)
    d = ImageDraw.Draw(c)
    d.ellipse([0, 0, n * SS - 1, n * SS - 1], fill=INK + (230,))
    d.ellipse([1.0 * SS, 1.0 * SS, 5.0 * SS, 5.0 * SS], fill=rgb + (255,))
    return small(c, n, n)


def today_picture():
    """The rounded tile behind today's number."""
    w, h = 24, 20
    return fill_mask(rrect_mask(w, h, (0.5, 0.5, w - 0.5, h - 0.5), 6), ACCENT, 0.95)


def bullet_picture():
    """The icon in front of an event row: a small accent dot (14 x 14 cell)."""
    c = big(14, 14)
    d = ImageDraw.Draw(c)
    d.ellipse([3 * SS, 5 * SS, 8 * SS, 10 * SS], fill=ACCENT + (255,))
    return small(c, 14, 14)


def check_picture(kind):
    """The box in front of a task row: open, done, overdue, cancelled or high priority (16 x 14)."""
    c = big(16, 14)
    d = ImageDraw.Draw(c)
    box = [1.5 * SS, 2.5 * SS, 11.5 * SS, 12.5 * SS]
    colour = {"open": DIM, "done": ACCENT, "overdue": WARM, "cancelled": FAINT, "high": ACCENT}[kind]
    if kind == "done":
        d.rounded_rectangle(box, radius=2.5 * SS, fill=ACCENT + (255,))
        d.line([(3.8 * SS, 7.6 * SS), (5.9 * SS, 9.8 * SS), (9.6 * SS, 5.2 * SS)], fill=INK + (255,),
               width=int(1.6 * SS), joint="curve")
    else:
        d.rounded_rectangle(box, radius=2.5 * SS, outline=colour + (255,), width=int(1.4 * SS))
        if kind == "cancelled":
            d.line([(4.2 * SS, 7.5 * SS), (8.8 * SS, 7.5 * SS)], fill=colour + (255,), width=int(1.4 * SS))
        if kind == "high":
            d.ellipse([5.0 * SS, 6.0 * SS, 8.0 * SS, 9.0 * SS], fill=colour + (255,))
    return small(c, 16, 14)


def bell_picture():
    """The alarm window's bell (18 x 18)."""
    c = big(18, 18)
    d = ImageDraw.Draw(c)
    col = ACCENT + (255,)
    d.pieslice([3.5 * SS, 2.5 * SS, 14.5 * SS, 15 * SS], 180, 360, fill=col)
    d.rectangle([3.5 * SS, 8.7 * SS, 14.5 * SS, 12.5 * SS], fill=col)
    d.rounded_rectangle([1.8 * SS, 11.6 * SS, 16.2 * SS, 13.6 * SS], radius=1 * SS, fill=col)
    d.ellipse([7.4 * SS, 13.6 * SS, 10.6 * SS, 16.6 * SS], fill=col)
    d.ellipse([8.1 * SS, 1.0 * SS, 9.9 * SS, 2.8 * SS], fill=col)
    return small(c, 18, 18)


def tray_strip(page, band, digits, rim, rings):
    """31 frames of the tray icon, one per day of the month: a calendar page whose coloured band
    carries two binder rings, with the day number below it."""
    n = TRAY
    strip = blank(n * DAYS_IN_STRIP, n)
    for day in range(1, DAYS_IN_STRIP + 1):
        c = big(n, n)
        d = ImageDraw.Draw(c)
        body = [0.5 * SS, 2.0 * SS, 23.5 * SS, 23.5 * SS]
        d.rounded_rectangle(body, radius=4 * SS, fill=rim + (255,))
        inner = [1.5 * SS, 3.0 * SS, 22.5 * SS, 22.5 * SS]
        d.rounded_rectangle(inner, radius=3 * SS, fill=page + (255,))
        d.rounded_rectangle([1.5 * SS, 3.0 * SS, 22.5 * SS, 7.0 * SS], radius=3 * SS, fill=band + (255,))
        d.rectangle([1.5 * SS, 5.0 * SS, 22.5 * SS, 7.0 * SS], fill=band + (255,))
        for rx in (6.5, 17.5):
            d.rounded_rectangle([(rx - 1.3) * SS, 0.3 * SS, (rx + 1.3) * SS, 4.9 * SS], radius=1.3 * SS,
                                fill=rim + (255,))
            d.rounded_rectangle([(rx - 0.5) * SS, 1.1 * SS, (rx + 0.5) * SS, 4.1 * SS], radius=0.5 * SS,
                                fill=rings + (255,))
        text = str(day)
        gw = 7.4 if len(text) == 2 else 8.2
        draw_number(d, text, 12.0, 8.6, gw, 12.6, 2.5, 1.0, digits + (255,))
        strip.paste(small(c, n, n), ((day - 1) * n, 0))
    return strip


def scroll_picture(rgb, alpha):
    """The scroll bar's track or thumb: a narrow pill, stretched between its rounded ends (6 x 12)."""
    w, h = 6, 12
    return fill_mask(rrect_mask(w, h, (0.5, 0.5, w - 0.5, h - 0.5), 2.5), rgb, alpha)


def transparent_picture():
    return blank(16, 16)


def draw_all():
    """Every shipped picture by its path below the repository."""
    out = {}
    s = IMG
    out[s + "panel.png"] = panel_picture((64, 64), (10, 8, 10, 12), 10, PANEL, 0.93, 4.0, 0.75)
    out[s + "panel-alarm.png"] = panel_picture((64, 64), (10, 8, 10, 12), 10, PANEL, 0.95, 4.0, 0.75, accent=ACCENT)
    out[s + "tooltip.png"] = corner_strip(panel_picture((48, 48), (8, 6, 8, 10), 7, TIP, 0.96, 3.0, 0.7))
    out[s + "rule.png"] = rule_picture(48, TEXT, 0.16)
    out[s + "separator.png"] = rule_picture(48, TEXT, 0.08)
    out[s + "button-prev.png"] = round_button_strip("prev")
    out[s + "button-next.png"] = round_button_strip("next")
    out[s + "button-add.png"] = round_button_strip("add")
    out[s + "button-pill.png"] = pill_button_strip()
    out[s + "digits.png"] = digit_strip(TEXT)
    out[s + "digits-warm.png"] = digit_strip(WARM)
    out[s + "digits-dark.png"] = digit_strip(INK)
    out[s + "today.png"] = today_picture()
    out[s + "event-dot.png"] = dot_picture(ACCENT)
    out[s + "event-dot-rose.png"] = dot_picture(ROSE)
    out[s + "bullet.png"] = bullet_picture()
    for kind in ("open", "done", "overdue", "cancelled", "high"):
        out[s + "check-%s.png" % kind] = check_picture(kind)
    out[s + "bell.png"] = bell_picture()
    out[s + "scroll-bar.png"] = scroll_picture(TEXT, 0.07)
    out[s + "scroll-thumb.png"] = scroll_picture(DIM, 0.55)
    # The skin's tray strip is dark like its panels; the built-in one is a light page for any skin.
    out[s + "trayicon.png"] = tray_strip(page=(40, 46, 56), band=ACCENT, digits=TEXT, rim=(200, 208, 218),
                                         rings=(40, 46, 56))
    out["resources/res/trayicon.png"] = tray_strip(page=(250, 250, 248), band=(214, 80, 68), digits=(34, 38, 46),
                                                   rim=(52, 56, 64), rings=(250, 250, 248))
    out["resources/res/transparent.png"] = transparent_picture()
    return out


# ---------------------------------------------------------------------------------------------------
# Previews: the windows as the skin lays them out, over a light and a dark desktop


FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


def font(size_pt, bold=False):
    """DejaVu Sans at a point size on a 96 dpi screen (what the skin's font elements ask for)."""
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    return ImageFont.truetype(os.path.join(FONT_DIR, name), int(round(size_pt * 96 / 72.0)))


def nine_slice(pic, w, h, margins):
    """STRETCH drawing of a picture with margins into w x h, one part after another as the image items draw it."""
    iw, ih = pic.size
    l, t, r, b = margins
    l, r, t, b = min(l, iw), min(r, iw), min(t, ih), min(b, ih)
    mw, mh = iw - l - r, ih - t - b
    out = blank(w, h)

    def put(src_box, dst_box):
        sx, sy, sw, sh = src_box
        dx, dy, dw, dh = dst_box
        if dw <= 0 or dh <= 0 or sw <= 0 or sh <= 0:
            return
        patch = pic.crop((sx, sy, sx + sw, sy + sh))
        if (dw, dh) != (sw, sh):
            patch = patch.convert("RGBa").resize((dw, dh), Image.BICUBIC).convert("RGBA")
        out.paste(patch, (dx, dy))

    if l and t:
        put((0, 0, l, t), (0, 0, l, t))
    if r and t:
        put((iw - r, 0, r, t), (w - r, 0, r, t))
    if l and b:
        put((0, ih - b, l, b), (0, h - b, l, b))
    if r and b:
        put((iw - r, ih - b, r, b), (w - r, h - b, r, b))
    if l:
        put((0, t, l, mh), (0, t, l, h - t - b))
    if r:
        put((iw - r, t, r, mh), (w - r, t, r, h - t - b))
    if t:
        put((l, 0, mw, t), (l, 0, w - l - r, t))
    if b:
        put((l, ih - b, mw, b), (l, h - b, w - l - r, b))
    put((l, t, mw, mh), (l, t, w - l - r, h - t - b))
    return out


def with_opacity(pic, percent):
    a = pic.getchannel("A").point(lambda v: v * percent // 100)
    out = pic.copy()
    out.putalpha(a)
    return out


def align_box(align, rect, size):
    """Top-left corner of a box placed in a rectangle (or around a point) by an align keyword."""
    x, y, w, h = rect
    bw, bh = size
    col = {"LEFT": 0, "CENTER": 1, "RIGHT": 2}
    vert, _, horiz = align.partition("-")
    if align == "CENTER":
        vert, horiz = "CENTER", "CENTER"
    c, r = col[horiz], {"TOP": 0, "CENTER": 1, "BOTTOM": 2}[vert]
    if w or h:
        px = [x, x + w // 2 - bw // 2, x + w - bw][c]
        py = [y, y + h // 2 - bh // 2, y + h - bh][r]
    else:
        px = [x, x - bw // 2, x - bw][c]
        py = [y, y - bh // 2, y - bh][r]
    return px, py


class Canvas:
    """A window picture being composed."""

    def __init__(self, w, h):
        self.im = blank(w, h)

    def image(self, pic, xy):
        self.im = over(self.im, pic, xy)

    def text(self, xy, text, fnt, rgb, align="TOP-LEFT", rect_size=(0, 0), shadow=False, strike=False):
        """A text in a system font: placed like the text items place it (by its extent and align)."""
        x0, y0, x1, y1 = fnt.getbbox(text)
        ascent, descent = fnt.getmetrics()
        w, h = fnt.getlength(text), ascent + descent
        extra = 1 if shadow else 0
        px, py = align_box(align, (xy[0], xy[1]) + tuple(rect_size), (int(w) + extra, h + extra))
        layer = blank(*self.im.size)
        d = ImageDraw.Draw(layer)
        if shadow:
            d.text((px + 1, py + 1), text, font=fnt, fill=(0, 0, 0, 150))
        d.text((px, py), text, font=fnt, fill=rgb + (255,))
        if strike:
            d.line([(px, py + h // 2), (px + w, py + h // 2)], fill=rgb + (255,))
        self.im = Image.alpha_composite(self.im, layer)
        return int(w), h

    def bitmap_text(self, strip, text, rect, align="CENTER"):
        cw, ch = strip.width // len(DIGITS), strip.height
        size = (len(text) * cw, ch)
        px, py = align_box(align, rect, size)
        for i, c in enumerate(text):
            k = DIGITS.index(c)
            self.image(strip.crop((k * cw, 0, (k + 1) * cw, ch)), (px + i * cw, py))


def desktop(w, h, light):
    """A stand-in wallpaper: a soft diagonal gradient with two blurred blobs, so that what shows
    through the panels is visible."""
    if light:
        c0, c1, blobs = (222, 226, 232), (186, 198, 210), [((0.25, 0.3), (245, 214, 170)), ((0.8, 0.75), (160, 196, 220))]
    else:
        c0, c1, blobs = (30, 36, 48), (58, 50, 66), [((0.2, 0.7), (46, 94, 112)), ((0.85, 0.25), (120, 70, 60))]
    im = Image.new("RGB", (w, h))
    d = ImageDraw.Draw(im)
    for y in range(h):
        t = y / max(1, h - 1)
        d.line([(0, y), (w, y)], fill=tuple(int(c0[i] + (c1[i] - c0[i]) * t) for i in range(3)))
    blob = Image.new("RGB", (w, h), (0, 0, 0))
    mask = Image.new("L", (w, h), 0)
    md = ImageDraw.Draw(mask)
    for (fx, fy), col in blobs:
        r = min(w, h) * 0.35
        cx, cy = fx * w, fy * h
        md.ellipse([cx - r, cy - r, cx + r, cy + r], fill=255)
        ImageDraw.Draw(blob).ellipse([cx - r, cy - r, cx + r, cy + r], fill=col)
    mask = mask.filter(ImageFilter.GaussianBlur(min(w, h) * 0.15))
    im = Image.composite(blob, im, mask)
    return im.convert("RGBA")


PANEL_MARGINS = (20, 18, 20, 22)
OPACITY = 88  # the skin variable PanelOpacity's default


def panel_window(pics, w, h, name="panel.png"):
    c = Canvas(w, h)
    c.image(nine_slice(with_opacity(pics[IMG + name], OPACITY), w, h, PANEL_MARGINS), (0, 0))
    return c



def header(c, pics, title, w, buttons):
    c.text((22, 31), title, font(11, True), TEXT, "CENTER-LEFT", shadow=True)
    x = w - 20 - 22 * len(buttons)
    for b in buttons:
        c.image(pics[IMG + b].crop((0, 0, 20, 20)), (x, 20))
        x += 22
    c.image(nine_slice(pics[IMG + "rule.png"], w - 40, 1, (16, 0, 16, 0)), (20, 46))


def calendar_window(pics, year=2027, month=3, today=17, event_days=(3, 9, 17, 22, 28), birthdays=(12,)):
    import calendar as cal
    import datetime
    w, h = 238, 238
    c = panel_window(pics, w, h)
    c.text((22, 31), cal.month_name[month], font(11, True), TEXT, "CENTER-LEFT", shadow=True)
    c.text((w - 72, 31), str(year), font(11, True), DIM, "CENTER-RIGHT")
    c.image(pics[IMG + "button-prev.png"].crop((0, 0, 20, 20)), (w - 64, 20))
    c.image(pics[IMG + "button-next.png"].crop((40, 0, 60, 20)), (w - 42, 20))  # the pointer is over it
    c.image(nine_slice(pics[IMG + "rule.png"], w - 40, 1, (16, 0, 16, 0)), (20, 46))
    gx, gy, gw, gh = 21, 52, 196, 168
    cw, rh = gw // 7, gh // 7
    names = ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"]
    for i, n in enumerate(names):
        c.text((gx + i * cw, gy), n.upper(), font(7, True), DIM, "CENTER", (cw, rh))
    first = datetime.date(year, month, 1)
    start = first - datetime.timedelta(days=first.weekday())
    digits = pics[IMG + "digits.png"]
    warm = pics[IMG + "digits-warm.png"]
    dark = pics[IMG + "digits-dark.png"]
    for k in range(42):
        day = start + datetime.timedelta(days=k)
        cell = (gx + (k % 7) * cw, gy + (k // 7 + 1) * rh, cw, rh)
        inside = day.month == month
        weekend = day.weekday() >= 5
        strip = warm if weekend else digits
        if not inside:
            strip = with_opacity(strip, 35)
        if inside and day.day == today:
            tile = pics[IMG + "today.png"]
            c.image(tile, align_box("CENTER", cell, tile.size))
            strip = dark
        c.bitmap_text(strip, str(day.day), cell)
        if inside and (day.day in event_days or day.day in birthdays):
            dot = pics[IMG + ("event-dot-rose.png" if day.day in birthdays else "event-dot.png")]
            c.image(dot, align_box("BOTTOM-CENTER", cell, dot.size))
    return c.im


def list_rows(c, pics, rows, x, y, width, header_pad=(2, 6, 2, 2), item_pad=(2, 2, 2, 2), sep_pad=(2, 3, 2, 3)):
    """Rows of a list as the row templates of skin.xml give them: a header in the accent colour, items
    with their icon in front of the text, separators; each row inset by its layer's padding."""
    normal, bold, struck = font(9), font(9, True), font(9)
    for kind, text, extra in rows:
        if kind == "header":
            l, t, r, b = header_pad
            w, hgt = c.text((x + l, y + t), text, bold, ACCENT)
            y += t + hgt + b
        elif kind == "separator":
            l, t, r, b = sep_pad
            c.image(nine_slice(pics[IMG + "separator.png"], width - l - r, 1, (8, 0, 8, 0)), (x + l, y + t))
            y += t + 1 + b
        else:
            l, t, r, b = item_pad
            name = extra.get("icon", "bullet.png")  # None: a row without an icon
            icon = pics[IMG + name] if name else blank(0, 0)
            if name:
                c.image(icon, (x + l, y + t))
            colour = extra.get("color", TEXT)
            fnt = bold if extra.get("bold") else normal
            w, hgt = c.text((x + l + icon.width, y + t), text, fnt, colour, strike=extra.get("strike", False))
            y += t + max(hgt, icon.height) + b
    return y


def event_list_window(pics):
    w, h = 238, 250
    c = panel_window(pics, w, h)
    header(c, pics, "Events", w, ["button-add.png"])
    rows = [
        ("header", "Today", {}),
        ("item", "09:30 - 10:00 Stand-up (Room 2)", {}),
        ("item", "12:30 Lunch with Mira", {}),
        ("separator", "", {}),
        ("header", "Tomorrow", {}),
        ("item", "Birthday: Jonas", {"color": ROSE}),
        ("item", "18:00 Choir rehearsal", {}),
        ("separator", "", {}),
        ("header", "Friday", {}),
        ("item", "08:15 Dentist", {}),
    ]
    list_rows(c, pics, rows, 20, 50, w - 40)
    return c.im


def task_list_window(pics):
    w, h = 238, 250
    c = panel_window(pics, w, h)
    header(c, pics, "Tasks", w, ["button-add.png"])
    rows = [
        ("item", "Renew the passport", {"icon": "check-overdue.png", "color": WARM}),
        ("item", "Send the invoices", {"icon": "check-high.png", "bold": True}),
        ("item", "Water the plants", {"icon": "check-open.png"}),
        ("item", "Call the landlord", {"icon": "check-open.png"}),
        ("item", "Book train tickets", {"icon": "check-done.png", "color": FAINT}),
        ("item", "Paint the fence", {"icon": "check-cancelled.png", "color": FAINT, "strike": True}),
    ]
    list_rows(c, pics, rows, 20, 52, w - 40)
    return c.im


def tooltip_window(pics):
    w, h = 196, 82
    c = Canvas(w, h)
    background = pics[IMG + "tooltip.png"].crop((0, 0, 48, 48))  # frame 1, above right of the point
    c.image(nine_slice(background, w, h, (14, 12, 14, 16)), (0, 0))
    # Per item a header and its description (in the header's colour), separated.
    rows = [("header", "09:30 Stand-up", {}), ("item", "Room 2", {"icon": None, "color": ACCENT}),
            ("separator", "", {}), ("header", "Birthday: Jonas", {}), ("item", "", {"icon": None})]
    list_rows(c, pics, rows, 16, 12, w - 32, header_pad=(0, 2, 0, 2), item_pad=(0, 1, 0, 1), sep_pad=(0, 3, 0, 3))
    return c.im


def alarm_window(pics):
    w, h = 300, 176
    c = panel_window(pics, w, h, "panel-alarm.png")
    c.image(pics[IMG + "bell.png"], (24, 21))
    c.text((48, 31), "Reminder", font(11, True), TEXT, "CENTER-LEFT", shadow=True)
    rows = [("header", "In 10 minutes", {}), ("item", "10:00 Review with the design team", {})]
    list_rows(c, pics, rows, 22, 50, w - 44, header_pad=(2, 4, 2, 2))
    pill = pics[IMG + "button-pill.png"]
    for label, x, frame in (("Snooze", w - 176, 2), ("Dismiss", w - 100, 0)):
        c.image(nine_slice(pill.crop((frame * 48, 0, frame * 48 + 48, 24)), 72, 24, (10, 0, 10, 0)), (x, h - 46))
        c.text((x + 36, h - 34), label, font(9), TEXT if frame != 1 else INK, "CENTER")
    return c.im


def on_desktops(window, pad=28):
    """The window over a light and a dark desktop, side by side."""
    w, h = window.size
    sheet = blank((w + 2 * pad) * 2, h + 2 * pad)
    for i, light in enumerate((True, False)):
        bg = desktop(w + 2 * pad, h + 2 * pad, light)
        bg = over(bg, window, (pad, pad))
        sheet.paste(bg, (i * (w + 2 * pad), 0))
    return sheet


def zoom(im, factor):
    return im.resize((im.width * factor, im.height * factor), Image.NEAREST)


def parts_sheet(pics):
    """Buttons (each frame), digit strips and icons, at their size and magnified 4 times."""
    items = [pics[IMG + n] for n in ("button-prev.png", "button-next.png", "button-add.png", "button-pill.png",
                                      "digits.png", "digits-warm.png", "today.png", "event-dot.png",
                                      "event-dot-rose.png", "bullet.png", "check-open.png", "check-done.png",
                                      "check-overdue.png", "check-cancelled.png", "check-high.png", "bell.png")]
    digits_dark = pics[IMG + "digits-dark.png"]
    w = 4 * max(p.width for p in items) + 40
    h = sum(4 * p.height + 12 for p in items) + 4 * digits_dark.height + 40
    sheet = Image.new("RGBA", (w, h), PANEL + (255,))
    y = 10
    for p in items:
        sheet = over(sheet, zoom(p, 4), (20, y))
        y += 4 * p.height + 12
    light = Image.new("RGBA", (4 * digits_dark.width + 8, 4 * digits_dark.height + 8), ACCENT + (255,))
    light = over(light, zoom(digits_dark, 4), (4, 4))
    sheet = over(sheet, light, (16, y))
    return sheet


def tray_sheet(strip):
    """Every frame at 24 px and scaled to 16 px, on a light and a dark task bar, and a few magnified."""
    n = TRAY
    frames = [strip.crop((i * n, 0, (i + 1) * n, n)) for i in range(DAYS_IN_STRIP)]
    cols = 16
    rows = (DAYS_IN_STRIP + cols - 1) // cols
    cell = 30
    bands = []
    for colour in ((236, 236, 236), (44, 44, 48)):
        for size in (24, 16):
            band = Image.new("RGBA", (cols * cell + 10, rows * cell + 10), colour + (255,))
            for i, f in enumerate(frames):
                im = f if size == n else f.convert("RGBa").resize((size, size), Image.LANCZOS).convert("RGBA")
                x = 5 + (i % cols) * cell + (cell - size) // 2
                y = 5 + (i // cols) * cell + (cell - size) // 2
                band = over(band, im, (x, y))
            bands.append(band)
    big_frames = [zoom(frames[i], 6) for i in (0, 8, 16, 30)]
    big_small = [zoom(frames[i].convert("RGBa").resize((16, 16), Image.LANCZOS).convert("RGBA"), 6) for i in (0, 8, 16, 30)]
    width = max(b.width for b in bands)
    height = sum(b.height + 8 for b in bands) + 150 + 102
    sheet = Image.new("RGBA", (max(width, 4 * 156), height), (128, 128, 128, 255))
    y = 0
    for b in bands:
        sheet.paste(b, (0, y))
        y += b.height + 8
    for i, f in enumerate(big_frames):
        sheet = over(sheet, f, (i * 156, y))
    y += 150
    for i, f in enumerate(big_small):
        sheet = over(sheet, f, (i * 156, y))
    return sheet


def screenshot(pics):
    """The skin's screenshot: its three windows on a dark desktop, at two thirds of their size."""
    cal, events, tasks = calendar_window(pics), event_list_window(pics), task_list_window(pics)
    w = cal.width + events.width + tasks.width + 40
    h = max(cal.height, events.height, tasks.height) + 24
    bg = desktop(w, h, False)
    x = 10
    for win in (cal, events, tasks):
        bg = over(bg, win, (x, 12))
        x += win.width + 10
    return bg.convert("RGBa").resize((w * 2 // 3, h * 2 // 3), Image.LANCZOS).convert("RGB")


def compose_previews(pics, folder):
    os.makedirs(folder, exist_ok=True)
    sheets = {
        "calendar.png": on_desktops(calendar_window(pics)),
        "event-list.png": on_desktops(event_list_window(pics)),
        "task-list.png": on_desktops(task_list_window(pics)),
        "tooltip.png": on_desktops(tooltip_window(pics)),
        "alarm.png": on_desktops(alarm_window(pics)),
        "parts.png": parts_sheet(pics),
        "tray-default.png": tray_sheet(pics["resources/res/trayicon.png"]),
        "tray-skin.png": tray_sheet(pics[IMG + "trayicon.png"]),
    }
    for name, im in sheets.items():
        im.save(os.path.join(folder, name))
        print(os.path.join(folder, name))


def save(im, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    im.save(path, optimize=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also compose preview pictures of the windows into DIR")
    args = parser.parse_args()
    pictures = draw_all()
    for rel, im in pictures.items():
        save(im, rel)
    save(screenshot(pictures), IMG + "screenshot.png")
    if args.preview:
        compose_previews(pictures, args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
