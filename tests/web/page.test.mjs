// The page in headless Chromium: the loading screen, the show, its keys, its sound and its clock,
// the refresh warning and dropped files. Every wait is bounded.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkPause, openPage, saveScreenshot, seconds, startShow, waitFor, waitReady } from './browser.mjs';

// One row of our song: speed 6 at tempo 125 is 6 ticks of 882 samples at 44,100 Hz.
const rowSamples = 6 * 882;

// Watches the visible canvas on every animation frame from now on: how many of the loading screen's
// nine progress dots (row 115, every third column from 220, palette entry 1 turned green) it showed.
function watchLoadingDots(page) {
  return page.evaluate(() => {
    window.dotCounts = new Set();
    window.bandLit = false;
    const canvas = document.getElementById('picture');
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const look = () => {
      const across = canvas.width / 320;
      const down = canvas.height / 200;
      const at = (x, y) => context.getImageData(Math.floor((x + 0.5) * across), Math.floor((y + 0.5) * down), 1, 1).data;
      let dots = 0;
      for (let k = 0; k < 9; ++k) {
        const [r, g, b] = at(220 + 3 * k, 115);
        if (r === 40 && g === 255 && b === 40) ++dots;
      }
      window.dotCounts.add(dots);
      // The loading picture's band, rows 95 to 114.
      for (let x = 0; x < 320 && !window.bandLit; x += 4) window.bandLit = at(x, 104).slice(0, 3).some((c) => c > 0);
      if (!(typeof Module._velkScene === 'function' && Module._velkScene() > 0)) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

// The canvas as the show drew it, sampled at the centre of each 320x200 pixel.
function pictureSample(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const context = canvas.getContext('2d', { willReadFrequently: true });
    const all = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const across = canvas.width / 320;
    const down = canvas.height / 200;
    const out = [];
    for (let y = 0; y < 200; y += 2)
      for (let x = 0; x < 320; x += 2) {
        const i = 4 * (Math.floor((y + 0.5) * down) * canvas.width + Math.floor((x + 0.5) * across));
        out.push(all[i], all[i + 1], all[i + 2]);
      }
    return out;
  });
}

test('the page loads, shows the loading screen and then scene 1, plays and keeps time; Esc ends it', { timeout: 120 * seconds }, async (t) => {
  const { page, problems, close } = await openPage();
  try {
    await t.test('loading screen: the picture, then its dots one by one as the scenes prepare', async () => {
      await waitFor(page, () => typeof Module === 'object' && Module.calledRun !== undefined);
      await watchLoadingDots(page);
      await startShow(page);
      await waitFor(page, () => Module._velkScene() === 1);
      const counts = await page.evaluate(() => [...window.dotCounts].sort((a, b) => a - b));
      assert.ok(await page.evaluate(() => window.bandLit), 'the loading picture was shown');
      assert.ok(counts.filter((n) => n > 0 && n < 9).length >= 3, `dot counts seen: ${counts}`);
      assert.ok(counts.includes(9), `dot counts seen: ${counts}`);
    });

    await t.test('scene 1 runs: its picture is drawn and moves', async () => {
      await page.waitForTimeout(2 * seconds);
      const first = await pictureSample(page);
      await page.waitForTimeout(500);
      const second = await pictureSample(page);
      assert.ok(first.some((c) => c > 0), 'scene 1 shows something');
      assert.notDeepEqual(first, second, 'scene 1 moves');
      assert.equal(await page.evaluate(() => Module._velkScene()), 1);
      assert.equal(await page.evaluate(() => Module._velkGentle()), 0, 'without the switch, no gentle view');
      assert.equal(await page.evaluate(() => Module._velkBlend()), 0, 'without the switch, no blend');
      // Sharp at 4:3: the 320x200 picture enlarged by nearest neighbour, at 4:3 in the 800x600 page.
      const size = await page.evaluate(() => {
        const canvas = document.getElementById('picture');
        const box = canvas.getBoundingClientRect();
        return { width: canvas.width, height: canvas.height, shownWidth: box.width, shownHeight: box.height,
          rendering: getComputedStyle(canvas).imageRendering };
      });
      assert.deepEqual(size, { width: 320, height: 200, shownWidth: 800, shownHeight: 600, rendering: 'pixelated' });
    });

    await t.test('F12 saves the picture as two PNG downloads: 320x200, and 4:3 as shown', async () => {
      const shots = await saveScreenshot(page, () => page.keyboard.press('F12'));
      assert.deepEqual(shots, { 'velk-shot-001.png': [320, 200], 'velk-shot-001-4x3.png': [800, 600] });
    });

    await t.test('Alt+Enter toggles fullscreen', async () => {
      await page.keyboard.press('Alt+Enter');
      await waitFor(page, () => document.fullscreenElement === document.getElementById('stage'), null, 5 * seconds);
      await page.keyboard.press('Alt+Enter');
      await waitFor(page, () => document.fullscreenElement === null, null, 5 * seconds);
    });

    await t.test('audio runs: the analyser hears the song', async () => {
      await waitFor(page, () => {
        const analyser = Module.velkAudio.analyser;
        const samples = new Float32Array(analyser.fftSize);
        analyser.getFloatTimeDomainData(samples);
        return Math.sqrt(samples.reduce((sum, s) => sum + s * s, 0) / samples.length) > 0.01;
      }, null, 10 * seconds);
    });

    await t.test('the clock keeps about 70 refreshes a second and the row follows the audio clock', async () => {
      const read = () => page.evaluate(() => ({
        at: performance.now(),
        refreshes: Module._velkFrameCount(),
        row: 64 * Module._velkSongPosition() + Module._velkSongRow(),
        heard: Module.velkAudio.heard(),
      }));
      const first = await read();
      const samples = [first];
      for (let i = 0; i < 8; ++i) {
        await page.waitForTimeout(400);
        samples.push(await read());
      }
      const last = samples[samples.length - 1];
      const rate = ((last.refreshes - first.refreshes) * 1000) / (last.at - first.at);
      assert.ok(rate > 63 && rate < 77, `${rate.toFixed(1)} refreshes a second`);
      // The show reads the row once per pass: at most a row behind what is heard, never ahead.
      for (const { row, heard } of samples) {
        const heardRow = Math.floor(heard / rowSamples);
        assert.ok(row <= heardRow && row >= heardRow - 1, `row ${row} while row ${heardRow} is heard`);
      }
      assert.ok(last.row > first.row, 'the song moved on');
    });

    await t.test('P holds picture and music together, as in the window; P again goes on', async () => {
      await checkPause(page, () => page.keyboard.press('p'));
    });

    await t.test('Esc reaches the show: the end screen, code page 437 shown as intended', async () => {
      await page.keyboard.press('Escape');
      await waitFor(page, () => document.getElementById('text').textContent.includes('E S C   EXIT'), null, 10 * seconds);
      const screen = await page.evaluate(() => document.getElementById('text').textContent);
      const lines = screen.split('\n');
      assert.equal(lines[0], '                  E S C   EXIT    ');
      // The logo's fill is byte 0xAB of code page 437.
      assert.ok(lines.slice(3, 11).every((line) => line.length === 66), 'eight 66-column logo lines');
      assert.ok(screen.includes('\u00bd\u00bd\u00bd') && !screen.includes('\ufffd'), 'the fill shows as ½');
      await waitFor(page, () => !document.getElementById('ended').hidden, null, 10 * seconds);
      assert.ok(await page.evaluate(() => document.getElementById('screen').classList.contains('text')));
    });
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('the photosensitivity note shows before Start, and the gentle and blend switches reach the show', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openPage({ query: '?clock=steady' });
  try {
    const note = await page.evaluate(() => {
      const element = document.getElementById('flash-note');
      return { text: element.textContent, shown: element.getBoundingClientRect().height > 0 };
    });
    assert.ok(note.shown, 'the note is shown');
    assert.match(note.text, /Photosensitivity warning/);
    assert.match(note.text, /gentle/);
    await page.check('#gentle');
    await page.check('#blend');
    await startShow(page);
    await waitFor(page, () => Module._velkScene() === 1);
    assert.equal(await page.evaluate(() => Module._velkGentle()), 1);
    assert.equal(await page.evaluate(() => Module._velkBlend()), 1);
    // Both together: the animation frames still bring the moving picture.
    await page.waitForTimeout(2 * seconds);
    const first = await pictureSample(page);
    await page.waitForTimeout(500);
    assert.notDeepEqual(first, await pictureSample(page), 'scene 1 moves with gentle and blend');
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// The refresh warning as the page shows it, waiting for its key.
async function openAtWarning() {
  const opened = await openPage({ query: '?clock=unsteady' });
  await startShow(opened.page);
  await waitFor(opened.page, () => document.getElementById('text').textContent.includes('Press Esc to quit'));
  assert.match(await opened.page.evaluate(() => document.getElementById('text').textContent),
    /^Warning! Unable to synchronize to display refresh!\n/);
  return opened;
}

test('an unsteady clock brings the refresh warning; a key goes on with the show', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openAtWarning();
  try {
    await page.keyboard.press('Enter');
    // The warning stays until the show's clock starts, at scene 1's first wait for a refresh; then
    // it is gone with the loading screen. Scene 1 already runs a moment before that wait (its
    // first picture waits for the page to paint), so the test waits for both.
    await waitFor(page, () => Module._velkScene() === 1 && document.getElementById('text').textContent === '');
    const before = await page.evaluate(() => [performance.now(), Module._velkFrameCount()]);
    await page.waitForTimeout(2 * seconds);
    const after = await page.evaluate(() => [performance.now(), Module._velkFrameCount()]);
    const rate = ((after[1] - before[1]) * 1000) / (after[0] - before[0]);
    assert.ok(rate > 63 && rate < 77, `the plain timer gives ${rate.toFixed(1)} refreshes a second`);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('Esc at the refresh warning ends the show at once with status 255', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openAtWarning();
  try {
    // Asked after its end, this showing: the page puts the next one, not yet loaded, in its place.
    await page.evaluate(() => { window.endedShowing = window.Module; });
    await page.keyboard.press('Escape');
    await waitFor(page, () => !document.getElementById('ended').hidden, null, 10 * seconds);
    assert.match(await page.evaluate(() => document.getElementById('text').textContent),
      /continue\n\(the show ended with status 255\)\n$/);
    assert.equal(await page.evaluate(() => window.endedShowing._velkScene()), 0, 'no scene ran');
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

// Drops a file of that name (4,096 bytes of 7: neither an archive nor a song) on the page once it is
// ready, and starts the show with it.
async function dropAndStart(page, name) {
  await waitReady(page);
  const drop = await page.evaluateHandle((fileName) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(4096).fill(7)], fileName));
    return transfer;
  }, name);
  await page.dispatchEvent('body', 'drop', { dataTransfer: drop });
  await waitFor(page, () => document.getElementById('data').textContent.includes('your files'));
  await page.click('#start');
}

test('dropped files are played instead of ours: a song that is no S3M gives the sound error', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openPage({ query: '?clock=steady' });
  try {
    await dropAndStart(page, 'velk.s3m');
    // Standard error stays in sight as the show's notes; the status follows on the text screen.
    await waitFor(page, () => !document.getElementById('ended').hidden);
    const shown = () => page.evaluate(() => ({ notes: document.getElementById('notes').textContent,
      notesShown: !document.getElementById('notes').hidden, text: document.getElementById('text').textContent }));
    const first = await shown();
    assert.equal(first.notes, 'Sound Error: Invalid module file\n');
    assert.ok(first.notesShown);
    assert.match(first.text, /\(the show ended with status 255\)\n$/);

    // Play again: the same dropped song, without a reload, gives the same end and the same notes.
    await page.evaluate(() => { window.samePage = true; });
    await waitReady(page, 'again');
    await page.click('#again');
    await waitFor(page, () => !document.getElementById('ended').hidden && document.getElementById('notes').textContent !== '');
    assert.deepEqual(await shown(), first);
    assert.ok(await page.evaluate(() => window.samePage), 'the page was not reloaded');
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('a dropped velk.dat that is no archive is named in the notes, and the show plays on', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openPage({ query: '?clock=steady' });
  try {
    await dropAndStart(page, 'velk.dat');
    await waitFor(page, () => Module._velkScene() === 1);
    const notes = await page.evaluate(() => ({ text: document.getElementById('notes').textContent,
      shown: !document.getElementById('notes').hidden }));
    assert.match(notes.text, /^velk: velk\.dat: not an archive \(no "tAAt" signature\); pictures are read from the working directory\n/);
    assert.ok(notes.shown);
    await page.keyboard.press('Escape');
    await waitFor(page, () => !document.getElementById('ended').hidden);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
