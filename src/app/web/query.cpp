#include "app/web/query.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace bah {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX and '+' as a form encodes them; false on a broken escape.
bool decode(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%') {
      if (i + 2 >= in.size()) return false;
      const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

template <class T>
bool whole(const std::string& v, T lo, T hi, T& out) {
  T n{};
  const char* end = v.data() + v.size();
  const auto [at, ec] = std::from_chars(v.data(), end, n);
  if (v.empty() || ec != std::errc() || at != end || n < lo || n > hi) return false;
  out = n;
  return true;
}

bool number(const std::string& v, double lo, double hi, double& out) {
  if (v.empty() || v.size() > 40) return false;
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  if (end != v.c_str() + v.size() || !std::isfinite(d) || d < lo || d > hi) return false;
  out = d;
  return true;
}

// "L,T,R,B": four numbers from lo to hi.
bool four(const std::string& v, double lo, double hi, float (&out)[4]) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? v.find(',', at) : v.size();
    if (comma == std::string::npos) return false;
    double d = 0;
    if (!number(v.substr(at, comma - at), lo, hi, d)) return false;
    out[i] = static_cast<float>(d);
    at = comma + 1;
  }
  return true;
}

bool flag(const std::string& v, bool& out) {
  if (v.empty() || v == "1" || v == "true" || v == "yes" || v == "on") return out = true, true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return out = false, true;
  return false;
}

bool oneOf(const std::string& v, std::initializer_list<const char*> allowed, std::string& out) {
  for (const char* a : allowed)
    if (v == a) return out = v, true;
  return false;
}

}  // namespace

bool optionsFromQuery(std::string_view query, Options& o, PageOptions& page, std::string& error) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    std::string key, v;
    if (!decode(pair.substr(0, eq), key) ||
        !decode(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1), v)) {
      error = "address: broken %-escape in \"" + std::string(pair) + "\"";
      return false;
    }
    bool ok = true;
    const char* expected = "";
    if (key == "autoplay") {
      ok = flag(v, o.autoplay), expected = "1 or 0";
    } else if (key == "sloppy") {
      ok = flag(v, o.autoplaySloppy), expected = "1 or 0";
    } else if (key == "end") {
      ok = oneOf(v, {"home", "replay", "stay"}, o.autoplayEnd), expected = "home, replay or stay";
    } else if (key == "scene") {
      ok = whole(v, 0, 99, o.scene), expected = "a build index from 0 to 99";
    } else if (key == "seed") {
      ok = parseSeed(v, o.seed), expected = kSeedRule;
    } else if (key == "fps") {
      ok = whole(v, 1, 1000, o.fps), expected = "frames a second from 1 to 1000";
      page.fixedStep = ok;
    } else if (key == "fast") {
      ok = flag(v, page.fast), expected = "1 or 0";
    } else if (key == "trace") {
      ok = flag(v, page.trace), expected = "1 or 0";
    } else if (key == "ads") {
      ok = oneOf(v, {"online", "offline", "flaky"}, o.adsNetwork), expected = "online, offline or flaky";
    } else if (key == "adsfail") {
      int n = 0;
      ok = v == "never" || v == "always" || whole(v, 1, 1 << 30, n);
      if (ok) o.adsFail = v;
      expected = "never, always or a whole number from 1";
    } else if (key == "adslatency") {
      ok = number(v, 0, 60, o.adsLatency), expected = "seconds from 0 to 60";
    } else if (key == "w") {
      ok = whole(v, 320, 8192, page.canvasWidth), expected = "pixels from 320 to 8192";
    } else if (key == "h") {
      ok = whole(v, 240, 8192, page.canvasHeight), expected = "pixels from 240 to 8192";
    } else if (key == "insets") {
      float in[4] = {};
      ok = page.insets = four(v, 0, 1000, in),
      expected = "four CSS pixel sizes from 0 to 1000, as left,top,right,bottom";
    } else {
      page.ignored.push_back(key);
      continue;
    }
    if (!ok) {
      error = "address: " + key + "=" + v + ": expected " + expected;
      return false;
    }
  }
  if ((page.canvasWidth > 0) != (page.canvasHeight > 0)) {
    error = "address: w and h go together";
    return false;
  }
  if (page.fast && !page.fixedStep) {
    error = "address: fast=1 needs fps (a fixed frame time)";
    return false;
  }
  o.width = page.canvasWidth > 0 ? page.canvasWidth : o.width;
  o.height = page.canvasHeight > 0 ? page.canvasHeight : o.height;
  return true;
}

}  // namespace bah
