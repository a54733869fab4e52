// Rasterised pictures kept between runs: what a later run draws comes from
// the store, and anything wrong with a stored file costs a rasterising,
// never a wrong picture or an error.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/picture_store.hpp"
#include "backends/sdl/pictures.hpp"
#include "common/harness.hpp"
#include "engine/log.hpp"
#include "engine/scene_loader.hpp"
#include "engine/stop.hpp"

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

// The largest block SDL was asked for while `run` ran: a header that lies
// about its size must not cost the memory it claims.
std::atomic<std::size_t> largestAsked{0};
void asked(std::size_t n) {
  for (std::size_t seen = largestAsked; n > seen && !largestAsked.compare_exchange_weak(seen, n);) {
  }
}
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;

std::size_t largestAllocation(const std::function<void()>& run) {
  SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
  largestAsked = 0;
  SDL_SetMemoryFunctions([](std::size_t n) { return asked(n), realMalloc(n); },
                         [](std::size_t k, std::size_t n) { return asked(k * n), realCalloc(k, n); },
                         [](void* p, std::size_t n) { return asked(n), realRealloc(p, n); }, realFree);
  run();
  SDL_SetMemoryFunctions(realMalloc, realCalloc, realRealloc, realFree);
  return largestAsked;
}

// What a hostile user or program could leave in the store or at its place:
// each is a miss (or a refusal to write), never a write through a link, a
// hang, a huge allocation or a wrong picture.
TEST_F(PictureStoreTest, AHostileStoreIsAMissAndNeverWrittenThrough) {
  const fs::path outside = dir_.parent_path() / (dir_.filename().string() + "_victim");
  fs::create_directories(outside);
  const fs::path victim = outside / "victim.txt";
  const std::string svg = "<svg v/>";
  constexpr int kBucket = 16;
  const std::string name = [&] {
    char n[48];
    std::snprintf(n, sizeof n, "%016llx-%d.rgba", static_cast<unsigned long long>(pictureKey(svg, kBucket)), kBucket);
    return std::string(n);
  }();
  struct Case {
    const char* what;
    std::function<void()> plant;  // into dir_, after it was made
    bool saves;                   // a save goes through (the link replaced, not followed)
    const char* why;              // else what save says
  };
  const auto link = [&](const fs::path& at) { fs::create_symlink(victim, at); };
  const Case cases[] = {
      {"a link at the picture's name", [&] { link(dir_ / name); }, true, ""},
      {"a link at the old temp name",
       [&] { link(dir_ / (name + ".part" + std::to_string(getpid()) + "-" + std::to_string(SDL_ThreadID()))); }, true,
       ""},
      {"the folder a link",
       [&] {
         fs::remove_all(dir_);
         fs::create_directory_symlink(outside, dir_);
       },
       false, "is a symbolic link"},
      {"the folder someone else's", [&] { ASSERT_EQ(::chown(dir_.c_str(), 4242, 4242), 0); }, false,
       "is not the user's own folder"},
      {"the folder a file",
       [&] {
         fs::remove_all(dir_);
         std::ofstream(dir_) << "x";
       },
       false, "is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (::geteuid() != 0 && std::string(c.what) == "the folder someone else's") continue;  // chown needs root
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(victim, std::ios::trunc) << "the user's own file";
    // A good copy of the picture beside the link's target, to see that loads never read there.
    PictureStore there(outside.string());
    SDL_Surface* s = filled(kBucket, kBucket, 0x00ff00ff);
    std::string why;
    ASSERT_TRUE(there.save(svg, kBucket, s, why)) << why;
    c.plant();
    PictureStore store(dir_.string());
    if (!c.saves) {
      EXPECT_EQ(store.load(svg, kBucket), nullptr) << "read through the folder's link";
    }
    why.clear();
    EXPECT_EQ(store.save(svg, kBucket, s, why), c.saves) << why;
    EXPECT_EQ(why, c.why);
    SDL_FreeSurface(s);
    EXPECT_EQ(readAll(victim), "the user's own file");
    EXPECT_EQ(fs::symlink_status(victim).type(), fs::file_type::regular);
    store.prune(0, 0);
    EXPECT_TRUE(fs::exists(outside / name)) << "pruned through the folder's link";
    std::error_code ec;
    fs::remove(dir_, ec);
    fs::remove_all(dir_, ec);
    fs::remove(outside / name, ec);
  }
  // A folder the game makes is the user's alone.
  fs::remove_all(dir_);
  PictureStore store(dir_.string());
  SDL_Surface* s = filled(kBucket, kBucket, 0x00ff00ff);
  std::string why;
  ASSERT_TRUE(store.save(svg, kBucket, s, why)) << why;
  SDL_FreeSurface(s);
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms::owner_all);
  fs::remove_all(outside);
}

