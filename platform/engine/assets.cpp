/*
 * Reads content files through PhysicsFS, whose state the whole process shares. An Assets makes its
 * root absolute, starts the reader if needed and takes a shared mount; each name is then checked
 * and put behind that mount's point before PhysicsFS sees it. Whole-file reads use the same
 * streams as piecewise ones. Streams and Assets both own a share of the mount, so a root is
 * unmounted when the last of them is gone.
 */
#include "platform/engine/assets.h"

#include <physfs.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace vt {

namespace {

// PhysicsFS keeps the error code per thread and clears it when asked, so call this once, on the
// failing thread, before another PhysicsFS call.
std::string last_error() {
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}

// PhysicsFS is one reader per process; each root is mounted at a place of its own
// ("/assets7"), so roots never see each other's files.
bool reader_ready(std::string& error) {
    static std::once_flag once;
    static bool ok = false;
    static std::string init_error;
    // The result of the single start is kept: after a failure every later caller gets the same
    // message, without a new attempt.
    std::call_once(once, [] {
        ok = PHYSFS_init(nullptr) != 0;
        if (!ok) init_error = "the content reader cannot start: " + last_error();
    });
    if (!ok) error = init_error;
    return ok;
}

// A name reads only inside the content: no empty part, ".", "..", backslash or drive.
bool content_name(std::string_view name) {
    if (name.empty() || name.size() > 1024 || name.front() == '/' || name.back() == '/') return false;
    std::size_t start = 0;
    while (true) {
        // Walks the parts between slashes: "a//b" yields "a", then an empty part at index 2, and
        // is refused.
        std::size_t slash = name.find('/', start);
        std::string_view part = name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (part.find_first_of("\\:") != part.npos || part.find('\0') != part.npos) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

}  // namespace

struct AssetMount {
    std::string point;   // "assets7"
    std::string source;  // the absolute folder or pack path given to the reader
    ~AssetMount();
};

namespace {

// PhysicsFS mounts a source once: a second mount of the same folder or pack is a no-op
// that keeps the first place, so every Assets on one root shares one mount.
std::recursive_mutex g_mounts_mutex;
// Weak entries let a mount in use be found without keeping it mounted.
std::vector<std::weak_ptr<AssetMount>> g_mounts;

std::shared_ptr<AssetMount> mount_of(const std::string& source, std::string& error) {
    std::lock_guard lock(g_mounts_mutex);
    std::erase_if(g_mounts, [](const auto& w) { return w.expired(); });
    // A share taken here may become the last one if its other owners let go meanwhile. The mount's
    // destructor then runs inside this loop and locks the mutex again, which is why the mutex is
    // recursive.
    for (auto& w : g_mounts)
        if (auto m = w.lock(); m && m->source == source) return m;
    static unsigned next = 0;
    std::string point = "assets" + std::to_string(next++);
    if (!PHYSFS_mount(source.c_str(), ("/" + point).c_str(), 1)) {
        error = last_error();
        return nullptr;
    }
    // Created only after the mount succeeded, because its destructor unmounts the source.
    auto m = std::make_shared<AssetMount>();
    m->point = std::move(point);
    m->source = source;
    g_mounts.push_back(m);
    return m;
}

}  // namespace

AssetMount::~AssetMount() {
    std::lock_guard lock(g_mounts_mutex);
    PHYSFS_unmount(source.c_str());
}

// This body runs before mount_ is destroyed, so the file is closed first; PhysicsFS refuses to
// unmount a source that still has open files.
AssetStream::~AssetStream() {
    if (file_) PHYSFS_close(static_cast<PHYSFS_File*>(file_));
}

std::size_t AssetStream::read(void* into, std::size_t bytes) {
    PHYSFS_sint64 got = PHYSFS_readBytes(static_cast<PHYSFS_File*>(file_), into, bytes);
    if (got < 0) {
        // A later successful read does not clear error_, so it tells of the latest failure, not of
        // the latest call.
        error_ = last_error();
        return 0;
    }
    return static_cast<std::size_t>(got);
}

bool AssetStream::seek(std::uint64_t offset) {
    // The end itself is a valid target: in a 100-byte file 100 is accepted, while 101 returns
    // false and leaves error_ as it was.
    if (offset > size()) return false;
    if (!PHYSFS_seek(static_cast<PHYSFS_File*>(file_), offset)) {
        error_ = last_error();
        return false;
    }
    return true;
}

std::uint64_t AssetStream::tell() const {
    PHYSFS_sint64 at = PHYSFS_tell(static_cast<PHYSFS_File*>(file_));
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t AssetStream::size() const {
    PHYSFS_sint64 n = PHYSFS_fileLength(static_cast<PHYSFS_File*>(file_));
    // An unknown length counts as 0, which makes seek refuse every offset but 0.
    return n < 0 ? 0 : static_cast<std::uint64_t>(n);
}

bool AssetStream::at_end() const { return PHYSFS_eof(static_cast<PHYSFS_File*>(file_)) != 0; }

Assets::Assets(std::string root) : root_(std::move(root)) {
    if (root_.empty()) {
        error_ = "no content given";
        return;
    }
    if (!reader_ready(error_)) return;
    std::error_code ec;
    auto path = std::filesystem::absolute(root_, ec);
    if (ec || !std::filesystem::exists(path, ec)) {
        error_ = root_ + ": no such folder or pack";
        return;
    }
    pack_ = !std::filesystem::is_directory(path, ec);
    std::string why;
    // Mounts are matched by the text of their source, so "." and ".." parts are folded first:
    // "/g/./content" and "/g/content" share one mount.
    mount_ = mount_of(path.lexically_normal().string(), why);
    if (!mount_) error_ = root_ + ": cannot be read as content (" + why + ")";
}

Assets::~Assets() = default;

// With the mount point "assets7", "sounds/a.ogg" becomes "assets7/sounds/a.ogg". The name is
// checked before joining, so ".." cannot lead into another root's mount.
std::string Assets::inner(std::string_view name) const {
    if (!mount_ || !content_name(name)) return {};
    std::string path = mount_->point;
    path += '/';
    path += name;
    return path;
}

std::string Assets::where(std::string_view name) const {
    std::string w = root_;
    if (!w.empty() && w.back() != '/') w += '/';
    w += name;
    return w;
}

bool Assets::exists(std::string_view name) const {
    std::string path = inner(name);
    PHYSFS_Stat st;
    return !path.empty() && PHYSFS_stat(path.c_str(), &st) && st.filetype == PHYSFS_FILETYPE_REGULAR;
}

std::unique_ptr<AssetStream> Assets::open(std::string_view name, std::string& error) const {
    if (!mount_) {
        error = where(name) + ": " + error_;
        return nullptr;
    }
    std::string path = inner(name);
    // The mount is known to be there, so an empty path can only mean a refused name.
    if (path.empty()) {
        error = "\"" + std::string(name) + "\" is not a content file name";
        return nullptr;
    }
    // A folder also ends here, since exists accepts regular files only.
    if (!exists(name)) {
        error = where(name) + ": no such file";
        return nullptr;
    }
    PHYSFS_File* f = PHYSFS_openRead(path.c_str());
    if (!f) {
        error = where(name) + ": " + last_error();
        return nullptr;
    }
    return std::make_unique<AssetStream>(mount_, f);
}

namespace {

// A length the pack claims is not trusted for the allocation: read in pieces.
template <class Bytes>
bool read_whole(const Assets& assets, std::string_view name, Bytes& out, std::string& error) {
    auto s = assets.open(name, error);
    if (!s) return false;
    // When the open fails `out` keeps its old contents; after a read error it holds the part read
    // so far.
    out.clear();
    char buf[16384];
    while (std::size_t got = s->read(buf, sizeof buf)) out.insert(out.end(), buf, buf + got);
    // A read of 0 bytes ends the loop at the end of the file and on failure alike, so both the
    // error and the position are checked before the file counts as whole.
    if (!s->error().empty() || !s->at_end()) {
        error = assets.where(name) + ": " + (s->error().empty() ? std::string("read error") : s->error());
        return false;
    }
    return true;
}

}  // namespace

bool Assets::read(std::string_view name, std::string& out, std::string& error) const {
    return read_whole(*this, name, out, error);
}

bool Assets::read(std::string_view name, std::vector<unsigned char>& out, std::string& error) const {
    return read_whole(*this, name, out, error);
}

std::vector<std::string> Assets::list(std::string_view folder) const {
    std::vector<std::string> names;
    std::string path = inner(folder);
    // A refused folder name, such as "" or "sounds/", gives an empty list, with no error reported.
    if (path.empty()) return names;
    char** found = PHYSFS_enumerateFiles(path.c_str());
    if (!found) return names;
    for (char** at = found; *at; ++at) {
        // exists adds the mount point itself, so it is given the content name and not `path`.
        std::string name = std::string(folder) + "/" + *at;
        if (exists(name)) names.emplace_back(*at);
    }
    PHYSFS_freeList(found);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace vt
