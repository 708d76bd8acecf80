/*
 * Shows an engine world in an SDL window and feeds it the window's input. The inner struct is a
 * system of the world: at the start of each world frame it draws and swaps what the previous frame
 * left, then polls events and opens the next UI frame. Event handlers and public calls mostly set
 * flags or a path (quit, context_lost, pending_shot), which take effect at fixed points of that
 * cycle. open() has to succeed before attach() or run(), because presenting needs the GL context,
 * the UI context and the renderer.
 */
#include "platform/front/desktop_front.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/adsdk/ad_networks.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/device/device_services.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/front/gl.h"
#include "platform/front/gl_errors.h"
#include "platform/front/nav_overlay.h"
#include "platform/front/renderer.h"
#include "platform/front/shaders.h"
#include "platform/front/touch_controls.h"
#include "platform/ui/canvas.h"
#include "platform/front/ui_painter.h"
#include "platform/front_api/front_hooks.h"

namespace vt::front {

bool display_available() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset.
    if ((!d || !*d) && (!w || !*w)) return false;
    // A video subsystem already running is proof enough. Otherwise it is started as a test and
    // stopped again, so the caller finds SDL as it was.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

// False when the game has set no hook. A time scale of 0 counts as paused, so mouse capture, touch
// controls and play timing all stop with it.
bool level_running(World& w) {
    const auto& level_playing = front_hooks().level_playing;
    return level_playing && level_playing() && w.time_scale() > 0 && !ad_networks().showing();
}

namespace {

bool playing(World& w) { return level_running(w); }

// Does nothing outside a running level, so Escape in a menu or under an ad does not call the
// game's hook.
void pause(World& w) {
    if (playing(w) && front_hooks().pause_level) front_hooks().pause_level();
}

}  // namespace

struct DesktopFront::Impl : WorldSystem {
    FrontConfig config;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    SDL_GameController* pad = nullptr;
    // Real finger ids are masked to 30 bits in poll() and so are never negative; -1 cannot clash
    // with one.
    static constexpr int kMouseFinger = -1;  // the mouse as a finger, with --touch
    GpuResources gpu;  // before the renderer: its entry outlives it
    std::unique_ptr<Renderer> renderer = std::make_unique<Renderer>();
    GlErrors gl_errors;
    ImGuiPass gui;
    World* world = nullptr;
    // False until the first UI frame has been opened, so the first call has nothing to draw and
    // goes straight to polling.
    bool frame_open = false;
    bool quit = false;
    bool relative = false;
    bool fullscreen = false;
    bool show_stats = false;  // draw counts under the frame rate while playing: a developer's F3
    bool show_nav = false;   // the level's navigation mesh over the frame (F4)
    // Set while the sound is muted for lost focus, and volume_before_focus is valid just then.
    bool focus_muted = false;
    bool context_lost = false;  // rebuild the GL context after this frame's swap
    // The outcome of the latest rebuild, kept for DesktopFront::lose_context, which cannot get it
    // from the frame it runs.
    bool rebuilt_ok = true;
    float volume_before_focus = 1;
    long frames = 0;
    double total_ms = 0;
    long play_frames = 0;  // frames drawn while a level was being played
    double play_ms = 0;
    // When the previous frame was finished; both the frame cap and the frame times are measured
    // from here.
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // Where the next presented frame is to be saved; empty means no picture is wanted.
    std::string pending_shot;
    bool last_shot_saved = true;

    void frame_begin(double) override { present_and_begin(); }

    // The window's GL context, made current, with its entry points loaded and its errors
    // counted: desktop GL 3.3 core, or OpenGL ES 3.0 with --gles. The one place its
    // attributes are chosen; runs again when the context is lost.
    bool make_context() {
        const bool es = config.gles;
        // Profile and version are read when a context is created, so they must be set before
        // SDL_GL_CreateContext.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        gl = SDL_GL_CreateContext(window);
        if (!gl) {
            log_error("front: no ", es ? "OpenGL ES 3.0" : "OpenGL 3.3", " context: ", SDL_GetError());
            return false;
        }
        SDL_GL_MakeCurrent(window, gl);
        const char* missing = "";
        if (!load_gl(SDL_GL_GetProcAddress, &missing)) {
            log_error("front: the GL driver lacks ", missing);
            return false;
        }
        // glGetString may return null, which must not reach the log as a string.
        auto text = [](GLenum e) {
            const auto* t = reinterpret_cast<const char*>(glGetString(e));
            return t ? t : "?";
        };
        // ES names itself in its version string ("OpenGL ES 3.0 Mesa ..."); desktop GL does not.
        log_info("front: context ", es ? "" : "OpenGL ", text(GL_VERSION), ", ", text(GL_RENDERER));
        gl_errors.start(SDL_GL_GetProcAddress);
        // Set before the renderer starts or gpu.restore_all() runs, so shaders built from then on
        // are in the dialect of this context.
        shaders::use_glsl_es(es);
        return true;
    }

