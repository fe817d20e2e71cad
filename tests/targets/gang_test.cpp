// Gangs, played through the game: the per-level choice of two gangs in two colours and its
// keys, the bonus stage, the changes of waypoint, the colours on members and their ragdolls,
// and a walk across a real level that never goes through a building.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "blast_fixture.h"
#include "level/SavedProgress.h"
#include "platform/anim.h"
#include "platform/harness.h"
#include "platform/nav.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "targets/CheckHit.h"
#include "targets/FigureRig.h"
#include "targets/FollowThisPath.h"
#include "targets/GangCrew.h"
#include "targets/PickTwo.h"
#include "targets/SpawnedRagdol.h"

namespace rc::test {
namespace {

// Exercises the choice of two gangs and what follows from it: stored keys, colours, waypoint
// changes and walking. Some tests play a real level set up by Level, others the small block that
// GangArena builds. Most start from the PickTwo on the "Gangs" object, take the active GangCrew
// objects from it, and reach each member's body and target through FollowThisPath. The choice is
// read only after a few frames have run, and it lives on in the prefs, which is how a later launch
// can show the same gangs.
const char* const kKeyWords[] = {"GangOneChosen",  "GangOneChosenAndIts",  "GangTwoChosen",  "GangTwoChosenAndIts",
                                 "ColorOneChosen", "ColorOneChosenAndIts", "ColorTwoChosen", "ColorTwoChosenAndIts"};

// Copies the integer prefs whose key starts with the level number; values of other types are left
// out. The prefix is bare digits, so 1 would also match "19GangOneChosen": pass a level that no
// other stored key begins with. It reads the current engine, so a harness has to be alive.
std::map<std::string, int> LevelKeys(int level) {
  std::map<std::string, int> out;
  for (const auto& [key, value] : Engine::Current().Prefs().All())
    if (key.rfind(std::to_string(level), 0) == 0 && std::holds_alternative<int>(value)) out[key] = std::get<int>(value);
  return out;
}

// The result follows the order of TheGangs, not the order of the draw, so the first entry need not
// be WhichGang1. Empty slots are skipped.
std::vector<GangCrew*> ActiveGangs(const PickTwo& pick) {
  std::vector<GangCrew*> out;
  for (const Ref<GameObject>& g : pick.TheGangs)
    if (g && g->ActiveSelf()) out.push_back(g->GetComponent<GangCrew>());
  return out;
}

// Compares all four channels, alpha included, with a little room for rounding.
bool SameColour(Color a, Color b) { return glm::distance(glm::vec4(a), glm::vec4(b)) < 1e-4f; }

// Every member of the gang in the palette colour the gang was given.
void ExpectDressed(const GangCrew& gang) {
  // Without this an empty gang would pass, as the loop would check nothing. A failed ASSERT leaves
  // only this helper; the calling test carries on.
  ASSERT_FALSE(gang.GangMembers.empty());
  for (const Ref<GameObject>& m : gang.GangMembers) {
    auto* path = m->GetComponent<FollowThisPath>();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(SameColour(FigureRig::BodyColor(path->MyBody.Get()), gang.GangColors.at(gang.WhichCOlor)))
        << m->Name() << " of " << gang.Owner().Name();
  }
}

Harness::Options Level(int progress, int stage, std::string dataDir = "", uint64_t seed = 1) {
  Harness::Options o;
  o.scene = "MainMode";
  o.seed = seed;
  o.dataDir = std::move(dataDir);
  // Worlds hold seven levels each: level 5 gives (5 - 1) / 7 + 1 = 1, level 7 still gives 1, level
  // 8 gives 2 and level 19 gives 3.
  o.setInts = {{"Progress", progress}, {"SubProgress", stage}, {"WorldNumber", (progress - 1) / 7 + 1}};
  return o;
}

TEST(Gangs, TheFirstPlayOfALevelChoosesTwoGangsInTwoColoursAndAReplayShowsTheSame) {
  // The process id keeps test runs going on side by side out of each other's saved data.
  const std::string dir = ::testing::TempDir() + "gangs-replay-" + std::to_string(::getpid());
  // A first play needs a folder without stored keys, and a run that stopped early may have left
  // some behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  int gang1 = -1, gang2 = -1, colour1 = -1, colour2 = -1;
  std::map<std::string, int> keys;
  {
    // This harness lives only to the end of the block, so it is gone before the next launch opens
    // the same folder.
    Harness h(Level(19, 5, dir, 7));
    h.Frames(3);
    ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
    auto* pick = h.Get<PickTwo>("Gangs");
    ASSERT_NE(pick, nullptr);
    std::vector<GangCrew*> active = ActiveGangs(*pick);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_NE(pick->WhichGang1, pick->WhichGang2);
    EXPECT_NE(pick->WhichColor1, pick->WhichColor2);
    for (GangCrew* g : active) ExpectDressed(*g);
    EXPECT_FALSE(
        SameColour(FigureRig::BodyColor(active[0]->GangMembers[0]->GetComponent<FollowThisPath>()->MyBody.Get()),
                   FigureRig::BodyColor(active[1]->GangMembers[0]->GetComponent<FollowThisPath>()->MyBody.Get())));

    // The whole map is kept, with its values, so that the replays can be compared against it key
    // by key.
    keys = LevelKeys(19);
    std::set<std::string> want;
    for (const char* w : kKeyWords) want.insert("19" + std::string(w));
    std::set<std::string> got;
    for (const auto& [k, v] : keys)
      if (k.find("Gang") != std::string::npos || k.find("Color") != std::string::npos) got.insert(k);
    // Comparing sets catches a missing key as well as an extra one, while other integers stored
    // for the level do not matter.
    EXPECT_EQ(got, want);
    // The plain key is a flag that a choice was made; its "AndIts" partner holds the index. If
    // WhichGang1 were 2, "19GangOneChosenAndIts" would be 2.
    EXPECT_EQ(keys["19GangOneChosen"], 1);
    EXPECT_EQ(keys["19GangOneChosenAndIts"], pick->WhichGang1);
    EXPECT_EQ(keys["19GangTwoChosenAndIts"], pick->WhichGang2);
    EXPECT_EQ(keys["19ColorOneChosenAndIts"], pick->WhichColor1);
    EXPECT_EQ(keys["19ColorTwoChosenAndIts"], pick->WhichColor2);
    // Copied out because pick goes away with the harness at the end of the block.
    gang1 = pick->WhichGang1, gang2 = pick->WhichGang2, colour1 = pick->WhichColor1, colour2 = pick->WhichColor2;
  }
  // Another launch with another seed: the stored choice stands, and nothing is drawn anew.
  for (uint64_t seed : {1u, 99u}) {
    Harness h(Level(19, 5, dir, seed));
    h.Frames(3);
    auto* pick = h.Get<PickTwo>("Gangs");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->WhichGang1, gang1);
    EXPECT_EQ(pick->WhichGang2, gang2);
    EXPECT_EQ(pick->WhichColor1, colour1);
    EXPECT_EQ(pick->WhichColor2, colour2);
    std::vector<GangCrew*> active = ActiveGangs(*pick);
    ASSERT_EQ(active.size(), 2u);
    EXPECT_TRUE(pick->TheGangs[gang1]->ActiveSelf());
    EXPECT_TRUE(pick->TheGangs[gang2]->ActiveSelf());
    // Colours stay paired with their gangs: the first colour belongs to the first gang drawn,
    // wherever that gang sits in TheGangs.
    EXPECT_EQ(pick->TheGangs[gang1]->GetComponent<GangCrew>()->WhichCOlor, colour1);
    EXPECT_EQ(pick->TheGangs[gang2]->GetComponent<GangCrew>()->WhichCOlor, colour2);
    // Equal maps mean the replay neither added a key nor changed a value.
    EXPECT_EQ(LevelKeys(19), keys);
  }
  // A failed ASSERT returns before this line, which is why the folder is also cleared at the
  // start.
  std::filesystem::remove_all(dir);
}

// A small city block of the game's own pieces: the candidates walking between two waypoints
// either side of a building.
class GangArena : public BlastFixture {
 protected:
  // Three candidates share one route whose ends lie at z = -7 and z = 7, with the block between
  // them. Only the stage and the seed vary, so differences between tests come from those two. Each
  // call starts the scene afresh, so pointers from an earlier call must not be used again.
  Harness& Play(int subProgress, uint64_t seed = 1) {
    Harness::Options o;
    o.seed = seed;
    o.setInts = {{"Progress", 3}, {"SubProgress", subProgress}};
    return Arena(R"(
      {"name": "Block", "template": "SectionFloorMint", "position": [0, 0, 0]},
      {"name": "Gangs", "components": [{"type": "PickTwo",
         "TheGangs": ["Gangs/GangCrewA", "Gangs/GangCrewB", "Gangs/GangCrewC"]}],
       "children": [
         {"name": "Route", "children": [{"name": "W0", "position": [0, 0, -7]},
                                        {"name": "W1", "position": [0, 0, 7]}]},
         {"name": "GangCrewA", "template": "GangCrewA", "position": [-6, 0, -6],
          "components": [{"type": "GangCrew", "FollowObject": ["Gangs/Route/W0", "Gangs/Route/W1"]}]},
         {"name": "GangCrewB", "template": "GangCrewB", "position": [6, 0, 6],
          "components": [{"type": "GangCrew", "FollowObject": ["Gangs/Route/W0", "Gangs/Route/W1"]}]},
         {"name": "GangCrewC", "template": "GangCrewC", "position": [6, 0, -6],
          "components": [{"type": "GangCrew", "FollowObject": ["Gangs/Route/W0", "Gangs/Route/W1"]}]}]})",
                 o);
  }
};

