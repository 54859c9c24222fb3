// The number reader read directly: what it stores, and a stream buffer that
// fails or a thread that ends in the middle of a read.
#include <gtest/gtest.h>

#include <climits>
#include <ios>
#include <istream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>

#if defined(__GLIBC__) && defined(__GLIBCXX__)
#include <pthread.h>
#endif

#include "NumberReader.h"
#include "SameBits.h"
#include "ThrowingBuffer.h"

namespace {

using inventory::readNumber;
using inventory::test::BufferFault;
using inventory::test::sameBits;
using inventory::test::ThrowingAfterText;

struct ReadOutcome {
    double stored;
    std::ios_base::iostate state;
    bool threw;
};

// Reads `typed` as an int (5 before) or a double (2.5 before) under
// `exceptions`, by the reader or by the library's >>.
ReadOutcome readThrowing(const std::string& typed, bool asDouble, std::ios_base::iostate exceptions,
                         bool byReader) {
    std::istringstream in(typed);
    in.exceptions(exceptions);
    int number = 5;
    double cost = 2.5;
    bool threw = false;
    try {
        if (byReader && asDouble) {
            readNumber(in, cost);
        } else if (byReader) {
            readNumber(in, number);
        } else if (asDouble) {
            in >> cost;
        } else {
            in >> number;
        }
    } catch (const std::ios_base::failure&) {
        threw = true;
    }
    return {asDouble ? cost : number, in.rdstate(), threw};
}

// Through the console entry a field that receives nothing stays 0, the same
// as one given 0; read directly, the two differ.
TEST(NumberReaderTest, StoresZeroForTextAndNothingWhenNothingIsRead) {
    const struct {
        const char* typed;
        bool storesZero;
    } rows[] = {{"abc", true}, {"-", true}, {"", false}, {"   ", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << row.typed << '"');
        std::istringstream forInt(row.typed);
        std::istringstream forDouble(row.typed);
        int number = 5;
        double cost = 2.5;
        EXPECT_TRUE(readNumber(forInt, number).fail());
        EXPECT_TRUE(readNumber(forDouble, cost).fail());
        EXPECT_EQ(number, row.storesZero ? 0 : 5);
        EXPECT_TRUE(sameBits(cost, row.storesZero ? 0.0 : 2.5));
    }

    std::istringstream failed("7");
    failed.setstate(std::ios_base::failbit);
    int number = 5;
    EXPECT_TRUE(readNumber(failed, number).fail());
    EXPECT_EQ(number, 5) << "a stream that already failed stores nothing";
}

// A read that fails under exceptions() that ask for failbit stores what it
// stores otherwise, then throws ios_base::failure, as `in >> value` does; so
// does one that reaches the end of input under exceptions() with eofbit.
TEST(NumberReaderTest, ReadUnderExceptionsStoresFirstThenThrows) {
    const std::ios_base::iostate failbit = std::ios_base::failbit;
    const std::ios_base::iostate eofbit = std::ios_base::eofbit;
    const double largest = std::numeric_limits<double>::max();
    const struct {
        const char* typed;
        double stores;  // 5 or 2.5: nothing stored
        std::ios_base::iostate state;
        bool asDouble;
    } rows[] = {
        {"abc", 0, failbit, false},
        {"abc", 0.0, failbit, true},
        {"-", 0.0, failbit | eofbit, true},
        {"99999999999 ", INT_MAX, failbit, false},
        {"-99999999999", INT_MIN, failbit | eofbit, false},
        {"-1e999 ", -largest, failbit, true},
        {"1e999", largest, failbit | eofbit, true},
        {"", 5, failbit | eofbit, false},
        {"  ", 2.5, failbit | eofbit, true},
        {"12", 12, eofbit, false},
        {"1.5", 1.5, eofbit, true},
    };
    for (const std::ios_base::iostate exceptions : {failbit, failbit | eofbit}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(::testing::Message()
                         << "typed \"" << row.typed << "\", " << (row.asDouble ? "double" : "int")
                         << ", exceptions " << exceptions);
            const ReadOutcome read = readThrowing(row.typed, row.asDouble, exceptions, true);
            EXPECT_TRUE(sameBits(read.stored, row.stores));
            EXPECT_EQ(read.state, row.state);
            EXPECT_EQ(read.threw, (row.state & exceptions) != 0);
#ifdef __GLIBCXX__
            // libstdc++'s own read agrees, row by row.
            const ReadOutcome library = readThrowing(row.typed, row.asDouble, exceptions, false);
            EXPECT_TRUE(sameBits(read.stored, library.stored));
            EXPECT_EQ(read.state, library.state);
            EXPECT_EQ(read.threw, library.threw);
#endif
        }
    }
}

