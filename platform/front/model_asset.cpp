/*
 * Turns binary glTF held in memory into the drawable form, and fills the library with one model
 * per Id. load_model works in a fixed order: the skeleton first, since load_mesh checks vertex
 * joints against its size, then the nodes as meshes or sockets, then the clips, which start from
 * the skeleton's rest pose. Reader is the path from the file's buffers to numbers, and geometry
 * and transforms pass through mirror before they are stored. A failure sets the error text and
 * stops that model alone; ModelLibrary::load logs it and goes on to the next.
 */
#include "platform/front/model_asset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>  // for tinygltf's implementation below

#include "platform/engine/log.h"
#include "platform/front/materials.h"

// The library's own implementation, built here once. No images and no file access: a
// model is one self-contained .glb read through the content reader, so nothing in a file can
// make the loader open another path.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace vt::front {

namespace {

constexpr int kMaxJoints = kMaxSkinJoints;
constexpr float kRate = 30;

// glTF is right-handed, the scene left-handed: mirroring x maps one to the other.
Vec3 mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
// A rotation axis mirrors the opposite way to a position: x stays while y and z change sign. A
// quarter turn about y that took +z to +x becomes one that takes +z to -x.
Quat mirror(const Quat& q) { return {q.x, -q.y, -q.z, q.w}; }
// Flips the sign where exactly one of row and column is x, which is the mirror applied on both
// sides of m. Mirrored matrices therefore compose as the originals did: mirror(a * b) equals
// mirror(a) * mirror(b).
Mat4 mirror(const Mat4& m) {
    Mat4 r = m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if ((i == 0) != (j == 0)) r.at(i, j) = -m.at(i, j);
    return r;
}

// Reads element `i` of an accessor as floats (normalised integers scaled to 0..1).
class Reader {
public:
    // Every early return leaves data_ null and count_ 0, so a missing or malformed accessor shows
    // up as ok() being false; callers may pass -1 for an absent one. The reader keeps pointers
    // into the model, which has to outlive it.
    Reader(const tinygltf::Model& m, int accessor) {
        if (accessor < 0 || accessor >= static_cast<int>(m.accessors.size())) return;
        acc_ = &m.accessors[static_cast<std::size_t>(accessor)];
        if (acc_->bufferView < 0 || acc_->bufferView >= static_cast<int>(m.bufferViews.size())) return;
        const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(acc_->bufferView)];
        if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return;
        const auto& buf = m.buffers[static_cast<std::size_t>(v.buffer)].data;
        width_ = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(acc_->type));
        comp_ = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(acc_->componentType));
        if (width_ <= 0 || comp_ <= 0) return;
        // A stride of 0 means the elements are tightly packed.
        stride_ = v.byteStride ? v.byteStride : static_cast<std::size_t>(width_ * comp_);
        const std::size_t start = v.byteOffset + acc_->byteOffset;
        // The last element needs only its own bytes, not a whole stride. Ten elements of 3 floats
        // at stride 24 need 24 x 9 + 12 = 228 bytes past the start, not 240.
        const std::size_t need = acc_->count ? start + stride_ * (acc_->count - 1) + static_cast<std::size_t>(width_ * comp_) : start;
        if (need > buf.size() || need > v.byteOffset + v.byteLength) return;
        data_ = buf.data() + start;
        count_ = acc_->count;
    }
    // Tests the component count as well as the data: 3 for a vector, 4 for a quaternion, 16 for a
    // matrix. Call it before get, which checks neither the element nor the component it is given.
    bool ok(int width) const { return data_ && width_ == width; }
    std::size_t count() const { return count_; }
    float get(std::size_t i, int c) const {
        const unsigned char* p = data_ + i * stride_ + static_cast<std::size_t>(c * comp_);
        switch (acc_->componentType) {
            // Copied byte by byte because the buffer promises no alignment for a float.
            case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); return f; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return acc_->normalized ? p[0] / 255.0f : p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s; std::memcpy(&s, p, 2);
                return acc_->normalized ? s / 65535.0f : s;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { std::uint32_t u; std::memcpy(&u, p, 4); return static_cast<float>(u); }
            default: return 0;
        }
    }
    // Goes through float, which holds whole numbers exactly up to 16777216.
    std::uint32_t index(std::size_t i) const { return static_cast<std::uint32_t>(get(i, 0)); }

