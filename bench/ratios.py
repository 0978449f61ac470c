#!/usr/bin/env python3
"""Prints the benchmark ratios from Google Benchmark's JSON output (medians when
the run had repetitions) and says which goals are met. Standard library only.
Times are processor times, but for start-up (wall time to the first paint), the
export commands (wall time from start to exit) and the rows timed by hand (wall
time of the work alone)."""
import json
import re
import sys


def load(path):
    with open(path) as f:
        data = json.load(f)
    times = {}
    counters = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        # Rows timed by hand (they prepare something before each iteration) are
        # named with this ending; their time is the wall time of the work alone,
        # and their processor time counts the preparing as well.
        manual = name.endswith("/manual_time")
        name = name.removesuffix("/manual_time")
        kind = b.get("aggregate_name", "")
        if kind not in ("", "median"):
            continue
        if kind == "" and name in times and b.get("run_type") != "aggregate":
            continue  # keep the first plain run when there are no aggregates
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b.get("time_unit", "ns")]
        # Processor time of the measuring thread for what runs in this process (a
        # loaded machine stretches wall time, not that); the start-up probes are
        # timed by hand as wall time until the first paint.
        key = "real_time" if manual or name.startswith(("startUp/", "BM_Export_Command/")) else "cpu_time"
        times[name] = b[key] * scale
        counters[name] = b
    return times, counters


def fmt(seconds):
    if seconds is None:
        return "-"
    if seconds < 1e-3:
        return f"{seconds * 1e6:.1f} us"
    return f"{seconds * 1e3:.2f} ms"


