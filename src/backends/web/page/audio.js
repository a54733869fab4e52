// Sound through Web Audio: one voice per sound source, started on the first tap.
// Browsers allow sound only after a tap: the context is made then. Until
// then clips are only fetched, and music asked for waits to start.
import { checkSize, dropCached, failedFiles, fetchBody, noteFailure, retryDue } from './files.js';
import { manifest, pageError } from './startup.js';
import { ASSETS, bah, LATE_SOUND_MS, run } from './state.js';
import { away } from './window.js';

export const audio = { ctx: null, bytes: new Map(), clips: new Map(), voices: new Map(), unlocked: false, started: [] };
bah.sound = () => ({
  context: audio.ctx ? audio.ctx.state : 'none',
  time: audio.ctx ? audio.ctx.currentTime : 0,
  playing: [...audio.voices.values()].filter((v) => v.source).map((v) => v.name),
  started: audio.started.slice(),
});

function soundPath(name) {
  return ASSETS + 'sounds/' + name.split('/').map(encodeURIComponent).join('/');
}

// A clip the network failed is fetched again at its next play, once that is
// due (retryDue); one the browser cannot decode is fetched once more from the
// server when it came from the offline cache, and otherwise stays silent.
const soundFailures = new Map();  // name → {transient, failedAt, retryMs}

function clipBytes(name) {
  let b = audio.bytes.get(name);
  if (!b) {
    b = fetchBody(soundPath(name), 'arrayBuffer');
    // A fetch that failed is not kept: the next use asks again.
    b.catch(() => audio.bytes.get(name) === b && audio.bytes.delete(name));
    audio.bytes.set(name, b);
  }
  return b;
}

function clip(name) {
  const failed = soundFailures.get(name);
  if (failed && retryDue(failed)) {
    audio.bytes.delete(name);
    audio.clips.delete(name);
  }
  let c = audio.clips.get(name);
  if (c) return c;
  const ac = audio.ctx;
  const decode = (bytes, again) => {
    checkSize('sounds/' + name, bytes.byteLength, again);
    return new Promise((ok, fail) => ac.decodeAudioData(bytes.slice(0), ok, fail));
  };
  c = clipBytes(name)
    .then(decode)
    .catch(async (e) => {
      if (e.transient || !(await dropCached(soundPath(name)))) throw e;
      console.warn(soundPath(name) + ': the offline copy was broken; asking the server');
      audio.bytes.delete(name);
      return decode(await clipBytes(name), true);
    })
    .then(
      (buffer) => {
        soundFailures.delete(name);
        return buffer;
      },
      (e) => {
        let f = soundFailures.get(name);
        if (!f) {
          f = {};
          soundFailures.set(name, f);
          failedFiles.push(f);
          pageError('sounds/' + name + ': the browser cannot play the sound (' + ((e && e.message) || e) + ')');
        }
        noteFailure(f, e);
        return null;
      }
    );
  audio.clips.set(name, c);
  return c;
}

export function preloadSounds() {
  for (const [file] of manifest)
    if (file.startsWith('sounds/') && /\.(wav|ogg|mp3|flac)$/i.test(file)) clipBytes(file.slice(7));
}

function startVoice(key, voice) {
  clip(voice.name).then((buffer) => {
    if (audio.voices.get(key) !== voice || run.stopped) return;
    if (!buffer || (!voice.loop && performance.now() - voice.asked > LATE_SOUND_MS)) {
      audio.voices.delete(key);
      return;
    }
    const ac = audio.ctx;
    const src = ac.createBufferSource();
    src.buffer = buffer;
    src.loop = voice.loop;
    const gain = ac.createGain();
    gain.gain.value = voice.volume;
    src.connect(gain).connect(ac.destination);
    src.onended = () => {
      if (audio.voices.get(key) === voice) audio.voices.delete(key);
    };
    voice.source = src;
    src.start();
    if (audio.started.length < 1000) audio.started.push(voice.name);
  });
}

export function soundPlay(key, name, loop, volume) {
  soundStop(key);
  // Before the first tap only music waits for its turn; a click sound would come late.
  if (!audio.unlocked && !loop) return;
  const voice = { name, loop, volume, source: null, asked: performance.now() };
  audio.voices.set(key, voice);
  if (audio.ctx) startVoice(key, voice);
}

export function soundStop(key) {
  const v = audio.voices.get(key);
  if (!v) return;
  audio.voices.delete(key);
  if (v.source) {
    try {
      v.source.stop();
    } catch {
      /* already ended */
    }
  }
}

function unlockAudio() {
  const AC = window.AudioContext || window.webkitAudioContext;
  if (!AC) return;
  audio.unlocked = true;
  audio.ctx = new AC();
  audio.ctx.resume().catch(() => {});
  // Older Safari starts a context only once something plays inside the tap.
  const blank = audio.ctx.createBufferSource();
  blank.buffer = audio.ctx.createBuffer(1, 1, 22050);
  blank.connect(audio.ctx.destination);
  blank.start(0);
  for (const [key, voice] of audio.voices) startVoice(key, voice);
}

// Which event lets sound start differs: Chrome takes a finger's pointerup
// (not its pointerdown), Safari a touchend; and Safari stops the context
// when the page goes away and lets it run again only inside a later tap.
// So every tap and key asks, until the context runs.
function wakeAudio() {
  if (run.stopped || away()) return;
  if (!audio.unlocked) unlockAudio();
  else if (audio.ctx.state !== 'running') audio.ctx.resume().catch(() => {});
}
for (const type of ['pointerdown', 'pointerup', 'touchend', 'click', 'keydown'])
  window.addEventListener(type, wakeAudio, { capture: true, passive: true });
