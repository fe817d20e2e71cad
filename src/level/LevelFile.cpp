/*
 * Translates a level's short hand-written JSON into the nested object description used for
 * templates. Read checks the top-level fields, then walks the sections in a fixed order, and one
 * method per kind of entry turns each into a child with a template or children, a name, a position
 * and its source path. Buildings leave their roof positions behind for the criminals read after
 * them. The first mistake throws a ContentError that carries the file and the JSON path, so no
 * partial level is returned.
 */
#include "level/LevelFile.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <map>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content.h"

namespace rc {

namespace {

using json = nlohmann::json;

constexpr float kFloorHeight = 3.0f;
constexpr float kCriminalFacing = 180.0f;  // towards the camera
// A block beside a building stands against its east wall (a floor is 6 wide, the block 3).
constexpr float kAnnexOffsetX = 4.6f;

// Good for one document: the roofs and the naming counters build up during Read and are not reset.
// It keeps references to the file name and the store, so both must outlive it.
class LevelReader {
 public:
  LevelReader(const std::string& file, ContentStore& store) : file_(file), store_(store) {}

  json Read(const json& doc) {
    if (!doc.is_object()) Fail("", "expected a level object {\"buildings\": [...], \"criminals\": [...], ...}");
    static const char* const kSections[] = {"buildings", "criminals", "cars", "landmarks", "props", "objects"};
    // Unknown sections are refused before anything is read, so a misspelt one is reported instead
    // of leaving its objects out of the level. A "comment" is accepted and ignored.
    for (auto& [k, v] : doc.items()) {
      bool known = k == "comment";
      for (const char* s : kSections) known = known || k == s;
      if (!known)
        Fail("/" + k, "unknown level field \"" + k +
                          "\" (expected one of buildings, criminals, cars, "
                          "landmarks, props, objects, comment)");
    }
    json children = json::array();
    // A missing section is simply empty, but one that is not an array is an error. Each entry gets
    // a path such as /criminals/2, which serves both error messages and sourcePath.
    auto each = [&](const char* section, auto&& fn) {
      auto it = doc.find(section);
      if (it == doc.end()) return;
      const std::string path = std::string("/") + section;
      if (!it->is_array()) Fail(path, "expected an array");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        const std::string p = path + "/" + std::to_string(i);
        if (!e.is_object()) Fail(p, "expected an object");
        children.push_back(fn(e, p));
      }
    };
    // Roofs are needed by criminals, so the buildings are read before them whatever the file's
    // order; the road goes down first, under everything else.
    each("cars", [&](const json& e, const std::string& p) { return Placed("cars", e, p); });
    each("buildings", [&](const json& e, const std::string& p) { return Building(e, p); });
    each("criminals", [&](const json& e, const std::string& p) { return Criminal(e, p); });
    // The sections are looked up by name in this order rather than in the order the JSON holds
    // them, which keeps the creation order the same however the file is arranged.
    for (const char* s : {"props", "landmarks", "objects"})
      each(s, [&](const json& e, const std::string& p) { return Placed(s, e, p); });
    return json{{"name", LevelName()}, {"children", children}};
  }

 private:
  // Does not return, so the code after a failed check can use the value without testing it again.
  [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
    throw ContentError(file_, path, what);
  }

  void OnlyFields(const json& e, const std::string& path, std::initializer_list<const char*> allowed) const {
    for (auto& [k, v] : e.items()) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || k == a;
      if (ok) continue;
      std::string list;
      for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      Fail(path + "/" + k, "unknown field \"" + k + "\" (expected " + list + ")");
    }
  }

  // A missing key is reported at the entry itself, a wrong type or unknown template at the field.
  // Checking the store here lets the error point into the level file.
  std::string TemplateName(const json& e, const std::string& path, const char* key) const {
    auto it = e.find(key);
    if (it == e.end()) Fail(path, std::string("needs \"") + key + "\": a template name");
    if (!it->is_string()) Fail(path + "/" + key, "expected a template name");
    std::string name = it->get<std::string>();
    if (!store_.HasTemplate(name)) Fail(path + "/" + key, "unknown template \"" + name + "\"");
    return name;
  }

