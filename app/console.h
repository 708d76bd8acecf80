#pragma once
// The headless runner's console: one command a line, one output line per query,
// "error: ..." for a command that cannot be carried out. Standard output is flushed
// after every command so that another program can drive it line by line.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "app/console_parse.h"
#include "app/host.h"
#include "platform/engine/reflect.h"

namespace vt::app {

class Console {
public:
    using Handler = std::function<void(Console&, const std::vector<Arg>&)>;
    // A longer input line is refused as a whole (a script is commands, not data).
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    Console(Host& host, std::ostream& out);
    void add(const std::string& name, Handler h) { commands_[name] = std::move(h); }
    // Runs every line of `in`; returns the exit status (1 when any command failed).
    int run(std::istream& in);
    // Runs one line; false when it failed.
    bool execute(const std::string& line);
    bool quit() const { return quit_; }
    void request_quit() { quit_ = true; }

    void print(const std::string& line);
    void fail(const std::string& message);
    Host& host() { return host_; }
    World& world() { return host_.world(); }

    // The longest one command may run the game, in seconds of real time (a day by
    // default): a longer count or duration is refused, a longer default is cut to it.
    double max_seconds() const { return max_seconds_; }
    void set_max_seconds(double s) { max_seconds_ = s; }

    // Helpers shared by command files.
    static std::string format_result(const OpResult& r);
    // The first live component of CLASS in scene order (enabled ones only when asked).
    Component* find_component(const std::string& type, bool enabled_only);
    // The component a member address names: the one of its class on the object at its
    // path (live, enabled or not), else the first live one in scene order (enabled only
    // when asked). Sets `error` and returns nullptr when there is none.
    Component* resolve_component(const MemberRef& m, bool enabled_only, std::string& error);
    // Resolves "CLASS.FIELD" or "PATH:CLASS.FIELD" (a reference field) or an object path
    // to an object. Sets `error` and returns nullptr when none names one.
    Object* resolve_target(const std::string& target, std::string& error);
    // An argument that is a count or a duration within max_seconds(); `frames` counts
    // frames. Fails the command (and returns false) otherwise.
    bool frame_count_arg(const Arg& a, int& frames);
    bool seconds_arg(const Arg& a, double& seconds);
    // The first error the content reader logged since log line `mark` (a refused scene
    // or template file, naming it), or "".
    std::string content_error_since(std::size_t mark) const;
    bool expect_args(const std::vector<Arg>& a, std::size_t min, std::size_t max, const char* usage);

private:
    Host& host_;
    std::ostream& out_;
    std::map<std::string, Handler> commands_;
    bool failed_ = false;
    bool quit_ = false;
    double max_seconds_ = 24 * 60 * 60;
};

void add_kernel_commands(Console& c);
// Commands that run frames until something the game shows is there.
void add_wait_commands(Console& c);
// Commands of the services (store, statistics, device, audio, UI, kit, ads), in their own files.
void add_service_commands(Console& c);
// The screen, touch and life-cycle commands (console_screens.cpp).
void add_screen_commands(Console& c);

// Set while a window shows the run: saves its next frame as a PNG.
std::function<bool(const std::string&)>& screenshot_handler();
// The windowed run; -1 when no window could be opened.
int run_windowed(const Options& options);

// The headless run: options applied, commands from `in` (or --script / --autoplay).
int run_headless(const Options& options, std::istream& in, std::ostream& out);

}  // namespace vt::app