    // Destroys the GL context and everything in it, and makes it all again. Runs between
    // a frame's swap and the next frame's start, when no UI frame holds object names.
    bool lose_context() {
        // The owners let go while the old context is still current, since GL names can be deleted
        // only in a living context. Errors from those deletions are collected next, before the
        // context that holds them goes.
        gpu.release_all();
        gl_errors.after_frame();
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(gl);
        gl = nullptr;
        if (!make_context()) return false;
        // The new context starts empty, so every listed owner has to make its objects again before
        // the next draw.
        const bool ok = gpu.restore_all();
        log_info("front: GL context made again; ", gpu.size(), " owners rebuilt their GPU resources", ok ? "" : " (with failures)");
        return ok;
    }

    // The size in pixels, which on a high-density screen can be larger than the window size SDL
    // reports.
    void window_size(int& w, int& h) { SDL_GL_GetDrawableSize(window, &w, &h); }

    void set_relative(bool on) {
        // poll() calls this each frame; SDL hears of it just when the mode changes.
        if (on == relative) return;
        relative = on;
        SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    }

    // A running level is paused and stays paused when focus returns. Anywhere else the sound is
    // muted instead and comes back by itself.
    void on_focus(bool gained) {
        if (!world) return;
        if (!gained) {
            if (playing(*world)) pause(*world);
            else if (!focus_muted) {
                // Minimising can send two loss events. With the volume at 0.8 the first stores 0.8
                // and mutes; without the flag the second would store 0, and the sound would stay
                // off after focus returns.
                focus_muted = true;
                volume_before_focus = AudioListener::volume();
                AudioListener::set_volume(0);
            }
        } else if (focus_muted) {
            focus_muted = false;
            AudioListener::set_volume(volume_before_focus);
        }
    }

