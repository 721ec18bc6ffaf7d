// The page for the keyboard, for screen readers and for reduced motion: the tab order and the
// focus rings, where the focus goes when the show starts and ends, what the accessibility tree
// names and the live region says, and gentle on where the system asks for reduced motion.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { openPage, panelHints, seconds, waitFor, waitReady } from './browser.mjs';

const focused = (page) => page.evaluate(() => document.activeElement.id);
const said = (page) => page.evaluate(() => document.getElementById('status').textContent);

test('by keyboard: Tab reaches every control in order with a bright ring; the focus follows the show', { timeout: 120 * seconds }, async (t) => {
  const { page, problems, close } = await openPage({ query: '?clock=steady' });
  try {
    await waitReady(page);
    const shown = await panelHints(page);
    assert.deepEqual(shown, ['Drop or choose your own velk.dat and velk.s3m to play them instead of ours.',
      'Esc ends the show · P pauses it · Alt+Enter toggles fullscreen · F12 saves a screenshot · a click on the picture brings its controls']);
    await t.test('Tab goes through Start, gentle, blend and the file picker, each with a ring of 3 px', async () => {
      const order = [];
      for (let i = 0; i < 4; ++i) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => {
          const ringed = document.activeElement.closest('label') || document.activeElement;
          const style = getComputedStyle(ringed);
          return [document.activeElement.id, `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`];
        }));
      }
      assert.deepEqual(order, [['start', 'solid 3px rgb(255, 255, 68)'], ['gentle', 'solid 3px rgb(255, 255, 68)'],
        ['blend', 'solid 3px rgb(255, 255, 68)'], ['files', 'solid 3px rgb(255, 255, 68)']]);
    });

    await t.test('Enter on Start: the focus is on the picture; Tab brings the controls, Enter presses them', async () => {
      for (let i = 0; i < 3; ++i) await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(page), 'start');
      await page.keyboard.press('Enter');
      await waitFor(page, () => Module._velkScene() === 1);
      assert.equal(await focused(page), 'picture');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      assert.equal(await focused(page), 'pause');
      assert.equal(await page.evaluate(() => document.getElementById('controls').classList.contains('faded')), false);
      await page.keyboard.press('Enter');
      await waitFor(page, () => document.getElementById('pause').getAttribute('aria-pressed') === 'true');
      await page.keyboard.press('Space');
      await waitFor(page, () => document.getElementById('pause').getAttribute('aria-pressed') === 'false');
    });

    await t.test('Esc ends the show and the focus is on Play again', async () => {
      await page.keyboard.press('Escape');
      await waitFor(page, () => !document.getElementById('ended').hidden);
      assert.equal(await focused(page), 'again');
    });
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('for screen readers: a main landmark, the picture named by its scene, the live region telling the show', { timeout: 120 * seconds }, async (t) => {
  const { page, problems, close } = await openPage({ query: '?clock=steady' });
  try {
    const tree = () => page.locator('body').ariaSnapshot();
    await waitReady(page);
    await t.test('before Start: the main landmark, Start and the switch, said ready', async () => {
      const before = await tree();
      assert.match(before, /^- main:/m);
      assert.match(before, /- button "Start"/);
      assert.match(before, /- checkbox "gentle \(fewer flashes\)"/);
      await waitFor(page, () => document.getElementById('status').textContent.includes('Ready: press Start.'));
    });

    await t.test('playing: the picture is named "the show, scene N: NAME", the live region says so and how to end it', async () => {
      await page.click('#start');
      await waitFor(page, () => Module._velkScene() === 1 && document.getElementById('status').textContent.includes('Scene 1'));
      assert.match(await tree(), /img "the show, scene 1: smoke columns and a wobbling reveal"/);
      assert.match(await said(page), /The show has started\. Esc ends it, P pauses it/);
      assert.equal(await page.evaluate(() => document.getElementById('status').getAttribute('role')), 'status');
      await page.keyboard.press('p');
      await waitFor(page, () => document.getElementById('status').textContent.includes('Paused.'));
      await page.keyboard.press('p');
    });

    await t.test('the end screen: its logo hidden, said as "velk", the Esc line in words', async () => {
      await page.keyboard.press('Escape');
      await waitFor(page, () => !document.getElementById('ended').hidden);
      const after = await tree();
      assert.doesNotMatch(after, /½/);
      assert.match(after, /- paragraph: "Esc: exit\."\n\s*- paragraph: velk\n\s*- button "Play again"/);
      assert.match(await said(page), /The show has ended/);
    });
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});

test('where the system asks for reduced motion, gentle is on from the start and a line says why', { timeout: 60 * seconds }, async () => {
  const { page, problems, close } = await openPage({ query: '?clock=steady', reducedMotion: 'reduce' });
  try {
    await waitReady(page);
    const panel = await page.evaluate(() => ({ gentle: document.getElementById('gentle').checked,
      why: document.getElementById('gentle-why').hidden ? null : document.getElementById('gentle-why').textContent }));
    assert.deepEqual(panel, { gentle: true, why: 'Gentle is on because your system asks for reduced motion; the switch turns it off.' });
    await page.click('#start');
    await waitFor(page, () => Module._velkScene() === 1);
    assert.equal(await page.evaluate(() => Module._velkGentle()), 1);
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