TEST_F(PictureStoreTest, AFileThatLiesOrBlocksIsAMissAtOnce) {
  const std::string svg = "<svg w/>";
  constexpr int kBucket = 16;
  PictureStore store(dir_.string());
  SDL_Surface* s = filled(kBucket, kBucket, 0x00ff00ff);
  std::string why;
  ASSERT_TRUE(store.save(svg, kBucket, s, why)) << why;
  SDL_FreeSurface(s);
  ASSERT_EQ(files().size(), 1u);
  const fs::path file = files()[0];
  const std::string good = readAll(file);
  std::string huge = good.substr(0, 24);
  huge[8] = 0, huge[9] = 0x20, huge[10] = 0, huge[11] = 0;    // 8192 wide
  huge[12] = 0, huge[13] = 0x20, huge[14] = 0, huge[15] = 0;  // 8192 high
  struct Case {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
      {"24 bytes claiming 8192 x 8192", [&] { std::ofstream(file, std::ios::binary) << huge; }},
      {"a link to a good file",
       [&] {
         std::ofstream(dir_ / "good", std::ios::binary) << good;
         fs::create_symlink(dir_ / "good", file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file);
    c.plant();
    auto loading = std::async(std::launch::async, [&] {
      SDL_Surface* got = nullptr;
      const std::size_t largest = largestAllocation([&] { got = store.load(svg, kBucket); });
      SDL_FreeSurface(got);
      return std::make_pair(got != nullptr, largest);
    });
    if (loading.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);  // lets a blocked reader go
      loading.wait();
      if (fd >= 0) ::close(fd);
      FAIL() << "the load blocked";
    }
    const auto [loaded, largest] = loading.get();
    EXPECT_FALSE(loaded);
    EXPECT_LT(largest, std::size_t{1} << 20) << "allocated what the header claims";
    std::error_code ec;
    fs::remove(dir_ / "good", ec);
  }
}

// 2 x 2 green pixels stored under red.svg's key: not the picture's size, so
// red.svg is rasterised again and drawn red, not as a green block.
TEST_F(PictureStoreTest, APictureOfTheWrongSizeIsRasterisedAgain) {
  test::Harness h{kFixture, false};
  h.engine().setViewport({640, 360});
  ASSERT_TRUE(h.engine().loadScene(0));
  EXPECT_EQ(drawnAtRed(h).r, 255);
  const std::string red = readAll(fs::path(kFixture) / "sprites/red.svg");
  int found = 0;
  for (const fs::path& f : files()) {
    const std::string name = f.filename().string();
    const int bucket = std::stoi(name.substr(name.find('-') + 1));
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(pictureKey(red, bucket)));
    if (name.rfind(key, 0) != 0) continue;
    std::string bytes = readAll(f).substr(0, 24);
    bytes[8] = 2, bytes[9] = bytes[10] = bytes[11] = 0;
    bytes[12] = 2, bytes[13] = bytes[14] = bytes[15] = 0;
    for (int i = 0; i < 4; ++i) bytes += std::string("\x00\xff\x00\xff", 4);
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
    ++found;
  }
  ASSERT_GE(found, 1);
  const SDL_Color c = drawnAtRed(h);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(c.g, 0);
}

