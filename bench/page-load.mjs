// The page's first load on a slow link (tests/web/browser.mjs's slowLink: 1.6 Mbit/s, 150 ms), as
// a fresh browser makes it: the bytes that came over the wire until Start can be pressed, file by
// file, and the time from the address being opened to Start. Repeats RUNS times, prints the medians.
// usage: node bench/page-load.mjs [RUNS [SITE_DIR]]   (defaults: 3 runs, build-web/site; needs make web)
import { openPage, siteDir, slowLink } from '../tests/web/browser.mjs';

const runs = Number(process.argv[2] || 3);
const site = process.argv[3] || siteDir;

async function once() {
  const opened = await openPage({ site, throttle: slowLink });
  try {
    const { page, network } = opened;
    await page.waitForFunction(() => document.getElementById('start').textContent === 'Start', null,
      { timeout: 180000, polling: 50 });
    const toStart = await page.evaluate(() => performance.now());
    const files = new Map();
    for (const { path, bytes, encoding } of network) files.set(path, `${bytes} bytes${encoding ? ` (${encoding})` : ''}`);
    return { toStart, bytes: network.reduce((sum, entry) => sum + entry.bytes, 0), files };
  } finally {
    await opened.close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = [];
for (let run = 1; run <= runs; ++run) {
  const result = await once();
  results.push(result);
  console.log(`run ${run}: Start after ${(result.toStart / 1000).toFixed(1)} s, ${result.bytes} bytes`);
  if (run === 1) for (const [path, what] of result.files) console.log(`  ${path}: ${what}`);
}
console.log(`median: Start after ${(median(results.map((r) => r.toStart)) / 1000).toFixed(1)} s, ` +
  `${median(results.map((r) => r.bytes))} bytes before Start`);
