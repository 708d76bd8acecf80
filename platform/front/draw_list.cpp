#include "platform/front/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/kit/animator.h"
#include "platform/kit/damage_receiver.h"
#include "platform/kit/enemy_attack.h"
#include "platform/kit/remove_body.h"
#include "platform/kit/weapon_behavior.h"
#include "platform/kit/weapon_pickup.h"
#include "platform/physics/collider.h"

namespace vt::front {

namespace {

Mat4 world_of(const Object& o) { return trs(o.transform().position(), o.transform().rotation(), {1, 1, 1}); }
Mat4 scaled_world_of(const Object& o) {
    return trs(o.transform().position(), o.transform().rotation(), o.transform().lossy_scale());
}

Shape shape_named(const std::string& s) {
    if (s == "sphere") return Shape::Sphere;
    if (s == "capsule") return Shape::Capsule;
    if (s == "plane") return Shape::Plane;
    return Shape::Box;
}

bool starts_with(const std::string& s, const std::string& prefix) {
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// The enemy (or dead body) an object belongs to: the nearest ancestor with an animator
// or a body-removal component.
Object* figure_root(Object& o) {
    for (Object* p = &o; p; p = p->parent())
        if (p->get_component<Animator>() || p->get_component<RemoveBody>()) return p;
    return nullptr;
}

// Furniture colours for guns: black polymer, tan, olive, walnut, blue-grey.
Color accent_for(const std::string& name) {
    static constexpr Color kAccents[] = {{0.09f, 0.09f, 0.1f, 1}, {0.5f, 0.42f, 0.28f, 1}, {0.28f, 0.32f, 0.2f, 1},
                                         {0.4f, 0.24f, 0.13f, 1}, {0.22f, 0.26f, 0.3f, 1}};
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return kAccents[h % 5];
}

std::string base_gun_name(std::string n) {
    for (const char* cut : {"(Clone)", "Dropped", "Gun"}) {
        auto at = n.find(cut);
        if (at != std::string::npos) n.erase(at, std::strlen(cut));
    }
    return n;
}

Material material_of_name_for_figure(const std::string& name) {
    return name == "Face" ? Material::Skin : Material::Cloth;
}

}  // namespace

void DrawList::clear() {
    for (Batches* b : {&opaque, &blended, &view})
        for (auto& v : *b) v.clear();
    lamps.clear();
    figures_.clear();
    enemy_guns_.clear();
    have_view_model = false;
}

void DrawList::add(Batches& into, Shape shape, const Mat4& m, const Color& c, Material mat, bool world_uv, float glow,
                   bool shadow) {
    Instance in;
    std::memcpy(in.model, m.m, sizeof in.model);
    in.color[0] = c.r; in.color[1] = c.g; in.color[2] = c.b; in.color[3] = c.a;
    in.params[0] = static_cast<float>(mat);
    in.params[1] = world_uv ? 1.0f : 0.0f;
    in.params[2] = glow;
    in.params[3] = shadow && glow <= 0 ? 1.0f : 0.0f;
    into[static_cast<std::size_t>(shape)].push_back(in);
}

void DrawList::add_parts(Batches& into, const Mat4& base, const std::vector<Part>& parts, bool world_uv) {
    for (const Part& p : parts) add(into, p.shape, base * p.local, p.color, p.material, world_uv, p.glow);
}

GunKind DrawList::kind_of_named(const std::string& name, float length) const {
    auto it = weapon_kinds_.find(base_gun_name(name));
    return it != weapon_kinds_.end() ? it->second : gun_kind_for_length(length);
}

void DrawList::gun(Batches& into, GunKind kind, const std::string& name, const Mat4& at) {
    parts_.clear();
    gun_parts(kind, accent_for(name), parts_);
    add_parts(into, at, parts_);
}

void DrawList::level_object(Object& o, Shape shape, const Color& c) {
    const EnvironmentLook& lk = *look.values;
    Material m = material_for_object(o.name(), look.ground);
    float glow = 0;
    if (starts_with(o.name(), lk.lamp_prefix)) {
        m = Material::Glow;
        glow = 2.5f;
        lamps.push_back({o.transform().position(), lk.lamp_color});
    } else if (m == Material::Glow) {
        glow = 1.5f;
    }
    // Barrels are boxes to the physics (a close fit) and drawn round.
    if (shape == Shape::Box && o.name().find("Barrel") != std::string::npos) shape = Shape::Cylinder;
    add(c.a < 0.99f ? blended : opaque, shape, scaled_world_of(o), c, m, true, glow);
}

void DrawList::gather(World& world, double time, float real_dt) {
    clear();
    // The environment's look: the first active one.
    look = Look{&default_look_, Material::Concrete};
    for (Component* c : world.components())
        if (auto* l = dynamic_cast<EnvironmentLook*>(c); l && l->is_active_and_enabled()) {
            look.values = l;
            look.ground = material_named(l->ground, Material::Concrete);
            break;
        }
    for (auto& [_, st] : figure_state_) st.seen = false;

    WeaponBehavior* held = nullptr;
    for (Component* c : world.components()) {
        if (auto* w = dynamic_cast<WeaponBehavior*>(c)) {
            weapon_kinds_.try_emplace(w->object().name(), gun_kind_for(w->object().name(), w->damage, w->fire_rate, w->range));
            if (w->is_active_and_enabled()) held = w;
            continue;
        }
        if (dynamic_cast<Animator*>(c) || dynamic_cast<RemoveBody*>(c)) {
            Object& o = c->object();
            if (o.active_in_hierarchy() && std::find(figures_.begin(), figures_.end(), &o) == figures_.end())
                figures_.push_back(&o);
            continue;
        }
        auto* m = dynamic_cast<MeshRenderer*>(c);
        if (!m || !m->visible || !m->is_active_and_enabled()) continue;
        Object& o = m->object();
        Object* parent = o.parent();
        const Vec3 size = o.transform().lossy_scale();
        if (parent && parent->get_component<WeaponBehavior>()) continue;  // the view model draws these
        if (o.name() == "MuzzleFlash") {
            const Mat4 at = world_of(o);
            add(opaque, Shape::Sphere, at * trs({}, Quat{}, size * 0.8f), {1, 0.7f, 0.3f, 1}, Material::Glow, false, 4);
            lamps.push_back({o.transform().position(), {1.0f, 0.6f, 0.25f, 1}});
            continue;
        }
        if (parent && parent->get_component<WeaponPickup>()) {
            GunKind k = kind_of_named(parent->name(), size.z);
            gun(opaque, k, parent->name(), world_of(o) * translate({0, 0, -gun_muzzle(k).z * 0.45f}));
            continue;
        }
        if (parent && parent->tag() == "Weapon") {  // a gun item on a stand: upright
            GunKind k = kind_of_named(o.name(), std::max(size.y, size.z));
            gun(opaque, k, o.name(), world_of(o) * trs({0, -gun_muzzle(k).z * 0.45f, 0}, Quat::angle_axis(-90, {1, 0, 0}), {1, 1, 1}));
            continue;
        }
        if (Object* root = figure_root(o)) {
            // The figure holds its gun in its hands (its pose says where).
            if (parent && parent->name() == "Gun" && parent->parent() == root)
                enemy_guns_.push_back({root, gun_kind_for_length(size.z)});
            continue;  // the figure is drawn from its limbs
        }
        level_object(o, shape_named(m->shape), m->color);
    }
    for (Object* root : figures_) figure(*root, time);
    std::erase_if(figure_state_, [](const auto& kv) { return !kv.second.seen; });
    if (held) view_model(*held, real_dt);
    else last_weapon_ = nullptr;
}

void DrawList::figure(Object& root, double time) {
    FigureStyle style;
    Object* anchor = nullptr;
    float head_y = 1.78f, radius = 0.35f;
    bool headgear_seen = false;
    for (std::size_t i = 0; i < root.child_count(); ++i) {
        Object* limb = root.child(i);
        if (!limb || limb->name() == "Gun") continue;
        if (auto* cap = limb->get_component<CapsuleCollider>(); cap && !anchor) {
            anchor = limb;
            radius = cap->radius;
        }
        if (limb->get_component<SphereCollider>()) head_y = limb->transform().local_position().y;
        for (std::size_t j = 0; j < limb->child_count(); ++j) {
            Object* look_part = limb->child(j);
            auto* r = look_part ? look_part->get_component<MeshRenderer>() : nullptr;
            if (!r) continue;
            const std::string& n = look_part->name();
            if (n == "Torso") style.uniform = r->color;
            else if (n == "Trousers") style.trousers = r->color;
            else if (n == "Helmet" || n == "Cap") {
                style.headgear = n == "Helmet" ? Headgear::Helmet : Headgear::Cap;
                style.headgear_color = r->color;
                headgear_seen = true;
            } else if (material_of_name_for_figure(n) == Material::Skin) style.skin = r->color;
        }
    }
    if (!headgear_seen) style.headgear = Headgear::None;
    style.vest = style.headgear != Headgear::Cap;
    if (style.trousers == FigureStyle{}.trousers) style.trousers = {style.uniform.r * 0.75f, style.uniform.g * 0.75f, style.uniform.b * 0.72f, 1};
    FigureState& st = figure_state_[&root];
    st.seen = true;
    auto* anim = root.get_component<Animator>();
    const bool ragdoll = !anim || !anim->enabled();
    // Sizes are taken when first seen, at rest (alive, or a body just made): physics
    // moves the limbs of a ragdoll apart afterwards.
    if (!st.known && anchor) {
        st.known = true;
        st.rest_offset = anchor->transform().local_position();
        st.height = head_y + 0.17f;
        st.bulk = std::clamp(radius / 0.35f, 0.85f, 1.25f);
    }
    style.height = st.height;
    style.bulk = st.bulk;
    Pose pose;
    pose.time = static_cast<float>(time) + static_cast<float>(reinterpret_cast<std::uintptr_t>(&root) % 97) * 0.37f;
    if (auto* dr = root.get_component<DamageReceiver>()) {
        float hp = dr->hit_points();
        if (st.hit_at < -1e8 && st.hit_points == 0) st.hit_points = hp;
        if (hp < st.hit_points - 1e-4f) st.hit_at = time;
        st.hit_points = hp;
        if (hp <= 0 && st.dead_at < 0) st.dead_at = time;
    }
    if (auto* atk = root.get_component<EnemyAttack>())
        if (MeshRenderer* flash = atk->muzzle_flash.get(); flash && flash->visible) st.shot_at = time;
    pose.hit = std::max(0.0f, 1.0f - static_cast<float>(time - st.hit_at) / 0.35f);
    pose.recoil = std::max(0.0f, 1.0f - static_cast<float>(time - st.shot_at) / 0.15f);
    const std::string state = anim ? anim->state : "dead";
    pose.action = state == "walk" ? Pose::Action::Walk : state == "shoot" ? Pose::Action::Aim : Pose::Action::Idle;
    if (st.dead_at >= 0 || state == "dead") {
        pose.action = Pose::Action::Dead;
        pose.death = st.dead_at >= 0 ? static_cast<float>(time - st.dead_at) / 0.7f : 1;
    }
    pose.ragdoll = ragdoll;
    // Upright, the root carries the figure; as a ragdoll the torso limb does, and the
    // head and legs stay on it, so a body falls whole.
    Mat4 base = world_of(root);
    if (ragdoll && anchor) base = world_of(*anchor) * translate(-st.rest_offset);
    parts_.clear();
    figure_parts(style, pose, parts_);
    add_parts(opaque, base, parts_);
    for (const auto& [holder, kind] : enemy_guns_) {
        if (holder != &root || pose.action == Pose::Action::Dead) continue;
        const float s = style.height / 1.95f;
        // Shouldered while aiming (kicking up with each shot), else at the low ready.
        const Mat4 hold = pose.action == Pose::Action::Aim
                              ? trs({0.17f * s, 1.43f * s, 0.4f * s}, Quat::angle_axis(-8 * pose.recoil, {1, 0, 0}), {1, 1, 1})
                              : trs({0.2f * s, 1.1f * s, 0.3f * s}, Quat::angle_axis(35, {1, 0, 0}) * Quat::angle_axis(-25, {0, 1, 0}), {1, 1, 1});
        gun(opaque, kind, root.name(), base * hold);
    }
}

}  // namespace vt::front
