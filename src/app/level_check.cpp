/*
 * Checks the level set without running the game: it reads the main scene's JSON, works out which
 * ground the aim marker can reach, and resolves the table of worlds and stages to level names.
 * Each level's object tree is then flattened into a plain summary, and the placement rules are
 * tested on that. The world table has to be read before the levels, since it decides which stage's
 * rules a level is held to. Faults gather in one list while the checks go on and are printed
 * together at the end, before the summary lines.
 */
#include "app/level_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "aim/MoveCam.h"
#include "level/GameManager.h"
#include "platform/content.h"
#include "platform/registry.h"

namespace rc::app {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Worlds and stages both count from 1, so a world's level list is read at indices 1 to 7 and its
// entry 0 is not looked at.
constexpr int kWorlds = 8;
constexpr int kStages = 7;
// The stage with rules of its own: a fixed number of rockets, cars on the road and a criminal the
// aim cannot reach.
constexpr int kBonusStage = 4;
constexpr int kBonusRockets = 3;
constexpr const char* kMainScene = "MainMode";
// A criminal's feet may touch a floor's walls or stand on its roof; only deeper is inside.
constexpr float kInsideMargin = 0.05f;
// Absorbs rounding around the ground: a criminal at y -0.005 still stands on it, one at y -0.02 is
// reported as under it.
constexpr float kGroundSlack = 0.01f;

// An empty path means the file as a whole and is printed as "/".
struct Fault {
  std::string file, path, what;
};

struct AimArea {
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  // While this is false the bounds mean nothing, and the checks that depend on reach are skipped.
  bool known = false;
  bool Contains(const Vec3& p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
};

// Axis-aligned, in world space.
struct Box {
  Vec3 lo, hi;
};

// What a level holds once placed, read from its description rather than from a running scene,
// so that one broken level cannot keep the others from being checked.
struct Contents {
  struct Criminal {
    Vec3 at;
    std::string path;
  };
  std::vector<Criminal> criminals;
  // One box per BoxCollider, so the size can differ from sectionCount: a section with two
  // colliders adds two boxes but counts once.
  std::vector<Box> sections;
  int sectionCount = 0;
  int bodies = 0;
  bool cars = false;
};

// The pointer leads into the description itself, so it is good only as long as that lives; null
// means the description sets no such value.
const json* FindValue(const ObjectDesc::ComponentDesc& c, std::string_view field) {
  for (auto& v : c.values)
    if (v.field && v.field->name == field && v.value) return v.value.get();
  return nullptr;
}

Vec3 VecOr(const json* v, Vec3 fallback) {
  if (!v || !v->is_array() || v->size() != 3) return fallback;
  return Vec3((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>());
}

// Walks the tree from the top down. Transform, active state and inCriminal are passed by value, so
// what one branch sets cannot leak into its siblings; only `out` is shared.
void Collect(const ObjectDesc& d, const Mat4& parent, bool active, bool inCriminal, Contents& out) {
  // Scale applies first, then rotation, then position, then the parent. A child at x 1 under an
  // unrotated parent at x 10 with scale 2 lands at x 12.
  const Mat4 world = parent * glm::translate(Mat4(1), d.position) * glm::mat4_cast(d.rotation) *
                     glm::scale(Mat4(1), d.scale);
  // An inactive object switches off its whole subtree, whatever the children say themselves.
  active = active && d.active;
  // Only the root of a criminal counts; its parts are no criminals of their own.
  if (d.tag == "Criminal" && active && !inCriminal) out.criminals.push_back({Vec3(world[3]), d.jsonPath});
  // Has to follow the test above, or a criminal's root would rule itself out.
  inCriminal = inCriminal || d.tag == "Criminal";
  const bool section = d.tag == "ExplodableSection";
  if (section && active) ++out.sectionCount;
  for (auto& c : d.components) {
    if (!c.cls) continue;
    if (c.cls->name == "Rigidbody" && active) ++out.bodies;
    if (c.cls->name == "SpawnCars" && active && c.enabled) out.cars = true;
    if (section && active && c.cls->name == "BoxCollider") {
      const Vec3 size = VecOr(FindValue(c, "size"), Vec3(1)), center = VecOr(FindValue(c, "center"), Vec3(0));
      // Starts inside out, so that the first corner sets both bounds.
      Box b{Vec3(1e9f), Vec3(-1e9f)};
      // The three bits of i pick the side on x, y and z: i = 5 is +x, -y, +z. All eight corners
      // are needed because a rotation can make any of them the outermost. A unit cube turned 45
      // degrees about y gets a box about 1.41 wide.
      for (int i = 0; i < 8; ++i) {
        const Vec3 corner = center + size * Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
        const Vec3 w = Vec3(world * glm::vec4(corner, 1));
        b.lo = glm::min(b.lo, w);
        b.hi = glm::max(b.hi, w);
      }
      out.sections.push_back(b);
    }
  }
  for (auto& ch : d.children) Collect(ch, world, active, inCriminal, out);
}

// Sides and roof are drawn in by the margin, while the bottom is let out by the slack. With a box
// from y 0 to 3, feet at y 0 or 2.9 are inside, and feet at 2.96 count as standing on the roof.
bool Inside(const Box& b, const Vec3& p) {
  return p.x > b.lo.x + kInsideMargin && p.x < b.hi.x - kInsideMargin && p.z > b.lo.z + kInsideMargin &&
         p.z < b.hi.z - kInsideMargin && p.y >= b.lo.y - kGroundSlack && p.y < b.hi.y - kInsideMargin;
}

// Looks at the top level of the list only, unlike FindComponent, which also goes down into
// children.
const json* FindObject(const json& objects, std::string_view name) {
  if (!objects.is_array()) return nullptr;
  for (auto& o : objects)
    if (o.is_object() && o.value("name", "") == name) return &o;
  return nullptr;
}

// The first component of `type` in an object tree, and its JSON path in the scene file.
const json* FindComponent(const json& objects, std::string_view type, std::string* path = nullptr,
                          const std::string& at = "/objects") {
  if (!objects.is_array()) return nullptr;
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    if (!o.is_object()) continue;
    // The path grows with the recursion, for example /objects/2/children/0/components/1.
    const std::string here = at + "/" + std::to_string(i);
    if (auto it = o.find("components"); it != o.end() && it->is_array())
      for (size_t k = 0; k < it->size(); ++k)
        if ((*it)[k].is_object() && (*it)[k].value("type", "") == type) {
          // Written only on a match, so the caller's string stays as it was when nothing is found.
          if (path) *path = here + "/components/" + std::to_string(k);
          return &(*it)[k];
        }
    if (auto it = o.find("children"); it != o.end())
      if (const json* found = FindComponent(*it, type, path, here + "/children")) return found;
  }
  return nullptr;
}

// A missing component, a missing field and a value that is no number all give the fallback.
float FloatOr(const json* comp, const char* field, float fallback) {
  if (!comp) return fallback;
  auto it = comp->find(field);
  return it != comp->end() && it->is_number() ? it->get<float>() : fallback;
}

// The rectangle of the ground the aim marker can reach, in world x and z, from the main scene's
// aim control and the marker's parent (its bounds are in pixels of drag per marker unit).
AimArea ReadAimArea(const json& objects) {
  AimArea a;
  const json* move = FindComponent(objects, "MoveCam");
  const json* area = FindObject(objects, "AimArea");
  if (!move || !area) return a;
  // Supplies the values for fields the scene does not write.
  const MoveCam defaults;
  const float sens = FloatOr(move, "SensitivityAdjust", defaults.SensitivityAdjust);
  // The bounds below are divided by the sensitivity; with 0 there is no rectangle to give, so the
  // area stays unknown.
  if (sens == 0) return a;
  const Vec3 origin = VecOr(area->contains("position") ? &(*area)["position"] : nullptr, Vec3(0));
  const json* scaleJson = area->contains("scale") ? &(*area)["scale"] : nullptr;
  // A scale may be written as one number for all three axes or as an array of three.
  const Vec3 scale = scaleJson && scaleJson->is_number() ? Vec3(scaleJson->get<float>()) : VecOr(scaleJson, Vec3(1));
  // The marker's local x is -NewX / sensitivity, NewX clamped to [MaxHieghtX, MaxBottomX].
  const float x0 = -FloatOr(move, "MaxBottomX", defaults.MaxBottomX) / sens;
  const float x1 = -FloatOr(move, "MaxHieghtX", defaults.MaxHieghtX) / sens;
  const float z0 = -FloatOr(move, "MaxBottom", defaults.MaxBottom) / sens;
  const float z1 = -FloatOr(move, "MaxHieght", defaults.MaxHieght) / sens;
  // Negating the bounds can swap their order, hence min and max. With sensitivity 10, MaxBottomX
  // 30 and MaxHieghtX -50, x0 is -3 and x1 is 5; an origin at x 2 with scale 1 gives x -1 to 7.
  a.minX = origin.x + scale.x * std::min(x0, x1);
  a.maxX = origin.x + scale.x * std::max(x0, x1);
  a.minZ = origin.z + scale.z * std::min(z0, z1);
  a.maxZ = origin.z + scale.z * std::max(z0, z1);
  a.known = true;
  return a;
}

// An empty result stands for every kind of missing name: no array, an index past its end, or an
// entry that is no string.
std::string NameAt(const json& list, size_t i) {
  if (!list.is_array() || i >= list.size() || !list[i].is_string()) return "";
  return list[i].get<std::string>();
}

// Good for one Run: faults_ and levels_ are filled along the way and not cleared.
class Checker {
 public:
  Checker(const std::string& dir, std::ostream& out) : dir_(dir), store_(dir), out_(out) {}

