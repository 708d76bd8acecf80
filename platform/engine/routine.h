#pragma once
// Step routines: C++20 coroutines that the scheduler resumes between frames.
//
//   vt::Routine Door::open() {
//       co_await vt::wait_seconds(0.5f);   // scaled time: holds while paused
//       co_await vt::wait_real(1.0f);      // real time: runs on while paused
//       co_await vt::next_frame();
//   }
//   start_routine(open());
//
// A routine is lazy: nothing runs until a component starts it; it then runs at
// once up to its first wait, belongs to that component's object and ends when that
// object is deactivated or destroyed. A routine that is a member of a component
// also ends when that component is destroyed, because its body reads `this`.
// Routines take values and handles, never references: the caller's frame is gone
// by the time they resume.
#include <coroutine>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/handle.h"

namespace vt {

enum class WaitKind { None, Frames, Scaled, Real, Until };

struct RoutinePromise;
struct TimeState;

class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    double until = 0;     // scaled or real seconds since start, by `wait`
    int frames = 0;       // frames still to skip
    std::function<bool()> predicate;
    std::exception_ptr error;
    detail::HandleId maker;  // the component whose member made this routine, if any
    // The clock the waits read: that of the world whose scheduler runs the routine, set
    // when it starts, so that a routine never times itself by another world.
    const TimeState* clock = nullptr;

    RoutinePromise() = default;
    // Member coroutines of components receive the component first: remember it so
    // the routine can never outlive the object its body reads through `this`.
    template <class Self, class... A>
        requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
    explicit RoutinePromise(Self& self, A&&...) : maker(detail::component_id(self)) {}
    template <class Self, class... A>
        requires(!std::is_base_of_v<Component, std::remove_cvref_t<Self>>)
    explicit RoutinePromise(Self&&, A&&...) {}

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
};

// Awaitables. They read the clock of the world that runs the routine.
// What the waits below share: they always suspend, and give nothing back.
struct AlwaysWaits {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct WaitFrames : AlwaysWaits {
    int n;
    void await_suspend(Routine::Handle h) const noexcept;
};
struct WaitScaled : AlwaysWaits {
    double seconds;
    void await_suspend(Routine::Handle h) const noexcept;
};
struct WaitReal : AlwaysWaits {
    double seconds;
    void await_suspend(Routine::Handle h) const noexcept;
};
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

inline WaitFrames next_frame() { return {{}, 1}; }
inline WaitFrames wait_frames(int n) { return {{}, n}; }
// Seconds of scaled time: a time scale of 0 holds the routine.
inline WaitScaled wait_seconds(double s) { return {{}, s}; }
// Seconds of real time: runs on while the game is paused.
inline WaitReal wait_real(double s) { return {{}, s}; }
// Checked once per frame, after the per-frame calls.
inline WaitUntil wait_until(std::function<bool()> pred) { return {std::move(pred)}; }

}  // namespace vt
