// Labels in seven languages: the font chosen for each character, wrapping, fitting, alignment,
// rebuilding only on change, and what happens when fonts are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/ui/bitmap_io.h"
#include "platform/ui/font_set.h"
#include "platform/ui/ui_module.h"
#include "ui_fixture.h"

namespace rc::test {
namespace {

using ui::FontSet;
using ui::TextRequest;

// Reads the alpha byte, the fourth of each RGBA pixel, so the colour of the text does not matter.
// The threshold leaves out faint anti-aliased traces: an alpha of 64 is not counted, 65 is.
int InkPixels(const ui::Bitmap& b) {
  int n = 0;
  for (size_t i = 3; i < b.rgba.size(); i += 4) n += b.rgba[i] > 64;
  return n;
}

// Knows the ASCII space and the ideographic space U+3000. Both are legitimately without ink, so
// the glyph check below has to pass over them.
bool IsBlank(char32_t c) { return c == ' ' || c == 0x3000; }

// The language name serves as the trace text, so a failure says which line of the table it came
// from.
struct LanguageLine {
  const char* language;
  const char* text;
};

// Texts the game shows, one line per language.
const LanguageLine kLines[] = {
    {"English", "LEVEL 12 - Cluster Bomb, 3 Way Shot!"},
    {"French", "Niveau bonus : L'Égypte débloquée, Tir à 3 voies"},
    {"Russian", "Бонусный уровень: Быстрая стрельба, ЗАГРУЗКА ..."},
    {"Simplified Chinese", "关卡 奖金等级 集束炸弹 重新尝试？ 加载中…"},
    {"Traditional Chinese", "關卡 獎勵關卡 集束炸彈 重新嘗試？ 加載中…"},
    {"Japanese", "レベル ボーナスレベル クラスター爆弾 ウェーブを再試行しますか？"},
    {"Korean", "수평 보너스 레벨 클러스터 폭탄 공항 잠금 해제 웨이브"},
};

// Looks at each character twice: some font in the chain must claim it, and rendering it must leave
// visible pixels. The second check catches a font that has an entry for the character but draws
// nothing.
TEST(FontChain, EveryLanguageDrawsEveryCharacterWithARealGlyph) {
  FontSet& fonts = FontSet::Shared();
  ASSERT_TRUE(fonts.Usable()) << (fonts.Problems().empty() ? "" : fonts.Problems().front());
  std::vector<std::shared_ptr<ui::Bitmap>> rendered;
  for (const auto& line : kLines) {
    SCOPED_TRACE(line.language);
    for (char32_t c : ui::DecodeUtf8(line.text)) {
      if (IsBlank(c)) continue;
      // Each character is rendered alone, since in a whole line the ink of its neighbours would
      // hide an empty glyph.
      std::string one;
      ui::AppendUtf8(one, c);
      EXPECT_GE(fonts.FontFor(c), 0) << "no font has U+" << std::hex << static_cast<uint32_t>(c);
      TextRequest req;
      req.text = one;
      req.pixelSize = 32;
      EXPECT_GT(InkPixels(*fonts.Render(req)), 0) << "empty glyph for U+" << std::hex << static_cast<uint32_t>(c);
    }
    // No wrap width is set here, so the complete text has to measure as a single line, even where
    // it mixes scripts and punctuation.
    TextRequest req;
    req.text = line.text;
    req.pixelSize = 40;
    rendered.push_back(fonts.Render(req));
    EXPECT_EQ(fonts.Measure(req).lines, 1);
  }
  // One picture of all seven lines, to look at.
  ui::Bitmap sheet;
  // The sheet is as wide as the widest line plus 20 pixels, 10 on either side, and as tall as the
  // lines together with 10 pixels more for each.
  for (auto& b : rendered) sheet.width = std::max(sheet.width, b->width + 20);
  for (auto& b : rendered) sheet.height += b->height + 10;
  sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
  // After the zero fill, setting blue to 90 and alpha to 255 gives an opaque dark blue ground on
  // which white text can be read.
  for (size_t i = 0; i < sheet.rgba.size(); i += 4) sheet.rgba[i + 2] = 90, sheet.rgba[i + 3] = 255;
  // Starting at 5 splits the 10 spare pixels per line into 5 above and 5 below it, which keeps the
  // last row inside the sheet.
  int y = 5;
  for (auto& b : rendered) {
    for (int r = 0; r < b->height; ++r)
      for (int x = 0; x < b->width; ++x) {
        // Takes the glyph's alpha as coverage and moves the ground towards white by that share,
        // ignoring the bitmap's own colour. For blue 90 and alpha 128 the result is 90 + 165 * 128
        // / 255 = 172; alpha 0 leaves the ground, alpha 255 gives pure white.
        uint8_t a = b->rgba[(static_cast<size_t>(r) * b->width + x) * 4 + 3];
        uint8_t* d = &sheet.rgba[(static_cast<size_t>(y + r) * sheet.width + x + 10) * 4];
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(d[k] + (255 - d[k]) * a / 255);
      }
    y += b->height + 10;
  }
  std::string err;
  EXPECT_TRUE(ui::SavePng(sheet, std::string(RUBBLE_TEST_BINARY_DIR) + "/ui_languages.png", &err)) << err;
}

// FontsFor answers with one font index per character, in text order. In the first string the eight
// characters of "Level 3 " give 0, the three kana 1, the space after them 0 again and the two
// Hangul syllables 1.
TEST(FontChain, MixedTextTakesEachCharacterFromTheFirstFontThatHasIt) {
  FontSet& fonts = FontSet::Shared();
  // DejaVu for Latin, digits and spaces; Droid Sans Fallback for kana and Hangul.
  EXPECT_EQ(fonts.FontsFor("Level 3 レベル 레벨"), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 1, 1}));
  // A line break is drawn by no font, so its place in the result holds -1; the accented Latin and
  // the Cyrillic letter around it both come from font 0.
  EXPECT_EQ(fonts.FontsFor("É\nЖ"), (std::vector<int>{0, -1, 0}));
  // The pieces share one baseline: a mixed line is one line tall, not a stack of runs.
  TextRequest latin, mixed;
  // The two requests differ in their text alone, so a difference in height could come only from
  // the second font.
  latin.text = "Level";
  mixed.text = "Level レベル 레벨";
  EXPECT_EQ(fonts.Measure(latin).height, fonts.Measure(mixed).height);
}

