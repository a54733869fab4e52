// Every word the game shows is in the table of texts, and every word in the
// table is shown somewhere: the scenes name theirs by key, and the code and
// the page by a quoted name ("gate.title", 'page.tryAgain', data-text="…").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "common/game_words.hpp"
#include "engine/scene_loader.hpp"
#include "engine/texts.hpp"

namespace bah::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(BAH_ASSETS_DIR).parent_path();

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const Texts& table() { return gameWords(); }

// Name → the first file that uses it.
using Uses = std::map<std::string, std::string>;

void sceneKeys(const nlohmann::json& objects, const std::string& file, Uses& out) {
  for (const auto& o : objects) {
    if (o.contains("text") && o["text"].contains("key")) out.emplace(o["text"]["key"].get<std::string>(), file);
    if (o.contains("children")) sceneKeys(o["children"], file, out);
  }
}

Uses used() {
  Uses out;
  for (const auto& e : fs::directory_iterator(kRoot / "assets" / "scenes")) {
    const nlohmann::json j = nlohmann::json::parse(readAll(e.path()));
    if (j.contains("objects")) sceneKeys(j["objects"], "assets/scenes/" + e.path().filename().string(), out);
  }
  // The groups the table's names fall into ("menu", "gate", …): a quoted
  // name in one of them is a use, and one the table lacks is a fault.
  std::set<std::string> groups;
  for (const auto& [name, words] : table().all()) groups.insert(name.substr(0, name.find('.')));
  std::string alternatives;
  for (const std::string& g : groups) alternatives += (alternatives.empty() ? "" : "|") + g;
  const std::regex quoted("[\"'{]((?:" + alternatives + ")\\.[A-Za-z0-9]+)[\"'}]");
  std::vector<fs::path> sources{kRoot / "web" / "index.html"};
  for (const auto& e : fs::recursive_directory_iterator(kRoot / "src")) {
    const std::string ext = e.path().extension().string();
    if (ext == ".cpp" || ext == ".hpp" || ext == ".js") sources.push_back(e.path());
  }
  for (const fs::path& p : sources) {
    const std::string text = readAll(p);
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), end; m != end; ++m)
      out.emplace((*m)[1].str(), fs::relative(p, kRoot).string());
  }
  return out;
}

TEST(Texts, EveryNameUsedIsInTheTableAndEveryNameThereIsUsed) {
  ASSERT_FALSE(table().all().empty());
  const Uses uses = used();
  for (const auto& [name, file] : uses)
    EXPECT_NE(table().find(name), nullptr) << file << " shows \"" << name << "\", which texts/en.json lacks";
  for (const auto& [name, words] : table().all())
    EXPECT_TRUE(uses.contains(name)) << "texts/en.json: \"" << name << "\" is shown nowhere";
}

// The page's own words, for when it cannot fetch the table, are the table's.
TEST(Texts, ThePagesFallbackWordsAreTheTables) {
  const std::string script = readAll(kRoot / "src/backends/web/page/words.js");
  const auto from = script.find("const FALLBACK = {");
  ASSERT_NE(from, std::string::npos);
  const std::string block = script.substr(from, script.find("};", from) - from);
  const std::regex row("\\n  '([^']+)': '([^']*)',");
  int rows = 0;
  for (std::sregex_iterator m(block.begin(), block.end(), row), end; m != end; ++m, ++rows) {
    const std::string* words = table().find((*m)[1].str());
    ASSERT_NE(words, nullptr) << (*m)[1];
    EXPECT_EQ(*words, (*m)[2].str()) << (*m)[1];
  }
  EXPECT_GE(rows, 5);  // the load failure's words at least
}

}  // namespace
}  // namespace bah::test
