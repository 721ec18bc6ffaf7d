// The page as a phone shows it (playwright's emulation: touch only, 390x844 and turned to
// 844x390): the show's controls on a tap, pausing, screenshots and ending by touch, the refresh
// warning answered by a tap, and the whole picture in sight whichever way the phone is held.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { checkPause, openPage, panelHints, saveScreenshot, seconds, waitFor, waitReady } from './browser.mjs';

const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 2 };
const portrait = { width: 390, height: 844 };
const landscape = { width: 844, height: 390 };

async function openPhone(query, viewport = portrait) {
  const opened = await openPage({ query, viewport, device: phone });
  await waitReady(opened.page);
  await opened.page.tap('#start');
  return opened;
}

const faded = (page) => page.evaluate(() => document.getElementById('controls').classList.contains('faded'));

// Taps the picture and waits for the controls to come.
async function bringControls(page) {
  await page.tap('#picture');
  await waitFor(page, () => !document.getElementById('controls').classList.contains('faded'));
}

// Brings the controls and taps one at once where it stands (no wait for the page to settle, which
// on a loaded machine could outlast the seconds before they fade).
async function tapControl(page, id) {
  await bringControls(page);
  const [x, y] = await page.evaluate((which) => {
    const box = document.getElementById(which).getBoundingClientRect();
    return [box.x + box.width / 2, box.y + box.height / 2];
  }, id);
  await page.touchscreen.tap(x, y);
}

test('by touch: a tap brings the controls, which fade; they pause, take screenshots and end the show', { timeout: 180 * seconds }, async (t) => {
  const { page, problems, close } = await openPhone('?clock=steady');
  try {
    await waitFor(page, () => Module._velkScene() === 1);
    await t.test('the controls wait faded, come on a tap, each at least 44x44 and named, and fade again', async () => {
      assert.equal(await faded(page), true);
      // A touch on the picture is for the show: the browser neither zooms nor scrolls.
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('stage')).touchAction), 'none');
      await bringControls(page);
      const buttons = await page.evaluate(() => [...document.querySelectorAll('#controls button')].map((button) => {
        const box = button.getBoundingClientRect();
        return [button.textContent, box.width >= 44 && box.height >= 44];
      }));
      assert.deepEqual(buttons, [['End', true], ['Pause', true], ['Fullscreen', true], ['Screenshot', true]]);
      await waitFor(page, () => document.getElementById('controls').classList.contains('faded'), null, 20 * seconds);
    });

    await t.test('a faded control takes no tap: the tap brings the controls instead', async () => {
      await page.tap('#end', { force: true });
      await waitFor(page, () => !document.getElementById('controls').classList.contains('faded'));
      const at = await page.evaluate(() => Module._velkFrameCount());
      await waitFor(page, (before) => Module._velkFrameCount() > before + 35, at);
      assert.equal(await page.evaluate(() => Module._velkScene()), 1, 'the show plays on');
    });

    await t.test('Pause holds picture and music, and stays in sight while paused', async () => {
      await checkPause(page, async () => {
        await tapControl(page, 'pause');
      });
    });

    await t.test('Screenshot saves the two pictures F12 saves, the 4:3 one at the screen\'s pixels', async () => {
      const shots = await saveScreenshot(page, () => tapControl(page, 'shot'));
      assert.deepEqual(shots, { 'velk-shot-001.png': [320, 200], 'velk-shot-001-4x3.png': [780, 585] });
    });

    await t.test('Fullscreen keeps the whole picture at 4:3, and goes back', async () => {
      await tapControl(page, 'fullscreen');
      await waitFor(page, () => document.fullscreenElement === document.getElementById('stage'), null, 10 * seconds);
      const box = await page.evaluate(() => document.getElementById('picture').getBoundingClientRect().toJSON());
      assert.deepEqual([box.left, box.width, box.height], [0, 390, 292.5]);
      await tapControl(page, 'fullscreen');
      await waitFor(page, () => document.fullscreenElement === null, null, 10 * seconds);
    });

    await t.test('End ends the show as Esc does; the controls go with it', async () => {
      await tapControl(page, 'end');
      await waitFor(page, () => !document.getElementById('ended').hidden);
      assert.match(await page.evaluate(() => document.getElementById('text').textContent), /^ +E S C {3}EXIT/);
      assert.equal(await page.evaluate(() => document.getElementById('controls').hidden), true);
    });
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('by touch: the refresh warning goes on at a tap, and its Quit ends the show with status 255', { timeout: 120 * seconds }, async (t) => {
  for (const [answer, how] of [['a tap', (page) => page.tap('#screen', { position: { x: 150, y: 60 } })],
    ['Quit', (page) => page.tap('#quit')]]) {
    await t.test(answer, async () => {
      const { page, problems, close } = await openPhone('?clock=unsteady');
      try {
        await waitFor(page, () => !document.getElementById('prompt').hidden &&
          document.getElementById('text').textContent.includes('Press Esc to quit'));
        // Not the 8 px that 80 columns would give: fewer columns, the lines wrapping.
        const fontSize = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById('text')).fontSize));
        assert.ok(fontSize >= 12, `${fontSize} px`);
        await how(page);
        if (answer === 'Quit') {
          await waitFor(page, () => !document.getElementById('ended').hidden);
          assert.match(await page.evaluate(() => document.getElementById('text').textContent), /\(the show ended with status 255\)\n$/);
        } else {
          await waitFor(page, () => Module._velkScene() === 1 && document.getElementById('prompt').hidden);
        }
        assert.deepEqual(problems, []);
      } finally {
        await close();
      }
    });
  }
});

