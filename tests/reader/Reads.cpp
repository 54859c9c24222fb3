// One input read with the reader and with the library, compared and folded
// into digests; blocks of inputs run on threads.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Inventory.h"
#include "ListedNumbers.h"
#include "NumberReader.h"
#include "ReaderCheck.h"

namespace inventory::test::reader {

bool libraryIsOracle() {
    // A function, not a constant, so that no compiler calls a test of it a
    // constant condition.
#if defined(__GLIBCXX__)
    return true;
#else
    return false;
#endif
}

Part readsOf(bool library) { return library ? &BlockResult::library : &BlockResult::reader; }

Part listingsOf(bool library) {
    return library ? &BlockResult::libraryListings : &BlockResult::readerListings;
}

std::uint64_t combined(const std::vector<BlockResult>& results, std::size_t from, std::size_t to,
                       Part part) {
    Digest digest;
    for (std::size_t i = from; i < to; ++i) {
        digest.add(results[i].*part, 8);
    }
    return digest.value();
}

namespace {

// What each read starts from: storing 0 and storing nothing must differ.
constexpr int kIntStart = -7;
constexpr double kDoubleStart = -7.5;

// One read: what it stored, the state it left (as eof, fail and bad bits, the
// same on every library) and how many characters it took.
struct Read {
    std::uint64_t bits = 0;
    unsigned state = 0;
    std::size_t taken = 0;

    bool operator==(const Read& other) const {
        return bits == other.bits && state == other.state && taken == other.taken;
    }
    bool operator!=(const Read& other) const { return !(*this == other); }
};

unsigned stateBits(std::ios_base::iostate state) {
    return ((state & std::ios_base::eofbit) != 0 ? 1U : 0U) |
           ((state & std::ios_base::failbit) != 0 ? 2U : 0U) |
           ((state & std::ios_base::badbit) != 0 ? 4U : 0U);
}

std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value, "a double is 64 bits");
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(std::uint64_t bits) {
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

enum class Source : std::uint8_t { reader, library };

// Reads the whole of `text` as one T, from the start, with `source`.
template <typename T>
Read readOne(std::istream& in, TextBuffer& buffer, std::string& text, Source source, T& value) {
    buffer.reset(text.data(), text.size());
    in.clear();
    if (source == Source::reader) {
        inventory::readNumber(in, value);
    } else {
        in >> value;
    }
    Read read;
    read.state = stateBits(in.rdstate());
    read.taken = buffer.taken();
    return read;
}

void fold(Digest& digest, const Read& read) {
    digest.add(read.bits, 8);
    digest.add(read.state, 1);
    digest.add(read.taken, 4);
}

// A complete number: a double read without failing from the whole input.
bool readWhole(const Read& read, const std::string& text) {
    return (read.state & 2U) == 0 && read.taken == text.size();
}

std::string describe(const Read& read, bool isDouble) {
    std::ostringstream out;
    if (isDouble) {
        out.precision(17);
        out << doubleOf(read.bits);
    } else {
        out << static_cast<std::int32_t>(static_cast<std::uint32_t>(read.bits));
    }
    out << " state{" << ((read.state & 1U) != 0 ? " eof" : "")
        << ((read.state & 2U) != 0 ? " fail" : "") << ((read.state & 4U) != 0 ? " bad" : "")
        << " } took " << read.taken;
    return out.str();
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

// Takes all that is written to it.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

struct Results {
    Read asInt;
    Read asDouble;
    double number = 0.0;
};

// As an int and as a double, or as a double alone.
Results readText(std::istream& in, TextBuffer& buffer, std::string& text, Source source,
                 bool asInt) {
    Results results;
    if (asInt) {
        int whole = kIntStart;
        results.asInt = readOne(in, buffer, text, source, whole);
        results.asInt.bits = static_cast<std::uint32_t>(whole);
    }
    double number = kDoubleStart;
    results.asDouble = readOne(in, buffer, text, source, number);
    results.asDouble.bits = bitsOf(number);
    results.number = number;
    return results;
}

std::string describe(const Results& results, bool asInt) {
    std::string text;
    if (asInt) {
        text += "int " + describe(results.asInt, false) + "; ";
    }
    return text + "double " + describe(results.asDouble, true);
}

// The listing is the item's, quantity 1, with the double as its cost; of it,
// only its floating-point numbers as formatted (the cost, the value) are
// folded in: what other libraries may write differently, not the words.
void foldInto(Digest& reads, Digest& listings, const Results& results, const std::string& text,
              bool asInt, Listing listing, Inventory& item, NumberListing& lister) {
    if (asInt) {
        fold(reads, results.asInt);
    }
    fold(reads, results.asDouble);
    if (listing == Listing::always ||
        (listing == Listing::whenComplete && readWhole(results.asDouble, text))) {
        item.setCost(results.number);
        lister.list(item);
        listings.add(lister.numbers().size(), 1);
        for (const std::string& number : lister.numbers()) {
            listings.add(number);
        }
    }
}

}  // namespace

void BlockReader::take(std::string& text, bool asInt, Listing listing) {
    if (result_.count == 0) {
        result_.firstInput = text;
    }
    ++result_.count;
    Results mine;
    Results theirs;
    if (useReader_) {
        mine = readText(in_, buffer_, text, Source::reader, asInt);
        foldInto(readerDigest_, readerListings_, mine, text, asInt, listing, *item_, listing_);
    }
    if (useLibrary_) {
        theirs = readText(in_, buffer_, text, Source::library, asInt);
        foldInto(libraryDigest_, libraryListings_, theirs, text, asInt, listing, *item_, listing_);
    }
    if (readWhole(useReader_ ? mine.asDouble : theirs.asDouble, text)) {
        ++result_.complete;
    }
    if (useReader_ && useLibrary_ && result_.difference.empty() &&
        (mine.asDouble != theirs.asDouble || (asInt && mine.asInt != theirs.asInt))) {
        result_.difference = "input " + escaped(text) + "\n  reader:  " + describe(mine, asInt) +
                             "\n  library: " + describe(theirs, asInt);
    }
}

BlockResult BlockReader::finish() {
    result_.reader = readerDigest_.value();
    result_.library = libraryDigest_.value();
    result_.readerListings = readerListings_.value();
    result_.libraryListings = libraryListings_.value();
    return result_;
}

std::vector<BlockResult> runAll(std::size_t count, unsigned threads,
                                const std::function<BlockResult(std::size_t, Inventory&)>& work) {
    std::vector<BlockResult> results(count);
    std::atomic<std::size_t> next{0};
    // The items' notices at their end would only be noise here (and in the
    // printed digests).
    Discard discard;
    std::streambuf* const standardOutput = std::cout.rdbuf(&discard);
    auto worker = [&]() {
        Inventory item(1, 1, 0.0);
        for (std::size_t i = next++; i < count; i = next++) {
            results[i] = work(i, item);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) {
        pool.emplace_back(worker);
    }
    worker();
    for (std::thread& thread : pool) {
        thread.join();
    }
    std::cout.rdbuf(standardOutput);
    return results;
}

std::string escaped(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c < ' ' || c > '~') {
            const auto byte = static_cast<unsigned char>(c);
            out += "\\x";
            out += kHexDigits.at(byte >> 4U);
            out += kHexDigits.at(byte & 0xfU);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string hex(std::uint64_t value) {
    std::string text = "0x";
    for (int shift = 60; shift >= 0; shift -= 4) {
        text += kHexDigits.at((value >> static_cast<unsigned>(shift)) & 0xfU);
    }
    return text;
}

}  // namespace inventory::test::reader
