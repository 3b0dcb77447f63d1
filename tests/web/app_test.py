#!/usr/bin/env python3
"""The browser build as an installed app on a phone's bad day, in headless chromium: saves refused
by a full storage quota, shown to the player and stored once space returns (and Enter confirming
the name); a second tab on the same save refused until the first closes, and flags from the
address that are not the game's ignored; the kept copy starting the game with the server
answering 503, a Wi-Fi sign-in page, no answer at all, and stopped (once the game came compressed
and the browser found the page installable); a new version offered on the
menu and taken; a page without WebGL 2 told so; a hidden page pausing the race and its sound; a
lost GL context given back and the game drawing again where it was; a notch's insets kept free.

  tests/web/app_test.py [SITE_FOLDER] [--shots FOLDER] [--case NAME]...
Exit code 0 when every case passed."""
import argparse
import base64
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import browser  # noqa: E402
from phone_test import BOOT_SECONDS, find, tap_widget, wait_scene, wait_widget  # noqa: E402

SAVED_KEYS = """new Promise((done, failed) => {
  const open = indexedDB.open("/save");
  open.onerror = () => failed(open.error);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return done(0); }
    const count = db.transaction("FILE_DATA").objectStore("FILE_DATA").count();
    count.onsuccess = () => { db.close(); done(count.result); };
    count.onerror = () => failed(count.error);
  };
})"""


def notice(page):
    return page.evaluate("(() => { const n = document.getElementById('notice'); return n.hidden ? '' : n.textContent })()")


def open_on_phone(page, url):
    page.phone(915, 412, 2)
    page.send("Page.navigate", url=url)


def type_name_and_press_enter(page, name):
    field = wait_widget(page, "NameField", BOOT_SECONDS)
    page.tap(*field["centre"])
    page.wait_for("document.activeElement && document.activeElement.id === 'keyboard'", 20,
                  "the keyboard bridge to take the focus")
    page.send("Input.insertText", text=name)
    page.pump(0.5)
    for kind in ("keyDown", "keyUp"):
        page.send("Input.dispatchKeyEvent", type=kind, key="Enter", code="Enter", windowsVirtualKeyCode=13)
    page.wait_for("Module.dirtlineFind('InputPanel').alpha === 0", 20, "Enter to confirm the name")


