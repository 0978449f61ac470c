#!/usr/bin/env python3
"""outline-points on hostile and odd input: each case gives a clear one-line
message and its documented exit status (1 usage, input or output; 2 the
engine), and no output file is ever left half-written.

usage: check_cli.py OUTLINE_POINTS FONT_DIR WORK_DIR [unittest options]
"""
import json
import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import unittest
from pathlib import Path

# Set from the command line before the tests run.
TOOL = FONTS = WORK = None
QUAD = HUGE = VAR = CUBIC = None
MANUAL = Path(__file__).resolve().parents[2] / "doc" / "outline-points.1"


def run(args, stdin=b"", env=None, stdout=subprocess.PIPE, fsize=None):
    def limit():
        if fsize is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))
    return subprocess.run([TOOL, *args], input=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          env={**os.environ, **(env or {})}, preexec_fn=limit, timeout=120)


def file(name, data):
    path = WORK / name
    path.write_bytes(data)
    return str(path)


class CommandLineTest(unittest.TestCase):
    def assertExit(self, p, status, message=None):
        """The run ended by itself (a signal is a crash) with this status, its
        standard error matching the message."""
        err = p.stderr.decode(errors="replace")
        self.assertGreaterEqual(p.returncode, 0, f"killed by a signal; stderr: {err.strip()[:300]!r}")
        self.assertEqual(p.returncode, status, f"stderr: {err.strip()[:300]!r}")
        if message:
            self.assertRegex(err, message)


# ---------------------------------------------------------------------------
# Arguments

class Arguments(CommandLineTest):
    def test_usage_errors(self):
        usage_cases = [
            ("second text after --", ["A", "--", "B"], "one argument"),
            ("two texts", ["A", "B"], "one argument"),
            ("unknown option", ["--bogus", "A"], r"unknown option --bogus"),
            ("unknown format", ["--format", "docx", "A"], r"--format .*docx"),
            ("unknown units", ["--units", "furlong", "A"], r"--units .*furlong"),
            ("dpi of zero", ["--dpi", "0", "A"], r"--dpi"),
            ("dpi not a number", ["--dpi", "lots", "A"], r"--dpi .*lots"),
            ("negative tolerance", ["--flatten", "-1", "A"], r"--flatten"),
            ("tolerance nan", ["--flatten", "nan", "A"], r"--flatten"),
            ("tolerance too fine", ["--flatten", "1e-9", "A"], r"--flatten .*millionth of an em"),
            ("unknown group", ["--group", "word", "A"], r"--group .*word"),
            ("option without value", ["A", "--output"], r"--output needs"),
            ("text and text file", ["--text-file", "x", "A"], r"not both"),
            ("no text", [], r"no text"),
            ("dpi below one pixel an inch", ["--units", "mm", "--dpi", "1e-307", "A"], r"--dpi .*1e-307"),
            ("svg and outline both on standard output", ["--svg", "-", "A"], r"--svg - .*standard output"),
            ("svg and outline both on /dev/stdout", ["--svg", "-", "--output", "/dev/stdout", "A"],
             r"standard output"),
            ("svg and output the same file",
             ["--svg", str(WORK / "same.svg"), "--output", f"{WORK}/sub/../same.svg", "A"], r"same file"),
        ]
        for name, args, message in usage_cases:
            with self.subTest(name):
                self.assertExit(run(args), 1, message)

    def test_text_after_double_dash_may_start_with_dashes(self):
        self.assertExit(run(["--", "--dashes"]), 0)

    def test_help_names_the_exit_status(self):
        p = run(["--help"])
        self.assertExit(p, 0)
        self.assertIn(b"exit status", p.stdout)

    def test_manual_page_documents_every_option(self):
        """The manual page has an entry for every option --help lists (both come
        from the tool's one table of options) and names no option the tool lacks."""
        help_options = set(re.findall(r"^  (--[a-z][a-z-]*)", run(["--help"]).stdout.decode(), re.M))
        page = MANUAL.read_text()
        entries = {m.replace("\\-", "-")
                   for m in re.findall(r"^\.TP\n\.B[IR]? (\\-\\-[a-z](?:[a-z]|\\-)*)", page, re.M)}
        named = {m.replace("\\-", "-") for m in re.findall(r"\\-\\-[a-z](?:[a-z]|\\-)*", page)}
        self.assertTrue(help_options)
        self.assertEqual(entries, help_options, "entries of the manual page against --help's options")
        self.assertLessEqual(named, help_options, "options the manual page names")


