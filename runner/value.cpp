/*
 * Implements RValue, the game's value whose kind sits in kindBits and whose payload is one of
 * real, i32, i64, ptr, str or arr, with strings and arrays held through reference counts. Reading
 * a value as a kind it does not hold, using an unset value, or indexing out of range ends the run
 * through fatal with a message naming the kinds or the index. Arrays are copied on write: set goes
 * through arrayForWrite, which copies a shared array before changing it. Comparisons and
 * arithmetic take numbers with numbers and strings with strings, and '+' also joins strings.
 */
#include "runner/value.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "runner/array.h"
#include "runner/fatal.h"

using runner::RefArray;
using runner::RefString;

const char* kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Real:
            return "real";
        case ValueKind::String:
            return "string";
        case ValueKind::Array:
            return "array";
        case ValueKind::Ptr:
            return "pointer";
        case ValueKind::Vec3:
            return "vec3";
        case ValueKind::Undefined:
            return "undefined";
        case ValueKind::Object:
            return "object";
        case ValueKind::Int32:
            return "int32";
        case ValueKind::Vec4:
            return "vec4";
        case ValueKind::Vec44:
            return "vec44";
        case ValueKind::Int64:
            return "int64";
        case ValueKind::Accessor:
            return "accessor";
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Iterator:
            return "iterator";
        case ValueKind::Unset:
            return "unset";
    }
    // Reached only for a kindBits value outside the enum.
    return "unknown";
}

namespace {

RValue withKind(ValueKind kind) {
    RValue v;
    // Only kindBits is set here; each factory below fills the payload that its kind reads.
    v.kindBits = static_cast<std::uint32_t>(kind);
    return v;
}

std::int64_t cellIndex(double index) {
    // NaN fails every comparison, so it is tested on its own. The upper bound is checked before
    // the cast, so the conversion cannot overflow. Worked: 2.9 gives cell 2, and -0.5 is fatal.
    if (std::isnan(index) || index < 0 || index >= static_cast<double>(RefArray::kMaxCells)) {
        runner::fatal("array index " + runner::numberText(index) + " is out of range");
    }
    return static_cast<std::int64_t>(index);  // truncated, as the game's indices are
}

std::int64_t cellIndex2(double i, double j) {
    const std::int64_t row = cellIndex(i);
    const std::int64_t col = cellIndex(j);
    // A column must fit in one row; otherwise [0, kRowSize] would land on the same cell as [1, 0].
    if (col >= RefArray::kRowSize) {
        runner::fatal("array index [" + runner::numberText(i) + ", " + runner::numberText(j) +
                      "] is out of range");
    }
    // The flat index goes through cellIndex again, so a large row is held to kMaxCells too.
    return cellIndex(static_cast<double>(row * RefArray::kRowSize + col));
}

}  // namespace

RValue::RValue(std::string_view text) : str(new RefString(text)), kindBits(1) {}

RValue RValue::undefined() {
    return withKind(ValueKind::Undefined);
}

RValue RValue::int32(std::int32_t v) {
    RValue r = withKind(ValueKind::Int32);
    r.i64 = 0;
    r.i32 = v;
    return r;
}

RValue RValue::int64(std::int64_t v) {
    RValue r = withKind(ValueKind::Int64);
    r.i64 = v;
    return r;
}

RValue RValue::boolean(bool v) {
    RValue r = withKind(ValueKind::Bool);
    // A bool is stored as 0 or 1 in i64, which otherNum reads back as 0.0 or 1.0.
    r.i64 = v ? 1 : 0;
    return r;
}

RValue RValue::pointer(void* p) {
    RValue r = withKind(ValueKind::Ptr);
    r.ptr = p;
    return r;
}

RValue RValue::newArray() {
    RValue r = withKind(ValueKind::Array);
    r.arr = new RefArray();
    return r;
}

void RValue::retainShared() noexcept {
    // Any kind other than String is treated as holding an array, so this is for the two shared
    // kinds only.
    if (kind() == ValueKind::String)
        str->retain();
    else
        arr->retain();
}

