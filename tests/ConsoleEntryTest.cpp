// The console entry: its prompts, its three reads, and where it stops.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <iostream>
#include <limits>
#include <streambuf>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Inventory.h"
#include "InventoryTest.h"

// Only true or false can be the one argument: 5, 2.5 or a pointer would
// otherwise turn into the flag and ask at the console.
static_assert(std::is_constructible_v<Inventory, bool>, "console entry");
static_assert(!std::is_convertible_v<bool, Inventory>, "no implicit item from a flag");
static_assert(!std::is_constructible_v<Inventory, int>, "no item from one int");
static_assert(!std::is_constructible_v<Inventory, double>, "no item from one double");
static_assert(!std::is_constructible_v<Inventory, const char*>, "no item from a pointer");

namespace {

using inventory::test::expectFields;
using inventory::test::Fields;
using inventory::test::InventoryTest;
using inventory::test::kInfinity;
using inventory::test::kPrompts;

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

}  // namespace
