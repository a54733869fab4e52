#include "engine/texts.hpp"

#include <nlohmann/json.hpp>

#include "engine/json_text.hpp"

namespace bah {

using nlohmann::json;

bool Texts::parse(std::string_view text, const std::string& rel, std::string& error) {
  json j;
  std::string twice;  // a name given twice: JSON would keep the last words and drop the first unseen
  std::map<std::string, int, std::less<>> seen;
  const json::parser_callback_t names = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth == 1 && event == json::parse_event_t::key && ++seen[parsed.get<std::string>()] == 2 && twice.empty())
      twice = parsed.get<std::string>();
    return true;
  };
  if (!parseJson(text, rel, j, error, names)) return false;
  if (!twice.empty()) {
    error = rel + ": " + json(twice).dump(-1, ' ', true) + ": given twice";
    return false;
  }
  if (!j.is_object()) {
    error = rel + R"(: expected {"name": "words", ...})";
    return false;
  }
  std::map<std::string, std::string, std::less<>> words;
  for (const auto& [name, value] : j.items()) {
    // The name goes into the error line: shown as JSON, a newline in it cannot split the line.
    if (name.empty() || !value.is_string()) {
      error = rel + ": " + json(name).dump(-1, ' ', true) + ": expected a non-empty name and a text";
      return false;
    }
    words.emplace(name, value.get<std::string>());
  }
  words_ = std::move(words);
  return true;
}

const std::string* Texts::find(std::string_view name) const {
  const auto it = words_.find(name);
  return it == words_.end() ? nullptr : &it->second;
}

std::string_view Texts::get(std::string_view name) const {
  const std::string* w = find(name);
  return w ? std::string_view(*w) : name;
}

std::string Texts::fill(std::string_view name, std::string_view field, std::string_view value) const {
  std::string out(get(name));
  std::string mark;
  mark.reserve(field.size() + 2);
  mark.append(1, '{').append(field).append(1, '}');
  for (std::size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + value.size()))
    out.replace(at, mark.size(), value);
  return out;
}

}  // namespace bah