# ---------------------------------------------------------------------------
# Text

class Text(CommandLineTest):
    def test_invalid_utf8_is_refused_with_its_offset_or_replaced(self):
        bad_texts = [
            ("stray byte", b"A\xffB", 1, "0xFF"),
            ("truncated sequence at the end", b"AB\xe3\x81", 2, "0xE3"),
            ("overlong encoding", b"\xc0\xafA", 0, "0xC0"),
            ("surrogate", b"A\xed\xa0\x80", 1, "0xED"),
            ("NUL byte", b"AB\x00C", 2, "NUL"),
        ]
        for name, data, offset, what in bad_texts:
            path = file("bad.txt", data)
            with self.subTest(f"text file with {name}"):
                self.assertExit(run(["--text-file", path]), 1,
                                rf"byte offset {offset}\b.*{what}|{what}.*byte offset {offset}\b")
            with self.subTest(f"{name} under --lenient"):
                self.assertExit(run(["--lenient", "--text-file", path]), 0)
        with self.subTest("invalid UTF-8 in the argument"):
            self.assertExit(run([b"A\xffB".decode("latin-1").encode("latin-1")]), 1, "byte offset 1")

    def test_lenient_gives_the_text_with_replacement_characters(self):
        lenient = run(["--lenient", "--text-file", file("bad.txt", b"A\xffB")]).stdout
        replaced = run(["A\ufffdB"]).stdout
        self.assertEqual(lenient, replaced)

    def test_long_text_from_standard_input_and_a_file(self):
        long_text = (("Ag" + " " * 98) * 1400).encode()  # 140 KB, more than one argument holds
        p = run(["--face", "DejaVu Sans", "--text-file", "-"], stdin=long_text)
        self.assertExit(p, 0)
        q = run(["--face", "DejaVu Sans", "--text-file", file("long.txt", long_text + b"\n")])
        self.assertTrue(p.stdout.startswith(b"count "))
        self.assertEqual(p.stdout, q.stdout, "standard input and a file give the same outline")

    def test_text_file_that_cannot_be_read(self):
        with self.subTest("text file is a directory"):
            self.assertExit(run(["--text-file", str(WORK)]), 1, "is a directory")
        with self.subTest("text file missing"):
            self.assertExit(run(["--text-file", str(WORK / "none.txt")]), 1, "cannot open")

    def test_multiline(self):
        multi = run(["--font-file", QUAD, "--multiline", "--text-file", file("two.txt", b"A\r\nA\n")])
        self.assertExit(multi, 0)
        rows = multi.stdout.decode().split("\n")
        self.assertTrue(rows[0] == "count 8" and rows[1] != rows[5] and rows[1].split()[0] == rows[5].split()[0],
                        f"--multiline stacks the second line below the first: {rows[:9]}")
        # One final line break is dropped: 1,000,001 breaks leave 1,000,001 lines.
        self.assertExit(run(["--font-file", QUAD, "--multiline", "--text-file",
                             file("breaks.txt", b"\n" * 1000001)]), 1,
                        "--multiline: the text has 1000001 lines; at most 1000000")

    def test_multiline_streams_the_same_bytes_as_lines_kept_together(self):
        """Several lines are built one at a time for the streamed formats; with
        --svg the pixel build keeps them all, and the output is made from them
        together. Both give the same bytes and the same warnings."""
        text = file("lines.txt", "AB\n\nE.O\n  \nCAB".encode())
        for fmt in ("text", "json", "csv", "dxf", "svg-path"):
            for units in ("px", "mm", "font"):
                with self.subTest(format=fmt, units=units):
                    args = ["--font-file", QUAD, "--multiline", "--text-file", text, "--format", fmt, "--units", units]
                    streamed = run(args + ["--stats"])
                    kept = run(args + ["--stats", "--svg", str(WORK / "lines.svg")])
                    self.assertExit(streamed, 0)
                    self.assertExit(kept, 0)
                    self.assertEqual(streamed.stdout, kept.stdout)
                    self.assertEqual(streamed.stderr, kept.stderr)

    def test_multiline_lines_never_overlap_under_a_hostile_header(self):
        """A horizontal header whose descender lies above the baseline (and no
        win metrics to use instead) must not bring the lines closer than the
        text takes: the 8, as tall as the ascent, of each line stays clear of
        the next one's."""
        from fontTools.ttLib import TTFont
        font = TTFont(QUAD)
        font["OS/2"].usWinAscent = font["OS/2"].usWinDescent = 0
        font["hhea"].ascent, font["hhea"].descent = 800, 300
        hostile = str(WORK / "hostile-hhea.ttf")
        font.save(hostile)
        p = run(["--font-file", hostile, "--height", "-100", "--multiline", "--format", "json",
                 "--text-file", file("eights.txt", b"8\n8\n8\n")])
        self.assertExit(p, 0)
        doc = json.loads(p.stdout)
        spans = [(min(ys), max(ys)) for ys in
                 ([pt["y"] for f in line["figures"] for pt in f["points"]] for line in doc["lines"])]
        spans.sort()
        self.assertTrue(len(spans) == 3 and all(a[1] <= b[0] for a, b in zip(spans, spans[1:])),
                        f"the lines' spans of y overlap: {spans}, line spacing {doc['font']['lineSpacing']}")

    def test_tabs_and_line_breaks_within_a_line_are_laid_out_as_spaces(self):
        spaced = run(["--font-file", QUAD, "--format", "json", "A A"])
        self.assertExit(spaced, 0)
        want = [f["points"] for f in json.loads(spaced.stdout)["lines"][0]["figures"]]
        for name, c in [("tab", "\t"), ("line feed", "\n"), ("carriage return", "\r"),
                        ("line separator", "\u2028"), ("paragraph separator", "\u2029")]:
            with self.subTest(name):
                p = run(["--font-file", QUAD, "--format", "json", f"A{c}A"])
                self.assertExit(p, 0)
                got = [f["points"] for f in json.loads(p.stdout)["lines"][0]["figures"]]
                self.assertEqual(got, want, "the two A's a space apart, nothing between them")