// The characters either side of the digits in ASCII end a number as any
// other does; the reader check's inputs have neither.
TEST(NumberReaderTest, CharactersNextToTheDigitsEndANumber) {
    for (const std::string typed : {"12/3", "12:3"}) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << typed << '"');
        std::istringstream forInt(typed);
        std::istringstream forDouble(typed);
        int number = 0;
        double cost = 0.0;
        EXPECT_FALSE(readNumber(forInt, number).fail());
        EXPECT_FALSE(readNumber(forDouble, cost).fail());
        EXPECT_EQ(number, 12);
        EXPECT_TRUE(sameBits(cost, 12.0));
        std::string intRest;
        std::string doubleRest;
        forInt >> intRest;
        forDouble >> doubleRest;
        EXPECT_EQ(intRest, typed.substr(2));
        EXPECT_EQ(doubleRest, typed.substr(2));
    }
}

// A buffer that throws in the middle of a number ends the read as `in >> value`
// ends it: badbit alone set, nothing stored, and the buffer's own exception
// passed on only when exceptions() asks for badbit.
TEST(NumberReaderTest, BufferThatThrowsSetsBadbitAndPassesItsExceptionOnOnlyIfAsked) {
    const std::ios_base::iostate badbit = std::ios_base::badbit;
    const std::ios_base::iostate failbit = std::ios_base::failbit;
    const std::ios_base::iostate eofbit = std::ios_base::eofbit;
    const struct {
        const char* text;
        bool asDouble;
        std::ios_base::iostate exceptions;
    } rows[] = {
        {"12", false, std::ios_base::goodbit},
        {"12", true, std::ios_base::goodbit},
        {" -1.5e+", true, std::ios_base::goodbit},
        {"12", false, failbit | eofbit},
        {"12", true, failbit | eofbit},
        {"12", false, badbit},
        {"12", true, badbit},
        {" -1.5e+", true, badbit | failbit},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "text \"" << row.text << "\", " << (row.asDouble ? "double" : "int")
                     << ", exceptions " << row.exceptions);
        ThrowingAfterText buffer(row.text);
        std::istream in(&buffer);
        in.exceptions(row.exceptions);
        int number = 5;
        double cost = 2.5;
        bool passedOn = false;
        try {
            if (row.asDouble) {
                readNumber(in, cost);
            } else {
                readNumber(in, number);
            }
        } catch (const BufferFault&) {
            passedOn = true;
        }
        EXPECT_EQ(passedOn, (row.exceptions & badbit) != 0);
        EXPECT_EQ(in.rdstate(), badbit);
        EXPECT_EQ(number, 5);
        EXPECT_TRUE(sameBits(cost, 2.5));
        EXPECT_EQ(buffer.unread(), "") << "the text before the fault is taken";
    }
}

// libstdc++'s reads let the unwinding through; libc++'s own reads do not
// (the process crashes), so there the reader can do no better.
#if defined(__GLIBC__) && defined(__GLIBCXX__)
// A device whose reading thread exits (or is cancelled) in the middle of a
// number, after its text: glibc unwinds the thread's stack with a forced
// unwind.
class ExitingAfterText : public std::streambuf {
public:
    explicit ExitingAfterText(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

protected:
    int_type underflow() override { pthread_exit(nullptr); }

private:
    std::string text_;
};

struct ExitingRead {
    bool asDouble = false;
    bool wentOn = false;
};

void readUntilTheThreadExits(ExitingRead* read) {
    ExitingAfterText buffer(read->asDouble ? " -1.5e+" : "12");
    std::istream in(&buffer);
    in.exceptions(std::ios_base::goodbit);
    int number = 0;
    double cost = 0.0;
    if (read->asDouble) {
        readNumber(in, cost);
    } else {
        readNumber(in, number);
    }
    read->wentOn = true;
}

// The unwinding of a thread that ends mid-read goes through the reader, as
// through the library's own reads: a reader that swallowed it would make
// glibc abort the whole process.
TEST(NumberReaderTest, ThreadThatExitsInTheMiddleOfAReadEnds) {
    for (const bool asDouble : {false, true}) {
        SCOPED_TRACE(asDouble ? "double" : "int");
        ExitingRead read;
        read.asDouble = asDouble;
        std::thread thread(readUntilTheThreadExits, &read);
        thread.join();
        EXPECT_FALSE(read.wentOn) << "the thread ended inside the read";
    }
}
#endif

}  // namespace
