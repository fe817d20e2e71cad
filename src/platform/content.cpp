/*
 * Turns JSON scenes, templates and asset files into checked descriptions, and builds game objects
 * from those. ParseObject fills an ObjectDesc tree, checking values as it goes, and
 * CheckReferences then checks the paths between its objects; at build time BuildObject creates the
 * objects and ResolveRefs fills in their references, relying on those checks. Values copied from a
 * template carry a scope number that ties their paths to that copy. ContentStore::Impl caches
 * templates, scenes and assets by name. Content errors are thrown as ContentError with file and
 * JSON path, except where a lookup made by the running game reports them through reportError.
 */
#include "platform/content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/object.h"
#include "platform/registry.h"

namespace rc {

using json = nlohmann::json;
namespace fs = std::filesystem;

// The message reads "file: path: reason", with "/" standing for the document's root. The jsonPath
// field itself stays empty in that case.
ContentError::ContentError(const std::string& f, const std::string& p, const std::string& what)
    : std::runtime_error(f + ": " + (p.empty() ? "/" : p) + ": " + what), file(f), jsonPath(p) {}

namespace {

// Names the value that was found, for error messages. A string is shown with its text so that the
// writer can spot it in the file. Integers are tested before is_number(), which is true for them
// as well.
std::string TypeName(const json& j) {
  if (j.is_null()) return "null";
  if (j.is_boolean()) return "a boolean";
  if (j.is_number_integer() || j.is_number_unsigned()) return "an integer";
  if (j.is_number()) return "a number";
  if (j.is_string()) return "the string \"" + j.get<std::string>() + "\"";
  if (j.is_array()) return "an array";
  return "an object";
}

// Follows a failed parse to name the JSON path where it stopped.
class PathTracker : public nlohmann::json_sax<json> {
 public:
  // Both stay empty until parse_error() fills them.
  std::string path, what;

  bool null() override { return Element(); }
  bool boolean(bool) override { return Element(); }
  bool number_integer(number_integer_t) override { return Element(); }
  bool number_unsigned(number_unsigned_t) override { return Element(); }
  bool number_float(number_float_t, const string_t&) override { return Element(); }
  bool string(string_t&) override { return Element(); }
  bool binary(binary_t&) override { return Element(); }
  bool start_object(std::size_t) override {
    Element();
    frames_.push_back({false, -1, ""});
    return true;
  }
  // Only the latest key is kept, so when the parse stops the frame names the member that was being
  // read.
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    // Counts this array in its parent before its own frame is pushed. After the push, Element()
    // would advance the new array's index instead.
    Element();
    frames_.push_back({true, -1, ""});
    return true;
  }
  bool end_array() override {
    frames_.pop_back();
    return true;
  }
  // The parser calls this where it stops. A value that cannot be read has not been counted yet, so
  // in [1, 2, x] the index is 1 after the 2, Element() moves it to 2, and the path becomes "/2".
  // Returning false ends the parse.
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    Element();  // the element that could not be read
    for (const Frame& f : frames_) path += "/" + (f.array ? std::to_string(f.index) : f.key);
    what = e.what();
    return false;
  }

 private:
  struct Frame {
    bool array;
    // Starts at -1 so that the first element makes it 0. It is used for arrays only, as key is for
    // objects.
    long index;
    std::string key;
  };
  // Advances the innermost array's index. Inside an object the key already names the place, and at
  // the top level there is no frame to advance. The result is always true, which tells the parser
  // to go on.
  bool Element() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
    return true;
  }
  std::vector<Frame> frames_;
};

}  // namespace

// Accepts relative names with forward slashes, such as "a/b". The name is later joined to a
// content folder, where an absolute name would replace the folder and a ".." part would climb out
// of it. Whole parts are compared, so "a..b" passes.
bool IsContentFileName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return false;
  for (const auto& part : fs::path(name))
    if (part == "..") return false;
  return true;
}

json ParseContentJson(const std::string& text, const std::string& file, bool allowComments) {
  try {
    return json::parse(text, nullptr, true, allowComments);
  } catch (const json::exception&) {
    // Bad syntax, or a number beyond a double (1e400): parse again to find where.
    PathTracker where;
    // Needs the same strictness and comment setting as the first parse, or it could stop somewhere
    // else or not at all.
    json::sax_parse(text, &where, json::input_format_t::json, true, allowComments);
    throw ContentError(file, where.path, "is not valid JSON: " + where.what);
  }
}

namespace {

json ReadJsonFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file, "", "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseContentJson(text.str(), file, /*allowComments=*/true);
}

// Whether a number can be read into the game's types without leaving their range.
bool FitsFloat(const json& j) {
  if (!j.is_number()) return false;
  // A finite double can still be beyond the largest float, about 3.4e38, so 1e39 is refused here
  // although JSON can hold it.
  const double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}
bool FitsInt(const json& j) {
  // Unsigned values come first because is_number_integer() is true for them too, and one beyond
  // the int64_t range would wrap when read as signed: 18446744073709551615 would become -1 and
  // pass.
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  if (!j.is_number_integer()) return false;
  const int64_t v = j.get<int64_t>();
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

float Num(const json& j, const std::string& file, const std::string& path) {
  if (!j.is_number()) throw ContentError(file, path, "expected a number, found " + TypeName(j));
  if (!FitsFloat(j)) throw ContentError(file, path, "the number " + j.dump() + " is too large");
  return j.get<float>();
}

Vec3 ReadVec3(const json& j, const std::string& file, const std::string& path) {
  if (!j.is_array() || j.size() != 3)
    throw ContentError(file, path, "expected a vector [x, y, z], found " + TypeName(j));
  return {Num(j[0], file, path + "/0"), Num(j[1], file, path + "/1"), Num(j[2], file, path + "/2")};
}

// Reads either form of colour. "#ff8000" gives 1, 128/255 (about 0.502) and 0 with alpha 1, and
// "#ff800080" has alpha 0.502. Array numbers are taken as they stand, without clamping to 0 to 1,
// and a missing fourth one means alpha 1.
Color ReadColor(const json& j, const std::string& file, const std::string& path) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Reads the two digits at i. It must run only after okChars holds, as stoi throws when it
    // finds no digits.
    auto hex = [&](size_t i) { return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f; };
    bool okLen = s.size() == 7 || s.size() == 9;
    // okLen is tested first, so neither s[0] nor begin() + 1 is touched for an empty string.
    bool okChars = okLen && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
                     return std::isxdigit(static_cast<unsigned char>(c));
                   });
    if (!okChars) throw ContentError(file, path, "expected a colour \"#rrggbb[aa]\", found " + TypeName(j));
    return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw ContentError(file, path, "expected a colour [r, g, b, a] or \"#rrggbb\", found " + TypeName(j));
  Color c{Num(j[0], file, path + "/0"), Num(j[1], file, path + "/1"), Num(j[2], file, path + "/2"), 1};
  if (j.size() == 4) c.a = Num(j[3], file, path + "/3");
  return c;
}

