// The page around the web programs: starts the player (tarnis.js) or, given ?shots=, the capture
// tool (tarnis-capture.js) with the query as its options; gives the programs' web backend
// (platform/web/) its clock, its waits, its forms, its message boxes and its sound; sends the
// keyboard, the mouse and touches in.
"use strict";

const query = new URLSearchParams(location.search);
const capturing = query.has("shots");
const statusText = document.getElementById("status-text");
const progressBar = document.querySelector("#progress > div");
const pageTitle = document.title;
let canvas = document.getElementById("canvas");  // a fresh one for each run of the player
// The running module, once its runtime is ready: the page calls nothing of a module still
// loading, nor of one that has ended.
let program = null;
let showGL = null;  // the show's WebGL context, while the running player has one

function setStatus(text) {
  // emscripten's own: "Downloading data... (got/total)"
  const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text);
  if (m) progressBar.style.width = (100 * m[1] / m[2]) + "%";
  if (text) statusText.textContent = text.replace(/\.\.\. \(.*\)/, "…");
}

// A line or two in the middle of the page, in place of the progress bar: an error, what the page
// waits for, a capture's result.
function say(text) {
  document.getElementById("status").style.display = "";
  progressBar.parentNode.style.display = "none";
  statusText.textContent = text;
}

// A program's message for the page: its lines, a long value cut (a query can be any length).
function programMessage(lines) {
  return lines.join("\n").replace(/\S{48,}/g, word => word.slice(0, 40) + "…");
}

// ---------------------------------------------------------------------------------------------
// The backend's side

let audio = null;
let processor = null;
let clockValue = 0;
let lastPerformance = performance.now();
let lastAudio = null;
let shownAt = -Infinity;  // when the tab last came back
const resumeGraceMs = 2000;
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

// Device-pixel size of the show's canvas: the whole window, sharp on HiDPI screens, but no
// larger than a full-HD picture, and lowered on a device that cannot draw it in time (the
// browser scales the picture up to the window).
const largestCanvas = [1920, 1080];  // long side, short side
const smallestCanvasHeight = 240;
let drawScale = 1;
function canvasPixels() {
  const ratio = window.devicePixelRatio || 1;
  const w = innerWidth * ratio, h = innerHeight * ratio;
  const scale = drawScale * Math.min(1, largestCanvas[0] / Math.max(w, h), largestCanvas[1] / Math.min(w, h));
  return [Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))];
}

function resizeShowCanvas() {
  if (!glFormId || !program) return;
  [canvas.width, canvas.height] = canvasPixels();
  program._tarnis_resize(canvas.width, canvas.height);
}

// The time between drawn frames: when most of the last few took longer than two of the show's
// ticks, the canvas is made smaller (its fill is most of a slow device's frame), a step at a
// time and never below a small picture. The music keeps the pace either way: the player skips
// what it cannot draw.
const slowFrameMs = 25;
const framesJudged = 20;
let lastDrawn = null;
let drawTimes = [];
function frameDrawn() {
  const now = performance.now();
  if (lastDrawn !== null && !document.hidden) drawTimes.push(now - lastDrawn);
  lastDrawn = now;
  if (drawTimes.length < framesJudged) return;
  const median = drawTimes.sort((a, b) => a - b)[framesJudged >> 1];
  drawTimes = [];
  if (median > slowFrameMs && canvas.height * 0.8 >= smallestCanvasHeight) {
    drawScale *= 0.8;
    resizeShowCanvas();
  }
}

