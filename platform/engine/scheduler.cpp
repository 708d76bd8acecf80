/*
 * Keeps coroutines and delayed calls in one task list and advances those that are due on each
 * tick. A co_await records its wait in the routine's promise, resume() copies that into the task,
 * and tick() compares the copy with the clock. Cancelling marks a task dead, and purge() later
 * frees the coroutine frame, so a routine may cancel itself while it runs.
 */
#include "platform/engine/scheduler.h"

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/reflect.h"
#include "platform/engine/world.h"

namespace vt {

namespace {
// Time stamps are sums of frame times; a wait of 0.5 s must not slip a frame
// because thirty sixtieths add up to 0.49999999.
constexpr double kEpsilon = 1e-7;

// The cast holds because the ids stored in tasks come from Component::handle_id().
Component* owner_of(const detail::HandleId& id) {
    void* p = detail::SlotTable::get().lookup(id.index, id.gen);
    return p ? static_cast<Component*>(p) : nullptr;
}
}  // namespace

void WaitFrames::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Frames;
    // At least one frame passes: at frame 100, n = 0 gives 101 and n = 3 gives 103.
    p.frames = static_cast<int>(p.clock->frame) + (n < 1 ? 1 : n);
}
void WaitScaled::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Scaled;
    p.until = p.clock->time + seconds;
}
void WaitReal::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Real;
    p.until = p.clock->real_time + seconds;
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    // No time is stored, so waiting() lets the task through and tick() calls the predicate on each
    // pass.
    p.wait = WaitKind::Until;
    p.predicate = pred;
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    for (auto& t : tasks_)
        if (t.h) t.h.destroy();
    tasks_.clear();
}

// Takes the frame over from r and runs the first step at once, up to the first wait. An empty
// routine is ignored.
void Scheduler::start(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return;
    // Has to be set before the first resume, as the timed waits read the clock through this
    // pointer.
    h.promise().clock = &owner.world().time();
    tasks_.push_back({h, owner.handle_id(), {}, 0, false});
    std::size_t index = tasks_.size() - 1;
    resume(index, owner.world().time());
}

bool Scheduler::resume(std::size_t index, const TimeState&) {
    Routine::Handle h = tasks_[index].h;
    ++depth_;
    h.resume();
    --depth_;
    Task& t = tasks_[index];  // the vector may have grown during the step
    if (h.promise().error) {
        Component* c = owner_of(t.owner);
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            log_error("exception in a routine of ", c ? c->type_name() : "?", " at ", c ? c->object().path() : "?",
                      ": ", e.what());
        } catch (...) {
            log_error("exception in a routine of ", c ? c->type_name() : "?");
        }
        h.promise().error = nullptr;
        t.dead = true;
    }
    // The frame still exists after the last step, so its promise can be read until purge()
    // destroys it.
    if (h.done()) t.dead = true;
    const RoutinePromise& p = h.promise();
    t.wait = p.wait;
    t.until = p.until;
    t.frames = p.frames;
    return !t.dead;
}

bool Scheduler::waiting(const Task& t, const TimeState& now) {
    if (!t.h) return now.time + kEpsilon < t.due;
    switch (t.wait) {
        case WaitKind::Frames: return now.frame < t.frames;
        case WaitKind::Scaled: return now.time + kEpsilon < t.until;
        case WaitKind::Real: return now.real_time + kEpsilon < t.until;
        case WaitKind::None:
        case WaitKind::Until: return false;
    }
    return false;
}

void Scheduler::add_delayed(Component& owner, const std::string& op, double due) {
    tasks_.push_back({{}, owner.handle_id(), op, due, false});
}

// Tasks already marked dead do not count. tick() marks a delayed call dead before making it, so an
// op asking about itself gets false and can schedule itself again.
bool Scheduler::has_delayed(const Component& owner, const std::string& op) const {
    auto id = owner.handle_id();
    for (auto& t : tasks_)
        if (!t.dead && !t.h && t.owner.index == id.index && t.owner.gen == id.gen && t.op == op) return true;
    return false;
}

// Delayed calls of the owner stay in the list; cancel_all() ends those too.
void Scheduler::cancel_routines(const Component& owner) {
    auto id = owner.handle_id();
    for (auto& t : tasks_)
        if (t.h && t.owner.index == id.index && t.owner.gen == id.gen) t.dead = true;
}

void Scheduler::cancel_all(const Component& owner) {
    auto id = owner.handle_id();
    for (auto& t : tasks_)
        if (t.owner.index == id.index && t.owner.gen == id.gen) t.dead = true;
}

void Scheduler::tick(const TimeState& now) {
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (tasks_[i].dead || waiting(tasks_[i], now)) continue;
        // An owner destroyed ended its tasks (cancel_all); this catches the others when due.
        Component* owner = owner_of(tasks_[i].owner);
        if (!owner) {
            tasks_[i].dead = true;
            continue;
        }
        if (!tasks_[i].h) {
            tasks_[i].dead = true;  // one shot, even if the call throws
            // Copied because the call may add tasks, and a growing vector would move the string.
            std::string op = tasks_[i].op;
            call_op_and_start(*owner, op);
            continue;
        }
        auto& p = tasks_[i].h.promise();
        const detail::HandleId maker = p.maker;
        if (maker.index != UINT32_MAX && !detail::SlotTable::get().lookup(maker.index, maker.gen)) {
            tasks_[i].dead = true;  // its body would read a destroyed component
            continue;
        }
        if (p.wait == WaitKind::Until) {
            bool ready = false;
            try {
                // An empty predicate counts as true. One that throws ends its own routine, and the
                // pass goes on.
                ready = !p.predicate || p.predicate();
            } catch (...) {
                log_error("exception in a routine's wait condition on ", owner->type_name());
                tasks_[i].dead = true;
                continue;
            }
            if (!ready) continue;
        }
        // Reset before the step, so the wait copied afterwards is one set during this step rather
        // than the finished one.
        p.wait = WaitKind::None;
        p.predicate = nullptr;
        resume(i, now);
    }
    purge();
}

// Does nothing inside a step, when destroying a frame could hit the running one. Survivors move
// down in order: with A dead, B and C go to places 0 and 1, which keeps the order of starting.
void Scheduler::purge() {
    if (depth_ > 0) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        if (tasks_[i].dead) {
            if (tasks_[i].h) tasks_[i].h.destroy();
            continue;
        }
        if (out != i) tasks_[out] = std::move(tasks_[i]);
        ++out;
    }
    tasks_.resize(out);
}

// Counts pending delayed calls as well as routines.
std::size_t Scheduler::running_count() const {
    std::size_t n = 0;
    for (auto& t : tasks_)
        if (!t.dead) ++n;
    return n;
}

}  // namespace vt
