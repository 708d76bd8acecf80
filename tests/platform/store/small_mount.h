#pragma once
// A small tmpfs mounted on a fresh folder, for the places a phone's storage can be in:
// full, or read-only. Mounting needs privileges; a test without them skips itself.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/mount.h>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace vt::test {

class SmallMount {
public:
    explicit SmallMount(std::size_t bytes) : options_("size=" + std::to_string(bytes)) {
        const std::string where = dir_.path().string();
        if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options_.c_str()) == 0) mounted_ = true;
        else why_ = std::strerror(errno);
    }
    ~SmallMount() {
        if (mounted_) ::umount2(dir_.path().string().c_str(), MNT_DETACH);
    }
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why_not() const { return why_; }
    std::string file(const std::string& name) const { return dir_.file(name); }

    // Root writes into a read-only folder anyway; a read-only mount stops everyone.
    bool set_read_only(bool on) {
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount(nullptr, dir_.path().string().c_str(), nullptr, flags, options_.c_str()) == 0;
    }
    // Writes a file until the mount is full.
    void fill(const std::string& name = "filler") {
        std::ofstream out(file(name), std::ios::binary);
        const std::string block(4096, 'f');
        while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
    }
    void free_space(const std::string& name = "filler") { std::remove(file(name).c_str()); }

private:
    TempDir dir_;
    std::string options_;
    bool mounted_ = false;
    std::string why_;
};

}  // namespace vt::test

#define VT_SKIP_UNLESS_MOUNTED(m) \
    if (!(m).mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << (m).why_not()
