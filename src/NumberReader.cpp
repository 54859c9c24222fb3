#include "NumberReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <istream>
#include <limits>
#include <streambuf>

#ifdef __GLIBCXX__
// abi::__forced_unwind, which an internal header of this one declares.
#include <cxxabi.h>  // IWYU pragma: keep
#endif

namespace {

using Traits = std::istream::traits_type;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isPoint(char c) { return c == '.'; }
bool isExponentMark(char c) { return c == 'e' || c == 'E'; }

// Takes characters from a stream buffer one at a time, leaving the first one
// refused unread. It keeps none of them: the number is built as they come.
class Taker {
public:
    explicit Taker(std::streambuf& buffer) : buffer_(&buffer) {}

    bool takeIf(bool (*accepts)(char), char& taken) {
        // Once the end is met, the buffer is not asked again: at a terminal
        // that would wait for more typing after the user ended the input.
        if (atEnd_) {
            return false;
        }
        const Traits::int_type next = buffer_->sgetc();
        if (Traits::eq_int_type(next, Traits::eof())) {
            atEnd_ = true;
            return false;
        }
        const char c = Traits::to_char_type(next);
        if (!accepts(c)) {
            return false;
        }
        buffer_->sbumpc();
        taken = c;
        return true;
    }

    bool takeIf(bool (*accepts)(char)) {
        char taken = 0;
        return takeIf(accepts, taken);
    }

    // Takes digits, handing each one's value to `use`; whether there were any.
    template <typename Use>
    bool takeDigits(Use use) {
        bool any = false;
        for (char c = 0; takeIf(isDigit, c);) {
            any = true;
            use(c - '0');
        }
        return any;
    }

    bool atEnd() const { return atEnd_; }

private:
    std::streambuf* buffer_;
    bool atEnd_ = false;
};

// An integer as its digits come: the value, until it passes the range of an
// int, and from then on only that it did.
class Integer {
public:
    // An optional sign and digits; whether there were digits.
    bool take(Taker& taker) {
        char sign = 0;
        negative_ = taker.takeIf(isSign, sign) && sign == '-';
        return taker.takeDigits([this](int digit) {
            if (!beyond_) {
                magnitude_ = (magnitude_ * 10) + digit;
                beyond_ = magnitude_ > kLargestMagnitude;
            }
        });
    }

    // Stores the value, or the nearest limit of an int when it is beyond the
    // range; whether it was in range.
    bool store(int& value) const {
        constexpr int kMin = std::numeric_limits<int>::min();
        constexpr int kMax = std::numeric_limits<int>::max();
        if (negative_) {
            value = beyond_ ? kMin : static_cast<int>(-magnitude_);
            return !beyond_;
        }
        const bool inRange = !beyond_ && magnitude_ <= kMax;
        value = inRange ? static_cast<int>(magnitude_) : kMax;
        return inRange;
    }

private:
    // The magnitude of the smallest int; one past it, the digits are beyond
    // the range whatever follows.
    static constexpr std::int64_t kLargestMagnitude =
        -static_cast<std::int64_t>(std::numeric_limits<int>::min());

    bool negative_ = false;
    std::int64_t magnitude_ = 0;
    bool beyond_ = false;
};

// Significant digits a decimal keeps. 768 decide which of two neighbouring
// doubles any decimal is nearer: a point halfway between two doubles has at
// most that many ((2^54 - 1) * 2^-1075, just below 2^-1021, has them all), so
// digits past them cannot move a decimal across such a point, only off it;
// whether any of them is non-zero says which way. 800 is that, rounded up.
constexpr std::size_t kKeptDigits = 800;

// The exponent typed is held here once it reaches it, so that one of any
// length cannot overflow. The digits' own shift of the point grows by one a
// character, so it comes near this only after some 10^18 characters, more
// than any stream will deliver: short of that, the sum is exact.
constexpr std::int64_t kExponentCap = 1000000000000000000;  // 10^18

// Past this power of ten, up or down, every decimal is beyond the range of a
// double or rounds to zero; strtod is given no larger one.
constexpr std::int64_t kPowerBound = 9999;

// The most digits the power has: room for them is kept in the text for strtod.
constexpr std::size_t kPowerDigits = 4;

constexpr std::size_t digitCount(std::int64_t number) {
    std::size_t digits = 1;
    for (; number >= 10; number /= 10) {
        ++digits;
    }
    return digits;
}
static_assert(kPowerDigits == digitCount(kPowerBound), "the power has kPowerDigits digits");

// A decimal as its characters come: 0.DIGITS times 10^(shift + exponent),
// with DIGITS its first kKeptDigits significant digits, and whether any digit
// dropped past them was not zero. Its text is left uncleared (see text_).
// NOLINTNEXTLINE(cppcoreguidelines-pro-type-member-init)
class Decimal {
public:
    // An optional sign, digits with at most one point, and an exponent;
    // whether the text is a complete number.
    bool take(Taker& taker) {
        char sign = 0;
        negative_ = taker.takeIf(isSign, sign) && sign == '-';
        const bool wholeDigits = taker.takeDigits([this](int digit) { add(digit, true); });
        const bool fractionDigits =
            taker.takeIf(isPoint) && taker.takeDigits([this](int digit) { add(digit, false); });
        bool complete = wholeDigits || fractionDigits;
        if (complete && taker.takeIf(isExponentMark)) {
            const bool exponentNegative = taker.takeIf(isSign, sign) && sign == '-';
            complete = taker.takeDigits([this](int digit) {
                exponent_ =
                    exponent_ >= kExponentCap / 10 ? kExponentCap : (exponent_ * 10) + digit;
            });
            if (exponentNegative) {
                exponent_ = -exponent_;
            }
        }
        return complete;
    }

