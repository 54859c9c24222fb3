#include "NumberReader.h"

#include <cmath>
#include <cstdlib>
#include <ios>
#include <istream>
#include <limits>
#include <streambuf>
#include <string>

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
// refused unread.
class Taker {
public:
    explicit Taker(std::streambuf& buffer) : buffer_(&buffer) {}

    bool takeIf(bool (*accepts)(char)) {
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
        text_ += c;
        buffer_->sbumpc();
        return true;
    }

    bool takeDigits() {
        bool any = false;
        while (takeIf(isDigit)) {
            any = true;
        }
        return any;
    }

    const std::string& text() const { return text_; }
    bool atEnd() const { return atEnd_; }

private:
    std::streambuf* buffer_;
    std::string text_;
    bool atEnd_ = false;
};

void finish(std::istream& in, const Taker& taker, bool failed) {
    std::ios_base::iostate state = std::ios_base::goodbit;
    if (taker.atEnd()) {
        state |= std::ios_base::eofbit;
    }
    if (failed) {
        state |= std::ios_base::failbit;
    }
    in.setstate(state);
}

// For a read ended by what the stream buffer threw (or bad_alloc as the text
// grew): sets badbit, as the library's own reads do, and tells whether
// exceptions() asks for it. setstate then raises ios_base::failure, caught
// here so that the caller passes on the buffer's exception instead.
bool setBadbitAsked(std::istream& in) {
    try {
        in.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {
        return true;
    }
    return false;
}

// An optional sign and digits; whether there were digits.
bool takeInteger(Taker& taker) {
    taker.takeIf(isSign);
    return taker.takeDigits();
}

// An optional sign, digits with at most one point, and an exponent; whether
// the text is a complete number.
bool takeDecimal(Taker& taker) {
    taker.takeIf(isSign);
    const bool wholeDigits = taker.takeDigits();
    const bool fractionDigits = taker.takeIf(isPoint) && taker.takeDigits();
    bool complete = wholeDigits || fractionDigits;
    if (complete && taker.takeIf(isExponentMark)) {
        taker.takeIf(isSign);
        complete = taker.takeDigits();
    }
    return complete;
}

// Takes the number's characters with `take`, which tells whether they form a
// number, into `number`; false when the stream buffer threw, with nothing to
// store. Only the taking is guarded: what finish() may raise for failbit or
// eofbit is the stream's own and goes on as it is.
#ifdef __GLIBCXX__
// libstdc++ hands a forced unwind to its handler as a reference to no object,
// as its own reads take it; the sanitizer's null check must not stop there.
__attribute__((no_sanitize("null")))
#endif
bool takeGuarded(std::istream& in, Taker& taker, bool (*take)(Taker&), bool& number) {
    try {
        number = take(taker);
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

}  // namespace

namespace inventory {

std::istream& readNumber(std::istream& in, int& value) {
    const std::istream::sentry ready(in);
    if (!ready) {
        return in;
    }
    Taker taker(*in.rdbuf());
    bool digits = false;
    if (!takeGuarded(in, taker, takeInteger, digits)) {
        return in;
    }
    bool failed = true;
    if (!digits) {
        value = 0;
    } else {
        // Any number of digits: strtoll holds the ones beyond its range at its limits.
        const long long number = std::strtoll(taker.text().c_str(), nullptr, 10);
        if (number > std::numeric_limits<int>::max()) {
            value = std::numeric_limits<int>::max();
        } else if (number < std::numeric_limits<int>::min()) {
            value = std::numeric_limits<int>::min();
        } else {
            value = static_cast<int>(number);
            failed = false;
        }
    }
    finish(in, taker, failed);
    return in;
}

std::istream& readNumber(std::istream& in, double& value) {
    const std::istream::sentry ready(in);
    if (!ready) {
        return in;
    }
    Taker taker(*in.rdbuf());
    bool complete = false;
    if (!takeGuarded(in, taker, takeDecimal, complete)) {
        return in;
    }
    bool failed = true;
    if (!complete) {
        value = 0.0;
    } else {
        // The text is a plain decimal number by now, which strtod rounds
        // correctly to the nearest double. It reads the point by the C
        // locale, which the program never changes.
        const double number = std::strtod(taker.text().c_str(), nullptr);
        if (std::isinf(number)) {
            value = std::copysign(std::numeric_limits<double>::max(), number);
        } else {
            value = number;
            failed = false;
        }
    }
    finish(in, taker, failed);
    return in;
}

}  // namespace inventory
