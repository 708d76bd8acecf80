#pragma once
// A replaceable process-wide service (the store, statistics): made on first use as its
// stand-in `Fallback`, replaced by set(), never empty. The log is touched before the
// first service is made so that it is destroyed after it: a durable service may log
// while it closes at exit.
#include <memory>

#include "platform/engine/log.h"

namespace vt {

template <class T, class Fallback>
class ProcessSlot {
public:
    static T& get() { return *slot(); }
    // Null puts the stand-in back.
    static void set(std::unique_ptr<T> service) { slot() = service ? std::move(service) : std::make_unique<Fallback>(); }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> held = [] {
            Log::get();
            return std::unique_ptr<T>(std::make_unique<Fallback>());
        }();
        return held;
    }
};

}  // namespace vt
