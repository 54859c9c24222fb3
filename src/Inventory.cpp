#include "Inventory.h"

#include <iomanip>
#include <iostream>
#include <limits>

#include "NumberReader.h"

static_assert(std::numeric_limits<int>::digits == 31, "item number and quantity are 32-bit");
static_assert(std::numeric_limits<double>::is_iec559, "cost is an IEEE 754 double");

Inventory::Inventory() : itemNumber(0), quantity(0), cost(0.0), totalCost(0.0) {}

Inventory::Inventory(int number, int count, double unitCost)
    : itemNumber(number), quantity(count), cost(unitCost), totalCost(0.0) {
    setTotalCost();
}

Inventory::Inventory(bool interactive) : Inventory() {
    if (!interactive) {
        return;
    }
    // A read that stores nothing (end of input, or a stream that already
    // failed) leaves these at zero; the fields take them only after all three.
    int enteredNumber = 0;
    int enteredQuantity = 0;
    double enteredCost = 0.0;

    std::cout << "\nenter the item's id#: " << std::endl;
    inventory::readNumber(std::cin, enteredNumber);
    std::cout << "enter the quantity of items: " << std::endl;
    inventory::readNumber(std::cin, enteredQuantity);
    std::cout << "enter the items cost per unit: " << std::endl;
    inventory::readNumber(std::cin, enteredCost);

    itemNumber = enteredNumber;
    quantity = enteredQuantity;
    cost = enteredCost;
    setTotalCost();
}

Inventory::~Inventory() {
    // A destructor must not throw, whatever exceptions() standard output was
    // given.
    try {
        std::cout << "\nThe destructor was here" << std::endl;
    } catch (...) {
        // The stream set badbit before it threw, and the failure stays there
        // for main's last check.
    }
}

void Inventory::setItemNumber(int number) { itemNumber = number; }

void Inventory::setQuantity(int count) {
    quantity = count;
    setTotalCost();
}

void Inventory::setCost(double unitCost) {
    cost = unitCost;
    setTotalCost();
}

void Inventory::setTotalCost() { totalCost = cost * static_cast<double>(quantity); }

int Inventory::getItemNumber() const { return itemNumber; }

int Inventory::getQuantity() const { return quantity; }

double Inventory::getCost() const { return cost; }

double Inventory::getTotalCost() const { return totalCost; }

// NOLINTNEXTLINE(readability-make-member-function-const): the interface has it non-const
void Inventory::displayItem() { std::cout << *this; }

std::ostream& operator<<(std::ostream& out, const Inventory& item) {
    // The cost takes whatever notation the stream has; the settings made for
    // the value line stay on the stream afterwards.
    out << "\nitem #:   " << item.itemNumber << std::endl;
    out << "in Stock: " << item.quantity << std::endl;
    out << "cost p/u: " << item.cost << std::endl;
    out << std::setprecision(2) << std::fixed;
    out << "Value:   $" << item.totalCost << std::endl;
    return out;
}