TEST_F(GangArena, TheBonusStageSwitchesOnNoGangAndWritesNoKey) {
  // Stage 4 is the bonus stage; the other tests here play the same scene as stage 3, where gangs
  // do appear.
  Harness& h = Play(4);
  h.Frames(3);
  auto* pick = h.Get<PickTwo>("Gangs");
  ASSERT_NE(pick, nullptr);
  EXPECT_TRUE(ActiveGangs(*pick).empty());
  // Looks through all prefs, not just those of one level, so a key written under any number would
  // be found.
  for (const auto& [key, value] : h.engine().Prefs().All())
    EXPECT_TRUE(key.find("Gang") == std::string::npos && key.find("Color") == std::string::npos) << key;
}

TEST_F(GangArena, AGangMovesOnAfterWholeSecondsFromFiveToElevenSometimesToWhereItIs) {
  std::set<int> waits;
  int stayed = 0, moved = 0;
  // Twelve seeds with two changes each give 24 waits and 24 waypoint draws, enough for the spread
  // checked at the end.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Harness& h = Play(3, seed);
    h.Frames(2);
    auto* pick = h.Get<PickTwo>("Gangs");
    ASSERT_NE(pick, nullptr);
    GangCrew* gang = ActiveGangs(*pick).at(0);
    // The gang already has a waypoint, but being given the first one does not count as being sent.
    ASSERT_EQ(gang->TimesSent(), 0);
    // Two waits in a row, each timed from the frame the previous one ended.
    double since = h.engine().Now();
    for (int change = 0; change < 2; ++change) {
      // Read before the change happens, since the value is compared with the time that passes
      // until then.
      const float wait = gang->RandomWaitSeconds();
      EXPECT_EQ(wait, std::floor(wait));
      EXPECT_GE(wait, 5);
      EXPECT_LE(wait, 11);
      waits.insert(static_cast<int>(wait));
      GameObject* before = gang->GangMembers[0]->GetComponent<FollowThisPath>()->TargetPos.Get();
      // The limit is 13 s of frames, two more than the longest wait, so a gang that never moves on
      // fails the test instead of hanging it.
      ASSERT_TRUE(h.RunUntil([&] { return gang->TimesSent() == change + 1; }, 60 * 13));
      // The change can only fall on a frame, so the measured time may be off by up to one and a
      // half frames.
      EXPECT_NEAR(h.engine().Now() - since, wait, 1.5 / 60);
      since = h.engine().Now();
      // Every member of the gang is sent to the one waypoint.
      GameObject* after = gang->GangMembers[0]->GetComponent<FollowThisPath>()->TargetPos.Get();
      for (const Ref<GameObject>& m : gang->GangMembers)
        EXPECT_EQ(m->GetComponent<FollowThisPath>()->TargetPos.Get(), after);
      (after == before ? stayed : moved)++;
    }
  }
  EXPECT_GT(stayed, 0) << "a draw may repeat the waypoint the gang is at";
  EXPECT_GT(moved, 0);
  // Seven whole waits are possible, from 5 to 11. Seeing at least three of them shows that the
  // wait is really drawn.
  EXPECT_GE(waits.size(), 3u);
}

