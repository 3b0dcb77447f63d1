// The page around the game: start-up arguments, the save folder in the browser's storage, one game
// at a time on one save, the phone's keyboard, sound and fullscreen after the first touch, a hidden
// page, and the offline worker with its updates.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const keyboard = document.getElementById("keyboard");
  const status = document.getElementById("status");
  const notice = document.getElementById("notice");
  const update = document.getElementById("update");
  const saveFolder = "/save";

  // The game's command line: the save folder, the window's size (the page's), and the few flags an
  // address may set (?seed=7&scene=Canada gives --seed 7 --scene Canada). Any other flag would let
  // a link change where the saves go or stop the game (?data-dir=..., ?frames=1), so it is ignored.
  const addressFlags = ["seed", "scene"];
  const pageFlags = ["ratio"];
  const args = ["--data-dir", saveFolder,
                "--window", Math.max(64, canvas.clientWidth || innerWidth) + "x" +
                            Math.max(64, canvas.clientHeight || innerHeight)];
  const query = new URLSearchParams(location.search);
  for (const [key, value] of query) {
    if (pageFlags.includes(key)) continue;
    if (!addressFlags.includes(key)) {
      console.warn(`dirtline: the address's "${key}" is not one of the game's flags (${addressFlags.join(", ")}): ignored`);
      continue;
    }
    args.push("--" + key);
    if (value !== "") args.push(value);
  }

  // A phone's full pixel ratio (2 to 3) means four to nine times the pixels of ratio 1 to draw, more
  // than a software or phone GPU keeps at race speed: the game draws at ratio 1 (or ?ratio=N) and
  // the browser scales the picture up. The game sizes its drawing by the ratio it reads here.
  const drawRatio = Math.min(window.devicePixelRatio || 1, Number(query.get("ratio")) || 1);
  Object.defineProperty(window, "devicePixelRatio", { get: () => drawRatio, configurable: true });

  // Whether the game is between races: the menus, the trophy room and a race's results panel.
  function betweenRaces() {
    if (!Module.calledRun || !Module._dirtline_page_find) return false;
    const scene = Module.dirtlineFind("-").scene || "";
    if (scene === "Main_Menu" || scene.startsWith("Menu_") || scene === "End_Championship") return true;
    return !!Module.dirtlineFind("EndGamePanel").found;
  }

  // ---- The save folder in the browser's storage ----
  // The game writes its saves into the folder in memory; after each group of writes it asks for a
  // store, which copies the folder into IndexedDB. Only a store that IndexedDB completed counts as
  // saved. One that fails or does not answer in time is retried, later and later, and until one
  // completes the player is told so between races; what the game wrote stays in memory meanwhile,
  // so the retry stores it all once space returns.
  const storeTimeoutMs = 10000;
  const readTimeoutMs = 30000;
  const retryDelaysMs = [2000, 5000, 10000, 30000];
  let savesReadable = false;  // false until read back: a store before would overwrite the kept saves
  let running = null, storeAgain = false, failures = 0, retryTimer = 0, problem = "";

  // IDBFS's own store answers neither a transaction the browser aborted (a full quota aborts at
  // commit, with no request failing) nor a request's error, so the game would wait for ever. This
  // one ends on the transaction's outcome; what it writes is the same.
  function replaceStore() {
    const reconcile = IDBFS.reconcile;
    IDBFS.reconcile = (src, dst, callback) => {
      if (dst.type !== "remote") return reconcile(src, dst, callback);
      const changed = (key) => !dst.entries[key] ||
        src.entries[key].timestamp.getTime() !== dst.entries[key].timestamp.getTime();
      const create = Object.keys(src.entries).filter(changed).sort();
      const remove = Object.keys(dst.entries).filter((key) => !src.entries[key]).sort().reverse();
      if (!create.length && !remove.length) return callback(null);
      let ended = false;
      const end = (error) => { if (!ended) { ended = true; callback(error); } };
      let transaction;
      try {
        transaction = dst.db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
        const store = transaction.objectStore(IDBFS.DB_STORE_NAME);
        transaction.oncomplete = () => end(null);
        transaction.onabort = () => end(transaction.error || new Error("the browser aborted the store"));
        for (const path of create) {
          let entry = null;
          IDBFS.loadLocalEntry(path, (error, loaded) => { if (error) throw error; entry = loaded; });
          store.put(entry, path);
        }
        for (const path of remove) store.delete(path);
      } catch (error) {
        end(error);
        if (transaction) try { transaction.abort(); } catch (_) { /* already ended */ }
      }
    };
  }

  function describe(error) {
    const name = error && error.name;
    if (name === "QuotaExceededError") return "the browser's storage for this game is full";
    if (name === "InvalidStateError" || name === "SecurityError" || name === "UnknownError")
      return "the browser refused its storage (" + (error.message || name) + ")";
    return String(error && error.message || error);
  }

  function storeSaves() {
    if (!savesReadable) return;
    if (running) { storeAgain = true; return; }
    clearTimeout(retryTimer);
    retryTimer = 0;
    const store = running = {};
    const timer = setTimeout(() => storeEnded(store, new Error(`the browser's storage did not answer in ${storeTimeoutMs / 1000} s`)),
                             storeTimeoutMs);
    FS.syncfs(false, (error) => { clearTimeout(timer); storeEnded(store, error); });
  }

  function storeEnded(store, error) {
    if (running !== store) return;  // a late answer of a store given up on; the retry covers it
    running = null;
    if (error) {
      problem = "Not saved: " + describe(error) + ". Dirtline keeps trying.";
      const delay = retryDelaysMs[Math.min(failures, retryDelaysMs.length - 1)];
      failures++;
      console.error(`dirtline: the saves could not be stored (${describe(error)}); retrying in ${delay / 1000} s`);
      storeAgain = false;  // the retry stores everything written until then
      retryTimer = setTimeout(storeSaves, delay);
    } else {
      if (failures) console.log(`dirtline: the saves are stored again after ${failures} failed stores`);
      failures = 0;
      problem = "";
      console.log("dirtline: saves stored");
      if (storeAgain) { storeAgain = false; storeSaves(); }
    }
    showNotice();
  }

  // A save problem shows between races, where the game says what it saved; during a race it would
  // cover the race's own lines.
  function showNotice() {
    const show = problem !== "" && betweenRaces();
    notice.textContent = problem;
    notice.hidden = !show;
  }
  setInterval(showNotice, 1000);

  function askForLastingStorage() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted()
      .then((already) => already || navigator.storage.persist())
      .then((granted) => console.log(granted ? "dirtline: the browser keeps the saves"
                                             : "dirtline: the browser may clear the saves when space runs short"))
      .catch(() => {});
  }

  // ---- Sound, the keyboard bridge and the first touch ----
  // Browsers start sound only after a gesture: every audio context made before is resumed then.
  const audioContexts = [];
  for (const name of ["AudioContext", "webkitAudioContext"]) {
    const Original = window[name];
    if (!Original) continue;
    window[name] = function (...a) { const c = new Original(...a); audioContexts.push(c); return c; };
    window[name].prototype = Original.prototype;
  }
  function resumeSound() {
    if (document.hidden) return;
    for (const c of audioContexts) if (c.state === "suspended") c.resume();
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
    keepFieldInSight();
  }

  // The game's one text field is the driver name's. A phone raises its keyboard only for a focus
  // given inside the touch's own handler, which comes before the game has seen the touch: a touch
  // on the field focuses the keyboard box at once.
  function onTextField(event) {
    const touch = event.changedTouches ? event.changedTouches[0] : event;
    if (!touch || !Module.calledRun) return false;
    const field = Module.dirtlineFind("NameField");
    if (!field.found || !field.centre) return false;
    return Math.abs(touch.clientX - field.centre[0]) <= field.size[0] / 2 &&
           Math.abs(touch.clientY - field.centre[1]) <= field.size[1] / 2;
  }

  // With the keyboard up the visible part of the page shrinks (a landscape phone keeps a strip):
  // the game is lifted just enough that the field being typed into stays above the keyboard.
  let lift = 0;
  function keepFieldInSight() {
    const view = window.visualViewport;
    let wanted = 0;
    if (view && textInput && Module.calledRun) {
      const field = Module.dirtlineFind("NameField");
      if (field.found && field.centre) {
        const bottom = field.centre[1] + field.size[1] / 2 + lift + 12;  // where it is unlifted, with a margin
        wanted = Math.max(0, Math.min(bottom - (view.offsetTop + view.height), canvas.clientHeight / 2));
      }
    }
    if (wanted === lift) return;
    lift = wanted;
    canvas.style.transform = lift ? `translateY(${-lift}px)` : "";
  }
  if (window.visualViewport) visualViewport.addEventListener("resize", keepFieldInSight);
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
      // A phone's Done key arrives as Enter, some as a bare "Go" key code.
      if (event.key === "Enter" || event.keyCode === 13) { event.preventDefault(); Module._dirtline_page_key(13); }
      else if (event.key === "Backspace" && keyboard.value === "") Module._dirtline_page_key(8);
    });

  let firstTouchDone = false;
  function onTouch(event) {
    if (onTextField(event)) keyboard.focus({ preventScroll: true });
    focusKeyboard();
    resumeSound();
    if (firstTouchDone) return;
    firstTouchDone = true;
    askForLastingStorage();
    // Fullscreen and a landscape lock where the browser allows them; refusals change nothing.
    const root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement)
      root.requestFullscreen({ navigationUI: "hide" })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
  }
  addEventListener("touchend", onTouch, true);
  addEventListener("pointerup", onTouch, true);
  addEventListener("keydown", resumeSound, true);

  // ---- A hidden page ----
  // Hidden, the page stops drawing (no animation frames) but would play on: the sound is suspended
  // and the game told it lost the focus (a race pauses), and the saves are stored while the
  // browser still lets the page run. Back in sight the sound resumes; the race waits for the player.
  const suspendedByHiding = new Set();
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      for (const c of audioContexts)
        if (c.state === "running") { suspendedByHiding.add(c); c.suspend(); }
      if (Module._dirtline_page_hidden) Module._dirtline_page_hidden();
      storeSaves();
    } else {
      for (const c of suspendedByHiding) c.resume();
      suspendedByHiding.clear();
    }
  });
  addEventListener("pagehide", storeSaves);

  // ---- Racing ----
  // The screen stays on during a race, where the player may hold the phone without touching it
  // for a while; the browser drops the lock when the page is hidden, and it is taken again.
  let wakeLock = null, askingForWakeLock = false;
  function holdScreenWhileRacing() {
    if (!navigator.wakeLock || !Module.calledRun) return;
    const scene = Module.dirtlineFind("-").scene || "";
    const racing = !document.hidden && scene !== "" && scene !== "Preload" && !betweenRaces();
    if (racing && !wakeLock && !askingForWakeLock) {
      askingForWakeLock = true;
      navigator.wakeLock.request("screen")
        .then((lock) => { wakeLock = lock; lock.addEventListener("release", () => { wakeLock = null; }); })
        .catch(() => {})
        .finally(() => { askingForWakeLock = false; });
    } else if (!racing && wakeLock) {
      wakeLock.release().catch(() => {});
      wakeLock = null;
    }
  }
  setInterval(holdScreenWhileRacing, 1000);

  // ---- A lost GL context ----
  // Phones take contexts away under memory pressure and after the background. Claiming the lost
  // one (preventDefault) is what lets the browser give it back; the game then rebuilds its drawing
  // and plays on where it was.
  canvas.addEventListener("webglcontextlost", (event) => {
    event.preventDefault();
    console.warn("dirtline: the GL context was lost; the game waits for the browser to give it back");
  });
  canvas.addEventListener("webglcontextrestored", () => {
    console.log("dirtline: the GL context is back");
    if (Module._dirtline_page_gl_restored) Module._dirtline_page_gl_restored();
  });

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
        const box = canvas.getBoundingClientRect();
        found.centre = [box.left + (x0 + x1) / 2 * sx, box.top + (h - (y0 + y1) / 2) * sy];
        found.size = [(x1 - x0) * sx, (y1 - y0) * sy];
      }
      return found;
    },
    dirtlineTextInput: setTextInput,
    dirtlineAudioStates: () => audioContexts.map((c) => c.state),
    dirtlineScreenHeld: () => wakeLock !== null,
    dirtlineSaveProblem: () => problem,
    // The save folder is read back from the browser's storage before the game starts. Unread, the
    // session plays on but never stores: its fresh profile would replace the kept one.
    preRun: [() => {
      replaceStore();
      FS.mkdir(saveFolder);
      FS.mount(IDBFS, {}, saveFolder);
      addRunDependency("saves");
      let answered = false;
      const read = (error) => {
        if (answered) return;
        answered = true;
        if (error) {
          problem = "Not saved: the saves could not be read from the browser's storage (" + describe(error) +
                    "). This session will not be kept.";
          console.error("dirtline: the saves could not be read: " + describe(error));
        } else {
          savesReadable = true;
        }
        removeRunDependency("saves");
      };
      // A loaded phone may take a while to open its storage: the read waits longer than a store.
      setTimeout(() => read(new Error(`no answer in ${readTimeoutMs / 1000} s`)), readTimeoutMs);
      FS.syncfs(true, read);
    }],
    onRuntimeInitialized: () => { status.remove(); canvas.focus({ preventScroll: true }); },
    setStatus: (text) => { if (status.isConnected && text) status.textContent = text; },
  };
  addEventListener("error", (event) => { if (status.isConnected) status.textContent = "Dirtline stopped: " + event.message; });

  // ---- Starting: WebGL 2, one game at a time, the offline worker ----
  function refuse(title, text) {
    status.classList.add("refused");
    status.replaceChildren();
    const heading = document.createElement("h1"), line = document.createElement("p");
    heading.textContent = title;
    line.textContent = text;
    status.append(heading, line);
  }

  function hasWebGL2() {
    const gl = document.createElement("canvas").getContext("webgl2");
    if (!gl) return false;
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();  // a probe only: the game makes its own
    return true;
  }

  function startGame() {
    status.classList.remove("refused");
    status.textContent = "Loading Dirtline…";
    const script = document.createElement("script");
    script.src = "dirtline.js";
    script.async = true;
    document.body.append(script);
  }

  // Two pages on one save (two tabs, or the installed app beside a tab) would each store their
  // own copy over the other's. The save's lock is held for the page's life; a second page waits
  // for it, saying why, and starts once the first is closed.
  const lockName = "dirtline-save";
  function startAlone() {
    if (!navigator.locks) return startGame();  // no locks outside a secure context: one page is assumed
    const hold = () => { startGame(); return new Promise(() => {}); };
    navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
      if (lock) return hold();
      refuse("Dirtline is already open",
             "Another tab or window on this device is playing Dirtline on the same save. Close it, and this " +
             "page starts by itself.");
      console.warn("dirtline: another page holds the save; waiting for it to close");
      return navigator.locks.request(lockName, hold);
    });
  }

  if (!hasWebGL2())
    refuse("Dirtline needs WebGL 2",
           "This browser did not give the page WebGL 2, which Dirtline draws with. Update the browser, or turn on " +
           "hardware acceleration (graphics) in its settings, then reload.");
  else
    startAlone();

  // The offline worker keeps the game's files of one version. A new version downloads in the
  // background and waits; between races the player is offered a restart into it, never mid-race.
  const updateCheckMs = 3600 * 1000;
  let waiting = null;
  // While the saves cannot be stored, a restart would lose what is only in memory: no offer then.
  function offerUpdate() {
    update.hidden = !(waiting && problem === "" && betweenRaces());
  }
  update.addEventListener("click", () => {
    if (!waiting || problem !== "") return;
    update.disabled = true;
    storeSaves();
    // The new version starts once the store has ended, and the page reloads into it.
    const whenStored = () => {
      if (running || storeAgain) return setTimeout(whenStored, 100);
      if (problem !== "") { update.disabled = false; return offerUpdate(); }
      waiting.postMessage("activate");
    };
    whenStored();
  });
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    let reloading = false;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!waiting || reloading) return;  // the first worker taking the page changes nothing
      reloading = true;
      location.reload();
    });
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const watch = (worker) => {
        if (!worker) return;
        const check = () => {
          if (worker.state === "installed" && navigator.serviceWorker.controller) waiting = worker;
        };
        worker.addEventListener("statechange", check);
        check();
      };
      watch(registration.waiting);
      registration.addEventListener("updatefound", () => watch(registration.installing));
      // The browser looks for a new worker when the page opens; an installed game may stay open
      // for days, so it looks again between races, at most hourly.
      let lastCheck = Date.now();
      setInterval(() => {
        if (Date.now() - lastCheck < updateCheckMs || !betweenRaces()) return;
        lastCheck = Date.now();
        registration.update().catch(() => {});
      }, 1000);
    }).catch((error) => console.warn("dirtline: no offline copy: " + error));
    setInterval(offerUpdate, 1000);
  }
})();
