#!/usr/bin/env python3
"""Generates the small fonts the tests draw with.

TressaltTest-Quad.ttf (family "Tressalt Quad", TrueType outlines, 1000 units/em,
win ascent 800, descent 200):
  A  a square, straight lines only
  B  one quadratic arc on a straight base
  C  the same arc, but the contour starts on its off-curve point
  D  four off-curve points only: starts off-curve and ends with a curve
  E  starts on-curve and ends with a curve back to the start
  O  a square with a square hole (two contours)
  .  a lone on-curve point (an anchor-like contour) beside a square
  X  two overlapping squares 0..400 and 200..600 (union 280,000 square units)
  8  a 600 x 800 square with two square holes of 200 x 200
  space  advance only
TressaltTest-Cubic.otf (family "Tressalt Cubic", CFF outlines, same metrics):
  A  one cubic arc on a straight base
Neither has "Z", so tests can see fallback to another face.
TressaltTest-Var.ttf (family "Tressalt Var", a variable TrueType font, same
metrics): axes wght 100-900 (default 400) and wdth 50-100 (default 100); named
instances "Regular" and "Bold" (wght 700).
  A  a square 100..600 x 0..500 at the default; wght moves its right edge
     (+200 units at 900), wdth its top (-250 units at 50)
TressaltTest-Liga.ttf (family "Tressalt Liga", TrueType, same metrics):
  f, i     squares of different heights; "fi" becomes the ligature f_i (one
           wide square) under the liga feature (on by default)
  A        a square; ss01 turns it into A.alt (a triangle)
  V        a square; the pair "AV" is kerned by -100 units (kern feature)
TressaltTest-Huge.ttf (family "Tressalt Huge", 16 units/em, ascent 1, descent 0):
  A  a square of 30,000 units with no advance: at a large size its outline
     leaves the 32-bit device range while the text's box stays tiny
TressaltTest-Many.ttf (family "Tressalt Many", same metrics):
  A  a grid of 40 x 40 framed squares, 3,200 contours: each square 20 units
     wide at a pitch of 25, with a hole 10 units wide in its middle
  B  the same grid of squares 30 units wide: each overlaps its neighbours, so
     that their union is one figure with 1,600 holes
TressaltTest-Broken.ttf (family "Tressalt Broken"): cut short by a test after it
is registered. TressaltTest-Bitmap.bdf (family "Tressalt Bitmap"): bitmaps only.
TressaltTest-Liga.woff: the ligature font packed as WOFF.
TressaltTest-Pair.ttc: a collection, face 0 the quadratic font, face 1 the
ligature font.
"""
import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates

UPEM = 1000
ASCENT = 800
DESCENT = 200


def tt_glyph(contours):
    """contours: list of lists of (x, y, on_curve)."""
    g = Glyph()
    coords, flags, ends = [], [], []
    for contour in contours:
        for x, y, on in contour:
            coords.append((x, y))
            flags.append(1 if on else 0)
        ends.append(len(coords) - 1)
    g.coordinates = GlyphCoordinates(coords)
    g.flags = bytearray(flags)
    g.endPtsOfContours = ends
    g.numberOfContours = len(ends)
    g.program = None
    from fontTools.ttLib.tables import ttProgram
    g.program = ttProgram.Program()
    g.program.fromBytecode(b"")
    return g


def empty_glyph():
    g = Glyph()
    g.numberOfContours = 0
    return g


def square(x0, y0, x1, y1):
    # clockwise, as TrueType outlines run
    return [(x0, y0, True), (x0, y1, True), (x1, y1, True), (x1, y0, True)]


def setup_common(fb, family, glyph_order, cmap, advances, lsbs):
    fb.setupGlyphOrder(glyph_order)
    fb.setupCharacterMap(cmap)
    fb.setupHorizontalMetrics({g: (advances[g], lsbs.get(g, 0)) for g in glyph_order})
    fb.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(
        sTypoAscender=ASCENT,
        sTypoDescender=-DESCENT,
        usWinAscent=ASCENT,
        usWinDescent=DESCENT,
        yStrikeoutPosition=300,
        yStrikeoutSize=50,
        usWeightClass=400,
    )
    fb.setupPost(underlinePosition=-100, underlineThickness=50)