TEST_F(GangArena, AMemberWalksInStepWithItsAgentAndItsRagdollKeepsTheGangColour) {
  Harness& h = Play(3);
  h.Seconds(1.5f);
  auto* pick = h.Get<PickTwo>("Gangs");
  ASSERT_NE(pick, nullptr);
  GangCrew* gang = ActiveGangs(*pick).at(0);
  GameObject* member = gang->GangMembers[0].Get();
  auto* agent = member->GetComponent<NavMeshAgent>();
  auto* anim = member->GetComponent<Animator>();
  ASSERT_TRUE(agent && anim);
  const Vec3 v = agent->Velocity();
  // Height is left out, so only movement over the ground counts as walking speed.
  const float speed = std::sqrt(v.x * v.x + v.z * v.z);
  ASSERT_GT(speed, 1.0f) << "on its way to its first waypoint";
  EXPECT_TRUE(anim->IsInState("Walk"));
  // The animation plays in proportion to the agent's speed: 1.6 units a second gives a WalkSpeed
  // of 1, and 3.2 would give 2.
  EXPECT_NEAR(anim->GetFloat("WalkSpeed"), speed / 1.6f, 0.05f);

  // Taken from the palette rather than from the body, so the ragdoll is checked against the gang's
  // assigned colour.
  const Color colour = gang->GangColors.at(gang->WhichCOlor);
  member->GetComponent<CheckHit>()->YouGotMe();
  auto* ragdoll = FirstWith<SpawnedRagdol>(h);
  ASSERT_NE(ragdoll, nullptr);
  EXPECT_TRUE(SameColour(FigureRig::BodyColor(ragdoll->MyBody.Get()), colour)) << "from its first drawn frame";
  h.Frames(2);
  EXPECT_TRUE(SameColour(FigureRig::BodyColor(ragdoll->MyBody.Get()), colour));
  EXPECT_FALSE(member->ActiveSelf());
  // Still sent on with the others, to no effect.
  const Vec3 where = member->Position();
  // Little more than 1.5 s has passed, less than the shortest wait of 5 s, so the first sending is
  // still to come.
  ASSERT_TRUE(h.RunUntil([&] { return gang->TimesSent() == 1; }, 60 * 13));
  // Compared exactly, as a member that is switched off must not move at all.
  EXPECT_EQ(member->Position(), where);
}

