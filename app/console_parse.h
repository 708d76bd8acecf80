#pragma once
// The console's command-line grammar, apart from any world: splitting a line into
// arguments, `call` values and member addresses. Numbers are read whole by the engine's
// parser (platform/engine/parse.h), so a script means the same under every locale.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/parse.h"
#include "platform/engine/reflect.h"

namespace vt::app {

struct Arg {
    std::string text;
    bool quoted = false;  // written in double quotes: always a string
};

// Arguments separated by spaces or tabs; "a b" is one argument, \" and \\ escape
// inside quotes. Empty with `error` set for an unterminated string.
std::vector<Arg> split_line(std::string_view line, std::string& error);

// ARG of `call` apart from @PATH: an int, a float (written with a point), true/false
// or a quoted string.
bool parse_call_value(const Arg& a, OpArg& out);

// "CLASS.NAME" or "PATH:CLASS.NAME" (a field or an operation of one component).
struct MemberRef {
    std::string path;  // empty: the first live component of the class in scene order
    std::string cls;
    std::string name;
};
// False when the text has no ".", or an empty class or name.
bool parse_member(std::string_view s, MemberRef& out);

}  // namespace vt::app
