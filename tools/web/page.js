// The page around the web programs: starts the player (tarnis.js) or, given ?shots=, the capture
// tool (tarnis-capture.js) with the query as its options; gives the programs' web backend
// (platform/web/) its clock, its waits, its forms, its message boxes and its sound; sends the
// keyboard, the mouse and touches in.
"use strict";

const query = new URLSearchParams(location.search);
const capturing = query.has("shots");
const statusText = document.getElementById("status-text");
const progressBar = document.querySelector("#progress > div");
let canvas = document.getElementById("canvas");  // a fresh one for each run of the player
let program = null;  // the running module

function setStatus(text) {
  // emscripten's own: "Downloading data... (got/total)"
  const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
  if (m) progressBar.style.width = (100 * m[1] / m[2]) + "%";
  if (text) statusText.textContent = text.replace(/\.\.\. \(.*\)/, "…");
}

function fail(text) {
  document.getElementById("status").style.display = "";
  progressBar.parentNode.style.display = "none";
  statusText.textContent = text;
}

// ---------------------------------------------------------------------------------------------
// The backend's side

let audio = null;
let processor = null;
let clockValue = 0;
let lastPerformance = performance.now();
let lastAudio = null;
const forms = new Map();  // id → 2D canvas of a painted form
let glFormId = 0;

// Browsers start sound only from a gesture: every click, key and touch makes sure it is there.
function ensureAudio() {
  if (capturing) return;
  if (!audio) {
    try { audio = new AudioContext({ sampleRate: 44100 }); } catch (e) { return; }
  }
  if (audio.state === "suspended" && !document.hidden) audio.resume();
}

// Device-pixel size of the show's canvas: the whole window, sharp on HiDPI screens.
function canvasPixels() {
  const ratio = window.devicePixelRatio || 1;
  return [Math.max(1, Math.round(innerWidth * ratio)), Math.max(1, Math.round(innerHeight * ratio))];
}

