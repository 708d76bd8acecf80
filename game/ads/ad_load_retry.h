#pragma once
// When to ask a network again for an ad it did not deliver, one schedule per ad slot.
//
// Ad networks advise against asking again at once after a failed load (it fails the same
// way and the app may be throttled), and against never asking again (the slot stays
// empty for the run). So a failed load is asked again after a growing delay of real
// time, 2, 4, 8, 16, 32 s and then every 60 s, and the schedule starts again from 2 s
// once a load fills. A request that could not be made for want of the internet, and a
// retry that falls due while offline, wait for the internet and go at once when it comes
// back. A load in flight is never doubled: nothing falls due while one is pending.
#include <algorithm>
#include <limits>

class AdLoadRetry {
public:
    static constexpr double kFirstDelaySeconds = 2;
    static constexpr double kMaxDelaySeconds = 60;

    // A load was asked for and has not reported yet.
    void requested() { state_ = State::Pending; }
    void loaded() {
        state_ = State::Idle;
        delay_ = kFirstDelaySeconds;
    }
    // `now`: seconds of real time.
    void failed(double now) {
        state_ = State::Waiting;
        due_ = now + delay_;
        delay_ = std::min(delay_ * 2, kMaxDelaySeconds);
    }
    // The request was not made because the device is offline; a pending load keeps
    // waiting for its own report.
    void offline() {
        if (state_ == State::Pending) return;
        state_ = State::Waiting;
        due_ = kNever;
    }
    // The slot is no longer wanted (destroyed, or its network cannot load).
    void cancel() { state_ = State::Idle; }

    // True once when the retry should be made now (the caller asks for the ad again).
    bool take_due(double now, bool back_online) {
        if (state_ != State::Waiting || !(back_online || now >= due_)) return false;
        state_ = State::Idle;
        return true;
    }
    bool pending() const { return state_ == State::Pending; }
    bool waiting() const { return state_ == State::Waiting; }
    // The delay the next failure will wait, in seconds of real time.
    double next_delay() const { return delay_; }

private:
    enum class State { Idle, Pending, Waiting };
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    State state_ = State::Idle;
    double due_ = kNever;
    double delay_ = kFirstDelaySeconds;
};
