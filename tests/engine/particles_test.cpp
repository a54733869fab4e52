/*
 * Feeds JSON text to the preset parser of ParticleSystem and checks both outcomes: a refused text
 * gives one line of error and changes nothing, an accepted one gives its own values with defaults
 * for the rest. Every test builds a fresh system, so no presets pass from one to the next. The
 * last test goes through loadPresets and the asset directory instead of a literal.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/particles.hpp"

namespace bah::test {
namespace {

// One colour has three channels and the other four, so a single text covers both the filled-in
// alpha and a written one. It leaves out speed, which the test below needs for its check of a
// default.
constexpr const char* kGood =
    R"({"puff": {"burst": true, "count": 5, "life": 0.5, "colors": [[1, 0, 0], [0, 0, 1, 0.5]]}})";

TEST(ParticlePresets, AMalformedPresetGivesOneLineNamingFilePresetAndKey) {
  struct Case {
    const char* name;
    const char* text;
    // Searched for as a part of the message, so the wording may go on after it. For
    // too_many_at_once the numbers are 2000 * 10.5 = 21000, just above the 20000 in the message.
    const char* says;  // after "particles.json: "
  } cases[] = {
      {"null_colour", R"({"puff": {"colors": [[1, 1, 1], null]}})",
       R"(preset "puff": colors[1]: expected 3 or 4 numbers)"},
      {"null_channel", R"({"puff": {"colors": [[1, null, 1]]}})",
       R"(preset "puff": colors[0]: expected 3 or 4 numbers)"},
      {"text_channel", R"({"puff": {"colors": [["red", 0, 0]]}})",
       R"(preset "puff": colors[0]: expected 3 or 4 numbers)"},
      {"five_channels", R"({"puff": {"colors": [[1, 1, 1, 1, 1]]}})",
       R"(preset "puff": colors[0]: expected 3 or 4 numbers)"},
      {"colours_not_a_list", R"({"puff": {"colors": {"r": 1}}})", R"(preset "puff": colors: expected a list)"},
      {"colours_null", R"({"puff": {"colors": null}})", R"(preset "puff": colors: expected a list)"},
      {"count_text", R"({"puff": {"count": "many"}})", R"(preset "puff": count: expected a whole number)"},
      {"count_fraction", R"({"puff": {"count": 2.5}})", R"(preset "puff": count: expected a whole number)"},
      {"count_too_big", R"({"puff": {"count": 5000}})", R"(preset "puff": count: expected 0 to 2000)"},
      {"rate_null", R"({"puff": {"rate": null}})", R"(preset "puff": rate: expected a number)"},
      {"life_zero", R"({"puff": {"life": 0}})", R"(preset "puff": life: expected more than 0)"},
      {"life_for_ever", R"({"puff": {"life": 1e30}})", R"(preset "puff": life: expected more than 0)"},
      {"too_many_at_once", R"({"puff": {"burst": false, "rate": 2000, "life": 10.5}})",
       R"(preset "puff": life: rate * life is more than 20000)"},
      {"speed_past_float", R"({"puff": {"speed": 1e39}})", R"(preset "puff": speed: number out of range)"},
      {"gravity_too_strong", R"({"puff": {"gravity": -3e38}})",
       R"(preset "puff": gravity: expected a number from -10000 to 10000)"},
      {"area_in_a_colour_list", R"({"puff": {"area": [1, 1, 1]}})", R"(preset "puff": area: expected a number)"},
      {"burst_number", R"({"puff": {"burst": 1}})", R"(preset "puff": burst: expected true or false)"},
      {"picture_number", R"({"puff": {"picture": 3}})", R"(preset "puff": picture: expected a text)"},
      {"picture_leaves", R"({"puff": {"picture": "../../etc/passwd"}})",
       R"(preset "puff": picture: path "../../etc/passwd" leaves)"},
      {"picture_absolute", R"({"puff": {"picture": "/etc/passwd"}})",
       R"(preset "puff": picture: path "/etc/passwd" leaves)"},
      {"unknown_key", R"({"puff": {"colour": [1, 1, 1]}})", R"(preset "puff": colour: unknown key)"},
      {"preset_not_object", R"({"puff": [1, 2]})", R"(preset "puff": expected an object)"},
      {"second_preset", R"({"good": {}, "puff": {"size": "big"}})", R"(preset "puff": size: expected a number)"},
      {"newline_in_name", R"({"pu\nff": {"size": true}})", R"(preset "pu\x0aff": size: expected a number)"},
      {"not_an_object", R"([1, 2])", "expected {"},
      {"not_json", R"({"puff": )", "not valid JSON (byte"},
      {"number_past_double", R"({"puff": {"size": 1e400}})", "not valid JSON (a number out of range)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleSystem fx;
    std::string error;
    // Gives the bad text something to destroy. Without this preset the size check below could not
    // tell a kept table from an emptied one.
    ASSERT_TRUE(fx.parsePresets(R"({"keep": {"count": 3}})", "particles.json", error)) << error;
    // In second_preset the preset "good" is valid and comes before the bad one, so a parser that
    // stored presets as it read them would leave two here and fail the size check.
    EXPECT_FALSE(fx.parsePresets(c.text, "particles.json", error));
    // Starting rfind at position 0 lets it match at the very start only, which makes this a prefix
    // test.
    EXPECT_EQ(error.rfind("particles.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    // The case newline_in_name needs this: JSON turns its \n into a real line break, which the
    // message has to show as \x0a.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Nothing of a bad file is taken, and what was there stays.
    EXPECT_EQ(fx.presets().size(), 1u);
    ASSERT_NE(fx.preset("keep"), nullptr);
    EXPECT_EQ(fx.preset("keep")->count, 3);
  }
}

TEST(ParticlePresets, AGoodFileGivesItsValuesAndDefaults) {
  ParticleSystem fx;
  std::string error;
  ASSERT_TRUE(fx.parsePresets(kGood, "particles.json", error)) << error;
  const ParticlePreset* p = fx.preset("puff");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 5);
  EXPECT_FLOAT_EQ(p->life, 0.5f);
  // Compared with a default-built preset, not with a number, so a changed default does not break
  // the test.
  EXPECT_FLOAT_EQ(p->speed, ParticlePreset{}.speed);
  ASSERT_EQ(p->colors.size(), 2u);
  EXPECT_EQ(p->colors[0], (Color{1, 0, 0, 1}));
  EXPECT_EQ(p->colors[1], (Color{0, 0, 1, 0.5f}));
}

TEST(ParticlePresets, TheGamesOwnFileLoads) {
  ParticleSystem fx;
  std::string error;
  ASSERT_TRUE(fx.loadPresets(std::string(BAH_ASSETS_DIR) + "/particles.json", error)) << error;
  for (const char* name : {"center", "sparkle", "dust", "confetti"}) EXPECT_NE(fx.preset(name), nullptr) << name;
  // The same string is reused after a successful load, so the file name found in it below comes
  // from this call.
  EXPECT_FALSE(fx.loadPresets(std::string(BAH_ASSETS_DIR) + "/no_such.json", error));
  EXPECT_NE(error.find("no_such.json: cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace bah::test