window.tarnisPage = {
  // Seconds that go on with the music while it plays, with the page's clock otherwise, and
  // stand still while the tab is hidden.
  clock() {
    const now = performance.now();
    let step;
    if (audio && audio.state === "running" && processor) {
      const t = audio.currentTime;
      step = lastAudio === null ? (now - lastPerformance) / 1000 : t - lastAudio;
      lastAudio = t;
    } else {
      step = document.hidden ? 0 : (now - lastPerformance) / 1000;
      lastAudio = null;
    }
    lastPerformance = now;
    clockValue += Math.max(0, step);
    return clockValue;
  },
  // Until the next animation frame (a hidden tab has none: a while, then).
  waitFrame(milliseconds) {
    return new Promise(resolve => {
      if (document.hidden) setTimeout(resolve, 100);
      else requestAnimationFrame(() => resolve());
    });
  },
  messageBox(caption, text) {
    const dialog = document.getElementById("message");
    dialog.querySelector("h1").textContent = caption;
    dialog.querySelector("p").textContent = text;
    if (capturing) return Promise.resolve();
    return new Promise(resolve => {
      dialog.addEventListener("close", () => resolve(), { once: true });
      dialog.showModal();
    });
  },
  showForm(id, width, height, gl) {
    document.getElementById("status").style.display = "none";
    if (gl) {
      glFormId = id;
      const f = forms.get(id);
      if (f) f.style.display = "none";
      canvas.style.display = "block";
      document.getElementById("hint").style.display = "none";
      [canvas.width, canvas.height] = canvasPixels();
      canvas.focus();
      return;
    }
    let f = forms.get(id);
    if (!f) {
      f = document.createElement("canvas");
      f.className = "form";
      f.dataset.form = id;
      document.body.appendChild(f);
      forms.set(id, f);
      listenForMouse(f, id);
    }
    // A painted form keeps its size in CSS pixels (the browser scales it on HiDPI screens).
    f.width = width;
    f.height = height;
    f.style.width = width + "px";
    f.style.height = height + "px";
    f.style.display = "block";
  },
  hideForm(id) {
    const f = forms.get(id);
    if (f) f.remove();
    forms.delete(id);
    if (id === glFormId) {
      canvas.style.display = "none";
      glFormId = 0;
    }
  },
  paintForm(id, rgba, width, height, transparentKey) {
    const f = forms.get(id);
    if (!f) return;
    const image = new ImageData(width, height);
    image.data.set(rgba);
    if (transparentKey >= 0) {
      const r = transparentKey >> 16 & 255, g = transparentKey >> 8 & 255, b = transparentKey & 255;
      const d = image.data;
      for (let i = 0; i < d.length; i += 4)
        d[i + 3] = d[i] === r && d[i + 1] === g && d[i + 2] === b ? 0 : 255;
    } else {
      for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
    }
    f.getContext("2d").putImageData(image, 0, 0);
  },
  fullScreen(on) {
    if (on && !document.fullscreenElement)
      document.documentElement.requestFullscreen().catch(() => {});
    else if (!on && document.fullscreenElement)
      document.exitFullscreen().catch(() => {});
  },
  screenSize() {
    const ratio = window.devicePixelRatio || 1;
    return [Math.round(screen.width * ratio), Math.round(screen.height * ratio)];
  },
  showCursor(on) { canvas.style.cursor = on ? "" : "none"; },
  openLink(url) { return window.open(url, "_blank", "noopener") !== null || true; },
  openSound(rate, frames) {
    if (capturing) return false;
    ensureAudio();
    if (!audio || audio.sampleRate !== rate) return false;
    processor = audio.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = e => {
      const n = e.outputBuffer.length;
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      if (!program || !program._tarnis_mix_sound) { left.fill(0); right.fill(0); return; }
      const at = program._tarnis_mix_sound(n) >> 2;
      const heap = program.HEAPF32;
      for (let i = 0; i < n; ++i) {
        left[i] = heap[at + 2 * i];
        right[i] = heap[at + 2 * i + 1];
      }
    };
    processor.connect(audio.destination);
    return true;
  },
  closeSound() {
    if (processor) processor.disconnect();
    processor = null;
  },
};

// ---------------------------------------------------------------------------------------------
// Input

const keyCodes = {
  Escape: 27, " ": 32, Enter: 13, F11: 122, PageUp: 33, PageDown: 34, Home: 36,
  ArrowLeft: 37, ArrowRight: 39,
};
function virtualKey(e) {
  if (e.code === "NumpadAdd") return 107;
  if (e.code === "NumpadSubtract") return 109;
  if (e.code === "NumpadEnter") return 13;
  if (e.key in keyCodes) return keyCodes[e.key];
  if (e.key === "+" || e.key === "=") return 187;
  if (e.key === "-") return 189;
  if (/^F([1-9]|1[0-2])$/.test(e.key)) return 111 + Number(e.key.slice(1));
  if (e.key.length === 1 && /[a-z0-9]/i.test(e.key)) return e.key.toUpperCase().charCodeAt(0);
  return 0;
}
function shiftBits(e) {
  return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
}
function sendKey(down, key, character, shift) {
  if (program && program._tarnis_key) program._tarnis_key(down ? 1 : 0, key, character, shift);
}
for (const type of ["keydown", "keyup"]) {
  window.addEventListener(type, e => {
    if (capturing) return;
    // An open message box takes the keys as any dialog does (Enter or Space presses OK, Escape
    // closes it); the program waits behind it.
    if (document.getElementById("message").open) return;
    ensureAudio();
    const key = virtualKey(e);
    if (!key) return;
    // The browser's own uses of these keys would take the show's.
    e.preventDefault();
    const character = type === "keydown" && e.key.length === 1 ? e.key.charCodeAt(0)
                    : type === "keydown" && (key === 13 || key === 27) ? key : 0;
    sendKey(type === "keydown", key, character, shiftBits(e));
  });
}

