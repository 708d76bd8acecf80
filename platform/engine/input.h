#pragma once
// Named input axes and the primary pointer, fed by the front end or by tests.
#include <string>
#include <unordered_map>

#include "platform/engine/math.h"

namespace vt {

class Input {
public:
    // "Mouse X", "Mouse Y" (this frame's motion), "Horizontal", "Vertical" (-1..1).
    float axis(const std::string& name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.0f : it->second;
    }
    void set_axis(const std::string& name, float v) { axes_[name] = v; }

    bool pointer_down() const { return down_; }  // went down this frame
    bool pointer_held() const { return held_; }
    Vec2 pointer_position() const { return pos_; }  // pixels from the top-left

    void press_pointer(Vec2 at) {
        pos_ = at;
        if (!held_) down_ = true;
        held_ = true;
    }
    void release_pointer(Vec2 at) {
        pos_ = at;
        if (held_) up_ = true;
        held_ = false;
    }
    void move_pointer(Vec2 at) { pos_ = at; }
    // End of frame: edges last one frame; mouse motion is per frame.
    void end_frame() {
        down_ = up_ = false;
        axes_["Mouse X"] = 0;
        axes_["Mouse Y"] = 0;
    }

private:
    std::unordered_map<std::string, float> axes_;
    bool down_ = false, held_ = false, up_ = false;
    Vec2 pos_;
};

}  // namespace vt
