// The number reader on every short input and on long, hard decimals, and the
// doubles it reads listed as a user sees them: the test
// program.reader_exhaustive.
//
//   inventory_reader_check --length L [--threads N] [--extra CHARS]
//   inventory_reader_check --print-digests L             (libstdc++ only)
//   inventory_reader_check --print-listing-digests L     (libstdc++ only)
//
// What is read: every input of up to L characters over 14 symbols (kAlphabet
// below says why each), as an int and as a double; then some 128,000 long,
// hard decimals made here, as a double: around the halfway points between
// adjacent doubles, cut to 17 to 40 digits and one unit above, exact ties,
// subnormals, both ends of the range and past the largest double.
//
// Where the standard library is libstdc++, whose `>>` reads exactly as the
// console entry must, each input is also read with `>>`, and the two must
// agree on the value's bits, the stream state and the characters left
// unread; the first input on which they differ is printed. On every library
// the reads fold into FNV-1a digests, per length, per block (a length and a
// first character) and for the hard decimals, which must equal those in
// ReaderDigests.h. Those are libstdc++'s answers, so a build with another
// library reads as libstdc++ does, or names the first block where it does
// not.
//
// What is listed, with the program's own operator<<, as the cost of an item
// of quantity 1 on a fresh stream: each hard decimal, and each complete
// number up to L characters (an input read whole as a double). Those are
// found from the syntax of a number, not among all the inputs, and must be
// as many, length by length, as the enumeration read whole. The listings
// have digests of their own, per length and for the hard decimals, in
// ListingDigests.h: a change to the listing shows there and only there.
//
// How long: the test reads up to length 7 (113.5 million inputs; some 25 s
// of processor time on libstdc++ in a Release build), 6 in the slower builds
// (sanitizers, Wine, release archives); never fewer than 6. The listings take
// under a second of that. The digests are committed for length 8, which
// reads 1.6 billion inputs in some 300 s of processor time, four minutes on
// two cores:
//
//   build/test/tests/inventory_reader_check --length 8
//
// More symbols need libstdc++, since no digest is committed for them (an `f`
// makes "inf"):
//
//   build/test/tests/inventory_reader_check --length 7 --extra f
//
// The speed the check prints is a benchmark, not a verdict: compare it
// between builds of the same type on the same machine.
//
// The digests are printed from libstdc++'s own `>>`, never from the reader,
// by a `test` build. Those of the listings change with the listing and print
// in a few seconds; those of the reads change only with the alphabet, the
// hard decimals or the way reads fold in, and print in some 180 s of
// processor time, as they read every input of length 8:
//
//   build/test/tests/inventory_reader_check --print-listing-digests 8 > tests/ListingDigests.h
//   build/test/tests/inventory_reader_check --print-digests 8 > tests/ReaderDigests.h
//
// then formatted as CONTRIBUTING.md says. Every other library must then still
// agree with the new ones.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Inventory.h"
#include "ListingDigests.h"
#include "NumberReader.h"
#include "ReaderDigests.h"