// Window sizes one after another, as a child resizing: the folder never
// holds more than its cap, and a nearly full disk takes nothing.
TEST_F(PictureStoreTest, TheFolderStaysUnderItsCapAndOffANearlyFullDisk) {
  test::Harness h{kFixture, false};
  ASSERT_TRUE(h.engine().loadScene(0));
  const PictureStore::Limits limits{.maxBytes = 256 << 10, .keepBytes = 128 << 10, .minFree = 0};
  auto held = [&] {
    std::uintmax_t n = 0;
    for (const fs::path& f : files()) n += fs::file_size(f);
    return n;
  };
  std::uintmax_t most = 0;
  for (int i = 0; i < 24; ++i) {
    const int w = 320 + 37 * i, hgt = 240 + 23 * i;
    h.engine().setViewport({w, hgt});
    Offscreen canvas(h.engine(), w, hgt);
    canvas.world().pictures().setStore(PictureStore(dir_.string(), limits));
    canvas.draw();
    most = std::max(most, held());
    EXPECT_LE(held(), limits.maxBytes) << "after size " << i;
  }
  EXPECT_GT(most, limits.keepBytes) << "too few sizes to reach the cap";
  EXPECT_TRUE(h.errors().empty()) << ::testing::PrintToString(h.errors());

  fs::remove_all(dir_);
  PictureStore full(dir_.string(), {.maxBytes = 1 << 30, .keepBytes = 1 << 29, .minFree = std::uintmax_t{1} << 60});
  SDL_Surface* s = filled(16, 16, 0xff0000ff);
  std::string why;
  EXPECT_FALSE(full.save("<svg f/>", 16, s, why));
  EXPECT_EQ(why, "the disk is nearly full");
  SDL_FreeSurface(s);
  EXPECT_TRUE(files().empty());
}

// Picture files a scene may name: each refused with one line naming the
// file and the cause, before SDL_image is asked to read it.
TEST(PictureFiles, AHostilePictureIsRefusedWithOneLine) {
  const fs::path root = fs::path(::testing::TempDir()) / ("bah_pictures_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "sprites");
  const auto png = [](std::uint32_t w, std::uint32_t hgt) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t v : {w, hgt})
      for (int sh = 24; sh >= 0; sh -= 8) b += static_cast<char>((v >> sh) & 0xff);
    return b + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');  // depth, colour type, ...; CRC
  };
  struct Case {
    const char* file;
    std::function<void(const fs::path&)> make;
    const char* says;
  } cases[] = {
      {"huge.png", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << png(30000, 30000); },
       "sprites/huge.png: PNG of 30000 x 30000 pixels, more than 4096 a side"},
      {"wide.png", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << png(20000, 10); },
       "sprites/wide.png: PNG of 20000 x 10 pixels, more than 4096 a side"},
      {"fifo.svg", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "sprites/fifo.svg: is not a regular file"},
      {"big.svg",
       [](const fs::path& p) {
         std::ofstream(p) << R"(<svg width="10" height="10">)";
         fs::resize_file(p, std::uintmax_t{35} << 20);
       },
       "sprites/big.svg: is larger than 1024 KB"},
      {"photo.jpg", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << "\xff\xd8\xff\xe0 not ours"; },
       "sprites/photo.jpg: not an SVG or PNG picture"},
  };
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr);
  SceneLoader loader(root.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    c.make(root / "sprites" / c.file);
    Clock clock;
    Log log(clock);
    log.keepLines(true);
    log.echoErrors = false;
    PictureCache cache(renderer, loader, log);
    auto got =
        std::async(std::launch::async, [&] { return cache.file(c.file) == nullptr && cache.file(c.file) == nullptr; });
    if (got.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      const int fd = ::open((root / "sprites" / c.file).c_str(), O_WRONLY | O_NONBLOCK);
      got.wait();
      if (fd >= 0) ::close(fd);
      FAIL() << "reading the picture blocked";
    }
    EXPECT_TRUE(got.get());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, c.says);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  fs::remove_all(root);
}

// A stop signal while a frame's pictures are made: those not begun are left,
// so the window's loop reads the request after this frame, not after all of them.
TEST(PictureFiles, AStopRequestLeavesThePicturesNotYetBegun) {
  test::Harness h{kFixture, false};
  h.engine().setViewport({640, 360});
  ASSERT_TRUE(h.engine().loadScene(0));
  Offscreen canvas(h.engine(), 640, 360);
  requestStop(SIGTERM);
  canvas.draw();
  requestStop(0);
  EXPECT_EQ(canvas.world().pictures().textureCount(), 0u);
  canvas.draw();
  EXPECT_GT(canvas.world().pictures().textureCount(), 0u);
  EXPECT_TRUE(h.errors().empty()) << ::testing::PrintToString(h.errors());
}

}  // namespace
}  // namespace bah
