/*
 * Turns a world's UI draw list into Dear ImGui draw commands, and keeps the fonts, picture
 * textures and shop-gun lookups this needs between frames. paint_ui walks the items in list order,
 * so later ones cover earlier ones; pictures are loaded on first use and text is sized by the same
 * setting() that callers can query. Shop guns are queued as draw callbacks that run when ImGui's
 * list is rendered, after paint_ui has returned, so menu_guns_ must stay untouched until then.
 * Loading and releasing pictures calls GL directly and needs a current context.
 */
#include "platform/front/ui_painter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include <stb/stb_image.h>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/front/gl.h"

namespace vt::front {

namespace {

// Channels are clamped and rounded to bytes, so 0.5 becomes 128; alpha is scaled before the clamp.
ImU32 colour(const Color& c, float alpha_scale = 1) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha_scale));
}
// The shop gun `o` belongs to: an ancestor named "Gun<digits>" under "Guns".
Object* menu_gun_of(Object& o) {
    // The search starts at `o` itself. The length test is needed because all_of accepts an empty
    // range: "Gun12" matches, while "Gun" and "Gun1b" do not.
    for (Object* at = &o; at; at = at->parent()) {
        const std::string& n = at->name();
        Object* up = at->parent();
        if (up && up->name() == "Guns" && n.size() > 3 && n.compare(0, 3, "Gun") == 0 &&
            std::all_of(n.begin() + 3, n.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            return at;
    }
    return nullptr;
}

// The bytes of sprites/NAME.png, else sprites/NAME.jpg (scene pictures), read through the
// run's content reader; empty when neither can be read.
std::string read_picture_file(const World& world, const std::string& name) {
    std::string bytes, error;
    for (const char* ext : {".png", ".jpg"})
        if (world.assets().read("sprites/" + name + ext, bytes, error)) return bytes;
    return {};
}

// The part of a picture of `aspect` (width / height) that covers `r` without stretching:
// the middle of the picture, cropped along the longer side.
void cover_uv(float aspect, const GuiRect& r, ImVec2& uv0, ImVec2& uv1) {
    // An empty rectangle or a bad aspect keeps the whole picture, which also avoids dividing by
    // zero. A square picture in a 200 x 100 box has ra = 2 and keep = 0.5, so v runs from 0.25 to
    // 0.75.
    uv0 = {0, 0};
    uv1 = {1, 1};
    if (r.w <= 0 || r.h <= 0 || aspect <= 0) return;
    const float ra = r.w / r.h;
    if (ra > aspect) {
        const float keep = aspect / ra;
        uv0.y = (1 - keep) * 0.5f;
        uv1.y = 1 - uv0.y;
    } else {
        const float keep = ra / aspect;
        uv0.x = (1 - keep) * 0.5f;
        uv1.x = 1 - uv0.x;
    }
}

// The largest rectangle of `aspect` centred in `r`.
GuiRect fit_rect(float aspect, const GuiRect& r) {
    // A square picture in a 200 x 100 box becomes 100 wide and moves 50 to the right. A box
    // without height, or a bad aspect, comes back unchanged.
    GuiRect d = r;
    if (r.h <= 0 || aspect <= 0) return d;
    if (r.w / r.h > aspect) {
        d.w = r.h * aspect;
        d.x = r.x + (r.w - d.w) * 0.5f;
    } else {
        d.h = r.w / aspect;
        d.y = r.y + (r.h - d.h) * 0.5f;
    }
    return d;
}

}  // namespace

// Finds the widest single word first, splitting at spaces and newlines, since a word is what
// wrapping cannot fit by itself. A width of 0 or less means no limit: no shrinking and no
// wrapping.
TextSetting set_text(ImFont& font, const std::string& text, float size, float width) {
    float widest = 0;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\n')) ++p;
        const char* word = p;
        while (p < end && *p != ' ' && *p != '\n') ++p;
        if (p > word) widest = std::max(widest, font.CalcTextSizeA(size, FLT_MAX, 0, word, p).x);
    }
    TextSetting t;
    // The extra 2% keeps rounding from still breaking the word: size 40 with a 200 pixel word in a
    // 150 pixel box gives 29.4.
    t.size = width > 0 && widest > width ? size * width / widest * 0.98f : size;
    t.extent = font.CalcTextSizeA(t.size, FLT_MAX, width > 0 ? width : 0, text.c_str());
    const ImFontGlyph* h = font.FindGlyphNoFallback('H');
    // Glyph boxes are stored at the font's own size and so need scaling; without an 'H', 0.7 of
    // the size stands in.
    t.cap_height = h && font.FontSize > 0 ? (h->Y1 - h->Y0) * t.size / font.FontSize : t.size * 0.7f;
    return t;
}