function listenForMouse(element, id) {
  const at = e => {
    const r = element.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * element.width / r.width),
            Math.floor((e.clientY - r.top) * element.height / r.height)];
  };
  element.addEventListener("mousedown", e => {
    if (e.button !== 0 || !program) return;
    ensureAudio();
    program._tarnis_mouse(id, 1, ...at(e), shiftBits(e));
  });
  element.addEventListener("mouseup", e => {
    if (e.button !== 0 || !program) return;
    ensureAudio();
    program._tarnis_mouse(id, 0, ...at(e), shiftBits(e));
  });
  // A tap on a painted form is a click there.
  element.addEventListener("touchend", e => {
    if (!program || e.changedTouches.length === 0) return;
    e.preventDefault();
    ensureAudio();
    const [x, y] = at(e.changedTouches[0]);
    program._tarnis_mouse(id, 1, x, y, 0);
    program._tarnis_mouse(id, 0, x, y, 0);
  });
}

// The show's canvas: on it a tap pauses or resumes, a swipe left goes to the next scene, right to
// the one before.
let touchStart = null;
function listenOnCanvas() {
  canvas.addEventListener("touchstart", e => {
    if (e.touches.length === 1) touchStart = [e.touches[0].clientX, e.touches[0].clientY];
    e.preventDefault();
  });
  canvas.addEventListener("touchend", e => {
    e.preventDefault();
    if (!touchStart || e.changedTouches.length === 0) return;
    ensureAudio();
    const dx = e.changedTouches[0].clientX - touchStart[0];
    const dy = e.changedTouches[0].clientY - touchStart[1];
    touchStart = null;
    const key = Math.abs(dx) > 40 && Math.abs(dx) > Math.abs(dy) ? (dx < 0 ? 39 : 37) : 32;
    sendKey(true, key, key === 32 ? 32 : 0, 0);
    sendKey(false, key, 0, 0);
  });
  canvas.addEventListener("webglcontextlost", e => {
    e.preventDefault();
    fail("The graphics card's context was lost. Reload the page to play again.");
    canvas.style.display = "none";
  });
}
listenOnCanvas();

window.addEventListener("resize", () => {
  if (!glFormId || !program) return;
  [canvas.width, canvas.height] = canvasPixels();
  program._tarnis_resize(canvas.width, canvas.height);
});
document.addEventListener("visibilitychange", () => {
  if (!audio) return;
  if (document.hidden) audio.suspend();
  else audio.resume();
});
// What the page's tests read of the player: the sequencer's step, GO!'s place on the card, the
// sound's state; window.tarnisShowFrame counts the show's frames (set by the program).
Object.defineProperty(window, "tarnisShowStep", {
  get: () => program && program._tarnis_show_step ? program._tarnis_show_step() : 0,
});
Object.defineProperty(window, "tarnisCard", {
  get: () => {
    const at = program && program._tarnis_card_go ? program._tarnis_card_go() : 0;
    return at ? { go: Array.from(program.HEAP32.subarray(at >> 2, (at >> 2) + 4)) } : null;
  },
});
window.tarnisAudioState = () => audio ? audio.state : "none";

// ---------------------------------------------------------------------------------------------
// Start

// The player's start options, from the query: ?scene=N|name ?loop ?mute ?volume=N.
function playerArguments() {
  const args = [];
  if (query.has("scene")) args.push("--scene", query.get("scene"));
  if (query.has("loop")) args.push("--loop");
  if (query.has("mute")) args.push("--mute");
  if (query.has("volume")) args.push("--volume", query.get("volume"));
  return args;
}

// The capture tool's, from ?shots=F1,F2,…&size=WxH[&no-sound][&trace][&frames=N].
function captureArguments() {
  const args = ["--png", "/out", "--shots", query.get("shots"), "--quiet"];
  if (query.has("size")) args.push("--size", query.get("size"));
  if (query.has("no-sound")) args.push("--no-sound");
  if (query.has("trace")) args.push("--trace", "/out/trace.csv");
  if (query.has("frames")) args.push("--frames", query.get("frames"));
  return args;
}

