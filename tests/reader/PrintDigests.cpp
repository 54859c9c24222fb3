// Prints the committed digests, from libstdc++'s own `>>`, never from the
// reader:
//
//   inventory_reader_digests reads|listings L [FILE]
//
// The targets reader-digests and listing-digests write them into the sources
// (ReaderCheckMain.cpp says when each changes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ReaderCheck.h"

namespace {

using namespace inventory::test::reader;

// Items per line: clang-format leaves the headers as printed (clang-format off).
constexpr std::size_t kPerLine = 4;

// The items are already C++ literals, and their number becomes the array's bound, so the two
// cannot disagree in the printed header. With four to a line, nine items take lines of 4, 4 and 1.
void printArray(std::ostream& out, const char* name, const std::vector<std::string>& items) {
    out << "constexpr std::array<std::uint64_t, " << items.size() << "> " << name << " = {";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out << (i % kPerLine == 0 ? "\n    " : " ") << items[i] << ",";
    }
    out << "\n};\n";
}

// The suffix makes the printed literal an unsigned 64-bit constant, matching the element type that
// printArray declares.
std::string hexItem(std::uint64_t value) { return hex(value) + "ULL"; }

// `part` is a pointer to a member of BlockResult, so the same loop serves the reads and the
// listings; the items keep the order of the results.
std::vector<std::string> hexItems(const std::vector<BlockResult>& results, Part part) {
    std::vector<std::string> items;
    items.reserve(results.size());
    for (const BlockResult& result : results) {
        items.push_back(hexItem(result.*part));
    }
    return items;
}

// Opens the namespace that printReads and printListings close themselves after their last
// constant, so a change to one end needs the same change at the other.
void printHeader(std::ostream& out, const char* what, int longest, const char* space) {
    out << "// Printed by `inventory_reader_digests " << what << " " << longest
        << "` from libstdc++'s own >>.\n// clang-format off\n"
        << "#pragma once\n\n#include <array>\n#include <cstddef>\n#include <cstdint>\n\n"
        << "namespace inventory::test::" << space << " {\n\n"
        << "constexpr int kLongest = " << longest << ";\n"
        << "constexpr std::size_t kSymbols = " << kAlphabet.size() << ";\n\n";
}

// The digests of the reads: per length, per block, and of the hard decimals.
void printReads(std::ostream& out, int longest, unsigned threads) {
    const std::string alphabet(kAlphabet.begin(), kAlphabet.end());
    // The last two arguments turn the reader off and the library on, so the digests rest on >>
    // alone.
    const std::vector<BlockResult> results = enumerate(alphabet, longest, threads, false, true);
    std::vector<std::string> hard = hardDecimals();
    const std::vector<BlockResult> hardResults =
        readHard(hard, threads, false, true, Listing::none);
    const Part part = readsOf(true);
    std::vector<std::string> lengths;
    for (int n = 0; n <= longest; ++n) {
        // Each length owns a contiguous run of blocks. With 14 symbols, length 0 is block 0,
        // length 1 is blocks 1 to 14 and length 2 is blocks 15 to 28; lastBlock gives the index
        // just past the run.
        lengths.push_back(hexItem(combined(results, firstBlock(n, alphabet.size()),
                                           lastBlock(n, alphabet.size()), part)));
    }
    printHeader(out, "reads", longest, "digests");
    out << "// Per length: all its inputs.\n";
    printArray(out, "kLength", lengths);
    out << "\n// Per block: the empty input, then per length each first character.\n";
    printArray(out, "kBlock", hexItems(results, part));
    out << "\nconstexpr std::size_t kHardCount = " << hard.size() << ";\n"
        << "constexpr std::uint64_t kHard = "
        << hexItem(combined(hardResults, 0, hardResults.size(), part)) << ";\n";
    printArray(out, "kHardBlock", hexItems(hardResults, part));
    out << "\n}  // namespace inventory::test::digests\n";
}

// The digests of the listings: per length, and of the hard decimals.
void printListings(std::ostream& out, int longest, unsigned threads) {
    const std::string alphabet(kAlphabet.begin(), kAlphabet.end());
    // Here a block is a whole length, from 0 to `longest`, so the results are printed as they
    // come, without the combining that printReads needs. A longest length of 8 gives nine entries.
    const std::vector<BlockResult> listed = listNumbers(alphabet, longest, threads, false, true);
    // The generator's seed is fixed, so these are the same decimals, in the same order, as those
    // printReads digests.
    std::vector<std::string> hard = hardDecimals();
    const std::vector<BlockResult> hardResults =
        readHard(hard, threads, false, true, Listing::always);
    const Part part = listingsOf(true);
    std::vector<std::string> counts;
    counts.reserve(listed.size());
    for (const BlockResult& result : listed) {
        // Counts are printed as plain decimal numbers, unlike the digests, which go through
        // hexItem.
        counts.push_back(std::to_string(result.complete));
    }
    printHeader(out, "listings", longest, "listings");
    out << "// Per length: the numbers in the listing of each complete number, and how many\n"
           "// complete numbers there are.\n";
    printArray(out, "kLength", hexItems(listed, part));
    printArray(out, "kCount", counts);
    out << "\n// The numbers in the listing of each hard decimal.\n"
        << "constexpr std::uint64_t kHard = "
        << hexItem(combined(hardResults, 0, hardResults.size(), part)) << ";\n\n"
        << "}  // namespace inventory::test::listings\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2 || args.size() > 3 || (args[0] != "reads" && args[0] != "listings")) {
        std::cerr << "usage: inventory_reader_digests reads|listings L [FILE]\n";
        return 2;
    }
    // Tested before any work is done, so a build with another library prints nothing that could be
    // committed. Status 2 means the program was called or built wrongly, 1 that the output could
    // not be written.
    if (!libraryIsOracle()) {
        std::cerr << "the committed digests are libstdc++'s answers: print them with a libstdc++ "
                     "build (the test preset with GCC)\n";
        return 2;
    }
    const int longest = std::stoi(args[1]);
    // hardware_concurrency may return 0 when the number is unknown, and at least one thread is
    // needed.
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    // The whole header is built in memory before the file is opened, so a run that stops during
    // the reads leaves the existing file untouched.
    std::ostringstream out;
    if (args[0] == "reads") {
        printReads(out, longest, threads);
    } else {
        printListings(out, longest, threads);
    }
    if (args.size() == 2) {
        std::cout << out.str();
        // Flushing first brings out a write error that buffering would hide, so that it reaches
        // the exit status.
        return std::cout.flush() ? 0 : 1;
    }
    // Binary mode keeps each "\n" a single byte on Windows too, so the header is the same wherever
    // it is printed.
    std::ofstream file(args[2], std::ios::binary);
    file << out.str();
    // Closing writes out what is still buffered and sets the stream's fail state if that fails, so
    // the test has to come after it. The same test catches a file that could not be opened, since
    // the fail state stays set.
    file.close();
    if (!file) {
        std::cerr << "could not write " << args[2] << "\n";
        return 1;
    }
    std::cout << "wrote " << args[2] << "\n";
    return 0;
}