  int Run() {
    const std::string sceneFile = (fs::path(dir_) / "scenes" / (std::string(kMainScene) + ".json")).string();
    json scene;
    try {
      std::ifstream in(sceneFile);
      if (!in) throw ContentError(sceneFile, "", "cannot be read");
      scene = json::parse(in, nullptr, true, true);
    } catch (const json::exception& e) {
      Add(sceneFile, "", std::string("is not valid JSON: ") + e.what());
    } catch (const ContentError& e) {
      Add(e.file, e.jsonPath, "cannot be read");
    }
    // After a failed read this is an empty array, so the run goes on: the missing aim control and
    // SpawnManager are reported too, and the level files are still read.
    const json objects = scene.is_object() && scene.contains("objects") ? scene["objects"] : json::array();
    const AimArea aim = ReadAimArea(objects);
    if (!aim.known) Add(sceneFile, "", "has no aim control (MoveCam) and AimArea to place criminals against");
    // Fills levels_, which everything below relies on.
    CheckWorlds(sceneFile, objects);

    // Every file under levels/ is read, also one no world uses yet; a level that several worlds
    // share is checked once.
    std::set<std::string> names;
    for (auto& [ws, name] : levels_) names.insert(name);
    // With an error code, a levels folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(fs::path(dir_) / "levels", ec))
      if (e.path().extension() == ".json") names.insert(e.path().stem().string());
    std::map<std::string, Contents> contents;
    for (auto& name : names) {
      Contents c;
      try {
        const Template& t = store_.GetTemplate(name);
        Collect(t.Root(), Mat4(1), true, false, c);
        contents[name] = c;
        // The first world and stage in order that use the level decide the rules, and the break
        // keeps a shared level from reporting its faults twice. A level in no world has no stage,
        // so its placement is not checked.
        for (auto& [ws, used] : levels_)
          if (used == name) {
            CheckPlacement(t.File(), ws.second, c, aim);
            break;
          }
      } catch (const ContentError& e) {
        Add(e.file, e.jsonPath, ContentMessage(e));
      }
    }
    std::vector<std::string> lines;
    for (auto& [ws, name] : levels_) {
      const auto [world, stage] = ws;
      auto it = contents.find(name);
      // A level that failed to load has its fault but no summary line; it still counts in the
      // total at the end.
      if (it == contents.end()) continue;
      const Contents& c = it->second;
      // The division drops the remainder: 11 criminals add 2 rockets to AdditionalRockets.
      const int rockets = stage == kBonusStage
                              ? kBonusRockets
                              : GameManager::AdditionalRockets + static_cast<int>(c.criminals.size()) / 4;
      lines.push_back("world " + std::to_string(world) + ", stage " + std::to_string(stage) + " (" + name + "): " +
                      std::to_string(c.criminals.size()) + " criminals, " + std::to_string(rockets) + " rockets, " +
                      std::to_string(c.sectionCount) + " sections, " + std::to_string(c.bodies) + " bodies");
    }
    for (auto& f : faults_) out_ << f.file << ": " << (f.path.empty() ? "/" : f.path) << ": " << f.what << "\n";
    for (auto& l : lines) out_ << l << "\n";
    out_ << "check-levels: " << levels_.size() << " levels, " << faults_.size() << " faults\n";
    return static_cast<int>(faults_.size());
  }

