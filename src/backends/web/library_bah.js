// Links the engine's calls to the page (page/startup.js sets Module.page before the
// module starts). Kept thin: what the calls do lives in the page.
mergeInto(LibraryManager.library, {
  bah_js_draw: function (commands, count, text) {
    Module.page.draw(commands >> 2, count, text);
  },
  bah_js_can_draw: function () {
    return Module.page.canDraw() ? 1 : 0;
  },
  bah_js_picture: function (id, name) {
    Module.page.picture(id, UTF8ToString(name));
  },
  bah_js_sound_play: function (index, gen, clip, loop, volume) {
    Module.page.soundPlay((index >>> 0) + ':' + (gen >>> 0), UTF8ToString(clip), loop !== 0, volume);
  },
  bah_js_sound_stop: function (index, gen) {
    Module.page.soundStop((index >>> 0) + ':' + (gen >>> 0));
  },
  bah_js_open_url: function (url) {
    Module.page.openUrl(UTF8ToString(url));
  },
  bah_js_fullscreen: function (on) {
    Module.page.fullscreen(on !== 0);
  },
  bah_js_cursor: function (visible) {
    Module.page.cursor(visible !== 0);
  },
  bah_js_lock_landscape: function () {
    Module.page.lockLandscape();
  },
  bah_js_online: function () {
    return navigator.onLine === false ? 0 : 1;
  },
  bah_js_stopped: function (how, text) {
    Module.page.stopped(UTF8ToString(how), UTF8ToString(text));
  },
});