private:
    const tinygltf::Accessor* acc_ = nullptr;
    const unsigned char* data_ = nullptr;
    std::size_t count_ = 0, stride_ = 0;
    int width_ = 0, comp_ = 0;
};

Mat4 node_local(const tinygltf::Node& n) {
    // A full matrix takes precedence over separate parts. Both sides are column-major, so the 16
    // numbers copy straight across; without a matrix, each absent part keeps its identity value.
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    Vec3 t{}, s{1, 1, 1};
    Quat r{};
    if (n.translation.size() == 3) t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.rotation.size() == 4) r = Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    return trs(t, r, s);
}

// "cloth_uniform" is cloth, "glow_visor" glows, "paint_furniture" and "wood_tint" take
// the colour the draw gives (a gun's furniture, a prop's scene colour).
void material_of(const std::string& name, float& layer, float& glow, float& tint) {
    // With no underscore, find returns npos and the whole name is the word. "wood_tint" looks up
    // "wood" and also gets tint 1, because the tint test below searches the full name.
    const std::string_view word = std::string_view(name).substr(0, name.find('_'));
    const Material m = material_named(word, Material::Paint);
    layer = static_cast<float>(m);
    glow = m == Material::Glow ? 1.6f : 0.0f;
    tint = name.find("furniture") != std::string::npos || name.find("tint") != std::string::npos ? 1.0f : 0.0f;
}

// The value of a sampler at time t (keys in `in`, linear or step), into out[0..width).
void sample_channel(const Reader& in, const Reader& out, bool step, float t, int width, float* v) {
    // hi becomes the first key not earlier than t, and the value lies between it and the key
    // before. With keys at 0, 0.5 and 1 and t = 0.6, hi is 2, a is 1 and f is 0.1 / 0.5 = 0.2.
    // Past the last key, a and b are both that key, so its value holds; before the first, the
    // first key holds. Components are mixed one by one, so a rotation has to be normalised by the
    // caller.
    const std::size_t n = std::min(in.count(), out.count());
    std::size_t hi = 0;
    while (hi < n && in.get(hi, 0) < t) ++hi;
    const std::size_t a = hi == 0 ? 0 : hi - 1, b = std::min(hi, n - 1);
    float f = 0;
    if (a != b && !step) f = (t - in.get(a, 0)) / std::max(1e-6f, in.get(b, 0) - in.get(a, 0));
    if (hi == 0) f = 0;
    for (int c = 0; c < width; ++c) v[c] = out.get(a, c) + (out.get(b, c) - out.get(a, c)) * std::clamp(f, 0.0f, 1.0f);
}

