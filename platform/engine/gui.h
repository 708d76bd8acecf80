#pragma once
// The immediate-mode pass of the frame. Headless runs use the null drawer, which
// still records the last labels so tests and tools can read what would be shown.
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace vt {

struct GuiRect {
    float x = 0, y = 0, w = 0, h = 0;  // pixels from the top-left of the screen
};

class ImmediateGui {
public:
    virtual ~ImmediateGui() = default;
    virtual void label(const GuiRect& r, const std::string& text, const Color& color, int font_size) = 0;
    // Screen size in pixels the pass draws on.
    virtual float screen_width() const = 0;
    virtual float screen_height() const = 0;
};

class NullGui : public ImmediateGui {
public:
    struct Label {
        GuiRect rect;
        std::string text;
        Color color;
        int font_size;
    };
    void label(const GuiRect& r, const std::string& text, const Color& color, int font_size) override {
        labels.push_back({r, text, color, font_size});
    }
    float screen_width() const override { return width; }
    float screen_height() const override { return height; }
    // Labels of the last pass; cleared at the start of each pass.
    std::vector<Label> labels;
    float width = 1920, height = 1080;
};

}  // namespace vt
