#!/usr/bin/env python3
"""Writes the JSON conformance corpus for the scene loader's fuzz target.

Cases at the edges of JSON and of what the loader accepts: numbers at and past the
limits of int, float and double, deep nesting, bad UTF-8, NUL bytes, duplicate keys,
truncation, and scene shapes using templates, references and events. Usage:
make_json_corpus.py OUT_DIR
"""
import os
import sys


def scene(objects):
    return '{"objects":[' + ",".join(objects) + "]}"


def probe(fields):
    return '{"name":"P","components":[{"type":"Transform","fields":' + fields + "}]}"


def cases():
    numbers = ["0", "-0", "1", "-1", "2147483647", "2147483648", "-2147483648", "-2147483649",
               "4294967295", "4294967296", "9223372036854775807", "9223372036854775808",
               "18446744073709551615", "18446744073709551616", "99999999999", "1e38", "3.4028235e38",
               "3.5e38", "1e308", "1.7976931348623157e308", "1e309", "1e400", "-1e400", "1e-400",
               "4.9e-324", "0.1", "1E2", "1e+2", "-0.0", "01", "1.", ".5", "+1", "0x10", "NaN",
               "Infinity", "1" * 400]
    for i, n in enumerate(numbers):
        yield f"num_layer_{i}", scene(['{"name":"a","layer":' + n + "}"])
        yield f"num_pos_{i}", scene(['{"name":"a","transform":{"position":[' + n + ",0,0]}}"])
    for depth in (1, 16, 63, 64, 65, 200, 5000):
        yield f"deep_array_{depth}", '{"objects":' + "[" * depth + "]" * depth + "}"
        yield f"deep_children_{depth}", scene(['{"name":"a","children":[' * depth + '{"name":"b"}' + "]}" * depth])
    yield "unclosed", '{"objects":[' * 10
    yield "dup_keys", '{"objects":[],"objects":[{"name":"a","name":"b"}]}'
    yield "dup_children", scene(['{"name":"a","children":[{"name":"x"},{"name":"x"}]}'])
    yield "nul_end", scene(['{"name":"a"}']) + "\0"
    yield "nul_then_bytes", scene(['{"name":"a"}']) + "\0{\"objects\":[]}"
    yield "nul_in_string", scene(['{"name":"a\0b"}'])
    yield "escaped_nul", scene(['{"name":"a\\u0000b"}'])
    yield "bad_utf8", b'{"objects":[{"name":"\xff\xfe\xc0\xaf"}]}'
    yield "overlong_utf8", b'{"objects":[{"name":"\xe0\x80\xaf"}]}'
    yield "lone_surrogate", scene(['{"name":"\\ud800"}'])
    yield "surrogate_pair", scene(['{"name":"\\ud83d\\ude00"}'])
    yield "bom", b"\xef\xbb\xbf" + scene(['{"name":"a"}']).encode()
    yield "trailing_comma", '{"objects":[{"name":"a"},]}'
    yield "comment", '{"objects":[] /* c */}'
    yield "empty", ""
    yield "spaces", " \t\r\n"
    yield "not_object", "[1,2,3]"
    yield "template_file", '{"object":{"name":"T","children":[{"name":"C"}]}}'
    yield "template_instance", scene(['{"template":"UI/Canvas","name":"C"}'])
    yield "missing_template", scene(['{"template":"Nope/Missing"}'])
    yield "bad_template_name", scene(['{"template":"../../etc/passwd"}'])
    yield "unknown_component", scene(['{"name":"a","components":[{"type":"NoSuch"}]}'])
    yield "fields_wrong_types", scene([probe('{"position":"x","rotation":[1,2],"scale":{}}')])
    yield "reference_self", scene(['{"name":"a","components":[{"type":"Transform","fields":{"parent":"a"}}]}'])
    yield "long_name", scene(['{"name":"' + "n" * 100000 + '"}'])
    yield "many_objects", scene(['{"name":"o%d"}' % i for i in range(2000)])
    yield "slash_name", scene(['{"name":"a/b"}'])
    yield "string_escapes", scene(['{"name":"\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9"}'])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, text in cases():
        data = text if isinstance(text, bytes) else text.encode("utf-8", "surrogatepass")
        with open(os.path.join(out, name + ".json"), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
