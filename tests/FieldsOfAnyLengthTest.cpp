// Fields of any length typed at the console entry, and the longest decimals
// whose every digit counts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "Inventory.h"
#include "InventoryTest.h"
#include "RepeatedText.h"

namespace {

using inventory::test::expectFields;
using inventory::test::Fields;
using inventory::test::InventoryTest;
using inventory::test::kInfinity;
using inventory::test::Piece;
using inventory::test::RepeatedText;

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
    const double oneNinetieth = 1.0 / 90;  // and 0.0111... rounds to it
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
        // more digits than the reader keeps, a dropped one not zero, and a
        // minus: the longest text it gives strtod, at the largest negative
        // power and at the smallest power it writes
        {"0.0 and 850 ones: power -1",
         {{"7 12 0.0"}, {"1", 850}, {" x"}},
         {7, 12, oneNinetieth, oneNinetieth * 12},
         false,
         2},
        {"0., 850 ones, e-9999: power -9999",
         {{"7 12 0."}, {"1", 850}, {"e-9999 x"}},
         {7, 12, 0.0, 0.0},
         false,
         2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RepeatedText typed(row.typed);
        std::cin.rdbuf(&typed);
        std::cin.clear();
        // What the entry throws fails the row that made it throw.
        ASSERT_NO_THROW({
            const Inventory item(true);
            expectFields(item, row.want);
        });
        EXPECT_EQ(std::cin.fail(), row.failed);
        EXPECT_FALSE(std::cin.eof());
        EXPECT_EQ(typed.size() - typed.taken(), row.unread) << "characters left unread";
    }
}

}  // namespace