namespace {

namespace committed = inventory::test::digests;
namespace listings = inventory::test::listings;

// Whether the library's own >> reads as the console entry must. A function,
// not a constant, so that no compiler calls a test of it a constant condition.
bool libraryIsOracle() {
#if defined(__GLIBCXX__)
    return true;
#else
    return false;
#endif
}

// One representative of every class of character the reader tells apart, and
// of those where other libraries read differently:
// - '0' (a leading zero, before which libc++ and Visual Studio's library take
//   an 'x'), '1' and '9' (other digits; 9 the largest);
// - '+' and '-' (signs, of the number and of the exponent), '.' (the point);
// - 'e' and 'E' (the exponent, in both cases; also hexadecimal digits);
// - 'x' (hexadecimal), 'i' and 'n' (the first letters of "inf" and "nan",
//   which some libraries take as the start of a number);
// - ' ' and '\n' (white space of two kinds: skipped before the number, ending
//   it after);
// - 'z' (a letter that starts and continues nothing in any library).
// Longer words ("inf", "nan", "infinity") and other hexadecimal digits come
// in with `--extra`.
constexpr std::array<char, 14> kAlphabet = {'0', '1', '9', '+', '-', '.',  'e',
                                            'E', 'x', 'i', 'n', ' ', '\n', 'z'};
// Shorter than this, the enumeration misses too much (exponents with a sign
// and two digits after a fraction, for one).
constexpr int kShortestBound = 6;
// What each read starts from: storing 0 and storing nothing must differ.
constexpr int kIntStart = -7;
constexpr double kDoubleStart = -7.5;
// Hard decimals per block of the digest.
constexpr std::size_t kHardBlock = 8192;

// FNV-1a, 64 bits, over bytes in a fixed order (little-endian for numbers).
class Digest {
public:
    void add(std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xffU;
            hash_ *= 1099511628211ULL;
        }
    }
    void add(const std::string& text) {
        add(text.size(), 4);
        for (const char c : text) {
            add(static_cast<unsigned char>(c), 1);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ULL;
};

// Reads from text that is replaced for each input, without a new buffer.
class TextBuffer : public std::streambuf {
public:
    void reset(char* text, std::size_t size) { setg(text, text, text + size); }
    std::size_t taken() const { return static_cast<std::size_t>(gptr() - eback()); }
};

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

// The item's listing with the double as its cost, quantity 1, on a fresh
// stream: the cost in general notation, the value with two decimals.
std::string listing(Inventory& item, double cost) {
    item.setCost(cost);
    std::ostringstream out;
    out << item;
    return out.str();
}

void fold(Digest& digest, const Read& read) {
    digest.add(read.bits, 8);
    digest.add(read.state, 1);
    digest.add(read.taken, 4);
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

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

std::string describe(const Results& results, bool asInt) {
    std::string text;
    if (asInt) {
        text += "int " + describe(results.asInt, false) + "; ";
    }
    return text + "double " + describe(results.asDouble, true);
}

// A block of inputs, read in a fixed order: the partial digests of its reads
// and of its listings, how many inputs it has and how many of them read
// whole as a double, and the first input on which the reader and the
// library differ.
struct BlockResult {
    std::uint64_t reader = 0;
    std::uint64_t library = 0;
    std::uint64_t readerListings = 0;
    std::uint64_t libraryListings = 0;
    std::uint64_t count = 0;
    std::uint64_t complete = 0;
    std::string firstInput;
    std::string difference;
};

// Which doubles read are listed.
enum class Listing : std::uint8_t { none, whenComplete, always };

// A complete number: a double read without failing from the whole input.
bool readWhole(const Read& read, const std::string& text) {
    return (read.state & 2U) == 0 && read.taken == text.size();
}

// Reads one input both ways (the library's only where it is the oracle or
// the source asked for) and folds what it stored into the block's digests
// of reads, and its listing into those of listings.
class BlockReader {
public:
    BlockReader(bool reader, bool library, Inventory& item)
        : useReader_(reader), useLibrary_(library), item_(&item) {}

    void take(std::string& text, bool asInt, Listing listing) {
        if (result_.count == 0) {
            result_.firstInput = text;
        }
        ++result_.count;
        Results mine;
        Results theirs;
        if (useReader_) {
            mine = readText(in_, buffer_, text, Source::reader, asInt);
            foldInto(readerDigest_, readerListings_, mine, text, asInt, listing);
        }
        if (useLibrary_) {
            theirs = readText(in_, buffer_, text, Source::library, asInt);
            foldInto(libraryDigest_, libraryListings_, theirs, text, asInt, listing);
        }
        if (readWhole(useReader_ ? mine.asDouble : theirs.asDouble, text)) {
            ++result_.complete;
        }
        if (useReader_ && useLibrary_ && result_.difference.empty() &&
            (mine.asDouble != theirs.asDouble || (asInt && mine.asInt != theirs.asInt))) {
            result_.difference = "input " + escaped(text) +
                                 "\n  reader:  " + describe(mine, asInt) +
                                 "\n  library: " + describe(theirs, asInt);
        }
    }

    BlockResult finish() {
        result_.reader = readerDigest_.value();
        result_.library = libraryDigest_.value();
        result_.readerListings = readerListings_.value();
        result_.libraryListings = libraryListings_.value();
        return result_;
    }

private:
    void foldInto(Digest& reads, Digest& listings, const Results& results, const std::string& text,
                  bool asInt, Listing listing) {
        if (asInt) {
            fold(reads, results.asInt);
        }
        fold(reads, results.asDouble);
        if (listing == Listing::always ||
            (listing == Listing::whenComplete && readWhole(results.asDouble, text))) {
            listings.add(::listing(*item_, results.number));
        }
    }

    bool useReader_;
    bool useLibrary_;
    TextBuffer buffer_;
    std::istream in_{&buffer_};
    Inventory* item_;
    Digest readerDigest_;
    Digest libraryDigest_;
    Digest readerListings_;
    Digest libraryListings_;
    BlockResult result_;
};

// The enumeration's blocks: the empty input, then per length each first
// character in the alphabet's order.
struct Block {
    int length;
    std::size_t first;
};

std::vector<Block> enumerationBlocks(int longest, std::size_t symbols) {
    std::vector<Block> blocks{{0, 0}};
    for (int length = 1; length <= longest; ++length) {
        for (std::size_t first = 0; first < symbols; ++first) {
            blocks.push_back({length, first});
        }
    }
    return blocks;
}

// Every input of the block's length that starts with its first character.
BlockResult runBlock(const Block& block, const std::string& alphabet, bool reader, bool library,
                     Inventory& item) {
    BlockReader blockReader(reader, library, item);
    const auto length = static_cast<std::size_t>(block.length);
    std::string text(length, alphabet[0]);
    std::vector<std::size_t> at(length, 0);
    if (length > 0) {
        text[0] = alphabet[block.first];
    }
    for (bool carried = false; !carried;) {
        blockReader.take(text, true, Listing::none);
        // The next input: the last character fastest, the first one fixed.
        carried = true;
        for (std::size_t position = length; carried && position > 1;) {
            --position;
            carried = ++at[position] == alphabet.size();
            if (carried) {
                at[position] = 0;
            }
            text[position] = alphabet[at[position]];
        }
    }
    return blockReader.finish();
}

// Where a text stands in the syntax of a complete number: white space, an
// optional sign, digits with at most one point and at least one digit, then
// optionally an exponent mark, a sign and digits.
enum class Syntax : std::uint8_t {
    start,
    sign,
    whole,
    point,
    fraction,
    mark,
    markSign,
    exponent,
    none,
};

// The kinds of character that the syntax tells apart.
enum Symbol : std::uint8_t { white, sign, point, digit, mark, other, kinds };

Symbol kindOf(char c) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
        return white;
    }
    if (c == '+' || c == '-') {
        return sign;
    }
    if (c == '.') {
        return point;
    }
    if (c >= '0' && c <= '9') {
        return digit;
    }
    return c == 'e' || c == 'E' ? mark : other;
}

// Where each kind of character (the columns, in the order of Symbol) takes a
// text that stands where the row says.
constexpr std::array<std::array<Syntax, kinds>, 8> kAfter = {{
    // start: white space, then a sign, a point or a digit
    {Syntax::start, Syntax::sign, Syntax::point, Syntax::whole, Syntax::none, Syntax::none},
    // sign
    {Syntax::none, Syntax::none, Syntax::point, Syntax::whole, Syntax::none, Syntax::none},
    // whole: digits before any point
    {Syntax::none, Syntax::none, Syntax::fraction, Syntax::whole, Syntax::mark, Syntax::none},
    // point, no digit yet
    {Syntax::none, Syntax::none, Syntax::none, Syntax::fraction, Syntax::none, Syntax::none},
    // fraction: a point and a digit, before or after it
    {Syntax::none, Syntax::none, Syntax::none, Syntax::fraction, Syntax::mark, Syntax::none},
    // mark
    {Syntax::none, Syntax::markSign, Syntax::none, Syntax::exponent, Syntax::none, Syntax::none},
    // markSign
    {Syntax::none, Syntax::none, Syntax::none, Syntax::exponent, Syntax::none, Syntax::none},
    // exponent
    {Syntax::none, Syntax::none, Syntax::none, Syntax::exponent, Syntax::none, Syntax::none},
}};

Syntax after(Syntax at, char c) {
    return at == Syntax::none ? Syntax::none
                              : kAfter.at(static_cast<std::size_t>(at)).at(kindOf(c));
}

bool isNumber(Syntax at) {
    return at == Syntax::whole || at == Syntax::fraction || at == Syntax::exponent;
}

// Each input of `length` characters over the alphabet that has the syntax of
// a complete number, in the enumeration's order, handed to `visit`. Prefixes
// that no character can continue are cut short, so this is a small part of
// the enumeration.
template <typename Visit>
void forEachNumber(const std::string& alphabet, std::size_t length, Visit visit) {
    if (length == 0) {
        return;
    }
    std::string text(length, alphabet[0]);
    std::vector<Syntax> state(length + 1, Syntax::start);
    std::vector<std::size_t> tried(length, 0);  // at each place, the symbols tried
    std::size_t place = 0;
    for (;;) {
        if (place == length) {
            if (isNumber(state[length])) {
                visit(text);
            }
            --place;
        } else if (tried[place] == alphabet.size()) {
            if (place == 0) {
                return;
            }
            tried[place] = 0;
            --place;
        } else {
            const char c = alphabet[tried[place]++];
            const Syntax next = after(state[place], c);
            if (next != Syntax::none) {
                text[place] = c;
                state[place + 1] = next;
                ++place;
            }
        }
    }
}

// Takes all that is written to it.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Runs `work` on each index from 0 to count - 1 on `threads` threads; the
// results stay in index order, whatever the threads.
template <typename Work>
std::vector<BlockResult> runAll(std::size_t count, unsigned threads, Work work) {
    std::vector<BlockResult> results(count);
    std::atomic<std::size_t> next{0};
    // The items' notices at their end would only be noise here (and in the
    // printed digests).
    Discard discard;
    std::streambuf* const standardOutput = std::cout.rdbuf(&discard);
    auto worker = [&]() {
        // One item per thread lists the doubles (each item says goodbye on
        // standard output at its end).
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

// ---- hard decimals ----

// A fixed sequence of pseudo-random numbers, the same on every platform.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31U);
    }
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

private:
    std::uint64_t state_;
};

// Decimal digits of n * 2^twos * 5^fives, exactly.
std::string exactDigits(std::uint64_t n, int twos, int fives) {
    constexpr std::uint32_t kBase = 1000000000U;
    std::vector<std::uint32_t> limbs;  // base 10^9, least significant first
    for (; n != 0; n /= kBase) {
        limbs.push_back(static_cast<std::uint32_t>(n % kBase));
    }
    auto multiply = [&limbs](std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t product = (std::uint64_t{limb} * factor) + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        for (; carry != 0; carry /= kBase) {
            limbs.push_back(static_cast<std::uint32_t>(carry % kBase));
        }
    };
    for (; twos >= 29; twos -= 29) {
        multiply(1U << 29U);
    }
    multiply(1U << static_cast<unsigned>(twos));
    for (; fives >= 13; fives -= 13) {
        multiply(1220703125U);  // 5^13
    }
    for (; fives > 0; --fives) {
        multiply(5U);
    }
    if (limbs.empty()) {
        return "0";
    }
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        digits += std::string(9 - part.size(), '0') + part;
    }
    return digits;
}