def make_quad(path):
    fb = FontBuilder(UPEM, isTTF=True)
    order = [".notdef", "space", "A", "B", "C", "D", "E", "O", "period", "X", "eight"]
    glyphs = {
        ".notdef": tt_glyph([square(50, 0, 450, 700)]),
        "space": empty_glyph(),
        "A": tt_glyph([square(100, 0, 600, 500)]),
        "B": tt_glyph([[(0, 0, True), (300, 600, False), (600, 0, True)]]),
        "C": tt_glyph([[(300, 600, False), (600, 0, True), (0, 0, True)]]),
        "D": tt_glyph([[(0, 0, False), (600, 0, False), (600, 600, False), (0, 600, False)]]),
        "E": tt_glyph([[(0, 0, True), (600, 0, True), (300, 600, False)]]),
        "O": tt_glyph([square(0, 0, 600, 600), list(reversed(square(200, 200, 400, 400)))]),
        "period": tt_glyph([[(50, 50, True)], square(100, 0, 200, 100)]),
        "X": tt_glyph([square(0, 0, 400, 400), square(200, 200, 600, 600)]),
        "eight": tt_glyph([square(0, 0, 600, 800), list(reversed(square(200, 100, 400, 300))),
                           list(reversed(square(200, 500, 400, 700)))]),
    }
    advances = {g: 700 for g in order}
    advances["space"] = 300
    advances["period"] = 250
    cmap = {0x20: "space", 0x41: "A", 0x42: "B", 0x43: "C", 0x44: "D", 0x45: "E", 0x4F: "O", 0x2E: "period",
            0x58: "X", 0x38: "eight"}
    # The left side bearing must equal each glyph's xMin, or FreeType shifts it.
    lsbs = {name: min((x for x, _ in g.coordinates), default=0) for name, g in glyphs.items() if g.numberOfContours > 0}
    setup_common(fb, "Tressalt Quad", order, cmap, advances, lsbs)
    fb.setupGlyf(glyphs)
    fb.save(path)


def make_broken_source(path):
    """Family "Tressalt Broken": a valid font that the tests cut short on disk."""
    fb = FontBuilder(UPEM, isTTF=True)
    order = [".notdef", "A", "B"]
    glyphs = {".notdef": tt_glyph([square(50, 0, 450, 700)]), "A": tt_glyph([square(0, 0, 500, 500)]),
              "B": tt_glyph([square(0, 0, 300, 300)])}
    lsbs = {".notdef": 50, "A": 0, "B": 0}
    setup_common(fb, "Tressalt Broken", order, {0x41: "A", 0x42: "B"}, {g: 600 for g in order}, lsbs)
    fb.setupGlyf(glyphs)
    fb.save(path)


def make_bitmap_only(path):
    """Family "Tressalt Bitmap": a BDF font, embedded bitmaps only, no outlines."""
    rows = ["FF", "81", "81", "81", "81", "81", "81", "FF"]
    glyph = lambda name, code: (
        f"STARTCHAR {name}\nENCODING {code}\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
        + "\n".join(rows) + "\nENDCHAR\n")
    text = (
        "STARTFONT 2.1\nFONT -Tressalt-Tressalt Bitmap-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1\n"
        "SIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 4\nFAMILY_NAME \"Tressalt Bitmap\"\n"
        "FONT_ASCENT 8\nFONT_DESCENT 0\nDEFAULT_CHAR 65\nENDPROPERTIES\nCHARS 2\n"
        + glyph("A", 65) + glyph("B", 66) + "ENDFONT\n")
    with open(path, "w") as f:
        f.write(text)


def make_cubic(path):
    fb = FontBuilder(UPEM, isTTF=False)
    order = [".notdef", "A"]

    def charstring(draw, width):
        pen = T2CharStringPen(width, None)
        draw(pen)
        return pen.getCharString()

    def notdef(pen):
        pen.moveTo((50, 0))
        pen.lineTo((50, 700))
        pen.lineTo((450, 700))
        pen.lineTo((450, 0))
        pen.closePath()

    def arc(pen):
        pen.moveTo((0, 0))
        pen.curveTo((100, 600), (500, 600), (600, 0))
        pen.closePath()

    charstrings = {".notdef": charstring(notdef, 500), "A": charstring(arc, 700)}
    advances = {".notdef": 500, "A": 700}
    setup_common(fb, "Tressalt Cubic", order, {0x41: "A"}, advances, {".notdef": 50, "A": 0})
    fb.setupCFF("TressaltCubic-Regular", {"FullName": "Tressalt Cubic"}, charstrings, {})
    fb.save(path)


