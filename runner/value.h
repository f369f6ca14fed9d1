// The runner's value: every variable, argument and result of the game's code is one.
//
// 16 bytes: an 8-byte payload, 4 bytes of flags and 4 bytes whose low 24 bits hold the kind.
// Strings are immutable and shared by reference count; arrays are shared by reference count
// and copied when written while shared (see array.h).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace runner {
class RefString;
class RefArray;
}  // namespace runner

enum class ValueKind : std::uint32_t {
    Real = 0,
    String = 1,
    Array = 2,
    Ptr = 3,
    Vec3 = 4,
    Undefined = 5,
    Object = 6,
    Int32 = 7,
    Vec4 = 8,
    Vec44 = 9,
    Int64 = 10,
    Accessor = 11,
    Null = 12,
    Bool = 13,
    Iterator = 14,
    Unset = 0xFFFFFF,
};

const char* kindName(ValueKind kind);

// Two numbers closer than this are equal, also for the order comparisons.
inline constexpr double kCompareEpsilon = 1e-10;

struct RValue {
    static constexpr std::uint32_t kKindMask = 0x00FFFFFF;

    union {
        double real;
        std::int64_t i64;
        std::int32_t i32;
        void* ptr;
        runner::RefString* str;
        runner::RefArray* arr;
    };
    std::uint32_t flags = 0;
    std::uint32_t kindBits;

    // A fresh value is unset: reading it where a value is expected is a fatal error.
    RValue() : i64(0), kindBits(static_cast<std::uint32_t>(ValueKind::Unset)) {}
    RValue(double v) : real(v), kindBits(0) {}  // NOLINT: numbers convert implicitly
    template <typename T,
              typename = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, double>>>
    RValue(T v) : RValue(static_cast<double>(v)) {}  // NOLINT: ints and bools are reals
    // Number-like types (the instance's tracked fields) convert as their number.
    template <typename T,
              typename = std::enable_if_t<!std::is_arithmetic_v<T> && std::is_class_v<T> &&
                                          std::is_convertible_v<const T&, double> &&
                                          !std::is_convertible_v<const T&, std::string_view>>,
              typename = void>
    RValue(const T& v) : RValue(static_cast<double>(v)) {}  // NOLINT
    RValue(std::string_view text);                          // NOLINT: texts convert implicitly
    RValue(const char* text) : RValue(std::string_view(text)) {}         // NOLINT
    RValue(const std::string& text) : RValue(std::string_view(text)) {}  // NOLINT

    static RValue undefined();
    static RValue int32(std::int32_t v);
    static RValue int64(std::int64_t v);
    static RValue boolean(bool v);
    static RValue pointer(void* p);
    static RValue newArray();  // a new empty array