// A decimal: its significant digits times 10^power.
struct Decimal {
    std::string digits;
    int power;
};

// The point halfway between a positive double (or zero) and the next one up
// (for the largest double, the point from which a value rounds to infinity).
Decimal halfwayAbove(std::uint64_t bits) {
    const std::uint64_t field = (bits >> 52U) & 0x7ffU;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52U) - 1);
    const std::uint64_t mantissa = field == 0 ? fraction : fraction | (std::uint64_t{1} << 52U);
    const int exponent = field == 0 ? -1074 : static_cast<int>(field) - 1075;
    const int twos = exponent - 1;  // (2 * mantissa + 1) * 2^twos
    if (twos >= 0) {
        return {exactDigits((2 * mantissa) + 1, twos, 0), 0};
    }
    return {exactDigits((2 * mantissa) + 1, 0, -twos), twos};
}

// The first `count` digits: just below the decimal when digits are cut.
Decimal cut(const Decimal& decimal, std::size_t count) {
    if (decimal.digits.size() <= count) {
        return decimal;
    }
    return {decimal.digits.substr(0, count),
            decimal.power + static_cast<int>(decimal.digits.size() - count)};
}

// One unit more in the last digit.
Decimal nextUp(Decimal decimal) {
    std::size_t i = decimal.digits.size();
    while (i > 0 && decimal.digits[i - 1] == '9') {
        decimal.digits[--i] = '0';
    }
    if (i == 0) {
        decimal.digits.insert(decimal.digits.begin(), '1');
    } else {
        ++decimal.digits[i - 1];
    }
    return decimal;
}