def make_huge(path):
    """Family "Tressalt Huge": an outline far larger than its box."""
    fb = FontBuilder(16, isTTF=True)
    order = [".notdef", "A"]
    glyphs = {".notdef": empty_glyph(), "A": tt_glyph([square(0, 0, 30000, 30000)])}
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A"})
    fb.setupHorizontalMetrics({".notdef": (1, 0), "A": (0, 0)})
    fb.setupHorizontalHeader(ascent=1, descent=0)
    fb.setupNameTable({"familyName": "Tressalt Huge", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=1, sTypoDescender=0, usWinAscent=1, usWinDescent=0, usWeightClass=400)
    fb.setupPost()
    fb.setupGlyf(glyphs)
    fb.save(path)


def make_many(path):
    """Family "Tressalt Many": one glyph of thousands of contours."""
    fb = FontBuilder(UPEM, isTTF=True)
    order = [".notdef", "space", "A"]
    order.append("B")

    def grid(size, hole):
        contours = []
        for row in range(40):
            for col in range(40):
                x, y = col * 25, row * 25 - 100
                contours.append(square(x, y, x + size, y + size))
                contours.append(list(reversed(square(x + hole, y + hole, x + size - hole, y + size - hole))))
        return tt_glyph(contours)

    glyphs = {".notdef": tt_glyph([square(50, 0, 450, 700)]), "space": empty_glyph(), "A": grid(20, 5),
              "B": grid(30, 10)}
    advances = {".notdef": 500, "space": 300, "A": 1000, "B": 1100}
    setup_common(fb, "Tressalt Many", order, {0x20: "space", 0x41: "A", 0x42: "B"}, advances,
                 {".notdef": 50, "A": 0, "B": 0})
    fb.setupGlyf(glyphs)
    fb.save(path)


def make_variable(path):
    """Family "Tressalt Var": wght and wdth move the corners of "A"."""
    from fontTools.ttLib.tables.TupleVariation import TupleVariation
    fb = FontBuilder(UPEM, isTTF=True)
    order = [".notdef", "space", "A"]
    glyphs = {".notdef": tt_glyph([square(50, 0, 450, 700)]), "space": empty_glyph(),
              "A": tt_glyph([square(100, 0, 600, 500)])}
    lsbs = {".notdef": 50, "A": 100}
    setup_common(fb, "Tressalt Var", order, {0x20: "space", 0x41: "A"},
                 {".notdef": 500, "space": 300, "A": 700}, lsbs)
    fb.setupGlyf(glyphs)
    fb.setupFvar(
        axes=[("wght", 100, 400, 900, "Weight"), ("wdth", 50, 100, 100, "Width")],
        instances=[dict(location=dict(wght=400, wdth=100), stylename="Regular"),
                   dict(location=dict(wght=700, wdth=100), stylename="Bold")])
    # square() runs (x0,y0) (x0,y1) (x1,y1) (x1,y0); four phantom points follow.
    right = [(0, 0), (0, 0), (200, 0), (200, 0), (0, 0), (0, 0), (0, 0), (0, 0)]
    top = [(0, 0), (0, -250), (0, -250), (0, 0), (0, 0), (0, 0), (0, 0), (0, 0)]
    fb.setupGvar({"A": [TupleVariation({"wght": (0, 1.0, 1.0)}, right),
                        TupleVariation({"wdth": (-1.0, -1.0, 0)}, top)],
                  ".notdef": [], "space": []})
    fb.save(path)


def make_ligatures(path):
    """Family "Tressalt Liga": a ligature, a stylistic set and a kerning pair."""
    fb = FontBuilder(UPEM, isTTF=True)
    order = [".notdef", "space", "A", "V", "f", "i", "f_i", "A.alt"]
    glyphs = {
        ".notdef": tt_glyph([square(50, 0, 450, 700)]),
        "space": empty_glyph(),
        "A": tt_glyph([square(100, 0, 600, 500)]),
        "V": tt_glyph([square(100, 0, 600, 300)]),
        "f": tt_glyph([square(100, 0, 300, 700)]),
        "i": tt_glyph([square(100, 0, 200, 500)]),
        "f_i": tt_glyph([square(100, 0, 500, 600)]),
        "A.alt": tt_glyph([[(100, 0, True), (350, 500, True), (600, 0, True)]]),
    }
    advances = {g: 700 for g in order}
    advances.update({"space": 300, "f": 400, "i": 300, "f_i": 600})
    cmap = {0x20: "space", 0x41: "A", 0x56: "V", 0x66: "f", 0x69: "i"}
    lsbs = {name: min((x for x, _ in g.coordinates), default=0) for name, g in glyphs.items() if g.numberOfContours > 0}
    setup_common(fb, "Tressalt Liga", order, cmap, advances, lsbs)
    fb.setupGlyf(glyphs)
    fb.addOpenTypeFeatures(
        "languagesystem DFLT dflt; languagesystem latn dflt;\n"
        "feature liga { sub f i by f_i; } liga;\n"
        "feature ss01 { sub A by A.alt; } ss01;\n"
        "feature kern { pos A V -100; } kern;\n")
    fb.save(path)


def make_packed(quad, liga, woff, collection):
    """The ligature font as WOFF, and a collection of two fonts."""
    from fontTools.ttLib import TTCollection, TTFont
    font = TTFont(liga)
    font.flavor = "woff"
    font.save(woff)
    pair = TTCollection()
    pair.fonts = [TTFont(quad), TTFont(liga)]
    pair.save(collection)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    make_quad(str(out / "TressaltTest-Quad.ttf"))
    make_cubic(str(out / "TressaltTest-Cubic.otf"))
    make_broken_source(str(out / "TressaltTest-Broken.ttf"))
    make_bitmap_only(str(out / "TressaltTest-Bitmap.bdf"))
    make_huge(str(out / "TressaltTest-Huge.ttf"))
    make_variable(str(out / "TressaltTest-Var.ttf"))
    make_many(str(out / "TressaltTest-Many.ttf"))
    make_ligatures(str(out / "TressaltTest-Liga.ttf"))
    make_packed(str(out / "TressaltTest-Quad.ttf"), str(out / "TressaltTest-Liga.ttf"),
                str(out / "TressaltTest-Liga.woff"), str(out / "TressaltTest-Pair.ttc"))


if __name__ == "__main__":
    main()