// Renders the same text with and without the rim and uses the plain version as a mask: where the
// plain text is fully opaque, the outlined one must show the text colour.
TEST(FontChain, AnOutlinedLetterIsSolidTextColourInsideItsRim) {
  // White text with a dark rim, at the sizes the title and the top panel use: wherever the
  // fill is solid the pixel is white; only the rim may be dark.
  FontSet& fonts = FontSet::Shared();
  for (int size : {33, 48, 96}) {
    TextRequest req;
    req.text = "Level 1";
    req.pixelSize = size;
    req.bold = true;
    req.color = Color(1, 1, 1, 1);
    // The rim grows with the text but is never thinner than 2 pixels: sizes 33 and 48 give 2, size
    // 96 gives 4.
    req.outlinePixels = std::max(2, size / 24);
    req.outlineColor = Color(0.1f, 0.1f, 0.2f, 1);
    // Copied after the other fields are set, so the outline is the sole difference between the two
    // renders.
    TextRequest plain = req;
    plain.outlinePixels = 0;
    auto outlined = fonts.Render(req);
    auto fill = fonts.Render(plain);
    const int o = req.outlinePixels;
    // The rim adds o pixels on both sides, so fill pixel (x, y) is found at (x + o, y + o) in the
    // outlined bitmap. A mismatch ends the test here because the indexing below relies on that
    // shift.
    ASSERT_EQ(outlined->width, fill->width + 2 * o);
    int solid = 0, dark = 0;
    for (int y = 0; y < fill->height; ++y)
      for (int x = 0; x < fill->width; ++x) {
        // Partly covered edge pixels are skipped, as they rightly blend with the rim.
        if (fill->rgba[(static_cast<size_t>(y) * fill->width + x) * 4 + 3] < 255) continue;
        const uint8_t* px = &outlined->rgba[(static_cast<size_t>(y + o) * outlined->width + x + o) * 4];
        ++solid;
        // Red alone tells the two colours apart: it is 255 in the text and about 26 in the rim, so
        // 200 leaves room for small rounding differences.
        dark += px[0] < 200;
      }
    // Without any solid pixel the check for dark ones would pass without having tested anything.
    EXPECT_GT(solid, 0);
    EXPECT_EQ(dark, 0) << dark << " of " << solid << " solid fill pixels are dark at size " << size;
  }
}

