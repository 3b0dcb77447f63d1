#!/usr/bin/env python3
"""The browser build on a phone, end to end, in headless chromium with emulated touches: a first
launch in a landscape and a portrait phone view, the driver name typed through the page's keyboard
bridge, the main menu, Rookie, PLAY, ten seconds of race driven by touches on GAS and an arrow,
the race screen's screenshot on the grid, then a reload that keeps the name and the cash, and a
reload with the server stopped, served by the page's worker.

  tests/web/phone_test.py [SITE_FOLDER] [--shots FOLDER]   (default build-web/site, build-web/e2e)
Exit code 0 when both views passed."""
import argparse
import base64
import json
import math
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import browser  # noqa: E402

NAME = "Ann"
VIEWS = {"landscape": (915, 412), "portrait": (412, 915)}
BOOT_SECONDS = 120  # compiling the wasm and the first frames in software GL on a loaded machine


def find(page, name):
    return page.evaluate(f"Module.dirtlineFind && Module.calledRun ? Module.dirtlineFind({json.dumps(name)}) : null") or {}


def wait_widget(page, name, timeout=60):
    found = page.wait_for(f"(() => {{ const f = Module.dirtlineFind && Module.calledRun && "
                          f"Module.dirtlineFind({json.dumps(name)}); return f && f.found && f.centre ? f : null }})()",
                          timeout, f"the widget {name}")
    return found


def tap_widget(page, name, timeout=60):
    found = wait_widget(page, name, timeout)
    page.tap(*found["centre"])
    page.pump(0.3)
    return found


def wait_scene(page, scene, timeout=60):
    page.wait_for(f"(() => {{ const f = Module.dirtlineFind && Module.calledRun && Module.dirtlineFind('-'); "
                  f"return f && f.scene === {json.dumps(scene)} }})()", timeout, f"the scene {scene}")


def check_race_picture(page, width, height, path):
    """The race screen was drawn: the page's size at ratio 2, a varied picture, not one flat colour."""
    page.screenshot(path)
    small = page.send("Page.captureScreenshot", format="png",
                      clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 0.25})["data"]
    w, h, rows = browser.png_pixels(base64.b64decode(small))
    # A quarter of the page at device pixel ratio 2: half its size in pixels.
    assert abs(w - width / 2) <= 1 and abs(h - height / 2) <= 1, f"screenshot is {w}x{h}"
    counts = {}
    for row in rows:
        for p in row:
            key = (p[0] >> 4, p[1] >> 4, p[2] >> 4)
            counts[key] = counts.get(key, 0) + 1
    top = max(counts.values()) / (w * h)
    assert len(counts) > 40 and top < 0.6, f"the race screen looks empty: {len(counts)} colours, {top:.0%} one colour"
    return len(counts), top


