/*
 * Checks RValue, the 16-byte value cell of the runner. It covers the kinds, how strings and arrays
 * are shared and copied, array growth and bounds, number comparison within a small absolute
 * tolerance, truth, and conversion to and from text. Strings and arrays are held by counted
 * reference: copies share them, moves hand them over and leave the source unset, and an array
 * write first copies the array when another holder shares it. toText and gml::string must agree on
 * every case, and toReal reads a leading number from text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runner/array.h"
#include "runner/builtins/gml.h"
#include "runner/fatal.h"
#include "runner/value.h"

namespace {

TEST(Value, KindsAndLayout) {
    // The size is fixed at 16 bytes at compile time. An unset value keeps 0xFFFFFF in kindBits.
    static_assert(sizeof(RValue) == 16);
    EXPECT_EQ(RValue().kind(), ValueKind::Unset);
    EXPECT_EQ(RValue().kindBits, 0xFFFFFFu);
    EXPECT_EQ(RValue(1.5).kind(), ValueKind::Real);
    EXPECT_EQ(RValue(3).kind(), ValueKind::Real);  // whole numbers are reals too
    EXPECT_EQ(RValue(true).kind(), ValueKind::Real);
    EXPECT_EQ(RValue("x").kind(), ValueKind::String);
    EXPECT_EQ(RValue::newArray().kind(), ValueKind::Array);
    EXPECT_EQ(RValue::undefined().kind(), ValueKind::Undefined);
    EXPECT_EQ(RValue::int32(-7).kind(), ValueKind::Int32);
    EXPECT_EQ(RValue::int64(1LL << 40).kind(), ValueKind::Int64);
    EXPECT_EQ(RValue::boolean(true).kind(), ValueKind::Bool);
    EXPECT_EQ(static_cast<int>(ValueKind::Iterator), 14);
    EXPECT_DOUBLE_EQ(RValue::int32(-7).num(), -7);
    EXPECT_DOUBLE_EQ(RValue::int64(1LL << 40).num(), 1099511627776.0);
    EXPECT_DOUBLE_EQ(RValue::boolean(true).num(), 1);
}

TEST(Value, StringsAreSharedByReference) {
    // A new string has one holder. A copy adds a second one, while a move passes its reference on
    // without adding one.
    RValue a("hello");
    EXPECT_EQ(a.str->refs(), 1u);
    {
        RValue b = a;
        EXPECT_EQ(a.str, b.str);
        EXPECT_EQ(a.str->refs(), 2u);
        RValue c = std::move(b);
        // The count stays at 2 because c takes b's reference and b becomes unset.
        EXPECT_EQ(a.str->refs(), 2u);
        EXPECT_TRUE(b.isUnset());
    }
    // Leaving the scope destroys c, which leaves one holder again.
    EXPECT_EQ(a.str->refs(), 1u);
    a = 3.0;  // overwriting releases the text
    EXPECT_TRUE(a.isReal());
}

TEST(Value, ArraysCopyOnWriteWhenShared) {
    RValue a = RValue::newArray();
    a.set(0, 10);
    RValue b = a;
    EXPECT_EQ(a.arr, b.arr);
    b.set(0, 20);  // b gets its own copy; a is untouched
    EXPECT_NE(a.arr, b.arr);
    EXPECT_EQ(a.at(0).num(), 10);
    EXPECT_EQ(b.at(0).num(), 20);
    // After the copy each array has a single holder, so later writes through either one need no
    // further copy.
    EXPECT_EQ(a.arr->refs(), 1u);
    EXPECT_EQ(b.arr->refs(), 1u);

    RValue c = a;
    a.set(1, 5);  // the writer copies, the other holder keeps the old cells
    EXPECT_EQ(c.arrayLength(), 1);
    EXPECT_EQ(a.arrayLength(), 2);
}

TEST(Value, ArrayStoredInsideItselfSurvivesOverwrite) {
    RValue a = RValue::newArray();
    RValue inner = RValue::newArray();
    inner.set(0, "deep");
    a.set(0, inner);
    // Clearing inner leaves the cell of a as the only holder of the inner array.
    inner = RValue();
    // Assigning a cell's own array over the holder must not free it mid-assignment.
    a = a.at(0);
    EXPECT_EQ(a.at(0).text(), "deep");
}

TEST(Value, ArraysGrowAndNewCellsReadZero) {
    RValue a;  // writing an index into an unset variable makes an array
    a.set(4, "x");
    EXPECT_EQ(a.arrayLength(), 5);
    // The gap cells created when the array grows read as real 0.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a.at(i).isReal() && a.at(i).num() == 0);
    EXPECT_EQ(a.at(4).text(), "x");
    EXPECT_EQ(a.at(2.9).num(), 0);  // indices are truncated

    RValue n = 3.0;  // so does writing into a number
    n.set(0, 1);
    EXPECT_TRUE(n.isArray());
}

TEST(Value, TwoDimensionalCellsAreSparse) {
    RValue a = RValue::newArray();
    for (int i = 0; i < 100; ++i)
        for (int j = 0; j < 100; ++j) a.set(i, j, i * 1000 + j);
    EXPECT_EQ(a.at(42, 17).num(), 42017);
    EXPECT_EQ(a.at(42 * 32000 + 17).num(), 42017);  // a[i, j] is cell i * 32000 + j
    // The length is 99 * 32000 + 100 = 3,168,100, that is, the base of the last row plus the 100
    // columns written there.
    EXPECT_EQ(a.arrayLength(), 99 * 32000 + 100);
    EXPECT_EQ(a.at(3, 500).num(), 0);  // inside the length, never written
    // 10,000 cells written; the storage stays in proportion, not 3.2 million cells.
    EXPECT_EQ(a.arr->storedCells(), 10000u);
}

TEST(Value, BadArrayAccessIsFatal) {
    RValue a = RValue::newArray();
    a.set(2, 1);
    // After index 2 is written the length is 3, so index 3 is past the end. Negative indices, NaN,
    // 1e12 and a second index of 32000 are all fatal.
    EXPECT_THROW(a.at(3), runner::FatalError);
    EXPECT_THROW(a.at(-1), runner::FatalError);
    EXPECT_THROW(a.set(-1, 0), runner::FatalError);
    EXPECT_THROW(a.set(1e12, 0), runner::FatalError);
    EXPECT_THROW(a.set(0, 32000, 0), runner::FatalError);
    EXPECT_THROW(a.at(std::nan("")), runner::FatalError);
    // Reading an index of a real is fatal, unlike writing into one, which turns it into an array.
    EXPECT_THROW(RValue(1.0).at(0), runner::FatalError);
}

TEST(Value, NumbersCompareWithinTolerance) {
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += 0.1;
    ASSERT_NE(sum, 1.0);  // the float sum really is off
    // The sum of ten 0.1s misses 1.0 by a tiny amount, yet the operators treat the two as equal.
    // So < is false, and <= and >= both hold.
    EXPECT_TRUE(RValue(sum) == RValue(1));
    EXPECT_FALSE(RValue(sum) < RValue(1));
    EXPECT_TRUE(RValue(sum) <= RValue(1));
    EXPECT_TRUE(RValue(sum) >= RValue(1));
    EXPECT_FALSE(RValue(1) > RValue(sum));

    struct Case {
        double a, b;
        bool eq, lt;
    };
    // 5e-11 lies within the tolerance and compares equal, 1e-9 lies outside it and compares less,
    // and -0.0 equals 0.
    const Case cases[] = {
        {1.0, 1.0 + 5e-11, true, false},
        {1.0, 1.0 + 1e-9, false, true},
        {-2, 3, false, true},
        {0, -0.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(RValue(c.a) == RValue(c.b), c.eq);
        EXPECT_EQ(RValue(c.a) < RValue(c.b), c.lt);
    }
    // Int32 and Real values compare by their numbers.
    EXPECT_TRUE(RValue::int32(2) == RValue(2.0));
}

// The game's code orders plain numbers with numbersLess and numbersEqual: within 1e-10 they are
// equal, so neither is less, in either order.
TEST(Value, NumbersLessAndEqualKeepTheTolerance) {
    struct Case {
        double a, b;
        bool equal, less;
    };
    // Less is not symmetric: 1 is less than 1 + 1e-9, but 1 + 1e-9 is not less than 1. The gap of
    // 0.125 near 1e15 still counts as less, so the tolerance is absolute, not relative.
    const Case cases[] = {
        {1, 1 + 5e-11, true, false},       {1 + 5e-11, 1, true, false}, {1, 1 + 1e-9, false, true},
        {1 + 1e-9, 1, false, false},       {0.1 * 3, 0.3, true, false}, {0.3, 0.1 * 3, true, false},
        {0, 1e-10, true, false},           {0, 2e-10, false, true},     {-2e-10, 0, false, true},
        {-5e-11, 0, true, false},          {-2, 3, false, true},        {3, -2, false, false},
        {1e15, 1e15 + 0.125, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(runner::numbersEqual(c.a, c.b), c.equal);
        EXPECT_EQ(runner::numbersLess(c.a, c.b), c.less);
        EXPECT_EQ(RValue(c.a) < RValue(c.b), c.less);  // the value operators agree
    }
}

// Only reals above 0.5 are true, so 0.5 and -1 are false. A string is fatal rather than read as a
// number.
TEST(Value, TruthIsAboveOneHalf) {
    EXPECT_FALSE(RValue(0.5).truthy());
    EXPECT_TRUE(RValue(0.51).truthy());
    EXPECT_FALSE(RValue(-1).truthy());
    EXPECT_TRUE(RValue(1).truthy());
    EXPECT_THROW(RValue("1").truthy(), runner::FatalError);
}

TEST(Value, StringsCompareAndJoin) {
    EXPECT_TRUE(RValue("abc") == RValue("abc"));
    EXPECT_TRUE(RValue("abc") < RValue("abd"));
    EXPECT_FALSE(RValue("1") == RValue(1));  // a text is never equal to a number
    EXPECT_EQ((RValue("foo") + RValue("bar")).text(), "foobar");
    EXPECT_DOUBLE_EQ((RValue(2) + RValue(3)).num(), 5);
    // Mixing a string and a number in + or < is fatal, and so is dividing by zero.
    EXPECT_THROW(RValue("a") + RValue(1), runner::FatalError);
    EXPECT_THROW((void)(RValue("a") < RValue(1)), runner::FatalError);
    EXPECT_THROW(RValue(1) / RValue(0), runner::FatalError);
}

TEST(Value, WrongKindAsNumberIsFatal) {
    // num() rejects strings, unset, undefined and arrays, and text() rejects reals.
    EXPECT_THROW(RValue("5").num(), runner::FatalError);
    EXPECT_THROW(RValue().num(), runner::FatalError);
    EXPECT_THROW(RValue::undefined().num(), runner::FatalError);
    EXPECT_THROW(RValue::newArray().num(), runner::FatalError);
    EXPECT_THROW(RValue(1).text(), runner::FatalError);
}

TEST(Value, StringOfValue) {
    struct Case {
        RValue value;
        const char* text;
    };
    // Whole reals print without decimals and other reals print with two, rounded, so 2/3 gives
    // 0.67. -9.1e18 prints as a whole number, but 9.3e18 is given decimals, so the whole-number
    // form holds only up to some size that 9.3e18 exceeds.
    const Case cases[] = {
        {0, "0"},
        {5, "5"},
        {21, "21"},
        {-1, "-1"},
        {-0.0, "0"},
        {0.5, "0.50"},
        {2.0 / 3.0, "0.67"},
        {-1.25, "-1.25"},
        {1e15, "1000000000000000"},
        {-9.1e18, "-9100000000000000000"},
        {9.3e18, "9300000000000000000.00"},
        {"text", "text"},
        {"", ""},
        {RValue::undefined(), "undefined"},
        {RValue::int32(12), "12"},
        {RValue::boolean(true), "1"},
    };
    // The game's string() gives the same texts.
    for (const Case& c : cases) {
        EXPECT_EQ(runner::toText(c.value), c.text);
        EXPECT_EQ(gml::string(c.value), c.text);
    }
    // An unset value has no text and is fatal.
    EXPECT_THROW(runner::toText(RValue()), runner::FatalError);
}

TEST(Value, RealOfText) {
    struct Case {
        const char* text;
        double value;
    };
    // toReal reads the longest leading number, so "12abc" gives 12 and "4.5.6" gives 4.5. A
    // trailing point, as in "7.", is accepted.
    const Case cases[] = {
        {"5", 5},      {"21", 21},     {"-1", -1},    {"+7", 7}, {".5", 0.5},  {"3.25", 3.25},
        {"12abc", 12}, {"4.5.6", 4.5}, {"0.50", 0.5}, {"7.", 7}, {"-3.x", -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(runner::toReal(RValue(c.text)), c.value);
    }
    // These are rejected: a leading space, a lone sign or point, a sign directly before a point
    // (although ".5" alone is accepted), and an exponent with no digits before it. For each,
    // parseLeadingNumber returns false and toReal is fatal.
    for (const char* bad : {"", "abc", " 5", "-", "+.5", "-.5", ".", "e5"}) {
        SCOPED_TRACE(bad);
        double out = 0;
        EXPECT_FALSE(runner::parseLeadingNumber(bad, out));
        EXPECT_THROW(runner::toReal(RValue(bad)), runner::FatalError);
    }
    // A real passes through toReal unchanged, and an array is fatal.
    EXPECT_DOUBLE_EQ(runner::toReal(RValue(2.5)), 2.5);
    EXPECT_THROW(runner::toReal(RValue::newArray()), runner::FatalError);
}

}  // namespace
