// What the reader check's parts share: the alphabet, the digests, and a block
// of inputs read by the reader and by the library (Reads.cpp). What the check
// is, and how to run it, is in ReaderCheckMain.cpp.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "Inventory.h"
#include "ListedNumbers.h"

namespace inventory::test::reader {

// Whether the library's own >> reads as the console entry must (libstdc++).
bool libraryIsOracle();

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

// One of a block's digests: of the reader's reads or listings, or the library's.
using Part = std::uint64_t BlockResult::*;
Part readsOf(bool library);
Part listingsOf(bool library);
// The digest of the blocks [from, to): of their digests, in order.
std::uint64_t combined(const std::vector<BlockResult>& results, std::size_t from, std::size_t to,
                       Part part);

// Which doubles read are listed.
enum class Listing : std::uint8_t { none, whenComplete, always };

// Reads from text that is replaced for each input, without a new buffer.
class TextBuffer : public std::streambuf {
public:
    void reset(char* text, std::size_t size) { setg(text, text, text + size); }
    std::size_t taken() const { return static_cast<std::size_t>(gptr() - eback()); }
};

// Reads each input given with the reader, the library or both (as an int and
// as a double, or as a double alone), and folds what each stored into the
// block's digests of reads, and the numbers of its listing into those of
// listings.
class BlockReader {
public:
    BlockReader(bool reader, bool library, Inventory& item)
        : useReader_(reader), useLibrary_(library), item_(&item) {}
    void take(std::string& text, bool asInt, Listing listing);
    BlockResult finish();

private:
    bool useReader_;
    bool useLibrary_;
    TextBuffer buffer_;
    std::istream in_{&buffer_};
    Inventory* item_;
    NumberListing listing_;
    Digest readerDigest_;
    Digest libraryDigest_;
    Digest readerListings_;
    Digest libraryListings_;
    BlockResult result_;
};

// Runs `work` on each index from 0 to count - 1 on `threads` threads, each
// with an item of its own to list doubles with; the results stay in index
// order, whatever the threads.
std::vector<BlockResult> runAll(std::size_t count, unsigned threads,
                                const std::function<BlockResult(std::size_t, Inventory&)>& work);

std::string escaped(const std::string& text);
std::string hex(std::uint64_t value);

// The enumeration (Enumeration.cpp): every input up to `longest` characters
// over `alphabet`, read as an int and as a double, in blocks: the empty
// input, then per length each first character in the alphabet's order.
std::vector<BlockResult> enumerate(const std::string& alphabet, int longest, unsigned threads,
                                   bool reader, bool library);
// The blocks of inputs `length` characters long: [firstBlock, lastBlock).
std::size_t firstBlock(int length, std::size_t symbols);
std::size_t lastBlock(int length, std::size_t symbols);
// The sum of symbols^n for n from 0 to longest, counted without the enumeration.
std::uint64_t inputsUpTo(int longest, std::uint64_t symbols);

// The number syntax (NumberSyntax.cpp): every complete number up to
// `longest` characters over `alphabet`, read as a double and listed; one
// result per length.
std::vector<BlockResult> listNumbers(const std::string& alphabet, int longest, unsigned threads,
                                     bool reader, bool library);

// The hard decimals (HardDecimals.cpp), the same on every platform, read as
// a double in blocks of kHardBlock, and listed if `listing` says so.
std::vector<std::string> hardDecimals();
std::vector<BlockResult> readHard(std::vector<std::string>& hard, unsigned threads, bool reader,
                                  bool library, Listing listing);

// The verdicts (Verdict.cpp), each on the inputs of `alphabet` up to
// `length` characters, read on `threads` threads, and with the library's >>
// too where `library` says. Each prints what it found and whether that is as
// committed, and returns whether it is. The short inputs and the listings
// give how many complete numbers each length has.
struct Check {
    std::string alphabet;
    int length = 0;
    unsigned threads = 1;
    bool library = false;
};
bool checkShortInputs(const Check& check, std::vector<std::uint64_t>& complete);
bool checkHardDecimals(const Check& check);
bool checkListings(const Check& check, std::vector<std::uint64_t>& complete);
// As many complete numbers, length by length, found both ways.
bool sameComplete(const std::vector<std::uint64_t>& read, const std::vector<std::uint64_t>& found);

}  // namespace inventory::test::reader
