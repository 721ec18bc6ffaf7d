// velk-render built for node (wasm, emscripten's maths library) against the native one built from
// the same tree: the same frame lines, whatever the hash they print.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const root = fileURLToPath(new URL('../../', import.meta.url));
const run = promisify(execFile);

async function frameLines(command, args) {
  const { stdout } = await run(command, args, { cwd: root, maxBuffer: 256 << 20, timeout: 240000 });
  return stdout.split('\n').filter((line) => /^\d/.test(line));
}

async function sameFrames(options) {
  const args = ['--data', 'build/data', '--frames', ...options];
  const [native, web] = await Promise.all([
    frameLines('build/velk-render', args),
    frameLines(process.execPath, ['build-web/velk-render.js', ...args]),
  ]);
  assert.ok(native.length > 100, `the native velk-render printed ${native.length} frame lines`);
  // One line at a time, so that a difference names its refresh.
  for (let i = 0; i < Math.max(native.length, web.length); ++i) assert.equal(web[i], native[i], `frame line ${i}`);
}

test('the whole show gives the same frames as natively', { timeout: 300000 }, () => sameFrames([]));

test('a slow machine (three refreshes a pass) cut short by Esc gives the same frames', { timeout: 300000 }, () =>
  sameFrames(['--pass-cost', '3', '--esc-at', '5000']));

// What the two write besides frame lines, into files and pipes as a script would take them.
async function output(command, args) {
  try {
    const { stdout, stderr } = await run(command, args, { cwd: root, encoding: 'buffer', timeout: 240000 });
    return { status: 0, stdout, stderr: stderr.toString() };
  } catch (error) {
    return { status: error.code, stdout: error.stdout, stderr: error.stderr.toString() };
  }
}

test('the end screen is the same code page 437 bytes, and no progress line goes to a pipe', { timeout: 300000 }, async () => {
  const args = ['--data', 'build/data', '--esc-at', '300'];
  const [native, web] = await Promise.all([output('build/velk-render', args),
    output(process.execPath, ['build-web/velk-render.js', ...args])]);
  assert.equal(web.status, 0);
  assert.ok(web.stdout.includes(Buffer.from([0xab, 0xab, 0xab])), 'the logo is written in code page 437');
  assert.deepEqual(web.stdout, native.stdout);
  assert.equal(web.stderr, '');
});

test('PNG output is refused when the options are read: this build has no PNG writer', async () => {
  for (const option of [['--png', 'frames'], ['--contact-sheet', 'sheet.png']]) {
    const { status, stderr } = await output(process.execPath, ['build-web/velk-render.js', '--data', 'build/data', ...option]);
    assert.equal(status, 2, option[0]);
    assert.match(stderr, new RegExp(`^velk-render: ${option[0]}: not in this build`), option[0]);
  }
});
