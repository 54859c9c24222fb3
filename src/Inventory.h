#pragma once

#include <iosfwd>

// One stock item. The total value is derived: every change of quantity or
// cost recomputes it, so it always equals cost times quantity.
class Inventory {
public:
    Inventory();
    Inventory(int number, int count, double unitCost);
    // true asks for the three values at the console; false gives the empty item.
    explicit Inventory(bool interactive);
    // Any other single argument (5, 2.5, a pointer) would turn into the flag
    // and silently ask at the console.
    template <typename T>
    Inventory(T) = delete;
    // Writes a notice to standard output; throws nothing, a failed write
    // leaves badbit set on the stream.
    ~Inventory();

    // Every item announces its own end, so a copy would add a notice of its
    // own; nothing needs one.
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    void setItemNumber(int number);
    void setQuantity(int count);
    void setCost(double unitCost);
    void setTotalCost();

    int getItemNumber() const;
    int getQuantity() const;
    double getCost() const;
    double getTotalCost() const;

    // Writes the same listing as operator<< to standard output.
    void displayItem();

    // Leaves the stream in fixed notation with two decimals.
    friend std::ostream& operator<<(std::ostream& out, const Inventory& item);

private:
    int itemNumber;
    int quantity;
    double cost;
    double totalCost;
};