    // Events are handled one by one, while keys and pad axes are read once afterwards as a state.
    // Mouse and right-stick motion gather in mx and my, so several motion events in a frame add
    // up.
    void poll() {
        Input& in = world->input();
        TouchControls& touch = TouchControls::of(*world);
        if (config.touch) touch.show();
        int ww, wh;
        window_size(ww, wh);
        Vec2 centre{ww * 0.5f, wh * 0.5f};
        SDL_Event e;
        float mx = 0, my = 0;
        while (SDL_PollEvent(&e)) {
            // The UI backend sees each event first but does not consume it; the cases below get it
            // too.
            ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) on_focus(false);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) on_focus(true);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    // A host that sets on_background takes over this case completely. Without one
                    // it is treated like a change of focus.
                    if (config.on_background) config.on_background(true);
                    else on_focus(false);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    if (config.on_background) config.on_background(false);
                    else on_focus(true);
                    break;
                // Only noted here: the rebuild waits until the frame has been drawn and swapped,
                // as UI draw data may still name objects of the old context.
                case SDL_RENDER_DEVICE_RESET: context_lost = true; break;
                case SDL_APP_LOWMEMORY:
                    if (config.on_low_memory) config.on_low_memory();
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) pause(*world);
                    if (e.key.keysym.sym == SDLK_F3) show_stats = !show_stats;
                    if (e.key.keysym.sym == SDLK_F4) show_nav = !show_nav;
                    if (e.key.keysym.sym == SDLK_F11) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers come as fingers
                    // A captured mouse has no useful position, just motion. SDL's y grows downward
                    // and the look axis upward, hence the minus.
                    if (relative) {
                        mx += static_cast<float>(e.motion.xrel);
                        my -= static_cast<float>(e.motion.yrel);
                    } else if (config.touch) {
                        touch.move(*world, kMouseFinger, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                        in.move_pointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                    } else {
                        in.move_pointer({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
                    const bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
                    // This position is used when the mouse is free. While it is captured, presses
                    // and releases go to the window's centre.
                    const Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    // With --touch the mouse is one finger of the touch controls.
                    if (relative) pressed ? in.press_pointer(centre) : in.release_pointer(centre);
                    else if (config.touch) pressed ? touch.down(*world, kMouseFinger, at) : touch.up(*world, kMouseFinger);
                    else pressed ? in.press_pointer(at) : in.release_pointer(at);
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // SDL gives finger positions as fractions of the window: x = 0.5 in a width of
                    // 1280 is 640.
                    const Vec2 at{e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh)};
                    // SDL's finger ids are 64 bits wide; the mask makes them fit a non-negative
                    // int.
                    const int id = static_cast<int>(e.tfinger.fingerId & 0x3fffffff);
                    if (e.type == SDL_FINGERDOWN) touch.down(*world, id, at);
                    else if (e.type == SDL_FINGERMOTION) touch.move(*world, id, at);
                    else touch.up(*world, id);
                    break;
                }
                case SDL_CONTROLLERDEVICEADDED:
                    // The first controller is kept; others that are plugged in while it is open
                    // are ignored.
                    if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad) SDL_GameControllerClose(pad);
                    pad = nullptr;
                    break;
                default: break;
            }
        }
        const Uint8* k = SDL_GetKeyboardState(nullptr);
        // Opposite keys cancel: D and A held together give 0.
        float h = (k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT] ? 1.0f : 0.0f) - (k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT] ? 1.0f : 0.0f);
        float v = (k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP] ? 1.0f : 0.0f) - (k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN] ? 1.0f : 0.0f);
        if (pad) {
            auto axis = [&](SDL_GameControllerAxis a) {
                float x = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
                // Sticks seldom rest at exactly 0, so small readings are dropped: 4000 / 32767 is
                // about 0.12 and becomes 0, while 8000 gives about 0.24 and passes unchanged.
                return std::fabs(x) < 0.15f ? 0.0f : x;
            };
            // The left stick adds to the keys, and the clamp below keeps the sum in range: D plus
            // a stick pushed fully right makes 2, set as 1.
            h += axis(SDL_CONTROLLER_AXIS_LEFTX);
            v -= axis(SDL_CONTROLLER_AXIS_LEFTY);
            // A full push counts as 12 pixels of mouse motion per frame, which becomes 1.2 axis
            // units below.
            mx += axis(SDL_CONTROLLER_AXIS_RIGHTX) * 12;
            my -= axis(SDL_CONTROLLER_AXIS_RIGHTY) * 12;
            bool trigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 16000;
            // About half of the trigger's travel counts as pulled. The pointer_held test keeps a
            // held trigger from pressing again each frame.
            if (trigger && !in.pointer_held()) in.press_pointer(centre);
            if (!trigger && in.pointer_held() && relative) in.release_pointer(centre);
        }
        // The touch stick, while held, moves the player; its finger's axes stand.
        if (!touch.stick_held()) {
            in.set_axis("Horizontal", std::clamp(h, -1.0f, 1.0f));
            in.set_axis("Vertical", std::clamp(v, -1.0f, 1.0f));
        }
        // Mouse motion in the engine's axis units: a tenth of a pixel per unit, added to
        // the look fingers' motion of this frame.
        in.set_axis("Mouse X", in.axis("Mouse X") + mx * 0.1f);
        in.set_axis("Mouse Y", in.axis("Mouse Y") + my * 0.1f);
        // Decided after the events, so a level paused or started during this poll changes the
        // capture from the next poll on.
        set_relative(!touch.shown() && playing(*world));
    }

    // The stick (where it rests, or under its finger) and the fire button.
    void draw_touch_controls(int ww, int wh) {
        const TouchControls& touch = TouchControls::of(*world);
        if (!touch.shown() || !playing(*world)) return;
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        // Entry 0 is the stick and entry 1 the fire button.
        const auto controls = TouchControls::layout(static_cast<float>(ww), static_cast<float>(wh));
        const GuiRect& rest = controls[0].rect;
        const GuiRect& fire = controls[1].rect;
        const UiDisplay& d = ui_display();
        ImVec2 stick{rest.x + rest.w / 2, rest.y + rest.h / 2}, knob = stick;
        if (touch.stick_held()) {
            stick = {touch.stick_origin().x, touch.stick_origin().y};
            const Vec2 f = touch.stick_finger();
            Vec2 off{f.x - stick.x, f.y - stick.y};
            const float len = std::sqrt(off.x * off.x + off.y * off.y), r = rest.w / 2;
            // The knob stays within the stick's ring while keeping its direction: an offset of
            // (30, 40) is 50 long, and with a radius of 25 it becomes (15, 20).
            if (len > r) off = {off.x * r / len, off.y * r / len};
            knob = {stick.x + off.x, stick.y + off.y};
        }
        dl->AddCircleFilled(stick, rest.w / 2, IM_COL32(255, 255, 255, 40), 40);
        dl->AddCircle(stick, rest.w / 2, IM_COL32(255, 255, 255, 90), 40, 2.0f);
        // The knob's size is given in millimetres and turned into pixels through the display's
        // density, so it stays the same under a thumb on any screen.
        dl->AddCircleFilled(knob, d.pixels(TouchControls::kKnobRadiusMm), IM_COL32(255, 255, 255, 120), 28);
        const ImVec2 fc{fire.x + fire.w / 2, fire.y + fire.h / 2};
        dl->AddCircleFilled(fc, fire.w / 2, touch.fire_held() ? IM_COL32(230, 60, 40, 210) : IM_COL32(230, 60, 40, 130), 40);
        gui.text_centered(dl, "FIRE", fc, d.pixels(4), IM_COL32(255, 255, 255, 235));
    }

    // Called after the other foreground drawing, so the card lies over the touch controls, the
    // overlay and the navigation mesh.
    void draw_ad_card(int ww, int wh) {
        auto showing = ad_networks().showing();
        if (!showing) return;
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        dl->AddRectFilled({0, 0}, {static_cast<float>(ww), static_cast<float>(wh)}, IM_COL32(18, 20, 28, 250));
        dl->AddRectFilled({ww * 0.2f, wh * 0.25f}, {ww * 0.8f, wh * 0.75f}, IM_COL32(240, 240, 245, 255), 18.0f);
        gui.text_centered(dl, "Advertisement", {ww * 0.5f, wh * 0.38f}, wh * 0.07f, IM_COL32(30, 30, 40, 255));
        gui.text_centered(dl, showing->network + " network - " + showing->what, {ww * 0.5f, wh * 0.5f}, wh * 0.035f,
                          IM_COL32(80, 80, 95, 255));
        // Rounded up, so 4.2 s left reads as 5 and 0 does not show while time remains.
        int secs = static_cast<int>(std::ceil(showing->remaining_seconds));
        gui.text_centered(dl, "closes in " + std::to_string(secs) + " s", {ww * 0.5f, wh * 0.62f}, wh * 0.04f,
                          IM_COL32(200, 60, 40, 255));
    }

    // Must run after the UI has been drawn and before the swap, as the back buffer's content is
    // undefined after swapping.
    void save_shot(int ww, int wh) {
        std::vector<unsigned char> px(static_cast<std::size_t>(ww) * wh * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, ww, wh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        std::vector<unsigned char> flipped(px.size());
        std::size_t row = static_cast<std::size_t>(ww) * 4;
        // GL returns the bottom row first and image files start at the top: with a height of 720,
        // row 0 of the file is row 719 of the read.
        for (int y = 0; y < wh; ++y)
            std::copy_n(px.data() + row * static_cast<std::size_t>(wh - 1 - y), row, flipped.data() + row * static_cast<std::size_t>(y));
        // A ".jpg" name is for scene pictures shipped in the content, at a tenth of a PNG's size.
        const bool jpeg = pending_shot.size() > 4 && pending_shot.compare(pending_shot.size() - 4, 4, ".jpg") == 0;
        // Both writers return 0 on failure. Their last arguments differ: a quality of 92 for JPEG,
        // the bytes per row for PNG.
        last_shot_saved = (jpeg ? stbi_write_jpg(pending_shot.c_str(), ww, wh, 4, flipped.data(), 92)
                                : stbi_write_png(pending_shot.c_str(), ww, wh, 4, flipped.data(), static_cast<int>(row))) != 0;
        if (!last_shot_saved)
            log_error("front: cannot write screenshot ", pending_shot);
        else log_info("front: screenshot ", pending_shot);
        // Cleared after a failure as well, so a bad path is not tried again each frame and whoever
        // waits on screenshot_pending() gets an end.
        pending_shot.clear();
    }

    // Draws what the last frame left, shows it, then opens the next UI frame.
    void present_and_begin() {
        if (!world) return;
        int ww, wh;
        window_size(ww, wh);
        if (frame_open) {
            auto res = screen().resolution();
            renderer->render(*world, res.width, res.height, ww, wh);
            gui.paint_ui(*world, ww, wh);
            draw_touch_controls(ww, wh);
            renderer->draw_overlay(ImGui::GetForegroundDrawList(), ww, wh, playing(*world), show_stats && playing(*world));
            if (show_nav) draw_nav_mesh(ImGui::GetForegroundDrawList(), ww, wh);
            draw_ad_card(ww, wh);
            // Closes the UI frame; the draw data read below is valid only from here until the next
            // NewFrame.
            ImGui::Render();
            int ui_draws = 0;
            // Each command in the lists is counted as one draw call, for the renderer's
            // statistics.
            for (int i = 0; i < ImGui::GetDrawData()->CmdListsCount; ++i) ui_draws += ImGui::GetDrawData()->CmdLists[i]->CmdBuffer.Size;
            renderer->add_ui_draw_calls(ui_draws);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            if (!pending_shot.empty()) save_shot(ww, wh);
            gl_errors.after_frame();
            int cap = screen().target_frame_rate();
            // With a frame cap the sleep below sets the pace, so waiting for the display as well
            // is turned off. Without one, vertical sync sets it.
            SDL_GL_SetSwapInterval(cap > 0 ? 0 : 1);
            SDL_GL_SwapWindow(window);
            if (context_lost) {
                // Cleared first, so one loss leads to one rebuild even if that rebuild fails.
                context_lost = false;
                rebuilt_ok = lose_context();
            }
            auto now = std::chrono::steady_clock::now();
            if (cap > 0) {
                auto budget = std::chrono::duration<double>(1.0 / cap);
                auto spent = now - last;
                // At a cap of 50 the budget is 20 ms: a frame that took 12 sleeps 8. A late frame
                // does not sleep, and the next one gets its full budget, since last is set to the
                // real time.
                if (spent < budget) std::this_thread::sleep_for(budget - spent);
                now = std::chrono::steady_clock::now();
            }
            // Includes the sleep and the wait for the display, so the means report the time
            // between frames, not the work in them.
            double ms = std::chrono::duration<double, std::milli>(now - last).count();
            total_ms += ms;
            if (playing(*world)) {
                play_ms += ms;
                ++play_frames;
            }
            last = now;
            ++frames;
            // This frame is already on screen, so the request is met by the next: with shot_every
            // at 60, the first picture is taken while frame 61 is presented.
            if (!config.shot_path.empty() && config.shot_every > 0 && frames % config.shot_every == 0)
                pending_shot = config.shot_path;
            if (config.max_frames > 0 && frames >= config.max_frames) quit = true;
        }
        // Events must reach ImGui before its new frame starts, and both backends must be ready
        // before ImGui::NewFrame. From there until the next call, the engine's frame may add UI.
        poll();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        gui.begin(ww, wh);
        frame_open = true;
    }
};

