/*
 * Runs the text-to-number functions over tables of inputs and expected optionals, where nullopt
 * means that the text is refused. Whole optionals are compared, so a wrong value and a wrong
 * refusal both fail, and the quoted input in the message makes blanks visible.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/parse.h"

namespace vt {
namespace {

TEST(ParseTest, IntegersTakeTheWholeTextInRange) {
    struct Case {
        const char* text;
        std::optional<int> want;
    };
    // The smallest int is written as -2147483647 - 1, since the literal 2147483648 does not fit an
    // int.
    const Case cases[] = {
        {"42", 42},          {"-7", -7},          {"+3", std::nullopt},        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},         {"2147483648", std::nullopt},
        {"", std::nullopt},  {"+", std::nullopt}, {"+-3", std::nullopt}, {" 4", std::nullopt},
        {"4 ", std::nullopt}, {"12abc", std::nullopt}, {"1.5", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_int(c.text), c.want) << '"' << c.text << '"';
}

TEST(ParseTest, RealsAreDecimalFiniteAndWhole) {
    struct Case {
        const char* text;
        std::optional<double> want;
    };
    const Case cases[] = {
        {"0.5", 0.5},         {"-2.25", -2.25},     {"+1.5", std::nullopt},       {"3", 3.0},
        {"1e3", 1000.0},      {".5", 0.5},          {"1e999", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt}, {"", std::nullopt},  {"1,5", std::nullopt}, {"1.5x", std::nullopt},
        {" 1", std::nullopt}, {"+-1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_double(c.text), c.want) << '"' << c.text << '"';
        // The float form must accept and refuse the same texts as the double form. That is why
        // "1e39" is tested apart from the table.
        std::optional<float> f = parse_float(c.text);
        EXPECT_EQ(f.has_value(), c.want.has_value()) << '"' << c.text << '"';
        if (f && c.want) {
            EXPECT_FLOAT_EQ(*f, static_cast<float>(*c.want));
        }
    }
    EXPECT_EQ(parse_float("1e39"), std::nullopt);  // beyond float, though a double holds it
}

}  // namespace
}  // namespace vt