    RValue(const RValue& other) noexcept
        : i64(other.i64), flags(other.flags), kindBits(other.kindBits) {
        retain();
    }
    RValue(RValue&& other) noexcept : i64(other.i64), flags(other.flags), kindBits(other.kindBits) {
        other.kindBits = static_cast<std::uint32_t>(ValueKind::Unset);
        other.i64 = 0;
    }
    RValue& operator=(const RValue& other) noexcept {
        if (this != &other) {
            RValue copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    RValue& operator=(RValue&& other) noexcept {
        if (this != &other) {
            // The old payload may own `other` (a cell of this very array); take it first.
            const std::int64_t payload = other.i64;
            const std::uint32_t otherFlags = other.flags;
            const std::uint32_t otherKind = other.kindBits;
            other.kindBits = static_cast<std::uint32_t>(ValueKind::Unset);
            other.i64 = 0;
            release();
            i64 = payload;
            flags = otherFlags;
            kindBits = otherKind;
        }
        return *this;
    }
    ~RValue() { release(); }

    ValueKind kind() const { return static_cast<ValueKind>(kindBits & kKindMask); }
    bool isUnset() const { return kind() == ValueKind::Unset; }
    bool isReal() const { return kind() == ValueKind::Real; }
    bool isString() const { return kind() == ValueKind::String; }
    bool isArray() const { return kind() == ValueKind::Array; }
    // Real, int32, int64 and bool all serve as numbers.
    bool isNumber() const;

    // The value as a number; any other kind ends the game with a fatal error.
    double num() const { return kind() == ValueKind::Real ? real : otherNum(); }
    // Truth: a number greater than 0.5.
    bool truthy() const { return num() > 0.5; }
    // The text of a string value; any other kind is a fatal error.
    std::string_view text() const;

    // Array access. Reading outside the array is a fatal error; writing past its end grows it
    // (cells in between read as real 0), and writing into a value that is no array makes it a
    // new array, as the game's code expects of `a[i] = v`.
    const RValue& at(double index) const;
    const RValue& at(double i, double j) const;  // a[i, j]: cell i * 32000 + j
    void set(double index, RValue v);
    void set(double i, double j, RValue v);
    // Number of cells of an array value (0 for any other kind).
    std::int64_t arrayLength() const;

  private:
    // Strings and arrays are shared by reference count; every other kind owns nothing.
    bool shared() const {
        const std::uint32_t k = kindBits & kKindMask;
        return k == static_cast<std::uint32_t>(ValueKind::String) ||
               k == static_cast<std::uint32_t>(ValueKind::Array);
    }
    void release() noexcept {
        if (shared()) releaseShared();
        kindBits = static_cast<std::uint32_t>(ValueKind::Unset);
    }
    void retain() noexcept {
        if (shared()) retainShared();
    }
    void releaseShared() noexcept;
    void retainShared() noexcept;
    double otherNum() const;
    runner::RefArray& arrayForWrite();
};

static_assert(sizeof(RValue) == 16, "the value must stay 16 bytes");

// The platform's name for the same type.
using YYRValue = RValue;

namespace runner {

inline bool numbersEqual(double a, double b) {
    return std::fabs(a - b) <= kCompareEpsilon;
}
inline bool numbersLess(double a, double b) {
    return a < b && !numbersEqual(a, b);
}

// The comparisons of values that are not both reals.
bool valuesEqual(const RValue& a, const RValue& b);
// -1, 0 or 1; `op` names the comparison in the fatal error for values that have no order.
int valuesOrder(const RValue& a, const RValue& b, const char* op);
inline bool bothReal(const RValue& a, const RValue& b) {
    return ((a.kindBits | b.kindBits) & RValue::kKindMask) == 0;
}

}  // namespace runner

// Number comparisons within kCompareEpsilon; strings compare by content and arrays by identity.
// Comparing a number with a string (or any other mix) for order is a fatal error; for
// equality it is simply false.
inline bool operator==(const RValue& a, const RValue& b) {
    return runner::bothReal(a, b) ? runner::numbersEqual(a.real, b.real)
                                  : runner::valuesEqual(a, b);
}
inline bool operator<(const RValue& a, const RValue& b) {
    return runner::bothReal(a, b) ? runner::numbersLess(a.real, b.real)
                                  : runner::valuesOrder(a, b, "<") < 0;
}
inline bool operator<=(const RValue& a, const RValue& b) {
    return runner::bothReal(a, b) ? a.real < b.real || runner::numbersEqual(a.real, b.real)
                                  : runner::valuesOrder(a, b, "<=") <= 0;
}
inline bool operator>(const RValue& a, const RValue& b) {
    return runner::bothReal(a, b) ? !(a.real < b.real) && !runner::numbersEqual(a.real, b.real)
                                  : runner::valuesOrder(a, b, ">") > 0;
}
inline bool operator>=(const RValue& a, const RValue& b) {
    return runner::bothReal(a, b) ? !(a.real < b.real) || runner::numbersEqual(a.real, b.real)
                                  : runner::valuesOrder(a, b, ">=") >= 0;
}

// Arithmetic of the game's code: numbers, and `+` joining two strings.
RValue operator+(const RValue& a, const RValue& b);
RValue operator-(const RValue& a, const RValue& b);
RValue operator*(const RValue& a, const RValue& b);
RValue operator/(const RValue& a, const RValue& b);

namespace runner {

// `string(v)`: whole numbers as plain digits, other numbers with two decimals, strings unchanged.
std::string toText(const RValue& v);
std::string numberText(double v);

// The leading decimal number of a text: it must begin with a digit, or with "+", "-" or "."
// followed by a digit; the longest leading number is taken. False when there is none.
bool parseLeadingNumber(std::string_view text, double& out);

// `real(v)`: numbers unchanged, texts by their leading number; anything else is fatal.
double toReal(const RValue& v);

// Reads a variable that must have been set, naming it in the fatal error otherwise.
const RValue& readSet(const RValue& variable, std::string_view name);

}  // namespace runner