function finishCapture(module, code, errors) {
  const result = {};
  try {
    if (code !== 0) throw new Error(errors.join("\n") || "the capture tool ended with " + code);
    result.shots = {};
    for (const name of module.FS.readdir("/out")) {
      const m = /^frame-(\d+)\.png$/.exec(name);
      if (!m) continue;
      const bytes = module.FS.readFile("/out/" + name);
      let text = "";
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      result.shots[String(Number(m[1]))] = "data:image/png;base64," + btoa(text);
    }
    if (query.has("trace")) result.trace = module.FS.readFile("/out/trace.csv", { encoding: "utf8" });
  } catch (e) {
    for (const k of Object.keys(result)) delete result[k];
    result.error = String(e.message || e);
  }
  window.tarnisResult = result;
  document.title = "tarnis: done";
}

// The player's main, given its options. Its waits unwind it (Asyncify), so its end comes in a
// later turn of the page: the promise of an asynchronous call has it. Then the show has ended
// (Escape, its end, or a failure it said), and the card comes back as at a fresh start: a new
// instance of the program on a new canvas, since the ended one's state is spent (a program
// plays once per start, as natively). A usage error (a bad query option) would come back with
// every fresh start: the page says it instead.
function runPlayer(module, errors) {
  const args = ["tarnis", ...playerArguments()];
  const argv = module._malloc(4 * (args.length + 1));
  args.forEach((arg, i) => {
    const size = module.lengthBytesUTF8(arg) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(arg, at, size);
    module.HEAP32[(argv >> 2) + i] = at;
  });
  module.HEAP32[(argv >> 2) + args.length] = 0;
  module.ccall("main", "number", ["number", "number"], [args.length, argv], { async: true })
    .then(code => {
      if (code === 2) fail("The page's options are not the player's: " + (errors[0] || "exit code 2"));
      else restartPlayer(module);
    }, what => module.onAbort(what));
}

function restartPlayer(ended) {
  if (program !== ended) return;
  program = null;
  if (processor) { processor.disconnect(); processor = null; }
  for (const f of forms.values()) f.remove();
  forms.clear();
  glFormId = 0;
  const fresh = document.createElement("canvas");
  fresh.id = "canvas";
  fresh.tabIndex = -1;
  canvas.replaceWith(fresh);
  canvas = fresh;
  listenOnCanvas();
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  window.tarnisShowFrame = undefined;
  start();
}

function start() {
  if (!document.createElement("canvas").getContext("webgl2")) {
    fail("This browser offers no WebGL 2, which the show needs. Try a current Chromium or Firefox, " +
         "with hardware acceleration on.");
    if (capturing) { window.tarnisResult = { error: "no WebGL 2" }; document.title = "tarnis: done"; }
    return;
  }
  const errors = [];
  const launch = () => {
    const factory = capturing ? window.createTarnisCapture : window.createTarnis;
    const module = {
      arguments: capturing ? captureArguments() : playerArguments(),
      canvas,
      setStatus,
      print: text => console.log(text),
      printErr: text => { errors.push(text); console.warn(text); },
      preRun: [m => { if (capturing) (m || module).FS.mkdir("/out"); }],
      // The player's main is run by hand (below); the capture tool's runs at once and exits.
      noInitialRun: !capturing,
      onRuntimeInitialized: () => { if (!capturing) runPlayer(module, errors); },
      onExit: code => { if (capturing) finishCapture(module, code, errors); },
      onAbort: what => {
        if (capturing) { window.tarnisResult = { error: String(what) }; document.title = "tarnis: done"; }
        else fail("The program stopped: " + what);
      },
    };
    program = module;
    factory(module).catch(e => module.onAbort(e));
  };
  // The program's script once; each run a new instance of it.
  if (window.createTarnis && !capturing) { launch(); return; }
  const script = document.createElement("script");
  script.src = capturing ? "tarnis-capture.js" : "tarnis.js";
  script.onerror = () => fail("The program could not be loaded (" + script.src + ").");
  script.onload = launch;
  document.body.appendChild(script);
}

start();
