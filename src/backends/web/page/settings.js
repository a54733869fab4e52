// The engine's settings file, kept in localStorage.
// The engine keeps its settings (and beside them the street's houses) in
// files; the page keeps each file in localStorage under a key of its own.
import { HOUSES_FILE, HOUSES_KEY, run, SETTINGS_FILE, SETTINGS_KEY } from './state.js';

const KEPT_FILES = [
  { key: SETTINGS_KEY, file: SETTINGS_FILE, saved: 0 },
  { key: HOUSES_KEY, file: HOUSES_FILE, saved: 0 },
];

export function loadSettings() {
  Module.FS.mkdirTree('/settings');
  for (const kept of KEPT_FILES) {
    let text = null;
    try {
      text = localStorage.getItem(kept.key);
    } catch {
      console.warn('settings: localStorage is not available; settings last until the page closes');
    }
    if (text !== null) Module.FS.writeFile(kept.file, text);
    kept.saved = fileStamp(kept.file);
  }
}

function fileStamp(file) {
  try {
    return Module.FS.stat(file).mtime.getTime();
  } catch {
    return 0;
  }
}

export function saveSettings() {
  if (!run.running) return;
  for (const kept of KEPT_FILES) {
    const stamp = fileStamp(kept.file);
    if (stamp === kept.saved) continue;
    kept.saved = stamp;
    try {
      localStorage.setItem(kept.key, Module.FS.readFile(kept.file, { encoding: 'utf8' }));
    } catch (e) {
      console.warn('settings: ' + kept.file + ' not kept (' + e.message + ')');
    }
  }
}
