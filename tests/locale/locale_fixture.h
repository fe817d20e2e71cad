#pragma once
// Scenes with the localised artwork and labels, played headless under a chosen device language.
#include <memory>
#include <string>

#include "locale/Localise.h"
#include "platform/ui.h"
#include "support/content_fixture.h"

namespace rc::test {

class LocaleFixture : public ContentFixture {
 protected:
  static constexpr const char* kImages[] = {"GameTitle", "TapToPlay",  "Unlucky",          "MissionComplete",
                                            "TryAgain",  "BonusImage", "WaveCompleteImage"};
  // The sprite lists of the images above, in the same order, and the prefix of their test sprites.
  static constexpr const char* kLists[] = {"GameTitleLocals",       "TapToPlayLocals", "UnluckyLocals",
                                           "MissionCompleteLocals", "TryAgainLocals",  "BonusLocals",
                                           "WaveCompleteSprite"};
  static constexpr const char* kPrefixes[] = {"Title", "Tap", "Unlucky", "Mission", "Try", "Bonus", "Wave"};

  void SetUp() override {
    ContentFixture::SetUp();
    // "Start" is the look the scene gives every image; "Tap3" is the tap-to-play art of language 3.
    std::string sprites = R"({"Start": {"kind": "rect", "width": 4, "height": 4})";
    for (int i = 0; i < 7; ++i)
      for (int n = 0; n < (i == 0 ? 3 : 7); ++n)
        sprites += std::string(R"(, ")") + kPrefixes[i] + std::to_string(n) +
                   R"(": {"kind": "rect", "width": 4, "height": 4})";
    Write("sprites/art.json", sprites + "}");
  }

  void TearDown() override {
    ContentFixture::TearDown();
    // A parameterised test's name holds a "/", so its folder sits in one of its own; that outer
    // folder is left empty and goes too.
    std::error_code ec;
    if (dir_.parent_path() != std::filesystem::temp_directory_path()) std::filesystem::remove(dir_.parent_path(), ec);
  }

 public:
  /// A canvas with the seven images, `labels` after them, then the Localise object with
  /// `localiseFields` added to its component (a JSON fragment starting with a comma, or "").
  static std::string ArtworkScene(const std::string& localiseFields = "", const std::string& labels = "") {
    std::string canvas = R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)";
    std::string loc = R"({"type": "Localise")";
    for (int i = 0; i < 7; ++i) {
      if (i) canvas += ", ";
      canvas += std::string(R"({"name": ")") + kImages[i] +
                R"(", "components": [{"type": "Image", "sprite": "Start"}]})";
      loc += std::string(R"(, ")") + kImages[i] + R"(": "Canvas/)" + kImages[i] + R"(", ")" + kLists[i] + R"(": [)";
      for (int n = 0; n < (i == 0 ? 3 : 7); ++n)
        loc += std::string(n ? ", " : "") + "\"" + kPrefixes[i] + std::to_string(n) + "\"";
      loc += "]";
    }
    canvas += labels.empty() ? "]}" : ", " + labels + "]}";
    return R"({"objects": [)" + canvas + R"(, {"name": "Localise", "components": [)" + loc + localiseFields + "}]}]}";
  }

  /// A label under the canvas: a Text plus the given components (JSON objects, comma separated).
  static std::string Label(const std::string& name, const std::string& components) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Text", "text": "unset"}, )" + components + "]}";
  }

 protected:
  /// Plays `scene` (from this test's folder) on a device set to `language` for `frames` frames.
  /// `freshLaunch` false keeps the class-wide fields of the previous run, as a scene load would.
  Harness& Play(const std::string& scene, const std::string& language, int frames = 1, bool freshLaunch = true) {
    harness_.reset();
    Harness::Options o;
    o.language = language;
    o.freshLaunch = freshLaunch;
    Harness& h = Start(scene, o);
    h.Frames(frames);
    return h;
  }

  std::string SpriteOf(const std::string& image) const {
    auto* img = harness_->Get<Image>("Canvas/" + image);
    if (!img) return "<no image " + image + ">";
    return img->GetSprite() ? img->GetSprite()->name : "<none>";
  }

  Text* TextOf(const std::string& label) const { return harness_->Get<Text>("Canvas/" + label); }
};

}  // namespace rc::test
