// The page's words: the game's table of texts (assets/texts/<LANGUAGE>.json),
// the file the engine reads its words from too. Each element of index.html
// that shows words names them (data-text="page.loading"); the stop screen
// names its own through show(). The table is asked for at once, beside the
// rest of the start (loadWords).
import { load, LoadError } from './files.js';
import { ASSETS } from './state.js';

export const LANGUAGE = 'en';
const TABLE = ASSETS + 'texts/' + LANGUAGE + '.json';

// Only for a page that cannot fetch the table (a first visit that lost its
// connection, a broken copy): then the game cannot start either, so these are
// the words that can show without it: loading, the hint to turn the phone,
// and the stop screen of a failed load. The same words as the table's (the
// ctest texts check compares them).
const FALLBACK = {
  'page.loading': 'Loading…',
  'turn.sideways': 'Turn your phone sideways',
  'turn.toPlay': 'to play',
  'page.loadFailed': 'The game could not load.',
  'page.tryAgain': 'Try again',
  'page.checkConnection': 'Check the internet connection, then try again. ({cause})',
  'page.stillOffline': 'Still no connection. Try again in a moment.',
};

let table = null;
const shown = new Map(); // element → [name, fields], shown again once the table comes

// The words under `name`, each "{field}" in them replaced by fields[field].
export function word(name, fields = {}) {
  const words = table && typeof table[name] === 'string' ? table[name] : FALLBACK[name];
  if (words === undefined) return '';
  return words.replace(/\{(\w+)\}/g, (mark, field) => (field in fields ? String(fields[field]) : mark));
}

export function show(element, name, fields = {}) {
  shown.set(element, [name, fields]);
  element.textContent = word(name, fields);
}

// Words that are not the table's (a cause the browser gave), in place of any shown there.
export function showPlain(element, text) {
  shown.delete(element);
  element.textContent = text;
}

function showAll() {
  for (const [element, [name, fields]] of shown) element.textContent = word(name, fields);
}

// The page's words, then the table (from launch: fetching needs files.js, which
// is still being evaluated while this module is).
export function loadWords() {
  for (const element of document.querySelectorAll('[data-text]')) show(element, element.dataset.text);
  load(TABLE, 'json', (j) => {
    if (!j || typeof j !== 'object' || Array.isArray(j)) throw new LoadError('not a table of words', false);
    return j;
  }).then(
    (j) => {
      table = j;
      showAll();
    },
    (e) => console.warn(TABLE + ': ' + e.message + "; the page's own words are shown")
  );
}
