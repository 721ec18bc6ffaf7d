// The page around the show: its data (ours, or files the user drops), the start button, the
// picture at 4:3, the text screen, the show's notes, fullscreen and screenshots, and playing again
// with the same files. The show itself is velk.js.
'use strict';

const screenBox = document.getElementById('screen');
const picture = document.getElementById('picture');
const pictureContext = picture.getContext('2d');
const text = document.getElementById('text');
const notes = document.getElementById('notes');
const panel = document.getElementById('panel');
const startButton = document.getElementById('start');
const againButton = document.getElementById('again');
const dataNote = document.getElementById('data');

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

// The canvas holds the 320x200 picture itself; the browser's compositor enlarges it by nearest
// neighbour (page.css) into the largest 4:3 place the page has, which costs little without a GPU
// (a whole multiple smoothed down, as in the window, cost most of a core).
function layout() {
  const width = Math.min(window.innerWidth, (window.innerHeight * 4) / 3);
  const height = (width * 3) / 4;
  screenBox.style.width = `${width}px`;
  screenBox.style.height = `${height}px`;
  // Eighty columns of text across the picture, as in the PC's text mode.
  text.style.fontSize = `${width / 80 / 0.6}px`;
}

function paint() {
  paintPending = false;
  pictureContext.putImageData(shown, 0, 0);
}

function print(line) {
  text.textContent += `${line}\n`;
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

// What the show's back end calls (src/platform/web/).
const velkPage = {
  graphicsMode(on) {
    // Either way the screen is cleared, the cursor at the top left.
    text.textContent = '';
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
    pacing.start();
  },
  // The picture the show chose for this animation frame.
  paintNow(rgba) {
    shown.data.set(rgba);
    paint();
  },
  toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (screenBox.requestFullscreen) screenBox.requestFullscreen();
  },
  screenshot() {
    const number = String(++screenshotNumber).padStart(3, '0');
    if (paintPending) paint();
    picture.toBlob((blob) => download(blob, `velk-shot-${number}.png`), 'image/png');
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
  dataNote.textContent = mine.length
    ? `Playing your files (${mine.join(', ')}); ours for the rest. Drop others to change them.`
    : 'Drop your own velk.dat and velk.s3m on the page to play them instead of ours.';
}

function updateStartButton() {
  const ready = Boolean(runtimeReady && data['velk.dat'] && data['velk.s3m']);
  startButton.disabled = !ready;
  startButton.textContent = ready ? 'Start' : 'Loading…';
  againButton.disabled = !ready;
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

async function fetchOurData(name) {
  const response = await fetch(`data/${name}`);
  if (!response.ok) throw new Error(`data/${name}: ${response.status}`);
  const bytes = new Uint8Array(await response.arrayBuffer());
  if (!dropped[name]) data[name] = bytes;
  updateStartButton();
}

function start() {
  panel.hidden = true;
  document.getElementById('ended').hidden = true;
  notes.hidden = true;
  notes.textContent = '';
  if (audio) audio.context.close();
  audio = createVelkAudio();
  Module.velkAudio = audio;
  for (const name of Object.keys(data)) Module.FS.writeFile(name, data[name]);
  // The gentle and blend switches reach the show as velk's --gentle and --motion blend.
  const options = document.getElementById('gentle').checked ? ['--gentle'] : [];
  if (document.getElementById('blend').checked) options.push('--motion', 'blend');
  Module.callMain(options);
}

// A fresh instance of the show (velk.js) for each showing: one that has ended cannot start again.
function loadShow() {
  runtimeReady = false;
  updateStartButton();
  window.Module = {
    velkPage,
    print,
    printErr: note,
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
      pacing.stop();
      document.getElementById('ended').hidden = false;
      if (status !== 0) print(`(the show ended with status ${status})`);
      // The next showing is made ready while this one's end screen is read.
      setTimeout(loadShow, 0);
    },
  };
  createVelk(window.Module);
}

window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);
startButton.addEventListener('click', start);
againButton.addEventListener('click', start);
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

layout();
Promise.all(Object.keys(data).map(fetchOurData)).catch((error) => {
  dataNote.textContent = `Our data did not load (${error.message}); drop a velk.dat and a velk.s3m to play them.`;
});
const script = document.createElement('script');
script.src = 'velk.js';
script.onload = loadShow;
document.body.appendChild(script);