test('on a touch screen the page offers the controls for touch and a file picker, which plays the file chosen', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openPage({ query: '?clock=steady', viewport: portrait, device: phone });
  try {
    await waitReady(page);
    const shown = await panelHints(page);
    assert.deepEqual(shown, ['Choose your own velk.dat and velk.s3m to play them instead of ours.',
      'While the show plays, tap the picture for its controls: end, pause, fullscreen and screenshot.']);
    await page.setInputFiles('#files', { name: 'velk.s3m', mimeType: 'application/octet-stream', buffer: Buffer.alloc(4096, 7) });
    await waitFor(page, () => document.getElementById('data').textContent.startsWith('Playing your files (velk.s3m: velk.s3m)'));
    await page.tap('#start');
    await waitFor(page, () => document.getElementById('notes').textContent === 'Sound Error: Invalid module file\n');
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('turned either way the whole picture stays in sight, the largest 4:3 box, unzoomed', { timeout: 120 * seconds }, async () => {
  const { page, problems, close } = await openPage({ query: '?clock=steady', viewport: landscape, device: phone });
  try {
    // Before Start the panel scrolls where it does not fit: its heading in sight, Start in reach.
    await waitReady(page);
    const panel = await page.evaluate(() => {
      const scroller = document.getElementById('panel');
      return { headingTop: scroller.querySelector('h1').getBoundingClientRect().top, scrolls: scroller.scrollHeight > scroller.clientHeight };
    });
    assert.ok(panel.headingTop >= 0 && panel.scrolls, JSON.stringify(panel));
    await page.tap('#start');
    await waitFor(page, () => Module._velkScene() === 1);
    for (const view of [portrait, landscape, portrait]) {
      await page.setViewportSize(view);
      const width = Math.min(view.width, (view.height * 4) / 3);
      await waitFor(page, (expected) => Math.abs(document.getElementById('screen').getBoundingClientRect().width - expected) < 0.5, width);
      const seen = await page.evaluate(() => {
        const box = document.getElementById('picture').getBoundingClientRect();
        return { box: [box.left, box.top, box.right, box.bottom], scale: visualViewport.scale, scroll: [scrollX, scrollY] };
      });
      const [left, top, right, bottom] = seen.box;
      const near = (a, b) => Math.abs(a - b) < 0.5;
      const where = `${view.width}x${view.height}: ${JSON.stringify(seen)}`;
      assert.ok(left > -0.5 && top > -0.5 && right < view.width + 0.5 && bottom < view.height + 0.5, `inside, ${where}`);
      assert.ok(near(right - left, width) && near(bottom - top, (width * 3) / 4), `the largest 4:3 box, ${where}`);
      assert.ok(near(left, view.width - right) && near(top, view.height - bottom), `centred, ${where}`);
      assert.equal(seen.scale, 1, where);
      assert.deepEqual(seen.scroll, [0, 0], where);
    }
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
