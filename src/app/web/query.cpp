#include "app/web/query.hpp"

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

}  // namespace

bool optionsFromQuery(std::string_view query, Options& o, PageOptions& page, std::string& error) {
  if (!query.empty() && query.front() == '?') query.remove_prefix(1);
  OptionTarget target{o, page};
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
    const OptionEntry* entry = optionKeyed(key);
    if (!entry || !(entry->hosts & kPage)) {
      page.ignored.push_back(key);
      continue;
    }
    OptionValue value;
    if (const std::string why = readOption(*entry, v, value); !why.empty()) {
      error = "address: " + key;
      error += "=" + why;
      return false;
    }
    entry->store(target, value);
  }
  if ((page.canvasWidth > 0) != (page.canvasHeight > 0)) {
    error = "address: w and h go together";
    return false;
  }
  if (page.fast && !page.fixedStep) {
    error = "address: fast=1 needs fps (a fixed frame time)";
    return false;
  }
  return true;
}

}  // namespace bah
