// Rasterised pictures kept between runs: what a later run draws comes from
// the store, and anything wrong with a stored file costs a rasterising,
// never a wrong picture or an error.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/picture_store.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

namespace fs = std::filesystem;
const std::string kFixture = std::string(BAH_FIXTURES_DIR) + "/sdl";

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

SDL_Surface* filled(int w, int h, Uint32 rgba) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, rgba >> 24, (rgba >> 16) & 255, (rgba >> 8) & 255, rgba & 255));
  return s;
}

class PictureStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("bah_store_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    if (fs::exists(dir_))
      for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path());
    return out;
  }
  // The colour drawn where "redHigh" (red.svg) stands, by a renderer that has never drawn before.
  SDL_Color drawnAtRed(test::Harness& h) {
    Offscreen canvas(h.engine(), 640, 360);
    canvas.world().pictures().setStore(PictureStore(dir_.string()));
    canvas.draw();
    const Vec2 p = h.engine().worldToScreen({-5.2f, 2.6f, 0});
    const auto* px = static_cast<const Uint8*>(canvas.surface()->pixels) +
                     static_cast<std::ptrdiff_t>(p.y) * canvas.surface()->pitch + 4 * static_cast<std::ptrdiff_t>(p.x);
    return {px[0], px[1], px[2], px[3]};
  }

  fs::path dir_;
};

TEST_F(PictureStoreTest, KeepsPixelsByPictureAndSize) {
  PictureStore store(dir_.string());
  SDL_Surface* s = filled(7, 3, 0x11223344);
  std::string why;
  ASSERT_TRUE(store.save("<svg a/>", 64, s, why)) << why;
  SDL_Surface* back = store.load("<svg a/>", 64);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, 7);
  EXPECT_EQ(back->h, 3);
  EXPECT_EQ(std::memcmp(back->pixels, s->pixels, std::size_t{7} * 4), 0);
  EXPECT_EQ(static_cast<const Uint8*>(back->pixels)[2 * back->pitch + 6 * 4 + 3], 0x44);
  SDL_FreeSurface(back);
  SDL_FreeSurface(s);
  // Another picture, or the same at another size, is not there.
  EXPECT_EQ(store.load("<svg b/>", 64), nullptr);
  EXPECT_EQ(store.load("<svg a/>", 72), nullptr);
  EXPECT_EQ(PictureStore().load("<svg a/>", 64), nullptr);  // off
}

TEST_F(PictureStoreTest, AFileThatIsNotWhatWasWrittenIsAMiss) {
  PictureStore store(dir_.string());
  SDL_Surface* s = filled(4, 4, 0xff0000ff);
  std::string why;
  ASSERT_TRUE(store.save("<svg/>", 16, s, why));
  SDL_FreeSurface(s);
  ASSERT_EQ(files().size(), 1u);
  const fs::path file = files()[0];
  const std::string good = readAll(file);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badMagic = good, otherKey = good, huge = good;
  badMagic[0] = 'X';
  otherKey[16] ^= 1;
  huge[8] = '\xff', huge[9] = '\xff', huge[10] = '\xff', huge[11] = '\x7f';  // width 2^31
  const Case cases[] = {{"empty", ""},
                        {"the header only", good.substr(0, 24)},
                        {"cut short by a byte", good.substr(0, good.size() - 1)},
                        {"a byte too many", good + "x"},
                        {"another format", badMagic},
                        {"another picture's key", otherKey},
                        {"a width no picture has", huge}};
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(store.load("<svg/>", 16), nullptr) << c.what;
  }
}

TEST_F(PictureStoreTest, ALaterRunDrawsWhatTheStoreHolds) {
  test::Harness h{kFixture, false};
  h.engine().setViewport({640, 360});
  ASSERT_TRUE(h.engine().loadScene(0));
  EXPECT_EQ(drawnAtRed(h).r, 255);
  const std::string red = readAll(fs::path(kFixture) / "sprites/red.svg");
  // Paint red.svg's stored pixels green: a run that reads the store shows green.
  int found = 0;
  for (const fs::path& f : files()) {
    const std::string name = f.filename().string();
    const int bucket = std::stoi(name.substr(name.find('-') + 1));
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(pictureKey(red, bucket)));
    if (name.rfind(key, 0) != 0) continue;
    std::string bytes = readAll(f);
    for (std::size_t i = 24; i + 3 < bytes.size(); i += 4) bytes[i] = 0, bytes[i + 1] = '\xff';
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
    ++found;
  }
  ASSERT_GE(found, 1);
  const SDL_Color green = drawnAtRed(h);
  EXPECT_EQ(green.r, 0);
  EXPECT_EQ(green.g, 255);
  // A file cut short is rasterised again and written whole.
  for (const fs::path& f : files()) fs::resize_file(f, 30);
  EXPECT_EQ(drawnAtRed(h).r, 255);
  for (const fs::path& f : files()) EXPECT_GT(fs::file_size(f), 30u) << f;
  EXPECT_TRUE(h.errors().empty()) << ::testing::PrintToString(h.errors());
}

TEST_F(PictureStoreTest, AFolderThatCannotBeWrittenIsSaidOnceAndTheGameDraws) {
  test::Harness h{kFixture, false};
  h.engine().setViewport({640, 360});
  ASSERT_TRUE(h.engine().loadScene(0));
  fs::create_directories(dir_.parent_path());
  std::ofstream(dir_) << "a file where the folder would be";
  EXPECT_EQ(drawnAtRed(h).r, 255);
  EXPECT_EQ(drawnAtRed(h).r, 255);
  int lines = 0;
  for (const std::string& t : h.logTexts()) lines += t.rfind("pictures: cannot keep rasterised pictures in ", 0) == 0;
  EXPECT_EQ(lines, 2);  // once for each renderer, not once a picture
  fs::remove(dir_);
}

TEST_F(PictureStoreTest, PruningDropsTheLeastRecentlyUsed) {
  fs::create_directories(dir_);
  const auto now = fs::file_time_type::clock::now();
  // name, size, minutes since last use
  const struct {
    const char* name;
    int kb, age;
  } kFiles[] = {{"a-1.rgba", 40, 30},        {"b-1.rgba", 40, 20},       {"c-1.rgba", 40, 10}, {"d-1.rgba", 40, 0},
                {"e-1.rgba.part1-2", 1, 60}, {"f-1.rgba.part1-2", 1, 1}, {"notes.txt", 1, 90}};
  for (const auto& f : kFiles) {
    std::ofstream(dir_ / f.name) << std::string(static_cast<std::size_t>(f.kb) * 1024, 'x');
    fs::last_write_time(dir_ / f.name, now - std::chrono::minutes(f.age));
  }
  auto kept = [&] {
    std::string names;
    for (const auto& f : kFiles)
      if (fs::exists(dir_ / f.name)) names += std::string(names.empty() ? "" : " ") + f.name[0];
    return names;
  };
  PictureStore store(dir_.string());
  // Under the limit no picture goes; what an interrupted write left long ago does.
  store.prune(200 << 10, 100 << 10);
  EXPECT_EQ(kept(), "a b c d f n");
  store.prune(150 << 10, 100 << 10);
  EXPECT_EQ(kept(), "c d f n");
}

}  // namespace
}  // namespace bah