def run_view(site, view, shots):
    width, height = VIEWS[view]
    with browser.Site(site) as server, browser.Browser() as b:
        url = server.url
        page = b.page
        page.phone(width, height, 2)
        page.send("Page.navigate", url=url + "?seed=7")

        # First launch: the name panel, its field raises the page's keyboard box.
        field = wait_widget(page, "NameField", BOOT_SECONDS)
        assert field["scene"] == "Main_Menu", field
        page.wait_for("Module.dirtlineFind('InputPanel').alpha === 1", 20, "the first launch's name panel")
        page.tap(*field["centre"])
        page.wait_for("document.activeElement && document.activeElement.id === 'keyboard'", 20,
                      "the keyboard bridge to take the focus")
        page.send("Input.insertText", text=NAME)
        page.pump(0.5)
        typed = wait_widget(page, "NameField").get("text")
        assert typed == NAME, f"the name field shows {typed!r}"
        tap_widget(page, "ConfirmButton")
        page.wait_for("document.activeElement && document.activeElement.id !== 'keyboard'", 20,
                      "the keyboard to close")

        states = page.evaluate("Module.dirtlineAudioStates()")
        assert "running" in states, f"the sound did not start with the touches: {states}"
        tap_widget(page, "RookieButton")
        wait_scene(page, "Menu_Choose_Race_Rookie")
        cash = wait_widget(page, "Cash")["text"]
        tap_widget(page, "PlayButton")
        wait_scene(page, "Canada", 90)

        # The car (named after its driver) moves under the touches once the lights are out.
        page.wait_for(f"(() => {{ const f = Module.dirtlineFind({json.dumps(NAME)}); return f && f.found }})()", 60,
                      "the player's car")
        gas, arrow = wait_widget(page, "Accelerate"), wait_widget(page, "Right")
        page.wait_for("(() => { const f = Module.dirtlineFind('Lights'); return f && !f.found })()", 60,
                      "the start lights to go out")
        # The picture is judged on the grid, where every run sees the same cars, track and trees;
        # ten seconds later the car may stand in open grass that fills the screen with one green.
        shot = os.path.join(shots, f"{view}-race.png")
        colours, flat = check_race_picture(page, width, height, shot)
        start = find(page, NAME)["world"]
        page.touch("touchStart", {0: tuple(gas["centre"])})
        page.pump(3)
        page.touch("touchStart", {0: tuple(gas["centre"]), 1: tuple(arrow["centre"])})
        page.pump(2)
        page.touch("touchEnd", {0: tuple(gas["centre"])})
        page.pump(5)
        end = find(page, NAME)["world"]
        page.screenshot(os.path.join(shots, f"{view}-race-driven.png"))
        page.touch("touchEnd", {})
        moved = math.dist(start[::2], end[::2])
        print(f"  {view}: car moved {moved:.1f} m in 10 s ({start} -> {end}); screenshot {shot} "
              f"({colours} colours)")
        assert moved > 5, f"the car moved only {moved:.1f} m under GAS"

        # A reload keeps the save: no name panel, the same cash.
        page.wait_for("document.readyState === 'complete'", 10, "the page")
        assert any("saves stored" in line for line in page.console), "the saves were never stored"
        page.send("Page.reload", ignoreCache=False)
        page.pump(1)
        wait_widget(page, "RookieButton", BOOT_SECONDS)
        files = page.evaluate("FS.readdir('/save').filter(n => n[0] !== '.')")
        assert find(page, "InputPanel").get("alpha") == 0, \
            f"the name panel showed again after the reload (save files {files}):\n" + "\n".join(page.console[-20:])
        tap_widget(page, "RookieButton")
        wait_scene(page, "Menu_Choose_Race_Rookie")
        cash_after = wait_widget(page, "Cash")["text"]
        assert cash_after == cash, f"cash {cash!r} before the reload, {cash_after!r} after"
        print(f"  {view}: after the reload the name stays and the cash shows {cash_after!r}; save files {files}")
        page.screenshot(os.path.join(shots, f"{view}-menu-after-reload.png"))

        # Installed for offline play: the worker controls the page, and with the server gone a
        # reload still boots into the menu from the kept copy. (The page's own offline emulation
        # would not reach the worker's fetches.)
        page.wait_for("navigator.serviceWorker.controller !== null", 30, "the offline worker to take the page")
        server.stop()
        page.send("Page.reload", ignoreCache=False)
        page.pump(1)
        wait_widget(page, "RookieButton", BOOT_SECONDS)
        print(f"  {view}: offline, a reload boots from the kept copy")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--shots", default=os.path.join(root, "build-web", "e2e"))
    parser.add_argument("--view", choices=sorted(VIEWS), action="append")
    options = parser.parse_args()
    os.makedirs(options.shots, exist_ok=True)
    failed = []
    for view in options.view or ["landscape", "portrait"]:
        began = time.time()
        try:
            run_view(options.site, view, options.shots)
            print(f"PASS {view} phone view ({time.time() - began:.0f} s)")
        except Exception as error:  # one view's failure is reported, the other still runs
            failed.append(view)
            print(f"FAIL {view} phone view: {error}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
