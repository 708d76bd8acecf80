#pragma once
// Draws the UI model (images, texts, buttons, sliders, toggles) at their rectangles
// with Dear ImGui, and serves the engine's immediate-mode pass (labels).
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <imgui.h>

#include "platform/engine/gui.h"
#include "platform/ui/event_system.h"

namespace vt {
class Assets;
class Text;
class World;
namespace front {

// A gun of the menu's gun shop (object "Gun<i>" under "Guns"), drawn as a 3-D model
// into its rectangle in the UI's order, so texts after it stay on top.
struct MenuGun {
    std::string title;  // the gun's "Name" text
    GuiRect rect;       // window pixels from the top-left
};

// How a text is set in its box: the size it is drawn at, made smaller than asked when its
// widest word is wider than the box (wrapping would break the word: "LONGSHO/T"), the
// extent of its lines wrapped at the box's width, and its capitals' height. GL-free.
struct TextSetting {
    float size = 0;
    ImVec2 extent;
    float cap_height = 0;  // pixels
};
TextSetting set_text(ImFont& font, const std::string& text, float size, float width);

class ImGuiPass : public ImmediateGui {
public:
    // Draws a menu gun with GL at its point in the UI; while set, the menu guns' flat
    // pictures (all images but the "Platform" turntable) are not painted.
    std::function<void(const MenuGun&)> draw_menu_gun;

    // The UI font shipped in the content, the atlas's own when it cannot be read; the
    // display face (titles, big numbers: texts with font "display") is the UI font when
    // it cannot be read.
    static constexpr const char* kUiFont = "fonts/DejaVuSans-Bold.ttf";
    static constexpr const char* kDisplayFont = "fonts/BebasNeue-Bold.otf";
    void load_fonts(const Assets* content);
    void begin(int width, int height) {
        width_ = static_cast<float>(width);
        height_ = static_cast<float>(height);
    }
    void label(const GuiRect& r, const std::string& text, const Color& color, int font_size) override;
    float screen_width() const override { return width_; }
    float screen_height() const override { return height_; }

    // The screen canvases of `world`, topmost last.
    void paint_ui(World& world, int width, int height);
    // The face `text` is drawn in (after load_fonts), and how it is set in a box `width`
    // pixels wide at `scale` pixels per canvas unit.
    ImFont& font_for(const Text& text) const;
    TextSetting setting(const Text& text, float scale, float width) const;
    void text_centered(ImDrawList* dl, const std::string& text, ImVec2 centre, float size, ImU32 colour);
    // Deletes the pictures' textures; each is made again when next drawn.
    void release_pictures();

private:
    struct Picture {
        unsigned texture = 0;  // 0: the file could not be read; the image draws nothing
        float aspect = 1;      // width / height of the file
        bool cutout = false;   // has see-through pixels: fitted inside the rectangle, else covers it
    };
    // The texture of content/sprites/NAME.png, made on first use and kept.
    const Picture& picture(const World& world, const std::string& name);
    std::unordered_map<std::string, Picture> pictures_;
    std::vector<UiDrawItem> items_;
    // Per drawn component: the shop gun it belongs to and whether it is that gun's
    // turntable, worked out from names once per change of the world's make-up.
    struct GunPart {
        Object* gun;
        bool platform;
    };
    const GunPart& gun_part(const World& world, const UiDrawItem& item);
    std::unordered_map<const Component*, GunPart> gun_parts_;
    std::uint64_t gun_parts_version_ = 0;
    std::size_t gun_parts_count_ = 0;
    struct PendingGun {
        ImGuiPass* pass;
        MenuGun gun;
    };
    std::deque<PendingGun> menu_guns_;  // this frame's, read by the UI's draw callbacks
    ImFont* font_ = nullptr;
    ImFont* display_font_ = nullptr;
    float width_ = 1280, height_ = 720;
};

}  // namespace front
}  // namespace vt