 private:
  void Add(const std::string& file, const std::string& path, const std::string& what) {
    faults_.push_back({file, path, what});
  }

  // The message of a content error without the file and path it starts with.
  static std::string ContentMessage(const ContentError& e) {
    // The report prints file and path itself, so they would appear twice if left in. A message
    // that does not start with them is kept whole.
    const std::string all = e.what();
    const std::string lead = e.file + ": " + (e.jsonPath.empty() ? "/" : e.jsonPath) + ": ";
    return all.compare(0, lead.size(), lead) == 0 ? all.substr(lead.size()) : all;
  }

  void CheckWorlds(const std::string& sceneFile, const json& objects) {
    std::string spawnPath, gamePath;
    const json* spawn = FindComponent(objects, "SpawnManager", &spawnPath);
    const json* game = FindComponent(objects, "GameManager", &gamePath);
    if (!spawn) {
      Add(sceneFile, "", "has no SpawnManager: no level would ever be placed");
      // levels_ stays empty here, so level files are still read but none is checked for placement.
      return;
    }
    std::set<std::string> named;
    // A std::function, because the lambda has to call itself. It gathers names at every depth,
    // since a map or flag may be a child object.
    std::function<void(const json&)> names = [&](const json& list) {
      if (!list.is_array()) return;
      for (auto& o : list)
        if (o.is_object()) {
          named.insert(o.value("name", ""));
          if (o.contains("children")) names(o["children"]);
        }
    };
    names(objects);
    // A missing list becomes an empty one, so each world then gets its own fault.
    const json maps = spawn->value("WorldMaps", json::array());
    const json flags = spawn->value("NextWorldSprites", json::array());
    const json pictures = game ? game->value("UnlockWorldSprites", json::array()) : json::array();
    for (int w = 1; w <= kWorlds; ++w) {
      const std::string field = "World" + std::to_string(w) + "Levels";
      const json levels = spawn->value(field, json::array());
      for (int s = 1; s <= kStages; ++s) {
        const std::string name = NameAt(levels, static_cast<size_t>(s));
        if (name.empty()) {
          Add(sceneFile, spawnPath + "/" + field + "/" + std::to_string(s),
              "world " + std::to_string(w) + " has no stage " + std::to_string(s));
        } else if (!store_.HasTemplate(name)) {
          Add(sceneFile, spawnPath + "/" + field + "/" + std::to_string(s),
              "world " + std::to_string(w) + " stage " + std::to_string(s) + ": no level file \"" + name + "\"");
        } else {
          // Only names with a level file get in, so the later loops need not test for that again.
          levels_[{w, s}] = name;
        }
      }
      const std::string map = NameAt(maps, static_cast<size_t>(w));
      if (map.empty() || !named.count(map))
        Add(sceneFile, spawnPath + "/WorldMaps/" + std::to_string(w),
            "world " + std::to_string(w) + " has no map" + (map.empty() ? "" : " (no object \"" + map + "\")"));
      const std::string flag = NameAt(flags, static_cast<size_t>(w));
      if (flag.empty() || !named.count(flag))
        Add(sceneFile, spawnPath + "/NextWorldSprites/" + std::to_string(w),
            "world " + std::to_string(w) + " has no object of the world to come");
      // Picture w - 1 is shown on winning world w's last stage.
      const std::string picture = NameAt(pictures, static_cast<size_t>(w - 1));
      // Pictures are sprites of the content store, not scene objects, so `named` is no help here.
      // Without a GameManager the fault is placed at the SpawnManager's path.
      if (picture.empty() || !store_.GetSprite(picture))
        Add(sceneFile, (game ? gamePath : spawnPath) + "/UnlockWorldSprites/" + std::to_string(w - 1),
            "winning world " + std::to_string(w) + " shows no unlock picture" +
                (picture.empty() ? "" : " (no sprite \"" + picture + "\")"));
    }
  }

