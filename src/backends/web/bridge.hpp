#pragma once
// The page's side of the web back end (src/backends/web/page/), reached through
// library_bah.js. Strings are UTF-8 and only read during the call.
#include <cstdint>

extern "C" {
// One frame of drawing commands (the layout: tools/web/commands.json); `text`
// holds the bytes the text commands point into.
void bah_js_draw(const std::int32_t* commands, int count, const char* text);
// 0: the page's drawing is behind, so this frame is not drawn; the next one
// drawn paints what changed since the last.
int bah_js_can_draw();
// Starts loading sprites/NAME as picture `id`; the page answers through
// bah_picture_ready or bah_picture_failed. Asked again for a failed picture
// at each use; bah_picture_ready may then still come.
void bah_js_picture(int id, const char* name);
void bah_js_sound_play(std::uint32_t index, std::uint32_t gen, const char* clip, int loop, float volume);
void bah_js_sound_stop(std::uint32_t index, std::uint32_t gen);
void bah_js_open_url(const char* url);
void bah_js_fullscreen(int on);
void bah_js_cursor(int visible);
void bah_js_lock_landscape();
int bah_js_online();
// The run is over: `how` is "quit" (the goodbye screen) or "error" with a line.
void bah_js_stopped(const char* how, const char* text);
}
