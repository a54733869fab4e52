// Serves a folder of static files on the loopback address: the web bundle
// for ./play --web and the browser test. Prints "serving http://127.0.0.1:PORT/"
// once it listens (port 0, the default, takes a free one).
//   node tools/web/serve.mjs [DIR] [PORT]
import { createServer } from 'node:http';
import { createReadStream, promises as fs, realpathSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

const root = realpathSync(path.resolve(process.argv[2] || 'build/web/dist'));
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.wav': 'audio/wav',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.flac': 'audio/flac',
  '.otf': 'font/otf',
  '.ttf': 'font/ttf',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/plain; charset=utf-8',
};

// Sent gzipped, as any real host would: the module is a third of its size so.
// Pictures in PNG are compressed already.
const compressed = new Map();  // file → {mtimeMs, body}
const worthZipping = (file) => !/\.png$/i.test(file);

async function gzipped(file, stat) {
  let c = compressed.get(file);
  if (!c || c.mtimeMs !== stat.mtimeMs) {
    c = { mtimeMs: stat.mtimeMs, body: gzipSync(await fs.readFile(file), { level: 6 }) };
    compressed.set(file, c);
  }
  return c.body;
}

const server = createServer(async (req, res) => {
  const send = (code, text) => {
    res.writeHead(code, { 'Content-Type': 'text/plain; charset=utf-8' });
    res.end(text);
  };
  if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, 'method not allowed\n');
  let rel;
  try {
    rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    return send(400, 'bad address\n');
  }
  if (rel.endsWith('/')) rel += 'index.html';
  const file = path.resolve(root, '.' + rel);
  // Nothing outside the folder, symlinks included.
  let real;
  try {
    real = await fs.realpath(file);
  } catch {
    return send(404, 'not found\n');
  }
  if (real !== root && !real.startsWith(root + path.sep)) return send(404, 'not found\n');
  const stat = await fs.stat(real).catch(() => null);
  if (!stat || !stat.isFile()) return send(404, 'not found\n');
  const zip = worthZipping(real) && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
  const body = zip ? await gzipped(real, stat) : null;
  res.writeHead(200, {
    'Content-Type': types[path.extname(real).toLowerCase()] || 'application/octet-stream',
    'Content-Length': body ? body.length : stat.size,
    ...(body ? { 'Content-Encoding': 'gzip' } : {}),
    Vary: 'Accept-Encoding',
    'Cache-Control': 'no-cache',
    // Isolation gives the page a finer performance.now() for its frame timings.
    'Cross-Origin-Opener-Policy': 'same-origin',
    'Cross-Origin-Embedder-Policy': 'require-corp',
  });
  if (req.method === 'HEAD') return res.end();
  if (body) return res.end(body);
  createReadStream(real).pipe(res);
});

server.listen(port, '127.0.0.1', () => {
  console.log(`serving http://127.0.0.1:${server.address().port}/ from ${root}`);
});
for (const sig of ['SIGINT', 'SIGTERM']) process.on(sig, () => server.close(() => process.exit(0)));
