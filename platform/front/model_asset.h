#pragma once
// Models from content/models: binary glTF files read through tinygltf into what the
// renderer draws (one vertex buffer per model, materials resolved once at load), a
// skeleton, clips resampled to a fixed rate, and named sockets ("grip.R", "muzzle").
// glTF is right-handed and the scene left-handed: the load mirrors x. GL-free.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/math.h"
#include "platform/front/mat4.h"

namespace vt::front {

// Joints a skin may have: the skinning shaders' matrix array (ES 3.0 guarantees 256
// vertex uniform vectors; 32 matrices take half).
constexpr int kMaxSkinJoints = 32;

// 56 bytes: what the skinned and static model shaders read per vertex.
struct ModelVertex {
    float pos[3];
    float nrm[3];
    float color[4];    // rgb (gamma encoded), material layer
    float extra[2];    // glow (> 0: unlit), tint (1: takes the instance's accent colour)
    std::uint8_t joints[4];
    std::uint8_t weights[4];  // out of 255
};
static_assert(sizeof(ModelVertex) == 56);

struct Skeleton {
    std::vector<std::string> names;
    std::vector<int> parent;           // -1 for a root; parents come before children
    std::vector<Vec3> rest_t;
    std::vector<Quat> rest_r;
    std::vector<Mat4> inverse_bind;
    int find(std::string_view name) const;
    std::size_t size() const { return names.size(); }
};

// A clip sampled at `rate` keys a second: frames x joints rotations and translations.
struct Clip {
    std::string name;
    float duration = 0;
    bool loop = false;
    float rate = 30;
    int frames = 0;
    std::vector<Quat> rot;
    std::vector<Vec3> pos;
};

struct Socket {
    std::string name;
    int joint = -1;  // the joint it hangs on; -1: the model's own space
    Mat4 local;
};

struct ModelAsset {
    std::string name;
    std::vector<ModelVertex> vertices;
    std::vector<std::uint32_t> indices;
    Skeleton skeleton;
    std::vector<Clip> clips;
    std::vector<Socket> sockets;
    Vec3 lo{}, hi{};  // bounds of the bind pose
    int triangles() const { return static_cast<int>(indices.size() / 3); }
    int clip_index(std::string_view clip) const;
    const Socket* socket(std::string_view socket) const;
};

// Parses a .glb held in memory. False with `error` set on a malformed file or one this
// renderer cannot draw (more joints than kMaxSkinJoints, children before parents).
bool load_model(const std::vector<unsigned char>& glb, std::string_view name, ModelAsset& out, std::string& error);

// Every model the game draws, loaded once from the content (models/<file>.glb); missing or broken
// files are logged and leave their slot empty (the caller draws its stand-in).
class ModelLibrary {
public:
    enum Id : int {
        Grunt, Heavy, Scout,
        Knife, Pistol, Smg, Rifle, Shotgun, Sniper, HeavyGun,
        Crate, Barrel, Sandbags, Pallet, Lamp, Fixture, DoorFrame,  // props: the unit box, sized by the object
        HealthKit, Coins,  // pickups: the unit box too, named by their MeshRenderer's shape
        // First-person arms holding each gun kind, in that gun's space (the gun order above).
        ArmsKnife, ArmsPistol, ArmsSmg, ArmsRifle, ArmsShotgun, ArmsSniper, ArmsHeavy,
        Count
    };
    static const char* file_of(Id id);
    // The unit-box model (a prop or a pickup) whose file is `file`, or -1.
    static int unit_model_named(std::string_view file);
    void load(const Assets& content);
    const ModelAsset* get(Id id) const { return models_[id] ? models_[id].get() : nullptr; }
    const std::string& content_dir() const { return dir_; }
    bool loaded() const { return loaded_; }

private:
    std::unique_ptr<ModelAsset> models_[Count];
    std::string dir_;
    bool loaded_ = false;
};

}  // namespace vt::front
