// The shipped faces: the UI font and the display font (an OpenType file with CFF
// outlines) both load into the atlas, and the display face has the glyphs titles and
// big numbers use, so no title falls back to the UI face unnoticed.
#include <gtest/gtest.h>

#include <imgui.h>

#include "platform/engine/assets.h"
#include "platform/front/ui_painter.h"

namespace vt::front {
namespace {

TEST(UiFontTest, BothShippedFacesLoadAndTheDisplayFaceHasTitleGlyphs) {
    ImGuiContext* ctx = ImGui::CreateContext();
    const Assets content(VT_DEFAULT_CONTENT_DIR);
    ImGuiPass pass;
    pass.load_fonts(&content);
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);  // builds the atlas: a face it cannot read fails here
    ASSERT_EQ(io.Fonts->Fonts.Size, 2);  // no fall-back to ImGui's own face
    const ImFont* display = io.Fonts->Fonts[1];
    for (ImWchar c : {L'0', L'7', L'/', L'%', L'!', L'A', L'V', L'Z'}) EXPECT_NE(display->FindGlyphNoFallback(c), nullptr) << char(c);
    // Narrower than the body face at one size: the reason titles use it.
    EXPECT_LT(display->CalcTextSizeA(48, FLT_MAX, 0, "MISSION COMPLETE").x,
              io.Fonts->Fonts[0]->CalcTextSizeA(48, FLT_MAX, 0, "MISSION COMPLETE").x * 0.8f);
    ImGui::DestroyContext(ctx);
}

}  // namespace
}  // namespace vt::front
