// Generated artwork: every shape and icon comes out with soft edges where it should be clear,
// lettering fits its box, and bad descriptions say what is wrong.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/content.h"
#include "platform/ui/bitmap_io.h"
#include "platform/ui/sprite_art.h"

namespace rc::test {
namespace {

// Draws sprites from descriptions through ui::SpriteBitmap and judges the resulting pixels, mostly
// by their alpha. Make builds the descriptions, AlphaAt and SoftPixels measure the bitmaps, and
// the error string tells a real drawing from a placeholder. Later tests cover caching, loading PNG
// files relative to a content folder, and the sprites found in the game's own content directory.
uint8_t AlphaAt(const ui::Bitmap& b, int x, int y) { return b.rgba[(static_cast<size_t>(y) * b.width + x) * 4 + 3]; }

// The text doubles as the icon's name when kind is "icon". Colour stays at the Sprite default
// unless a test sets it.
Sprite Make(const std::string& kind, const std::string& text = "", float w = 128, float h = 128) {
  Sprite s;
  s.name = kind + ":" + text;
  s.kind = kind;
  s.text = text;
  s.width = w;
  s.height = h;
  return s;
}

// Counts pixels that are neither clear nor solid. The walk starts at byte 3 and steps by 4 to
// visit just the alpha bytes, and the limits 10 and 245 leave out values that are almost clear or
// almost opaque.
int SoftPixels(const ui::Bitmap& b) {
  int n = 0;
  for (size_t i = 3; i < b.rgba.size(); i += 4) n += b.rgba[i] > 10 && b.rgba[i] < 245;
  return n;
}

TEST(SpriteArt, EveryIconIsASolidShapeWithSoftEdgesOnAClearGround) {
  // The name list ends with a null pointer, which is what stops the loop.
  for (const char* const* n = ui::IconNames(); *n; ++n) {
    SCOPED_TRACE(*n);
    std::string err;
    auto b = ui::SpriteBitmap(Make("icon", *n), "", &err);
    EXPECT_EQ(err, "");
    ASSERT_EQ(b->width, 128);
    ASSERT_EQ(b->height, 128);
    for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}}) EXPECT_EQ(AlphaAt(*b, x, y), 0);
    // Counts fully opaque pixels in the central 64 by 64 square. The limit of 300 out of 4096 is
    // low enough for thin icons to pass.
    int solid = 0;
    for (int y = 32; y < 96; ++y)
      for (int x = 32; x < 96; ++x) solid += AlphaAt(*b, x, y) == 255;
    EXPECT_GT(solid, 300) << "the middle of the icon is drawn";
    EXPECT_GT(SoftPixels(*b), 60) << "edges are anti-aliased";
  }
}

TEST(SpriteArt, ShapesFillWhereTheirNameSays) {
  struct Case {
    const char* kind;
    bool cornerClear, centreSolid;
  };
  // A plain rectangle reaches its corners, and a ring is the one shape here whose centre must not
  // be solid.
  const Case cases[] = {{"rect", false, true}, {"rounded", true, true}, {"circle", true, true}, {"ring", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Sprite s = Make(c.kind, "", 200, 120);
    s.color = {0.2f, 0.6f, 1.0f, 1};
    auto b = ui::SpriteBitmap(s, "");
    EXPECT_EQ(AlphaAt(*b, 0, 0) == 0, c.cornerClear);
    EXPECT_EQ(AlphaAt(*b, 100, 60) == 255, c.centreSolid);
    if (c.centreSolid) {
      // Four bytes per pixel in rows of 200 put the centre (100, 60) at byte 48400. Blue 1.0 must
      // come out at 215 or more, and red, given as 0.2, must stay below it.
      const uint8_t* px = &b->rgba[(60 * 200 + 100) * 4];
      EXPECT_NEAR(px[2], 255, 40) << "the fill is the sprite's colour";
      EXPECT_LT(px[0], px[2]);
    }
  }
}

TEST(SpriteArt, LetteringShrinksToFitItsBox) {
  for (const char* text : {"MISSION ACCOMPLIE", "ПОПРОБОВАТЬ СНОВА", "ミッション完了", "미션 완료", "任務完成"}) {
    SCOPED_TRACE(text);
    std::string err;
    auto b = ui::SpriteBitmap(Make("text", text, 600, 160), "", &err);
    EXPECT_EQ(err, "");
    int ink = 0, edgeInk = 0;
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x) {
        bool on = AlphaAt(*b, x, y) > 128;
        ink += on;
        // Ink touching the outermost row or column means the lettering reached the border, so a
        // single such pixel fails the test.
        edgeInk += on && (x == 0 || y == 0 || x == b->width - 1 || y == b->height - 1);
      }
    EXPECT_GT(ink, 5000);
    EXPECT_EQ(edgeInk, 0) << "no letter is cut off at the border";
  }
}