// A role whose font is not found keeps its place in the chain. The kana therefore come from index
// 2, not from a renumbered 1, and the gap is reported as one problem naming the path that was
// tried.
TEST(FontChain, ALaterFontStandsInWhenAnEarlierOneIsMissing) {
  auto roles = FontSet::DefaultRoles();
  // The known path and the file name are both replaced, so nothing in this role names a real font
  // any more.
  roles[1].knownPaths = {"/nowhere/DroidSansFallback.ttf"};
  roles[1].fileName = "NoSuchFont.ttf";
  FontSet fonts(roles, false);
  ASSERT_TRUE(fonts.Usable());
  EXPECT_EQ(fonts.FontFor(U'レ'), 2) << "kana come from the full fallback font";
  EXPECT_EQ(fonts.FontFor('L'), 0);
  ASSERT_EQ(fonts.Problems().size(), 1u);
  EXPECT_NE(fonts.Problems()[0].find("/nowhere/DroidSansFallback.ttf"), std::string::npos) << fonts.Problems()[0];
}

// With no font found, the set still answers calls: Render returns a bitmap of width 0 rather than
// a null pointer, and FontFor returns -1.
TEST(FontChain, NoFontsAtAllIsAClearErrorNotACrash) {
  std::vector<ui::FontRole> roles = {{"Test Sans",
                                      "NoSuchSans.ttf",
                                      {"/nowhere/a/NoSuchSans.ttf", "/nowhere/b/NoSuchSans.ttf"}},
                                     {"Test Fallback", "NoSuchFallback.ttf", {"/nowhere/c/NoSuchFallback.ttf"}}};
  FontSet fonts(roles, false);
  EXPECT_FALSE(fonts.Usable());
  // The messages are joined before searching, so the test does not depend on how the paths are
  // divided among them.
  std::string all;
  for (const auto& p : fonts.Problems()) all += p + "\n";
  for (const char* path : {"/nowhere/a/NoSuchSans.ttf", "/nowhere/b/NoSuchSans.ttf", "/nowhere/c/NoSuchFallback.ttf"})
    EXPECT_NE(all.find(path), std::string::npos) << all;
  TextRequest req;
  req.text = "Level 3";
  EXPECT_EQ(fonts.Render(req)->width, 0);
  EXPECT_EQ(fonts.FontFor('L'), -1);
}

// The line counts are ranges because the exact breaks depend on glyph widths. A wrap width of 0
// means no wrapping, though a line break in the text still starts a new line.
TEST(FontChain, LinesWrapAtSpacesOrBetweenCharactersOfUnspacedScripts) {
  struct Case {
    const char* what;
    const char* text;
    int wrap;
    int minLines, maxLines;
  };
  const Case cases[] = {
      {"no wrapping", "Bombe à fragmentation et tir rapide", 0, 1, 1},
      {"line break", "MODE DE\nSURVIE", 0, 2, 2},
      {"words wrap", "Bombe à fragmentation et tir rapide", 200, 3, 6},
      {"Chinese wraps without spaces", "集束炸弹快速飞弹齐射3发继续奖金等级机场解锁", 200, 3, 8},
      {"a word longer than the line is cut", "ПРОГРАММНЫЙПРОГРАММНЫЙ", 150, 2, 6},
      {"text that fits stays on one line", "OK", 200, 1, 1},
  };
  FontSet& fonts = FontSet::Shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextRequest req;
    req.text = c.text;
    req.pixelSize = 32;
    req.wrapWidth = c.wrap;
    auto m = fonts.Measure(req);
    EXPECT_GE(m.lines, c.minLines);
    EXPECT_LE(m.lines, c.maxLines);
    // The width limit holds for the single overlong word too, which has no space to break at and
    // must be split between its letters.
    if (c.wrap > 0) {
      EXPECT_LE(m.width, c.wrap);
    }
    // Measure and Render have to agree to the pixel, or a layout made from the measured size would
    // not fit the bitmap drawn into it.
    auto b = fonts.Render(req);
    EXPECT_EQ(b->width, m.width);
    EXPECT_EQ(b->height, m.height);
  }
}

class Labels : public UiFixture {
 protected:
  // A 600 x 200 reference-pixel label (300 x 100 on the half-size test screen).
  Harness& StartLabel(const std::string& fields) {
    // The fields are pasted as raw JSON members behind the component's type, so a caller passes
    // them without braces or a leading comma.
    return Start("[" +
                 CanvasJson(R"([{"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]},
        {"type": "Text", )" +
                            fields + "}]}]") +
                 "]");
  }
  // The count check only records a failure, so at(0) is used to throw on an empty list instead of
  // reading past its end. The reference points into the current frame's draw list; copy what has
  // to outlast the next frame.
  const ui::Quad& OnlyQuad() {
    EXPECT_EQ(ui::FrameDrawList().quads.size(), 1u);
    return ui::FrameDrawList().quads.at(0);
  }
};

