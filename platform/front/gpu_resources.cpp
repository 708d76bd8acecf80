/*
 * Holds named callback pairs in one vector whose order stands for dependency; releasing and
 * restoring walk it in opposite directions and leave the entries in place, so the same list serves
 * each loss of the context.
 */
#include "platform/front/gpu_resources.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace vt::front {

void GpuResources::add(std::string name, std::function<void()> release, std::function<bool()> restore) {
    // Adding a name again replaces its entry and moves it to the end, so it is then released first
    // and restored last.
    remove(name);
    entries_.push_back({std::move(name), std::move(release), std::move(restore)});
}

void GpuResources::remove(const std::string& name) {
    std::erase_if(entries_, [&](const Entry& e) { return e.name == name; });
}

void GpuResources::release_all() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->release) it->release();
}

bool GpuResources::restore_all() {
    bool ok = true;
    for (const Entry& e : entries_)
        if (e.restore && !e.restore()) {
            log_error("front: the GPU resources of ", e.name, " could not be made again");
            ok = false;
        }
    return ok;
}

std::vector<std::string> GpuResources::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.name);
    return out;
}

}  // namespace vt::front
