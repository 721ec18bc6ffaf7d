// Serves a directory (the site by default) on 127.0.0.1 only, for a look at the page and for the
// tests. Usage: node web/serve.mjs [DIR] [PORT]; port 0 picks a free one. Prints the address.
// A file's .br or .gz beside it (the build makes them) is sent instead where the browser takes
// that encoding; every answer carries validators, so that a browser asks again cheaply.
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Most compact first.
const encodings = [
  { name: 'br', suffix: '.br' },
  { name: 'gzip', suffix: '.gz' },
];

function fileStat(file) {
  try {
    const stat = statSync(file);
    return stat.isFile() ? stat : null;
  } catch {
    return null;
  }
}

// The file to send for a path: the best precompressed copy the request accepts, else the file.
function choose(file, acceptEncoding) {
  const accepted = (acceptEncoding || '').split(',').map((part) => part.trim().split(';')[0]);
  for (const { name, suffix } of encodings) {
    const stat = accepted.includes(name) && fileStat(file + suffix);
    if (stat) return { path: file + suffix, stat, encoding: name };
  }
  const stat = fileStat(file);
  return stat && { path: file, stat, encoding: null };
}

export function serve(root, port = 0) {
  const base = resolve(root);
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    let file = normalize(join(base, path));
    if (!file.startsWith(base)) {
      response.writeHead(403).end();
      return;
    }
    if (path.endsWith('/')) file = join(file, 'index.html');
    const sent = choose(file, request.headers['accept-encoding']);
    if (!sent) {
      response.writeHead(404).end();
      return;
    }
    const { stat, encoding } = sent;
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      // Asked again each time (a new build shows at once), answered with 304 while unchanged.
      'Cache-Control': 'no-cache',
      ETag: `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? `-${encoding}` : ''}"`,
      'Last-Modified': stat.mtime.toUTCString(),
      Vary: 'Accept-Encoding',
    };
    const known = request.headers['if-none-match'];
    const since = Date.parse(request.headers['if-modified-since'] || '');
    if (known ? known === headers.ETag : since >= Math.floor(stat.mtimeMs / 1000) * 1000) {
      response.writeHead(304, headers).end();
      return;
    }
    if (encoding) headers['Content-Encoding'] = encoding;
    headers['Content-Length'] = stat.size;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else createReadStream(sent.path).pipe(response);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const here = fileURLToPath(new URL('.', import.meta.url));
  const root = process.argv[2] || join(here, '..', 'build-web', 'site');
  const port = Number(process.argv[3] || 8070);
  try {
    const server = await serve(root, port);
    console.log(`velk: http://127.0.0.1:${server.address().port}/ (Ctrl+C stops it)`);
  } catch (error) {
    if (error.code !== 'EADDRINUSE') throw error;
    console.error(`velk: port ${port} is in use; serve on another with make web-run WEB_PORT=NNNN`);
    process.exit(1);
  }
}
