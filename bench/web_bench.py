#!/usr/bin/env python3
"""The browser build's figures: the download (each file and the total, gzipped as a server sends
them) and the frames per second of the drawn race (Canada) in headless chromium at 915x412 with
software GL, counted over the browser's animation frames, at which the game draws one frame each;
the page draws at pixel ratio 1 unless its address asks for more, so both are measured. Each run
starts from a fresh profile, which plays the browser's default graphics level (Low).

  bench/web_bench.py [SITE_FOLDER]    (default build-web/site)
One "name: value" line per figure."""
import gzip
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import browser  # noqa: E402

WARM_UP, MEASURE = 4.0, 10.0
GL = {"SwiftShader": ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
      "Mesa llvmpipe through ANGLE": ["--use-gl=angle", "--use-angle=gl-egl"]}


def download(site):
    total = 0
    for name in ("index.html", "page.js", "dirtline.js", "dirtline.wasm", "dirtline.data"):
        with open(os.path.join(site, name), "rb") as f:
            size = len(gzip.compress(f.read(), 9))
        total += size
        if name.startswith("dirtline."):
            print(f"download {name[9:]}, gzipped: {size / 1e6:.2f} MB")
    print(f"download, gzipped: {total / 1e6:.2f} MB")


def race_fps(site, gl, draw_ratio):
    with browser.serve(site) as url, browser.Browser(gl=GL[gl]) as b:
        page = b.page
        page.phone(915, 412, 2)
        page.send("Page.navigate", url=url + f"?scene=Canada&seed=7&ratio={draw_ratio}")
        page.wait_for("(() => { const f = Module.calledRun && Module.dirtlineFind('Lights');"
                      " return f && f.scene === 'Canada' })()", 180, "the race")
        page.evaluate("window.frames_ = 0; (function count() { frames_++; requestAnimationFrame(count) })(); 1")
        page.pump(WARM_UP)
        first = page.evaluate("[frames_, performance.now()]")
        page.pump(MEASURE)
        last = page.evaluate("[frames_, performance.now()]")
        return (last[0] - first[0]) / ((last[1] - first[1]) / 1000)


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                               "build-web", "site")
    download(site)
    for gl in GL:
        for ratio in (1, 2):
            print(f"drawn race on a 915x412 phone at pixel ratio 2, drawn at ratio {ratio}"
                  f"{' (the default)' if ratio == 1 else ''}, {gl}: {race_fps(site, gl, ratio):.1f} fps", flush=True)


if __name__ == "__main__":
    main()
