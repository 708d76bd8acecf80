#pragma once
// Starting helper programs (URL opener, clipboard) without a shell: the arguments go
// to execvp as they are, so no text we pass can become a command.
#include <optional>
#include <string>
#include <vector>

namespace vt {

// Full path of an executable named `name` found on PATH, if any. Names with a '/'
// are refused: only programs on PATH are looked up.
std::optional<std::string> find_on_path(const std::string& name);

// Starts argv[0] (looked up on PATH) detached from us: we never wait for it beyond
// its start, so a long-lived helper (a clipboard owner) cannot block the game.
// `stdin_text`, when given, is written to its standard input. Its standard output
// goes to /dev/null. Returns false when the process could not be started.
bool spawn_detached(const std::vector<std::string>& argv, const std::string* stdin_text = nullptr);

}  // namespace vt
