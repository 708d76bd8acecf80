// The gun in the player's hands: held at the lower right of the view, swaying against
// the look, bobbing with the walk, kicking back on each shot, with its muzzle flash;
// gloved hands and sleeves hold it.
#include <algorithm>
#include <cmath>

#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/render.h"
#include "platform/engine/world.h"
#include "platform/front/draw_list.h"
#include "platform/kit/weapon_behavior.h"

namespace vt::front {

namespace {

constexpr Color kSleeve{0.24f, 0.26f, 0.2f, 1};
constexpr Color kGlove{0.1f, 0.1f, 0.09f, 1};

}  // namespace

void DrawList::view_model(WeaponBehavior& weapon, float dt) {
    Camera* cam = Camera::main();
    if (!cam) return;
    const Object& w = weapon.object();
    const GunKind kind = held_gun_;
    const Vec3 eye = cam->transform().position();
    const Quat rot = cam->transform().rotation();
    dt = std::clamp(dt, 0.0f, 0.1f);

    if (&weapon != last_weapon_) {  // a switch: no kick carried over
        last_weapon_ = &weapon;
        last_shots_ = weapon.shots_fired;
        recoil_ = 0;
    }
    // A shot flashes in at least the next drawn frame, however short the game's flash.
    const bool new_shot = weapon.shots_fired != last_shots_;
    if (new_shot) {
        last_shots_ = weapon.shots_fired;
        recoil_ = 1;
    }
    recoil_ *= std::exp(-dt * 11);

    // Walk bob from the eye's ground speed; sway lags the mouse look.
    Vec3 moved = eye - last_eye_;
    moved.y = 0;
    last_eye_ = eye;
    const float speed = dt > 0 ? std::min(moved.length() / dt, 8.0f) : 0.0f;
    bob_amount_ += ((speed > 0.5f ? 1.0f : 0.0f) - bob_amount_) * std::min(1.0f, dt * 6);
    bob_phase_ += dt * (4.0f + speed * 1.2f);
    const Input& in = cam->world().input();
    Vec2 target{std::clamp(-in.axis("Mouse X") * 0.004f, -0.03f, 0.03f), std::clamp(-in.axis("Mouse Y") * 0.004f, -0.03f, 0.03f)};
    sway_.x += (target.x - sway_.x) * std::min(1.0f, dt * 8);
    sway_.y += (target.y - sway_.y) * std::min(1.0f, dt * 8);

    // scripts/art/make_arms.py places the shoulders from these holds: keep them in step.
    Vec3 hold = kind == GunKind::Pistol ? Vec3{0.12f, -0.13f, 0.34f}
              : kind == GunKind::Knife  ? Vec3{0.14f, -0.15f, 0.3f}
                                        : Vec3{0.13f, -0.145f, 0.26f};
    hold.x += sway_.x + std::sin(bob_phase_) * 0.012f * bob_amount_;
    hold.y += sway_.y - std::fabs(std::cos(bob_phase_)) * 0.01f * bob_amount_;
    const bool melee = kind == GunKind::Knife;
    hold.z -= (melee ? -0.08f : 0.045f) * recoil_;
    Quat aim = Quat::angle_axis(-6 * recoil_ * (melee ? 0.0f : 1.0f), {1, 0, 0}) *
               Quat::angle_axis(melee ? -55 * recoil_ : 0.0f, {0, 1, 0}) * Quat::angle_axis(-2, {0, 1, 0});
    const Mat4 camera = trs(eye, rot, {1, 1, 1});
    // Held guns are drawn at about half size, as a player's eye sees them.
    const Mat4 at = camera * trs(hold, aim, {0.55f, 0.55f, 0.55f});

    gun(view, kind, w.name(), at);
    // The arms model of this gun holds it in its own space: the same matrix keeps the
    // hands on the gun through sway, bob and kick.
    const auto arms = static_cast<ModelLibrary::Id>(ModelLibrary::ArmsKnife + (gun_model_id(kind) - ModelLibrary::Knife));
    if (!model(view, arms, at, Color::white())) {
        // Without the model: gloved blocks on the grip and fore-end, sleeves running back.
        const float fore = kind == GunKind::Pistol ? 0.0f : kind == GunKind::Knife ? -1.0f : gun_muzzle(kind).z * 0.5f;
        add(view, Shape::Box, at * trs({0, -0.05f, -0.015f}, Quat{}, {0.05f, 0.07f, 0.06f}), kGlove, Material::Cloth, false, 0, false);
        add(view, Shape::Box, at * trs({0.03f, -0.09f, -0.2f}, Quat::angle_axis(-25, {1, 0, 0}), {0.08f, 0.08f, 0.3f}), kSleeve,
            Material::Cloth, false, 0, false);
        if (fore >= 0) {
            add(view, Shape::Box, at * trs({-0.005f, -0.015f, fore}, Quat{}, {0.06f, 0.05f, 0.07f}), kGlove, Material::Cloth, false, 0,
                false);
            add(view, Shape::Box,
                at * trs({-0.06f, -0.08f, fore - 0.16f}, Quat::angle_axis(30, {0, 1, 0}) * Quat::angle_axis(-20, {1, 0, 0}),
                         {0.065f, 0.065f, 0.3f}),
                kSleeve, Material::Cloth, false, 0, false);
        }
    }
    muzzle_world = at.point(gun_muzzle(kind));
    have_view_model = true;
    held_kind = kind;
    if ((weapon.muzzle_flash || new_shot) && !melee) {
        // Held guns are drawn at about half size: so is their flash.
        const Vec3 dir = (at.point(gun_muzzle(kind) + Vec3{0, 0, 1}) - muzzle_world).normalized();
        muzzle_flash(view.sprites, muzzle_world, dir, eye, 0.55f * 0.38f * flash_length(kind),
                     static_cast<std::uint32_t>(weapon.shots_fired));
        lamps.push_back({muzzle_world, {1.0f, 0.62f, 0.3f, 1}});
    }
}

}  // namespace vt::front
