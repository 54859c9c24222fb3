// Fuzzes console entry: each input is the whole of standard input. Whatever
// it holds, the item must be built with a consistent total, the prompts must
// come out as they are, and the item must list as four labelled lines.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "Inventory.h"

namespace {

void require(bool holds, const char* what, const std::string& seen) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n---\n%s\n---\n", what, seen.c_str());
        std::abort();
    }
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Digits, with an optional leading minus sign, and exactly `decimals` after a point.
bool isNumber(const std::string& text, std::size_t decimals) {
    std::size_t at = text.rfind('-', 0) == 0 ? 1 : 0;
    const std::size_t digitsEnd = decimals == 0 ? text.size() : text.size() - decimals - 1;
    if (text.size() <= at + decimals || digitsEnd <= at) {
        return false;
    }
    for (; at < text.size(); ++at) {
        const bool wantPoint = decimals != 0 && at == digitsEnd;
        const char c = text[at];
        if (wantPoint ? c != '.' : (c < '0' || c > '9')) {
            return false;
        }
    }
    return true;
}

void checkListing(const Inventory& item) {
    std::ostringstream out;
    out << item;
    const std::string text = out.str();
    std::istringstream lines(text);
    std::string line[5];
    for (std::string& each : line) {
        require(static_cast<bool>(std::getline(lines, each)), "listing has five lines", text);
    }
    require(lines.peek() == std::char_traits<char>::eof(), "nothing after the value line", text);
    require(text.back() == '\n', "value line ends with a line break", text);
    require(line[0].empty(), "listing opens with an empty line", text);
    require(line[1] == "item #:   " + std::to_string(item.getItemNumber()), "item # line", text);
    require(line[2] == "in Stock: " + std::to_string(item.getQuantity()), "in Stock line", text);
    require(line[3].rfind("cost p/u: ", 0) == 0 && line[3].size() > 10, "cost p/u line", text);
    const std::string value = line[4].substr(std::min<std::size_t>(line[4].size(), 10));
    require(line[4].rfind("Value:   $", 0) == 0 &&
                (isNumber(value, 2) || value == "inf" || value == "-inf"),
            "Value line, two decimals", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream output;
    // Each input starts on fresh streams: rdbuf() clears the state flags.
    std::streambuf* const savedIn = std::cin.rdbuf(input.rdbuf());
    std::streambuf* const savedOut = std::cout.rdbuf(output.rdbuf());
    const std::ios_base::fmtflags savedFlags = std::cout.flags();
    const std::streamsize savedPrecision = std::cout.precision();
    {
        const Inventory item(true);
        const std::string prompts = output.str();
        require(prompts ==
                    "\nenter the item's id#: \n"
                    "enter the quantity of items: \n"
                    "enter the items cost per unit: \n",
                "the three prompts, verbatim and in order", prompts);
        const double product = item.getCost() * static_cast<double>(item.getQuantity());
        require(sameBits(item.getTotalCost(), product), "total is cost times quantity", prompts);
        checkListing(item);
        output.str("");
    }
    require(output.str() == "\nThe destructor was here\n", "destruction notice", output.str());
    std::cin.rdbuf(savedIn);
    std::cout.rdbuf(savedOut);
    std::cout.flags(savedFlags);
    std::cout.precision(savedPrecision);
    return 0;
}
