// Headless Chromium for the page's tests, driven by playwright-core, with the page served on
// 127.0.0.1. The browser is VELK_CHROMIUM when set, else the first chromium on PATH.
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

// The page at the site's address in a fresh browser; close() ends browser, profile and server.
export async function openPage({ query = '', viewport = { width: 800, height: 600 } } = {}) {
  const server = await serve(siteDir, 0);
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
      timeout: 30000,
    });
  } catch (error) {
    cleanUp();
    throw error;
  }
  const page = context.pages()[0] || (await context.newPage());
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  const close = async () => {
    await context.close();
    cleanUp();
  };
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/${query}`, { timeout: 30000 });
  } catch (error) {
    await close();
    throw error;
  }
  return { page, problems, close };
}
