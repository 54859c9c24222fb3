// The listing of an item, the notice each item writes when destroyed, and
// the flushing of every line written.
#include <gtest/gtest.h>

#include <climits>
#include <ios>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "Inventory.h"
#include "InventoryTest.h"
#include "ThrowingBuffer.h"

namespace {

using inventory::test::BufferFault;
using inventory::test::Fields;
using inventory::test::InventoryTest;
using inventory::test::kPrompts;

const char* const kNotice = "\nThe destructor was here\n";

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
