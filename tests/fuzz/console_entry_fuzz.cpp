// Fuzzes console entry: each input is the whole of standard input.
//
// The number reader is checked against libstdc++'s own formatted input, which
// reads numbers exactly as the console entry must (other standard libraries
// take hexadecimal text, "inf" or "nan", or fail on letters after a number):
// the same bytes read both ways must store the same values, bit for bit, and
// leave the same stream state and the same text unread; and so they must
// where the stream buffer throws at the end of the bytes, with the stream's
// exceptions off or asking for badbit. The entry itself must store what was
// read and leave the rest unread, and list the cost read in general notation
// and the value with two decimals; its prompts and its item's notice must be
// those of an entry with nothing typed. No word of the program's output is
// restated here: relabelling it changes nothing.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Inventory.h"
#include "ListedNumbers.h"
#include "NumberReader.h"
#include "SameBits.h"
#include "ThrowingBuffer.h"

#ifndef __GLIBCXX__
#error "the reference reads are libstdc++'s; build this target against libstdc++"
#endif

namespace {

using inventory::test::BufferFault;
using inventory::test::NumberListing;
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

// What the console entry did with the text as standard input.
struct Entry {
    std::string prompts;
    int itemNumber = 0;
    int quantity = 0;
    double cost = 0.0;
    std::ios_base::iostate state{};
    std::string rest;
    std::string listing;
    std::vector<std::string> numbers;  // the listing's floating-point numbers
    std::string notice;                // written at the item's end
};

Entry enter(const std::string& text) {
    std::stringbuf input(text, std::ios_base::in);
    std::stringbuf output(std::ios_base::out);
    // Each input starts on fresh streams: rdbuf() clears the state flags.
    std::streambuf* const savedIn = std::cin.rdbuf(&input);
    std::streambuf* const savedOut = std::cout.rdbuf(&output);
    const std::ios_base::fmtflags savedFlags = std::cout.flags();
    const std::streamsize savedPrecision = std::cout.precision();
    Entry entry;
    {
        const Inventory item(true);
        entry.prompts = output.str();
        entry.itemNumber = item.getItemNumber();
        entry.quantity = item.getQuantity();
        entry.cost = item.getCost();
        entry.state = std::cin.rdstate();
        entry.rest = unread(std::cin);
        NumberListing lister;
        entry.listing = lister.list(item);
        entry.numbers = lister.numbers();
        output.str("");
    }
    entry.notice = output.str();
    std::cin.rdbuf(savedIn);
    std::cout.rdbuf(savedOut);
    std::cout.flags(savedFlags);
    std::cout.precision(savedPrecision);
    return entry;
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
    static const Entry nothingTyped = enter("");
    const Entry entry = enter(text);
    require(!entry.prompts.empty() && entry.prompts == nothingTyped.prompts,
            "the prompts, the same whatever is typed", entry.prompts);
    require(entry.itemNumber == want.itemNumber && entry.quantity == want.quantity &&
                sameBits(entry.cost, want.cost),
            "the entry stores what was read", text);
    require(entry.state == want.state[2] && entry.rest == want.rest,
            "the entry leaves standard input as the reads do", text);
    std::ostringstream cost;
    cost << want.cost;
    require(entry.numbers.size() == 2 && entry.numbers[0] == cost.str(),
            "the listing's numbers: the cost read, in general notation", entry.listing);
    const std::string& value = entry.numbers[1];
    require(isNumber(value, 2) || value == "inf" || value == "-inf",
            "the listing's numbers: the value with two decimals", entry.listing);
    require(!entry.notice.empty() && entry.notice == nothingTyped.notice,
            "the item's notice at its end, as with nothing typed", entry.notice);
    return 0;
}
