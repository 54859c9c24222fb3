// Fuzzes console entry: each input is the whole of standard input.
//
// The number reader is checked against libstdc++'s own formatted input, which
// reads numbers exactly as the console entry must (other standard libraries
// take hexadecimal text, "inf" or "nan", or fail on letters after a number):
// the same bytes read both ways must store the same values, bit for bit, and
// leave the same stream state and the same text unread; and so they must
// where the stream buffer throws at the end of the bytes, with the stream's
// exceptions off or asking for badbit. The entry itself must store what was
// read, write its prompts as they are and list the item as four labelled
// lines.
#include <algorithm>
#include <array>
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
#include "ThrowingBuffer.h"

#ifndef __GLIBCXX__
#error "the reference reads are libstdc++'s; build this target against libstdc++"
#endif

namespace {

using inventory::test::BufferFault;
using inventory::test::sameBits;
using inventory::test::ThrowingAfterText;

void require(bool holds, const char* what, const std::string& seen, const char* how = nullptr) {
    if (!holds) {
        std::cerr << "broken: " << what;
        if (how != nullptr) {
            std::cerr << " (" << how << ")";
        }
        std::cerr << "\n---\n" << seen << "\n---" << std::endl;
        std::abort();
    }
}

std::string unread(std::istream& in) { return {std::istreambuf_iterator<char>(in.rdbuf()), {}}; }

// What the three reads of the entry (integer, integer, double) store and leave.
struct Reads {
    int itemNumber = 0;
    int quantity = 0;
    double cost = 0.0;
    std::array<std::ios_base::iostate, 3> state{};
    // Whether the buffer's exception came through a read, and the state then.
    bool passedOn = false;
    std::ios_base::iostate stateWhenPassedOn{};
    std::string rest;
};

// The same bytes, read from a string or from a buffer that throws at their
// end, with the stream's exceptions as given.
struct Source {
    const char* name;
    bool throwing;
    std::ios_base::iostate exceptions;
};

constexpr std::array<Source, 3> kSources = {{
    {"from a string", false, std::ios_base::goodbit},
    {"from a buffer that throws", true, std::ios_base::goodbit},
    {"from a buffer that throws, exceptions for badbit", true, std::ios_base::badbit},
}};

// The three reads with `read`: the library's `>>` or the reader.
template <typename Read>
Reads readEntry(const std::string& text, const Source& source, Reads reads, Read read) {
    std::stringbuf plain(text, std::ios_base::in);
    ThrowingAfterText throwing(text);
    std::istream in(source.throwing ? static_cast<std::streambuf*>(&throwing) : &plain);
    in.exceptions(source.exceptions);
    try {
        read(in, reads.itemNumber);
        reads.state[0] = in.rdstate();
        read(in, reads.quantity);
        reads.state[1] = in.rdstate();
        read(in, reads.cost);
        reads.state[2] = in.rdstate();
    } catch (const BufferFault&) {
        reads.passedOn = true;
        reads.stateWhenPassedOn = in.rdstate();
    }
    reads.rest = source.throwing ? throwing.unread() : unread(in);
    return reads;
}

Reads readWithLibrary(const std::string& text, const Source& source, const Reads& start) {
    return readEntry(text, source, start, [](std::istream& in, auto& value) { in >> value; });
}

Reads readWithReader(const std::string& text, const Source& source, const Reads& start) {
    return readEntry(text, source, start,
                     [](std::istream& in, auto& value) { inventory::readNumber(in, value); });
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
    const std::string text(data, data + size);
    // Values other than 0 to start with, so that storing 0 and storing
    // nothing differ.
    Reads start;
    start.itemNumber = -7;
    start.quantity = -7;
    start.cost = -7.5;
    for (const Source& source : kSources) {
        const Reads want = readWithLibrary(text, source, start);
        const Reads got = readWithReader(text, source, start);
        const char* const how = source.name;
        require(got.itemNumber == want.itemNumber, "item number as the library reads it", text,
                how);
        require(got.quantity == want.quantity, "quantity as the library reads it", text, how);
        require(sameBits(got.cost, want.cost), "cost as the library reads it", text, how);
        require(got.state == want.state, "stream states as the library leaves them", text, how);
        require(got.passedOn == want.passedOn && got.stateWhenPassedOn == want.stateWhenPassedOn,
                "the buffer's exception passed on as the library does", text, how);
        require(got.rest == want.rest, "unread text as the library leaves it", text, how);
    }

    // The entry starts its values at 0.
    const Reads want = readWithLibrary(text, kSources[0], Reads{});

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
