// The page on a slow link and its server: the progress bar while the show loads (and Start in
// reach of the keyboard meanwhile), the precompressed files sent to browsers that take them, the
// validators that let Play again and a second visit reuse the show's code, and a busy port named.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { get } from 'node:http';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';
import { openPage, seconds, siteDir, slowLink, waitFor, waitReady } from './browser.mjs';

function fetchRaw(port, path, headers = {}) {
  return new Promise((done, fail) => {
    get({ host: '127.0.0.1', port, path, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', fail);
  });
}

test('the server sends the most compact copy the browser takes, and 304 for what it has', { timeout: 30 * seconds }, async () => {
  const server = await serve(siteDir, 0);
  const { port } = server.address();
  try {
    const wasm = join(siteDir, 'velk.wasm');
    for (const [accept, encoding, file] of [['gzip, deflate, br', 'br', `${wasm}.br`], ['gzip, deflate', 'gzip', `${wasm}.gz`],
      ['', undefined, wasm], ['br;q=1.0, identity', 'br', `${wasm}.br`]]) {
      const answer = await fetchRaw(port, '/velk.wasm', { 'Accept-Encoding': accept });
      assert.equal(answer.status, 200);
      assert.equal(answer.headers['content-encoding'], encoding, accept);
      assert.equal(answer.headers['content-type'], 'application/wasm');
      assert.equal(answer.headers.vary, 'Accept-Encoding');
      assert.ok(answer.body.equals(readFileSync(file)), `${accept}: the bytes of ${file}`);
      const again = await fetchRaw(port, '/velk.wasm', { 'Accept-Encoding': accept, 'If-None-Match': answer.headers.etag });
      assert.deepEqual([again.status, again.body.length], [304, 0]);
      const since = await fetchRaw(port, '/velk.wasm', { 'Accept-Encoding': accept, 'If-Modified-Since': answer.headers['last-modified'] });
      assert.equal(since.status, 304);
    }
    const other = await fetchRaw(port, '/velk.wasm', { 'Accept-Encoding': 'gzip', 'If-None-Match': '"other"' });
    assert.equal(other.status, 200);
    assert.equal((await fetchRaw(port, '/nothing.js')).status, 404);
    const index = await fetchRaw(port, '/', { 'Accept-Encoding': 'gzip' });
    assert.deepEqual([index.status, index.headers['content-type'], index.headers['content-encoding']], [200, 'text/html; charset=utf-8', 'gzip']);
  } finally {
    server.close();
  }
});

test('make web-run on a port in use says so in one line that names WEB_PORT, status 1', { timeout: 30 * seconds }, async () => {
  const server = await serve(siteDir, 0);
  try {
    const serveScript = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
    const run = spawnSync(process.execPath, [serveScript, siteDir, String(server.address().port)], { encoding: 'utf8', timeout: 20 * seconds });
    assert.equal(run.status, 1);
    assert.equal(run.stdout, '');
    assert.equal(run.stderr, `velk: port ${server.address().port} is in use; serve on another with make web-run WEB_PORT=NNNN\n`);
  } finally {
    server.close();
  }
});

test('on a slow link: Start in reach while loading, a progress bar that moves, the wasm once only', { timeout: 300 * seconds }, async (t) => {
  const { page, network, problems, close } = await openPage({ query: '?clock=steady', throttle: slowLink });
  try {
    await t.test('Tab reaches Start while it loads: named Loading…, unavailable, the progress its description', async () => {
      await page.keyboard.press('Tab');
      const start = await page.evaluate(() => {
        const button = document.activeElement;
        return [button.id, button.textContent, button.getAttribute('aria-disabled'), button.getAttribute('aria-describedby')];
      });
      assert.deepEqual(start, ['start', 'Loading…', 'true', 'progress-text']);
      await page.keyboard.press('Enter');
      assert.equal(await page.evaluate(() => document.getElementById('panel').hidden), false, 'Start waits for the show');
    });

    await t.test('the progress bar moves through at least three values on its way, as its words say', async () => {
      const values = new Set();
      const watch = async () => {
        for (;;) {
          const now = await page.evaluate(() => {
            const bar = document.getElementById('progress');
            return bar.hidden ? null : [bar.getAttribute('role'), Number(bar.getAttribute('aria-valuenow'))];
          });
          if (!now) return;
          assert.equal(now[0], 'progressbar');
          if (now[1] > 0 && now[1] < 100) values.add(now[1]);
          await page.waitForTimeout(200);
        }
      };
      await Promise.all([watch(), waitReady(page, 'start', 240 * seconds)]);
      assert.ok(values.size >= 3, `progress seen: ${[...values]}`);
      assert.match(await page.evaluate(() => document.getElementById('status').textContent), /Loading the show: \d+ %\./);
    });

    await t.test('the show\'s code and data came compressed: under two thirds of their size', async () => {
      const sizes = JSON.parse(readFileSync(join(siteDir, 'sizes.json'), 'utf8'));
      for (const path of ['/velk.wasm', '/data/velk.dat']) {
        const [entry] = network.filter((response) => response.path === path);
        assert.ok(entry.encoding === 'br' || entry.encoding === 'gzip', `${path}: ${entry.encoding}`);
        assert.ok(entry.bytes < (sizes[path.slice(1)] * 2) / 3, `${path}: ${entry.bytes} bytes`);
      }
    });

    await t.test('Play again fetches nothing; a second visit asks again and receives only headers for the wasm', async () => {
      await page.click('#start');
      await waitFor(page, () => typeof Module._velkScene === 'function' && Module._velkScene() === 1, null, 60 * seconds);
      await page.keyboard.press('Escape');
      await waitReady(page, 'again', 60 * seconds);
      await page.click('#again');
      await waitFor(page, () => Module._velkScene() === 1, null, 60 * seconds);
      assert.deepEqual(network.filter((response) => response.path === '/velk.wasm').length, 1, 'one fetch of the wasm');
      await page.reload({ timeout: 240 * seconds });
      await waitReady(page, 'start', 240 * seconds);
      // Revalidated, the cached answer shows as it was first given: only the 304's headers came.
      const [first, second] = network.filter((response) => response.path === '/velk.wasm');
      assert.ok(first.bytes > 100000 && second && second.bytes < 1000, JSON.stringify([first, second]));
    });
    assert.deepEqual(problems, []);
  } finally {
    await close();
  }
});
