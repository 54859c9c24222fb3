#include <array>
#include <iostream>

#include "Inventory.h"
#include "PauseCommand.h"

int main() {
    {
        const Inventory entered(true);
        std::cout << entered << std::endl;  // also flushes before the command runs

        inventory::runPauseCommand();

        Inventory item1;
        item1.setQuantity(10);
        item1.setItemNumber(1);
        item1.setCost(99.99);
        std::cout << item1;

        const Inventory item2(2, 1000, 4.99);
        std::cout << item2;

        Inventory item3(3, 7644, 2.84);
        std::cout << item3;
        item3.setQuantity(6500);
        std::cout << item3;

        std::array<Inventory, 3> items;
        items[0].setItemNumber(4);
        items[0].setQuantity(1900);
        items[0].setCost(5.5);
        std::cout << items[0];

        items[1].setItemNumber(5);
        items[1].setQuantity(19600);
        items[1].setCost(4.29);
        std::cout << items[1];

        items[2].setItemNumber(6);
        items[2].setQuantity(31);
        items[2].setCost(1200.88);
        std::cout << items[2];
    }  // the seven items write their notices here, before the check below

    // Output that never arrived (a full disk, a closed descriptor) must not
    // end as a successful run.
    if (!std::cout.flush()) {
        std::cerr << "inventory: cannot write to standard output" << std::endl;
        return 1;
    }
    return 0;
}