// As typed: scientific ("1.25e-3"), digits and an exponent ("125e-5"), or
// plain ("0.00125") when that is not too long; with a sign from `how`.
std::string written(const Decimal& decimal, int how) {
    std::string text;
    if (how % 4 == 1) {
        text = "-";
    } else if (how % 4 == 3) {
        text = "+";
    }
    const int scientific = decimal.power + static_cast<int>(decimal.digits.size()) - 1;
    switch ((how / 4) % 3) {
        case 0:
            text += decimal.digits.substr(0, 1);
            if (decimal.digits.size() > 1) {
                text += "." + decimal.digits.substr(1);
            }
            return text + (how % 2 == 0 ? "e" : "E") + std::to_string(scientific);
        case 1:
            return text + decimal.digits + "e" + std::to_string(decimal.power);
        default:
            if (decimal.power >= 0 && decimal.power < 30) {
                return text + decimal.digits +
                       std::string(static_cast<std::size_t>(decimal.power), '0');
            }
            if (decimal.power < 0 && scientific > -30) {
                const auto point = static_cast<int>(decimal.digits.size()) + decimal.power;
                if (point > 0) {
                    const auto at = static_cast<std::size_t>(point);
                    return text + decimal.digits.substr(0, at) + "." + decimal.digits.substr(at);
                }
                return text + "0." + std::string(static_cast<std::size_t>(-point), '0') +
                       decimal.digits;
            }
            return text + decimal.digits + "e" + std::to_string(decimal.power);
    }
}

// Around the halfway point above `bits`: cut to 17 to 40 digits (just below
// it), one unit more (just above), and the point itself where it has no more
// than 40 digits.
void addAroundHalfway(std::vector<std::string>& out, SplitMix& random, std::uint64_t bits) {
    const Decimal half = halfwayAbove(bits);
    const auto count = 17 + static_cast<std::size_t>(random.below(24));
    const Decimal below = cut(half, count);
    out.push_back(written(below, random.below(12)));
    out.push_back(written(nextUp(below), random.below(12)));
    if (half.digits.size() <= 40) {
        out.push_back(written(half, random.below(12)));
    }
}

std::uint64_t withField(SplitMix& random, int lowest, int highest) {
    const int field = lowest + random.below(highest - lowest + 1);
    return (static_cast<std::uint64_t>(field) << 52U) |
           (random.next() & ((std::uint64_t{1} << 52U) - 1));
}