// Compares bitmap handles, not pixels: the same handle in a later frame shows that the label was
// not rendered again.
TEST_F(Labels, RebuiltOnlyWhenWhatIsDrawnChanges) {
  StartLabel(R"("text": "Level 1", "fontSize": 60)");
  auto* t = harness_->Get<Text>("Canvas/Label");
  harness_->Frame();
  auto first = OnlyQuad().bitmap;
  harness_->Frame();
  EXPECT_EQ(OnlyQuad().bitmap, first) << "unchanged label drawn again";
  t->SetColor({1, 1, 1, 0.5f});
  harness_->Frame();
  EXPECT_EQ(OnlyQuad().bitmap, first) << "fading is the quad's alpha, not new pixels";
  EXPECT_FLOAT_EQ(OnlyQuad().color.a, 0.5f);
  t->SetText("Level 2");
  harness_->Frame();
  auto second = OnlyQuad().bitmap;
  EXPECT_NE(second, first);
  EXPECT_NE(second->version, first->version);
  // Red, green and blue are part of the rendered pixels while alpha travels with the quad, so this
  // change needs a new bitmap where the fade above did not.
  t->SetColor({1, 0, 0, 1});
  harness_->Frame();
  EXPECT_NE(OnlyQuad().bitmap, second) << "a new colour is new pixels";
  EXPECT_EQ(t->RenderedPixelSize(), 30) << "60 reference pixels on a half-size screen";
}

TEST_F(Labels, AScaledParentStretchesTheCaptionWithoutRedrawingIt) {
  // A button popping in animates its scale; its caption must follow without re-wrapping.
  Start(
      "[" +
      CanvasJson(
          R"([{"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]}, {"type": "Image"}],
      "children": [{"name": "Caption", "components": [{"type": "Text", "text": "Continuer la partie", "fontSize": 60}]}]}])") +
      "]");
  harness_->Frame();
  ASSERT_EQ(ui::FrameDrawList().quads.size(), 2u);
  // A copy, not a reference, because the frames below refill the draw list. Index 1 is the
  // caption: the button's own image comes before its child.
  ui::Quad full = ui::FrameDrawList().quads[1];
  UiRect button = RectOf("Canvas/Button");
  // Zero is the edge case: the caption must still yield a quad, with no width, and get its full
  // size back at 1 from the same bitmap.
  for (float s : {0.5f, 0.0f, 1.0f}) {
    SCOPED_TRACE(s);
    harness_->Find("Canvas/Button")->SetLocalScale({s, s, 1});
    harness_->Frame();
    ASSERT_EQ(ui::FrameDrawList().quads.size(), 2u);
    const ui::Quad& q = ui::FrameDrawList().quads[1];
    EXPECT_EQ(q.bitmap, full.bitmap) << "the same pixels, stretched";
    EXPECT_NEAR(q.max.x - q.min.x, (full.max.x - full.min.x) * s, 0.01f);
    EXPECT_NEAR((q.min.x + q.max.x) / 2, button.Center().x, 0.5f) << "shrinks towards the button's pivot";
    // The caption has no RectTransform in the scene, yet its rectangle is as wide as the button's
    // and shrinks with it: 300 screen pixels at full scale, 150 at 0.5.
    UiRect caption = RectOf("Canvas/Button/Caption");
    EXPECT_NEAR(caption.Size().x, button.Size().x * s, 0.01f);
  }
}

