#pragma once
// A text label. The console's `text` reads `text`; the front end draws it from the
// event system's draw list.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace vt {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Color color = Color::black();
    int font_size = 24;  // canvas units
    std::string alignment = "left";  // "left", "center" or "right"
    // "display": the titles' and big numbers' face; anything else is the body face.
    std::string font;

    // The alignment as an enum; any other text reads as left.
    TextAlign align() const;
    void set_text(std::string t) { text = std::move(t); }
};

}  // namespace vt
