/*
 * Describes a label's fields to reflection and maps its alignment word to an enum, matching the
 * exact lower-case spelling only.
 */
#include "platform/ui/text.h"

#include "platform/engine/reflect.h"

namespace vt {

VT_COMPONENT(Text) {
    VT_FIELD(text);
    VT_FIELD(color);
    VT_FIELD(font_size);
    VT_FIELD(alignment);
    VT_FIELD(font);
    VT_OP(set_text);
}

TextAlign Text::align() const {
    if (alignment == "center") return TextAlign::Center;
    if (alignment == "right") return TextAlign::Right;
    return TextAlign::Left;
}

}  // namespace vt
