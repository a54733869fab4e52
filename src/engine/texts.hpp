#pragma once
// The words the game shows, each under a name, from one file of the assets
// folder: texts/en.json, {"menu.title": "Build a House", …}. Scene files, the
// code and the web page all ask for words by name, so a second language is a
// second file with the same names (kLanguage picks the one shown).
#include <map>
#include <string>
#include <string_view>

namespace bah {

class Texts {
 public:
  // The language shown. One for now; a choice by setting or locale would set this.
  static constexpr std::string_view kLanguage = "en";
  // Its file, relative to the assets folder.
  static std::string file(std::string_view language = kLanguage) { return "texts/" + std::string(language) + ".json"; }

  // Takes `text`, the contents of the file `rel`: a JSON object whose every
  // value is a text. False with one line naming the file and the cause, and
  // the table left as it was.
  bool parse(std::string_view text, const std::string& rel, std::string& error);

  const std::string* find(std::string_view name) const;
  // The words under `name`, or the name itself where there are none (the
  // texts test finds that first).
  std::string_view get(std::string_view name) const;
  // The words under `name` with "{field}" in them replaced by `value`.
  std::string fill(std::string_view name, std::string_view field, std::string_view value) const;
  const std::map<std::string, std::string, std::less<>>& all() const { return words_; }

 private:
  std::map<std::string, std::string, std::less<>> words_;
};

}  // namespace bah
