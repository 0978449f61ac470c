#!/usr/bin/env python3
"""Every output format of outline-points on the test fonts: the exact output
against one golden file per format, then each file opened by a real reader.

usage: check_formats.py OUTLINE_POINTS FONT_DIR [--update] [unittest options]

  text      today's text output (the golden was written by the tool before the
            exporters existed)
  json      validates against doc/outline-points.schema.json (jsonschema)
  csv       parses with Python's csv module, one row per point
  dxf       opens with ezdxf, one closed polyline per figure
  pdf       renders with pdftoppm: ink inside the glyphs, none in the O's hole
  svg       renders with rsvg-convert: the view's picture, markers on the points
  svg-path  renders with rsvg-convert: ink inside the glyphs, none in the hole
            (also after --union, as PDF)
"""
import csv
import io
import json
import re
import subprocess
import sys
import tempfile
import unittest
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
GOLDEN = HERE / "golden"
SCHEMA = HERE.parent.parent / "doc" / "outline-points.schema.json"

# Set from the command line before the tests run.
TOOL = FONTS = QUAD = CUBIC = None
UPDATE = False

# The small glyph set: a square, a quadratic arc, a square with a hole; the
# cubic face's arc follows in the fonts' own cases below.
TEXT = "ABO"
BASE = None  # ["--font-file", QUAD, "--height", "-100"] once the fonts are known

# format -> the options of its golden case
CASES = {
    "text": [],
    "json": [],
    "csv": ["--units", "mm"],
    "svg": [],
    "svg-path": ["--units", "mm"],
    "dxf": [],
    "pdf": ["--units", "pt"],
}

def run(args, text=TEXT, check=True):
    p = subprocess.run([TOOL, *args, "--", text], capture_output=True)
    if check and p.returncode != 0:
        raise SystemExit(f"{args}: exit {p.returncode}: {p.stderr.decode()}")
    return p


def normalised(fmt, data):
    """The bytes compared with the golden file: machine paths replaced; for PDF
    only the drawing operators (the file also holds its creation date)."""
    if fmt == "pdf":
        return pdf_operators(data)
    return data.replace(str(FONTS).encode(), b"@FONTS@")


def pdf_operators(data):
    out = []
    for m in re.finditer(rb"stream\r?\n(.*?)\r?\nendstream", data, re.S):
        raw = m.group(1)
        try:
            raw = zlib.decompress(raw)
        except zlib.error:
            continue
        if re.search(rb"\b(f|f\*)\b", raw) and re.search(rb"\bc\b|\bl\b", raw):
            out.append(raw)
    return b"\n".join(out)


def golden(test, fmt, data):
    path = GOLDEN / f"ABO.{fmt}"
    got = normalised(fmt, data)
    if UPDATE:
        GOLDEN.mkdir(exist_ok=True)
        path.write_bytes(got)
        return
    want = path.read_bytes() if path.exists() else b""
    test.assertTrue(got == want, f"{fmt}: output differs from {path.name}\n--- got (first 600 bytes)\n{got[:600]!r}")


# ---------------------------------------------------------------------------
# Rendering: both pictures become greyscale PGM through poppler, the SVG by way
# of rsvg-convert's PDF output.

