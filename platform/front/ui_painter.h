#pragma once
// Draws the UI model (images, texts, buttons, sliders, toggles) at their rectangles
// with Dear ImGui, and serves the engine's immediate-mode pass (labels).
#include <string>
#include <vector>

#include <imgui.h>

#include "platform/engine/gui.h"
#include "platform/ui/event_system.h"

namespace vt {
class World;
namespace front {

class ImGuiPass : public ImmediateGui {
public:
    void load_fonts();
    void begin(int width, int height) {
        width_ = static_cast<float>(width);
        height_ = static_cast<float>(height);
    }
    void label(const GuiRect& r, const std::string& text, const Color& color, int font_size) override;
    float screen_width() const override { return width_; }
    float screen_height() const override { return height_; }

    // The screen canvases of `world`, topmost last.
    void paint_ui(World& world, int width, int height);
    void text_centered(ImDrawList* dl, const std::string& text, ImVec2 centre, float size, ImU32 colour);

private:
    std::vector<UiDrawItem> items_;
    ImFont* font_ = nullptr;
    float width_ = 1280, height_ = 720;
};

}  // namespace front
}  // namespace vt
