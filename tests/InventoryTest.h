#pragma once

// What the unit tests of more than one subject share: the item's fields as
// expected, the console entry's prompts, and the fixture that points the
// console streams at strings.
#include <gtest/gtest.h>

#include <ios>
#include <iostream>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>

#include "Inventory.h"
#include "SameBits.h"

namespace inventory::test {

struct Fields {
    int itemNumber;
    int quantity;
    double cost;
    double totalCost;
};

inline void expectFields(const Inventory& item, const Fields& want) {
    EXPECT_EQ(item.getItemNumber(), want.itemNumber);
    EXPECT_EQ(item.getQuantity(), want.quantity);
    EXPECT_TRUE(sameBits(item.getCost(), want.cost))
        << "cost " << item.getCost() << ", want " << want.cost;
    EXPECT_TRUE(sameBits(item.getTotalCost(), want.totalCost))
        << "total " << item.getTotalCost() << ", want " << want.totalCost;
}

inline const char* const kPrompts =
    "\nenter the item's id#: \n"
    "enter the quantity of items: \n"
    "enter the items cost per unit: \n";

inline const double kInfinity = std::numeric_limits<double>::infinity();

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

}  // namespace inventory::test
