// Fuzzes console entry: each input is the whole of standard input.
//
// The number reader is checked against libstdc++'s own formatted input, which
// reads numbers exactly as the console entry must (other standard libraries
// take hexadecimal text, "inf" or "nan", or fail on letters after a number):
// the same bytes read both ways must store the same values, bit for bit, and
// leave the same stream state and the same text unread. The entry itself must
// store what was read, write its prompts as they are and list the item as four
// labelled lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "Inventory.h"
#include "NumberReader.h"
#include "SameBits.h"

#ifndef __GLIBCXX__
#error "the reference reads are libstdc++'s; build this target against libstdc++"
#endif

namespace {

using inventory::readNumber;
using inventory::test::sameBits;

void require(bool holds, const char* what, const std::string& seen) {
    if (!holds) {
        std::cerr << "broken: " << what << "\n---\n" << seen << "\n---" << std::endl;
        std::abort();
    }
}

std::string unread(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in.rdbuf()), {});
}

// What the three reads of the entry (integer, integer, double) store and leave.
struct Reads {
    int itemNumber = 0;
    int quantity = 0;
    double cost = 0.0;
    std::ios_base::iostate state[3] = {};
    std::string rest;
};

Reads readWithLibrary(const std::string& text, Reads reads) {
    std::istringstream in(text);
    in >> reads.itemNumber;
    reads.state[0] = in.rdstate();
    in >> reads.quantity;
    reads.state[1] = in.rdstate();
    in >> reads.cost;
    reads.state[2] = in.rdstate();
    reads.rest = unread(in);
    return reads;
}

Reads readWithReader(const std::string& text, Reads reads) {
    std::istringstream in(text);
    readNumber(in, reads.itemNumber);
    reads.state[0] = in.rdstate();
    readNumber(in, reads.quantity);
    reads.state[1] = in.rdstate();
    readNumber(in, reads.cost);
    reads.state[2] = in.rdstate();
    reads.rest = unread(in);
    return reads;
}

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
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Values other than 0 to start with, so that storing 0 and storing
    // nothing differ.
    Reads start;
    start.itemNumber = -7;
    start.quantity = -7;
    start.cost = -7.5;
    Reads want = readWithLibrary(text, start);
    const Reads got = readWithReader(text, start);
    require(got.itemNumber == want.itemNumber, "item number as the library reads it", text);
    require(got.quantity == want.quantity, "quantity as the library reads it", text);
    require(sameBits(got.cost, want.cost), "cost as the library reads it", text);
    for (int read = 0; read < 3; ++read) {
        require(got.state[read] == want.state[read], "stream state as the library leaves it", text);
    }
    require(got.rest == want.rest, "unread text as the library leaves it", text);

    // The entry starts its values at 0.
    want = readWithLibrary(text, Reads{});

    std::stringbuf input(text, std::ios_base::in);
    std::stringbuf output(std::ios_base::out);
    // Each input starts on fresh streams: rdbuf() clears the state flags.
    std::streambuf* const savedIn = std::cin.rdbuf(&input);
    std::streambuf* const savedOut = std::cout.rdbuf(&output);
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
        require(item.getItemNumber() == want.itemNumber && item.getQuantity() == want.quantity &&
                    sameBits(item.getCost(), want.cost),
                "the entry stores what was read", text);
        require(std::cin.rdstate() == want.state[2] && unread(std::cin) == want.rest,
                "the entry leaves standard input as the reads do", text);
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