  // One criminal can yield several faults, as being under the ground, inside a building and out of
  // reach are tested separately.
  void CheckPlacement(const std::string& file, int stage, const Contents& c, const AimArea& aim) {
    bool outOfReach = false;
    for (auto& crim : c.criminals) {
      if (crim.at.y < -kGroundSlack) Add(file, crim.path, "criminal under the ground (y " + Num(crim.at.y) + ")");
      for (auto& b : c.sections)
        if (Inside(b, crim.at)) {
          Add(file, crim.path,
              "criminal inside a building at (" + Num(crim.at.x) + ", " + Num(crim.at.y) + ", " + Num(crim.at.z) + ")");
          // One fault per criminal is enough, even where boxes overlap.
          break;
        }
      if (!aim.known || aim.Contains(crim.at)) continue;
      // The bonus stage keeps one criminal out of reach on purpose, so that it ends when its
      // rockets are spent rather than on its first frame.
      if (stage == kBonusStage) {
        outOfReach = true;
        continue;
      }
      Add(file, crim.path,
          "criminal outside the aim area at (" + Num(crim.at.x) + ", " + Num(crim.at.z) + "); the aim reaches x " +
              Num(aim.minX) + " to " + Num(aim.maxX) + ", z " + Num(aim.minZ) + " to " + Num(aim.maxZ));
    }
    if (stage == kBonusStage) {
      if (!c.cars) Add(file, "", "bonus stage without cars (no SpawnCars on a road)");
      // With an unknown aim area outOfReach can never become true, so the test would always fail.
      if (aim.known && !outOfReach)
        Add(file, "", "bonus stage without a criminal out of reach: it would end when the last one falls");
    } else if (c.criminals.empty()) {
      Add(file, "", "no criminal: the level would be won on its first frame");
    }
  }

  // %g drops trailing zeros, so 1.5 prints as "1.5" where std::to_string would give "1.500000".
  static std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
  }

  std::string dir_;
  ContentStore store_;
  std::ostream& out_;
  std::vector<Fault> faults_;
  // Keyed by world and stage; the map's order is also the order of the summary lines.
  std::map<std::pair<int, int>, std::string> levels_;
};

}  // namespace

int CheckLevels(const std::string& contentDir, std::ostream& out) {
  return Checker(contentDir.empty() ? std::string(RUBBLE_CONTENT_DIR) : contentDir, out).Run();
}

}  // namespace rc::app
