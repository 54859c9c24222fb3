#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__GLIBC__) && defined(__GLIBCXX__)
#include <pthread.h>
#endif

#include "Inventory.h"
#include "NumberReader.h"
#include "RepeatedText.h"
#include "SameBits.h"
#include "ThrowingBuffer.h"

// Only true or false can be the one argument: 5, 2.5 or a pointer would
// otherwise turn into the flag and ask at the console.
static_assert(std::is_constructible_v<Inventory, bool>, "console entry");
static_assert(!std::is_convertible_v<bool, Inventory>, "no implicit item from a flag");
static_assert(!std::is_constructible_v<Inventory, int>, "no item from one int");
static_assert(!std::is_constructible_v<Inventory, double>, "no item from one double");
static_assert(!std::is_constructible_v<Inventory, const char*>, "no item from a pointer");

namespace {

using inventory::readNumber;
using inventory::test::BufferFault;
using inventory::test::Piece;
using inventory::test::RepeatedText;
using inventory::test::sameBits;
using inventory::test::ThrowingAfterText;

struct Fields {
    int itemNumber;
    int quantity;
    double cost;
    double totalCost;
};

void expectFields(const Inventory& item, const Fields& want) {
    EXPECT_EQ(item.getItemNumber(), want.itemNumber);
    EXPECT_EQ(item.getQuantity(), want.quantity);
    EXPECT_TRUE(sameBits(item.getCost(), want.cost))
        << "cost " << item.getCost() << ", want " << want.cost;
    EXPECT_TRUE(sameBits(item.getTotalCost(), want.totalCost))
        << "total " << item.getTotalCost() << ", want " << want.totalCost;
}

const char* const kPrompts =
    "\nenter the item's id#: \n"
    "enter the quantity of items: \n"
    "enter the items cost per unit: \n";

const char* const kNotice = "\nThe destructor was here\n";

const double kInfinity = std::numeric_limits<double>::infinity();

std::string listing(const std::string& number, const std::string& quantity, const std::string& cost,
                    const std::string& value) {
    return "\nitem #:   " + number + "\nin Stock: " + quantity + "\ncost p/u: " + cost +
           "\nValue:   $" + value + "\n";
}

std::string listed(const Inventory& item, std::ostream& out) {
    std::stringbuf text;
    std::streambuf* const saved = out.rdbuf(&text);
    out << item;
    out.rdbuf(saved);
    return text.str();
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Keeps what had been written at each flush that found new text.
class FlushRecorder : public std::stringbuf {
public:
    std::vector<std::string> flushes;

protected:
    int sync() override {
        if (flushes.empty() || flushes.back() != str()) {
            flushes.push_back(str());
        }
        return 0;
    }
};

// Every prefix of text that ends a line with text on it. The line breaks of
// empty lines open a text and are not flushed on their own.
std::vector<std::string> completedLines(const std::string& text) {
    std::vector<std::string> prefixes;
    for (std::string::size_type at = text.find('\n'); at != std::string::npos;
         at = text.find('\n', at + 1)) {
        if (at > 0 && text[at - 1] != '\n') {
            prefixes.push_back(text.substr(0, at + 1));
        }
    }
    return prefixes;
}

// The console streams talk to strings for the length of each test.
class InventoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedIn = std::cin.rdbuf(&input);
        savedOut = std::cout.rdbuf(&output);
        savedFlags = std::cout.flags();
        savedPrecision = std::cout.precision();
    }

    void TearDown() override {
        std::cout.exceptions(std::ios_base::goodbit);
        std::cin.rdbuf(savedIn);
        std::cout.rdbuf(savedOut);
        std::cout.flags(savedFlags);
        std::cout.precision(savedPrecision);
    }

    void type(const std::string& text) {
        input.str(text);
        std::cin.clear();
        output.str("");
    }

    std::string unread() {
        const auto at = input.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
        return input.str().substr(static_cast<std::string::size_type>(at));
    }

