"""What the art scripts share: the project's folder, supersampled drawing, and writing the pictures.

The scripts in tools/ draw the program's pictures (skin-art.py, control-art.py, dialog-art.py,
skins-page-art.py) in one calm style; each imports this module from its own folder.
"""
import argparse
import os

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RES = "resources/res/"
SS = 8  # supersampling factor of every vector drawing


def blank(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def small(im, w, h):
    """Area-averages a supersampled canvas down to w x h (premultiplied, so edges keep their colour)."""
    return im.convert("RGBa").resize((w, h), Image.BOX).convert("RGBA")


def shade(rgb, f):
    """rgb lightened (f > 0) towards white or darkened (f < 0) towards black."""
    if f >= 0:
        return tuple(int(round(c + (255 - c) * f)) for c in rgb)
    return tuple(int(round(c * (1 + f))) for c in rgb)


def mix(a, b, t):
    """The colour a fraction t of the way from a to b."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def save_pictures(pictures):
    """Writes each picture to its path below the project's folder."""
    for rel, im in pictures.items():
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        im.save(path, optimize=True)


def run(doc, draw_all, preview):
    """The command line of a script that draws pictures and can write a sheet of them into a folder."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write a sheet of the pictures into DIR")
    args = parser.parse_args()
    pictures = draw_all()
    save_pictures(pictures)
    if args.preview:
        preview(pictures, args.preview)
    return 0
