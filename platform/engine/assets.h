#pragma once
// The one reader of game content: scenes, templates, sounds, pictures, fonts, models and
// music all come through an Assets, whether the content is a folder (a checkout, a
// desktop build) or a single zip pack (build/content.pak, a phone's package).
//
// Names are content-relative with '/' between parts ("scenes/MainMenu.json"); a name
// that climbs out of the content ("..", an absolute path, a drive or backslash) reads
// nothing. Reads are thread-safe (a scene is parsed on a worker thread). Several
// Assets may be open at once, each on a root of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

struct AssetMount;

// An open content file read piece by piece (music, large models). Owned by whoever
// opened it; it keeps its content mounted, so it may outlive the Assets that opened it
// (music streams on across a change of run).
class AssetStream {
public:
    AssetStream(std::shared_ptr<const AssetMount> mount, void* file) : mount_(std::move(mount)), file_(file) {}
    ~AssetStream();
    AssetStream(const AssetStream&) = delete;
    AssetStream& operator=(const AssetStream&) = delete;

    // Bytes read into `into`, fewer than asked at the end of the file, 0 at the end or
    // on a read error (then error() is set).
    std::size_t read(void* into, std::size_t bytes);
    // Moves to `offset` bytes from the start; false past the end or on error.
    bool seek(std::uint64_t offset);
    std::uint64_t tell() const;
    std::uint64_t size() const;
    bool at_end() const;
    const std::string& error() const { return error_; }

private:
    std::shared_ptr<const AssetMount> mount_;
    void* file_;
    std::string error_;
};

class Assets {
public:
    // `root` is a folder or a zip pack. "" reads nothing; so does a root that cannot be
    // opened (valid() is false and error() says why).
    explicit Assets(std::string root);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::string& root() const { return root_; }
    bool valid() const { return mount_ != nullptr; }
    const std::string& error() const { return error_; }
    // True for a pack file, false for a folder.
    bool is_pack() const { return pack_; }

    // A file of that name (not a folder).
    bool exists(std::string_view name) const;
    // The whole file into `out`; false with `error` set ("<where>: no such file", ...).
    bool read(std::string_view name, std::string& out, std::string& error) const;
    bool read(std::string_view name, std::vector<unsigned char>& out, std::string& error) const;
    // nullptr with `error` set when the file cannot be opened.
    std::unique_ptr<AssetStream> open(std::string_view name, std::string& error) const;
    // The names of the files directly inside `folder` ("sounds"), sorted; folders left out.
    std::vector<std::string> list(std::string_view folder) const;
    // How messages name a content file: the root and the name ("content/scenes/X.json").
    std::string where(std::string_view name) const;

private:
    // The reader's path for a content name, or "" when the name may not be read.
    std::string inner(std::string_view name) const;

    std::string root_;
    std::shared_ptr<const AssetMount> mount_;  // this root's place in the process-wide reader
    std::string error_;
    bool pack_ = false;
};

}  // namespace vt
