/*
 * Checks the runner string services on plain and multi-byte text. Lengths and positions count
 * characters, not bytes, and positions start at 1. Out-of-range reads give an empty string instead
 * of failing. Each function takes RValue arguments and raises FatalError when one of them is the
 * wrong kind.
 */
#include <gtest/gtest.h>

#include <string>

#include "runner/fatal.h"
#include "runner/services/strings.h"
#include "runner/value.h"

namespace {

using runner::FatalError;

// string_length counts characters, so the multi-byte word gives 3 where a byte count would give 5.
TEST(Strings, LengthCountsCharacters) {
    EXPECT_EQ(runner::string_length(""), 0);
    EXPECT_EQ(runner::string_length("Compatibility_Background_"), 25);
    EXPECT_EQ(runner::string_length("\xC3\xA9t\xC3\xA9"), 3);  // "été": 5 bytes
}

// string_pos takes the needle first and the haystack second. It returns, as a double, the 1-based
// character index of the first match. For example, "Background_" starts after the 14 characters of
// "Compatibility_", which gives 15.
TEST(Strings, PosIsOneBasedAndZeroWhenAbsent) {
    struct Case {
        const char* needle;
        const char* haystack;
        double pos;
    };
    const Case cases[] = {
        {"Compatibility_Foreground_", "Compatibility_Foreground_2", 1},
        {"Background_", "Compatibility_Background_2", 15},
        {"_2", "x_2_2", 2},  // the first occurrence
        {"Colour", "Compatibility_Background_2", 0},
        {"", "abc", 0},  // an empty needle is never found
        {"abcd", "abc", 0},
        {"b",
         "\xC3\xA9"
         "b",
         2},  // positions count characters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::string_pos(c.needle, c.haystack), c.pos)
            << c.needle << " in " << c.haystack;
    }
}

// Positions are 1-based and cut to their whole part, so 26.9 reads character 26. The name has 27
// characters, so 28 is past its end, and 1e300 gives an empty string like any other position out
// of range.
TEST(Strings, CharAtEdges) {
    const RValue name("Compatibility_Background_12");
    struct Case {
        double position;
        const char* expected;
    };
    const Case cases[] = {
        {1, "C"},    {26, "1"}, {27, "2"},  // only one character is read
        {28, ""},    {0, ""},   {-3, ""},   // past either end
        {26.9, "1"},                        // the whole part of the position
        {1e300, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::string_char_at(name, c.position), c.expected) << c.position;
    }
    // Position 26 is one past the end of this 25-character text.
    EXPECT_EQ(runner::string_char_at("Compatibility_Background_", 26), "");
    EXPECT_EQ(runner::string_char_at("a\xC3\xA9z", 2), "\xC3\xA9");  // a whole character
    EXPECT_EQ(runner::string_char_at("a\xC3\xA9z", 3), "z");
}

// string_format pads the whole part with leading spaces to `total` characters and writes exactly
// `decimals` digits after the point. For example, -1.5 with total 4 pads "-1" to "  -1", and
// adding ".5" gives "  -1.5".
TEST(Strings, Format) {
    struct Case {
        double value, total, decimals;
        const char* expected;
    };
    const Case cases[] = {
        {1920.0 / 1080.0, 1, 3, "1.778"},
        {2436.0 / 1125.0, 1, 3, "2.165"},
        {5, 3, 0, "  5"},  // the whole part padded to `total`
        {5, 1, 2, "5.00"},
        {-1.5, 4, 1, "  -1.5"},
        {12345, 2, 0, "12345"},  // never cut
        {0.125, 0, 2, "0.12"},   // the nearest two decimals of the stored double
        {7, -4, -1, "7"},        // negative widths count as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runner::string_format(c.value, c.total, c.decimals), c.expected) << c.value;
    }
    // Huge widths are capped instead of allocating without bound.
    EXPECT_EQ(runner::string_format(1, 1e12, 0).size(), std::size_t{runner::kMaxFormatWidth});
}

// Each # becomes a newline, so "##" gives an empty line. Text without # is returned unchanged.
TEST(Strings, HashToNewline) {
    EXPECT_EQ(runner::string_hash_to_newline("w: 1280#h: 720##simw"), "w: 1280\nh: 720\n\nsimw");
    EXPECT_EQ(runner::string_hash_to_newline("options"), "options");
}

// The error for a wrong kind names the function and the 1-based argument position. Here argument 1
// is the real 3.
TEST(Strings, WrongKindsAreFatal) {
    EXPECT_THROW(runner::string_length(5), FatalError);
    EXPECT_THROW(runner::string_pos("a", RValue::newArray()), FatalError);
    EXPECT_THROW(runner::string_char_at("abc", "1"), FatalError);
    EXPECT_THROW(runner::string_format("1.5", 1, 2), FatalError);
    EXPECT_THROW(runner::string_hash_to_newline(RValue()), FatalError);
    try {
        runner::string_char_at(3, 1);
        FAIL();
    } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("string_char_at: argument 1 is a real"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