// Long and hard decimals, the same on every platform.
std::vector<std::string> hardDecimals() {
    std::vector<std::string> out;
    SplitMix random(20260026);
    constexpr std::uint64_t kLargest = 0x7fefffffffffffffULL;
    // Any finite double.
    for (int i = 0; i < 24000; ++i) {
        addAroundHalfway(out, random, withField(random, 0, 2046));
    }
    // Exponents near both ends: subnormals and the smallest normals, and the largest.
    for (int i = 0; i < 12000; ++i) {
        addAroundHalfway(out, random, withField(random, 0, 24));
        addAroundHalfway(out, random, withField(random, 2022, 2046));
    }
    // Between 2^40 and 2^90, where halfway points have few enough digits to be
    // written exactly: ties, which round to the even neighbour.
    for (int i = 0; i < 6000; ++i) {
        addAroundHalfway(out, random, withField(random, 1063, 1113));
    }
    // The ends themselves, at every length: zero and the smallest subnormal
    // (around the smallest halfway point), the smallest normal, the largest
    // double (around the point past which a value is out of range).
    for (const std::uint64_t bits :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x0010000000000000ULL}, kLargest - 1,
          kLargest}) {
        const Decimal half = halfwayAbove(bits);
        for (std::size_t count = 17; count <= 40; ++count) {
            const Decimal below = cut(half, count);
            out.push_back(written(below, 0));
            out.push_back(written(nextUp(below), 1));
        }
    }
    // Digits at random, 17 to 40 of them, over the whole range and past it.
    for (int i = 0; i < 10000; ++i) {
        const auto count = 17 + static_cast<std::size_t>(random.below(24));
        Decimal decimal{std::string(count, '0'), -360 + random.below(700)};
        for (char& digit : decimal.digits) {
            digit = static_cast<char>('0' + random.below(10));
        }
        decimal.digits[0] = static_cast<char>('1' + random.below(9));
        out.push_back(written(decimal, random.below(12)));
    }
    // Just past the largest double: 1.8e308 to 9.99...e308, and further.
    for (int i = 0; i < 2000; ++i) {
        const auto count = 17 + static_cast<std::size_t>(random.below(24));
        Decimal decimal{std::string(count, '0'), 0};
        for (char& digit : decimal.digits) {
            digit = static_cast<char>('0' + random.below(10));
        }
        decimal.digits[0] = static_cast<char>('1' + random.below(9));
        if (decimal.digits[0] == '1') {
            decimal.digits[1] = static_cast<char>('8' + random.below(2));
        }
        decimal.power = 308 - static_cast<int>(count) + 1 + (i % 4 == 0 ? random.below(100) : 0);
        out.push_back(written(decimal, random.below(12)));
    }
    return out;
}

// ---- the run ----

struct Options {
    int length = -1;
    int printDigests = -1;
    int printListings = -1;
    unsigned threads = 2;
    std::string extra;
};

bool parse(int argc, char** argv, Options& options) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--length" && hasValue) {
            options.length = std::stoi(args[++i]);
        } else if (args[i] == "--print-digests" && hasValue) {
            options.printDigests = std::stoi(args[++i]);
        } else if (args[i] == "--print-listing-digests" && hasValue) {
            options.printListings = std::stoi(args[++i]);
        } else if (args[i] == "--threads" && hasValue) {
            options.threads = static_cast<unsigned>(std::max(1, std::stoi(args[++i])));
        } else if (args[i] == "--extra" && hasValue) {
            options.extra = args[++i];
        } else {
            return false;
        }
    }
    const int modes = (options.length >= 0 ? 1 : 0) + (options.printDigests >= 0 ? 1 : 0) +
                      (options.printListings >= 0 ? 1 : 0);
    return modes == 1;
}

std::string hex(std::uint64_t value) {
    std::string text = "0x";
    for (int shift = 60; shift >= 0; shift -= 4) {
        text += kHexDigits.at((value >> static_cast<unsigned>(shift)) & 0xfU);
    }
    return text;
}

// sum of symbols^n for n from 0 to longest, counted without the enumeration.
std::uint64_t inputsUpTo(int longest, std::uint64_t symbols) {
    std::uint64_t total = 0;
    std::uint64_t power = 1;
    for (int n = 0; n <= longest; ++n) {
        total += power;
        power *= symbols;
    }
    return total;
}

// One of a block's digests: of the reader's reads or listings, or the library's.
using Part = std::uint64_t BlockResult::*;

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

// The enumeration's blocks of inputs `length` characters long: [first, last).
std::size_t firstBlock(int length, std::size_t symbols) {
    return length == 0 ? 0 : 1 + (static_cast<std::size_t>(length - 1) * symbols);
}

std::size_t lastBlock(int length, std::size_t symbols) {
    return length == 0 ? 1 : firstBlock(length, symbols) + symbols;
}

// The hard decimals read, and listed, in blocks of kHardBlock.
std::vector<BlockResult> readHard(std::vector<std::string>& hard, unsigned threads, bool reader,
                                  bool library) {
    return runAll((hard.size() + kHardBlock - 1) / kHardBlock, threads,
                  [&](std::size_t b, Inventory& item) {
                      BlockReader blockReader(reader, library, item);
                      const std::size_t end = std::min(hard.size(), (b + 1) * kHardBlock);
                      for (std::size_t i = b * kHardBlock; i < end; ++i) {
                          blockReader.take(hard[i], false, Listing::always);
                      }
                      return blockReader.finish();
                  });
}

