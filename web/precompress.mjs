// Made at build time beside the site's files: FILE.gz and FILE.br (the most compact each encoding
// makes), which web/serve.mjs and static hosts send to browsers that take them; with --sizes
// OUT.json BASE FILE..., the size of each file as the page receives it (decoded), under its path
// from BASE, for the page's progress bar.
// usage: node web/precompress.mjs FILE | node web/precompress.mjs --sizes OUT.json BASE FILE...
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { relative } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const [first, ...rest] = process.argv.slice(2);
if (first === '--sizes') {
  const [out, base, ...files] = rest;
  const sizes = Object.fromEntries(files.map((file) => [relative(base, file), statSync(file).size]));
  writeFileSync(out, `${JSON.stringify(sizes, null, 1)}\n`);
} else {
  const bytes = readFileSync(first);
  writeFileSync(`${first}.gz`, gzipSync(bytes, { level: 9 }));
  writeFileSync(`${first}.br`, brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }));
}