void RValue::releaseShared() noexcept {
    const ValueKind k = kind();
    // The kind is set to Unset before the release, so this value no longer names the storage it
    // let go of.
    kindBits = static_cast<std::uint32_t>(ValueKind::Unset);
    if (k == ValueKind::String)
        str->release();
    else
        arr->release();
}

bool RValue::isNumber() const {
    switch (kind()) {
        case ValueKind::Real:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Bool:
            return true;
        default:
            return false;
    }
}

double RValue::otherNum() const {
    switch (kind()) {
        case ValueKind::Real:
            return real;
        case ValueKind::Int32:
            return i32;
        case ValueKind::Int64:
            return static_cast<double>(i64);
        case ValueKind::Bool:
            return i64 != 0 ? 1.0 : 0.0;
        case ValueKind::Unset:
            runner::fatal("a value that was never set was used as a number");
        default:
            runner::fatal(std::string("a value of kind ") + kindName(kind()) +
                          " was used as a number");
    }
}

std::string_view RValue::text() const {
    if (kind() != ValueKind::String) {
        runner::fatal(std::string("a value of kind ") + kindName(kind()) + " was used as a string");
    }
    return str->text();
}

const RValue& RValue::at(double index) const {
    if (kind() != ValueKind::Array) {
        runner::fatal(std::string("a value of kind ") + kindName(kind()) +
                      " was indexed as an array");
    }
    const std::int64_t cell = cellIndex(index);
    // Worked: with length 3, index 2.7 reads cell 2, while index 3 is fatal.
    if (cell >= arr->length()) {
        runner::fatal("array index " + runner::numberText(index) + " is past the end (length " +
                      std::to_string(arr->length()) + ")");
    }
    return arr->get(cell);
}

const RValue& RValue::at(double i, double j) const {
    // The pair is flattened first: [i, j] reads cell i * kRowSize + j of the same one-dimensional
    // array.
    return at(static_cast<double>(cellIndex2(i, j)));
}

RefArray& RValue::arrayForWrite() {
    // Writing into a value that is not an array first turns it into a new empty array.
    if (kind() != ValueKind::Array) {
        *this = newArray();
    } else if (arr->refs() > 1) {
        RefArray* copy = new RefArray(*arr);
        arr->release();
        arr = copy;
    }
    return *arr;
}

void RValue::set(double index, RValue v) {
    const std::int64_t cell = cellIndex(index);
    arrayForWrite().put(cell, std::move(v));
}

void RValue::set(double i, double j, RValue v) {
    const std::int64_t cell = cellIndex2(i, j);
    arrayForWrite().put(cell, std::move(v));
}

std::int64_t RValue::arrayLength() const {
    // Any non-array gives 0 rather than ending the run.
    return kind() == ValueKind::Array ? arr->length() : 0;
}

// ---- comparisons and arithmetic ----

namespace {

[[noreturn]] void badOperands(const char* op, const RValue& a, const RValue& b) {
    runner::fatal(std::string("cannot apply ") + op + " to a " + kindName(a.kind()) + " and a " +
                  kindName(b.kind()));
}

}  // namespace

namespace runner {

// Order of two values: -1, 0 or 1. Only numbers with numbers and strings with strings.
int valuesOrder(const RValue& a, const RValue& b, const char* op) {
    if (a.isNumber() && b.isNumber()) {
        const double x = a.num(), y = b.num();
        // numbersEqual is asked before ordering, so two numbers it treats as equal order as 0 even
        // where < would tell them apart.
        if (numbersEqual(x, y)) return 0;
        return x < y ? -1 : 1;
    }
    if (a.isString() && b.isString()) {
        // Strings order by bytes, as string_view::compare does.
        const int c = a.text().compare(b.text());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    badOperands(op, a, b);
}

bool valuesEqual(const RValue& a, const RValue& b) {
    if (a.isNumber() && b.isNumber()) return numbersEqual(a.num(), b.num());
    if (a.isString() && b.isString()) return a.text() == b.text();
    // An unset operand is fatal, but undefined, null and the other kinds compare without ending
    // the run.
    if (a.isUnset() || b.isUnset()) badOperands("==", a, b);
    // Values of different kinds outside the number and string cases are unequal, for example an
    // array and undefined.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case ValueKind::Array:
            // Arrays are equal only when they share the same storage, not when their contents
            // match.
            return a.arr == b.arr;
        case ValueKind::Undefined:
        case ValueKind::Null:
            return true;
        default:
            // Any other kind compares its i64 payload.
            return a.i64 == b.i64;
    }
}

}  // namespace runner

