#pragma once
// Records reached by index whose freed slots are reused: the one free-list pool behind
// handle slots and the physics world's collider, body and joint tables. An index stays
// valid for as long as its holder keeps it; after release() the slot may go to the next
// acquire(), so holders that outlive their record check a generation of their own.
#include <cstdint>
#include <vector>

namespace vt {

template <class T>
class SlotPool {
public:
    // A slot for a new record: the one released last, else a new value-initialised one
    // at the end. A reused slot still holds what its last holder left (a generation,
    // say); the caller sets it up.
    std::uint32_t acquire() {
        if (!free_.empty()) {
            std::uint32_t i = free_.back();
            free_.pop_back();
            return i;
        }
        slots_.emplace_back();
        return static_cast<std::uint32_t>(slots_.size() - 1);
    }
    // Gives the slot back for reuse. Each acquired index is released at most once.
    void release(std::uint32_t index) { free_.push_back(index); }

    T& operator[](std::size_t i) { return slots_[i]; }
    const T& operator[](std::size_t i) const { return slots_[i]; }
    // Slots made so far, free ones included; iteration visits them all.
    std::size_t size() const { return slots_.size(); }
    T* data() { return slots_.data(); }
    const T* data() const { return slots_.data(); }
    auto begin() { return slots_.begin(); }
    auto end() { return slots_.end(); }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end(); }

private:
    std::vector<T> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace vt