DesktopFront::DesktopFront() : impl_(std::make_unique<Impl>()) {}

DesktopFront::~DesktopFront() {
    // The world holds plain pointers to this system and its gui, so both are withdrawn before they
    // are destroyed.
    if (impl_->world) {
        impl_->world->remove_system(impl_.get());
        impl_->world->set_gui(nullptr);
    }
    if (impl_->gl) {
        // Order matters: the "ui" entry shuts down ImGui's GL backend, which needs both the UI
        // context and the GL context alive. The renderer goes next, and the GL context after
        // everything that owns objects in it.
        impl_->gpu.release_all();
        impl_->gl_errors.after_frame();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        impl_->renderer.reset();
        SDL_GL_DeleteContext(impl_->gl);
        log_info("front: GL errors: ", impl_->gl_errors.count(), " (counted through ", impl_->gl_errors.how(), ")");
    }
    if (impl_->pad) SDL_GameControllerClose(impl_->pad);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    SDL_Quit();
}

bool DesktopFront::open(const FrontConfig& config) {
    Impl& m = *impl_;
    m.config = config;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_AUDIO) != 0) {
        log_error("front: SDL cannot start: ", SDL_GetError());
        return false;
    }
    // Fingers come as finger events, each on its own; the mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    m.window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m.window) {
        log_error("front: cannot open a window: ", SDL_GetError());
        return false;
    }
    if (!m.make_context()) return false;
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps ImGui from reading or writing its settings file in the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    // Fonts go into the atlas before the UI's GL backend makes a texture of it.
    m.gui.load_fonts(config.content.get());
    ImGui_ImplSDL2_InitForOpenGL(m.window, m.gl);
    // The UI's shaders, buffers and font texture; the font's pixels stay in ImGui's atlas.
    auto ui_init = [&m] { return ImGui_ImplOpenGL3_Init(m.config.gles ? "#version 300 es" : "#version 330 core"); };
    ui_init();
    // The same function that has just started the backend is listed to start it again after a
    // context loss. Its captured reference stays valid because m owns the list.
    m.gpu.add("ui", [] { ImGui_ImplOpenGL3_Shutdown(); }, ui_init);
    m.gpu.add("ui pictures", [&m] { m.gui.release_pictures(); });
    if (!m.renderer->init(m.gpu)) {
        log_error("front: the renderer could not start");
        return false;
    }
    // Lets the UI pass have the renderer draw a gun in a menu's rectangle without knowing the
    // renderer; m owns both, so the reference holds.
    m.gui.draw_menu_gun = [&m](const MenuGun& g) {
        int ww, wh;
        m.window_size(ww, wh);
        m.renderer->draw_menu_gun(g.title, g.rect, wh);
    };
    auto backend = std::make_unique<SdlAudioBackend>();
    // Sound is optional: if the device cannot be opened, the backend is dropped and the front
    // still opens.
    if (backend->ok()) audio().set_backend(std::move(backend));
    int w, h;
    SDL_GetWindowSize(m.window, &w, &h);
    screen().set_display(w, h);
    UiDisplay& d = ui_display();
    float sdl_dpi = 0;
    // A configured density wins, then the diagonal one SDL reports, then 160. SDL's call can fail
    // or give 0, and millimetre sizes need a usable number.
    if (config.dpi > 0) d.dpi = config.dpi;
    else if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m.window), &sdl_dpi, nullptr, nullptr) == 0 && sdl_dpi > 0) d.dpi = sdl_dpi;
    else d.dpi = 160;
    d.left = static_cast<float>(config.safe_area[0]);
    d.top = static_cast<float>(config.safe_area[1]);
    d.right = static_cast<float>(config.safe_area[2]);
    d.bottom = static_cast<float>(config.safe_area[3]);
    log_info("front: window ", w, "x", h, " at ", d.dpi, " dpi, safe area insets ", d.left, ",", d.top, ",", d.right, ",", d.bottom);
    return true;
}