// A reference waiting for the whole tree to exist.
struct PendingRef {
  Component* component;
  const FieldInfo* field;
  // The field itself or one element of a list field. BuildObject gives a list its full size before
  // it takes element addresses, as growing it later could move them.
  void* address;
  // Points into the description's own JSON, so the description must outlive the resolving. Build
  // and BuildScene do both within one call.
  const json* value;
  // 0 for a value written directly in the description, otherwise the number of the template copy
  // it came with.
  int scope;
};

struct TemplateFolder {
  std::string folder;
  TemplateReader reader;
};

std::vector<TemplateFolder>& TemplateFolders() {
  // A function-local static is made on first use, so a folder can be registered even while other
  // files' static objects are still being set up.
  static std::vector<TemplateFolder> folders;
  return folders;
}

}  // namespace

// Folders are searched in the order they were registered, after templates/.
void RegisterTemplateFolder(const char* folder, TemplateReader reader) {
  TemplateFolders().push_back({folder, reader});
}

struct ContentStore::Impl {
  std::string dir;
  // Held by pointer so that a template keeps its address while the map grows. TemplateRef::ptr and
  // the references that GetTemplate returns depend on that.
  std::unordered_map<std::string, std::unique_ptr<Template>> templates;
  // The templates being read at this moment, one inside another. Meeting a name here again means a
  // template leads back to itself.
  std::set<std::string> loadingTemplates;
  std::unordered_map<std::string, std::shared_ptr<const SceneDesc>> scenes;
  bool assetsLoaded = false;
  std::unordered_map<std::string, MaterialRef> materials;
  std::unordered_map<std::string, SpriteRef> sprites;
  std::unordered_map<std::string, SoundRef> sounds;
  // Counts up for the whole store, so two template copies never get the same number, even in
  // different scenes. It starts at 1 because 0 means no scope.
  int nextScope = 1;
  ContentStore* owner = nullptr;

  // --- assets

  void LoadAssets() {
    if (assetsLoaded) return;
    // Set before the files are read, so a broken asset file throws on the first call only. Lookups
    // that the game makes every frame would otherwise read it and report it again each time.
    assetsLoaded = true;
    ForEachFile("materials", [&](const std::string& file, const json& doc) {
      for (auto& [name, m] : doc.items()) {
        std::string path = "/" + name;
        if (!m.is_object()) throw ContentError(file, path, "expected a material object");
        auto mat = std::make_shared<Material>();
        mat->name = name;
        for (auto& [k, v] : m.items()) {
          std::string p = path + "/" + k;
          if (k == "color") mat->color = ReadColor(v, file, p);
          else if (k == "shader") {
            if (!v.is_string()) throw ContentError(file, p, "expected a shader name");
            mat->shader = v.get<std::string>();
          } else if (k == "texture") {
            if (!v.is_string()) throw ContentError(file, p, "expected a sprite name");
            mat->texture = v.get<std::string>();
          } else if (k == "emission") mat->emission = Num(v, file, p);
          else if (k == "colors") {
            if (!v.is_object()) throw ContentError(file, p, "expected an object of named colours");
            for (auto& [cn, cv] : v.items()) mat->colors[cn] = ReadColor(cv, file, p + "/" + cn);
          } else throw ContentError(file, p, "unknown material property \"" + k + "\"");
        }
        materials[name] = mat;
      }
    });
    // Unlike materials and sounds, sprites take any other key with a number as a parameter of the
    // drawing: "radius": 4 is kept as params["radius"] = 4. Only a value that is not a number is
    // an error there.
    ForEachFile("sprites", [&](const std::string& file, const json& doc) {
      for (auto& [name, s] : doc.items()) {
        std::string path = "/" + name;
        if (!s.is_object()) throw ContentError(file, path, "expected a sprite object");
        auto sp = std::make_shared<Sprite>();
        sp->name = name;
        for (auto& [k, v] : s.items()) {
          std::string p = path + "/" + k;
          if (k == "kind" || k == "file" || k == "text") {
            if (!v.is_string()) throw ContentError(file, p, "expected a string, found " + TypeName(v));
            (k == "kind" ? sp->kind : k == "file" ? sp->file : sp->text) = v.get<std::string>();
          } else if (k == "color") sp->color = ReadColor(v, file, p);
          else if (k == "outline") sp->outline = ReadColor(v, file, p);
          else if (k == "accent") sp->accent = ReadColor(v, file, p);
          else if (k == "width") sp->width = Num(v, file, p);
          else if (k == "height") sp->height = Num(v, file, p);
          else if (v.is_number()) sp->params[k] = Num(v, file, p);
          else throw ContentError(file, p, "expected a number for sprite parameter \"" + k + "\"");
        }
        sprites[name] = sp;
      }
    });
    ForEachFile("sounds", [&](const std::string& file, const json& doc) {
      for (auto& [name, s] : doc.items()) {
        std::string path = "/" + name;
        if (!s.is_object()) throw ContentError(file, path, "expected a sound object");
        auto snd = std::make_shared<Sound>();
        snd->name = name;
        for (auto& [k, v] : s.items()) {
          std::string p = path + "/" + k;
          if (k == "recipe") {
            if (!v.is_string()) throw ContentError(file, p, "expected a recipe name");
            snd->recipe = v.get<std::string>();
          } else if (k == "volume") snd->volume = Num(v, file, p);
          else if (k == "pitch") snd->pitch = Num(v, file, p);
          else if (k == "seconds") snd->seconds = Num(v, file, p);
          else if (k == "voices") {
            // The integer test has to come first, because get<int>() would turn 2.5 into 2 and the
            // range test would let it through.
            if (!v.is_number_integer() || v.get<int>() < 0)
              throw ContentError(file, p, "expected a whole number of voices, 0 or more");
            snd->voices = v.get<int>();
          } else if (k == "duck") {
            snd->duck = Num(v, file, p);
            // While the sound plays the mix falls to 1 - duck, so a value above 1 would make that
            // gain negative.
            if (snd->duck < 0 || snd->duck > 1) throw ContentError(file, p, "expected a number from 0 to 1");
          } else if (k == "vary") {
            snd->vary = Num(v, file, p);
            if (snd->vary < 0 || snd->vary >= 1) throw ContentError(file, p, "expected a number from 0 to below 1");
          } else throw ContentError(file, p, "unknown sound property \"" + k + "\"");
        }
        sounds[name] = snd;
      }
    });
  }

