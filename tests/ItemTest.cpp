// The item: its fields, and the total kept equal to cost times quantity.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "Inventory.h"
#include "InventoryTest.h"

namespace {

using inventory::test::expectFields;
using inventory::test::Fields;
using inventory::test::InventoryTest;
using inventory::test::kInfinity;

// Each test walks a table of rows, builds an item from each and checks all four fields with
// expectFields. The fixture points std::cout at a string, so the notices that items write when
// destroyed land in output and not on the console.
TEST_F(InventoryTest, ConstructionKeepsTotalEqualToCostTimesQuantity) {
    {
        const Inventory empty;
        const Inventory notInteractive(false);
        expectFields(empty, {0, 0, 0.0, 0.0});
        expectFields(notInteractive, {0, 0, 0.0, 0.0});
        // This has to run while both items are alive: each writes its notice when the block ends,
        // and output would no longer be empty.
        EXPECT_EQ(output.str(), "") << "building an item writes nothing";
    }

    const struct {
        // Only the first three numbers of given are used; the total to expect is in total.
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
        // Each lambda has a type of its own, so std::function is what lets one array hold them
        // all.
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
             // The total stays 0 until the last call, as the cost is still 0; setCost then makes
             // it 10 * 99.99 = 999.9.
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
             // The total goes from 8 to 4 * -2.0 = -8, then to -3 * -2.0 = 6, so the row fails
             // unless setQuantity works from the new cost.
             i.setCost(-2.0);
             i.setQuantity(-3);
         },
         {1, -3, -2.0, 6.0}},
        {"number after cost changes only the number",
         {1, 10, 99.99, 0},
         [](Inventory& i) {
             // The total becomes 10 * 5.0 = 50 here, and the change of number that follows must
             // leave it alone.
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
        // Fields are compared once, after the row's last call, so a wrong total in between shows
        // only if it lasts.
        expectFields(item, row.want);
    }
}

}  // namespace
