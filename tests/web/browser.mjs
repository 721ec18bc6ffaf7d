// Headless Chromium for the page's tests, driven by playwright-core, with the page served on
// 127.0.0.1. The browser is VELK_CHROMIUM when set, else the first chromium on PATH.
import assert from 'node:assert/strict';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';

const require = createRequire(join(fileURLToPath(new URL('../../web/', import.meta.url)), 'package.json'));
const { chromium } = require('playwright-core');

export const siteDir = fileURLToPath(new URL('../../build-web/site/', import.meta.url));

export function findChromium() {
  if (process.env.VELK_CHROMIUM) return process.env.VELK_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome', 'chrome']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium found: put it on PATH or name it in VELK_CHROMIUM');
}

// A link as slow as a phone's on a poor signal: 1.6 Mbit/s down, 750 kbit/s up, 150 ms.
export const slowLink = { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 93750 };

// The page at the site's address in a fresh browser; close() ends browser, profile and server.
// device: playwright's emulation (isMobile, hasTouch, deviceScaleFactor); reducedMotion as the
// system would ask; throttle: the network's conditions, as Chromium's devtools set them, from the
// first request on. The session with devtools (cdp) stays open for the test; network lists every
// response that finished: its path, status, encoding, whether it came from the disk cache, and
// the bytes that came over the wire (headers included).
export async function openPage({ query = '', viewport = { width: 800, height: 600 }, site = siteDir, device = {},
  reducedMotion = 'no-preference', throttle = null } = {}) {
  const server = await serve(site, 0);
  const profile = mkdtempSync(join(tmpdir(), 'velk-chromium-'));
  // The machine's network is closed: nothing may go out, nothing wait on it.
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  const cleanUp = () => {
    server.close();
    rmSync(profile, { recursive: true, force: true });
  };
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: findChromium(),
      headless: true,
      args,
      viewport,
      ...device,
      reducedMotion,
      timeout: 30000,
    });
  } catch (error) {
    cleanUp();
    throw error;
  }
  const page = context.pages()[0] || (await context.newPage());
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  if (throttle) await cdp.send('Network.emulateNetworkConditions', throttle);
  const network = [];
  const responses = new Map();
  cdp.on('Network.responseReceived', ({ requestId, response }) => responses.set(requestId, {
    path: new URL(response.url).pathname, status: response.status, fromDiskCache: Boolean(response.fromDiskCache),
    encoding: response.headers['Content-Encoding'] || response.headers['content-encoding'] || null,
  }));
  cdp.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
    const response = responses.get(requestId);
    if (response) network.push({ ...response, bytes: encodedDataLength });
  });
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  const address = `http://127.0.0.1:${server.address().port}/`;
  const close = async () => {
    await context.close();
    cleanUp();
  };
  try {
    await page.goto(`${address}${query}`, { timeout: 60000 });
  } catch (error) {
    await close();
    throw error;
  }
  return { page, context, cdp, network, address, problems, close };
}

export const seconds = 1000;

// Waits, polling, for fn to be true in the page; generous, for a loaded machine.
export function waitFor(page, fn, arg, timeout = 30 * seconds) {
  return page.waitForFunction(fn, arg, { timeout, polling: 50 });
}

// Until the button (start, again) can be pressed: the show's code and its data are in.
export function waitReady(page, id = 'start', timeout = 60 * seconds) {
  return waitFor(page, (which) => document.getElementById(which).getAttribute('aria-disabled') === 'false', id, timeout);
}

export async function startShow(page) {
  await waitReady(page);
  await page.click('#start');
}

// The downloads a screenshot gives (press: what takes it), by name, with each PNG's size.
export async function saveScreenshot(page, press) {
  const downloads = [];
  const twoDownloads = new Promise((done) => {
    const take = (download) => {
      downloads.push(download);
      if (downloads.length === 2) {
        page.off('download', take);
        done();
      }
    };
    page.on('download', take);
  });
  await press();
  await Promise.race([twoDownloads, page.waitForTimeout(20 * seconds)]);
  const shots = {};
  for (const download of downloads) {
    const chunks = [];
    for await (const chunk of await download.createReadStream()) chunks.push(chunk);
    const png = Buffer.concat(chunks);
    shots[download.suggestedFilename()] = png.subarray(1, 4).toString() === 'PNG'
      ? [png.readUInt32BE(16), png.readUInt32BE(20)] : 'not a PNG';
  }
  return shots;
}

// What moves while the show plays: its refresh count, the samples heard and the picture (a sum
// over its pixels).
export function showState(page) {
  return page.evaluate(() => {
    const pixels = document.getElementById('picture').getContext('2d', { willReadFrequently: true })
      .getImageData(0, 0, 320, 200).data;
    let sum = 0;
    for (let i = 0; i < pixels.length; i += 3) sum = (sum * 31 + pixels[i]) >>> 0;
    return { refreshes: Module._velkFrameCount(), heard: Math.round(Module.velkAudio.heard()), picture: sum };
  });
}

// Paused by press (P, or the control), the show stands: picture, clock and sound held together
// for a second; unpaused by the same, it goes on. (What the output had taken before the pause is
// still heard: the count of samples heard settles within the output's latency.)
export async function checkPause(page, press) {
  await press();
  await waitFor(page, () => document.getElementById('pause').getAttribute('aria-pressed') === 'true' &&
    Module.velkAudio.context.state === 'suspended');
  // The last picture given before the pause is painted with the next frame.
  await page.evaluate(() => new Promise((painted) => requestAnimationFrame(() => requestAnimationFrame(painted))));
  let held = await showState(page);
  for (let look = 0; look < 40; ++look) {
    await page.waitForTimeout(250);
    const now = await showState(page);
    if (now.heard === held.heard) break;
    assert.deepEqual({ ...now, heard: 0 }, { ...held, heard: 0 }, 'picture and clock held at once');
    held = now;
  }
  await page.waitForTimeout(seconds);
  assert.deepEqual(await showState(page), held, 'nothing moved while paused');
  await press();
  await waitFor(page, (before) => Module._velkFrameCount() > before + 35 && Module.velkAudio.context.state === 'running',
    held.refreshes);
  assert.ok((await showState(page)).heard > held.heard, 'the sound goes on');
}

// The panel's lines that adapt to the device (where data comes from, the keys), as shown.
export function panelHints(page) {
  return page.evaluate(() => [...document.querySelectorAll('#panel .keys, #data')]
    .filter((line) => line.getBoundingClientRect().height > 0).map((line) => line.textContent.replace(/\s+/g, ' ').trim()));
}
