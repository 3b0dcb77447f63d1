// The page around the game: start-up arguments, the save folder in the browser's storage, the
// phone's keyboard, sound and fullscreen after the first touch, and the offline worker.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const keyboard = document.getElementById("keyboard");
  const status = document.getElementById("status");
  const saveFolder = "/save";

  // The game's command line: the save folder, the window's size (the page's), and whatever the
  // address adds (?seed=7&scene=Canada gives --seed 7 --scene Canada).
  const args = ["--data-dir", saveFolder,
                "--window", Math.max(64, innerWidth) + "x" + Math.max(64, innerHeight)];
  const query = new URLSearchParams(location.search);
  for (const [key, value] of query) {
    if (!/^[a-z-]+$/.test(key) || key === "ratio") continue;
    args.push("--" + key);
    if (value !== "") args.push(value);
  }

  // A phone's full pixel ratio (2 to 3) means four to nine times the pixels of ratio 1 to draw, more
  // than a software or phone GPU keeps at race speed: the game draws at ratio 1 (or ?ratio=N) and
  // the browser scales the picture up. The game sizes its drawing by the ratio it reads here.
  const drawRatio = Math.min(window.devicePixelRatio || 1, Number(query.get("ratio")) || 1);
  Object.defineProperty(window, "devicePixelRatio", { get: () => drawRatio, configurable: true });

  // Stores of the save folder run one at a time; a request during one runs once it is done.
  let storing = false, storeAgain = false;
  function storeSaves() {
    if (storing) { storeAgain = true; return; }
    storing = true;
    FS.syncfs(false, (error) => {
      storing = false;
      if (error) console.error("dirtline: the save folder could not be stored: " + error);
      else console.log("dirtline: saves stored");
      if (storeAgain) { storeAgain = false; storeSaves(); }
    });
  }

  // Browsers start sound only after a gesture: every audio context made before is resumed then.
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = function (...a) { const c = new Original(...a); audioContexts.push(c); return c; };
    window[name].prototype = Original.prototype;
  }

  // The phone's keyboard shows for a focused text box only: while the game edits a text field the
  // hidden box takes the focus (at once, and again at each touch, as some phones insist on a
  // touch), and what is typed there goes to the game as text, Backspace and Enter.
  let textInput = false, typed = "";
  function focusKeyboard() {
    if (textInput && document.activeElement !== keyboard) keyboard.focus({ preventScroll: true });
  }
  function setTextInput(on) {
    textInput = on;
    keyboard.value = typed = "";
    if (on) focusKeyboard(); else { keyboard.blur(); canvas.focus({ preventScroll: true }); }
  }
  keyboard.addEventListener("input", () => {
    const now = keyboard.value;
    let same = 0;
    while (same < typed.length && same < now.length && typed[same] === now[same]) same++;
    for (let i = same; i < typed.length; i++) Module._dirtline_page_key(8);
    const added = now.slice(same);
    if (added) {
      const bytes = lengthBytesUTF8(added) + 1, text = _malloc(bytes);
      stringToUTF8(added, text, bytes);
      Module._dirtline_page_text(text);
      _free(text);
    }
    typed = now;
  });
  for (const type of ["keydown", "keypress", "keyup"])
    keyboard.addEventListener(type, (event) => {
      event.stopPropagation();  // the game's own keyboard handler would take the key a second time
      if (type !== "keydown") return;
      if (event.key === "Enter") { event.preventDefault(); Module._dirtline_page_key(13); }
      else if (event.key === "Backspace" && keyboard.value === "") Module._dirtline_page_key(8);
    });

  let firstTouchDone = false;
  function onTouch() {
    focusKeyboard();
    for (const c of audioContexts) if (c.state === "suspended") c.resume();
    if (firstTouchDone) return;
    firstTouchDone = true;
    // Fullscreen and a landscape lock where the browser allows them; refusals change nothing.
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement)
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
  }
  addEventListener("touchend", onTouch, true);
  addEventListener("pointerup", onTouch, true);
  addEventListener("keydown", () => { for (const c of audioContexts) if (c.state === "suspended") c.resume(); }, true);

  window.Module = {
    canvas,
    arguments: args,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    dirtlineStoreSaves: storeSaves,
    // Where the game's first active object of that name is: in the world, and for a widget the
    // centre of its rectangle in page pixels (for touches).
    dirtlineFind: (name) => {
      const bytes = lengthBytesUTF8(name) + 1, text = _malloc(bytes);
      stringToUTF8(name, text, bytes);
      const found = JSON.parse(UTF8ToString(Module._dirtline_page_find(text)));
      _free(text);
      if (found.screen) {
        const [x0, y0, x1, y1] = found.screen, [w, h] = found.screenSize;
        const sx = canvas.clientWidth / w, sy = canvas.clientHeight / h;
        found.centre = [(x0 + x1) / 2 * sx, (h - (y0 + y1) / 2) * sy];
        found.size = [(x1 - x0) * sx, (y1 - y0) * sy];
      }
      return found;
    },
    dirtlineTextInput: setTextInput,
    dirtlineAudioStates: () => audioContexts.map((c) => c.state),
    // The save folder is read back from the browser's storage before the game starts.
    preRun: [() => {
      FS.mkdir(saveFolder);
      FS.mount(IDBFS, {}, saveFolder);
      addRunDependency("saves");
      FS.syncfs(true, (error) => {
        if (error) console.error("dirtline: the saves could not be read: " + error);
        removeRunDependency("saves");
      });
    }],
    onRuntimeInitialized: () => { status.remove(); canvas.focus({ preventScroll: true }); },
    setStatus: (text) => { if (status.isConnected && text) status.textContent = text; },
  };
  addEventListener("error", (event) => { status.textContent = "Dirtline stopped: " + event.message; });

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch((error) => console.warn("dirtline: no offline copy: " + error));
})();
