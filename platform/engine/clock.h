#pragma once
// Frame clocks: the real one for play, a manual one for tests and headless runs.
#include <chrono>

namespace vt {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of real time since the previous frame.
    virtual double next_frame() = 0;
    virtual bool manual() const = 0;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double frame_seconds = 1.0 / 60.0) : dt_(frame_seconds) {}
    double next_frame() override { return dt_; }
    bool manual() const override { return true; }
    void set_frame_seconds(double s) { dt_ = s; }
    double frame_seconds() const { return dt_; }

private:
    double dt_;
};

class RealClock : public Clock {
public:
    double next_frame() override {
        auto now = std::chrono::steady_clock::now();
        double dt = first_ ? 0.0 : std::chrono::duration<double>(now - last_).count();
        first_ = false;
        last_ = now;
        // A long stall (a debugger, a dragged window) must not fire a burst of steps.
        return dt > 0.25 ? 0.25 : dt;
    }
    bool manual() const override { return false; }

private:
    bool first_ = true;
    std::chrono::steady_clock::time_point last_;
};

struct TimeState {
    double real_dt = 0;     // seconds of real time this frame
    double dt = 0;          // scaled: real_dt x scale
    double scale = 1;       // 0 stops scaled time
    double time = 0;        // scaled seconds since start
    double real_time = 0;   // real seconds since start
    double fixed_dt = 0.02; // physics step, scaled seconds
    long frame = 0;         // frames run so far
};

}  // namespace vt