def pgm(pdf_bytes, dpi):
    with tempfile.TemporaryDirectory() as d:
        src = Path(d) / "in.pdf"
        src.write_bytes(pdf_bytes)
        subprocess.run(["pdftoppm", "-gray", "-r", str(dpi), "-singlefile", str(src), str(Path(d) / "out")],
                       check=True)
        raw = (Path(d) / "out.pgm").read_bytes()
    # P5 header: magic, width, height, maxval, one whitespace byte, then pixels.
    fields, pos = [], 0
    while len(fields) < 4:
        while raw[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not raw[pos:pos + 1].isspace():
            pos += 1
        fields.append(raw[start:pos])
    w, h = int(fields[1]), int(fields[2])
    return w, h, raw[pos + 1:pos + 1 + w * h]


def svg_to_pdf(svg_bytes):
    return subprocess.run(["rsvg-convert", "-f", "pdf"], input=svg_bytes, capture_output=True, check=True).stdout


def check_ink(test, fmt, picture, doc):
    """The A square's centre and the O's ring are dark, the O's hole light."""
    w, h, px = picture
    x0, y0, x1, y1 = doc["bbox"]
    up = doc["yUp"]

    def at(x, y):
        u = (x - x0) / (x1 - x0)
        v = (y1 - y) / (y1 - y0) if up else (y - y0) / (y1 - y0)
        return px[min(h - 1, int(v * h)) * w + min(w - 1, int(u * w))]

    figs = [f for line in doc["lines"] for f in line["figures"]]
    by_char = {}
    for f in figs:
        by_char.setdefault(chr(f["codePoint"]), []).append(f)

    def centre(f):
        xs = [p["x"] for p in f["points"]]
        ys = [p["y"] for p in f["points"]]
        return (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2

    a = centre(by_char["A"][0])
    hole = centre(by_char["O"][1])
    outer = by_char["O"][0]
    xs = [p["x"] for p in outer["points"]]
    ring = (min(xs) + (hole[0] - min(xs)) * 0.3, hole[1])
    test.assertLessEqual(at(*a), 100, f"{fmt}: no ink in the A at {a}")
    test.assertLessEqual(at(*ring), 100, f"{fmt}: no ink in the O's ring at {ring}")
    test.assertGreaterEqual(at(*hole), 200, f"{fmt}: ink in the O's hole at {hole}")


def check_dxf_audit(test, name, data):
    """A strict reader's audit finds nothing to report and nothing to repair."""
    import ezdxf
    with tempfile.NamedTemporaryFile(suffix=".dxf") as f:
        f.write(data)
        f.flush()
        auditor = ezdxf.readfile(f.name).audit()
    test.assertEqual([(e.code, e.message) for e in auditor.errors + auditor.fixes], [],
                     f"{name}: ezdxf's audit reports or repairs")


def ring_of(points, steps=16):
    """A figure's points as a ring of (x, y), each Bezier segment in chords."""
    ring, i = [], 0
    while i < len(points):
        p = points[i]
        if p["type"] == "bezier" and i + 2 < len(points) and ring:
            (x0, y0), c1, c2, e = ring[-1], points[i], points[i + 1], points[i + 2]
            for k in range(1, steps + 1):
                t = k / steps
                u = 1 - t
                ring.append((u * u * u * x0 + 3 * u * u * t * c1["x"] + 3 * u * t * t * c2["x"] + t * t * t * e["x"],
                             u * u * u * y0 + 3 * u * u * t * c1["y"] + 3 * u * t * t * c2["y"] + t * t * t * e["y"]))
            i += 3
        else:
            ring.append((p["x"], p["y"]))
            i += 1
    return ring


def invalid_rings(doc):
    """The figures of a JSON output that are not simple polygons, as shapely
    explains them."""
    from shapely.geometry import Polygon
    from shapely.validation import explain_validity
    bad = []
    for line in doc["lines"]:
        for f in line["figures"]:
            polygon = Polygon(ring_of(f["points"]))
            if not polygon.is_valid:
                bad.append((f["index"], explain_validity(polygon)))
    return bad


IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"


class Formats(unittest.TestCase):
    def test_every_format_against_its_golden_file_and_its_reader(self):
        schema = json.loads(SCHEMA.read_text())
        import jsonschema
        for fmt, opts in CASES.items():
            with self.subTest(fmt):
                args = [*BASE, "--format", fmt, *opts]
                out = run(args).stdout
                golden(self, fmt, out)
                # The same options in JSON: what the file should hold.
                doc = json.loads(run([*BASE, "--format", "json", *opts]).stdout)
                jsonschema.validate(doc, schema)
                self.check_reader(fmt, out, doc)

    def check_reader(self, fmt, out, doc):
        figures = doc["figureCount"]
        if fmt == "json":
            n = sum(len(f["points"]) for line in doc["lines"] for f in line["figures"])
            self.assertEqual(n, doc["pointCount"], f"json: pointCount {doc['pointCount']} but {n} points")
        elif fmt == "text":
            lines = out.decode().splitlines()
            self.assertTrue(lines[0] == f"count {doc['pointCount']}" and len(lines) == doc["pointCount"] + 1,
                            "text: count line and point lines disagree")
        elif fmt == "csv":
            rows = list(csv.DictReader(io.StringIO(out.decode(), newline="")))
            self.assertEqual(len(rows), doc["pointCount"], f"csv: {len(rows)} rows for {doc['pointCount']} points")
            self.assertEqual({r["figure"] for r in rows}, {str(i) for i in range(figures)},
                             "csv: figure column does not cover every figure")
            first = doc["lines"][0]["figures"][0]["points"][0]
            self.assertTrue(float(rows[0]["x"]) == first["x"] and float(rows[0]["y"]) == first["y"],
                            "csv: first point differs from the JSON's")
        elif fmt == "dxf":
            import ezdxf
            with tempfile.NamedTemporaryFile(suffix=".dxf") as f:
                f.write(out)
                f.flush()
                drawing = ezdxf.readfile(f.name)
            polys = [e for e in drawing.modelspace() if e.dxftype() == "LWPOLYLINE"]
            closed = [p for p in polys if p.closed]
            self.assertTrue(len(closed) == figures and len(polys) == figures,
                            f"dxf: {len(closed)} closed of {len(polys)} polylines for {figures} figures")
            self.assertEqual(drawing.header.get("$INSUNITS"), 4, "dxf: not in millimetres")
            check_dxf_audit(self, "dxf", out)
        elif fmt == "pdf":
            check_ink(self, fmt, pgm(out, 300), doc)
        elif fmt == "svg-path":
            check_ink(self, fmt, pgm(svg_to_pdf(out), 300), doc)
        elif fmt == "svg":
            # The view: a light background and a dark marker on the A's first point.
            w, h, px = pgm(svg_to_pdf(out), 96)
            p = doc["lines"][0]["figures"][0]["points"][0]
            self.assertLessEqual(px[int(p["y"]) * w + int(p["x"])], 100, "svg: no marker on the first point")
            self.assertGreaterEqual(px[0], 150, "svg: the background is not the view's light colour")

    def test_union_keeps_the_hole_empty_in_the_pictures(self):
        """After --union the pictures keep the O's hole empty (its figures no
        longer come from one glyph); the ink is looked for where the plain build
        has it."""
        plain = json.loads(run([*BASE, "--format", "json", "--units", "mm"]).stdout)
        for fmt, render in (("svg-path", lambda b: pgm(svg_to_pdf(b), 300)), ("pdf", lambda b: pgm(b, 300))):
            with self.subTest(fmt):
                check_ink(self, fmt + " --union",
                          render(run([*BASE, "--format", fmt, "--units", "mm", "--union"]).stdout), plain)

    def test_every_union_ring_is_simple_in_every_unit(self):
        """After --union every figure is a simple ring, as cutters need, in
        each unit's own grid: the pixel build's rounding once pinched a glyph
        of IPA Gothic's 鸞 (a vertex on another edge of its ring)."""
        cases = [(BASE, "ABO")]
        if Path(IPA_GOTHIC).exists():
            cases.append((["--font-file", IPA_GOTHIC], "鸞驫"))
        for args, text in cases:
            for units in ("px", "mm", "font"):
                with self.subTest(f"{text} in {units}"):
                    doc = json.loads(run([*args, "--union", "--units", units, "--format", "json"], text=text).stdout)
                    self.assertGreater(doc["figureCount"], 0)
                    self.assertEqual(invalid_rings(doc), [])

    def test_a_glyph_of_thousands_of_contours(self):
        """TressaltTest-Many's A is 1,600 framed squares (3,200 contours), its B
        the same squares overlapping: --orient turns every frame
        counter-clockwise and every hole clockwise, --union makes B one figure
        with its 1,600 holes."""
        many = ["--font-file", str(FONTS / "TressaltTest-Many.ttf"), "--units", "font", "--format", "json"]

        def shoelace(f):
            pts = [(p["x"], p["y"]) for p in f["points"]]
            return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1])) / 2

        doc = json.loads(run([*many, "--orient"], text="AB").stdout)
        areas = [shoelace(f) for f in doc["lines"][0]["figures"]]
        want = [400.0, -100.0] * 1600 + [900.0, -100.0] * 1600
        self.assertEqual(len(areas), len(want))
        self.assertEqual([i for i, (a, w) in enumerate(zip(areas, want)) if a != w], [],
                         "figures turned the wrong way after --orient")
        doc = json.loads(run([*many, "--union"], text="B").stdout)
        figures = doc["lines"][0]["figures"]
        holes = sum(1 for f in figures if shoelace(f) < 0)
        self.assertEqual((len(figures), holes), (1601, 1600), "the union of B")
        self.assertEqual(sum(shoelace(f) for f in figures), 1005 * 1005 - 1600 * 100, "the union's area")

    def test_every_dxf_passes_a_strict_audit(self):
        for units, extra in (("px", []), ("mm", ["--union"]), ("font", ["--flatten", "2"]), ("pt", ["--orient"])):
            with self.subTest(units):
                check_dxf_audit(self, f"dxf in {units} {extra}", run([*BASE, "--format", "dxf", "--units", units,
                                                                       *extra]).stdout)
        check_dxf_audit(self, "dxf without ink", run([*BASE, "--format", "dxf"], text=" ").stdout)

    def test_a_text_without_ink_makes_pictures_the_readers_open(self):
        for text in ("", "  "):
            for fmt, render in (("svg-path", lambda b: pgm(svg_to_pdf(b), 72)), ("pdf", lambda b: pgm(b, 72))):
                with self.subTest(f"{fmt} of {text!r}"):
                    try:
                        render(run([*BASE, "--format", fmt], text=text).stdout)
                    except subprocess.CalledProcessError as e:
                        self.fail(f"{fmt} of {text!r}: the reader refuses it ({e})")

    def test_a_bezier_segment_survives_into_the_vector_formats(self):
        """The cubic face: a Bezier segment survives into every vector format."""
        doc = json.loads(run(["--font-file", CUBIC, "--height", "-100", "--format", "json"], text="A").stdout)
        types = [p["type"] for f in doc["lines"][0]["figures"] for p in f["points"]]
        self.assertEqual(types.count("bezier"), 3, f"cubic: expected one Bezier segment, got types {types}")
        path = run(["--font-file", CUBIC, "--height", "-100", "--format", "svg-path"], text="A").stdout.decode()
        self.assertIn(" C", path, "cubic: svg-path has no curve")

    def test_design_units(self):
        """Font units are the coordinates fontTools reads from the font; 72 pt of
        a 1000-unit em is 25.4 mm."""
        from fontTools.pens.recordingPen import RecordingPen
        from fontTools.ttLib import TTFont

        for path, text in ((QUAD, "AO8X"), (CUBIC, "AA")):
            with self.subTest(Path(path).name):
                font = TTFont(path)
                cmap = font.getBestCmap()
                glyphs = font.getGlyphSet()
                want, pen_x = [], 0
                for ch in text:
                    name = cmap[ord(ch)]
                    pen = RecordingPen()
                    glyphs[name].draw(pen)
                    for op, args in pen.value:
                        # On-curve points and cubic control points are design
                        # coordinates; a quadratic's control point has no point of
                        # its own in the engine's cubic form.
                        if op in ("moveTo", "lineTo"):
                            want.append((args[0][0] + pen_x, args[0][1]))
                        elif op == "curveTo":
                            want.extend((x + pen_x, y) for x, y in args)
                    pen_x += glyphs[name].width
                doc = json.loads(run(["--font-file", path, "--units", "font", "--format", "json"], text=text).stdout)
                got = [(p["x"], p["y"]) for f in doc["lines"][0]["figures"] for p in f["points"]]
                self.assertEqual(sorted(got), sorted(want), f"font units of {Path(path).name} against fontTools")
                self.assertTrue(doc["font"]["unitsPerEm"] == 1000 and doc["font"]["size"] == 1000,
                                f"font units of {Path(path).name}: the em is not 1000 units")

        doc = json.loads(run(["--font-file", QUAD, "--size", "72", "--units", "mm", "--format", "json"],
                             text="A").stdout)
        xs = [p["x"] for p in doc["lines"][0]["figures"][0]["points"]]
        self.assertTrue(doc["font"]["size"] == 25.4 and (min(xs), max(xs)) == (2.54, 15.24),
                        f"72 pt in mm: em {doc['font']['size']}, A from {min(xs)} to {max(xs)}"
                        " (want 25.4; 2.54 to 15.24)")


