#pragma once
// The game's own table of words, read once as the engine reads it.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene_loader.hpp"
#include "engine/texts.hpp"

namespace bah::test {

inline const Texts& gameWords() {
  static const SceneLoader loader = [] {
    SceneLoader l(BAH_ASSETS_DIR);
    std::string error;
    EXPECT_TRUE(l.loadTexts(error)) << error;
    return l;
  }();
  return loader.texts();
}

}  // namespace bah::test