window.tarnisPage = {
  // Seconds that go on with the music while it plays, with the page's clock otherwise, and
  // stand still while the tab is hidden. The music's own clock stands while its context is
  // suspended (hidden) and goes on once it has resumed, a moment after the tab comes back: read
  // across the gap, it brings the show exactly where the music is. Only a context that does not
  // resume at all leaves the show to the page's clock.
  clock() {
    const now = performance.now();
    let step = 0;
    if (audio && processor && (audio.state === "running" || document.hidden || now - shownAt < resumeGraceMs)) {
      const t = audio.currentTime;
      step = lastAudio === null ? 0 : t - lastAudio;
      lastAudio = t;
    } else if (document.hidden) {
      lastAudio = null;
    } else {
      step = (now - lastPerformance) / 1000;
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
  caption(text) { document.title = text || pageTitle; },
  contextMade() { showGL = canvas.getContext("webgl2"); },
  frameShown(count) {
    window.tarnisShowFrame = count;
    frameDrawn();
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
    // The processor plays its own instance's sound, and nothing once that has ended.
    const owner = program;
    processor = audio.createScriptProcessor(frames, 0, 2);
    processor.onaudioprocess = e => {
      const n = e.outputBuffer.length;
      const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      if (owner !== program) { left.fill(0); right.fill(0); return; }
      const at = owner._tarnis_mix_sound(n) >> 2;
      const heap = owner.HEAPF32;
      for (let i = 0; i < n; ++i) {
        left[i] = heap[at + 2 * i];
        right[i] = heap[at + 2 * i + 1];
      }
    };
    processor.connect(audio.destination);
    return true;
  },
  // The audio context's clock (seconds), which stands while its rendering waits.
  soundSeconds() {
    return audio ? audio.currentTime : performance.now() / 1000;
  },
  closeSound() {
    if (processor) {
      processor.onaudioprocess = null;
      processor.disconnect();
    }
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
// the one before, and down (over a quarter of the picture's height) back to the card, as Escape
// does: a phone has no Escape key.
let touchStart = null;
function swipeKey(dx, dy, height) {
  if (dy > height / 4 && dy > Math.abs(dx)) return 27;
  if (Math.abs(dx) > 40 && Math.abs(dx) > Math.abs(dy)) return dx < 0 ? 39 : 37;
  return 32;
}
function listenOnCanvas() {
  const own = canvas;
  own.addEventListener("touchstart", e => {
    if (e.touches.length === 1) touchStart = [e.touches[0].clientX, e.touches[0].clientY];
    e.preventDefault();
  });
  own.addEventListener("touchend", e => {
    e.preventDefault();
    if (!touchStart || e.changedTouches.length === 0) return;
    ensureAudio();
    const key = swipeKey(e.changedTouches[0].clientX - touchStart[0], e.changedTouches[0].clientY - touchStart[1],
                         own.clientHeight);
    touchStart = null;
    sendKey(true, key, key === 32 || key === 27 ? key : 0, 0);
    sendKey(false, key, 0, 0);
  });
  // A lost context (a phone switching apps, a GPU reset) holds the show, picture and music, until
  // the browser gives it back; then the layer makes its objects again and the show goes on from
  // where it stood. Escape still returns to the card meanwhile.
  own.addEventListener("webglcontextlost", e => {
    e.preventDefault();  // asks the browser for the context back
    if (own !== canvas || !program || capturing) return;
    program._tarnis_hold(1);
    program._tarnis_context_lost();
    say("The picture's graphics were lost: the show waits until they come back. Escape returns to the card.");
  });
  own.addEventListener("webglcontextrestored", () => {
    if (own !== canvas || !program || capturing) return;
    program._tarnis_context_restored();
    program._tarnis_hold(0);
    document.getElementById("status").style.display = "none";
  });
}
listenOnCanvas();

window.addEventListener("resize", resizeShowCanvas);
// Hidden, the show stands (no animation frames) and so does the music; back, both clocks go on
// from where they stood.
document.addEventListener("visibilitychange", () => {
  lastPerformance = performance.now();
  if (!document.hidden) shownAt = lastPerformance;
  lastDrawn = null;
  if (!audio) return;
  if (document.hidden) audio.suspend();
  else audio.resume();
});
// What the page's tests read of the player: the sequencer's step, GO!'s place on the card, the
// sound's state; window.tarnisShowFrame counts the show's frames (set by the program).
Object.defineProperty(window, "tarnisShowStep", {
  get: () => program && !capturing ? program._tarnis_show_step() : 0,
});
Object.defineProperty(window, "tarnisCard", {
  get: () => {
    const at = program && !capturing ? program._tarnis_card_go() : 0;
    return at ? { go: Array.from(program.HEAP32.subarray(at >> 2, (at >> 2) + 4)) } : null;
  },
});
window.tarnisAudioState = () => audio ? audio.state : "none";
// Where the show stands: the frames played since its first (drawn or caught up), the seconds
// of music heard since then by the audio clock, and those heard when the last frame was played
// (null when muted or silent); null before a show.
window.tarnisPosition = () => {
  if (!program || !program._tarnis_position || !glFormId) return null;
  const at = program._tarnis_position() >> 3;
  const heard = i => program.HEAPF64[at + i] < 0 ? null : program.HEAPF64[at + i];
  return { frames: program.HEAPF64[at], music: heard(1), musicAtFrame: heard(2) };
};

// ---------------------------------------------------------------------------------------------
// Start

// The programs' options, from the query: the player's ?scene=N|name ?loop ?mute ?volume=N; the
// capture tool's ?shots=F1,F2,…&size=WxH[&no-sound][&trace][&frames=N][&from=WHEN][&to=WHEN]
// [&aspect=fill|keep]. Any other, or a flag given a value, goes to the program as it stands,
// whose command line then says what is wrong with the usage, as it does in a terminal.
const playerOptions = { scene: "value", loop: "flag", mute: "flag", volume: "value" };
const captureOptions = {
  shots: "value", size: "value", frames: "value", from: "value", to: "value", aspect: "value",
  "no-sound": "flag", trace: "flag",
};
function queryArguments(known, own = {}) {
  const args = [];
  for (const [name, value] of query) {
    if (name in own && (known[name] === "value" || value === "")) args.push(...own[name](value));
    else if (known[name] === "flag" && value === "") args.push("--" + name);
    else if (known[name] === "value") args.push("--" + name, value);
    else args.push(value === "" ? "--" + name : "--" + name + "=" + value);
  }
  return args;
}
function playerArguments() {
  return queryArguments(playerOptions);
}
function captureArguments() {
  return ["--png", "/out", "--quiet", ...queryArguments(captureOptions, {
    trace: () => ["--trace", "/out/trace.csv"],
  })];
}

function finishCapture(module, code, errors) {
  const result = {};
  try {
    if (code !== 0) throw new Error(programMessage(errors) || "the capture tool ended with " + code);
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
  captureDone(result);
}

// A capture's result: window.tarnisResult for scripts, and on the page for a person: the frames,
// the trace's size, or what went wrong.
function captureDone(result) {
  window.tarnisResult = result;
  if (result.error) {
    say("The capture failed:\n" + result.error);
  } else {
    const frames = Object.keys(result.shots).map(Number).sort((a, b) => a - b);
    const lines = result.trace === undefined ? "" : "; the trace: " + (result.trace.split("\n").length - 2) +
                  " frames, " + result.trace.length + " bytes";
    say("Captured " + frames.length + (frames.length === 1 ? " frame" : " frames") +
         (frames.length ? " (" + frames.join(", ") + ")" : "") + lines + ".");
    const shown = document.createElement("div");
    shown.id = "result";
    for (const frame of frames) {
      const figure = document.createElement("figure");
      const image = document.createElement("img");
      image.src = result.shots[frame];
      image.alt = "frame " + frame;
      const caption = document.createElement("figcaption");
      caption.textContent = "frame " + frame;
      figure.append(image, caption);
      shown.appendChild(figure);
    }
    document.body.appendChild(shown);
  }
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
      if (code === 2) {
        releasePlayer(module);
        say("The page's options are not the player's:\n" + (programMessage(errors) || "exit code 2"));
      } else if (releasePlayer(module)) {
        // From a task of its own: what the new instance makes keeps the stack it was made on
        // (an Error's frames), and this one's frames would hold the ended instance.
        setTimeout(start, 0);
      }
    }, what => module.onAbort(what));
}

// An ended player lets go of everything it had, so that it can be collected whole: its sound,
// its WebGL context (lost on purpose: a browser keeps only so many, and frees one only when it is
// collected), its canvas and forms, and the page's references to it.
function releasePlayer(ended) {
  if (program !== ended) return false;
  program = null;
  tarnisPage.closeSound();
  if (showGL && !showGL.isContextLost()) {
    const lose = showGL.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
  }
  showGL = null;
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
  document.title = pageTitle;
  lastDrawn = null;
  drawTimes = [];
  statusText.textContent = "Loading…";
  progressBar.parentNode.style.display = "";
  return true;
}

function start() {
  if (location.protocol === "file:") {
    // Browsers load no program from a file:// page.
    say("This page must be served, not opened from a folder: run ./run web --serve in the " +
         "repository (or any static web server in this folder) and open the address it prints.");
    if (capturing) captureDone({ error: "the page must be served over http(s), not file://" });
    return;
  }
  if (!document.createElement("canvas").getContext("webgl2")) {
    say("This browser offers no WebGL 2, which the show needs. Try a current Chromium or Firefox, " +
         "with hardware acceleration on.");
    if (capturing) captureDone({ error: "no WebGL 2" });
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
      onRuntimeInitialized: () => {
        program = module;
        if (!capturing) runPlayer(module, errors);
      },
      onExit: code => { if (capturing) finishCapture(module, code, errors); },
      onAbort: what => {
        if (capturing) captureDone({ error: String(what) });
        else say("The program stopped: " + what);
      },
    };
    factory(module).catch(e => module.onAbort(e));
  };
  // The program's script once; each run a new instance of it.
  if (window.createTarnis && !capturing) { launch(); return; }
  const script = document.createElement("script");
  script.src = capturing ? "tarnis-capture.js" : "tarnis.js";
  script.onerror = () => say("The program could not be loaded (" + script.src + ").");
  script.onload = launch;
  document.body.appendChild(script);
}

start();