class Shaping(unittest.TestCase):
    """Axis values, named instances, features, letter spacing and a WOFF file
    change (or keep) the points as the font says."""

    def points(self, args, text="A"):
        doc = json.loads(run([*args, "--units", "font", "--format", "json"], text=text).stdout)
        return [(p["x"], p["y"]) for f in doc["lines"][0]["figures"] for p in f["points"]], doc

    def test_points_in_font_units(self):
        var = str(FONTS / "TressaltTest-Var.ttf")
        liga = str(FONTS / "TressaltTest-Liga.ttf")
        cases = [
            # (name, options, text, the points in font units)
            ("variable font at its default", ["--font-file", var], "A", [(100, 0), (100, 500), (600, 500), (600, 0)]),
            ("wght at its default", ["--font-file", var, "--var", "wght=400"], "A",
             [(100, 0), (100, 500), (600, 500), (600, 0)]),
            ("wght=900", ["--font-file", var, "--var", "wght=900"], "A",
             [(100, 0), (100, 500), (800, 500), (800, 0)]),
            ("wdth=50", ["--font-file", var, "--var", "wdth=50"], "A", [(100, 0), (100, 250), (600, 250), (600, 0)]),
            ("named instance Bold (wght 700)", ["--font-file", var, "--var", "Bold"], "A",
             [(100, 0), (100, 500), (720, 500), (720, 0)]),
            ("ligature off by default", ["--font-file", liga], "fi",
             [(100, 0), (100, 700), (300, 700), (300, 0), (500, 0), (500, 500), (600, 500), (600, 0)]),
            ("ligature on", ["--font-file", liga, "--features", "liga"], "fi",
             [(100, 0), (100, 600), (500, 600), (500, 0)]),
            ("stylistic set", ["--font-file", liga, "--features", "ss01"], "A", [(100, 0), (350, 500), (600, 0)]),
            ("kerning on", ["--font-file", liga, "--features", "kern"], "AV",
             [(100, 0), (100, 500), (600, 500), (600, 0), (700, 0), (700, 300), (1200, 300), (1200, 0)]),
            ("letter spacing of 10 px at 100 px per em",
             ["--font-file", liga, "--height", "-100", "--letter-spacing", "10"], "AV",
             [(100, 0), (100, 500), (600, 500), (600, 0), (900, 0), (900, 300), (1400, 300), (1400, 0)]),
        ]
        for name, args, text, want in cases:
            with self.subTest(name):
                got, _ = self.points(args, text)
                self.assertEqual(got, want)

    def test_woff_and_woff2_give_the_points_of_the_font(self):
        """The same ligature font packed as WOFF and WOFF2 gives the same points."""
        from fontTools.ttLib import TTFont
        liga = str(FONTS / "TressaltTest-Liga.ttf")
        with tempfile.TemporaryDirectory() as d:
            a, _ = self.points(["--font-file", liga, "--features", "liga"], "fi")
            for flavor in ("woff", "woff2"):
                with self.subTest(flavor):
                    packed = Path(d) / f"liga.{flavor}"
                    f = TTFont(liga)
                    f.flavor = flavor
                    f.save(str(packed))
                    b, doc = self.points(["--font-file", str(packed), "--features", "liga"], "fi")
                    self.assertTrue(a == b and doc["font"]["file"] == str(packed),
                                    f"{flavor}: {b} from {doc['font']['file']} != {a}")

    def test_every_figure_names_its_face(self):
        """Every figure names the face that drew it: the variable face with its
        axis values, and a face standing in for characters the font lacks."""
        var = str(FONTS / "TressaltTest-Var.ttf")
        liga = str(FONTS / "TressaltTest-Liga.ttf")
        _, doc = self.points(["--font-file", var, "--var", "wght=900"])
        self.assertEqual([(f["file"], f["variation"]) for f in doc["faces"]], [(var, "wght=900,wdth=100")],
                         "faces of the variable font")
        _, doc = self.points(["--font-file", liga], "A\u9e1e")
        faces = [doc["faces"][f["face"]]["file"] for f in doc["lines"][0]["figures"]]
        self.assertTrue(len(doc["faces"]) == 2 and faces[0] == liga and faces[-1] != liga,
                        f"faces of a text with a character the font lacks: {doc['faces']}, figures from {faces}")

    def test_json_names_the_shaping_language(self):
        """The font object names the language the text was shaped in, spelled
        as given: --language, else the character set's, else none."""
        cases = [
            # (name, options, the language named)
            ("the default character set 128", [], "ja"),
            ("--language", ["--language", "tr"], "tr"),
            ("--language spelled with capitals", ["--language", "zh-Hant"], "zh-Hant"),
            ("--language over the character set's", ["--charset", "162", "--language", "de"], "de"),
            ("character set 0", ["--charset", "0"], "en"),
            ("character set 1 names no language", ["--charset", "1"], ""),
        ]
        for name, args, want in cases:
            with self.subTest(name):
                _, doc = self.points(["--font-file", QUAD, *args])
                self.assertEqual(doc["font"]["language"], want)

    def test_info_describes_axes_instances_and_em(self):
        var = str(FONTS / "TressaltTest-Var.ttf")
        info = run(["--font-file", var, "--info"], text="").stdout.decode()
        for want in ("axis: wght 100 400 900 Weight", "instance: Bold (700 100)", "units per em: 1000"):
            with self.subTest(want):
                self.assertIn(want, info)


