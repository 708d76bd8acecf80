/*
 * Sizes, fades and turns the floating health display of one enemy. on_start measures the bars and
 * takes their colours, and until it has run the width updates find no rects and do nothing.
 * UpdateHealthBar then sets the health bar's width at once, while on_physics_step draws the
 * trailing bar down to it a little per step. SetVisible and on_after_frame share decayTimer: the
 * first resets it, the second advances it and derives the fade and the hiding from it.
 */
#include "game/combat/health_billboard_manager.h"

#include <algorithm>

#include "platform/engine/diagnostics.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/render.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

// The bar rects and the three colours are not registered, because on_start derives them from the
// images.
VT_COMPONENT(HealthBillboardManager) {
    VT_FIELD(decayDuration);
    VT_FIELD(m_Camera);
    VT_FIELD(hud);
    VT_FIELD(bar);
    VT_FIELD(followbar);
    VT_FIELD(decayTimer);
    VT_FIELD(totalHealth);
    VT_FIELD(originalBarScale);
    VT_FIELD(x_valueof_Follow);
    VT_FIELD(SmoothSpeed);
    VT_OP(SetVisible);
    VT_OP(UpdateHealthBar);
}

namespace {

// Clamping t keeps alpha from going below zero when a frame overshoots the end of the fade.
vt::Color lerp(const vt::Color& a, const vt::Color& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Reports a missing image or RectTransform here, so that later steps can skip an empty handle
// silently.
vt::Handle<vt::RectTransform> rect_of(const vt::Component& owner, const vt::Handle<vt::Image>& image, const char* field) {
    vt::Image* img = image.get();
    if (!img) {
        vt::component_error(owner, field, " is not set; that part of the billboard is left out");
        return {};
    }
    vt::RectTransform* rt = img->object().get_component<vt::RectTransform>();
    if (!rt) vt::component_error(owner, field, " (", img->object().path(), ") has no RectTransform");
    return vt::Handle<vt::RectTransform>(rt);
}

}  // namespace

void HealthBillboardManager::on_start() {
    healthBar = rect_of(*this, bar, "bar");
    FollowhealthBar = rect_of(*this, followbar, "followbar");
    // The width set in the scene counts as full health, so it is read before any update can change
    // it.
    if (vt::RectTransform* rt = healthBar.get()) originalBarScale = rt->width;
    if (vt::RectTransform* rt = FollowhealthBar.get()) x_valueof_Follow = rt->width;
    m_Camera = vt::Handle<vt::Camera>(vt::Camera::main(world()));
    if (vt::Image* frame = hud.get()) originalColor = frame->color;
    else vt::component_error(*this, "hud is not set; the billboard fades from white");
    noAlphaColor = originalColor;
    noAlphaColor.a = 0;
    if (vt::Image* follow = followbar.get()) orginalColorFollow = follow->color;
    // Hidden until the first hit; a hit that came before this frame is hidden too.
    object().set_active(false);
}

void HealthBillboardManager::SetVisible() {
    object().set_active(true);
    // Without this reset, a billboard that had already run out would be hidden again by the next
    // on_after_frame.
    decayTimer = 0;
    set_colours(originalColor, orginalColorFollow);
}

// Moves only the health bar. With a full width of 200 and 25 of 100 hit points the width becomes
// 50.
void HealthBillboardManager::UpdateHealthBar(float health) {
    vt::RectTransform* rt = healthBar.get();
    if (!rt) return;
    // A zero total (a scene value) would divide by zero: show an empty bar instead.
    rt->width = totalHealth != 0 ? originalBarScale * health / totalHealth : 0.0f;
}

void HealthBillboardManager::on_after_frame() {
    vt::Camera* cam = m_Camera.get();
    if (!cam) {
        cam = vt::Camera::main(world());
        m_Camera = vt::Handle<vt::Camera>(cam);
    }
    if (cam) {
        // Aiming at a point one camera-forward away from its own position gives the camera's
        // direction wherever the enemy stands.
        const vt::Vec3 here = transform().position();
        transform().look_at(here + cam->transform().forward(), cam->transform().up());
    }
    decayTimer += static_cast<float>(world().time().dt);
    const float half = decayDuration * 0.5f;
    if (decayTimer >= half) {
        // With decayDuration 2, half is 1 and a timer of 1.5 gives t = 0.5. A zero duration goes
        // straight to fully faded instead of dividing by zero.
        const float t = half > 0 ? (decayTimer - half) / half : 1.0f;
        // All three take the frame's colour while fading, the trailing bar included.
        const vt::Color c = lerp(originalColor, noAlphaColor, t);
        set_colours(c, c);
    }
    if (decayTimer >= decayDuration) object().set_active(false);
}

void HealthBillboardManager::on_physics_step() {
    vt::RectTransform* health = healthBar.get();
    vt::RectTransform* follow = FollowhealthBar.get();
    if (!health || !follow) return;
    // Heights are compared too, so bars of unequal height get past this test and the shrink test
    // below stops them.
    if (health->size() == follow->size()) return;
    const float step = static_cast<float>(world().time().fixed_dt) * SmoothSpeed;
    // The max stops the last step exactly at the health bar's width. After healing it yields the
    // wider health bar, and the next test then leaves the trailing bar alone.
    const float next = std::max(follow->width - step, health->width);
    // The trailing bar only ever shrinks toward the health bar.
    if (next >= follow->width) return;
    follow->width = next;
    x_valueof_Follow = next;
}

void HealthBillboardManager::set_colours(const vt::Color& frame_and_bar, const vt::Color& follow) {
    if (vt::Image* frame = hud.get()) frame->color = frame_and_bar;
    if (vt::Image* b = bar.get()) b->color = frame_and_bar;
    if (vt::Image* f = followbar.get()) f->color = follow;
}