// Every complete number up to `longest` characters, read and listed: one
// result for each length.
std::vector<BlockResult> listNumbers(const std::string& alphabet, int longest, unsigned threads,
                                     bool reader, bool library) {
    return runAll(static_cast<std::size_t>(longest) + 1, threads,
                  [&](std::size_t length, Inventory& item) {
                      BlockReader blockReader(reader, library, item);
                      forEachNumber(alphabet, length, [&](std::string& text) {
                          blockReader.take(text, false, Listing::whenComplete);
                      });
                      return blockReader.finish();
                  });
}

bool refuseToPrint() {
    if (libraryIsOracle()) {
        return false;
    }
    std::cerr
        << "the committed digests are libstdc++'s answers: print them with a libstdc++ build\n";
    return true;
}

// The committed digests of the reads, printed from the library's own `>>`.
int printDigests(int longest, unsigned threads) {
    if (refuseToPrint()) {
        return 2;
    }
    const std::string alphabet(kAlphabet.begin(), kAlphabet.end());
    const std::vector<Block> blocks = enumerationBlocks(longest, alphabet.size());
    const std::vector<BlockResult> results =
        runAll(blocks.size(), threads, [&](std::size_t i, Inventory& item) {
            return runBlock(blocks[i], alphabet, false, true, item);
        });
    std::vector<std::string> hard = hardDecimals();
    const std::vector<BlockResult> hardResults = readHard(hard, threads, false, true);
    const Part part = readsOf(true);
    std::cout << "// Printed by `inventory_reader_check --print-digests " << longest
              << "` from libstdc++'s own >>.\n"
              << "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <cstdint>\n\n"
              << "namespace inventory::test::digests {\n\n"
              << "constexpr int kLongest = " << longest << ";\n"
              << "constexpr std::size_t kSymbols = " << alphabet.size() << ";\n\n"
              << "// Per length: all its inputs.\n"
              << "constexpr std::array<std::uint64_t, " << longest + 1 << "> kLength = {\n";
    for (int n = 0; n <= longest; ++n) {
        std::cout << "    "
                  << hex(combined(results, firstBlock(n, alphabet.size()),
                                  lastBlock(n, alphabet.size()), part))
                  << "ULL,\n";
    }
    std::cout << "};\n\n// Per block: the empty input, then per length each first character.\n"
              << "constexpr std::array<std::uint64_t, " << results.size() << "> kBlock = {\n";
    for (const BlockResult& result : results) {
        std::cout << "    " << hex(result.*part) << "ULL,\n";
    }
    std::cout << "};\n\nconstexpr std::size_t kHardCount = " << hard.size() << ";\n"
              << "constexpr std::uint64_t kHard = "
              << hex(combined(hardResults, 0, hardResults.size(), part)) << "ULL;\n"
              << "constexpr std::array<std::uint64_t, " << hardResults.size()
              << "> kHardBlock = {\n";
    for (const BlockResult& result : hardResults) {
        std::cout << "    " << hex(result.*part) << "ULL,\n";
    }
    std::cout << "};\n\n}  // namespace inventory::test::digests\n";
    return 0;
}

// The committed digests of the listings, printed from the library's own `>>`.
int printListingDigests(int longest, unsigned threads) {
    if (refuseToPrint()) {
        return 2;
    }
    const std::string alphabet(kAlphabet.begin(), kAlphabet.end());
    const std::vector<BlockResult> listed = listNumbers(alphabet, longest, threads, false, true);
    std::vector<std::string> hard = hardDecimals();
    const std::vector<BlockResult> hardResults = readHard(hard, threads, false, true);
    const Part part = listingsOf(true);
    std::cout << "// Printed by `inventory_reader_check --print-listing-digests " << longest
              << "` from libstdc++'s own >>.\n"
              << "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <cstdint>\n\n"
              << "namespace inventory::test::listings {\n\n"
              << "constexpr int kLongest = " << longest << ";\n"
              << "constexpr std::size_t kSymbols = " << alphabet.size() << ";\n\n"
              << "// Per length: the listing of each complete number, and how many there are.\n"
              << "constexpr std::array<std::uint64_t, " << longest + 1 << "> kLength = {\n";
    for (const BlockResult& result : listed) {
        std::cout << "    " << hex(result.*part) << "ULL,\n";
    }
    std::cout << "};\nconstexpr std::array<std::uint64_t, " << longest + 1 << "> kCount = {\n";
    for (const BlockResult& result : listed) {
        std::cout << "    " << result.complete << ",\n";
    }
    std::cout << "};\n\n// The listing of each hard decimal.\n"
              << "constexpr std::uint64_t kHard = "
              << hex(combined(hardResults, 0, hardResults.size(), part)) << "ULL;\n\n"
              << "}  // namespace inventory::test::listings\n";
    return 0;
}