    std::stringbuf input{std::ios_base::in};
    std::stringbuf output{std::ios_base::out};

private:
    std::streambuf* savedIn = nullptr;
    std::streambuf* savedOut = nullptr;
    std::ios_base::fmtflags savedFlags{};
    std::streamsize savedPrecision = 0;
};

TEST_F(InventoryTest, ConstructionKeepsTotalEqualToCostTimesQuantity) {
    {
        const Inventory empty;
        const Inventory notInteractive(false);
        expectFields(empty, {0, 0, 0.0, 0.0});
        expectFields(notInteractive, {0, 0, 0.0, 0.0});
        EXPECT_EQ(output.str(), "") << "building an item writes nothing";
    }

    const struct {
        Fields given;
        double total;
    } rows[] = {
        {{5, 0, 3.0, 0}, 0.0},
        {{2, 1000, 4.99, 0}, 4990.0},
        {{6, 31, 1200.88, 0}, 37227.280000000006},  // rounded once, in double
        {{0, -3, 2.5, 0}, -7.5},
        {{-1, -3, -2.5, 0}, 7.5},
        {{7, 0, -2.5, 0}, -0.0},
        {{7, -4, 0.0, 0}, -0.0},
        // above 2^24 a float would lose the last unit: 16777216
        {{8, 16777217, 1.0, 0}, 16777217.0},
        {{7, INT_MAX, 1e300, 0}, kInfinity},
        {{7, INT_MIN, 1e300, 0}, -kInfinity},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.given.itemNumber << ", " << row.given.quantity
                                          << ", " << row.given.cost);
        const Inventory item(row.given.itemNumber, row.given.quantity, row.given.cost);
        expectFields(item, {row.given.itemNumber, row.given.quantity, row.given.cost, row.total});
    }
}

