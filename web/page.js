// The page around the show: its data (ours, with its progress, or files the user drops or
// chooses), the start button, the picture at 4:3 in whatever part of the screen is visible, the
// text screen, the show's notes, its controls for touch, fullscreen and screenshots, what screen
// readers say, and playing again with the same files. The show itself is velk.js.
'use strict';

const element = (id) => document.getElementById(id);
const stage = element('stage');
const screenBox = element('screen');
const picture = element('picture');
const pictureContext = picture.getContext('2d');
const text = element('text');
const textWords = element('text-words');
const notes = element('notes');
const panel = element('panel');
const startButton = element('start');
const againButton = element('again');
const gentleSwitch = element('gentle');
const dataNote = element('data');
const controls = element('controls');
const prompt = element('prompt');
const pauseButton = element('pause');
const progress = element('progress');
const progressText = element('progress-text');
const status = element('status');

// The scenes as the show runs them, for the picture's name and what screen readers say.
const sceneNames = ['smoke columns and a wobbling reveal', 'circling zoom window', 'ring interference',
  'bouncing lens', 'polar fire', 'textured tunnel', 'balls over a tunnel', 'grid', 'greetings',
  'smoothed 3D animation', 'closing dissolve'];

// The picture as the show gave it last, put on the canvas once per painted frame at most.
const shown = new ImageData(320, 200);
let paintPending = false;

const data = { 'velk.dat': null, 'velk.s3m': null };
const dropped = {};
let runtimeReady = false;
let audio = null;
let screenshotNumber = 0;
let paintSeen = false;
// While the show's clock runs, every animation frame asks it for its picture (pacing.js).
const pacing = createVelkPacing();
// A showing runs: the page's keys go to it.
let showing = false;
let keyWanted = false;
let paused = false;
let fadeTimer = 0;
let sceneWatch = 0;
let sceneSaid = -1;
const fadeMs = 3000;
const touch = matchMedia('(pointer: coarse)');

// Polite news for screen readers: each line is said once, after what is being said.
function say(message) {
  const line = document.createElement('p');
  line.textContent = message;
  status.append(line);
  while (status.childElementCount > 3) status.firstElementChild.remove();
}

// The end screen's logo: block letters, from its first line drawn with other than plain ASCII
// to the next empty line. A screen reader reads it as the show's name, the Esc line as words.
const logo = { lines: 0, open: false, columns: 0 };

// The show's text screens: eighty columns across the picture, as in the PC's text mode; where
// those letters would be too small to read (a phone), fewer and larger, lines wrapping, but for
// the logo's, which keep their shape.
function fitText() {
  const width = screenBox.clientWidth;
  const columns = width / 80 / 0.6 < 12 ? Math.max(48, logo.columns) : 80;
  text.classList.toggle('wrap', columns < 80);
  text.style.fontSize = `${width / columns / 0.6}px`;
}

// The canvas holds the 320x200 picture itself; the browser's compositor enlarges it by nearest
// neighbour (page.css) into the largest 4:3 place in the part of the page on screen (the visual
// viewport, less the safe areas), which costs little without a GPU (a whole multiple smoothed
// down, as in the window, cost most of a core).
function layout() {
  const view = window.visualViewport;
  if (view) {
    Object.assign(stage.style, { left: `${view.offsetLeft}px`, top: `${view.offsetTop}px`,
      width: `${view.width}px`, height: `${view.height}px` });
  }
  const style = getComputedStyle(stage);
  const across = stage.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const down = stage.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom);
  const width = Math.max(0, Math.min(across, (down * 4) / 3));
  screenBox.style.width = `${width}px`;
  screenBox.style.height = `${(width * 3) / 4}px`;
  fitText();
}

function paint() {
  paintPending = false;
  pictureContext.putImageData(shown, 0, 0);
}

function spoken(line) {
  if (/^\s*E S C\s+EXIT\s*$/.test(line)) return 'Esc: exit.';
  if (logo.lines === 0 && /[^\x20-\x7e]/.test(line)) logo.open = true;
  if (logo.open && line.trim() === '') logo.open = false;
  if (!logo.open) return line.trim();
  logo.columns = Math.max(logo.columns, line.length);
  return ++logo.lines === 1 ? 'velk' : '';
}

function print(line) {
  text.textContent += `${line}\n`;
  const words = spoken(line);
  if (words) textWords.append(Object.assign(document.createElement('p'), { textContent: words }));
  fitText();
}

// What the show writes to standard error (its notes on the data, the sound kit's errors) stays
// in sight over the picture.
function note(line) {
  notes.hidden = false;
  notes.textContent += `${line}\n`;
}