def saves_refused_by_a_full_quota(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        page = b.page
        page.phone(915, 412, 2)
        origin = server.url.rstrip("/")
        page.send("Storage.overrideQuotaForOrigin", origin=origin, quotaSize=2048)
        page.send("Page.navigate", url=server.url)
        wait_widget(page, "NameField", BOOT_SECONDS)
        page.wait_for("Module.dirtlineSaveProblem() !== ''", 60, "the refused store to be noticed")
        page.wait_for("!document.getElementById('notice').hidden", 10, "the notice on the menu")
        shown = notice(page)
        assert "Not saved" in shown and "full" in shown, f"the menu's notice says {shown!r}"
        assert page.evaluate(SAVED_KEYS) == 0, "something reached IndexedDB through a 2048-byte quota"
        page.screenshot(os.path.join(shots, "app-saves-refused.png"))
        assert not any("saves stored" in line for line in page.console), "a refused store was reported stored"

        # The name typed while nothing can be stored is kept in memory and stored with the retry.
        type_name_and_press_enter(page, "Ann")
        page.send("Storage.overrideQuotaForOrigin", origin=origin)  # space returns
        page.wait_for("Module.dirtlineSaveProblem() === ''", 60, "a retried store to succeed")
        assert any("saves stored" in line for line in page.console), page.console[-10:]
        page.wait_for("document.getElementById('notice').hidden", 5, "the notice to go")
        assert page.evaluate(SAVED_KEYS) > 0, "the retry reported success with nothing in IndexedDB"
        page.send("Page.reload", ignoreCache=False)
        page.pump(1)
        wait_widget(page, "RookieButton", BOOT_SECONDS)
        assert find(page, "InputPanel").get("alpha") == 0, "the name typed while the quota was full was lost"
        print(f"  refused stores shown ({shown!r}), retried and kept after space returned")


def one_game_at_a_time(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        first = b.page
        # Flags an address must not set: a save folder elsewhere, a stop after one frame.
        open_on_phone(first, server.url + "?data-dir=/elsewhere&frames=1&seed=7")
        wait_widget(first, "NameField", BOOT_SECONDS)
        arguments = first.evaluate("Module.arguments")
        assert "--data-dir" in arguments and "/elsewhere" not in arguments and "--frames" not in arguments, arguments
        assert "--seed" in arguments, arguments
        assert any('"data-dir" is not one of the game\'s flags' in line for line in first.console), first.console[-10:]

        second = b.open_page(server.url)
        try:
            second.wait_for("document.getElementById('status').textContent.includes('already open')", 30,
                            "the second tab's refusal")
            second.pump(3)
            assert second.evaluate("typeof FS === 'undefined'"), "the second tab started the game beside the first"
            second.screenshot(os.path.join(shots, "app-second-tab.png"))
            first.send("Page.close")
            wait_widget(second, "NameField", BOOT_SECONDS)
        finally:
            second.close()
        print("  a second tab waited with a message and started once the first closed")


def kept_copy_on_a_bad_network(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        page = b.page
        open_on_phone(page, server.url + "?seed=7")
        wait_widget(page, "NameField", BOOT_SECONDS)
        page.wait_for("navigator.serviceWorker.controller !== null", 60, "the offline worker to take the page")
        sizes = page.evaluate("performance.getEntriesByType('resource').filter((e) => /dirtline\\.(wasm|data)$/.test(e.name))"
                              ".map((e) => [e.encodedBodySize, e.decodedBodySize])")
        assert len(sizes) == 2 and all(0 < sent < size for sent, size in sizes), f"sent uncompressed: {sizes}"
        errors = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
        assert not errors, f"the browser would not install the page: {errors}"
        manifest = page.send("Page.getAppManifest")
        assert not manifest.get("errors"), manifest.get("errors")
        for line in ('"id"', '"purpose": "any"', '"purpose": "maskable"', '"form_factor": "wide"'):
            assert line in manifest["data"], f"the manifest has no {line}"
        for answer in ("503", "portal", "stall", "stopped"):
            if answer == "stopped":
                server.stop()
            else:
                server.set_answer(answer)
            began = time.time()
            page.send("Page.reload", ignoreCache=False)
            page.pump(1)
            wait_widget(page, "NameField", BOOT_SECONDS)
            assert page.evaluate("document.title") == "Dirtline", page.evaluate("document.title")
            print(f"  server {answer}: the kept copy reached the menu in {time.time() - began:.0f} s")
        page.screenshot(os.path.join(shots, "app-offline-menu.png"))
        kept = page.evaluate("caches.match('index.html').then((r) => r.text())")
        assert "page.js" in kept, "the kept page was replaced: " + kept[:200]


def new_version_between_races(site, shots):
    folder = tempfile.mkdtemp(prefix="dirtline-site-")
    try:
        shutil.copytree(site, folder, dirs_exist_ok=True)
        with browser.Site(folder) as server, browser.Browser() as b:
            page = b.page
            open_on_phone(page, server.url)
            wait_widget(page, "NameField", BOOT_SECONDS)
            page.wait_for("navigator.serviceWorker.controller !== null", 60, "the offline worker to take the page")
            old = page.evaluate("caches.keys()")
            worker = os.path.join(folder, "sw.js")
            with open(worker) as f:
                text = f.read()
            with open(worker, "w") as f:
                f.write(re.sub(r'"version": "[^"]*"', '"version": "next"', text, count=1))
            for stale in (worker + ".br", worker + ".gz"):
                os.remove(stale)
            # The page looks for a new version by itself between races, hourly: two hours pass.
            page.evaluate("(() => { const now = Date.now; Date.now = () => now() + 2 * 3600e3; return 1 })()")
            page.wait_for("!document.getElementById('update').hidden", 60, "the offer to restart into the new version")
            # Never offered during a race: only once the race is left.
            type_name_and_press_enter(page, "Ann")
            tap_widget(page, "RookieButton")
            wait_scene(page, "Menu_Choose_Race_Rookie")
            tap_widget(page, "PlayButton")
            wait_scene(page, "Canada", 90)
            page.pump(3)
            assert page.evaluate("document.getElementById('update').hidden"), "a restart was offered mid-race"
            tap_widget(page, "PauseButton")
            tap_widget(page, "QuitButton")
            page.wait_for("!document.getElementById('update').hidden", 60, "the offer once the race was left")
            page.screenshot(os.path.join(shots, "app-update-offered.png"))
            box = page.evaluate("(() => { const r = document.getElementById('update').getBoundingClientRect();"
                                " return [r.left + r.width / 2, r.top + r.height / 2] })()")
            page.tap(*box)
            page.pump(2)
            wait_widget(page, "RookieButton", BOOT_SECONDS)
            page.wait_for("caches.keys().then((k) => k.length === 1 && k[0] === 'dirtline-next')", 30,
                          "the old version's cache to go")
            print(f"  a new version was offered on the menus, not in the race, and taken; caches {old} -> ['dirtline-next']")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def no_webgl2(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        page = b.page
        page.send("Page.addScriptToEvaluateOnNewDocument", source="""
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
              return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
            };""")
        page.send("Page.navigate", url=server.url)
        page.wait_for("document.getElementById('status').textContent.includes('needs WebGL 2')", 30, "the explanation")
        page.pump(2)
        assert page.evaluate("typeof FS === 'undefined'"), "the game started without WebGL 2"
        page.screenshot(os.path.join(shots, "app-no-webgl2.png"))
        print("  without WebGL 2 the page says what is needed and starts nothing")


def hidden_page(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        page = b.page
        page.send("Browser.setPermission", permission={"name": "screen-wake-lock"}, setting="granted")
        open_on_phone(page, server.url + "?seed=7")
        type_name_and_press_enter(page, "Ann")
        tap_widget(page, "RookieButton")
        wait_scene(page, "Menu_Choose_Race_Rookie")
        tap_widget(page, "PlayButton")
        wait_scene(page, "Canada", 90)
        page.wait_for("(() => { const f = Module.dirtlineFind('Lights'); return f && !f.found })()", 60,
                      "the start lights to go out")
        tap_widget(page, "Accelerate")  # a gesture: the sound starts
        page.wait_for("Module.dirtlineAudioStates().includes('running')", 10, "the sound to start")
        page.wait_for("Module.dirtlineScreenHeld()", 10, "the screen to be held on during the race")
        assert not find(page, "PausePanel").get("found"), "the race paused before the page was hidden"

        other = b.open_page("about:blank")
        try:
            page.wait_for("document.hidden", 10, "the game's tab to be hidden behind another")
            page.wait_for("Module.dirtlineAudioStates().every((s) => s !== 'running')", 10, "the sound to stop")
            assert find(page, "PausePanel").get("found"), "the race ran on in the hidden page"
            other.send("Page.close")
        finally:
            other.close()
        assert not page.evaluate("Module.dirtlineScreenHeld()"), "the screen was held on by a hidden page"
        page.send("Page.bringToFront")
        page.wait_for("!document.hidden", 10, "the game's tab to show again")
        page.wait_for("Module.dirtlineAudioStates().includes('running')", 10, "the sound to resume")
        page.pump(1)
        assert find(page, "PausePanel").get("found"), "the race went on before the player chose to"
        tap_widget(page, "ResumeButton")
        page.wait_for("Module.dirtlineScreenHeld()", 10, "the screen to be held on again once racing")
        page.screenshot(os.path.join(shots, "app-hidden-then-back.png"))
        print("  hidden, the race paused and the sound stopped; back, the sound resumed and the race waits")


def picture_colours(page, width, height):
    """How many colours (in steps of 16) the page shows, and the share of the commonest."""
    small = page.send("Page.captureScreenshot", format="png",
                      clip={"x": 0, "y": 0, "width": width, "height": height, "scale": 0.25})["data"]
    w, h, rows = browser.png_pixels(base64.b64decode(small))
    counts = {}
    for row in rows:
        for p in row:
            key = (p[0] >> 4, p[1] >> 4, p[2] >> 4)
            counts[key] = counts.get(key, 0) + 1
    return len(counts), max(counts.values()) / (w * h)


def lost_gl_context(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        page = b.page
        open_on_phone(page, server.url)
        field = wait_widget(page, "NameField", BOOT_SECONDS)
        page.tap(*field["centre"])
        page.wait_for("document.activeElement && document.activeElement.id === 'keyboard'", 20, "the keyboard")
        page.send("Input.insertText", text="Ann")
        page.pump(1)
        before = picture_colours(page, 915, 412)
        page.evaluate("window.lose_ = Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');"
                      " lose_.loseContext(); 1")
        page.wait_for("Module.canvas.getContext('webgl2').isContextLost()", 10, "the context to be lost")
        page.pump(1)
        page.evaluate("lose_.restoreContext(); 1")
        page.wait_for("!Module.canvas.getContext('webgl2').isContextLost()", 10, "the context to come back")
        page.pump(2)
        # The restored context starts empty: only a rebuilt drawing shows the menu again, and the
        # name typed on after the loss proves the picture is a new one, not the last frame kept.
        page.send("Input.insertText", text="ie")
        page.pump(1)
        after = picture_colours(page, 915, 412)
        page.screenshot(os.path.join(shots, "app-context-restored.png"))
        assert wait_widget(page, "NameField").get("text") == "Annie", "the game did not carry on where it was"
        assert after[0] >= 0.7 * before[0] and after[1] <= before[1] + 0.1, \
            f"the menu was not drawn again after the context came back: {after} colours and share (before {before})"
        print(f"  colours and commonest share before the loss {before}, after {after}; the typed name stayed")


def notch_and_rounded_corners(site, shots):
    with browser.Site(site) as server, browser.Browser() as b:
        page = b.page
        page.phone(915, 412, 2)
        page.send("Emulation.setSafeAreaInsetsOverride", insets={"top": 0, "left": 44, "right": 44, "bottom": 20})
        page.send("Page.navigate", url=server.url)
        field = wait_widget(page, "NameField", BOOT_SECONDS)
        box = page.evaluate("(() => { const r = Module.canvas.getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height] })()")
        assert box == [44, 0, 915 - 88, 412 - 20], f"the game's canvas is at {box}, not inside the insets"
        assert field["screenSize"] == [827, 392], f"the game draws {field['screenSize']}, not the canvas's size"
        page.screenshot(os.path.join(shots, "app-notch.png"))
        # Touches land where the widgets are drawn, offset by the insets.
        page.tap(*field["centre"])
        page.wait_for("document.activeElement && document.activeElement.id === 'keyboard'", 20, "the keyboard")
        page.send("Input.insertText", text="Ann")
        page.pump(0.5)
        tap_widget(page, "ConfirmButton")
        page.wait_for("Module.dirtlineFind('InputPanel').alpha === 0", 20, "OK to confirm the name")
        print(f"  inside the insets the game drew {field['screenSize']} and took touches at the widgets")


CASES = {"saves": saves_refused_by_a_full_quota, "tabs": one_game_at_a_time, "offline": kept_copy_on_a_bad_network,
         "update": new_version_between_races, "no-webgl2": no_webgl2, "hidden": hidden_page,
         "lost-context": lost_gl_context, "notch": notch_and_rounded_corners}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", nargs="?", default=os.path.join(root, "build-web", "site"))
    parser.add_argument("--shots", default=os.path.join(root, "build-web", "e2e"))
    parser.add_argument("--case", choices=sorted(CASES), action="append")
    options = parser.parse_args()
    os.makedirs(options.shots, exist_ok=True)
    failed = []
    for name in options.case or list(CASES):
        began = time.time()
        try:
            CASES[name](options.site, options.shots)
            print(f"PASS {name} ({time.time() - began:.0f} s)", flush=True)
        except Exception as error:  # one case's failure is reported, the others still run
            failed.append(name)
            print(f"FAIL {name}: {error}", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