ImFont& ImGuiPass::font_for(const Text& text) const {
    // Falls back from the display face to the UI face to ImGui's current font, so there is a font
    // to return even before load_fonts has run.
    if (text.font == "display" && display_font_) return *display_font_;
    return font_ ? *font_ : *ImGui::GetFont();
}

TextSetting ImGuiPass::setting(const Text& text, float scale, float width) const {
    // The condensed display face reads small at the body face's size; its narrow letters
    // leave room to draw it larger in the same box.
    const bool display = text.font == "display" && display_font_;
    // A display text of font size 20 at scale 2 asks for 46 pixels; set_text may then shrink it to
    // the box.
    return set_text(font_for(text), text.text, static_cast<float>(text.font_size) * scale * (display ? 1.15f : 1.0f), width);
}

const ImGuiPass::Picture& ImGuiPass::picture(const World& world, const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    // The entry is made before the file is read, so a failed picture stays cached with texture 0
    // and is not read and logged again each frame. References into an unordered_map survive later
    // insertions.
    Picture& pic = pictures_[name];
    const std::string bytes = read_picture_file(world, name);
    int w = 0, h = 0, n = 0;
    // The 4 forces RGBA whatever the file holds, which the upload and the alpha scan below rely
    // on.
    unsigned char* px = bytes.empty() ? nullptr
                                      : stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                              static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) {
        log_error("front: the picture sprites/", name, ".png (or .jpg) cannot be read");
        return pic;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The mipmapped minifying filter needs the full chain; without it the texture would be
    // incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // Starts at the first alpha byte and stops at the first one below 255. It has to run before
    // the pixels are freed.
    for (std::size_t i = 3; i < size && !pic.cutout; i += 4) pic.cutout = px[i] < 255;
    stbi_image_free(px);
    pic.texture = tex;
    pic.aspect = static_cast<float>(w) / static_cast<float>(h);
    return pic;
}

// Failed pictures are forgotten too, so their files are tried again at the next draw.
void ImGuiPass::release_pictures() {
    for (auto& [name, pic] : pictures_)
        if (pic.texture) glDeleteTextures(1, &pic.texture);
    pictures_.clear();
}

// Call this before the font atlas is built. The glyph ranges are static because the atlas keeps
// the pointer, not a copy, until the build.
void ImGuiPass::load_fonts(const Assets* content) {
    ImGuiIO& io = ImGui::GetIO();
    // Latin, Latin-1 and the curly quotes the briefing texts use.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0};
    auto load = [&](const char* name, std::string& error) -> ImFont* {
        std::string bytes;
        if (!content || !content->read(name, bytes, error) || bytes.empty()) return nullptr;
        // The atlas owns and frees the copy it is given.
        void* data = IM_ALLOC(bytes.size());
        std::memcpy(data, bytes.data(), bytes.size());
        // Glyphs are rasterised at 48 pixels and scaled from there to the size a text is drawn at.
        ImFont* f = io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(bytes.size()), 48.0f, nullptr, ranges);
        if (!f) error = content->where(name) + ": not a font";
        return f;
    };
    std::string error;
    // The UI font goes first because it is the fallback for the display face below.
    font_ = load(kUiFont, error);
    if (!font_) {
        log_error("front: the UI font cannot be read (", error, "); using ImGui's own");
        font_ = io.Fonts->AddFontDefault();
    }
    // Cleared so that the second message cannot repeat the first font's error.
    error.clear();
    display_font_ = load(kDisplayFont, error);
    if (!display_font_) {
        log_error("front: the display font cannot be read (", error, "); titles use the UI font");
        display_font_ = font_;
    }
}

void ImGuiPass::text_centered(ImDrawList* dl, const std::string& text, ImVec2 centre, float size, ImU32 col) {
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // Measured without wrapping, so the text is centred as one block and may run past its
    // surroundings.
    ImVec2 ts = f->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    dl->AddText(f, size, {centre.x - ts.x * 0.5f, centre.y - ts.y * 0.5f}, col, text.c_str());
}

void ImGuiPass::label(const GuiRect& r, const std::string& text, const Color& color, int font_size) {
    ImFont* f = font_ ? font_ : ImGui::GetFont();
    // The foreground list is drawn over the background list that paint_ui fills, so labels stay on
    // top of the UI.
    ImGui::GetForegroundDrawList()->AddText(f, static_cast<float>(font_size), {r.x, r.y}, colour(color), text.c_str());
}