TEST_F(Labels, AlignmentPlacesTheTextInsideItsRectangle) {
  struct Case {
    const char* alignment;
    bool left, right, top, bottom;  // which edges the text touches
  };
  const Case cases[] = {{"UpperLeft", true, false, true, false},
                        {"MiddleCenter", false, false, false, false},
                        {"LowerRight", false, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    // Starts a fresh harness per case. The raw string leaves the JSON value open, and the last
    // piece adds its closing quote.
    StartLabel(std::string(R"("text": "Hi", "alignment": ")") + c.alignment + "\"");
    harness_->Frame();
    UiRect r = RectOf("Canvas/Label");
    const ui::Quad& q = OnlyQuad();
    // An edge counts as touched within one pixel, which allows for rounding. Screen y grows
    // upwards, so max.y is the top edge; the centred case must touch none of the four.
    EXPECT_EQ(std::abs(q.min.x - r.min.x) < 1, c.left);
    EXPECT_EQ(std::abs(q.max.x - r.max.x) < 1, c.right);
    EXPECT_EQ(std::abs(q.max.y - r.max.y) < 1, c.top);
    EXPECT_EQ(std::abs(q.min.y - r.min.y) < 1, c.bottom);
    EXPECT_TRUE(r.Contains(q.min) && r.Contains(q.max));
  }
}

TEST_F(Labels, BestFitShrinksLongTextIntoItsRectangle) {
  StartLabel(R"("text": "Retenter la vague ? Bombe à fragmentation", "bestFit": true, "minSize": 10, "maxSize": 120)");
  harness_->Frame();
  UiRect r = RectOf("Canvas/Label");
  const ui::Quad& q = OnlyQuad();
  auto* t = harness_->Get<Text>("Canvas/Label");
  // The maximum of 120 reference pixels is 60 on the half-size screen, so a result below 60 proves
  // the text was shrunk and not merely drawn at the limit.
  EXPECT_LT(t->RenderedPixelSize(), 60);
  EXPECT_LE(q.max.x - q.min.x, r.Size().x + 0.5f);
  EXPECT_LE(q.max.y - q.min.y, r.Size().y + 0.5f);
  t->SetText("OK");
  harness_->Frame();
  EXPECT_GT(t->RenderedPixelSize(), 40) << "short text grows back";
}

TEST_F(Labels, AreDrawnWhenTheSceneLoadsAndKeptForTheNextLoad) {
  // A result panel that opens late in a level, and a label shown from the start.
  Write("scenes/Ui.json", "{\"objects\": [" + CanvasJson(R"([
      {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [600, 200]},
        {"type": "Text", "text": "Level 1"}]},
      {"name": "WinPanel", "active": false, "children": [{"name": "Reward", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 200]}, {"type": "Text", "text": "+200"}]}]}])") +
                              "]}");
  // Names no scene and does not go through StartLabel, so that the test can put its own fonts in
  // place before it loads the scene itself.
  Harness::Options o;
  o.contentDir = dir_.string();
  harness_ = std::make_unique<Harness>(o);
  // A private set, so that its render counter is not moved by tests that use the shared one.
  auto fonts = std::make_shared<FontSet>(FontSet::DefaultRoles(), false);
  ASSERT_TRUE(fonts->Usable());
  harness_->engine().Module<UiModule>()->UseFonts(fonts);
  ASSERT_TRUE(harness_->engine().LoadSceneNow("Ui"));
  // Read before the first frame, so none of these renders can come from drawing one.
  const uint64_t atLoad = fonts->Renders();
  EXPECT_GE(atLoad, 2u) << "both labels, the hidden one too, drawn by the load";

  harness_->Frame();
  harness_->Find("Canvas/WinPanel")->SetActive(true);
  harness_->Frame();
  EXPECT_EQ(ui::FrameDrawList().quads.size(), 2u);
  EXPECT_EQ(fonts->Renders(), atLoad) << "the panel opened without drawing its label";

  // The next level is a fresh load of the same scene: its labels are the ones drawn before.
  ASSERT_TRUE(harness_->engine().LoadSceneNow("Ui"));
  harness_->Frame();
  EXPECT_EQ(fonts->Renders(), atLoad);
  harness_->Get<Text>("Canvas/Title")->SetText("Level 2");
  harness_->Frame();
  EXPECT_EQ(fonts->Renders(), atLoad + 1) << "a label whose text changed is drawn anew";
}

// The scene starts with working fonts, as Start expects no errors, and the fonts are swapped
// afterwards. Three frames are run because a report repeated per frame would then be counted three
// times.
TEST_F(Labels, MissingFontsAreReportedOnceAndLabelsStayEmpty) {
  StartLabel(R"("text": "Level 3")");
  std::vector<ui::FontRole> roles = {{"Test Sans", "NoSuchSans.ttf", {"/nowhere/NoSuchSans.ttf"}}};
  harness_->engine().Module<UiModule>()->UseFonts(std::make_shared<FontSet>(roles, false));
  harness_->Frames(3);
  EXPECT_TRUE(ui::FrameDrawList().quads.empty());
  const auto& errors = harness_->engine().Errors();
  int naming = 0;
  for (const auto& e : errors) naming += e.find("/nowhere/NoSuchSans.ttf") != std::string::npos;
  EXPECT_EQ(naming, 1) << "one clear message, not one per frame";
}

TEST_F(Labels, AnUnknownAlignmentIsReportedAndDrawnCentred) {
  StartLabel(R"("text": "Hi", "alignment": "Centre")");
  harness_->Frame();
  // Start has already checked that there were no errors, so this one was raised while the frame
  // was drawn.
  ASSERT_FALSE(harness_->engine().Errors().empty());
  EXPECT_NE(harness_->engine().Errors().back().find("Centre"), std::string::npos);
  UiRect r = RectOf("Canvas/Label");
  const ui::Quad& q = OnlyQuad();
  EXPECT_NEAR((q.min.x + q.max.x) / 2, r.Center().x, 1.0f);
}

}  // namespace
}  // namespace rc::test