// Appends the mesh's triangles to the model's single vertex and index lists. The node's own
// transform is not applied, so vertices are taken as already being in model space. On failure,
// whatever was appended so far stays in out.
bool load_mesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, bool skinned, ModelAsset& out, std::string& error) {
    for (const tinygltf::Primitive& p : mesh.primitives) {
        // A mode of -1 means the file named none, and glTF's default is triangles. Points, lines
        // and strips are passed over without an error.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        auto attr = [&](const char* a) { auto it = p.attributes.find(a); return it == p.attributes.end() ? -1 : it->second; };
        Reader pos(m, attr("POSITION")), nrm(m, attr("NORMAL")), joints(m, attr("JOINTS_0")), weights(m, attr("WEIGHTS_0"));
        if (!pos.ok(3) || !nrm.ok(3) || nrm.count() != pos.count()) {
            error = "a primitive lacks positions or normals";
            return false;
        }
        if (skinned && (!joints.ok(4) || !weights.ok(4) || joints.count() != pos.count() || weights.count() != pos.count())) {
            error = "a skinned primitive lacks joints or weights";
            return false;
        }
        float rgb[3] = {1, 1, 1}, layer = static_cast<float>(Material::Paint), glow = 0, tint = 0;
        if (p.material >= 0 && p.material < static_cast<int>(m.materials.size())) {
            const tinygltf::Material& mat = m.materials[static_cast<std::size_t>(p.material)];
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            for (int c = 0; c < 3 && c < static_cast<int>(f.size()); ++c) rgb[c] = static_cast<float>(f[static_cast<std::size_t>(c)]);
            material_of(mat.name, layer, glow, tint);
        }
        // Indices count from the start of their own primitive, so they are shifted by the vertices
        // already stored: after 24 vertices, index 5 becomes 29.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (std::size_t i = 0; i < pos.count(); ++i) {
            ModelVertex v{};
            const Vec3 q = mirror(Vec3{pos.get(i, 0), pos.get(i, 1), pos.get(i, 2)});
            const Vec3 nn = mirror(Vec3{nrm.get(i, 0), nrm.get(i, 1), nrm.get(i, 2)});
            v.pos[0] = q.x; v.pos[1] = q.y; v.pos[2] = q.z;
            v.nrm[0] = nn.x; v.nrm[1] = nn.y; v.nrm[2] = nn.z;
            v.color[0] = rgb[0]; v.color[1] = rgb[1]; v.color[2] = rgb[2]; v.color[3] = layer;
            v.extra[0] = glow; v.extra[1] = tint;
            if (skinned) {
                float sum = 0;
                for (int c = 0; c < 4; ++c) sum += weights.get(i, c);
                for (int c = 0; c < 4; ++c) {
                    const float j = joints.get(i, c);
                    // Checked before narrowing to a byte. The skeleton has at most kMaxJoints
                    // entries, so an accepted number fits. A bad joint is refused even when its
                    // weight is 0.
                    if (j < 0 || j >= static_cast<float>(out.skeleton.size())) {
                        error = "a vertex names a joint the skin lacks";
                        return false;
                    }
                    v.joints[c] = static_cast<std::uint8_t>(j);
                    // Dividing by the sum lets weights that do not add up to 1 still share out
                    // 255: both 0.75 and 0.25, and 3 and 1, become 191 and 64. The floor on the
                    // sum avoids dividing by zero when all four are 0.
                    v.weights[c] = static_cast<std::uint8_t>(std::lround(255.0f * weights.get(i, c) / std::max(sum, 1e-6f)));
                }
            } else {
                // Full weight on joint 0, since v started zeroed.
                v.weights[0] = 255;
            }
            out.lo = {std::min(out.lo.x, q.x), std::min(out.lo.y, q.y), std::min(out.lo.z, q.z)};
            out.hi = {std::max(out.hi.x, q.x), std::max(out.hi.y, q.y), std::max(out.hi.z, q.z)};
            out.vertices.push_back(v);
        }
        Reader idx(m, p.indices);
        // A primitive without indices arrives here as -1 and is refused too.
        if (!idx.ok(1) || idx.count() % 3) {
            error = "a primitive has no triangle list";
            return false;
        }
        for (std::size_t i = 0; i < idx.count(); i += 3) {
            const std::uint32_t a = idx.index(i), b = idx.index(i + 1), c = idx.index(i + 2);
            // Compared before base is added, so a primitive cannot reach into the vertices of
            // another.
            if (std::max({a, b, c}) >= pos.count()) {
                error = "an index is past the primitive's vertices";
                return false;
            }
            // The mirror turns the winding over; swap two corners to keep it.
            out.indices.insert(out.indices.end(), {base + a, base + c, base + b});
        }
    }
    return true;
}

}  // namespace

int Skeleton::find(std::string_view n) const {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == n) return static_cast<int>(i);
    return -1;
}

int ModelAsset::clip_index(std::string_view c) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == c) return static_cast<int>(i);
    return -1;
}

// The pointer refers into the sockets vector and holds only while that vector is left unchanged.
const Socket* ModelAsset::socket(std::string_view s) const {
    for (const Socket& k : sockets)
        if (k.name == s) return &k;
    return nullptr;
}