  float Number(const json& e, const std::string& path, const char* key, float fallback) const {
    auto it = e.find(key);
    if (it == e.end()) return fallback;
    if (!it->is_number()) Fail(path + "/" + key, "expected a number");
    const double d = it->get<double>();
    // Tested while still a double, since converting a value outside the float range is undefined:
    // 1e39 is refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
      Fail(path + "/" + key, "the number " + it->dump() + " is too large");
    return static_cast<float>(d);
  }

  // [x, z] stands on the ground; [x, y, z] is a full position.
  json Place(const json& e, const std::string& path, bool required) const {
    auto it = e.find("at");
    if (it == e.end()) {
      if (required) Fail(path, "needs \"at\": [x, z] or [x, y, z]");
      return nullptr;
    }
    bool ok = it->is_array() && (it->size() == 2 || it->size() == 3);
    for (size_t i = 0; ok && i < it->size(); ++i) ok = (*it)[i].is_number();
    if (!ok) Fail(path + "/at", "expected [x, z] or [x, y, z] in world units");
    // The second number of a pair is z, so [4, 7] becomes [4, 0, 7].
    if (it->size() == 2) return json::array({(*it)[0], 0, (*it)[1]});
    return *it;
  }

  std::string NameOf(const json& e, const std::string& path, const std::string& fallback) const {
    auto it = e.find("name");
    if (it == e.end()) return fallback;
    if (!it->is_string() || it->get<std::string>().empty()) Fail(path + "/name", "expected a name");
    return it->get<std::string>();
  }

  // Makes a parent at the building's place with the floors and the annex as children, and records
  // the roof. Child positions are relative to the parent, so they do not include "at".
  json Building(const json& e, const std::string& path) {
    OnlyFields(e, path, {"at", "floors", "annex", "floorHeight", "facing", "name"});
    auto floors = e.find("floors");
    if (floors == e.end() || !floors->is_array() || floors->empty())
      Fail(path + "/floors", "expected the floor templates from the ground up, at least one");
    const float height = Number(e, path, "floorHeight", kFloorHeight);
    // With 0 the floors would coincide, and with a negative height they would stack downwards.
    if (height <= 0) Fail(path + "/floorHeight", "expected a height above 0");
    json children = json::array();
    for (size_t f = 0; f < floors->size(); ++f) {
      const std::string p = path + "/floors/" + std::to_string(f);
      const json& name = (*floors)[f];
      if (!name.is_string()) Fail(p, "expected a template name");
      if (!store_.HasTemplate(name.get<std::string>())) Fail(p, "unknown template \"" + name.get<std::string>() + "\"");
      // Floor f is raised by f heights: at the default of 3, the third entry, Floor2, sits at y =
      // 6.
      children.push_back({{"template", name},
                          {"name", "Floor" + std::to_string(f)},
                          {"sourcePath", p},
                          {"position", {0, height * static_cast<float>(f), 0}}});
    }
    if (e.contains("annex"))
      children.push_back({{"template", TemplateName(e, path, "annex")},
                          {"name", "Annex"},
                          {"sourcePath", path + "/annex"},
                          {"position", {kAnnexOffsetX, 0, 0}}});
    const json at = Place(e, path, true);
    // One roof is added per building, in file order, so the index in roofs_ is the one a
    // criminal's "roof" refers to. The copy of "at" is then lifted to the top: 4 floors of 3 from
    // y = 0 give a roof at y = 12.
    roofs_.push_back(at);
    roofs_.back()[1] = at[1].get<double>() + height * static_cast<double>(floors->size());
    json out = {{"name", NameOf(e, path, "Building" + std::to_string(roofs_.size() - 1))},
                {"sourcePath", path},
                {"position", at}};
    if (e.contains("facing")) out["rotation"] = {0, Number(e, path, "facing", 0), 0};
    out["children"] = children;
    return out;
  }