// Footprints of the standing building sections, as boxes on the ground.
struct Footprint {
  // These are ground coordinates: the y of each corner holds the world's z.
  Vec2 lo, hi;
};
std::vector<Footprint> StandingSections() {
  std::vector<Footprint> out;
  for (GameObject* s : Engine::Current().ObjectsWithTag("ExplodableSection")) {
    auto* box = s->GetComponent<BoxCollider>();
    // Sections that are switched off, themselves or through a parent, do not stand in the way, and
    // one without a box has no footprint to measure.
    if (!box || !s->ActiveInHierarchy()) continue;
    const Vec3 c = s->TransformPoint(box->Center());
    // Half the collider's size after scaling: a size of 1 at scale 6 reaches 3 units either side
    // of the centre. Rotation is not taken in, so the box fits sections lined up with the axes.
    const Vec3 half = box->Size() * s->LossyScale() * 0.5f;
    out.push_back({Vec2(c.x - half.x, c.z - half.z), Vec2(c.x + half.x, c.z + half.z)});
  }
  return out;
}

TEST(GangWalk, AnAgentSentAcrossALevelArrivesWithoutPassingThroughABuilding) {
  Harness h(Level(5, 5));
  h.Frames(2);
  const std::vector<Footprint> blocks = StandingSections();
  // With no sections found, the count of steps inside a building would be zero whatever the walker
  // did.
  ASSERT_GE(blocks.size(), 3u);
  // From the street south of the city's west block to the street north of it: straight ahead
  // lies the block.
  GameObject* walker = Instantiate(LoadTemplate("GangMember"), Vec3(-7, 0, 4), Identity());
  ASSERT_NE(walker, nullptr);
  h.Frame();
  auto* agent = walker->GetComponent<NavMeshAgent>();
  const Vec3 goal(-7, 0, 16.5f);
  ASSERT_TRUE(agent->SetDestination(goal));
  int inside = 0;
  float walked = 0;
  Vec3 last = walker->Position();
  const bool arrived = h.RunUntil(
      [&] {
        // Each check adds the stretch since the last one, so walked is the length of the path
        // actually taken, not the distance between its ends. The footprint test is strict: walking
        // exactly along a wall does not count as inside.
        const Vec3 p = walker->Position();
        walked += glm::distance(p, last);
        last = p;
        for (const Footprint& f : blocks)
          if (p.x > f.lo.x && p.x < f.hi.x && p.z > f.lo.y && p.z < f.hi.y) ++inside;
        return agent->Arrived();
      },
      60 * 40);
  // Running out of the 40 s allowed fails here, before the checks below judge an unfinished walk.
  ASSERT_TRUE(arrived);
  EXPECT_EQ(inside, 0);
  // Arriving means coming within the agent's stopping distance, so the goal itself need not be
  // reached.
  EXPECT_LE(glm::distance(Vec2(last.x, last.z), Vec2(goal.x, goal.z)), agent->stoppingDistance + 0.1f);
  // Feet on the pavement (its top is 2 cm up), neither sunk into it nor on a roof.
  EXPECT_NEAR(last.y, 0.02f, 0.05f);
  // Round a corner of the 6 x 6 block: at least the way past its nearer side.
  EXPECT_GT(walked, glm::distance(Vec3(-7, 0, 4), goal) + 2) << "round the block, not through it";
}

}  // namespace
}  // namespace rc::test
