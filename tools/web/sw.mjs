// Writes DIR/sw.js, the service worker that keeps the whole bundle for
// offline play (docs/web.md):   node tools/web/sw.mjs DIR
// Workbox lists every file of DIR with a hash of its bytes. The cache is
// named after the whole list, so each bundle gets a cache of its own: the
// page keeps playing from its own version's cache until it switches, and the
// switch deletes the older caches of the same folder.
import { createHash } from 'node:crypto';
import path from 'node:path';
import { generateSW, getManifest } from 'workbox-build';

const dir = process.argv[2];
if (!dir) {
  console.error('usage: node tools/web/sw.mjs DIR');
  process.exit(2);
}
const files = {
  globDirectory: dir,
  globPatterns: ['**/*'],
  globIgnores: ['sw.js', '**/*.map'],
  // The wasm module is the largest file; nothing of the bundle may be left out.
  maximumFileSizeToCacheInBytes: 64 << 20,
};

const listed = await getManifest(files);
for (const w of listed.warnings) console.error('sw: ' + w);
if (listed.warnings.length) process.exit(1);
const version = createHash('sha256').update(JSON.stringify(listed.manifestEntries)).digest('hex').slice(0, 12);

const made = await generateSW({
  ...files,
  swDest: path.join(dir, 'sw.js'),
  cacheId: 'build-a-house-' + version,
  // The page tells a waiting worker when to take over (page/offline.js): never
  // while a child is playing the version it started with.
  skipWaiting: false,
  clientsClaim: true,
  cleanupOutdatedCaches: true,
  // The address's query is the game's options (?autoplay=1…): the page is the same file.
  ignoreURLParametersMatching: [/.*/],
  directoryIndex: 'index.html',
  // One file, nothing fetched from elsewhere.
  inlineWorkboxRuntime: true,
  mode: 'production',
  sourcemap: false,
});
for (const w of made.warnings) console.error('sw: ' + w);
console.log(`sw: ${made.count} files, ${(made.size / 1e6).toFixed(2)} MB, version ${version}`);