RValue operator+(const RValue& a, const RValue& b) {
    if (a.isString() && b.isString()) {
        std::string joined(a.text());
        joined += b.text();
        return RValue(joined);
    }
    if (a.isNumber() && b.isNumber()) return a.num() + b.num();
    // A string with a number is fatal, not joined.
    badOperands("+", a, b);
}

RValue operator-(const RValue& a, const RValue& b) {
    return a.num() - b.num();
}
RValue operator*(const RValue& a, const RValue& b) {
    return a.num() * b.num();
}

RValue operator/(const RValue& a, const RValue& b) {
    const double divisor = b.num();
    // Division by zero ends the run instead of giving an infinity or NaN.
    if (divisor == 0) runner::fatal("division by zero");
    return a.num() / divisor;
}

namespace runner {

std::string numberText(double v) {
    // 400 bytes hold "%.2f" of the largest double, which has over 300 digits before the point.
    char buf[400];
    // Whole numbers within the 64-bit range print as plain digits.
    if (std::isfinite(v) && std::fabs(v) < 9.2e18 && v == std::trunc(v)) {
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    } else {
        std::snprintf(buf, sizeof buf, "%.2f", v);
    }
    return buf;
}

std::string toText(const RValue& v) {
    switch (v.kind()) {
        case ValueKind::String:
            return std::string(v.text());
        case ValueKind::Real:
        case ValueKind::Int32:
        case ValueKind::Int64:
        case ValueKind::Bool:
            return numberText(v.num());
        case ValueKind::Undefined:
            return "undefined";
        case ValueKind::Array: {
            // Worked: an array holding 1 and "a" gives "[ 1,a ]".
            std::string out = "[ ";
            for (std::int64_t i = 0; i < v.arr->length(); ++i) {
                if (i) out += ",";
                out += toText(v.arr->get(i));
            }
            return out + " ]";
        }
        case ValueKind::Unset:
            fatal("a value that was never set was converted to text");
        default: {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%p", v.ptr);
            return buf;
        }
    }
}

bool parseLeadingNumber(std::string_view text, double& out) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty()) return false;
    const bool signOrPoint = text[0] == '+' || text[0] == '-' || text[0] == '.';
    // A number must start with a digit, or with a sign or '.' directly before a digit: "-3x" and
    // ".5" pass, while "-x", "." and "-.5" do not.
    if (!isDigit(text[0]) && !(signOrPoint && text.size() > 1 && isDigit(text[1]))) return false;

    std::size_t end = (text[0] == '+' || text[0] == '-') ? 1 : 0;
    while (end < text.size() && isDigit(text[end])) ++end;
    // Only one point is taken and no exponent is read: "12.5kg" gives 12.5, and "1e5" gives 1.
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && isDigit(text[end])) ++end;
    }
    // strtod wants a terminated string; the number is short, the text may not be.
    const std::string number(text.substr(0, end));
    out = std::strtod(number.c_str(), nullptr);
    return true;
}

double toReal(const RValue& v) {
    if (v.isNumber()) return v.num();
    if (v.isString()) {
        double out = 0;
        // Text with no leading number is fatal, while text that follows a leading number is
        // ignored.
        if (!parseLeadingNumber(v.text(), out)) {
            fatal("unable to convert string \"" + std::string(v.text()) + "\" to a number");
        }
        return out;
    }
    fatal(std::string("unable to convert a value of kind ") + kindName(v.kind()) + " to a number");
}

const RValue& readSet(const RValue& variable, std::string_view name) {
    // Reading a variable that was never set is fatal, and the message names the variable.
    if (variable.isUnset()) fatal("variable " + std::string(name) + " read before it was set");
    return variable;
}

}  // namespace runner