void DesktopFront::run(World& world, const std::function<bool()>& should_quit, const std::function<void()>& on_frame) {
    Impl& m = *impl_;
    attach(world);
    // Both conditions are tested before a frame, so a should_quit that is true at once runs none.
    // A quit raised inside a frame still lets that frame and on_frame finish.
    while (!m.quit && !(should_quit && should_quit())) {
        world.frame();
        if (on_frame) on_frame();
    }
}

// The world must outlive this object, whose destructor calls back into it.
void DesktopFront::attach(World& world) {
    Impl& m = *impl_;
    // Adding the system twice would present and poll twice in each frame.
    if (m.world == &world) return;
    m.world = &world;
    world.set_gui(&m.gui);
    world.add_system(&m);
}

bool DesktopFront::closed() const { return impl_->quit; }

bool DesktopFront::lose_context() {
    Impl& m = *impl_;
    if (!m.gl || !m.world) return false;
    m.context_lost = true;
    // The rebuild has its place after a swap, so a whole world frame is run to reach it. The world
    // therefore advances by one frame, and this must not be called from inside one.
    m.world->frame();
    return m.rebuilt_ok;
}

GpuResources& DesktopFront::gpu_resources() { return impl_->gpu; }

std::size_t DesktopFront::trim_memory() { return impl_->renderer ? impl_->renderer->trim_memory() : 0; }

// A second request before the next present replaces the first.
void DesktopFront::screenshot(const std::string& path) { impl_->pending_shot = path; }

bool DesktopFront::screenshot_pending() const { return !impl_->pending_shot.empty(); }

bool DesktopFront::last_screenshot_saved() const { return impl_->last_shot_saved; }

// 0 before any frame was presented. The first frame's time counts from the construction of this
// object, so start-up is part of the mean.
double DesktopFront::mean_frame_ms() const { return impl_->frames ? impl_->total_ms / impl_->frames : 0; }

// Frames in menus, while paused or under an ad are left out, so their times do not blur the figure
// for play.
double DesktopFront::mean_play_frame_ms() const {
    return impl_->play_frames ? impl_->play_ms / impl_->play_frames : 0;
}

}  // namespace vt::front