class ShapingAgainstHarfBuzz(unittest.TestCase):
    """The glyphs and their places in font units are those hb-shape gives for
    the same font, features, language and script. The tool turns kerning and
    standard ligatures off unless named, and shapes in the character set's
    language (Japanese for the default 128) unless told: hb-shape is told the
    same. Each glyph's contours must start at hb-shape's pen position plus the
    contour's first point in the font (read with fontTools), as TrueType
    contours start: at the first point when it is on the curve, else at the
    last when that is, else halfway between the two. A composite glyph's
    contours are its components' in order; a contour of one point (an anchor)
    draws nothing and has no figure."""

    def contour_starts(self, font_file, face_index):
        from fontTools.pens.recordingPen import RecordingPen
        from fontTools.ttLib import TTFont
        font = TTFont(font_file, fontNumber=face_index)
        order = font.getGlyphOrder()

        def glyf_starts(gid):
            glyf = font["glyf"]
            coords, ends, flags = glyf[order[gid]].getCoordinates(glyf)
            out, first = [], 0
            for last in ends:
                on = lambda i: flags[i] & 1
                if last > first:
                    if on(first):
                        out.append(tuple(coords[first]))
                    elif on(last):
                        out.append(tuple(coords[last]))
                    else:
                        (x0, y0), (x1, y1) = coords[first], coords[last]
                        out.append(((x0 + x1) / 2, (y0 + y1) / 2))
                first = last + 1
            return out

        def cff_starts(gid):
            pen = RecordingPen()
            font.getGlyphSet()[order[gid]].draw(pen)
            ops = pen.value
            return [args[0] for i, (op, args) in enumerate(ops)
                    if op == "moveTo" and i + 1 < len(ops) and ops[i + 1][0] not in ("closePath", "endPath")]
        return glyf_starts if "glyf" in font else cff_starts

    def expected(self, font_file, face_index, text, features, language, script):
        args = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--face-index={face_index}",
                "--features=" + ",".join(["-kern", "-liga", *features]), f"--language={language}"]
        if script:
            args.append(f"--script={script}")
        p = subprocess.run([*args, font_file, text], capture_output=True, check=True)
        starts = self.contour_starts(font_file, face_index)
        figures, pen = [], 0
        for g in json.loads(p.stdout):
            for x, y in starts(g["g"]):
                figures.append((g["g"], pen + g["dx"] + x, g["dy"] + y))
            pen += g["ax"]
        return figures

    def test_glyphs_and_positions_equal_hb_shape(self):
        quad, cubic = str(FONTS / "TressaltTest-Quad.ttf"), str(FONTS / "TressaltTest-Cubic.otf")
        liga, var = str(FONTS / "TressaltTest-Liga.ttf"), str(FONTS / "TressaltTest-Var.ttf")
        pair = str(FONTS / "TressaltTest-Pair.ttc")
        dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
        cases = [
            # (font file, face index, text, features, --language or None, --script or None)
            (quad, 0, "ABOABO", [], None, None),
            (cubic, 0, "AAA", [], None, None),
            (liga, 0, "fiAV", [], None, None),
            (liga, 0, "fiAV", ["liga"], None, None),
            (liga, 0, "AVAV", ["kern"], None, None),
            (liga, 0, "AfiV", ["ss01", "liga", "kern"], "en", "Latn"),
            (liga, 0, "AV", ["kern[1:2]"], None, None),
            (var, 0, "AA", [], None, None),
            (pair, 0, "A", [], None, None),
            (pair, 1, "A", [], None, None),
            (dejavu, 0, "office AVAW", ["kern", "liga"], "tr", "Latn"),
            (dejavu, 0, "office AVAW", ["kern", "liga"], "en", None),
            (dejavu, 0, "\u0431\u0433\u0434 AVA", ["kern"], "sr", "Cyrl"),
            # Contours starting off the curve, a lone point beside a square.
            (quad, 0, ".8CDEX", [], None, None),
            # The dotless i has an anchor point; the marks are placed by the font's mark feature.
            (dejavu, 0, "Tr\u0131fi", [], "tr", None),
            (dejavu, 0, "x\u0301y\u0323\u0302", [], None, None),
        ]
        for font_file, face_index, text, features, language, script in cases:
            name = f"{Path(font_file).name}#{face_index} {text!r} {features} {language} {script}"
            with self.subTest(name):
                args = ["--font-file", font_file, "--units", "font", "--format", "json"]
                if face_index:
                    args += ["--face-index", str(face_index)]
                if features:
                    args += ["--features", ",".join(features)]
                if language:
                    args += ["--language", language]
                if script:
                    args += ["--script", script]
                doc = json.loads(run(args, text=text).stdout)
                got = [(f["glyph"], f["points"][0]["x"], f["points"][0]["y"])
                       for line in doc["lines"] for f in line["figures"]]
                self.assertEqual(doc["font"]["language"], language or "ja", "the language named")
                want = self.expected(font_file, face_index, text, features, language or "ja", script)
                # A start halfway between two points is rounded to a font unit.
                want = [g if w[0] == g[0] and abs(w[1] - g[1]) <= 0.5 and abs(w[2] - g[2]) <= 0.5 else w
                        for w, g in zip(want, got)] + want[len(got):]
                self.assertTrue(got, "no figures")
                self.assertEqual(got, want)


if __name__ == "__main__":
    TOOL, FONTS = sys.argv[1], Path(sys.argv[2])
    QUAD = str(FONTS / "TressaltTest-Quad.ttf")
    CUBIC = str(FONTS / "TressaltTest-Cubic.otf")
    BASE = ["--font-file", QUAD, "--height", "-100"]
    UPDATE = "--update" in sys.argv[3:]
    unittest.main(argv=[sys.argv[0], *(a for a in sys.argv[3:] if a != "--update")], verbosity=2)
