/*
 * Checks how text is percent-encoded for a URL and which store page the game links to.
 */
#include "shell/store.hpp"

#include <gtest/gtest.h>

namespace bah {
namespace {

TEST(StoreTest, EncodesAllButUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Escaping works byte by byte: the two-byte UTF-8 letter becomes two escapes, and an empty input
  // stays empty.
  const Case cases[] = {
      {"com.buildahouse.kids", "com.buildahouse.kids"},
      {"A-z_0.9~", "A-z_0.9~"},
      {"a b&c=d#e", "a%20b%26c%3Dd%23e"},
      {"x/y?z%", "x%2Fy%3Fz%25"},
      {"\xC3\xA9", "%C3%A9"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(urlEncode(c.in), c.out) << "input \"" << c.in << "\"";
}

TEST(StoreTest, StorePageNamesThePackage) {
  EXPECT_EQ(storePageUrl(), "https://play.google.com/store/apps/details?id=com.buildahouse.kids");
}

}  // namespace
}  // namespace bah