// Clears out first and fills it as it goes, so after a false return its contents are partial and
// not for use.
bool load_model(const std::vector<unsigned char>& glb, std::string_view name, ModelAsset& out, std::string& error) {
    out = ModelAsset{};
    out.name = name;
    // Inverted bounds, so that the first vertex replaces both.
    out.lo = {1e9f, 1e9f, 1e9f};
    out.hi = {-1e9f, -1e9f, -1e9f};
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    // The limit is 64 x 1048576 = 67108864 bytes, which also lets the size fit the unsigned cast.
    // An empty or oversized input never reaches the parser, leaving err blank and the general
    // message in use.
    if (glb.empty() || glb.size() > 64u << 20 ||
        !loader.LoadBinaryFromMemory(&m, &err, &warn, glb.data(), static_cast<unsigned>(glb.size()))) {
        error = err.empty() ? "not a binary glTF file" : err;
        return false;
    }
    const bool skinned = !m.skins.empty();
    // Maps a node's number to its joint number, -1 for a node that is no joint. Parents, sockets
    // and clip channels are all resolved through it.
    std::vector<int> joint_of_node(m.nodes.size(), -1);
    if (skinned) {
        // Only the first skin is read; joint numbers in vertices refer to its list.
        const tinygltf::Skin& skin = m.skins[0];
        if (skin.joints.empty() || skin.joints.size() > kMaxJoints) {
            error = "the skin has no joints or more than the shaders take";
            return false;
        }
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            const int node = skin.joints[j];
            if (node < 0 || node >= static_cast<int>(m.nodes.size()) || joint_of_node[static_cast<std::size_t>(node)] >= 0) {
                error = "a joint names no node or names one twice";
                return false;
            }
            joint_of_node[static_cast<std::size_t>(node)] = static_cast<int>(j);
        }
        Skeleton& s = out.skeleton;
        s.parent.assign(skin.joints.size(), -1);
        // glTF lists children, so parents are found by walking every child link. A joint whose
        // parent node is not itself a joint gets -1 and counts as a root.
        for (std::size_t n = 0; n < m.nodes.size(); ++n)
            for (int child : m.nodes[n].children)
                if (child >= 0 && child < static_cast<int>(m.nodes.size()) && joint_of_node[static_cast<std::size_t>(child)] >= 0)
                    s.parent[static_cast<std::size_t>(joint_of_node[static_cast<std::size_t>(child)])] = joint_of_node[n];
        Reader ibm(m, skin.inverseBindMatrices);
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            // With each parent earlier than its child, one pass from front to back can compose a
            // whole pose. It also rules out cycles.
            if (s.parent[j] >= static_cast<int>(j)) {
                error = "a joint comes before its parent";
                return false;
            }
            const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(skin.joints[j])];
            s.names.push_back(n.name);
            const Mat4 local = node_local(n);
            // Column 3 is the translation whichever way the node stated its transform.
            s.rest_t.push_back(mirror(local.column(3)));
            Quat r{};
            if (n.rotation.size() == 4) r = Quat{float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]), float(n.rotation[3])};
            s.rest_r.push_back(mirror(r));
            // Stays identity when the file gives no inverse bind matrices, which is glTF's
            // default.
            Mat4 inv;
            if (ibm.ok(16) && ibm.count() > j)
                for (int c = 0; c < 16; ++c) inv.m[c] = ibm.get(j, c);
            s.inverse_bind.push_back(mirror(inv));
        }
    }
    for (std::size_t n = 0; n < m.nodes.size(); ++n) {
        const tinygltf::Node& node = m.nodes[n];
        if (node.mesh >= 0 && node.mesh < static_cast<int>(m.meshes.size())) {
            if (!load_mesh(m, m.meshes[static_cast<std::size_t>(node.mesh)], skinned && node.skin >= 0, out, error)) return false;
            continue;
        }
        // Joints are already in the skeleton and do not become sockets.
        if (joint_of_node[n] >= 0) continue;
        // A socket: a plain node, hung on the joint that lists it as a child, if any.
        Socket k{node.name, -1, mirror(node_local(node))};
        for (std::size_t p = 0; p < m.nodes.size(); ++p)
            for (int child : m.nodes[p].children)
                if (child == static_cast<int>(n)) k.joint = joint_of_node[p];
        out.sockets.push_back(std::move(k));
    }
    if (out.indices.empty()) {
        error = "no triangles";
        return false;
    }
    // Clips, resampled at a fixed rate so that a pose is two keys and a mix.
    const std::size_t joints = out.skeleton.size();
    for (const tinygltf::Animation& a : m.animations) {
        if (!joints) break;
        Clip c;
        c.name = a.name;
        c.rate = kRate;
        // The clip lasts until the latest final key among its samplers, counting on key times to
        // rise.
        for (const tinygltf::AnimationSampler& s : a.samplers) {
            Reader in(m, s.input);
            if (in.ok(1) && in.count()) c.duration = std::max(c.duration, in.get(in.count() - 1, 0));
        }
        // The extra frame covers the end: 0.5 s gives 15 + 1 = 16 frames, 0.51 s gives 16 + 1 =
        // 17. A clip with no duration still has one frame.
        c.frames = static_cast<int>(std::ceil(c.duration * kRate)) + 1;
        // Beyond this, about 55 minutes at 30 keys a second, the clip is left out and the model
        // still loads.
        if (c.frames > 100000) continue;
        c.rot.resize(static_cast<std::size_t>(c.frames) * joints);
        c.pos.resize(c.rot.size());
        // Every frame starts as the rest pose, so a joint without a channel holds still. Keys lie
        // frame by frame: with 10 joints, frame 2 of joint 3 is at 2 x 10 + 3 = 23.
        for (int f = 0; f < c.frames; ++f)
            for (std::size_t j = 0; j < joints; ++j) {
                c.rot[static_cast<std::size_t>(f) * joints + j] = out.skeleton.rest_r[j];
                c.pos[static_cast<std::size_t>(f) * joints + j] = out.skeleton.rest_t[j];
            }
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            if (ch.target_node < 0 || ch.target_node >= static_cast<int>(m.nodes.size())) continue;
            const int j = joint_of_node[static_cast<std::size_t>(ch.target_node)];
            if (j < 0 || ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) continue;
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
            const bool is_rot = ch.target_path == "rotation", is_pos = ch.target_path == "translation";
            Reader in(m, s.input), val(m, s.output);
            // Channels for scale or morph weights are skipped, as a clip stores only rotations and
            // translations.
            if ((!is_rot && !is_pos) || !in.ok(1) || !val.ok(is_rot ? 4 : 3) || !in.count()) continue;
            for (int f = 0; f < c.frames; ++f) {
                float v[4];
                // The last frame may fall past the end, as 16 / 30 = 0.533 does in a 0.51 s clip,
                // so its time is held at the duration.
                sample_channel(in, val, s.interpolation == "STEP", std::min(c.duration, static_cast<float>(f) / kRate), is_rot ? 4 : 3, v);
                const std::size_t at = static_cast<std::size_t>(f) * joints + static_cast<std::size_t>(j);
                if (is_rot) c.rot[at] = mirror(Quat{v[0], v[1], v[2], v[3]}.normalized());
                else c.pos[at] = mirror(Vec3{v[0], v[1], v[2]});
            }
        }
        // Looping is off unless the animation's extras hold a boolean "loop" set to true.
        c.loop = a.extras.Has("loop") && a.extras.Get("loop").IsBool() && a.extras.Get("loop").Get<bool>();
        out.clips.push_back(std::move(c));
    }
    return true;
}