function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// A key for the show, from the keyboard or from a control that stands for one; true when taken.
const keyEncoder = new TextEncoder();
function pressKey(key, { alt = false, ctrlOrMeta = false, repeat = false } = {}) {
  if (!showing) return false;
  const name = keyEncoder.encode(key).subarray(0, 31);
  const at = Module._velkKeyName();
  Module.HEAPU8.set(name, at);
  Module.HEAPU8[at + name.length] = 0;
  return Module._velkKeyDown(alt, ctrlOrMeta, repeat) === 1;
}

function showControls() {
  clearTimeout(fadeTimer);
  controls.classList.remove('faded');
  // Paused, or with the keyboard on them, they stay.
  if (!paused && !controls.contains(document.activeElement)) fadeTimer = setTimeout(fadeControls, fadeMs);
}

function fadeControls() {
  if (!paused && !controls.contains(document.activeElement)) controls.classList.add('faded');
}

function nameScene(scene) {
  if (scene === sceneSaid) return;
  sceneSaid = scene;
  const name = scene > 0 ? `scene ${scene}: ${sceneNames[scene - 1]}` : 'loading';
  picture.setAttribute('aria-label', `the show, ${name}`);
  if (scene > 0) say(`Scene ${scene}: ${sceneNames[scene - 1]}.`);
}

// What the show's back end calls (src/platform/web/).
const velkPage = {
  graphicsMode(on) {
    // Either way the screen is cleared, the cursor at the top left.
    text.textContent = '';
    textWords.textContent = '';
    Object.assign(logo, { lines: 0, open: false, columns: 0 });
    screenBox.classList.toggle('text', !on);
    if (on) {
      shown.data.fill(0);
      paint();
    }
  },
  show(rgba) {
    shown.data.set(rgba);
    if (!paintPending) {
      paintPending = true;
      requestAnimationFrame(paint);
    }
  },
  // Whether the browser has painted since the request: the frame's own callbacks run before its
  // paint, a task queued from them after it.
  requestPaint() {
    paintSeen = false;
    requestAnimationFrame(() => setTimeout(() => { paintSeen = true; }, 0));
  },
  painted: () => paintSeen,
  // The show's clock runs: what the loading screen printed is gone with it.
  showStarted() {
    text.textContent = '';
    textWords.textContent = '';
    pacing.start();
  },
  // The picture the show chose for this animation frame.
  paintNow(rgba) {
    shown.data.set(rgba);
    paint();
  },
  // The show waits for a key (the refresh warning): a tap answers as any other key would.
  keyWanted(on) {
    keyWanted = Boolean(on);
    prompt.hidden = !keyWanted;
    controls.hidden = keyWanted;
    if (keyWanted) say('The show asks: Continue, or Quit.');
  },
  paused(on) {
    paused = Boolean(on);
    pauseButton.textContent = paused ? 'Resume' : 'Pause';
    pauseButton.setAttribute('aria-pressed', String(paused));
    say(paused ? 'Paused. P or Resume goes on; Esc ends the show.' : 'Playing.');
    showControls();
  },
  // The whole stage goes fullscreen, so that the picture keeps 4:3 inside it on any screen.
  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
  },
  // The 320x200 picture, and the picture as the page shows it, at 4:3, as many pixels as the screen has.
  screenshot() {
    const number = String(++screenshotNumber).padStart(3, '0');
    if (paintPending) paint();
    picture.toBlob((blob) => download(blob, `velk-shot-${number}.png`), 'image/png');
    const box = picture.getBoundingClientRect();
    const enlarged = document.createElement('canvas');
    enlarged.width = Math.max(320, Math.round(box.width * devicePixelRatio));
    enlarged.height = Math.round((enlarged.width * 3) / 4);
    const context = enlarged.getContext('2d');
    context.imageSmoothingEnabled = false;
    context.drawImage(picture, 0, 0, enlarged.width, enlarged.height);
    enlarged.toBlob((blob) => download(blob, `velk-shot-${number}-4x3.png`), 'image/png');
  },
};

// Which kind of file the user dropped: by name, else by what it starts with.
function dataName(file, bytes) {
  const name = file.name.toLowerCase();
  if (name in data) return name;
  const magic = (offset, word) =>
    bytes.length >= offset + 4 && String.fromCharCode(...bytes.subarray(offset, offset + 4)) === word;
  if (magic(0, 'tAAt')) return 'velk.dat';
  if (magic(0x2c, 'SCRM')) return 'velk.s3m';
  return null;
}