def main():
    times, counters = load(sys.argv[1])
    lengths = [10, 100, 1000, 10000]
    goals = []
    print("Building a line never built before (median time; ratio = other / fresh)")
    print(f"{'text':10} {'length':>6} {'fresh':>10} {'cairo':>16} {'Qt':>16} {'HarfBuzz':>16} {'FreeType':>16} "
          f"{'copy floor':>16} {'shaping floor':>16}")
    for script in ("japanese", "latin"):
        for n in lengths:
            fresh = times.get(f"fresh/{script}/{n}")
            row = [f"{script:10} {n:>6} {fmt(fresh):>10}"]
            for other in ("cairo", "qt", "harfbuzz", "freetype", "floorCopy", "shapeFloor"):
                t = times.get(f"{other}/{script}/{n}")
                ratio = f"{t / fresh:.2f}x" if t and fresh else "-"
                row.append(f"{fmt(t):>9} {ratio:>6}")
            print(" ".join(row))

    print("\nA fresh build against cairo and against its floor (one HarfBuzz call over the line plus the copy)")
    for script in ("japanese", "latin"):
        for n in (1000, 10000):
            fresh = times.get(f"fresh/{script}/{n}")
            cairo, floor = times.get(f"cairo/{script}/{n}"), times.get(f"shapeFloor/{script}/{n}")
            if not fresh:
                continue
            parts = [f"  {script:10} {n:>6}: fresh {fmt(fresh)}"]
            if cairo:
                parts.append(f"fresh / cairo {fresh / cairo:.2f}")
                goals.append((f"fresh {n:,} {script}: at most 0.2x cairo", fresh / cairo, 0.2))
            if floor:
                parts.append(f"fresh / floor {fresh / floor:.2f}")
                goals.append((f"fresh {n:,} {script}: at most 1.5x the shaping floor", fresh / floor, 1.5))
            print(", ".join(parts))
    for script in ("japanese", "latin"):
        fresh, hb = times.get(f"fresh/{script}/1000"), times.get(f"harfbuzz/{script}/1000")
        if fresh and hb:
            goals.append((f"fresh 1,000 {script}: at most 1/3 of uncached HarfBuzz", fresh / hb, 1 / 3))

    print("\nThe first build after a font change (no glyph outline cached), 1,000 characters")
    for script in ("japanese", "latin"):
        change, fresh = times.get(f"fontChange/{script}/1000"), times.get(f"fresh/{script}/1000")
        ft = times.get(f"freetypeDistinct/{script}/1000")
        if not change:
            continue
        glyphs = counters.get(f"freetypeDistinct/{script}/1000", {}).get("glyphs", 0)
        parts = [f"  {script:10}: {fmt(change)}"]
        if fresh:
            parts.append(f"{change / fresh:.2f}x fresh ({fmt(fresh)})")
            goals.append((f"font change 1,000 {script}: at most 2x the fresh build", change / fresh, 2.0))
        if ft:
            parts.append(f"{change / ft:.2f}x FreeType loading its {glyphs:.0f} distinct glyphs ({fmt(ft)})")
        print(", ".join(parts))

    print("\nPainting the view (1280 x 200)")
    for ratio in ("", "_Ratio2"):
        row = [f"pixel ratio {2 if ratio else 1}, the same outline again:"]
        for n in lengths:
            row.append(f"{n}: {fmt(times.get(f'BM_PaintView{ratio}/{n}'))}")
        print("  ".join(row))
    row = ["after a change (every paint the first of what it shows):"]
    for n in (100, 10000):
        row.append(f"{n}: {fmt(times.get(f'BM_PaintView_Changed/{n}'))}")
    print("  ".join(row))
    row = ["plain painter calls, the same picture (bare view):"]
    for n in lengths:
        row.append(f"{n}: {fmt(times.get(f'BM_PaintView_Bare/{n}'))}")
    print("  ".join(row))
    p100, p10k = times.get("BM_PaintView/100"), times.get("BM_PaintView/10000")
    if p100 and p10k:
        goals.append(("paint 10,000 chars: at most 1.5x painting 100", p10k / p100, 1.5))
    c100, c10k = times.get("BM_PaintView_Changed/100"), times.get("BM_PaintView_Changed/10000")
    if c100 and c10k:
        goals.append(("paint 10,000 chars after a change: at most 1.5x painting 100", c10k / c100, 1.5))
    r1, r2 = times.get("BM_PaintView/1000"), times.get("BM_PaintView_Ratio2/1000")
    if r1 and r2:
        goals.append(("paint at pixel ratio 2: at most 3x ratio 1 (1,000 chars)", r2 / r1, 3.0))

    print("\nKey press to painted frame, automatic on (a key event into the edit box)")
    print("  floor: a bare Qt window of the same widgets taking the same key and painting the same picture with")
    print("  plain painter calls, building nothing; beside it its parts: the bare line edit and the bare view's paint")
    print("  build: the engine's build of the line edited at its end (editEnd)")
    print(f"{'length':>6} {'key press':>10} {'build':>10} {'floor':>10} {'bare edit':>10} {'bare paint':>10} "
          f"{'key/build':>9} {'(key-floor)/build':>17}")
    for n in (100, 1000, 10000):
        key, build = times.get(f"BM_Keystroke/{n}"), times.get(f"editEnd/japanese/{n}")
        floor = times.get(f"BM_Keystroke_BareWindow/{n}")
        bare, paint = times.get(f"BM_Keystroke_BareLineEdit/{n}"), times.get(f"BM_PaintView_Bare/{n}")
        if not (key and build):
            continue
        over = f"{(key - floor) / build:.2f}" if floor else "-"
        print(f"{n:>6} {fmt(key):>10} {fmt(build):>10} {fmt(floor):>10} {fmt(bare):>10} {fmt(paint):>10} "
              f"{key / build:>9.2f} {over:>17}")
        spliced = counters.get(f"BM_Keystroke/{n}", {})
        if "spliced_layouts" in spliced:
            print(f"{'':>6} per key press: {spliced['spliced_layouts']:.2f} layouts and "
                  f"{spliced['spliced_paths']:.2f} paths spliced from the line before")
        goals.append((f"key press {n:,}: at most 2x the build alone", key / build, 2.0))
        if floor:
            goals.append((f"key press {n:,}: at most the bare window + 2x the build (in builds)",
                          (key - floor) / build, 2.0))

    print("\nA line built before, edited in one place (editEnd: a character changed at its end, as typing;"
          " edit: one inserted in its middle), against copying its point list")
    for script in ("japanese", "latin"):
        for n in (1000, 10000):
            floor, cairo = times.get(f"floorCopy/{script}/{n}"), times.get(f"cairo/{script}/{n}")
            for row in ("editEnd", "edit"):
                e = times.get(f"{row}/{script}/{n}")
                if not e:
                    continue
                ratio = f", {e / floor:.2f}x the copy" if floor else ""
                print(f"  {row:8} {script:10} {n:>6}: {fmt(e)}{ratio} (copy {fmt(floor)}, cairo {fmt(cairo)})")
                if floor:
                    goals.append((f"{row} {n:,} {script}: at most 4x copying the list", e / floor, 4.0))
                if script == "latin" and cairo:
                    goals.append((f"{row} {n:,} latin: at most 0.2x cairo", e / cairo, 0.2))

    # The benchmark's second argument is the run (format and steps); the first
    # run is the text format, whose bytes a point every other is held to.
    peaks = []
    for k, c in counters.items():
        m = re.match(r"BM_OutlinePointsPeak/40000/(\d+)(/iterations:1)?$", k)
        if m and c.get("bytes_per_point"):
            peaks.append((int(m.group(1)), c))
    peaks.sort(key=lambda p: p[0])
    text_bpp = next((c["bytes_per_point"] for i, c in peaks if i == 0), None)
    if peaks:
        print(f"\noutline-points, 40,000 characters ({peaks[0][1]['points'] / 1e6:.2f} million points), peak memory:")
    for i, c in peaks:
        label = c.get("label") or "text"
        against = f", {c['bytes_per_point'] / text_bpp:.2f}x the text format's" if text_bpp and i else ""
        print(f"  {label:22} {c['peak_kb'] / 1024:8.1f} MB, {c['bytes_per_point']:6.1f} bytes a point{against}")
        if i == 0:
            goals.append(("outline-points 40,000 chars: at most 16 bytes a point at peak", c["bytes_per_point"], 16.0))
        elif text_bpp and "--union" not in label:
            goals.append((f"outline-points {label}: at most 2x the text format's bytes a point",
                           c["bytes_per_point"] / text_bpp, 2.0))

    lines = next((c for k, c in counters.items() if k.startswith("BM_OutlinePointsPeak_Lines/")), None)
    if lines and "bytes_per_line" in lines:
        print(f"outline-points, 50,000 stacked lines of two kanji (--multiline, json): peak "
              f"{lines['peak_kb'] / 1024:.1f} MB, {lines['bytes_per_line']:.0f} bytes a line above one such line")

    export_rows = [(f, counters.get(f"BM_Export_{f}/10000")) for f in ("Json", "Csv", "Text")]
    if any(c for _, c in export_rows):
        print("\nExporting 10,000 characters in the process (the engine's list written to a file), against a build"
              " of the line with glyphs and shaping cached, a fresh build, and the floor of writing as many bytes")
        for f, c in export_rows:
            if not c:
                continue
            print(f"  {f.lower():5} {fmt(times[f'BM_Export_{f}/10000'])}, {c['bytes'] / 1e6:.1f} MB: "
                  f"{c['x_cached_build']:.1f}x cached build, {c['x_fresh_build']:.1f}x fresh build, "
                  f"{c['x_floor']:.2f}x the floor ({c['floor_ms']:.2f} ms)")
            if f != "Text":
                goals.append((f"{f.lower()} 10,000 in the process: at most 2x a fresh build", c["x_fresh_build"], 2.0))
    union = times.get("BM_Export_Union/1000")
    if union:
        print(f"  --union of 1,000 characters ({counters['BM_Export_Union/1000'].get('figures', 0):.0f} figures after): "
              f"{fmt(union)}")

    def command(fmt_index, to):
        key = next((k for k in times if k.startswith(f"BM_Export_Command/10000/{fmt_index}/{to}/")), None)
        return (times[key], counters[key].get("cpu_ms", 0) / 1e3) if key else (None, None)

    build_wall, build_cpu = command(0, 0)
    if build_wall:
        print("\noutline-points on 10,000 characters as the user runs it (a new process, wall time start to exit;"
              " processor time after it), against a process that builds the line as outline-points does and exits")
        print(f"  build alone: {fmt(build_wall)} ({fmt(build_cpu)})")
        for fmt_index, name in ((1, "text"), (2, "json"), (3, "csv")):
            for to, where in ((0, "to a file"), (1, "to standard output")):
                wall, cpu = command(fmt_index, to)
                if not wall:
                    continue
                print(f"  {name:4} {where:18}: {fmt(wall)} ({fmt(cpu)}), {wall / build_wall:.2f}x the build "
                      f"({cpu / build_cpu:.2f}x in processor time)")
                if name != "text":
                    goals.append((f"outline-points {name} 10,000 {where}: at most 2x the build (wall time)",
                                  wall / build_wall, 2.0))
                    goals.append((f"outline-points {name} 10,000 {where}: at most 2x the build (processor time)",
                                  cpu / build_cpu, 2.0))

    op = next((k for k in times if k.startswith("startUp/outline_points")), None)
    if op:
        cpu = counters.get(op, {}).get("cpu_ms")
        print(f"\noutline-points on a short line, start to exit: {fmt(times[op])}"
              + (f" ({cpu:.1f} ms of processor time)" if cpu else ""))
        goals.append(("outline-points short line, start to exit: under 20 ms", times[op] * 1000, 20.0))

    st = {k: v for k, v in times.items() if k.startswith("startUp/") and not k.startswith("startUp/outline_points")}
    t_ours = next((v for k, v in st.items() if k.startswith("startUp/tressalt/")), None)
    t_file = next((v for k, v in st.items() if k.startswith("startUp/tressalt_with_font_file/")), None)
    t_bare = next((v for k, v in st.items() if "bare_qt" in k), None)
    m_ours = next((c.get("peak_kb") for k, c in counters.items() if k.startswith("startUp/tressalt/")), None)
    m_bare = next((c.get("peak_kb") for k, c in counters.items() if k.startswith("startUp/bare_qt")), None)
    print(f"\nStart-up to first paint: Tressalt {fmt(t_ours)}, bare Qt window {fmt(t_bare)}")
    if m_ours and m_bare:
        print(f"Peak memory at first paint: Tressalt {m_ours / 1024:.1f} MB, bare Qt window {m_bare / 1024:.1f} MB")
    if t_ours and t_bare:
        goals.append(("start-up: at most 1.3x the bare Qt window", t_ours / t_bare, 1.3))
    if t_ours and t_file:
        print(f"Start-up with the Japanese face's file on the command line: {fmt(t_file)}")
        goals.append(("start-up with a 6 MB font file: at most 1.1x the plain start-up", t_file / t_ours, 1.1))
    if m_ours and m_bare:
        goals.append(("start-up memory: at most 30 MB above the bare Qt window (MB)", (m_ours - m_bare) / 1024, 30.0))

    print("\nGoals")
    for text, value, limit in goals:
        print(f"  {'met   ' if value <= limit else 'MISSED'} {text}: {value:.2f} (limit {limit:.2f})")


if __name__ == "__main__":
    main()
