/*
 * Plays scene 3 up to step9, then presses cut1 and prints Arrow's position and alpha for twelve
 * frames; only the scene load is asserted.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include "common/harness.hpp"
namespace bah::test {
TEST(ZzProbe, Arrow) {
  Harness h; Finger f(h);
  ASSERT_TRUE(h.engine().loadScene(3));
  h.until([&]{return h.ran("step6");});
  f.press("tall1"); f.moveTo({0.2864f,-0.3543f,0}, 20); f.release();
  h.until([&]{return h.ran("step9");});
  h.frames(2);
  f.press("cut1");
  for (int i=0;i<12;i++){ Vec3 a=h.pos("Arrow"); std::printf("frame %d arrow %.3f %.3f alpha %.1f\n", i, a.x, a.y, h.obj("Arrow")->sprite->color.a); h.frames(1);} 
}
}
