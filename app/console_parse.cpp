/*
 * Splits a console line into arguments and reads single arguments as call values or member
 * addresses, without touching the game. The quoted mark set while splitting is carried along in
 * each argument, because it later decides whether a text such as true or 12 stays a string.
 */
#include "app/console_parse.h"

namespace vt::app {

std::vector<Arg> split_line(std::string_view line, std::string& error) {
    std::vector<Arg> out;
    std::size_t i = 0;
    // Does not check the range, so each use must test the index against the line's size first.
    auto space = [&](std::size_t k) { return line[k] == ' ' || line[k] == '\t'; };
    while (i < line.size()) {
        while (i < line.size() && space(i)) ++i;
        if (i >= line.size()) break;
        Arg a;
        if (line[i] == '"') {
            a.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char ch = line[i++];
                // A backslash before any other character is kept as it is: "a\n" in quotes gives
                // a, backslash, n.
                if (ch == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    a.text += line[i++];
                } else if (ch == '"') {
                    closed = true;
                    break;
                } else {
                    a.text += ch;
                }
            }
            if (!closed) {
                error = "unterminated string";
                return {};
            }
        } else {
            while (i < line.size() && !space(i)) a.text += line[i++];
        }
        out.push_back(std::move(a));
    }
    return out;
}

bool parse_call_value(const Arg& a, OpArg& out) {
    if (a.quoted) {
        out = a.text;
        return true;
    }
    if (a.text == "true" || a.text == "false") {
        out = a.text == "true";
        return true;
    }
    // The point alone picks the type: 3 is an int and 3.0 a float.
    if (a.text.find('.') != std::string::npos) {
        auto f = parse_float(a.text);
        if (f) out = *f;
        return f.has_value();
    }
    auto i = parse_int(a.text);
    if (i) out = *i;
    return i.has_value();
}

bool parse_member(std::string_view s, MemberRef& out) {
    // The last colon splits, so a path may itself hold colons; the first dot after it ends the
    // class.
    std::size_t colon = s.rfind(':');
    std::string_view member = colon == std::string_view::npos ? s : s.substr(colon + 1);
    std::size_t dot = member.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == member.size()) return false;
    if (colon != std::string_view::npos && colon == 0) return false;
    out.path = colon == std::string_view::npos ? std::string() : std::string(s.substr(0, colon));
    out.cls = std::string(member.substr(0, dot));
    out.name = std::string(member.substr(dot + 1));
    return true;
}

}  // namespace vt::app
