// The page's cost in headless Chromium (as the page's tests run it, without a GPU): the time from
// pressing Start to the first picture shown, and the CPU time of the whole browser (every process
// it started, from /proc) over SECONDS of show from scene 1 on, as a share of one core. Repeats
// RUNS times and prints each run and the medians.
// usage: node bench/page-cpu.mjs [SECONDS [RUNS [WIDTHxHEIGHT]]]
//        (defaults: 30 s, 3 runs, a page of 800x600 as in the tests; needs make web)
import { readdirSync, readFileSync } from 'node:fs';

import { openPage, waitReady } from '../tests/web/browser.mjs';

const seconds = Number(process.argv[2] || 30);
const runs = Number(process.argv[3] || 3);
const [width, height] = (process.argv[4] || '800x600').split('x').map(Number);
const ticksPerSecond = 100; // the kernel's USER_HZ, the unit of /proc's times

// Every process below ours (the browser and its helpers), with its CPU time in ticks.
function processTree() {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue; // gone meanwhile
    }
    // The command name may hold spaces and parentheses: the fields follow the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  const below = (pid) => {
    for (let p = parents.get(pid); p; p = parents.get(p)) if (p === process.pid) return true;
    return false;
  };
  return new Map([...ticks].filter(([pid]) => below(pid)));
}

// The kind of a browser process: its --type (renderer, gpu-process, utility, ...) or "browser".
function kind(pid) {
  try {
    const type = readFileSync(`/proc/${pid}/cmdline`, 'utf8').match(/--type=([\w-]+)/);
    return type ? type[1] : 'browser';
  } catch {
    return 'gone';
  }
}

// CPU ticks between two readings by kind of process, and in all (one that started meanwhile counts
// whole).
function ticksBetween(before, after) {
  const byKind = { all: 0 };
  for (const [pid, ticks] of after) {
    const spent = ticks - (before.get(pid) || 0);
    byKind.all += spent;
    byKind[kind(pid)] = (byKind[kind(pid)] || 0) + spent;
  }
  return byKind;
}

async function measure() {
  const { page, problems, close } = await openPage({ query: '?clock=steady', viewport: { width, height } });
  try {
    await waitReady(page);
    // The first picture: the first time the page is given one, then painted.
    await page.evaluate(() => {
      const show = Module.velkPage.show;
      Module.velkPage.show = (rgba) => {
        show(rgba);
        if (window.firstPicture === undefined) {
          window.firstPicture = null;
          requestAnimationFrame(() => { window.firstPicture = performance.now(); });
        }
      };
      document.getElementById('start').addEventListener('click', () => { window.startPressed = performance.now(); },
        { capture: true });
    });
    await page.click('#start');
    await page.waitForFunction(() => Module._velkScene() >= 1, null, { timeout: 60000, polling: 100 });
    const firstPicture = await page.evaluate(() => window.firstPicture - window.startPressed);
    const before = processTree();
    const startedAt = process.hrtime.bigint();
    await page.waitForTimeout(seconds * 1000);
    const after = processTree();
    const wall = Number(process.hrtime.bigint() - startedAt) / 1e9;
    const scene = await page.evaluate(() => Module._velkScene());
    if (problems.length) throw new Error(problems.join('; '));
    const spent = ticksBetween(before, after);
    const share = (ticks) => ticks / ticksPerSecond / wall;
    const parts = Object.entries(spent).filter(([name]) => name !== 'all')
      .map(([name, ticks]) => `${name} ${(100 * share(ticks)).toFixed(1)} %`).join(', ');
    return { firstPicture, core: share(spent.all), parts, scene };
  } finally {
    await close();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const results = [];
for (let run = 1; run <= runs; ++run) {
  const result = await measure();
  results.push(result);
  console.log(`run ${run}: first picture ${result.firstPicture.toFixed(0)} ms after Start; ` +
    `${(100 * result.core).toFixed(1)} % of a core over ${seconds} s of show (up to scene ${result.scene}): ` +
    result.parts);
}
console.log(`median: first picture ${median(results.map((r) => r.firstPicture)).toFixed(0)} ms; ` +
  `${(100 * median(results.map((r) => r.core))).toFixed(1)} % of a core`);