  void ForEachFile(const std::string& sub, const std::function<void(const std::string&, const json&)>& fn) {
    fs::path folder = fs::path(dir) / sub;
    std::error_code ec;
    // Every asset folder is optional: a missing one simply adds no entries.
    if (!fs::is_directory(folder, ec)) return;
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".json") files.push_back(e.path().string());
    // A directory is listed in no fixed order. Sorting makes the result the same on every machine
    // when two files define one name: the entry of the later file replaces the earlier one.
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
      json doc = ReadJsonFile(f);
      if (!doc.is_object()) throw ContentError(f, "", "expected an object of named entries");
      fn(f, doc);
    }
  }

  // --- object descriptions

  std::string TemplateFile(std::string_view name) const {
    return (fs::path(dir) / "templates" / (std::string(name) + ".json")).string();
  }

  // Where a template's file is and who reads it: templates/ holds the plain format; the
  // registered folders hold their own (nullptr reader for templates/). Empty file: none.
  std::pair<std::string, TemplateReader> FindTemplateFile(std::string_view name) const {
    if (!IsContentFileName(name)) return {"", nullptr};
    std::error_code ec;
    std::string plain = TemplateFile(name);
    // The plain file wins when a registered folder holds a template of the same name.
    if (fs::exists(plain, ec)) return {plain, nullptr};
    for (auto& f : TemplateFolders()) {
      std::string file = (fs::path(dir) / f.folder / (std::string(name) + ".json")).string();
      if (fs::exists(file, ec)) return {file, f.reader};
    }
    return {"", nullptr};
  }

  // Builds one description and, by recursion, its children. A named template is copied first and
  // the object's own keys are applied on top, wherever "template" stands among them: simple
  // properties replace the copied ones, components are merged by class, and children are added
  // after the copied children. Types and ranges are checked here, but paths between objects must
  // wait for CheckReferences, when the tree is complete.
  ObjectDesc ParseObject(const json& j, const std::string& file, const std::string& docPath, int depth) {
    // Each level of children is one call deeper, so this bounds the stack. Roots have depth 0,
    // which lets 65 levels pass and refuses the 66th.
    if (depth > 64) throw ContentError(file, docPath, "objects are nested too deeply");
    if (!j.is_object()) throw ContentError(file, docPath, "expected an object description, found " + TypeName(j));
    // An object that a template reader made names the place in its own file it came from, so
    // that errors and level tools point at what the designer wrote.
    std::string path = docPath;
    if (auto it = j.find("sourcePath"); it != j.end() && it->is_string()) path = it->get<std::string>();
    ObjectDesc d;
    if (auto it = j.find("template"); it != j.end()) {
      if (!it->is_string()) throw ContentError(file, path + "/template", "expected a template name");
      std::string tname = it->get<std::string>();
      // The set holds only the chain now being read, so one template may be used many times side
      // by side, but never inside itself.
      if (loadingTemplates.count(tname))
        throw ContentError(file, path + "/template", "template \"" + tname + "\" contains itself");
      const Template& base = GetTemplate(tname, file, path + "/template");
      d = base.Root();
      // The copied values keep resolving their references inside the copy. Templates nested
      // in the copy get fresh scopes too, so two copies never share one.
      int scope = nextScope++;
      // Maps the template's scope numbers to those of this copy. Say nextScope was 7 and the
      // template has a plain root and a child copied with scope 3: the copy takes 7, values with
      // scope 0 become 7, and the child and its values move from 3 to 8.
      std::map<int, int> remap;
      // A template that itself starts from a template has both scopes on its root.
      if (d.scope) remap[d.scope] = scope;
      auto fresh = [&](int old) {
        if (old == 0) return scope;
        auto [slot, added] = remap.try_emplace(old, 0);
        if (added) slot->second = nextScope++;
        return slot->second;
      };
      // Objects with scope 0 are left alone, as only the root of a copy carries a number. Values
      // are always renumbered, so that each one tells which copy its path starts from.
      std::function<void(ObjectDesc&)> rescope = [&](ObjectDesc& o) {
        if (o.scope) o.scope = fresh(o.scope);
        for (auto& c : o.components)
          for (auto& v : c.values) v.scope = fresh(v.scope);
        for (auto& ch : o.children) rescope(ch);
      };
      rescope(d);
      // Set after rescope, which skips a root whose scope is 0 and would give a number set earlier
      // a second, different one.
      d.scope = scope;
    }
    d.jsonPath = path;
    for (auto& [k, v] : j.items()) {
      std::string p = path + "/" + k;
      if (k == "template") continue;
      if (k == "name") {
        if (!v.is_string()) throw ContentError(file, p, "expected a string, found " + TypeName(v));
        d.name = v.get<std::string>();
      } else if (k == "tag") {
        if (!v.is_string()) throw ContentError(file, p, "expected a string, found " + TypeName(v));
        d.tag = v.get<std::string>();
      } else if (k == "layer") {
        // FitsInt goes first so that the get<int>() calls read only a number that fits an int.
        if (!FitsInt(v) || v.get<int>() < 0 || v.get<int>() > 31)
          throw ContentError(file, p, "expected a layer number 0 to 31, found " + TypeName(v));
        d.layer = v.get<int>();
      } else if (k == "active") {
        if (!v.is_boolean()) throw ContentError(file, p, "expected true or false, found " + TypeName(v));
        d.active = v.get<bool>();
      } else if (k == "position") d.position = ReadVec3(v, file, p);
      else if (k == "rotation") d.rotation = FromEuler(ReadVec3(v, file, p));
      else if (k == "scale") {
        d.scale = v.is_number() ? Vec3(Num(v, file, p)) : ReadVec3(v, file, p);
      } else if (k == "components") {
        if (!v.is_array()) throw ContentError(file, p, "expected an array of components");
        for (size_t i = 0; i < v.size(); ++i) ParseComponent(d, v[i], file, p + "/" + std::to_string(i));
      } else if (k == "children") {
        if (!v.is_array()) throw ContentError(file, p, "expected an array of objects");
        for (size_t i = 0; i < v.size(); ++i)
          d.children.push_back(ParseObject(v[i], file, p + "/" + std::to_string(i), depth + 1));
      } else if (k == "comment" || k == "_comment" || k == "sourcePath") {
        continue;
      } else {
        // An unknown key is an error, so a misspelt property is reported instead of being ignored.
        throw ContentError(file, p, "unknown object property \"" + k + "\"");
      }
    }
    return d;
  }

  // Adds a component or merges into the one of the same class, changing only the fields the JSON
  // names; enabled also keeps its earlier value unless given. Two entries of one type in the same
  // object merge as well, so a description holds at most one component of each class.
  void ParseComponent(ObjectDesc& d, const json& j, const std::string& file, const std::string& path) {
    if (!j.is_object()) throw ContentError(file, path, "expected a component object, found " + TypeName(j));
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) throw ContentError(file, path + "/type", "expected the component's type name");
    std::string type = t->get<std::string>();
    const ClassInfo* cls = ComponentRegistry::Get().Find(type);
    if (!cls) throw ContentError(file, path + "/type", "unknown component type \"" + type + "\"");
    // A component of a class the object already has (from its template) is overridden in place.
    ObjectDesc::ComponentDesc* cd = nullptr;
    for (auto& existing : d.components)
      if (existing.cls == cls) cd = &existing;
    if (!cd) {
      d.components.push_back({});
      // The pointer stays good because nothing more is added to d.components before this method
      // returns.
      cd = &d.components.back();
      cd->cls = cls;
    }
    cd->jsonPath = path;
    for (auto& [k, v] : j.items()) {
      std::string p = path + "/" + k;
      if (k == "type" || k == "comment" || k == "_comment") continue;
      if (k == "enabled") {
        if (!v.is_boolean()) throw ContentError(file, p, "expected true or false, found " + TypeName(v));
        cd->enabled = v.get<bool>();
        continue;
      }
      const FieldInfo* f = cls->FindField(k);
      if (!f) throw ContentError(file, p, "component " + type + " has no field \"" + k + "\"");
      // Checked now, while the file and path are at hand for the error. ApplyScalar converts the
      // value later without testing it again.
      CheckValue(*f, v, file, p);
      auto val = std::make_shared<json>(v);
      bool replaced = false;
      for (auto& existing : cd->values)
        if (existing.field == f) {
          // Swaps the pointer and leaves the old JSON value untouched, since the template this was
          // copied from may still hold it.
          existing.value = val;
          // The new value was written in this file, so its path starts from this file's objects
          // and no longer from inside the template copy.
          existing.scope = 0;
          existing.jsonPath = p;
          replaced = true;
        }
      if (!replaced) cd->values.push_back({f, val, 0, p});
    }
  }

  void CheckValue(const FieldInfo& f, const json& v, const std::string& file, const std::string& path) {
    if (f.isList) {
      if (!v.is_array())
        throw ContentError(file, path,
                           "expected a list of " + std::string(FieldKindName(f.kind)) + ", found " + TypeName(v));
      for (size_t i = 0; i < v.size(); ++i) CheckScalar(f, v[i], file, path + "/" + std::to_string(i));
    } else {
      CheckScalar(f, v, file, path);
    }
  }

  // Checks one value or one list element. Null is allowed for object, component, template and
  // asset fields and means none; the other kinds refuse it. For a template or asset the name is
  // looked up as well, which may read files.
  void CheckScalar(const FieldInfo& f, const json& v, const std::string& file, const std::string& path) {
    auto fail = [&] {
      throw ContentError(file, path, std::string("expected ") + FieldKindName(f.kind) + ", found " + TypeName(v));
    };
    switch (f.kind) {
      case FieldKind::Int:
        // A number written as 3.0 is stored as floating point, so an int field refuses it although
        // its value is whole.
        if (!v.is_number_integer()) fail();
        if (!FitsInt(v)) throw ContentError(file, path, "the integer " + v.dump() + " is too large");
        break;
      case FieldKind::Float: Num(v, file, path); break;
      case FieldKind::Bool:
        if (!v.is_boolean()) fail();
        break;
      case FieldKind::String:
        if (!v.is_string()) fail();
        break;
      case FieldKind::Color: ReadColor(v, file, path); break;
      case FieldKind::Vec2:
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) fail();
        Num(v[0], file, path + "/0");
        Num(v[1], file, path + "/1");
        break;
      case FieldKind::Vec3: ReadVec3(v, file, path); break;
      case FieldKind::Object:
      case FieldKind::Component:
        // Only the form is checked. The object may stand further down the file, so its path waits
        // for CheckReferences.
        if (!v.is_null() && !v.is_string()) fail();
        break;
      case FieldKind::Template:
        if (v.is_null()) break;
        if (!v.is_string()) fail();
        // With readOnFirstUse the template's file must exist but is read only when
        // TemplateRef::Get asks. Otherwise it is read now, unless that is already under way
        // further up the call chain: a field may thus name the very template it belongs to, which
        // "template" may not.
        if (f.readOnFirstUse) NamedTemplate(v.get<std::string>(), file, path);
        else if (!loadingTemplates.count(v.get<std::string>())) GetTemplate(v.get<std::string>(), file, path);
        break;
      case FieldKind::Material:
        if (v.is_null()) break;
        if (!v.is_string()) fail();
        // Loading here, before the lookup, also means that the maps are filled by the time
        // ApplyScalar calls at() on them.
        LoadAssets();
        if (!materials.count(v.get<std::string>()))
          throw ContentError(file, path, "unknown material \"" + v.get<std::string>() + "\"");
        break;
      case FieldKind::Sprite:
        if (v.is_null()) break;
        if (!v.is_string()) fail();
        LoadAssets();
        if (!sprites.count(v.get<std::string>()))
          throw ContentError(file, path, "unknown sprite \"" + v.get<std::string>() + "\"");
        break;
      case FieldKind::Sound:
        if (v.is_null()) break;
        if (!v.is_string()) fail();
        LoadAssets();
        if (!sounds.count(v.get<std::string>()))
          throw ContentError(file, path, "unknown sound \"" + v.get<std::string>() + "\"");
        break;
      case FieldKind::Method: {
        // contains() must come before v["method"], because operator[] on a const JSON object
        // requires the key to exist. Whether the target has such a method is left to CheckMethod.
        if (!v.is_object() || !v.contains("method") || !v["method"].is_string()) fail();
        if (v.contains("object") && !v["object"].is_string() && !v["object"].is_null()) fail();
        if (v.contains("component") && !v["component"].is_string()) fail();
        break;
      }
    }
  }

  // Checks every reference of a finished description against the objects it can reach.
  void CheckReferences(const std::vector<const ObjectDesc*>& roots, bool templateFile, const std::string& file) {
    // Where each template copy begins. The pointers go into the finished tree, which must not
    // change while it is being checked.
    std::map<int, const ObjectDesc*> scopeRoots;
    std::function<void(const ObjectDesc&)> collectScopes = [&](const ObjectDesc& o) {
      if (o.scope) scopeRoots[o.scope] = &o;
      for (auto& c : o.children) collectScopes(c);
    };
    for (auto* r : roots) collectScopes(*r);

    // Finds a path's target among the descriptions. ResolveRefs follows the same rules on real
    // objects, and the two must change together, or a path could pass here and find nothing when
    // built. In a template or a copy, "arm/hand" is looked up below its root; in a scene, "arm"
    // must be the name of a root object.
    auto resolve = [&](int scope, const std::string& path) -> const ObjectDesc* {
      if (scope != 0 || templateFile) {
        const ObjectDesc* base = scope != 0 ? scopeRoots[scope] : roots.front();
        return FindDesc(*base, path);
      }
      size_t slash = path.find('/');
      std::string first = path.substr(0, slash);
      for (auto* r : roots)
        if (r->name == first) {
          if (slash == std::string::npos) return r;
          // Roots may share a name, so if the rest of the path is not found under this one, the
          // search goes on to the next.
          if (auto* f = FindDesc(*r, path.substr(slash + 1))) return f;
        }
      return nullptr;
    };

    std::function<void(const ObjectDesc&)> walk = [&](const ObjectDesc& o) {
      for (auto& c : o.components) {
        for (auto& v : c.values) {
          const FieldInfo& f = *v.field;
          // Only these three kinds hold paths to objects; CheckScalar has settled the others.
          if (f.kind != FieldKind::Object && f.kind != FieldKind::Component && f.kind != FieldKind::Method) continue;
          // Puts single values and list elements in the same form, each with its own JSON path, so
          // that one loop checks both.
          std::vector<std::pair<const json*, std::string>> items;
          if (f.isList) {
            for (size_t i = 0; i < v.value->size(); ++i)
              items.push_back({&(*v.value)[i], v.jsonPath + "/" + std::to_string(i)});
          } else {
            items.push_back({v.value.get(), v.jsonPath});
          }
          for (auto& [val, p] : items) {
            std::string path;
            if (f.kind == FieldKind::Method) {
              if (!val->contains("object") || (*val)["object"].is_null()) {
                path = "";  // the object holding the binding
                const ObjectDesc* target = &o;
                CheckMethod(*target, *val, file, p);
                continue;
              }
              path = (*val)["object"].get<std::string>();
            } else {
              if (val->is_null()) continue;
              path = val->get<std::string>();
            }
            const ObjectDesc* target = resolve(v.scope, path);
            if (!target)
              throw ContentError(file, p,
                                 "no object at path \"" + path + "\" in this " +
                                     (templateFile || v.scope ? "template" : "scene"));
            // No component exists yet, so each described class offers its prototype to the field's
            // own type test. One match is enough.
            if (f.kind == FieldKind::Component) {
              bool ok = false;
              for (auto& tc : target->components)
                if (f.accepts(tc.cls->Prototype())) ok = true;
              if (!ok)
                throw ContentError(file, p,
                                   "object \"" + path + "\" has no component that field " + f.name + " can refer to");
            }
            if (f.kind == FieldKind::Method) CheckMethod(*target, *val, file, p);
          }
        }
      }
      for (auto& ch : o.children) walk(ch);
    };
    for (auto* r : roots) walk(*r);
  }

  // With a component named, only that class is searched; without one, the method may be on any
  // component of the target. CheckScalar has already made sure that "method" is there and is a
  // string.
  void CheckMethod(const ObjectDesc& target, const json& v, const std::string& file, const std::string& path) {
    std::string method = v["method"].get<std::string>();
    std::string comp = v.contains("component") ? v["component"].get<std::string>() : "";
    for (auto& c : target.components) {
      if (!comp.empty() && c.cls->name != comp) continue;
      if (c.cls->FindMethod(method)) return;
    }
    throw ContentError(file, path,
                       "object \"" + target.name + "\" has no " + (comp.empty() ? "component" : comp) +
                           " with a method \"" + method + "\"");
  }

  // Walks down one part of the path at a time: for "a/b" it looks for child a from position 0,
  // then for b from position 2. An empty path is the base itself, and a part without a match gives
  // null. Among children of the same name the first is taken, with no second try at the others.
  static const ObjectDesc* FindDesc(const ObjectDesc& base, const std::string& path) {
    if (path.empty()) return &base;
    const ObjectDesc* cur = &base;
    size_t start = 0;
    while (cur) {
      size_t slash = path.find('/', start);
      std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      const ObjectDesc* next = nullptr;
      for (auto& c : cur->children)
        if (c.name == part) {
          next = &c;
          break;
        }
      cur = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return cur;
  }

  // The template a name stands for, known to have a file but not necessarily read yet.
  Template& NamedTemplate(std::string_view name, const std::string& fromFile, const std::string& fromPath) {
    std::string key(name);
    // The cache is asked before the name is checked or a file is sought, so templates that came
    // from AddTemplate are found although they have no file.
    if (auto it = templates.find(key); it != templates.end()) return *it->second;
    if (!IsContentFileName(name))
      throw ContentError(fromFile, fromPath, "\"" + key + "\" is not a template name inside templates/");
    std::string file = FindTemplateFile(name).first;
    if (file.empty())
      throw ContentError(fromFile, fromPath, "unknown template \"" + key + "\" (no " + TemplateFile(name) + ")");
    auto t = std::make_unique<Template>();
    t->name_ = key;
    t->file_ = file;
    t->state_ = Template::State::Unread;
    // TemplateRef::Get goes through this pointer to have the file read later.
    t->store_ = owner;
    auto& stored = templates[key];
    stored = std::move(t);
    return *stored;
  }

  const Template& GetTemplate(std::string_view name, const std::string& fromFile, const std::string& fromPath) {
    Template& t = NamedTemplate(name, fromFile, fromPath);
    Read(t);
    return t;
  }

  // Reads a named template's file; a failed read leaves it unread, to be tried again.
  void Read(Template& t) {
    if (t.state_ == Template::State::Read) return;
    // A folder's reader is given the store and may ask it for templates. This stops it from coming
    // back to the one it is still making.
    if (loadingTemplates.count(t.name_))
      throw ContentError(t.file_, "", "template \"" + t.name_ + "\" is used while it is being read");
    TemplateReader reader = FindTemplateFile(t.name_).second;
    json doc = ReadJsonFile(t.file_);
    // Added only after the file has been parsed, so an error above leaves nothing to undo. From
    // here on every way out has to remove the name again.
    loadingTemplates.insert(t.name_);
    try {
      // The reader turns its folder's own format into the plain one, so the steps below handle
      // both alike.
      if (reader) doc = reader(doc, t.file_, *owner);
      t.root_ = ParseObject(doc, t.file_, "", 0);
      CheckReferences({&t.root_}, true, t.file_);
    } catch (...) {
      loadingTemplates.erase(t.name_);
      // CheckReferences may fail when the root is already filled in. Clearing it puts the template
      // back as it was before this read.
      t.root_ = ObjectDesc();
      throw;
    }
    loadingTemplates.erase(t.name_);
    // Set last, so that a template counts as read only once it is parsed and its references are
    // checked.
    t.state_ = Template::State::Read;
  }

  // --- building objects

  void ApplyScalar(const FieldInfo& f, void* addr, const json& v, Component* comp, int scope,
                   std::vector<PendingRef>& refs) {
    // addr has no type, so each cast relies on f.kind telling the field's real type, and each get
    // relies on CheckScalar having passed the value.
    switch (f.kind) {
      case FieldKind::Int: *static_cast<int*>(addr) = v.get<int>(); break;
      case FieldKind::Float: *static_cast<float*>(addr) = v.get<float>(); break;
      case FieldKind::Bool: *static_cast<bool*>(addr) = v.get<bool>(); break;
      case FieldKind::String: *static_cast<std::string*>(addr) = v.get<std::string>(); break;
      // File and path can be empty, as CheckScalar has already put this value through the same
      // reader and would have reported it there.
      case FieldKind::Color: *static_cast<Color*>(addr) = ReadColor(v, "", ""); break;
      case FieldKind::Vec2: *static_cast<Vec2*>(addr) = Vec2(v[0].get<float>(), v[1].get<float>()); break;
      case FieldKind::Vec3: *static_cast<Vec3*>(addr) = ReadVec3(v, "", ""); break;
      case FieldKind::Template:
        // Only points at the template; one that has not been read stays so until TemplateRef::Get.
        static_cast<TemplateRef*>(addr)->ptr = v.is_null() ? nullptr : &NamedTemplate(v.get<std::string>(), "", "");
        break;
      case FieldKind::Material:
        *static_cast<MaterialRef*>(addr) = v.is_null() ? nullptr : materials.at(v.get<std::string>());
        break;
      case FieldKind::Sprite:
        *static_cast<SpriteRef*>(addr) = v.is_null() ? nullptr : sprites.at(v.get<std::string>());
        break;
      case FieldKind::Sound:
        *static_cast<SoundRef*>(addr) = v.is_null() ? nullptr : sounds.at(v.get<std::string>());
        break;
      case FieldKind::Object:
      case FieldKind::Component:
      // The target may not be built yet, so the reference is noted and ResolveRefs fills it in
      // afterwards.
      case FieldKind::Method: refs.push_back({comp, &f, addr, &v, scope}); break;
    }
  }

  // Creates one object with its components and, by recursion, its children. Plain values are set
  // at once, references are collected in refs, and scopeRoots records the object that each
  // template copy became, which is where ResolveRefs starts that copy's paths.
  std::shared_ptr<GameObject> BuildObject(const ObjectDesc& d, std::vector<PendingRef>& refs,
                                          std::map<int, GameObject*>& scopeRoots) {
    auto o = std::make_shared<GameObject>(d.name);
    o->SetTag(d.tag);
    o->SetLayer(d.layer);
    o->SetActive(d.active);
    o->SetLocalPosition(d.position);
    o->SetLocalRotation(d.rotation);
    o->SetLocalScale(d.scale);
    if (d.scope) scopeRoots[d.scope] = o.get();
    for (auto& cd : d.components) {
      Component* c = o->AddComponent(*cd.cls);
      c->SetEnabled(cd.enabled);
      for (auto& v : cd.values) {
        void* addr = v.field->address(*c);
        if (v.field->isList) {
          // The list gets its final size first, because refs keeps the addresses of its elements.
          v.field->resize(addr, v.value->size());
          for (size_t i = 0; i < v.value->size(); ++i)
            ApplyScalar(*v.field, v.field->element(addr, i), (*v.value)[i], c, v.scope, refs);
        } else {
          ApplyScalar(*v.field, addr, *v.value, c, v.scope, refs);
        }
      }
    }
    for (auto& ch : d.children) {
      auto child = BuildObject(ch, refs, scopeRoots);
      child->SetParent(o.get(), false);
    }
    return o;
  }

  // Fills the collected references, so it must run after every object has been built. A path with
  // a scope starts at that copy's root, an unscoped one in a template build at the single root,
  // and an unscoped one in a scene by the name of a root object.
  void ResolveRefs(std::vector<PendingRef>& refs, const std::vector<GameObject*>& roots, bool templateBuild,
                   std::map<int, GameObject*>& scopeRoots) {
    auto resolve = [&](int scope, const std::string& path, GameObject* holder) -> GameObject* {
      if (scope != 0 || templateBuild) {
        GameObject* base = scope != 0 ? scopeRoots[scope] : roots.front();
        // Looking up an unknown scope adds a null entry, which ends here as no target.
        if (!base) return nullptr;
        return path.empty() ? base : base->FindChild(path);
      }
      size_t slash = path.find('/');
      std::string first = path.substr(0, slash);
      for (GameObject* r : roots)
        if (r->Name() == first) {
          if (slash == std::string::npos) return r;
          if (auto* f = r->FindChild(path.substr(slash + 1))) return f;
        }
      (void)holder;
      return nullptr;
    };
    for (auto& r : refs) {
      const json& v = *r.value;
      if (r.field->kind == FieldKind::Method) {
        auto* b = static_cast<MethodBinding*>(r.address);
        // A missing or null "object" means the object that holds the binding, as in
        // CheckReferences.
        GameObject* target = (!v.contains("object") || v["object"].is_null())
                                 ? &r.component->Owner()
                                 : resolve(r.scope, v["object"].get<std::string>(), &r.component->Owner());
        b->object = target ? target->SelfRef() : Ref<GameObject>();
        b->method = v["method"].get<std::string>();
        b->component = v.contains("component") ? v["component"].get<std::string>() : "";
        // The argument is kept as text whatever its JSON type: "go" gives go, true gives true and
        // 5 gives 5. Null counts as no argument.
        b->hasArg = v.contains("arg") && !v["arg"].is_null();
        if (b->hasArg) {
          const json& a = v["arg"];
          b->argText = a.is_string()    ? a.get<std::string>()
                       : a.is_boolean() ? (a.get<bool>() ? "true" : "false")
                                        : a.dump();
        }
        continue;
      }
      if (v.is_null()) continue;
      GameObject* target = resolve(r.scope, v.get<std::string>(), &r.component->Owner());
      if (!target) continue;  // checked when the file was read
      if (r.field->kind == FieldKind::Object) {
        *static_cast<Ref<GameObject>*>(r.address) = target->SelfRef();
      } else {
        // When several components fit, the first in the object's order is taken.
        for (auto& c : target->Components()) {
          if (r.field->accepts(*c)) {
            r.field->assignRef(r.address, c);
            break;
          }
        }
      }
    }
  }
};

