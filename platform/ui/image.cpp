/*
 * Keeps an image's fill fraction within 0..1 and remembers whether its picture exists, so that the
 * event system is asked again only after the name changes.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/ui/event_system.h"

namespace vt {

VT_COMPONENT(Image) {
    VT_FIELD(sprite);
    VT_FIELD(color);
    VT_FIELD(fill_amount);
    VT_FIELD(image_type);
    VT_FIELD(fill_origin);
    VT_FIELD(raycast_target);
    VT_OP(set_fill_amount);
    VT_OP(set_sprite);
}

namespace {
float clamp01(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }
}  // namespace

void Image::on_create() {
    fill_amount = clamp01(fill_amount);
    shows();  // a missing picture is reported when the image appears, not when first drawn
}

void Image::set_fill_amount(float f) { fill_amount = clamp01(f); }

void Image::set_sprite(const std::string& name) {
    sprite = name;
    shows();
}

bool Image::shows() const {
    // `sprite` can be written directly, without set_sprite, so the remembered answer counts only
    // for the name it was given for.
    if (!checked_ || checked_sprite_ != sprite) {
        checked_ = true;
        checked_sprite_ = sprite;
        sprite_ok_ = EventSystem::of(world()).sprite_exists(sprite, "Image at " + object().path());
    }
    return sprite_ok_;
}

GuiRect Image::visible_rect(const GuiRect& full) const {
    if (!filled()) return full;
    GuiRect r = full;
    r.w = full.w * clamp01(fill_amount);
    // Filling from the right keeps the right edge in place: x 100 and w 200 at 0.25 give w 50 at x
    // 250.
    if (fill_origin == "right") r.x = full.x + full.w - r.w;
    return r;
}

}  // namespace vt