TEST_F(InventoryTest, SettersKeepTotalEqualToCostTimesQuantity) {
    const struct {
        const char* name;
        Fields start;
        std::function<void(Inventory&)> change;
        Fields want;
    } rows[] = {
        {"quantity alone, cost still zero",
         {0, 0, 0.0, 0},
         [](Inventory& i) { i.setQuantity(10); },
         {0, 10, 0.0, 0.0}},
        {"quantity, number, then cost",
         {0, 0, 0.0, 0},
         [](Inventory& i) {
             i.setQuantity(10);
             i.setItemNumber(1);
             i.setCost(99.99);
         },
         {1, 10, 99.99, 999.9}},
        {"negative quantity",
         {1, 2, 2.5, 0},
         [](Inventory& i) { i.setQuantity(-3); },
         {1, -3, 2.5, -7.5}},
        {"negative quantity at zero cost",
         {0, 0, 0.0, 0},
         [](Inventory& i) { i.setQuantity(-3); },
         {0, -3, 0.0, -0.0}},
        {"negative zero cost",
         {1, 4, 2.0, 0},
         [](Inventory& i) { i.setCost(-0.0); },
         {1, 4, -0.0, -0.0}},
        {"two negative factors",
         {1, 4, 2.0, 0},
         [](Inventory& i) {
             i.setCost(-2.0);
             i.setQuantity(-3);
         },
         {1, -3, -2.0, 6.0}},
        {"number after cost changes only the number",
         {1, 10, 99.99, 0},
         [](Inventory& i) {
             i.setCost(5.0);
             i.setItemNumber(8);
         },
         {8, 10, 5.0, 50.0}},
        {"recomputing an up-to-date total",
         {2, 1000, 4.99, 0},
         [](Inventory& i) { i.setTotalCost(); },
         {2, 1000, 4.99, 4990.0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Inventory item(row.start.itemNumber, row.start.quantity, row.start.cost);
        row.change(item);
        expectFields(item, row.want);
    }
}

TEST_F(InventoryTest, ConsoleEntryPromptsReadsAndKeepsGoingOnBadInput) {
    const double largest = std::numeric_limits<double>::max();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const std::string zeros(300, '0');
    const struct {
        std::string typed;
        Fields want;
        bool failed;
        bool atEnd;
        const char* unread;
    } rows[] = {
        // numbers in range, on one line or several; what follows stays unread
        {"7 12 3.5\n", {7, 12, 3.5, 42.0}, false, false, "\n"},
        {"  7\n\t12\n3.5 next", {7, 12, 3.5, 42.0}, false, false, " next"},
        {"+4 -3 2.5", {4, -3, 2.5, -7.5}, false, true, ""},
        {"1 -0 -0.0", {1, 0, -0.0, -0.0}, false, true, ""},
        {"1 2 .5 x", {1, 2, 0.5, 1.0}, false, false, " x"},
        {"1 2 5.e1x", {1, 2, 50.0, 100.0}, false, false, "x"},
        {"1 2 1e+5x", {1, 2, 1e5, 2e5}, false, false, "x"},
        {"1 2 2.5E-1", {1, 2, 0.25, 0.5}, false, true, ""},
        {"1 2 .5e1", {1, 2, 5.0, 10.0}, false, true, ""},
        {"1 2 -.5E+1x", {1, 2, -5.0, -10.0}, false, false, "x"},
        {"1 2 1.2.3", {1, 2, 1.2, 2.4}, false, false, ".3"},
        // any white space before a number: Windows line ends, tabs, form feeds
        {"\v7\f12\r\n\t3.5\r\n", {7, 12, 3.5, 42.0}, false, false, "\r\n"},
        // letters after a number stay unread
        {"1 2 12abc", {1, 2, 12.0, 24.0}, false, false, "abc"},
        {"1 2 3.5f", {1, 2, 3.5, 7.0}, false, false, "f"},
        {"1 2 7d", {1, 2, 7.0, 14.0}, false, false, "d"},
        {"12abc 5 5", {12, 0, 0.0, 0.0}, true, false, "abc 5 5"},
        // a hexadecimal prefix stops the read at its letter
        {"1 2 0x1p3", {1, 2, 0.0, 0.0}, false, false, "x1p3"},
        {"1 2 0x1A", {1, 2, 0.0, 0.0}, false, false, "x1A"},
        {"0x1A 5 5", {0, 0, 0.0, 0.0}, true, false, "x1A 5 5"},
        // any number of digits, the cost rounded once: the last digit decides
        {zeros + "7 " + zeros + "12 " + zeros + "3.5", {7, 12, 3.5, 42.0}, false, true, ""},
        {"1 1 9007199254740993." + zeros + "1",
         {1, 1, 9007199254740994.0, 9007199254740994.0},
         false,
         true,
         ""},
        // the edges of the double range
        {"1 1 1.7976931348623157e308", {1, 1, largest, largest}, false, true, ""},
        {"1 1 1.7976931348623158e308", {1, 1, largest, largest}, false, true, ""},
        {"1 1 4.9e-324", {1, 1, smallest, smallest}, false, true, ""},
        {"1 1 2.4703282292062328e-324", {1, 1, smallest, smallest}, false, true, ""},
        // a cost too small for a double: the nearest one, no failure
        {"1 2 1e-400", {1, 2, 0.0, 0.0}, false, true, ""},
        {"1 1 2.4703282292062327e-324", {1, 1, 0.0, 0.0}, false, true, ""},
        {"1 1 -2.4703282292062327e-324", {1, 1, -0.0, -0.0}, false, true, ""},
        // not a number: 0 and a failed stream; later reads store nothing
        {"abc 5 5", {0, 0, 0.0, 0.0}, true, false, "abc 5 5"},
        {"7 x 3.5", {7, 0, 0.0, 0.0}, true, false, "x 3.5"},
        {"2.5 9 9", {2, 0, 0.0, 0.0}, true, false, ".5 9 9"},
        {"+-1 2 3", {0, 0, 0.0, 0.0}, true, false, "-1 2 3"},
        {"1 2 -", {1, 2, 0.0, 0.0}, true, true, ""},
        {"1 2 +-1", {1, 2, 0.0, 0.0}, true, false, "-1"},
        {"1 2 .e5", {1, 2, 0.0, 0.0}, true, false, "e5"},
        {"1 2 3e x", {1, 2, 0.0, 0.0}, true, false, " x"},
        {"1 2 3ex", {1, 2, 0.0, 0.0}, true, false, "x"},
        {"1 2 12each", {1, 2, 0.0, 0.0}, true, false, "ach"},
        {"1 2 3e+", {1, 2, 0.0, 0.0}, true, true, ""},
        // named values are never taken
        {"1 2 inf", {1, 2, 0.0, 0.0}, true, false, "inf"},
        {"1 2 INF", {1, 2, 0.0, 0.0}, true, false, "INF"},
        {"1 2 nan", {1, 2, 0.0, 0.0}, true, false, "nan"},
        // beyond the range: the nearest limit and a failed stream
        {"99999999999 1 1", {INT_MAX, 0, 0.0, 0.0}, true, false, " 1 1"},
        {"1 -99999999999 1", {1, INT_MIN, 0.0, -0.0}, true, false, " 1"},
        {"2147483647 -2147483648 1", {INT_MAX, INT_MIN, 1.0, INT_MIN}, false, true, ""},
        {"2147483648 1 1", {INT_MAX, 0, 0.0, 0.0}, true, false, " 1 1"},
        {"1 -2147483649 1", {1, INT_MIN, 0.0, -0.0}, true, false, " 1"},
        {std::string(300, '9') + " 1 1", {INT_MAX, 0, 0.0, 0.0}, true, false, " 1 1"},
        {"1 2 1e999", {1, 2, largest, kInfinity}, true, true, ""},
        {"1 -2 -1e999", {1, -2, -largest, kInfinity}, true, true, ""},
        {"1 1 1.7976931348623159e308", {1, 1, largest, largest}, true, true, ""},
        // end of input before a number: the field stays 0
        {"", {0, 0, 0.0, 0.0}, true, true, ""},
        {"7 12", {7, 12, 0.0, 0.0}, true, true, ""},
        {"7", {7, 0, 0.0, 0.0}, true, true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "typed \"" << row.typed << '"');
        type(row.typed);
        const Inventory item(true);
        EXPECT_EQ(output.str(), kPrompts);
        expectFields(item, row.want);
        EXPECT_EQ(std::cin.fail(), row.failed);
        EXPECT_EQ(std::cin.eof(), row.atEnd);
        EXPECT_EQ(unread(), row.unread);
    }
}

// The digits of (2^54 - 3) * 5^1075. With e-1075 they are the point halfway
// between the two doubles just below 2^-1021: 768 significant digits, as
// many as such a point can have.
std::string longestHalfwayDigits() {
    std::string digits = "18014398509481981";
    for (int i = 0; i < 1075; ++i) {
        int carry = 0;
        for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
            const int product = ((*digit - '0') * 5) + carry;
            *digit = static_cast<char>('0' + (product % 10));
            carry = product / 10;
        }
        if (carry != 0) {
            digits.insert(digits.begin(), static_cast<char>('0' + carry));
        }
    }
    return digits;
}

// Fields typed a million or a hundred million characters long, made as they
// are read: each reads as its short form would, and the read stops where it
// would.
TEST_F(InventoryTest, ConsoleEntryReadsFieldsOfAnyLength) {
    constexpr std::uint64_t kMillion = 1000000;
    constexpr std::uint64_t kHundredMillion = 100 * kMillion;
    const double largest = std::numeric_limits<double>::max();
    const std::string tie = "1.00000000000000011102230246251565404236316680908203125";  // 1 + 2^-53
    const double aboveOne = std::nextafter(1.0, 2.0);
    const std::string halfway = longestHalfwayDigits();
    const double belowHalfway = std::ldexp(9007199254740990.0, -1074);  // (2^53 - 2) * 2^-1074
    const double aboveHalfway = std::ldexp(9007199254740991.0, -1074);
    const struct {
        const char* name;
        std::vector<Piece> typed;
        Fields want;
        bool failed;
        std::uint64_t unread;
    } rows[] = {
        // beyond the range: the limit, and the rest unread
        {"item number of 10^8 nines",
         {{"9", kHundredMillion}, {" 12 3.5"}},
         {INT_MAX, 0, 0.0, 0.0},
         true,
         7},
        {"quantity of minus 10^8 nines",
         {{"7 -"}, {"9", kHundredMillion}, {" 3.5"}},
         {7, INT_MIN, 0.0, -0.0},
         true,
         4},
        {"cost of 10^8 nines",
         {{"7 12 "}, {"9", kHundredMillion}, {" x"}},
         {7, 12, largest, kInfinity},
         true,
         2},
        // zeros that move the point, and an exponent that moves it back
        {"1, 10^8 zeros, e-100000000",
         {{"7 12 1"}, {"0", kHundredMillion}, {"e-100000000 x"}},
         {7, 12, 1.0, 12.0},
         false,
         2},
        {"0., 10^8 zeros, 5e100000000",
         {{"7 12 0."}, {"0", kHundredMillion}, {"5e100000000 x"}},
         {7, 12, 0.5, 6.0},
         false,
         2},
        {"-, 10^8 zeros, .25",
         {{"7 12 -"}, {"0", kHundredMillion}, {".25 x"}},
         {7, 12, -0.25, -3.0},
         false,
         2},
        {"10^6 zeros before each number",
         {{"0", kMillion}, {"7 -"}, {"0", kMillion}, {"2147483648 "}, {"0", kMillion}, {"3.5 x"}},
         {7, INT_MIN, 3.5, 3.5 * INT_MIN},
         false,
         2},
        // exponents of any length
        {"exponent 1 after 10^6 zeros",
         {{"7 12 1e"}, {"0", kMillion}, {"1 x"}},
         {7, 12, 10.0, 120.0},
         false,
         2},
        {"exponent of 10^6 nines",
         {{"7 12 1e"}, {"9", kMillion}, {" x"}},
         {7, 12, largest, kInfinity},
         true,
         2},
        {"exponent of minus 10^6 nines",
         {{"7 12 1e-"}, {"9", kMillion}, {" x"}},
         {7, 12, 0.0, 0.0},
         false,
         2},
        // a tie is decided by a digit however far past it
        {"1 + 2^-53, 10^6 zeros, 1",
         {{"7 12 " + tie}, {"0", kMillion}, {"1 x"}},
         {7, 12, aboveOne, aboveOne * 12},
         false,
         2},
        {"1 + 2^-53, 10^6 zeros",
         {{"7 12 " + tie}, {"0", kMillion}, {" x"}},
         {7, 12, 1.0, 12.0},
         false,
         2},
        {"the halfway point of 768 digits, a tie",
         {{"7 12 " + halfway + "e-1075 x"}},
         {7, 12, belowHalfway, belowHalfway * 12},
         false,
         2},
        {"the halfway point of 768 digits, then 1",
         {{"7 12 " + halfway + "1e-1076 x"}},
         {7, 12, aboveHalfway, aboveHalfway * 12},
         false,
         2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RepeatedText typed(row.typed);
        std::cin.rdbuf(&typed);
        std::cin.clear();
        const Inventory item(true);
        expectFields(item, row.want);
        EXPECT_EQ(std::cin.fail(), row.failed);
        EXPECT_FALSE(std::cin.eof());
        EXPECT_EQ(typed.size() - typed.taken(), row.unread) << "characters left unread";
    }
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

// A terminal at which the user types `chunks[i]` at the i-th ask for input;
// an empty chunk, or none left, ends the input there (Ctrl-D). What the
// console showed at each ask is kept.
class ScriptedTerminal : public std::streambuf {
public:
    ScriptedTerminal(std::vector<std::string> chunks, const std::stringbuf& console)
        : chunks_(std::move(chunks)), console_(&console) {}

    std::vector<std::string> shownAtEachAsk;

protected:
    int_type underflow() override {
        shownAtEachAsk.push_back(console_->str());
        const std::size_t ask = shownAtEachAsk.size() - 1;
        if (ask >= chunks_.size() || chunks_[ask].empty()) {
            return traits_type::eof();
        }
        std::string& chunk = chunks_[ask];
        setg(chunk.data(), chunk.data(), chunk.data() + chunk.size());
        return traits_type::to_int_type(chunk.front());
    }

private:
    std::vector<std::string> chunks_;
    const std::stringbuf* console_;
};

TEST_F(InventoryTest, ConsoleEntryStopsAtTheEndOfInputTheUserTyped) {
    // The user would go on typing "5" if asked again after ending the input.
    ScriptedTerminal terminal({"7 12 3", "", "5\n"}, output);
    std::cin.rdbuf(&terminal);
    const Inventory item(true);
    expectFields(item, {7, 12, 3.0, 36.0});
    EXPECT_FALSE(std::cin.fail());
    EXPECT_TRUE(std::cin.eof());
    EXPECT_LE(terminal.shownAtEachAsk.size(), 2U) << "the user would have to end the input twice";
}

// Each number typed only once asked for it, as a user at a terminal does.
TEST_F(InventoryTest, ConsoleEntryAsksForEachNumberBeforeReadingIt) {
    ScriptedTerminal terminal({"7\n", "12\n", "3.5\n"}, output);
    std::cin.rdbuf(&terminal);
    const Inventory item(true);
    expectFields(item, {7, 12, 3.5, 42.0});
    const std::vector<std::string> shown = {
        "\nenter the item's id#: \n",
        "\nenter the item's id#: \nenter the quantity of items: \n",
        kPrompts,
    };
    EXPECT_EQ(terminal.shownAtEachAsk, shown);
}

TEST_F(InventoryTest, ListingShowsCostInTheStreamsNotationAndValueWithTwoDecimals) {
    const struct {
        Fields item;
        const char* number;
        const char* quantity;
        const char* freshCost;
        const char* laterCost;
        const char* value;
    } rows[] = {
        {{0, 0, 0.0, 0}, "0", "0", "0", "0.00", "0.00"},
        {{7, 12, 3.5, 0}, "7", "12", "3.5", "3.50", "42.00"},
        {{4, 1900, 5.5, 0}, "4", "1900", "5.5", "5.50", "10450.00"},
        {{1, 1, 2.0, 0}, "1", "1", "2", "2.00", "2.00"},
        {{1, 1, 1234.5678, 0}, "1", "1", "1234.57", "1234.57", "1234.57"},
        {{6, 31, 1200.88, 0}, "6", "31", "1200.88", "1200.88", "37227.28"},
        {{-1, -3, 2.5, 0}, "-1", "-3", "2.5", "2.50", "-7.50"},
        {{1, -3, 0.0, 0}, "1", "-3", "0", "0.00", "-0.00"},
        {{1, 0, -0.0, 0}, "1", "0", "-0", "-0.00", "-0.00"},
        // exact ties go to the even digit
        {{1, 1, 0.125, 0}, "1", "1", "0.125", "0.12", "0.12"},
        {{1, 1, 0.375, 0}, "1", "1", "0.375", "0.38", "0.38"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "item " << row.number << ", cost " << row.freshCost);
        const Inventory item(row.item.itemNumber, row.item.quantity, row.item.cost);
        std::ostringstream out;
        EXPECT_EQ(listed(item, out), listing(row.number, row.quantity, row.freshCost, row.value));
        EXPECT_EQ(listed(item, out), listing(row.number, row.quantity, row.laterCost, row.value));
        EXPECT_EQ(listed(item, out), listing(row.number, row.quantity, row.laterCost, row.value));
    }
}

TEST_F(InventoryTest, ListingShowsAnInfiniteTotal) {
    const Inventory huge(1, INT_MAX, 1e300);
    const Inventory hugeNegative(1, INT_MIN, 1e300);
    std::ostringstream out;
    EXPECT_TRUE(endsWith(listed(huge, out), "\nValue:   $inf\n")) << listed(huge, out);
    EXPECT_TRUE(endsWith(listed(hugeNegative, out), "\nValue:   $-inf\n"));
}

TEST_F(InventoryTest, ListingSettingsStayOnTheirOwnStream) {
    const Inventory item(4, 1900, 5.5);
    std::ostringstream first;
    std::ostringstream second;
    first << item << 1.0;
    second << 1.0 << item << 1.0;
    first << item;
    EXPECT_EQ(first.str(), listing("4", "1900", "5.5", "10450.00") + "1.00" +
                               listing("4", "1900", "5.50", "10450.00"));
    EXPECT_EQ(second.str(), "1" + listing("4", "1900", "5.5", "10450.00") + "1.00");
}

TEST_F(InventoryTest, DisplayItemWritesTheListingToStandardOutput) {
    Inventory item(7, 12, 3.5);
    std::ostringstream fresh;
    fresh << item;
    item.displayItem();
    std::cout << 1.0;
    EXPECT_EQ(output.str(), fresh.str() + "1.00");
}

TEST_F(InventoryTest, EveryItemWritesItsNoticeWhenDestroyed) {
    {
        const Inventory a;
        const Inventory b(1, 2, 3.0);
        const Inventory c[1];
        EXPECT_EQ(output.str(), "");
    }
    EXPECT_EQ(output.str(), std::string(kNotice) + kNotice + kNotice);
}

// Output that never arrives: every character refused, as on a full disk.
class FullDevice : public std::streambuf {};

// Output whose buffer throws an exception of its own.
class ThrowingDevice : public std::streambuf {
protected:
    int_type overflow(int_type /*unused*/) override { throw BufferFault(); }
};

// The notice cannot throw out of the destructor, even where standard output is
// set to throw on failure: the item is destroyed, and the failure stays in the
// stream's state, where the program's last check finds it.
TEST_F(InventoryTest, NoticeThatCannotBeWrittenLeavesTheStreamBadWithoutThrowing) {
    FullDevice full;
    ThrowingDevice throwing;
    const struct {
        const char* name;
        std::streambuf* device;
    } rows[] = {{"full", &full}, {"throwing", &throwing}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::cout.rdbuf(row.device);
        std::cout.exceptions(std::ios_base::badbit);
        {
            const Inventory item;
            EXPECT_TRUE(std::cout.good());
        }
        EXPECT_TRUE(std::cout.bad());
        std::cout.exceptions(std::ios_base::goodbit);
    }
}

TEST_F(InventoryTest, EveryLineIsFlushedAsSoonAsItEnds) {
    FlushRecorder console;
    std::cout.rdbuf(&console);
    type("7 12 3.5");
    {
        const Inventory entered(true);
    }
    EXPECT_EQ(console.flushes, completedLines(std::string(kPrompts) + kNotice));

    std::cout.rdbuf(&output);

    const Inventory item(7, 12, 3.5);
    FlushRecorder other;
    std::ostream out(&other);
    out << item;
    EXPECT_EQ(other.flushes, completedLines(listing("7", "12", "3.5", "42.00")));
}

}  // namespace
