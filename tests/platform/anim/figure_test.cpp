// The game's own animation content: every anim file loads, and the figure rig and its
// controller do what criminals, zombies and hostages ask of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/anim.h"
#include "platform/harness.h"
#include "platform/scene.h"

namespace rc::test {
namespace {

class Figures : public ::testing::Test {
 protected:
  Harness h;  // the game's content folder
  GameObject* Spawn(const char* name) {
    const Template* t = LoadTemplate(name);
    return t ? Instantiate(t, Vec3(0, 0, 0), Identity()) : nullptr;
  }
};

TEST_F(Figures, EveryAnimFileLoads) {
  namespace fs = std::filesystem;
  int files = 0;
  for (auto& e : fs::directory_iterator(fs::path(h.engine().Config().contentDir) / "anims")) {
    if (e.path().extension() != ".json") continue;
    ++files;
    SCOPED_TRACE(e.path().string());
    EXPECT_NE(Anim::LoadController(e.path().stem().string()), nullptr);
  }
  EXPECT_GT(files, 0);
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
}

TEST_F(Figures, EveryControllerThatScenesAndTemplatesNameLoads) {
  // Animators name their controllers by a plain string, which scene loading cannot check; a
  // missing one would only show when its object first wakes.
  namespace fs = std::filesystem;
  std::set<std::string> named;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object()) {
      auto type = j.find("type");
      auto ctrl = j.find("controller");
      if (type != j.end() && *type == "Animator" && ctrl != j.end() && ctrl->is_string()) named.insert(*ctrl);
      for (auto& [k, v] : j.items()) walk(v);
    } else if (j.is_array()) {
      for (auto& v : j) walk(v);
    }
  };
  fs::path content = h.engine().Config().contentDir;
  for (const char* sub : {"scenes", "templates"})
    for (auto& e : fs::directory_iterator(content / sub))
      if (e.path().extension() == ".json") walk(nlohmann::json::parse(std::ifstream(e.path()), nullptr, false));
  ASSERT_FALSE(named.empty());
  for (const std::string& name : named) {
    SCOPED_TRACE(name);
    if (name.empty()) continue;  // an Animator without a controller is allowed
    if (name.front() == '{') EXPECT_NO_THROW(Anim::ParseController(name, "inline"));
    else EXPECT_NE(Anim::LoadController(name), nullptr);
  }
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
}

TEST_F(Figures, HeadIsAtTheFixedChildPath) {
  for (const char* name : {"Figure", "FigureHostage", "FigureWalking", "FigureWaving"}) {
    SCOPED_TRACE(name);
    GameObject* f = Spawn(name);
    ASSERT_NE(f, nullptr);
    GameObject* o = f;
    for (int i : {0, 0, 0, 2, 0, 1, 0}) {
      ASSERT_NE(o, nullptr);
      o = o->Child(i);
    }
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Name(), "Head");
    // Above the shoulders of a figure about 1.8 tall, whatever pose it is in.
    h.Frames(10);
    EXPECT_GT(o->Position().y, 1.3f);
    EXPECT_LT(o->Position().y, 1.9f);
  }
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
}

TEST_F(Figures, ClimbingZombieRunsClimbsGoesOverFallsAndStandsUp) {
  GameObject* f = Spawn("Figure");
  ASSERT_NE(f, nullptr);
  Animator& a = *f->GetComponent<Animator>();
  GameObject* leg = f->FindChild("Model/Armature/Hips/LeftLeg");
  ASSERT_NE(leg, nullptr);
  h.Frame();
  EXPECT_EQ(a.CurrentStateName(), "Idle");

  struct Step {
    const char* what;
    std::function<void()> act;
    float seconds;
    const char* state;
  };
  const Step steps[] = {
      {"start", [&] { a.SetBool("Start", true); }, 0.5f, "Run"},
      {"climb", [&] { a.SetBool("Climb", true); }, 0.3f, "Climb"},
      {"over the top",
       [&] {
         a.SetTrigger("ClimbUp");
         a.SetBool("Climb", false);
         a.SetBool("Fall", true);
       },
       0.1f, "ClimbOver"},
      {"drops off", [] {}, 0.6f, "Fall"},
      {"lands",
       [&] {
         a.SetBool("Fall", false);
         a.SetTrigger("StandUp");
       },
       0.2f, "StandUp"},
      {"runs on", [] {}, 0.8f, "Run"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    h.Seconds(s.seconds);
    EXPECT_EQ(a.CurrentStateName(), s.state);
  }
  // The legs move while running: the clip reached the rig.
  Vec3 before = leg->LocalEulerAngles();
  h.Seconds(0.15f);
  EXPECT_NE(leg->LocalEulerAngles(), before);
  EXPECT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
}

TEST_F(Figures, HostageWavesAtItsSpeedAndCrouches) {
  GameObject* f = Spawn("FigureHostage");
  ASSERT_NE(f, nullptr);
  Animator& a = *f->GetComponent<Animator>();
  a.SetFloat("WaveSpeed", 0.5f);
  h.Seconds(1.0f);
  EXPECT_EQ(a.CurrentStateName(), "Wave");
  EXPECT_NEAR(a.NormalizedTime(), 0.5f, 0.02f);  // a one-second wave at half speed
  a.SetBool("Crouch", true);
  h.Seconds(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Crouch");
  GameObject* hips = f->FindChild("Model/Armature/Hips");
  EXPECT_LT(hips->LocalPosition().y, 0.7f);
  a.SetBool("Crouch", false);
  h.Seconds(0.5f);
  EXPECT_EQ(a.CurrentStateName(), "Wave");
}

}  // namespace
}  // namespace rc::test
