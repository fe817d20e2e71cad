#pragma once
// Scenes, templates and assets read from content/ as JSON.
//
// An object in a scene or template file:
//   { "name": "Rocket", "tag": "Rocket", "layer": 2, "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "RocketController", "speed": 70, "MyCam": "MyCam",
//                       "ExplosionDrop": "ExplosionBlast" } ],   // a number, an object, a template
//     "children": [ ... ],
//     "template": "OtherTemplate",  // optional: start from a copy of a template, then override
//     "sourcePath": "/criminals/2"  // optional: the JSON path errors name instead of its own
//   }
// A scene file: { "objects": [ ... ] }. A template file: one object. A reference to another
// object is the path of names from the file's roots ("Canvas/WinPanel/ContinueButton"), or,
// inside a template, from the template's root ("" is the root itself).
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/assets.h"
#include "platform/math.h"

namespace rc {

class GameObject;
class Engine;
class ContentStore;
struct ClassInfo;
struct FieldInfo;

/// Bad content: the message names the file, the JSON path and what was expected.
class ContentError : public std::runtime_error {
 public:
  ContentError(const std::string& file, const std::string& jsonPath, const std::string& what);
  std::string file, jsonPath;
};

/// Whether a name from content data (a template, scene or anim file name) stays inside its
/// content folder once it becomes a path: relative, with no ".." part and no backslash.
bool IsContentFileName(std::string_view name);

/// Parses content JSON; any fault (bad syntax, a number beyond a double such as 1e400) is a
/// ContentError naming the file and the JSON path where reading stopped.
nlohmann::json ParseContentJson(const std::string& text, const std::string& file, bool allowComments);

/// An object description, checked when its file is read.
struct ObjectDesc {
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  struct Value {
    const FieldInfo* field = nullptr;
    // Kept as JSON (checked when the file was read) and applied at each copy.
    std::shared_ptr<nlohmann::json> value;
    // Which copy of a template its references resolve in: 0 for the file's own objects.
    int scope = 0;
    std::string jsonPath;
  };
  struct ComponentDesc {
    const ClassInfo* cls = nullptr;
    bool enabled = true;
    std::string jsonPath;
    std::vector<Value> values;
  };
  std::vector<ComponentDesc> components;
  std::vector<ObjectDesc> children;
  std::string jsonPath;
  /// Non-zero on the root of a template copied into this file (its references resolve there).
  int scope = 0;
};

/// A stored object tree that the game copies into the scene.
class Template {
 public:
  const std::string& Name() const { return name_; }
  const ObjectDesc& Root() const { return root_; }
  const std::string& File() const { return file_; }

 private:
  friend class ContentStore;
  friend struct TemplateRef;
  // A template that a field names is read on its first use (TemplateRef::Get).
  enum class State { Unread, Read, Broken };
  std::string name_, file_;
  ObjectDesc root_;
  State state_ = State::Read;
  ContentStore* store_ = nullptr;
};

struct SceneDesc {
  std::string name, file;
  std::vector<ObjectDesc> objects;
};

/// Turns a file written in a folder's own format (a level, say) into an object description in
/// the template format above. It reports bad input itself, as a ContentError naming `file` and
/// the path inside it, because the description it returns has paths of its own.
using TemplateReader = nlohmann::json (*)(const nlohmann::json& doc, const std::string& file, ContentStore& store);

/// Makes GetTemplate look in content/<folder>/ for a name that templates/ does not have, reading
/// the file through `reader`. Called at program start, before any store exists.
void RegisterTemplateFolder(const char* folder, TemplateReader reader);

class ContentStore {
 public:
  explicit ContentStore(std::string contentDir);
  ~ContentStore();
  const std::string& Dir() const { return dir_; }

  /// Scene names by build index, from scenes/scenes.json.
  std::vector<std::string> SceneList();
  /// Reads and checks a scene file; throws ContentError.
  std::shared_ptr<const SceneDesc> Scene(std::string_view name);
  /// Reads and checks a template (cached); throws ContentError.
  const Template& GetTemplate(std::string_view name);
  bool HasTemplate(std::string_view name) const;
  /// The file a template is read from (templates/ first, then the registered folders); empty
  /// when there is none.
  std::string TemplateFile(std::string_view name) const;
  /// Shared material by name (materials/*.json); nullptr if unknown.
  MaterialRef GetMaterial(std::string_view name);
  SpriteRef GetSprite(std::string_view name);
  SoundRef GetSound(std::string_view name);
  /// Every sound of the content, in order of name.
  std::vector<SoundRef> Sounds();

  /// Builds the object tree of a description (not yet part of the scene): objects, components,
  /// field values; references between objects of the same build are resolved at the end.
  std::shared_ptr<GameObject> Build(const ObjectDesc& desc, const std::string& file);
  /// Builds every root object of a scene, resolving references across all of them.
  std::vector<std::shared_ptr<GameObject>> BuildScene(const SceneDesc& scene);

  /// Parses a scene or template from text (for tests); throws ContentError.
  std::shared_ptr<const SceneDesc> ParseScene(const std::string& json, const std::string& file);
  const Template& AddTemplate(const std::string& name, const std::string& json);
  void AddMaterial(const Material& m);

  /// Where errors found outside a scene or template load go (the engine's error list).
  std::function<void(const std::string&)> reportError;

 private:
  friend struct TemplateRef;
  void LoadAssetsOrReport();
  // A named template's first use: reads it, or reports why it cannot be read.
  bool ReadOnFirstUse(const Template& t);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string dir_;
};

}  // namespace rc