// Checks `got` (the reader's or the library's digests) against the committed
// ones; on a difference, names the first block that differs.
template <typename FirstOfBlock>
bool sameAsCommitted(const char* who, const char* what, std::uint64_t got, std::uint64_t want,
                     const std::vector<std::uint64_t>& gotBlocks,
                     const std::vector<std::uint64_t>& wantBlocks, FirstOfBlock firstOfBlock) {
    if (got == want) {
        std::cout << what << ": " << who << "'s digest " << hex(got) << " as committed\n";
        return true;
    }
    std::cout << "FAILED " << what << ": " << who << "'s digest " << hex(got) << ", committed "
              << hex(want) << "\n";
    for (std::size_t i = 0; i < gotBlocks.size() && i < wantBlocks.size(); ++i) {
        if (gotBlocks[i] != wantBlocks[i]) {
            std::cout << "  first block that differs starts with input " << firstOfBlock(i) << "\n";
            return false;
        }
    }
    std::cout << "  every block as committed: the committed digest of them all is off\n";
    return false;
}

// The first input, in order, on which the reader and the library differ.
bool noDifference(const std::vector<BlockResult>& results, const char* what) {
    for (const BlockResult& result : results) {
        if (!result.difference.empty()) {
            std::cout << "FAILED: " << what << ", the reader and the library differ on "
                      << result.difference << "\n";
            return false;
        }
    }
    return true;
}

struct Run {
    std::string alphabet;
    int length;
    std::vector<BlockResult> enumeration;
    std::vector<std::string> hard;
    std::vector<BlockResult> hardResults;
    std::vector<BlockResult> listed;  // per length
};

// The reader's digests (or the library's) against the committed ones: per
// length up to `lengths`, and the hard decimals.
bool digestsAsCommitted(const Run& run, int lengths, bool library) {
    const char* const who = library ? "libstdc++ >>" : "reader";
    const std::size_t symbols = run.alphabet.size();
    bool ok = true;
    for (int n = 0; n <= lengths; ++n) {
        const std::size_t from = firstBlock(n, symbols);
        const std::size_t to = lastBlock(n, symbols);
        if (to > run.enumeration.size()) {
            std::cout << "FAILED length " << n << ": not enumerated\n";
            ok = false;
            continue;
        }
        std::vector<std::uint64_t> got;
        std::vector<std::uint64_t> want;
        for (std::size_t i = from; i < to; ++i) {
            got.push_back(run.enumeration[i].*readsOf(library));
            want.push_back(committed::kBlock.at(i));
        }
        const std::string what = "length " + std::to_string(n);
        ok = sameAsCommitted(
                 who, what.c_str(), combined(run.enumeration, from, to, readsOf(library)),
                 committed::kLength.at(static_cast<std::size_t>(n)), got, want,
                 [&](std::size_t i) { return escaped(run.enumeration[from + i].firstInput); }) &&
             ok;
    }
    std::vector<std::uint64_t> got;
    got.reserve(run.hardResults.size());
    for (const BlockResult& result : run.hardResults) {
        got.push_back(result.*readsOf(library));
    }
    const std::string what = "hard decimals (" + std::to_string(run.hard.size()) + ")";
    if (run.hard.size() != committed::kHardCount) {
        std::cout << "FAILED: " << run.hard.size() << " hard decimals, committed "
                  << committed::kHardCount << "\n";
        ok = false;
    }
    return sameAsCommitted(who, what.c_str(),
                           combined(run.hardResults, 0, run.hardResults.size(), readsOf(library)),
                           committed::kHard, got,
                           std::vector<std::uint64_t>(committed::kHardBlock.begin(),
                                                      committed::kHardBlock.end()),
                           [&](std::size_t b) { return escaped(run.hard[b * kHardBlock]); }) &&
           ok;
}

bool sameDigest(const char* who, const std::string& what, std::uint64_t got, std::uint64_t want) {
    if (got == want) {
        std::cout << what << ": " << who << "'s digest " << hex(got) << " as committed\n";
        return true;
    }
    std::cout << "FAILED " << what << ": " << who << "'s digest " << hex(got) << ", committed "
              << hex(want) << "\n";
    return false;
}

// The listings' digests, the reader's (or the library's), against the
// committed ones: per length up to `lengths`, and the hard decimals.
bool listingsAsCommitted(const Run& run, int lengths, bool library) {
    const char* const who = library ? "libstdc++ >>" : "reader";
    const Part part = listingsOf(library);
    bool ok = true;
    for (int n = 0; n <= lengths; ++n) {
        const auto at = static_cast<std::size_t>(n);
        const BlockResult& result = run.listed.at(at);
        const std::string what = "listings of length " + std::to_string(n) + " (" +
                                 std::to_string(result.complete) + ")";
        if (result.complete != listings::kCount.at(at)) {
            std::cout << "FAILED " << what << ": " << listings::kCount.at(at)
                      << " complete numbers committed\n";
            ok = false;
        }
        ok = sameDigest(who, what, result.*part, listings::kLength.at(at)) && ok;
    }
    const std::string what =
        "listings of the hard decimals (" + std::to_string(run.hard.size()) + ")";
    return sameDigest(who, what, combined(run.hardResults, 0, run.hardResults.size(), part),
                      listings::kHard) &&
           ok;
}

