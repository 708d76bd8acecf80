#include "platform/kit/ragdoll.h"

#include <array>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/kit/limb_hit.h"
#include "platform/physics/character_joint.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace vt {

namespace {

enum class Shape { Box, Sphere, Capsule };

// One part at scale 1 (1.8 m): its centre, its size (a box's full extents; a capsule's
// radius and height; a sphere's radius), its share of the mass, its bone's head (the
// skeleton's rest pose, arms hanging; for every part but the hips also the joint to its
// parent part), the twist axis (along the bone, away from the joint) and how far it
// swings and twists (degrees each way).
struct Part {
    const char* name;
    int parent;  // index into kPartTable; -1 for the hips
    Shape shape;
    Vec3 centre;
    Vec3 size;
    float mass;
    Vec3 head;
    Vec3 axis;
    float swing, twist;
};

// Left is +x: the figure faces +z.
constexpr std::array<Part, Ragdoll::kParts> kPartTable = {{
    {"hips", -1, Shape::Box, {0, 0.99f, 0}, {0.32f, 0.2f, 0.2f}, 11, {0, 0.95f, 0}, {}, 0, 0},
    {"chest", 0, Shape::Box, {0, 1.285f, 0}, {0.36f, 0.43f, 0.22f}, 20, {0, 1.07f, 0}, {0, 1, 0}, 25, 20},
    {"head", 1, Shape::Sphere, {0, 1.66f, 0}, {0.11f, 0, 0}, 5, {0, 1.5f, 0}, {0, 1, 0}, 35, 40},
    {"upper_arm.L", 1, Shape::Capsule, {0.195f, 1.305f, 0}, {0.05f, 0.29f, 0}, 2.5f, {0.19f, 1.45f, 0}, {0, -1, 0}, 80, 45},
    {"forearm.L", 3, Shape::Capsule, {0.205f, 0.99f, 0}, {0.045f, 0.34f, 0}, 2, {0.2f, 1.16f, 0}, {0, -1, 0}, 70, 10},
    {"upper_arm.R", 1, Shape::Capsule, {-0.195f, 1.305f, 0}, {0.05f, 0.29f, 0}, 2.5f, {-0.19f, 1.45f, 0}, {0, -1, 0}, 80, 45},
    {"forearm.R", 5, Shape::Capsule, {-0.205f, 0.99f, 0}, {0.045f, 0.34f, 0}, 2, {-0.2f, 1.16f, 0}, {0, -1, 0}, 70, 10},
    {"thigh.L", 0, Shape::Capsule, {0.1f, 0.715f, 0}, {0.075f, 0.43f, 0}, 8.5f, {0.1f, 0.93f, 0}, {0, -1, 0}, 50, 20},
    {"shin.L", 7, Shape::Capsule, {0.1f, 0.285f, 0}, {0.06f, 0.45f, 0}, 4.5f, {0.1f, 0.5f, 0}, {0, -1, 0}, 60, 5},
    {"thigh.R", 0, Shape::Capsule, {-0.1f, 0.715f, 0}, {0.075f, 0.43f, 0}, 8.5f, {-0.1f, 0.93f, 0}, {0, -1, 0}, 50, 20},
    {"shin.R", 9, Shape::Capsule, {-0.1f, 0.285f, 0}, {0.06f, 0.45f, 0}, 4.5f, {-0.1f, 0.5f, 0}, {0, -1, 0}, 60, 5},
}};

// The bones without a part: the part that carries each, and the bone's head.
struct Carried {
    const char* name;
    int part;
    Vec3 head;
};
constexpr std::array<Carried, Ragdoll::kBones - Ragdoll::kParts> kCarried = {{
    {"spine", 1, {0, 1.07f, 0}},
    {"neck", 2, {0, 1.5f, 0}},
    {"hand.L", 4, {0.21f, 0.9f, 0}},
    {"hand.R", 6, {-0.21f, 0.9f, 0}},
    {"foot.L", 8, {0.1f, 0.08f, 0}},
    {"foot.R", 10, {-0.1f, 0.08f, 0}},
}};

constexpr std::array<const char*, Ragdoll::kBones> kBoneOrder = {
    "hips",   "spine",       "chest",     "neck",   "head",    "upper_arm.L", "forearm.L", "hand.L", "upper_arm.R",
    "forearm.R", "hand.R", "thigh.L", "shin.L", "foot.L", "thigh.R", "shin.R", "foot.R"};

float total_mass() {
    float m = 0;
    for (const Part& p : kPartTable) m += p.mass;
    return m;
}

}  // namespace