TEST(SpriteArt, BadDescriptionsGiveAPlaceholderAndSayWhy) {
  struct Case {
    Sprite sprite;
    const char* mentions;
  };
  // The first two paths leave the content folder, one by climbing with ".." and one by being
  // absolute, and must be refused for that reason. The third stays inside it, so its error has to
  // name the file instead.
  Sprite up = Make("png");
  up.file = "../outside.png";
  Sprite abs = Make("png");
  abs.file = "/etc/outside.png";
  Sprite missing = Make("png");
  missing.file = "sprites/missing.png";
  // For the trumpet icon the message must contain "coin", a word the sprite doesn't hold, so an
  // error that merely repeats the bad name isn't enough.
  const Case cases[] = {{Make("hexagon"), "unknown kind \"hexagon\""},
                        {Make("icon", "trumpet"), "coin"},
                        {up, "inside the content folder"},
                        {abs, "inside the content folder"},
                        {missing, "missing.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mentions);
    std::string err;
    auto b = ui::SpriteBitmap(c.sprite, "/tmp", &err);
    EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
    EXPECT_GT(b->width, 0);
    std::string again;
    ui::SpriteBitmap(c.sprite, "/tmp", &again);
    EXPECT_EQ(again, err) << "a cached failure still reports";
  }
}

TEST(SpriteArt, ADescriptionIsDrawnOnce) {
  Sprite a = Make("rounded", "", 90, 40);
  auto first = ui::SpriteBitmap(a, "");
  EXPECT_EQ(ui::SpriteBitmap(a, ""), first);
  // The name is still "rounded:", so a cache keyed on the name alone would hand back the first
  // picture and fail here.
  a.color = {1, 0, 0, 1};
  EXPECT_NE(ui::SpriteBitmap(a, ""), first) << "another colour is another picture";
}

TEST(SpriteArt, PngFilesLoadFromTheContentFolder) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("rubble-png-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sprites");
  ui::Bitmap src;
  src.width = 3;
  src.height = 2;
  src.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 0};
  ASSERT_TRUE(ui::SavePng(src, (dir / "sprites" / "tiny.png").string()));
  Sprite s = Make("png");
  s.file = "sprites/tiny.png";
  std::string err;
  auto b = ui::SpriteBitmap(s, dir.string(), &err);
  EXPECT_EQ(err, "");
  // The size comes from the file: the description still asks for Make's default of 128 by 128.
  EXPECT_EQ(b->width, 3);
  EXPECT_EQ(b->height, 2);
  // Sixteen bytes are the first four pixels: the opaque top row and one of alpha 40. That one must
  // keep its colour 10, 20, 30, which shows colour isn't multiplied by alpha on the way through.
  EXPECT_EQ(std::vector<uint8_t>(b->rgba.begin(), b->rgba.begin() + 16),
            std::vector<uint8_t>(src.rgba.begin(), src.rgba.begin() + 16));
  std::filesystem::remove_all(dir);
}

TEST(SpriteArt, TheGamesOwnSpritesAllGenerate) {
  const std::string dir = RUBBLE_CONTENT_DIR;
  ContentStore store(dir);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/sprites")) {
    if (entry.path().extension() != ".json") continue;
    auto doc = nlohmann::json::parse(std::ifstream(entry.path()));
    // Each top-level key is a sprite name, looked up through the store as the game would rather
    // than built from the JSON here.
    for (auto& [name, desc] : doc.items()) {
      SCOPED_TRACE(entry.path().filename().string() + ": " + name);
      SpriteRef s = store.GetSprite(name);
      ASSERT_NE(s, nullptr);
      std::string err;
      auto b = ui::SpriteBitmap(*s, dir, &err);
      EXPECT_EQ(err, "");
      EXPECT_EQ(b->width, static_cast<int>(s->width));
      ++count;
    }
  }
  // Without this, a folder holding no descriptions would pass with nothing checked.
  EXPECT_GT(count, 0) << "content/sprites holds the game's artwork";
}

}  // namespace
}  // namespace rc::test