# ---------------------------------------------------------------------------
# Fonts

class Fonts(CommandLineTest):
    def test_font_files_of_every_kind_of_damage(self):
        quad = Path(QUAD).read_bytes()
        sparse = WORK / "sparse.ttf"
        with open(sparse, "wb") as f:
            f.truncate(1 << 30)
        font_cases = [
            ("font file is a directory", [str(WORK)], 1, "director"),
            ("font file missing", [str(WORK / "none.ttf")], 1, "none.ttf"),
            ("1 GB sparse font file", [str(sparse)], 1, "sparse.ttf"),
            ("font file of garbage", [file("garbage.ttf", os.urandom(4096))], 1, "garbage.ttf"),
            ("WOFF header on TrueType bytes", [file("quad.woff", b"wOFF" + quad[4:])], 1, "quad.woff"),
        ]
        for cut in (12, 100, 300, len(quad) // 2, len(quad) - 40):
            font_cases.append((f"font file cut at {cut} bytes", [file(f"cut{cut}.ttf", quad[:cut])], None, r"\S"))
        for name, args, status, message in font_cases:
            with self.subTest(name):
                p = run(["--font-file", *args, "A"])
                if status is None:
                    # Cut short: either refused as input (1) or built from what the
                    # engine could read (0, with fewer points); never a crash.
                    status = p.returncode if p.returncode in (0, 1) else 1
                    message = None if p.returncode == 0 else message
                self.assertExit(p, status, message)

    def test_font_options_refused_by_name(self):
        option_cases = [
            ("an axis the font lacks", ["--font-file", VAR, "--var", "opsz=12"], "--var: .*opsz"),
            ("an instance the font lacks", ["--font-file", VAR, "--var", "Hairline"], "--var: .*Hairline"),
            ("axes for a font without axes", ["--font-file", QUAD, "--var", "wght=700"], "--var: .*(wght|ax)"),
            ("axis value not a number", ["--font-file", VAR, "--var", "wght=heavy"], "--var: .*wght=heavy"),
            ("axis value infinite", ["--font-file", VAR, "--var", "wght=inf"], "--var: .*wght=inf"),
            ("feature string of garbage", ["--features", "k@rn!!,,"], "--features: .*k@rn"),
            ("face index beyond the file", ["--font-file", QUAD, "--face-index", "3"], "--face-index: .*3"),
            ("face index without a font file", ["--face-index", "1"], "--face-index needs --font-file"),
            ("direction", ["--direction", "up"], "--direction .*up"),
            ("letter spacing", ["--letter-spacing", "1e300"], "--letter-spacing"),
            # Font units at 10 pixels to the em: the spacing is a hundred times
            # larger there than the engine takes; said in the user's pixels.
            ("letter spacing too large outside px", ["--font-file", QUAD, "--height", "-10", "--units", "mm",
                                                     "--letter-spacing", "20000"],
             "--letter-spacing 20000 .*at most 10000"),
            ("language", ["--language", "not a tag"], "--language: .*not a tag"),
            ("script", ["--script", "Latin1"], "--script: .*Latin1"),
            # A cell of 2 pixels in a face whose cell is over four ems: no size
            # derived from the em may be infinite or NaN.
            ("em below half a pixel, mm", ["--face", "DejaVu Math TeX Gyre", "--height", "2", "--units", "mm"],
             "--height 2 gives an em below half a pixel"),
            ("em below half a pixel, px", ["--face", "DejaVu Math TeX Gyre", "--height", "2"],
             "--height 2 gives an em below half a pixel"),
        ]
        for name, args, message in option_cases:
            with self.subTest(name):
                self.assertExit(run([*args, "A"]), 1, message)

    def test_a_font_without_opentype_tables_is_refused(self):
        """A face FreeType reads but HarfBuzz cannot shape (a bare CFF, as Type 1
        and PFR) is refused, never described while another face draws."""
        from fontTools.ttLib import TTFont
        bare = file("bare.cff", TTFont(CUBIC).reader["CFF "])
        for args in (["A"], ["--info"], ["--format", "json", "A"]):
            with self.subTest(" ".join(args)):
                p = run(["--font-file", bare, *args])
                self.assertExit(p, 1, r"--font-file: .*bare\.cff' is a CFF font, which cannot be shaped")
                self.assertEqual(p.stdout, b"")

    def test_damaged_glyph_data_is_named(self):
        """A glyf table cut short in the table directory: the glyphs whose data
        lay beyond its end are left out with a warning naming them; those
        before it are drawn."""
        import struct
        data = bytearray(Path(QUAD).read_bytes())
        from fontTools.ttLib import TTFont
        font = TTFont(QUAD)
        order = font.getGlyphOrder()
        loca = font["loca"]
        cmap = font.getBestCmap()
        # Keep the data of the glyph of "A" and cut the table right after it.
        a = order.index(cmap[ord("A")])
        b = order.index(cmap[ord("B")])
        self.assertLess(a, b)
        for i in range(struct.unpack(">H", data[4:6])[0]):
            record = 12 + 16 * i
            if data[record:record + 4] == b"glyf":
                struct.pack_into(">I", data, record + 12, loca[a + 1])
        cut = file("cutglyf.ttf", bytes(data))
        p = run(["--font-file", cut, "AB"])
        self.assertExit(p, 0, rf"warning: glyph {b} \(B\) of '[^']*cutglyf\.ttf' for character U\+0042 cannot be "
                              r"loaded")
        self.assertNotIn(b"U+0041", p.stderr)
        self.assertRegex(p.stdout.decode(), r"count [1-9]")
        self.assertExit(run(["--font-file", cut, "A"]), 0)
        self.assertNotIn(b"warning", run(["--font-file", cut, "A"]).stderr)

    def test_axis_values_beyond_the_axis_are_clamped_with_a_warning(self):
        """An axis value beyond the axis is used at its nearest end, with a
        warning; settings are read as the engine reads them (the last of an axis
        counts)."""
        clamp_cases = [
            # (--var, the warning or None, the same outline's --var)
            ("wght=2000", r"--var wght=2000 is outside the axis's range \(100 to 900\); 900 is used", "wght=900"),
            ("wght=50", r"--var wght=50 is outside the axis's range \(100 to 900\); 100 is used", "wght=100"),
            ("wght=400,wdth 30", r"--var wdth=30 is outside the axis's range \(50 to 100\); 50 is used", "wdth=50"),
            ("wght=500,wght=5000", r"--var wght=5000 .*; 900 is used", "wght=900"),
            ("wght=5000,wght=500", None, "wght=500"),
            # Past the float range as past the axis: one rule for every number.
            ("wght=1e39", r"--var wght=1e\+39 is outside the axis's range \(100 to 900\); 900 is used", "wght=900"),
            ("wght=-1e39", r"--var wght=-1e\+39 .*; 100 is used", "wght=100"),
            ("wght=1e20", r"--var wght=1e\+20 .*; 900 is used", "wght=900"),
        ]
        for var, warning, same in clamp_cases:
            with self.subTest(f"--var {var}"):
                p = run(["--font-file", VAR, "--var", var, "A"])
                self.assertExit(p, 0, warning)
                warned = b"warning" in p.stderr
                self.assertEqual(warned, warning is not None, "warned")
                self.assertEqual(p.stdout, run(["--font-file", VAR, "--var", same, "A"]).stdout,
                                 f"--var {var} is used as {same}")

    def test_info_escapes_control_characters_of_font_names(self):
        """A font's names go to a terminal: an escape sequence or a line break in
        them is written as an escape, never raw."""
        from fontTools.ttLib import TTFont
        font = TTFont(QUAD)
        for name_id in (1, 4, 16):
            font["name"].removeNames(nameID=name_id)
            font["name"].setName("Evil\x1b[2J\r\nfamily: Forged\u009b", name_id, 3, 1, 0x409)
        evil = str(WORK / "evil.ttf")
        font.save(evil)
        p = run(["--font-file", evil, "--info"])
        self.assertExit(p, 0)
        info = p.stdout.decode()
        self.assertNotRegex(info, "[\x00-\x08\x0b-\x1f\x7f\x80-\x9f]", "control characters printed raw")
        self.assertIn("Evil\\x1B[2J\\x0D\\x0Afamily: Forged\\u009B", info)
        self.assertEqual(len(re.findall(r"^family: ", info, re.M)), 1, "a forged line")

    def test_a_face_fontconfig_substituted_is_named(self):
        face_cases = [
            # (--face, the warning or None)
            ("NoSuchFace", r"warning: no face is named 'NoSuchFace'; fontconfig gave '[^']+' in its place"),
            ("DejaVu Sans", None),
            ("dejavu sans", None),
        ]
        for face, warning in face_cases:
            with self.subTest(face):
                p = run(["--face", face, "A"])
                self.assertExit(p, 0, warning)
                self.assertEqual(b"warning" in p.stderr, warning is not None, "warned")

    def test_a_line_too_long_is_refused_before_it_is_built_naming_the_cause(self):
        """Outside px a line is built at one pixel a font unit whatever the size,
        so a smaller size cannot help there; in px it can."""
        long_line = file("long-line.txt", b"A" * 3_000_000)
        too_long_cases = [
            ("mm", ["--units", "mm"], r"too long for --units mm: .*one pixel a font unit \(1000 an em"),
            ("em at a small size", ["--units", "em", "--height", "-8"], r"too long for --units em: .*one pixel"),
            ("px", ["--height", "-2000"], r"too wide .* at this size; use a smaller size"),
        ]
        for name, args, message in too_long_cases:
            with self.subTest(name):
                p = run(["--font-file", QUAD, *args, "--text-file", long_line, "--output", str(WORK / "long.txt")])
                self.assertExit(p, 2, message)
                if name != "px":
                    self.assertNotIn(b"smaller size", p.stderr)
        with self.subTest("the second of several lines"):
            self.assertExit(run(["--font-file", QUAD, "--units", "mm", "--multiline", "--text-file",
                                 file("lines.txt", b"A\n" + b"A" * 3_000_000)]), 2, "line 2 is too long")

    def test_device_coordinates(self):
        with self.subTest("outline beyond 32-bit device coordinates"):
            self.assertExit(run(["--font-file", HUGE, "--height", "-2000000", "A"]), 2, "does not fit")
        with self.subTest("outline within device coordinates"):
            self.assertExit(run(["--font-file", HUGE, "--height", "-100", "A"]), 0)
        # Each line fits, the lines stacked in the view's picture do not.
        with self.subTest("stacked lines beyond 32-bit device coordinates"):
            self.assertExit(run(["--font-file", QUAD, "--height", "-2000000", "--multiline", "--format", "svg",
                                 "--text-file", file("many.txt", b"A\n" * 1100)]), 2, "does not fit")
        with self.subTest("extent beyond 32 bits"):
            self.assertExit(run(["--height", "-2147483647", "A"]), 2, "Integer overflow")

    def test_no_fonts_at_all_warns_and_prints_count_0(self):
        empty_conf = file("empty-fonts.conf",
                          f'<?xml version="1.0"?>\n<fontconfig><cachedir>{WORK}/fc</cachedir></fontconfig>\n'.encode())
        p = run(["A"], env={"FONTCONFIG_FILE": empty_conf})
        self.assertExit(p, 0, "warning: no font")
        self.assertEqual(p.stdout, b"count 0\n")

    def test_glyph_name_that_is_not_utf8(self):
        """A glyph name that is not UTF-8 (a byte of the ligature's name in the
        post table made 0xFF) is replaced in JSON and CSV, which must stay UTF-8."""
        liga = bytearray((FONTS / "TressaltTest-Liga.ttf").read_bytes())
        at = liga.find(b"\x03f_i")
        self.assertGreaterEqual(at, 0, "the ligature font names its glyph f_i")
        liga[at + 2] = 0xFF
        bad_name = file("badname.ttf", bytes(liga))
        for fmt in ("json", "csv"):
            with self.subTest(fmt):
                p = run(["--font-file", bad_name, "--features", "liga", "--format", fmt, "fi"])
                self.assertExit(p, 0)
                text = p.stdout.decode("utf-8")
                self.assertIn("f\ufffdi", text)
                if fmt == "json":
                    json.loads(text)

    def test_union_at_a_coarse_tolerance_keeps_the_glyphs(self):
        """A tolerance coarser than the glyphs still unites them on a fine grid:
        the figures and their area stay what flattening alone gives."""
        def stats(args):
            p = run(["--font-file", CUBIC, "--format", "svg-path", "--stats", *args, "AgAgAg"])
            m = re.search(r"figures (\d+),.*area ([-\d.]+)", p.stderr.decode())
            return (int(m.group(1)), float(m.group(2))) if p.returncode == 0 and m else (0, 0.0)
        flat_figures, flat_area = stats(["--flatten", "1e9"])
        union_figures, union_area = stats(["--union", "--flatten", "1e9"])
        self.assertTrue(flat_area > 0 and union_figures > 0 and abs(union_area - flat_area) <= 0.005 * flat_area,
                        f"union: {union_figures} figures, area {union_area} (flattened {flat_area})")


# ---------------------------------------------------------------------------
# Output

class Output(CommandLineTest):
    def test_outputs_that_cannot_be_written(self):
        with self.subTest("standard output is full"), open("/dev/full", "wb") as full:
            self.assertExit(run(["鸞驫"], stdout=full), 1, "cannot write standard output")
        with self.subTest("output in a missing folder"):
            self.assertExit(run(["--output", str(WORK / "none" / "x.json"), "--format", "json", "A"]), 1,
                            "cannot write .*none/x.json")
        with self.subTest("output is a folder"):
            self.assertExit(run(["--output", str(WORK), "A"]), 1, "cannot write")
        with self.subTest("svg in a missing folder"):
            self.assertExit(run(["--svg", str(WORK / "none" / "x.svg"), "A"]), 1, "cannot write")

    def test_a_failed_write_leaves_the_old_file_and_nothing_else(self):
        """A write that fails half-way (the file size limit cuts it) leaves the
        old file as it was and no temporary file behind."""
        out_dir = WORK / "cut"
        out_dir.mkdir()
        for fmt, opt in (("json", "--output"), ("svg", "--svg")):
            with self.subTest(f"{fmt} cut short by the file size limit"):
                target = out_dir / f"outline.{fmt}"
                target.write_bytes(b"old")
                args = ["--format", "json", "--output", str(target)] if opt == "--output" else ["--svg", str(target)]
                p = run([*args, "鸞驫" * 20], fsize=4096)
                self.assertExit(p, 1, "cannot write")
                self.assertEqual(target.read_bytes(), b"old")
                self.assertEqual(sorted(os.listdir(out_dir)), [target.name])
                target.unlink()

    def test_an_output_that_names_an_input_is_refused(self):
        """An output that is the same file as an input, or as the other output, by
        any name (hard and symbolic links, a link to a file not made yet), is
        refused before anything is written, and every file stays as it was."""
        d = WORK / "same"
        d.mkdir()
        (d / "poem.txt").write_bytes(b"A")
        shutil.copy(QUAD, d / "f.ttf")
        os.link(d / "poem.txt", d / "hard.txt")
        os.symlink("poem.txt", d / "soft.txt")
        os.symlink("real.svg", d / "l.svg")  # dangling: real.svg is not made yet
        same_cases = [
            ("text file as --output", ["--text-file", "poem.txt", "--output", "poem.txt"], "--output poem.txt .*--text-file"),
            ("font file as --output", ["--font-file", "f.ttf", "--output", "f.ttf", "A"], "--output f.ttf .*--font-file"),
            ("text file as --svg", ["--text-file", "poem.txt", "--svg", "poem.txt"], "--svg poem.txt .*--text-file"),
            ("hard link to the text file", ["--text-file", "poem.txt", "--output", "hard.txt"], "same file"),
            ("symbolic link to the text file", ["--text-file", "soft.txt", "--svg", "poem.txt"], "same file"),
            ("font file by another path", ["--font-file", "f.ttf", "--output", "./sub/../f.ttf", "A"], "same file"),
            ("--svg a link to the missing --output", ["--svg", "l.svg", "--output", "real.svg", "A"], "same file"),
        ]
        (d / "sub").mkdir()
        before = {n: (d / n).read_bytes() for n in ("poem.txt", "f.ttf")}
        for name, args, message in same_cases:
            with self.subTest(name):
                p = subprocess.run([TOOL, *args], capture_output=True, cwd=d, timeout=120)
                self.assertExit(p, 1, message)
                self.assertEqual({n: (d / n).read_bytes() for n in before}, before, "inputs unchanged")
                self.assertFalse((d / "real.svg").exists(), "nothing written through the link")
        with self.subTest("a device is no input to keep"):
            self.assertExit(run(["--text-file", "/dev/null", "--output", "/dev/null"]), 0)

    def test_a_failed_run_leaves_every_old_file(self):
        """The outputs are opened before anything is built and replaced together
        only once all were written: a run that fails leaves the old picture."""
        d = WORK / "failed"
        d.mkdir()
        view = d / "view.svg"
        failed_runs = [
            ("output in a missing folder", ["--output", str(d / "none" / "x.json"), "--format", "json"]),
            ("output on a full device", ["--output", "/dev/full"]),
            ("a line too long to build", ["--units", "mm", "--font-file", QUAD, "--height", "-2000000"]),
        ]
        for name, args in failed_runs:
            with self.subTest(name):
                view.write_bytes(b"old")
                text = file("failed.txt", b"A" * (800_000 if "--height" in args else 1))
                p = run(["--svg", str(view), *args, "--text-file", text])
                self.assertNotEqual(p.returncode, 0, "the run fails")
                self.assertEqual(view.read_bytes(), b"old")
                self.assertEqual(sorted(os.listdir(d)), ["view.svg"], "no temporary file left")

    def test_an_output_file_is_written_whole(self):
        out_dir = WORK / "whole"
        out_dir.mkdir()
        p = run(["--format", "csv", "--output", str(out_dir / "ok.csv"), "A"])
        self.assertExit(p, 0)
        self.assertTrue((out_dir / "ok.csv").read_bytes().startswith(b"index,"), "csv file written")
        self.assertNotEqual((out_dir / "ok.csv").stat().st_mode & 0o777, 0o600,
                            "an output file is readable by others as any new file")


if __name__ == "__main__":
    TOOL, FONTS, WORK = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    QUAD = str(FONTS / "TressaltTest-Quad.ttf")
    HUGE = str(FONTS / "TressaltTest-Huge.ttf")
    VAR = str(FONTS / "TressaltTest-Var.ttf")
    CUBIC = str(FONTS / "TressaltTest-Cubic.otf")
    shutil.rmtree(WORK, ignore_errors=True)
    WORK.mkdir(parents=True)
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
