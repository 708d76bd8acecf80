#pragma once
// Runs step routines and delayed calls between frames, in the order they were started.
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/routine.h"

namespace vt {

class Component;

class Scheduler {
public:
    ~Scheduler();
    void start(Component& owner, Routine r);
    void add_delayed(Component& owner, const std::string& op, double due_scaled_time);
    bool has_delayed(const Component& owner, const std::string& op) const;
    // Ends every routine owned by `owner` (its object went inactive or is destroyed).
    void cancel_routines(const Component& owner);
    // Ends routines and delayed calls of `owner`.
    void cancel_all(const Component& owner);
    // Resumes what is due; tasks started during the pass wait for the next one.
    void tick(const TimeState& t);
    // Frees the frames of ended routines; never called while a routine runs.
    void purge();
    std::size_t running_count() const;
    void clear();

private:
    struct Task {
        Routine::Handle h;           // empty for delayed calls
        detail::HandleId owner;
        std::string op;              // delayed calls
        double due = 0;
        bool dead = false;
        // The routine's wait, copied from its promise when it suspends: a pass decides
        // from this vector alone that a timed wait goes on, without touching the
        // routine's frame or its owner, so a routine with nothing to do costs a compare.
        WaitKind wait = WaitKind::None;
        double until = 0;
        int frames = 0;
    };
    // Whether a task's time has not come yet (timed waits and delayed calls).
    static bool waiting(const Task& t, const TimeState& now);
    bool resume(std::size_t index, const TimeState& t);
    std::vector<Task> tasks_;
    int depth_ = 0;  // resumes in progress; purge waits for 0
};

}  // namespace vt