function describeData() {
  const mine = Object.keys(dropped).map((name) => `${name}: ${dropped[name]}`);
  const how = touch.matches ? 'Choose' : 'Drop or choose';
  dataNote.textContent = mine.length
    ? `Playing your files (${mine.join(', ')}); ours for the rest. ${how} others to change them.`
    : `${how} your own velk.dat and velk.s3m to play them instead of ours.`;
}

function setReady(button, ready) {
  button.setAttribute('aria-disabled', String(!ready));
}

function updateStartButton() {
  const ready = Boolean(runtimeReady && data['velk.dat'] && data['velk.s3m']);
  if (ready && startButton.textContent !== 'Start' && !panel.hidden) say('Ready: press Start.');
  setReady(startButton, ready);
  startButton.textContent = ready ? 'Start' : 'Loading…';
  setReady(againButton, ready);
}

async function takeDroppedFiles(files) {
  const refused = [];
  for (const file of files) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const name = dataName(file, bytes);
    if (!name) {
      refused.push(file.name);
      continue;
    }
    data[name] = bytes;
    dropped[name] = file.name;
  }
  describeData();
  if (refused.length) dataNote.textContent += ` Not a velk.dat or velk.s3m: ${refused.join(', ')}.`;
  updateStartButton();
}

// Our files as they come, each counted towards its size as the page receives it (sizes.json,
// made with the site: a compressed answer's length says less).
const loading = { sizes: fetch('sizes.json').then((answer) => (answer.ok ? answer.json() : {})).catch(() => ({})),
  files: {}, said: 0 };

function formatBytes(bytes) {
  return bytes >= 1e6 ? `${(bytes / 1e6).toFixed(1)} MB` : `${Math.round(bytes / 1e3)} KB`;
}

function showProgress() {
  const files = Object.entries(loading.files);
  const got = files.reduce((sum, [, file]) => sum + file.got, 0);
  const total = files.reduce((sum, [, file]) => sum + file.total, 0);
  const percent = total ? Math.min(100, Math.floor((100 * got) / total)) : 0;
  progress.setAttribute('aria-valuenow', String(percent));
  progress.setAttribute('aria-valuetext', `${formatBytes(got)} of ${formatBytes(total)}`);
  element('progress-fill').style.width = `${percent}%`;
  progressText.textContent = files.map(([name, file]) => `${name} ${formatBytes(file.got)} of ${formatBytes(file.total)}`)
    .join(' · ');
  // Said at each quarter, not at every step.
  const quarter = Math.floor(percent / 25);
  if (quarter > loading.said && percent < 100) say(`Loading the show: ${percent} %.`);
  loading.said = Math.max(loading.said, quarter);
}

async function fetchCounted(path) {
  const name = path.split('/').pop();
  const response = await fetch(path);
  if (!response.ok) throw new Error(`${path}: ${response.status}`);
  const sizes = await loading.sizes;
  const length = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length'));
  const file = (loading.files[name] = { got: 0, total: sizes[path] || length || 0 });
  const parts = [];
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    file.got += value.length;
    file.total = Math.max(file.total, file.got);
    showProgress();
  }
  const bytes = new Uint8Array(file.got);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

async function fetchOurData(name) {
  const bytes = await fetchCounted(`data/${name}`);
  if (!dropped[name]) data[name] = bytes;
  updateStartButton();
}

// The show's code, compiled once: every showing (Play again) makes its instance from it.
const showCode = fetchCounted('velk.wasm').then((bytes) => WebAssembly.compile(bytes));

function watchScene() {
  if (typeof Module._velkScene === 'function') nameScene(Module._velkScene());
}

function start(event) {
  if (event.currentTarget.getAttribute('aria-disabled') === 'true') return;
  panel.hidden = true;
  element('ended').hidden = true;
  notes.hidden = true;
  notes.textContent = '';
  if (audio) audio.context.close();
  audio = createVelkAudio();
  Module.velkAudio = audio;
  for (const name of Object.keys(data)) Module.FS.writeFile(name, data[name]);
  showing = true;
  paused = false;
  sceneSaid = -1;
  nameScene(0);
  document.body.classList.add('showing');
  controls.hidden = false;
  controls.classList.add('faded');
  picture.focus();
  say(touch.matches ? 'The show has started. Tap the picture for its controls: end, pause, fullscreen, screenshot.'
    : 'The show has started. Esc ends it, P pauses it; Tab reaches its controls.');
  sceneWatch = setInterval(watchScene, 250);
  // The gentle and blend switches reach the show as velk's --gentle and --motion blend.
  const options = gentleSwitch.checked ? ['--gentle'] : [];
  if (document.getElementById('blend').checked) options.push('--motion', 'blend');
  Module.callMain(options);
}