const char* ModelLibrary::file_of(Id id) {
    // Indexed by Id, so the order must follow the enum exactly; a new model needs its entry at the
    // same position in both. Count itself is not a valid argument.
    static constexpr const char* kFiles[Count] = {
        "grunt",         "heavy",         "scout",        "gun_knife",     "gun_pistol",      "gun_smg",
        "gun_rifle",     "gun_shotgun",   "gun_sniper",   "gun_heavy",     "prop_crate",      "prop_barrel",
        "prop_sandbags", "prop_pallet",   "prop_lamp",    "prop_fixture",  "prop_door_frame", "pickup_health",
        "pickup_coins",  "arms_knife",    "arms_pistol",  "arms_smg",      "arms_rifle",      "arms_shotgun",
        "arms_sniper",   "arms_heavy"};
    return kFiles[id];
}

int ModelLibrary::unit_model_named(std::string_view file) {
    // Relies on the props and pickups standing together in the enum, from Crate to Coins. A new
    // unit-box model has to go inside that range to be found.
    for (int i = Crate; i <= Coins; ++i)
        if (file == file_of(static_cast<Id>(i))) return i;
    return -1;
}

void ModelLibrary::load(const Assets& content) {
    dir_ = content.root();
    // Set before anything is read: it records that loading was attempted, not that every model
    // arrived.
    loaded_ = true;
    for (int i = 0; i < Count; ++i) {
        const std::string name = std::string("models/") + file_of(static_cast<Id>(i)) + ".glb";
        auto model = std::make_unique<ModelAsset>();
        std::string error;
        std::vector<unsigned char> glb;
        // Parsing runs only if the read succeeded, so error comes from the step that failed.
        if (!content.read(name, glb, error) || !load_model(glb, file_of(static_cast<Id>(i)), *model, error)) {
            log_error("front: model ", content.where(name), ": ", error);
            // Drops a model kept from an earlier load, so get returns null for this Id.
            models_[i].reset();
            continue;
        }
        models_[i] = std::move(model);
    }
}

}  // namespace vt::front
