#pragma once
// Everything that lives in the GL context, listed by its owner, so that the context can
// be lost and made again (a phone does so after a spell in the background) without
// anyone holding dead object names.
//
// An owner adds one entry: `release` deletes its GL objects and forgets their names
// (it runs while the old context is still current); `restore` makes again what must
// exist before the next frame, or is left empty when the owner remakes its objects on
// first use (a release that zeroes the names and the sizes it made them for is enough).
// CPU-side state (effects under way, the quality level, the UI's layout) stays, so the
// frame after a rebuild looks as the one before. GL-free: the front end runs the list.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vt::front {

class GpuResources {
public:
    struct Entry {
        std::string name;
        std::function<void()> release;
        std::function<bool()> restore;  // may be empty; false: the owner could not remake it
    };

    // Entries are released in the reverse of this order and restored in it, so an
    // owner that uses another's objects adds itself after that one.
    void add(std::string name, std::function<void()> release, std::function<bool()> restore = {});
    void remove(const std::string& name);

    void release_all();
    // Every entry, even after one fails; false when any failed (each failure is logged).
    bool restore_all();

    std::vector<std::string> names() const;
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace vt::front