const char* Ragdoll::bone_name(int i) {
    return i >= 0 && i < kBones ? kBoneOrder[static_cast<std::size_t>(i)] : "";
}

bool Ragdoll::bone_head(const std::string& part, Vec3& local) const {
    const float s = height > 0 ? height / 1.8f : 1.0f;
    const float g = girth > 0 ? girth : 1.0f;
    for (const Part& p : kPartTable)
        if (part == p.name) {
            Vec3 d = p.head - p.centre;
            local = {d.x * s * g, d.y * s, d.z * s * g};
            return true;
        }
    return false;
}

void Ragdoll::on_create() {
    if (!built_) build();
}

Rigidbody* Ragdoll::hips_body() const {
    if (Rigidbody* b = hips_.get()) return b;
    Object* hips = object().find_child("hips");
    return hips ? hips->get_component<Rigidbody>() : nullptr;
}

Rigidbody* Ragdoll::carrier() const { return carried_ ? carrier_.get() : nullptr; }

void Ragdoll::carry(bool on) {
    Rigidbody* c = carrier_.get();
    if (!c) return;
    // The parts' bodies first when they take over, last when they are carried again:
    // their colliders are never without a body in between.
    if (!on) c->is_kinematic = true;
    for (const Part& p : kPartTable)
        if (Object* o = object().find_child(p.name))
            if (Rigidbody* b = o->get_component<Rigidbody>()) b->set_enabled(!on);
    c->set_enabled(on);
    carried_ = on;
}

void Ragdoll::on_physics_step() {
    Rigidbody* b = hips_body();
    if (!b) return;
    if (carrier_.get() && carried_ == !b->is_kinematic) carry(b->is_kinematic);
    const bool limp = !b->is_kinematic && b->in_physics_world();
    if (limp && !limp_) go_limp();
    if (!limp && limp_)  // made kinematic again (a body brought back): the joints rest
        for (CharacterJoint* j : object().get_components_in_children<CharacterJoint>(true)) j->set_enabled(false);
    limp_ = limp;
}

void Ragdoll::go_limp() {
    for (CharacterJoint* j : object().get_components_in_children<CharacterJoint>(true)) j->set_enabled(true);
    if (buckle <= 0) return;
    // Shins forward, chest and head back: the body folds at the knees and hips as a
    // falling person's does, and lies down within a couple of seconds.
    const Vec3 ahead = transform().forward();
    auto push = [&](const char* part, float share) {
        if (Object* o = object().find_child(part))
            if (Rigidbody* r = o->get_component<Rigidbody>()) r->set_velocity(r->velocity() + ahead * (buckle * share));
    };
    push("shin.L", 1);
    push("shin.R", 1);
    push("chest", -0.5f);
    push("head", -0.5f);
}

