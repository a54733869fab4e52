// The engine's settings file, kept in localStorage.
// The engine keeps its settings in a file; the page keeps that file in localStorage.
let savedStamp = 0;

function loadSettings() {
  Module.FS.mkdirTree('/settings');
  let text = null;
  try {
    text = localStorage.getItem(SETTINGS_KEY);
  } catch (e) {
    console.warn('settings: localStorage is not available; settings last until the page closes');
  }
  if (text !== null) Module.FS.writeFile(SETTINGS_FILE, text);
  savedStamp = settingsStamp();
}

function settingsStamp() {
  try {
    return Module.FS.stat(SETTINGS_FILE).mtime.getTime();
  } catch (e) {
    return 0;
  }
}

function saveSettings() {
  if (!running) return;
  const stamp = settingsStamp();
  if (stamp === savedStamp) return;
  savedStamp = stamp;
  try {
    localStorage.setItem(SETTINGS_KEY, Module.FS.readFile(SETTINGS_FILE, { encoding: 'utf8' }));
  } catch (e) {
    console.warn('settings: not kept (' + e.message + ')');
  }
}
