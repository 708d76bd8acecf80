#pragma once
// Scene and template files: JSON read and checked whole before anything is created.
//
// Scene file:    { "objects": [ OBJECT, ... ] }
// Template file: { "object": OBJECT }
// OBJECT: { "name", "tag", "layer", "active", "transform": { "position": [x,y,z],
//           "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z] },
//           "components": [ { "type": "Name", "enabled": true, "fields": { ... } } ],
//           "children": [ OBJECT, ... ] }
//   or an instance of a template: { "template": "Name", overrides of name, tag, layer,
//           active and transform, and extra "children" }.
// References are object paths: absolute from the scene roots in a scene file
// ("Canvas/Panel"), relative to the root in a template file ("" is the root).
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/assets.h"
#include "platform/engine/math.h"

namespace vt {

struct TypeInfo;
struct FieldInfo;

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    // Values already checked, references rewritten to indices into SceneDesc::objects.
    std::vector<std::pair<const FieldInfo*, nlohmann::json>> fields;
};

struct ObjectDesc {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{};
    Vec3 euler{};
    Vec3 scale{1, 1, 1};
    int parent = -1;  // index into SceneDesc::objects; -1 for a root
    std::vector<ComponentDesc> components;
};

struct SceneDesc {
    std::string file;
    std::vector<ObjectDesc> objects;  // depth first: parents before children
};

// Deepest bracket nesting a file may have; deeper files are refused before parsing.
constexpr int kMaxJsonDepth = 64;
constexpr int kMaxTemplateDepth = 16;
// Most objects one scene or template file may expand to, its templates' objects
// included; the largest shipped scene has a few hundred.
constexpr std::size_t kMaxSceneObjects = 100000;

// Scene and template names are content-relative names, never paths that leave it.
bool valid_asset_name(const std::string& name);

class TemplateCache {
public:
    explicit TemplateCache(std::shared_ptr<const Assets> assets) : assets_(std::move(assets)) {}
    // Thread-safe; nullptr with `error` set when missing or invalid.
    std::shared_ptr<const SceneDesc> get(const std::string& name, std::string& error);
    bool exists(const std::string& name) const;
    std::string path_of(const std::string& name) const;
    const std::shared_ptr<const Assets>& assets() const { return assets_; }
    void clear();

    // `chain` holds the templates being read above this one, to refuse cycles.
    std::shared_ptr<const SceneDesc> load(const std::string& name, std::vector<std::string>& chain, std::string& error);

private:
    std::shared_ptr<const Assets> assets_;
    std::recursive_mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const SceneDesc>> cache_;
};

// Reads and checks a scene file (a content name, "scenes/MainMenu.json"). nullptr with
// `error` set (one line naming the file, the object path and the field) when refused.
// `progress` goes from 0 to 0.9.
std::shared_ptr<SceneDesc> read_scene_file(const Assets& assets, const std::string& name, TemplateCache& templates,
                                           std::string& error, std::atomic<float>* progress = nullptr);
// Checks text as a scene (or, with is_template, a template) file named `file`.
std::shared_ptr<SceneDesc> read_scene_text(const std::string& file, const std::string& text, bool is_template,
                                           TemplateCache& templates, std::string& error,
                                           std::atomic<float>* progress = nullptr);

}  // namespace vt