function showEnded(status) {
  showing = false;
  pacing.stop();
  clearInterval(sceneWatch);
  clearTimeout(fadeTimer);
  document.body.classList.remove('showing');
  controls.hidden = true;
  prompt.hidden = true;
  picture.setAttribute('aria-label', 'the show, ended');
  element('ended').hidden = false;
  if (status !== 0) print(`(the show ended with status ${status})`);
  againButton.focus();
  say('The show has ended. Play again plays it once more.');
}

// A fresh instance of the show (velk.js) for each showing: one that has ended cannot start again.
function loadShow() {
  runtimeReady = false;
  updateStartButton();
  window.Module = {
    velkPage,
    print,
    printErr: note,
    instantiateWasm(imports, receive) {
      showCode.then((code) => WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code)))
        .catch((error) => note(`The show did not load (${error.message}).`));
      return {};
    },
    // ?clock=steady or ?clock=unsteady, as VELK_CLOCK for the window: skip or fail the refresh
    // check. The show's environment is fixed before it starts.
    preRun: [
      () => {
        const clock = new URLSearchParams(location.search).get('clock');
        if (clock) Module.ENV.VELK_CLOCK = clock;
      },
    ],
    onRuntimeInitialized() {
      runtimeReady = true;
      updateStartButton();
    },
    onExit(status) {
      showEnded(status);
      // The next showing is made ready while this one's end screen is read.
      setTimeout(loadShow, 0);
    },
  };
  createVelk(window.Module);
}

for (const target of [window, window.visualViewport, screen.orientation]) {
  if (target) target.addEventListener(target === screen.orientation ? 'change' : 'resize', layout);
}
document.addEventListener('fullscreenchange', layout);
startButton.addEventListener('click', start);
againButton.addEventListener('click', start);
element('files').addEventListener('change', (event) => takeDroppedFiles(event.target.files));

// The keys go to the show while it runs, but for Tab, which moves between the controls, and
// Enter or Space on a control, which presses it.
window.addEventListener('keydown', (event) => {
  if (!showing || event.key === 'Tab') return;
  if ((event.key === 'Enter' || event.key === ' ') && event.target.closest('button')) return;
  if (pressKey(event.key, { alt: event.altKey, ctrlOrMeta: event.ctrlKey || event.metaKey, repeat: event.repeat }))
    event.preventDefault();
}, true);

// Any pointer on the picture brings the controls; at the show's question, a tap answers it.
screenBox.addEventListener('click', (event) => {
  if (!showing || event.target.closest('button')) return;
  if (keyWanted) pressKey('Enter');
  else showControls();
});
screenBox.addEventListener('pointermove', (event) => {
  if (showing && event.pointerType === 'mouse' && !keyWanted) showControls();
});
screenBox.addEventListener('contextmenu', (event) => {
  if (showing) event.preventDefault();
});
controls.addEventListener('focusin', showControls);
controls.addEventListener('focusout', () => { fadeTimer = setTimeout(fadeControls, fadeMs); });
element('end').addEventListener('click', () => pressKey('Escape'));
pauseButton.addEventListener('click', () => pressKey('p'));
element('fullscreen').addEventListener('click', () => { velkPage.toggleFullscreen(); showControls(); });
element('shot').addEventListener('click', () => { velkPage.screenshot(); showControls(); });
element('continue').addEventListener('click', () => pressKey('Enter'));
element('quit').addEventListener('click', () => pressKey('Escape'));

document.addEventListener('dragover', (event) => {
  event.preventDefault();
  panel.classList.add('dragging');
});
document.addEventListener('dragleave', () => panel.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  panel.classList.remove('dragging');
  if (!panel.hidden) takeDroppedFiles(event.dataTransfer.files);
});

function adaptToDevice() {
  document.documentElement.classList.toggle('touch', touch.matches);
  describeData();
}
touch.addEventListener('change', adaptToDevice);
adaptToDevice();

// Reduced motion asked for by the system: gentle from the start, and a line that says why.
if (matchMedia('(prefers-reduced-motion: reduce)').matches) {
  gentleSwitch.checked = true;
  element('gentle-why').hidden = false;
}

layout();
const ourData = Promise.all(Object.keys(data).map(fetchOurData)).catch((error) => {
  dataNote.textContent = `Our data did not load (${error.message}); choose a velk.dat and a velk.s3m to play them.`;
});
// All in, the bar has said what it had to.
Promise.all([showCode, ourData]).then(() => {
  progress.hidden = true;
  progressText.textContent = '';
}, () => {});
const script = document.createElement('script');
script.src = 'velk.js';
script.onload = loadShow;
document.body.appendChild(script);