const ImGuiPass::GunPart& ImGuiPass::gun_part(const World& world, const UiDrawItem& item) {
    // The cache is keyed by raw component pointers, and a new component may reuse an old address.
    // A change in either the version or the count therefore drops everything.
    if (gun_parts_version_ != world.activity_version() || gun_parts_count_ != world.components().size()) {
        gun_parts_.clear();
        gun_parts_version_ = world.activity_version();
        gun_parts_count_ = world.components().size();
    }
    auto [it, fresh] = gun_parts_.try_emplace(item.component);
    // Components outside the shop are stored as well, with a null gun, so their ancestors are not
    // walked again each frame.
    if (fresh) {
        Object& o = item.component->object();
        it->second = {menu_gun_of(o), o.name() == "Platform"};
    }
    return it->second;
}

void ImGuiPass::paint_ui(World& world, int width, int height) {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const float sw = static_cast<float>(width), sh = static_cast<float>(height);
    EventSystem::of(world).draw_list(items_);  // the same storage every frame
    // The last frame's callbacks point into this deque, so that frame must have been rendered by
    // now.
    menu_guns_.clear();
    Object* last_gun = nullptr;
    for (const UiDrawItem& item : items_) {
        const GuiRect& r = item.rect;
        // Without a gun drawer `part` stays null, and the guns' flat images are painted like other
        // items.
        const GunPart* part = draw_menu_gun ? &gun_part(world, item) : nullptr;
        if (Object* gun = part ? part->gun : nullptr) {
            // Neighbouring items of one gun share a single callback, placed before the first of
            // them, so its texts land on top of the model.
            if (gun != last_gun) {
                last_gun = gun;
                Object* name = gun->find_child("Name");
                Text* title = name ? name->get_component<Text>() : nullptr;
                menu_guns_.push_back({this, {title ? title->text : gun->name(), ui_rect(*gun, sw, sh)}});
                // ImGui takes a plain function pointer, so the lambda captures nothing and gets
                // the pass through its user data. A deque keeps the address of its elements when
                // more are pushed.
                dl->AddCallback([](const ImDrawList*, const ImDrawCmd* cmd) {
                    const auto* p = static_cast<const PendingGun*>(cmd->UserCallbackData);
                    p->pass->draw_menu_gun(p->gun);
                }, &menu_guns_.back());
                // The model's GL calls may change state that the ImGui backend set up, so it is
                // restored before the next item.
                dl->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            }
            // The model replaces these images; the gun's texts, buttons and turntable are still
            // painted.
            if (item.kind == UiDrawItem::Kind::Image && !part->platform) continue;
        }
        ImVec2 a{r.x, r.y}, b{r.x + r.w, r.y + r.h};
        switch (item.kind) {
            case UiDrawItem::Kind::Image: {
                auto* img = static_cast<Image*>(item.component);
                ImVec2 end = b;
                ImVec2 start = a;
                if (img->image_type == "filled") {
                    // A 200 pixel image filled to 0.25 shows 50 pixels, at the right end for
                    // origin "right" and at the left for other values.
                    float fw = r.w * std::clamp(img->fill_amount, 0.0f, 1.0f);
                    if (img->fill_origin == "right") start.x = b.x - fw;
                    else end.x = a.x + fw;
                }
                // Nothing is visible at a fill of 0 or in a box without width. This also keeps d.w
                // above 0 in the divisions below.
                if (end.x <= start.x) break;
                if (img->sprite.empty()) {
                    dl->AddRectFilled(start, end, colour(img->color), 6.0f);
                    break;
                }
                // A picture is tinted by the image's colour and cut, not squeezed, by a fill.
                // A cut-out (an icon) keeps its shape inside the rectangle; an opaque
                // picture fills it, cropped.
                const Picture& pic = picture(world, img->sprite);
                if (!pic.texture) break;
                ImVec2 uv0{0, 0}, uv1{1, 1};
                GuiRect d = r;
                if (pic.cutout) {
                    // The fill cuts the whole box, not the icon. In a 200 x 100 box a square icon
                    // spans 50..150, so a left fill of 0.5 shows its left half and 0.25 shows
                    // nothing.
                    d = fit_rect(pic.aspect, r);
                    start.x = std::max(start.x, d.x);
                    end.x = std::min(end.x, d.x + d.w);
                    start.y = d.y;
                    end.y = d.y + d.h;
                    if (end.x <= start.x) break;
                } else {
                    cover_uv(pic.aspect, r, uv0, uv1);
                }
                // Maps the visible span back into the picture so that it is cut rather than
                // squeezed. If cropping left u at 0.25..0.75, a left fill of one half ends at 0.5.
                const float u0 = uv0.x, du = uv1.x - uv0.x;
                uv0.x = u0 + du * (start.x - d.x) / d.w;
                uv1.x = u0 + du * (end.x - d.x) / d.w;
                dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(pic.texture)), start, end, uv0, uv1,
                                    colour(img->color), 6.0f);
                break;
            }
            case UiDrawItem::Kind::Text: {
                auto* t = static_cast<Text*>(item.component);
                ImFont& tf = font_for(*t);
                const TextSetting set = setting(*t, item.scale, r.w);
                // Line by line, so that each line of a centred or right-aligned text is
                // placed on its own, as the player expects of a wrapped button label.
                const char* p = t->text.c_str();
                const char* end = p + t->text.size();
                // Centres the wrapped block vertically; text taller than its box starts above it.
                float y = r.y + (r.h - set.extent.y) * 0.5f;
                while (p < end) {
                    // The wrap function takes a scale relative to the font's own size, not a size
                    // in pixels.
                    const char* eol = r.w > 0 ? tf.CalcWordWrapPositionA(set.size / tf.FontSize, p, end, r.w) : end;
                    // A newline inside the wrapped stretch ends the line earlier.
                    if (const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(eol - p))) eol = static_cast<const char*>(nl);
                    // When not even one character fits, the line still moves forward, or the loop
                    // would not end.
                    if (eol == p && *p != '\n') ++eol;
                    const char* last = eol;
                    while (last > p && last[-1] == ' ') --last;
                    // Trailing spaces are left out of the width, since they would push centred and
                    // right-aligned lines to the left.
                    const float lw = tf.CalcTextSizeA(set.size, FLT_MAX, 0, p, last).x;
                    float x = r.x;
                    if (t->align() == TextAlign::Center) x = r.x + (r.w - lw) * 0.5f;
                    else if (t->align() == TextAlign::Right) x = r.x + r.w - lw;
                    dl->AddText(&tf, set.size, {x, y}, colour(t->color), p, last);
                    y += set.size;
                    p = eol;
                    while (p < end && *p == ' ') ++p;
                    // Skips a single newline, so a second one in a row gives an empty line that
                    // still moves y down.
                    if (p < end && *p == '\n') ++p;
                }
                break;
            }
            case UiDrawItem::Kind::Button: {
                auto* btn = static_cast<Button*>(item.component);
                dl->AddRect(a, b, IM_COL32(255, 255, 255, 90), 6.0f, 0, 2.0f);
                // The veil covers what was painted before the button; items later in the list stay
                // bright.
                if (!btn->accepts_presses() && btn->dim_when_off) dl->AddRectFilled(a, b, IM_COL32(40, 40, 40, 120), 6.0f);
                break;
            }
            case UiDrawItem::Kind::Slider: {
                auto* s = static_cast<Slider*>(item.component);
                float cy = r.y + r.h * 0.5f;
                dl->AddRectFilled({a.x, cy - 5}, {b.x, cy + 5}, IM_COL32(60, 60, 70, 220), 5.0f);
                // The value is not clamped here: 0 puts the knob's centre on the left edge and 1
                // on the right, so half the knob sticks out there.
                float hx = r.x + r.w * s->normalized_value();
                dl->AddRectFilled({a.x, cy - 5}, {hx, cy + 5}, IM_COL32(240, 170, 40, 255), 5.0f);
                // The rect is the finger's target; the knob stays a knob inside it.
                dl->AddCircleFilled({hx, cy}, std::max(10.0f, r.h * 0.28f), IM_COL32(250, 250, 250, 255), 24);
                break;
            }
            case UiDrawItem::Kind::Toggle: {
                auto* t = static_cast<Toggle*>(item.component);
                // The rect is the finger's target; the box inside it is drawn smaller.
                const float target = std::min(r.w, r.h), side = target * 0.7f;
                // The box sits at the left end, centred in height: in a 200 x 40 rectangle it is
                // 28 pixels wide with a margin of 6.
                const float bx = r.x + (target - side) * 0.5f;
                ImVec2 ba{bx, r.y + (r.h - side) * 0.5f}, bb{bx + side, r.y + (r.h + side) * 0.5f};
                dl->AddRectFilled(ba, bb, IM_COL32(250, 250, 250, 230), 4.0f);
                // The mark is inset by 22% per side, leaving 56% of the box.
                if (t->is_on) dl->AddRectFilled({ba.x + side * 0.22f, ba.y + side * 0.22f}, {bb.x - side * 0.22f, bb.y - side * 0.22f},
                                                IM_COL32(40, 160, 60, 255), 3.0f);
                break;
            }
        }
    }
}

}  // namespace vt::front