// The complete numbers that the syntax finds are all those that the
// enumeration read whole, length by length.
bool everyCompleteNumberListed(const Run& run) {
    bool ok = true;
    const std::size_t symbols = run.alphabet.size();
    for (int n = 0; n <= run.length; ++n) {
        std::uint64_t whole = 0;
        for (std::size_t i = firstBlock(n, symbols); i < lastBlock(n, symbols); ++i) {
            whole += run.enumeration.at(i).complete;
        }
        const std::uint64_t listed = run.listed.at(static_cast<std::size_t>(n)).complete;
        if (whole != listed) {
            std::cout << "FAILED length " << n << ": " << whole
                      << " inputs read whole as a double, " << listed
                      << " complete numbers found by their syntax\n";
            ok = false;
        }
    }
    return ok;
}

int check(const Options& options) {
    Run run{std::string(kAlphabet.begin(), kAlphabet.end()), options.length, {}, {}, {}, {}};
    for (const char c : options.extra) {
        if (run.alphabet.find(c) == std::string::npos) {
            run.alphabet += c;
        }
    }
    const bool extended = run.alphabet.size() != kAlphabet.size();
    if (options.length < kShortestBound) {
        std::cout << "FAILED: length " << options.length << " is below " << kShortestBound << "\n";
        return 2;
    }
    if (!libraryIsOracle() &&
        (extended || options.length > std::min(committed::kLongest, listings::kLongest))) {
        std::cout
            << "FAILED: no committed digest for this enumeration, and no library to compare with\n";
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<Block> blocks = enumerationBlocks(options.length, run.alphabet.size());
    run.enumeration = runAll(blocks.size(), options.threads, [&](std::size_t i, Inventory& item) {
        return runBlock(blocks[i], run.alphabet, true, libraryIsOracle(), item);
    });
    const std::chrono::duration<double> enumerationTime = std::chrono::steady_clock::now() - start;

    run.hard = hardDecimals();
    run.hardResults = readHard(run.hard, options.threads, true, libraryIsOracle());
    const std::chrono::duration<double> readTime = std::chrono::steady_clock::now() - start;
    run.listed =
        listNumbers(run.alphabet, options.length, options.threads, true, libraryIsOracle());
    const std::chrono::duration<double> totalTime = std::chrono::steady_clock::now() - start;

    bool ok = noDifference(run.enumeration, "on a short input");
    ok = noDifference(run.hardResults, "on a hard decimal") && ok;
    ok = noDifference(run.listed, "on a complete number") && ok;
    std::uint64_t counted = 0;
    std::uint64_t complete = 0;
    for (const BlockResult& result : run.enumeration) {
        counted += result.count;
        complete += result.complete;
    }
    const std::uint64_t expected = inputsUpTo(options.length, run.alphabet.size());
    std::cout << "lengths 0 to " << options.length << " over " << run.alphabet.size()
              << " symbols: " << counted << " inputs read as an int and as a double, " << complete
              << " of them complete numbers, listed; the sum of " << run.alphabet.size() << "^n is "
              << expected << (libraryIsOracle() ? "; each compared with libstdc++'s >>" : "")
              << "\n";
    if (counted != expected) {
        std::cout << "FAILED: the enumeration read " << counted << " inputs, not " << expected
                  << "\n";
        ok = false;
    }
    std::cout << "speed: "
              << static_cast<std::uint64_t>(static_cast<double>(counted) / enumerationTime.count())
              << " inputs per second on " << options.threads << " threads (enumeration "
              << enumerationTime.count() << " s, with the hard decimals " << readTime.count()
              << " s, with the listings " << totalTime.count() << " s)\n";
    ok = everyCompleteNumberListed(run) && ok;

    // The committed digests, per length as far as both go.
    const int lengths = extended ? -1 : std::min(options.length, committed::kLongest);
    ok = digestsAsCommitted(run, lengths, false) && ok;
    if (libraryIsOracle()) {
        ok = digestsAsCommitted(run, lengths, true) && ok;
    }
    const int listedLengths = extended ? -1 : std::min(options.length, listings::kLongest);
    ok = listingsAsCommitted(run, listedLengths, false) && ok;
    if (libraryIsOracle()) {
        ok = listingsAsCommitted(run, listedLengths, true) && ok;
    }
    if (lengths >= 0) {
        std::cout << "digests of reads and listings checked for lengths 0 to " << lengths
                  << " and the hard decimals\n";
    } else {
        std::cout << "digests checked for the hard decimals; none committed for this alphabet\n";
    }
    std::cout << (ok ? "passed\n" : "FAILED\n");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: inventory_reader_check --length L [--threads N] [--extra CHARS]\n"
                     "       inventory_reader_check --print-digests L\n"
                     "       inventory_reader_check --print-listing-digests L\n";
        return 2;
    }
    if (options.printDigests >= 0) {
        return printDigests(options.printDigests, options.threads);
    }
    if (options.printListings >= 0) {
        return printListingDigests(options.printListings, options.threads);
    }
    return check(options);
}
