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
#include "platform/physics/rigidbody.h"

namespace vt::front {

namespace {

// Leaves the scale out: a pickup's renderer is scaled to its gun's length, and that scale would
// stretch a gun model that already has its own size. Figures and ragdoll bodies need the same.
Mat4 world_of(const Object& o) { return trs(o.transform().position(), o.transform().rotation(), {1, 1, 1}); }
Mat4 scaled_world_of(const Object& o) {
    return trs(o.transform().position(), o.transform().rotation(), o.transform().lossy_scale());
}

// A name not listed falls back to a box, "ripple" included, whose entry never uses the shape.
Shape shape_named(const std::string& s) {
    if (s == "sphere") return Shape::Sphere;
    if (s == "capsule") return Shape::Capsule;
    if (s == "plane") return Shape::Plane;
    return Shape::Box;
}

// An empty prefix matches nothing; otherwise a look without a lamp prefix would turn every level
// object into a lamp.
bool starts_with(const std::string& s, const std::string& prefix) {
    return !prefix.empty() && s.compare(0, prefix.size(), prefix) == 0;
}

// The enemy (or dead body) an object belongs to: the nearest ancestor with an animator
// or a body-removal component.
Object* figure_root(Object& o) {
    // The walk starts at the object itself, so a renderer sitting on the animated object counts as
    // part of the figure.
    for (Object* p = &o; p; p = p->parent())
        if (p->get_component<Animator>() || p->get_component<RemoveBody>()) return p;
    return nullptr;
}

// Furniture colours for guns: black polymer, tan, olive, walnut, blue-grey.
Color accent_for(const std::string& name) {
    static constexpr Color kAccents[] = {{0.09f, 0.09f, 0.1f, 1}, {0.5f, 0.42f, 0.28f, 1}, {0.28f, 0.32f, 0.2f, 1},
                                         {0.4f, 0.24f, 0.13f, 1}, {0.22f, 0.26f, 0.3f, 1}};
    // An FNV-1a hash, which gives a name the same colour in every frame and run. The cast keeps
    // bytes above 127 from being sign-extended where char is signed. The 5 below is the length of
    // kAccents and must change with it.
    unsigned h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return kAccents[h % 5];
}

// Cuts the first occurrence of each word, in this order: "DroppedRifleGun(Clone)" becomes
// "DroppedRifleGun", "RifleGun", then "Rifle". kind_of_named() looks the rest up among the
// weapons' names.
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

// The inverse of a rotation, uniform scale and translation.
Mat4 similarity_inverse(const Mat4& m) {
    // For a rotation scaled by s the inverse is the transpose over s squared. With scale 2 the
    // squared column length is 4, so an entry of 2 becomes 0.5. The floor avoids dividing by zero
    // for a collapsed matrix. One column stands for all three, hence the need for a uniform scale.
    const float s2 = std::max(1e-12f, m.column(0).length_sq());
    Mat4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.at(i, j) = m.at(j, i) / s2;
    const Vec3 t = m.column(3);
    // The translation is undone after the rotation and scale, so it has to pass through the
    // inverse just computed; negating it alone would be right only for an unrotated, unscaled
    // matrix.
    for (int i = 0; i < 3; ++i) r.at(i, 3) = -(r.at(i, 0) * t.x + r.at(i, 1) * t.y + r.at(i, 2) * t.z);
    return r;
}

// The figure model an enemy wears, from its name ("Heavy(Clone)"); asked once per enemy.
ModelLibrary::Id figure_model(const std::string& name) {
    // The tests run in order: a name with both words is a Heavy, and one with neither is a Grunt.
    if (name.find("Heavy") != std::string::npos) return ModelLibrary::Heavy;
    if (name.find("Scout") != std::string::npos) return ModelLibrary::Scout;
    return ModelLibrary::Grunt;
}

// A body of a ragdoll: a descendant named after the joint, with a physics body.
const Object* body_named(const Object& root, const std::string& name) {
    // Searches depth first: a child, then all below it, before the next sibling. The root itself
    // is not tested. A child with the right name but no physics body is passed over, though its
    // descendants are still searched.
    for (std::size_t i = 0; i < root.child_count(); ++i) {
        const Object* c = root.child(i);
        if (!c) continue;
        if (c->name() == name && c->get_component<Rigidbody>()) return c;
        if (const Object* deeper = body_named(*c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

ModelLibrary::Id gun_model_id(GunKind k) {
    switch (k) {
        case GunKind::Knife: return ModelLibrary::Knife;
        case GunKind::Pistol: return ModelLibrary::Pistol;
        case GunKind::Smg: return ModelLibrary::Smg;
        case GunKind::Rifle: return ModelLibrary::Rifle;
        case GunKind::Shotgun: return ModelLibrary::Shotgun;
        case GunKind::Sniper: return ModelLibrary::Sniper;
        case GunKind::Heavy: return ModelLibrary::HeavyGun;
    }
    // Reached only by a value outside the enumerators. With no default case above, a compiler can
    // warn when GunKind gains a kind that has no model here.
    return ModelLibrary::Rifle;
}

void DrawList::clear() {
    for (Batches* b : {&opaque, &blended, &view}) b->clear();
    joints.clear();
    lamps.clear();
    ripples.clear();
    figures_.clear();
    // The figures themselves stay, since only classify() rebuilds them. The gun is reset because
    // gather() sets it again only when the gun's renderer is visible, so a hidden gun leaves the
    // hands empty.
    for (FigureRef& f : figure_objects_) f.gun = -1;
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
    // Any glow above zero overrides the caller's wish for a shadow.
    in.params[3] = shadow && glow <= 0 ? 1.0f : 0.0f;
    into[static_cast<std::size_t>(shape)].push_back(in);
}

void DrawList::add_parts(Batches& into, const Mat4& base, const std::vector<Part>& parts, bool world_uv) {
    // The part's own transform applies first, then the base, so parts are laid out in the space of
    // the gun or figure.
    for (const Part& p : parts) add(into, p.shape, base * p.local, p.color, p.material, world_uv, p.glow);
}

GunKind DrawList::kind_of_named(const std::string& name, float length) const {
    // The weapon's name decides when it is known, as two kinds may be of similar length; the
    // length is only the fallback.
    auto it = weapon_kinds_.find(base_gun_name(name));
    return it != weapon_kinds_.end() ? it->second : gun_kind_for_length(length);
}

bool DrawList::model(Batches& into, ModelLibrary::Id id, const Mat4& at, const Color& accent) {
    // False means nothing was pushed, and callers count on that to draw a primitive or parts
    // instead.
    if (!models || !models->get(id)) return false;
    // The index must be taken before the matrix is pushed. It counts from the start of joints,
    // which the opaque, blended and view batches share.
    into.models.push_back({id, static_cast<int>(joints.size()), 1, accent});
    joints.push_back(at);
    return true;
}

void DrawList::gun(Batches& into, GunKind kind, const std::string& name, const Mat4& at) {
    if (model(into, gun_model_id(kind), at, accent_for(name))) return;
    // figure() uses the same scratch vector, but has already copied its parts into the batch by
    // the time it calls gun().
    parts_.clear();
    gun_parts(kind, accent_for(name), parts_);
    add_parts(into, at, parts_);
}

void DrawList::level_object(Object& o, const MeshRenderer& m, Shape shape) {
    const Color& c = m.color;
    const EnvironmentLook& lk = *look.values;
    // Ground and lamp prefix come from the look, so another look makes the stored choices stale.
    // Entries of objects that are gone are not removed one by one; the size limit keeps them from
    // piling up.
    if (looks_of_ != look.values || level_looks_.size() > 8192) {
        level_looks_.clear();
        looks_of_ = look.values;
    }
    const detail::HandleId id = o.handle_id();
    // The index fills the high 32 bits and the generation the low ones, so an index used again
    // with a new generation gets an entry of its own.
    auto [it, fresh] = level_looks_.try_emplace((std::uint64_t{id.index} << 32) | id.gen);
    LevelLook& l = it->second;
    // Everything in this block is decided once per entry: a later change of name, or of a pipe's
    // longest side, is not noticed. Position, scale and colour are read afresh in every frame
    // further down.
    if (fresh) {
        const std::string& n = o.name();
        l.material = material_for_object(n, look.ground);
        l.shape = shape;
        // The lamp prefix wins over whatever material the name gave, and lamps glow more strongly
        // than other objects of the glow material.
        if (starts_with(n, lk.lamp_prefix)) {
            l.material = Material::Glow;
            l.glow = 2.5f;
            l.lamp = true;
        } else if (l.material == Material::Glow) {
            l.glow = 1.5f;
        }
        auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
        if (shape == Shape::Box) {
            if (has("Crate")) l.prop = ModelLibrary::Crate;
            else if (has("Barrel")) l.prop = ModelLibrary::Barrel;
            else if (has("Sandbag")) l.prop = ModelLibrary::Sandbags;
            else if (has("Pallet")) l.prop = ModelLibrary::Pallet;
            else if (has("Fixture")) l.prop = ModelLibrary::Fixture;
            // Barrels are boxes to the physics (a close fit) and drawn round; so are pipes,
            // lying along their length.
            if (has("Barrel")) l.shape = Shape::Cylinder;
            if (has("Pipe")) {
                const Vec3 s = o.transform().lossy_scale();
                l.shape = Shape::Cylinder;
                // A scale of (4, 0.2, 0.2) lies along x. When x and z tie above y, x takes it,
                // since the z test is strict, so both flags are never set together. A pipe longest
                // in y sets neither and stands upright.
                l.along_x = s.x > s.y && s.x >= s.z;
                l.along_z = s.z > s.y && s.z > s.x;
            }
        } else if (shape == Shape::Sphere && l.lamp) {
            l.prop = ModelLibrary::Lamp;
        }
        // A model named by the renderer's shape replaces the one guessed from the object's name.
        if (const int named = ModelLibrary::unit_model_named(m.shape); named >= 0) l.prop = named;
        // A doorway is the gap under "...Lintel" between the wall pieces "...DoorA" and
        // "...DoorB" beside it; its foot is theirs.
        if (const auto cut = n.find("Lintel"); shape == Shape::Box && cut != std::string::npos && o.parent() && models &&
                                               models->get(ModelLibrary::DoorFrame)) {
            // "HallLintel" looks for a sibling "HallDoorA". Without one no frame is drawn, as the
            // height of the floor would be unknown.
            const std::string beside = n.substr(0, cut) + "DoorA";
            for (std::size_t i = 0; i < o.parent()->child_count(); ++i)
                if (const Object* p = o.parent()->child(i); p && p->name() == beside) {
                    l.door = true;
                    // Boxes are one unit high before scaling, so the foot is the centre less half
                    // the scale: a wall piece centred at 1.5 and 3 high stands at 0.
                    l.door_floor = p->transform().position().y - p->transform().lossy_scale().y * 0.5f;
                }
        }
        // A prop the library lacks falls back to the primitive. The answer is stored with the
        // rest, so the library has to be set before the object is first gathered.
        if (!models || (l.prop >= 0 && !models->get(static_cast<ModelLibrary::Id>(l.prop)))) l.prop = -1;
    }
    // Lamp and door frame come before the prop, because drawing the prop returns early.
    if (l.lamp) lamps.push_back({o.transform().position(), lk.lamp_color});
    if (l.door) door_frame(o, l.door_floor);
    // A see-through object skips its library model and goes on as a primitive to the blended
    // batch; the two alpha tests use the same 0.99 so that nothing falls between them.
    if (l.prop >= 0 && c.a >= 0.99f && model(opaque, static_cast<ModelLibrary::Id>(l.prop), scaled_world_of(o), c)) return;
    Mat4 at = scaled_world_of(o);
    if (l.along_x || l.along_z) {
        // The cylinder's axis (y) turned onto the long axis; its radius takes the other two.
        const Vec3 s = o.transform().lossy_scale();
        const Quat turn = Quat::angle_axis(90, l.along_x ? Vec3{0, 0, 1} : Vec3{1, 0, 0});
        // The scale applies before the turn, so the long side has to sit in y. A pipe scaled (4,
        // 0.2, 0.3) becomes (0.2, 4, 0.3), and the turn then lays its y along x again.
        const Vec3 sized = l.along_x ? Vec3{s.y, s.x, s.z} : Vec3{s.x, s.z, s.y};
        at = trs(o.transform().position(), o.transform().rotation() * turn, sized);
    }
    add(c.a < 0.99f ? blended : opaque, l.shape, at, c, l.material, true, l.glow);
}

void DrawList::door_frame(const Object& lintel, float floor) {
    // The frame model fills its unit box: the opening and its casings (x), floor to a
    // casing's width above the opening (y), the wall and the casings on its faces (z).
    constexpr float kTrim = 0.09f, kOff = 0.02f;
    const Vec3 p = lintel.transform().position(), s = lintel.transform().lossy_scale();
    // The longer horizontal side of the lintel is taken as the width of the opening.
    const bool along_z = s.z > s.x;
    const float width = along_z ? s.z : s.x, depth = along_z ? s.x : s.z;
    // The lintel's underside plus the casing: centred at 2.5 and 0.6 high, its underside is at 2.2
    // and the frame ends at 2.29.
    const float top = p.y - s.y * 0.5f + kTrim;
    // Also stops a floor above the lintel from giving the frame a negative height.
    if (top - floor < 1) return;
    // The model's width runs along x, so a doorway along z needs a quarter turn. The scale below
    // is given in the model's axes, before that turn.
    const Quat turn = along_z ? Quat::angle_axis(90, {0, 1, 0}) : Quat{};
    model(opaque, ModelLibrary::DoorFrame,
          trs({p.x, (floor + top) * 0.5f, p.z}, lintel.transform().rotation() * turn, {width + 2 * kTrim, top - floor, depth + 2 * kOff}),
          Color::white());
}

void DrawList::classify(World& world) {
    // What each component is to the renderer, worked out when the scene's make-up changes
    // (the world's activity version, or its component count), not in every frame.
    cached_version_ = world.activity_version();
    cached_count_ = world.components().size();
    // weapon_kinds_ is left out on purpose of this clearing: a dropped gun can still be matched to
    // its kind after the weapon itself has gone.
    looks_.clear();
    weapons_.clear();
    figure_objects_.clear();
    entries_.clear();
    // Returns the size of the list for a root that is not in it, which the callers test for.
    auto figure_index = [&](const Object* root) {
        auto it = std::find_if(figure_objects_.begin(), figure_objects_.end(), [&](const FigureRef& f) { return f.root == root; });
        return static_cast<std::size_t>(it - figure_objects_.begin());
    };
    // This pass must finish before the next one starts: renderers look up both the figures and the
    // weapon kinds collected here, and components come in no particular order.
    for (Component* c : world.components()) {
        if (auto* l = dynamic_cast<EnvironmentLook*>(c)) looks_.push_back({l, material_named(l->ground, Material::Concrete)});
        else if (auto* w = dynamic_cast<WeaponBehavior*>(c)) {
            const GunKind kind = gun_kind_for(w->object().name(), w->damage, w->fire_rate, w->range);
            weapons_.push_back({w, kind});
            weapon_kinds_.try_emplace(w->object().name(), kind);
        } else if (dynamic_cast<Animator*>(c) || dynamic_cast<RemoveBody*>(c)) {
            Object& o = c->object();
            // An object with both an animator and a body-removal component comes by twice but
            // becomes one figure.
            if (figure_index(&o) == figure_objects_.size()) {
                // DamageReceiver is not itself a handle's type here, so the handle goes to the
                // component behind it, and figure() uses the plain pointer only while that handle
                // is live.
                DamageReceiver* damage = o.get_component<DamageReceiver>();
                figure_objects_.push_back({&o, Handle<Animator>(o.get_component<Animator>()),
                                           Handle<Component>(dynamic_cast<Component*>(damage)), damage,
                                           Handle<EnemyAttack>(o.get_component<EnemyAttack>())});
            }
        }
    }
    for (Component* c : world.components()) {
        auto* m = dynamic_cast<MeshRenderer*>(c);
        if (!m) continue;
        Object& o = m->object();
        Object* parent = o.parent();
        const Vec3 size = o.transform().lossy_scale();
        Entry e{m, Entry::Level, 0, GunKind::Rifle, shape_named(m->shape)};
        if (parent && parent->get_component<WeaponBehavior>()) continue;  // the view model draws these
        // The order of these tests matters. A muzzle flash under an enemy would otherwise reach
        // the figure branch and be dropped as a limb.
        if (m->shape == "ripple") e.role = Entry::Ripple;
        else if (o.name() == "MuzzleFlash") e.role = figure_root(o) ? Entry::FigureFlash : Entry::Flash;
        else if (parent && parent->get_component<WeaponPickup>()) {
            e.role = Entry::Pickup;
            e.kind = kind_of_named(parent->name(), size.z);
        } else if (parent && parent->tag() == "Weapon") {  // a gun item on a stand: upright
            e.role = Entry::Stand;
            // A gun on a stand may have its length along y or z, so the longer counts; a pickup is
            // measured along z only.
            e.kind = kind_of_named(o.name(), std::max(size.y, size.z));
        } else if (Object* root = figure_root(o)) {
            // The figure holds its gun in its hands (its pose says where); its limbs are not drawn.
            if (!(parent && parent->name() == "Gun" && parent->parent() == root)) continue;
            e.role = Entry::FigureGun;
            e.figure = figure_index(root);
            if (e.figure == figure_objects_.size()) continue;  // a figure not drawn (none of its parts is live)
            e.kind = gun_kind_for_length(size.z);
        }
        entries_.push_back(e);
    }
}

void DrawList::gather(World& world, double time, float real_dt) {
    clear();
    // Hiding a renderer needs no new classification, as visibility is tested per entry below.
    if (world.activity_version() != cached_version_ || world.components().size() != cached_count_) classify(world);
    // The environment's look: the first active one.
    look = Look{&default_look_, Material::Concrete};
    // look already points at the defaults, so level_object() can follow it even when no look is
    // active.
    for (const auto& [l, ground] : looks_)
        if (l->is_active_and_enabled()) {
            look.values = l;
            look.ground = ground;
            break;
        }
    // figure() marks each state it uses; those still unmarked after the figures are drawn get
    // erased.
    for (auto& [_, st] : figure_state_) st.seen = false;
    if (Camera* cam = Camera::main()) eye_ = cam->transform().position();

    WeaponBehavior* held = nullptr;
    // There is no break: with several active weapons the last one counts, unlike the look, where
    // the first does.
    for (const auto& [w, kind] : weapons_)
        if (w->is_active_and_enabled()) {
            held = w;
            held_gun_ = kind;
        }
    for (std::size_t i = 0; i < figure_objects_.size(); ++i)
        if (figure_objects_[i].root->active_in_hierarchy()) figures_.push_back(i);
    for (const Entry& e : entries_) {
        MeshRenderer* m = e.renderer;
        if (!m->visible || !m->is_active_and_enabled()) continue;
        Object& o = m->object();
        switch (e.role) {
            case Entry::Ripple: {
                auto it = std::find_if(ripple_born_.begin(), ripple_born_.end(), [&](const RippleSeen& r) { return r.object == &o; });
                // The birth is stored at first sight, so the age starts at 0. Born at 10 and seen
                // at 10.25, a ripple is 0.25 old; the subtraction is done in double and only the
                // small result narrowed to float.
                if (it == ripple_born_.end()) it = ripple_born_.insert(ripple_born_.end(), {&o, time, false});
                it->seen = true;
                ripples.push_back({o.transform().position(), o.transform().lossy_scale().x, static_cast<float>(time - it->born)});
                break;
            }
            case Entry::FigureFlash:
                // Without a library no figure is skinned, so the flash falls through and is drawn
                // where the game put it.
                if (models) break;  // the figure shows it at its gun's muzzle
                [[fallthrough]];
            case Entry::Flash:
                // The last argument steps up to sixty times per scaled second: time 2.51 gives
                // 150, 2.52 gives 151.
                muzzle_flash(blended.sprites, o.transform().position(), o.transform().forward(), eye_,
                             std::max(0.2f, o.transform().lossy_scale().z * 2), static_cast<std::uint32_t>(time * 60));
                lamps.push_back({o.transform().position(), {1.0f, 0.6f, 0.25f, 1}});
                break;
            case Entry::Pickup:
                // Slides the gun back by 0.45 of the distance to its muzzle, so the pickup's
                // position falls near the middle of that stretch. A muzzle 0.8 ahead moves the gun
                // back by 0.36.
                gun(opaque, e.kind, o.parent()->name(), world_of(o) * translate({0, 0, -gun_muzzle(e.kind).z * 0.45f}));
                break;
            case Entry::Stand:
                // The turn about x points the barrel up, so the centring shift runs along y here.
                gun(opaque, e.kind, o.name(), world_of(o) * trs({0, -gun_muzzle(e.kind).z * 0.45f, 0}, Quat::angle_axis(-90, {1, 0, 0}), {1, 1, 1}));
                break;
            case Entry::FigureGun: figure_objects_[e.figure].gun = static_cast<int>(e.kind); break;
            case Entry::Level: level_object(o, *m, e.shape); break;
        }
    }
    // Has to follow the walk over the entries, which is where each figure learns what gun it
    // holds.
    for (std::size_t i : figures_) figure(figure_objects_[i], time);
    // States are keyed by address, so dropping unseen ones at once keeps a new object at an old
    // address from inheriting a death or a ragdoll. A figure hidden and shown again also starts
    // afresh.
    std::erase_if(figure_state_, [](const auto& kv) { return !kv.second.seen; });
    std::erase_if(ripple_born_, [](const RippleSeen& r) { return !r.seen; });
    for (RippleSeen& r : ripple_born_) r.seen = false;
    if (held) view_model(*held, real_dt);
    else last_weapon_ = nullptr;
}

void DrawList::figure(FigureRef& f, double time) {
    Object& root = *f.root;
    FigureStyle style;
    Object* anchor = nullptr;
    float head_y = 1.78f, radius = 0.35f;
    bool headgear_seen = false;
    FigureState& st = figure_state_[&root];
    st.seen = true;
    // The stand-in parts read the figure's colours and sizes from its limbs; a skinned
    // figure needs them only when first seen.
    const bool walk_limbs = !(st.known && st.model >= 0);
    for (std::size_t i = 0; walk_limbs && i < root.child_count(); ++i) {
        Object* limb = root.child(i);
        if (!limb || limb->name() == "Gun") continue;
        // The first limb with a capsule is the torso the body hangs on; a sphere collider marks
        // the head.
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
    // Trousers still at the default colour become a darker shade of the uniform: 0.4 in each
    // channel gives 0.3, 0.3 and 0.288.
    if (style.trousers == FigureStyle{}.trousers) style.trousers = {style.uniform.r * 0.75f, style.uniform.g * 0.75f, style.uniform.b * 0.72f, 1};
    Animator* anim = f.animator.get();
    const bool ragdoll = !anim || !anim->enabled();
    // Sizes are taken when first seen, at rest (alive, or a body just made): physics
    // moves the limbs of a ragdoll apart afterwards.
    if (!st.known && anchor) {
        // Without a capsule limb this is never reached, and the figure keeps the default size. A
        // head at 1.78 gives a height of 1.95; a radius of 0.42 gives a bulk of 1.2, while 0.5 is
        // held at 1.25.
        st.known = true;
        st.rest_offset = anchor->transform().local_position();
        st.height = head_y + 0.17f;
        st.bulk = std::clamp(radius / 0.35f, 0.85f, 1.25f);
    }
    style.height = st.height;
    style.bulk = st.bulk;
    Pose pose;
    // The address adds a fixed offset of up to about 35.5 seconds, so figures do not all move in
    // step.
    pose.time = static_cast<float>(time) + static_cast<float>(reinterpret_cast<std::uintptr_t>(&root) % 97) * 0.37f;
    if (DamageReceiver* dr = f.damage_of ? f.damage : nullptr) {
        float hp = dr->hit_points();
        // The first reading only sets the baseline, so a figure is not shown as hit when it first
        // appears.
        if (st.hit_at < -1e8 && st.hit_points == 0) st.hit_points = hp;
        if (hp < st.hit_points - 1e-4f) st.hit_at = time;
        st.hit_points = hp;
        // Set once, so the fall is timed from the first frame at zero and further damage does not
        // restart it.
        if (hp <= 0 && st.dead_at < 0) st.dead_at = time;
    }
    if (EnemyAttack* atk = f.attack.get()) {
        // A shot since the last frame flashes even when the game's flash fell between frames.
        const bool shot = st.shots_seen >= 0 && atk->shots_fired != st.shots_seen;
        st.shots_seen = atk->shots_fired;
        if (MeshRenderer* flash = atk->muzzle_flash.get(); shot || (flash && flash->visible)) st.shot_at = time;
    }
    // Both values fade linearly from 1 to 0: 0.07 seconds after a hit leaves 0.8, 0.06 seconds
    // after a shot leaves a recoil of 0.6. The far-past starting times give 0.
    pose.hit = std::max(0.0f, 1.0f - static_cast<float>(time - st.hit_at) / 0.35f);
    pose.recoil = std::max(0.0f, 1.0f - static_cast<float>(time - st.shot_at) / 0.15f);
    static const std::string kDead = "dead";
    // A figure with no animator is treated as dead. States other than those tested below show as
    // idle.
    const std::string& state = anim ? anim->state : kDead;
    pose.action = state == "walk" ? Pose::Action::Walk : state == "shoot" ? Pose::Action::Aim : Pose::Action::Idle;
    if (st.dead_at >= 0 || state == kDead) {
        pose.action = Pose::Action::Dead;
        // Half the fall has passed after 0.35 seconds. A body whose death was not witnessed gets
        // 1, so it lies down at once.
        pose.death = st.dead_at >= 0 ? static_cast<float>(time - st.dead_at) / 0.7f : 1;
    }
    pose.ragdoll = ragdoll;
    if (skinned_figure(f, st, pose, time)) return;
    // Upright, the root carries the figure; as a ragdoll the torso limb does, and the
    // head and legs stay on it, so a body falls whole.
    Mat4 base = world_of(root);
    // Steps back from the torso to where the feet were at rest: with the torso at (0, 1.1, 0) the
    // figure's origin lies 1.1 below it along the torso's own axis, however it has tumbled.
    if (ragdoll && anchor) base = world_of(*anchor) * translate(-st.rest_offset);
    parts_.clear();
    figure_parts(style, pose, parts_);
    add_parts(opaque, base, parts_);
    if (f.gun >= 0 && pose.action != Pose::Action::Dead) {
        const auto kind = static_cast<GunKind>(f.gun);
        // The offsets below are for a figure 1.95 tall; one of 1.56 has s = 0.8 and shoulders its
        // gun at 1.144.
        const float s = style.height / 1.95f;
        // Shouldered while aiming (kicking up with each shot), else at the low ready.
        const Mat4 hold = pose.action == Pose::Action::Aim
                              ? trs({0.17f * s, 1.43f * s, 0.4f * s}, Quat::angle_axis(-8 * pose.recoil, {1, 0, 0}), {1, 1, 1})
                              : trs({0.2f * s, 1.1f * s, 0.3f * s}, Quat::angle_axis(35, {1, 0, 0}) * Quat::angle_axis(-25, {0, 1, 0}), {1, 1, 1});
        gun(opaque, kind, root.name(), base * hold);
    }
}

bool DrawList::skinned_figure(FigureRef& f, FigureState& st, const Pose& pose, double time) {
    if (!models) return false;
    Object& root = *f.root;
    // -1 means not tried yet and -2 tried without a usable model, so the library is asked once per
    // figure.
    if (st.model == -1) {  // first seen: which model, its clips, its size
        const ModelLibrary::Id id = figure_model(root.name());
        const ModelAsset* m = models->get(id);
        st.model = m && !m->skeleton.names.empty() ? id : -2;
        if (st.model < 0) return false;
        // The order must match the Idle to Death enum below, which indexes the same array.
        static constexpr const char* kClips[] = {"idle", "walk", "run", "aim", "fire", "hit", "death"};
        for (std::size_t i = 0; i < st.clip.size(); ++i) st.clip[i] = m->clip_index(kClips[i]);
        st.scale = m->hi.y > 0.5f ? st.height / (m->hi.y + 0.12f) : 1.0f;
        st.last_pos = root.transform().position();
        // Hits and shots from before this point count as already shown, so no clip is overlaid for
        // them.
        st.hit_seen = st.hit_at;
        st.shot_seen = st.shot_at;
        st.hand = m->skeleton.find("hand.R");
        // Points into the model asset, which therefore has to stay in place as long as the
        // figure's state.
        st.grip = m->socket("grip.R");
        st.accent = accent_for(root.name());
    }
    if (st.model < 0) return false;
    const ModelAsset& m = *models->get(static_cast<ModelLibrary::Id>(st.model));
    const std::size_t n = m.skeleton.size();
    // The pose buffer is shared by all figures and must hold at least as many joints as the
    // largest skeleton.
    const std::span<JointPose> local(pose_.data(), n);

    // Ground speed picks walk or run for a moving state, and idle for one standing still.
    const Vec3 p = root.transform().position();
    const float dt = static_cast<float>(time - st.last_time);
    // While time stands still the speed is kept, and the division by zero avoided.
    if (dt > 1e-4f) {
        Vec3 d = p - st.last_pos;
        d.y = 0;
        // Moves towards the measured speed by 8 dt, at most all the way. From rest at 3 metres a
        // second with steps of 0.05, it goes 1.2, 1.92, 2.35, so the walk turns into a run on the
        // third step. Height was removed, so falling does not count.
        st.speed += (d.length() / dt - st.speed) * std::min(1.0f, dt * 8);
        st.last_pos = p;
        st.last_time = time;
    }
    enum { Idle, Walk, Run, Aim, Fire, Hit, Death };
    int want = Idle;
    switch (pose.action) {
        case Pose::Action::Walk: want = st.speed > 2.2f ? Run : st.speed > 0.2f ? Walk : Idle; break;
        case Pose::Action::Aim: want = Aim; break;
        case Pose::Action::Dead: want = Death; break;
        case Pose::Action::Idle: want = Idle; break;
    }
    st.anim.play(st.clip[static_cast<std::size_t>(want)], time, want == Death ? 0.12f : Animation::kFade);
    if (st.shot_at != st.shot_seen) {
        st.shot_seen = st.shot_at;
        st.anim.overlay(st.clip[Fire], time);
    }
    if (st.hit_at != st.hit_seen) {
        // Noted even for a dying figure, so the hit is not overlaid later.
        st.hit_seen = st.hit_at;
        if (want != Death) st.anim.overlay(st.clip[Hit], time, 0.8f);
    }

    st.joint_world.resize(n);
    // Still runs in the first ragdoll frame, because the hand-over below needs the last animated
    // joints. After that the bodies alone place them.
    if (!pose.ragdoll || !st.ragdolled) {
        st.anim.pose(m, time, local);
        joint_globals(m.skeleton, local, st.joint_world,
                      trs(root.transform().position(), root.transform().rotation(), {st.scale, st.scale, st.scale}));
    }
    if (pose.ragdoll && !st.ragdolled) {
        // The hand-over: each joint keeps where it is relative to the body named after it
        // (or, with none, relative to its parent joint), so the switch shows no jump. A
        // figure whose bodies carry other names rides on its torso body as a whole.
        st.ragdolled = true;
        st.ragdoll_body.assign(n, nullptr);
        st.ragdoll_offset.assign(n, Mat4{});
        st.ragdoll_local.assign(n, Mat4{});
        bool any = false;
        for (std::size_t j = 0; j < n; ++j)
            if ((st.ragdoll_body[j] = body_named(root, m.skeleton.names[j]))) any = true;
        // With no body matched, joint 0 follows the torso limb and the others reach it through
        // their parents.
        if (!any && n) {
            for (std::size_t i = 0; i < root.child_count() && !st.ragdoll_body[0]; ++i)
                if (Object* limb = root.child(i); limb && limb->get_component<CapsuleCollider>()) st.ragdoll_body[0] = limb;
        }
        for (std::size_t j = 0; j < n; ++j) {
            // Body times offset gives back exactly the joint of this moment. World matrices
            // without scale are used for the body, while the figure's scale stays in the offset.
            if (const Object* b = st.ragdoll_body[j]) st.ragdoll_offset[j] = affine_mul(similarity_inverse(world_of(*b)), st.joint_world[j]);
            const int parent = m.skeleton.parent[j];
            st.ragdoll_local[j] = parent >= 0 ? affine_mul(similarity_inverse(st.joint_world[static_cast<std::size_t>(parent)]), st.joint_world[j])
                                              : st.joint_world[j];
        }
    }
    if (pose.ragdoll) {
        // Parents must come before their children in the skeleton, as a joint without a body reads
        // its parent's matrix already moved this frame. One with neither body nor parent stays
        // where it was.
        for (std::size_t j = 0; j < n; ++j) {
            const int parent = m.skeleton.parent[j];
            if (const Object* b = st.ragdoll_body[j]) st.joint_world[j] = affine_mul(world_of(*b), st.ragdoll_offset[j]);
            else if (parent >= 0) st.joint_world[j] = affine_mul(st.joint_world[static_cast<std::size_t>(parent)], st.ragdoll_local[j]);
        }
    }
    opaque.models.push_back({static_cast<ModelLibrary::Id>(st.model), static_cast<int>(joints.size()), static_cast<int>(n), Color::white()});
    // The inverse bind takes a vertex from the model's rest pose into the joint's space, and the
    // joint then takes it to the world.
    for (std::size_t j = 0; j < n; ++j) joints.push_back(affine_mul(st.joint_world[j], m.skeleton.inverse_bind[j]));

    // The gun in the right hand, and its flash at the muzzle while the enemy fires.
    if (pose.action == Pose::Action::Dead || st.hand < 0 || f.gun < 0) return true;
    const Mat4& hand = st.joint_world[static_cast<std::size_t>(st.hand)];
    const Mat4 at = st.grip ? affine_mul(hand, st.grip->local) : hand;
    {
        const auto kind = static_cast<GunKind>(f.gun);
        // Tries the stored accent first, which spares hashing the name; gun() then covers a
        // missing model with parts.
        if (!model(opaque, gun_model_id(kind), at, st.accent)) gun(opaque, kind, root.name(), at);
        st.muzzle = at.point(gun_muzzle(kind));
        // Recoil stays above one half for 0.075 seconds after a shot.
        if (pose.recoil > 0.5f) {
            // The difference of two transformed points carries the figure's scale, hence the
            // normalizing.
            const Vec3 dir = (at.point(gun_muzzle(kind) + Vec3{0, 0, 1}) - st.muzzle).normalized();
            muzzle_flash(blended.sprites, st.muzzle, dir, eye_, 0.3f * flash_length(kind),
                         static_cast<std::uint32_t>(st.shot_at * 1000) ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&root) >> 4));
            lamps.push_back({st.muzzle, {1.0f, 0.6f, 0.25f, 1}});
        }
    }
    return true;
}

Vec3 DrawList::nearest_muzzle(const Vec3& from, float within) const {
    Vec3 best = from;
    float best_d = within;
    for (const auto& [_, st] : figure_state_) {
        const float d = distance(st.muzzle, from);
        // Figures drawn from parts are left out, as their muzzle is never set. The limit shrinks
        // with each find: within 1.5, muzzles at 1.2 and 0.8 give the one at 0.8, and one at
        // exactly 1.5 is not taken.
        if (st.model >= 0 && d < best_d) {
            best_d = d;
            best = st.muzzle;
        }
    }
    return best;
}

}  // namespace vt::front