void Ragdoll::build() {
    built_ = true;
    const float s = height > 0 ? height / 1.8f : 1.0f;
    const float g = girth > 0 ? girth : 1.0f;
    auto scaled = [&](const Vec3& v) { return Vec3{v.x * s * g, v.y * s, v.z * s * g}; };
    const float share = (mass > 0 ? mass : 70.0f) / total_mass();
    const int part_layer = layer >= 0 ? layer : object().layer();
    World& w = world();
    std::array<Object*, kPartTable.size()> made{};
    for (std::size_t i = 0; i < kPartTable.size(); ++i) {
        const Part& p = kPartTable[i];
        Object* o = w.create_object(p.name, &object());
        if (!tag.empty()) o->set_tag(tag);
        o->set_layer(part_layer);
        o->transform().set_local_position(scaled(p.centre));
        made[i] = o;
        Vec3 look{};  // the drawn shape's scale
        switch (p.shape) {
            case Shape::Box: {
                Vec3 size = scaled(p.size);
                o->add_component<BoxCollider>()->size = size;
                look = size;
                break;
            }
            case Shape::Sphere: {
                float r = p.size.x * s * g;
                o->add_component<SphereCollider>()->radius = r;
                look = {2 * r, 2 * r, 2 * r};
                break;
            }
            case Shape::Capsule: {
                auto* c = o->add_component<CapsuleCollider>();
                c->radius = p.size.x * s * g;
                c->height = p.size.y * s;
                look = {2 * c->radius, c->height, 2 * c->radius};
                break;
            }
        }
        auto* body = o->add_component<Rigidbody>();
        body->is_kinematic = kinematic;
        body->mass = p.mass * share;
        body->drag = drag;
        body->angular_drag = angular_drag;
        body->sleep_speed = sleep_speed;
        body->sleep_spin = sleep_spin;
        const bool head = p.shape == Shape::Sphere;
        if (limbs) {
            auto* limb = o->add_component<LimbHit>();
            limb->damage_multiplier = head ? head_damage_multiplier : damage_multiplier;
            if (head) {
                limb->head_shot_sound = head_shot_sound;
                limb->kill_chance = head_kill_chance;
                limb->bullet_time_duration = head_bullet_time;
            }
        }
        if (p.parent >= 0) {
            auto* joint = o->add_component<CharacterJoint>();
            joint->connected_body = made[static_cast<std::size_t>(p.parent)]->get_component<Rigidbody>()->handle<Rigidbody>();
            joint->anchor = scaled(p.head) - scaled(p.centre);
            joint->axis = p.axis;
            joint->swing_limit = p.swing;
            joint->twist_limit = p.twist;
            // Between kinematic parts a joint holds nothing but costs the solver its
            // set-up every step: it comes into force when the parts go limp.
            joint->set_enabled(!kinematic);
        }
        if (draw) {
            Object* shape = w.create_object("Shape", o);
            shape->transform().set_local_scale(look);
            auto* m = shape->add_component<MeshRenderer>();
            m->shape = p.shape == Shape::Box ? "box" : p.shape == Shape::Sphere ? "sphere" : "capsule";
            m->color = head ? skin : cloth;
        }
    }
    // The parts of one body never meet: an arm lying on the chest would push against
    // it for good, and the body would never rest.
    for (std::size_t i = 0; i < made.size(); ++i)
        for (std::size_t j = i + 1; j < made.size(); ++j)
            ignore_collision(*made[i]->get_component<Collider>(), *made[j]->get_component<Collider>());
    for (const Carried& c : kCarried) {
        Object* parent = made[static_cast<std::size_t>(c.part)];
        Object* o = w.create_object(c.name, parent);
        o->transform().set_local_position(scaled(c.head) - scaled(kPartTable[static_cast<std::size_t>(c.part)].centre));
    }
    hips_ = made[0]->get_component<Rigidbody>()->handle<Rigidbody>();
    if (kinematic && !object().get_component<Rigidbody>()) {
        auto* c = object().add_component<Rigidbody>();
        c->is_kinematic = true;
        c->mass = 0;  // weighs nothing: the parts carry the figure's mass
        carrier_ = c->handle<Rigidbody>();
        carry(true);
    }
}

VT_COMPONENT(Ragdoll) {
    VT_FIELD(height);
    VT_FIELD(girth);
    VT_FIELD(mass);
    VT_FIELD(kinematic);
    VT_FIELD(layer);
    VT_FIELD(tag);
    VT_FIELD(limbs);
    VT_FIELD(drag);
    VT_FIELD(angular_drag);
    VT_FIELD(sleep_speed);
    VT_FIELD(sleep_spin);
    VT_FIELD(damage_multiplier);
    VT_FIELD(head_damage_multiplier);
    VT_FIELD(head_shot_sound);
    VT_FIELD(head_kill_chance);
    VT_FIELD(head_bullet_time);
    VT_FIELD(buckle);
    VT_FIELD(draw);
    VT_FIELD(cloth);
    VT_FIELD(skin);
}

}  // namespace vt