    // Stores the nearest double, or the largest finite one of its sign beyond
    // the range; whether it was in range.
    bool store(double& value) {
        const double nearest = this->nearest();
        const bool inRange = !std::isinf(nearest);
        value = inRange ? nearest : std::copysign(std::numeric_limits<double>::max(), nearest);
        return inRange;
    }

private:
    // The nearest double, infinite beyond the range: strtod rounds correctly,
    // and reads the point by the C locale, which the program never changes.
    double nearest() {
        if (kept_ == 0) {
            // Zeros alone, whatever the exponent: strtod reads "-.e5" as no number.
            return negative_ ? -0.0 : 0.0;
        }
        // "-." stands before the digits kept, the rest after them.
        text_.at(0) = '-';
        text_.at(1) = '.';
        std::size_t at = kDigitsAt + kept_;
        auto put = [this, &at](char c) { text_.at(at++) = c; };
        if (droppedNonZero_) {
            // Above the digits kept and below the next unit of the last,
            // as what was dropped: on the same side of every halfway point.
            put('1');
        }
        put('e');
        const std::int64_t power = std::clamp(shift_ + exponent_, -kPowerBound, kPowerBound);
        // Its sign and digits, before the last place, kept for the terminator.
        // to_chars cannot fail here: kLongestTail keeps a place for the sign
        // and each of the kPowerDigits digits of a power clamped to kPowerBound.
        char* const first = &text_.at(at);
        at += static_cast<std::size_t>(std::to_chars(first, &text_.back(), power).ptr - first);
        put('\0');
        return std::strtod(text_.data() + (negative_ ? 0 : 1), nullptr);
    }

    // A digit before the point or after it.
    void add(int digit, bool whole) {
        if (kept_ == 0 && digit == 0) {
            // A leading zero: after the point, it moves the digits right.
            if (!whole) {
                --shift_;
            }
            return;
        }
        if (whole) {
            ++shift_;
        }
        if (kept_ < kKeptDigits) {
            text_.at(kDigitsAt + kept_++) = static_cast<char>('0' + digit);
        } else if (digit != 0) {
            droppedNonZero_ = true;
        }
    }

    // Where the digits kept go in the text for strtod: after "-.".
    static constexpr std::size_t kDigitsAt = 2;
    // The most nearest() writes after them: the 1 for digits dropped, the e,
    // a minus, the power's digits and the terminator.
    static constexpr std::size_t kLongestTail = 3 + kPowerDigits + 1;

    bool negative_ = false;
    // The text for strtod, its digits written as they come. Not cleared
    // first, which would cost more than the read of a short number: only what
    // was written is read.
    std::array<char, kDigitsAt + kKeptDigits + kLongestTail> text_;
    std::size_t kept_ = 0;
    bool droppedNonZero_ = false;
    // Where the point stands after the first significant digit: one place
    // further right for each whole digit, kept or dropped, one further left
    // for each zero between the point and that digit.
    std::int64_t shift_ = 0;
    std::int64_t exponent_ = 0;
};

// For a read ended by what the stream buffer threw: sets badbit, as the library's own reads do, and
// tells whether exceptions() asks for it. setstate then raises ios_base::failure, caught here so
// that the caller passes on the buffer's exception instead.
bool setBadbitAsked(std::istream& in) {
    try {
        in.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {
        return true;
    }
    return false;
}

// Takes the number's characters with `take`, which tells whether they form a
// number, into `number`; false when the stream buffer threw, with nothing to
// store. Only the taking is guarded: what setstate() then raises for failbit or
// eofbit is the stream's own and goes on as it is.
template <typename Take>
#ifdef __GLIBCXX__
// libstdc++ hands a forced unwind to its handler as a reference to no object,
// as its own reads take it; the sanitizer's null check must not stop there.
__attribute__((no_sanitize("null")))
#endif
bool takeGuarded(std::istream& in, Take take, bool& number) {
    try {
        number = take();
#ifdef __GLIBCXX__
        // NOLINTNEXTLINE(misc-include-cleaner): <cxxabi.h> is its public header
    } catch (const abi::__forced_unwind&) {
        // A thread being cancelled or exiting: its unwinding must go on, as
        // the library's own reads let it, or the runtime aborts the process.
        throw;
#endif
    } catch (...) {
        if (setBadbitAsked(in)) {
            throw;
        }
        return false;
    }
    return true;
}

// Reads a Number (Integer or Decimal) into `value`, as NumberReader.h says:
// the number says how its value is stored, this the rest.
template <typename Number, typename Value>
std::istream& read(std::istream& in, Value& value) {
    const std::istream::sentry ready(in);
    if (!ready) {
        return in;
    }
    Taker taker(*in.rdbuf());
    Number number;
    bool complete = false;
    if (!takeGuarded(in, [&] { return number.take(taker); }, complete)) {
        return in;
    }
    const bool failed = !complete || !number.store(value);
    if (!complete) {
        value = 0;
    }
    in.setstate((taker.atEnd() ? std::ios_base::eofbit : std::ios_base::goodbit) |
                (failed ? std::ios_base::failbit : std::ios_base::goodbit));
    return in;
}

}  // namespace

namespace inventory {

std::istream& readNumber(std::istream& in, int& value) { return read<Integer>(in, value); }

std::istream& readNumber(std::istream& in, double& value) { return read<Decimal>(in, value); }

}  // namespace inventory