ContentStore::ContentStore(std::string contentDir) : impl_(std::make_unique<Impl>()), dir_(std::move(contentDir)) {
  impl_->dir = dir_;
  // Templates and folder readers reach the store through this plain pointer, so the store has to
  // stay at one address.
  impl_->owner = this;
}

// Defined here because destroying the unique_ptr needs the complete Impl.
ContentStore::~ContentStore() = default;

// Returns the names in the order of scenes.json, or none when that file does not exist. Only the
// form of each name is checked; a scene file that is missing shows up when Scene() is called.
std::vector<std::string> ContentStore::SceneList() {
  std::string file = (fs::path(dir_) / "scenes" / "scenes.json").string();
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  json doc = ReadJsonFile(file);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw ContentError(file, "/scenes", "expected an array of scene names");
  std::vector<std::string> out;
  for (size_t i = 0; i < doc["scenes"].size(); ++i) {
    auto& v = doc["scenes"][i];
    if (!v.is_string()) throw ContentError(file, "/scenes/" + std::to_string(i), "expected a scene name");
    if (!IsContentFileName(v.get<std::string>()))
      throw ContentError(file, "/scenes/" + std::to_string(i),
                         "\"" + v.get<std::string>() + "\" is not a scene name inside scenes/");
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::shared_ptr<const SceneDesc> ContentStore::Scene(std::string_view name) {
  std::string key(name);
  // A scene is parsed once and then shared. One that fails is not stored, so the next call reads
  // it again.
  if (auto it = impl_->scenes.find(key); it != impl_->scenes.end()) return it->second;
  std::string file = (fs::path(dir_) / "scenes" / (key + ".json")).string();
  if (!IsContentFileName(key)) throw ContentError(file, "", "\"" + key + "\" is not a scene name inside scenes/");
  std::error_code ec;
  if (!fs::exists(file, ec)) throw ContentError(file, "", "no such scene \"" + key + "\"");
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  auto scene = ParseScene(ss.str(), file);
  // ParseScene made the object non-const, so casting the const away to set the name is allowed. It
  // is done before the scene is cached or returned.
  std::const_pointer_cast<SceneDesc>(scene)->name = key;
  impl_->scenes[key] = scene;
  return scene;
}

std::shared_ptr<const SceneDesc> ContentStore::ParseScene(const std::string& text, const std::string& file) {
  json doc = ParseContentJson(text, file, /*allowComments=*/true);
  if (!doc.is_object()) throw ContentError(file, "", "expected a scene object {\"objects\": [...]}");
  auto scene = std::make_shared<SceneDesc>();
  scene->file = file;
  for (auto& [k, v] : doc.items()) {
    if (k == "objects") {
      if (!v.is_array()) throw ContentError(file, "/objects", "expected an array of objects");
      for (size_t i = 0; i < v.size(); ++i)
        scene->objects.push_back(impl_->ParseObject(v[i], file, "/objects/" + std::to_string(i), 0));
    } else if (k != "comment" && k != "_comment") {
      throw ContentError(file, "/" + k, "unknown scene property \"" + k + "\"");
    }
  }
  // The pointers are taken only now that objects has stopped growing, since adding to it could
  // move the earlier ones.
  std::vector<const ObjectDesc*> roots;
  for (auto& o : scene->objects) roots.push_back(&o);
  if (!roots.empty()) impl_->CheckReferences(roots, false, file);
  return scene;
}

// No content file asked for this template, so an error about its name carries an empty file and
// path.
const Template& ContentStore::GetTemplate(std::string_view name) { return impl_->GetTemplate(name, "", ""); }

// Does not read anything, so true means the template is known or has a file, not that the file
// will parse.
bool ContentStore::HasTemplate(std::string_view name) const {
  return impl_->templates.count(std::string(name)) || !impl_->FindTemplateFile(name).first.empty();
}

std::string ContentStore::TemplateFile(std::string_view name) const {
  if (auto it = impl_->templates.find(std::string(name)); it != impl_->templates.end()) return it->second->File();
  return impl_->FindTemplateFile(name).first;
}

// Makes a template from text, using the name as the file in error messages. It is stored only
// after parsing and checking have passed, and then takes the place of any earlier template of that
// name.
const Template& ContentStore::AddTemplate(const std::string& name, const std::string& text) {
  json doc = ParseContentJson(text, name, /*allowComments=*/true);
  auto t = std::make_unique<Template>();
  t->name_ = name;
  t->file_ = name;
  // Marks the name as being read, so text that starts from its own name is refused. Both ways out
  // below must remove it.
  impl_->loadingTemplates.insert(name);
  try {
    t->root_ = impl_->ParseObject(doc, name, "", 0);
    impl_->CheckReferences({&t->root_}, true, name);
  } catch (...) {
    impl_->loadingTemplates.erase(name);
    throw;
  }
  impl_->loadingTemplates.erase(name);
  auto& stored = impl_->templates[name];
  stored = std::move(t);
  return *stored;
}

// Runs in the middle of the game, so a content error is reported and answered with false instead
// of being thrown further.
bool ContentStore::ReadOnFirstUse(const Template& named) {
  // Looked up again by name because the caller has only a const template, and reading changes it.
  Template& t = *impl_->templates.at(named.Name());
  if (t.state_ == Template::State::Broken) return false;
  try {
    impl_->Read(t);
    return true;
  } catch (const ContentError& e) {
    // Reported once: the field that names it may be asked every frame.
    t.state_ = Template::State::Broken;
    if (reportError) reportError(e.what());
    return false;
  }
}

// Gives null for an empty reference and for a template whose read failed. Once read, a template is
// returned at once; until then the call may read and parse its file.
const Template* TemplateRef::Get() const {
  if (!ptr || ptr->state_ == Template::State::Read) return ptr;
  return ptr->store_->ReadOnFirstUse(*ptr) ? ptr : nullptr;
}

void ContentStore::LoadAssetsOrReport() {
  // Asked for by name while the game runs (a renderer, a component's lookup): a broken asset
  // file is an error of its own, not the end of the running scene.
  try {
    impl_->LoadAssets();
  } catch (const ContentError& e) {
    if (reportError) reportError(e.what());
  }
}

void ContentStore::AddMaterial(const Material& m) {
  // The files are loaded first, or a later load would replace this material with a file's entry of
  // the same name.
  LoadAssetsOrReport();
  impl_->materials[m.name] = std::make_shared<Material>(m);
}

// An unknown name gives null, not an error, unlike a material named in a content file, which
// CheckScalar refuses.
MaterialRef ContentStore::GetMaterial(std::string_view name) {
  LoadAssetsOrReport();
  auto it = impl_->materials.find(std::string(name));
  return it == impl_->materials.end() ? nullptr : it->second;
}

SpriteRef ContentStore::GetSprite(std::string_view name) {
  LoadAssetsOrReport();
  auto it = impl_->sprites.find(std::string(name));
  return it == impl_->sprites.end() ? nullptr : it->second;
}

SoundRef ContentStore::GetSound(std::string_view name) {
  LoadAssetsOrReport();
  auto it = impl_->sounds.find(std::string(name));
  return it == impl_->sounds.end() ? nullptr : it->second;
}

std::vector<SoundRef> ContentStore::Sounds() {
  LoadAssetsOrReport();
  std::vector<SoundRef> out;
  for (const auto& [name, sound] : impl_->sounds) out.push_back(sound);
  // The map has no fixed order, so sorting by name keeps the list the same from run to run.
  std::sort(out.begin(), out.end(), [](const SoundRef& a, const SoundRef& b) { return a->name < b->name; });
  return out;
}

// Builds a single tree by the template rule: unscoped paths start at its root, so a reference
// cannot lead outside it.
std::shared_ptr<GameObject> ContentStore::Build(const ObjectDesc& desc, const std::string& file) {
  std::vector<PendingRef> refs;
  std::map<int, GameObject*> scopeRoots;
  auto root = impl_->BuildObject(desc, refs, scopeRoots);
  impl_->ResolveRefs(refs, {root.get()}, true, scopeRoots);
  return root;
}

std::vector<std::shared_ptr<GameObject>> ContentStore::BuildScene(const SceneDesc& scene) {
  std::vector<PendingRef> refs;
  // One map serves all roots, as scope numbers are unique within the store and copies under
  // different roots cannot clash.
  std::map<int, GameObject*> scopeRoots;
  std::vector<std::shared_ptr<GameObject>> out;
  std::vector<GameObject*> raw;
  for (auto& d : scene.objects) {
    out.push_back(impl_->BuildObject(d, refs, scopeRoots));
    raw.push_back(out.back().get());
  }
  // Waits until every root is built, so an object may refer to one that stands further down the
  // scene.
  if (!raw.empty()) impl_->ResolveRefs(refs, raw, false, scopeRoots);
  return out;
}

}  // namespace rc