  // Accepts exactly one way of placing a criminal, "at" or "roof", and reports a mixture instead
  // of letting one of them win.
  json Criminal(const json& e, const std::string& path) {
    OnlyFields(e, path, {"variant", "at", "roof", "offset", "facing", "name"});
    const std::string variant = TemplateName(e, path, "variant");
    json at;
    if (auto roof = e.find("roof"); roof != e.end()) {
      if (e.contains("at")) Fail(path + "/at", "a criminal stands either \"at\" a place or on a \"roof\", not both");
      // The order of the tests matters: the type comes first, then the sign, because a negative
      // index read as size_t would turn into a huge one.
      if (!roof->is_number_integer() || roof->get<int>() < 0 || roof->get<size_t>() >= roofs_.size())
        Fail(path + "/roof", "expected the index of a building of this level (0 to " +
                                 std::to_string(static_cast<int>(roofs_.size()) - 1) + ")");
      // A copy, so offsets do not add up when several criminals share a roof.
      at = roofs_[roof->get<size_t>()];
      // The offset is added along the level's x and z axes, without applying the building's
      // facing. A roof at [10, 12, 4] with offset [-1, 0.5] gives [9, 12, 4.5].
      if (auto off = e.find("offset"); off != e.end()) {
        if (!off->is_array() || off->size() != 2 || !(*off)[0].is_number() || !(*off)[1].is_number())
          Fail(path + "/offset", "expected [dx, dz] from the middle of the roof");
        // Kept as doubles: the object reader checks that positions fit a float.
        at[0] = at[0].get<double>() + (*off)[0].get<double>();
        at[2] = at[2].get<double>() + (*off)[1].get<double>();
      }
    } else {
      if (e.contains("offset")) Fail(path + "/offset", "an offset belongs to a criminal on a \"roof\"");
      at = Place(e, path, true);
    }
    // The counter runs over all variants and also moves on for a criminal with its own name, so
    // the third entry, if unnamed and of variant CriminalBoss, becomes CriminalBoss2.
    json out = {{"template", variant},
                {"name", NameOf(e, path, variant + std::to_string(criminals_++))},
                {"sourcePath", path},
                {"position", at},
                {"rotation", {0, Number(e, path, "facing", kCriminalFacing), 0}}};
    return out;
  }

  json Placed(const char* section, const json& e, const std::string& path) {
    OnlyFields(e, path, {"template", "at", "facing", "name"});
    const std::string t = TemplateName(e, path, "template");
    int& n = counts_[section];
    // Numbers run per section, not per template. A first prop is TNTCrate0, while a first car is
    // plain CarStreet and a second one CarStreet1.
    const std::string fallback = std::string_view(section) == "props" ? t + std::to_string(n)
                                                                      : t + (n ? std::to_string(n) : "");
    ++n;
    json out = {{"template", t},
                {"name", NameOf(e, path, fallback)},
                {"sourcePath", path},
                {"position", Place(e, path, true)}};
    // Props get a rotation even when it is 0; the other sections write one only if "facing" is
    // given.
    if (e.contains("facing") || std::string_view(section) == "props")
      out["rotation"] = {0, Number(e, path, "facing", 0), 0};
    return out;
  }

  std::string LevelName() const {
    const size_t slash = file_.find_last_of('/');
    std::string base = file_.substr(slash == std::string::npos ? 0 : slash + 1);
    // The length test keeps a file called just ".json" from ending up with an empty name.
    if (base.size() > 5 && base.compare(base.size() - 5, 5, ".json") == 0) base.resize(base.size() - 5);
    return base;
  }

  const std::string& file_;
  ContentStore& store_;
  std::vector<json> roofs_;
  int criminals_ = 0;
  std::map<std::string, int> counts_;
};

// A new reader for each document, so roofs and counters start empty.
json ReadLevel(const json& doc, const std::string& file, ContentStore& store) {
  return LevelReader(file, store).Read(doc);
}

// Constructing this object during static initialisation ties the "levels" folder to ReadLevel; no
// other call is needed.
struct RegisterLevels {
  RegisterLevels() { RegisterTemplateFolder("levels", &ReadLevel); }
} registerLevels;

}  // namespace

json ReadLevelFile(const json& doc, const std::string& file, ContentStore& store) {
  return ReadLevel(doc, file, store);
}

}  // namespace rc
