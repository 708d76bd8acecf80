#pragma once
// A picture or a plain coloured rectangle, optionally filled part way (progress bars).
//
// Pictures are files content/sprites/NAME.png (NAME may contain '/'); an empty name
// draws a plain rectangle in `color`. A picture name with no file logs one error line
// per name and world, and the image then shows nothing; the game goes on.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/gui.h"
#include "platform/engine/math.h"

namespace vt {

class Image : public Component {
public:
    std::string sprite;
    Color color = Color::white();
    // Fraction 0..1 shown when image_type is "filled"; kept within 0..1.
    float fill_amount = 1;
    std::string image_type = "simple";  // "simple" or "filled"
    // Filled images fill horizontally from this edge: "left" or "right".
    std::string fill_origin = "left";
    // Whether a pointer press that lands on this image stops here (a panel in front of
    // buttons blocks them); a press on an image that is no control clears the selection.
    bool raycast_target = true;

    void on_create() override;

    void set_fill_amount(float f);
    void set_sprite(const std::string& name);
    void set_color(const Color& c) { color = c; }
    bool filled() const { return image_type == "filled"; }
    // Whether anything is drawn: no picture, or a picture that exists.
    bool shows() const;
    // The part of `full` that is drawn (the whole of it unless filled).
    GuiRect visible_rect(const GuiRect& full) const;

private:
    mutable std::string checked_sprite_;
    mutable bool checked_ = false;
    mutable bool sprite_ok_ = true;
};

}  // namespace vt
