// The verdict: the reader against the library's >> where it is libstdc++
// (but with --digests-only), and on every library the reads and listings
// against the committed digests (libstdc++'s answers). A digest names the
// first block that differs, and, where a digest may change on purpose, the
// command that prints the new one.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "ListingDigests.h"
#include "ReaderCheck.h"
#include "ReaderDigests.h"

namespace inventory::test::reader {

namespace {

namespace committed = inventory::test::digests;
namespace listings = inventory::test::listings;

using Clock = std::chrono::steady_clock;

const char* who(bool library) { return library ? "libstdc++ >>" : "reader"; }

// Whether `alphabet` is the committed one, whose digests there are.
bool isCommitted(const std::string& alphabet) {
    return alphabet == std::string(kAlphabet.begin(), kAlphabet.end());
}

void printTime(const char* what, std::uint64_t inputs, Clock::time_point start, unsigned threads) {
    const std::chrono::duration<double> seconds = Clock::now() - start;
    std::cout << what << ": " << inputs << " inputs in " << seconds.count() << " s on " << threads
              << " threads, "
              << static_cast<std::uint64_t>(static_cast<double>(inputs) / seconds.count())
              << " per second\n";
}

std::uint64_t inputs(const std::vector<BlockResult>& results) {
    std::uint64_t count = 0;
    for (const BlockResult& result : results) {
        count += result.count;
    }
    return count;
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

bool sameDigest(const char* who, const std::string& what, std::uint64_t got, std::uint64_t want) {
    if (got == want) {
        std::cout << what << ": " << who << "'s digest " << hex(got) << " as committed\n";
        return true;
    }
    std::cout << "FAILED " << what << ": " << who << "'s digest " << hex(got) << ", committed "
              << hex(want) << "\n";
    return false;
}

// Checks `got` (the reader's or the library's digests) against the committed
// ones; on a difference, names the first block that differs.
template <typename FirstOfBlock>
bool sameAsCommitted(const char* who, const std::string& what, std::uint64_t got,
                     std::uint64_t want, const std::vector<std::uint64_t>& gotBlocks,
                     const std::vector<std::uint64_t>& wantBlocks, FirstOfBlock firstOfBlock) {
    if (sameDigest(who, what, got, want)) {
        return true;
    }
    for (std::size_t i = 0; i < gotBlocks.size() && i < wantBlocks.size(); ++i) {
        if (gotBlocks[i] != wantBlocks[i]) {
            std::cout << "  first block that differs starts with input " << firstOfBlock(i) << "\n";
            return false;
        }
    }
    std::cout << "  every block as committed: the committed digest of them all is off\n";
    return false;
}

std::vector<std::uint64_t> blocksOf(const std::vector<BlockResult>& results, std::size_t from,
                                    std::size_t to, Part part) {
    std::vector<std::uint64_t> blocks;
    for (std::size_t i = from; i < to; ++i) {
        blocks.push_back(results[i].*part);
    }
    return blocks;
}

void explainReads() {
    std::cout << "The committed digests of the reads are libstdc++'s answers: they change only\n"
                 "with the alphabet, the hard decimals or the way reads fold in. After such a\n"
                 "change, a libstdc++ build prints them anew (some 180 s of processor time):\n"
                 "  cmake --build --preset test --target reader-digests\n";
}

// The enumeration's reads, the reader's or the library's, against the
// committed digests per length up to `lengths`.
bool readsAsCommitted(const std::vector<BlockResult>& results, const std::string& alphabet,
                      int lengths, bool library) {
    bool ok = true;
    for (int n = 0; n <= lengths; ++n) {
        const std::size_t from = firstBlock(n, alphabet.size());
        const std::size_t to = lastBlock(n, alphabet.size());
        ok =
            sameAsCommitted(who(library), "length " + std::to_string(n),
                            combined(results, from, to, readsOf(library)),
                            committed::kLength.at(static_cast<std::size_t>(n)),
                            blocksOf(results, from, to, readsOf(library)),
                            std::vector<std::uint64_t>(committed::kBlock.begin() + from,
                                                       committed::kBlock.begin() + to),
                            [&](std::size_t i) { return escaped(results[from + i].firstInput); }) &&
            ok;
    }
    return ok;
}

// Of each length up to `lengths`: as many complete numbers as committed.
bool completeAsCommitted(const std::vector<std::uint64_t>& complete, int lengths, const char* how) {
    bool ok = true;
    for (int n = 0; n <= lengths; ++n) {
        const auto at = static_cast<std::size_t>(n);
        if (complete.at(at) != listings::kCount.at(at)) {
            std::cout << "FAILED length " << n << ": " << complete.at(at) << " complete numbers "
                      << how << ", " << listings::kCount.at(at) << " committed\n";
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool checkShortInputs(const Check& check, std::vector<std::uint64_t>& complete) {
    const auto start = Clock::now();
    const std::vector<BlockResult> results =
        enumerate(check.alphabet, check.length, check.threads, true, check.library);
    const std::uint64_t counted = inputs(results);
    const std::size_t symbols = check.alphabet.size();
    complete.clear();
    for (int n = 0; n <= check.length; ++n) {
        std::uint64_t whole = 0;
        for (std::size_t i = firstBlock(n, symbols); i < lastBlock(n, symbols); ++i) {
            whole += results.at(i).complete;
        }
        complete.push_back(whole);
    }
    std::cout << "lengths 0 to " << check.length << " over " << symbols << " symbols: " << counted
              << " inputs read as an int and as a double"
              << (check.library ? ", each compared with libstdc++'s >>" : "") << "\n";
    printTime("speed", counted, start, check.threads);

    bool ok = noDifference(results, "on a short input");
    const std::uint64_t expected = inputsUpTo(check.length, symbols);
    if (counted != expected) {
        std::cout << "FAILED: the enumeration read " << counted << " inputs, not the sum of "
                  << symbols << "^n, " << expected << "\n";
        ok = false;
    }
    if (!isCommitted(check.alphabet)) {
        std::cout << "no digest committed for this alphabet\n";
        return ok;
    }
    const int lengths = std::min(check.length, committed::kLongest);
    bool digests = readsAsCommitted(results, check.alphabet, lengths, false);
    if (check.library) {
        digests = readsAsCommitted(results, check.alphabet, lengths, true) && digests;
    }
    if (!digests) {
        explainReads();
    }
    return completeAsCommitted(complete, std::min(lengths, listings::kLongest), "read whole") &&
           digests && ok;
}

bool checkHardDecimals(const Check& check) {
    const auto start = Clock::now();
    std::vector<std::string> hard = hardDecimals();
    const std::vector<BlockResult> results =
        readHard(hard, check.threads, true, check.library, Listing::none);
    printTime("hard decimals", hard.size(), start, check.threads);

    bool ok = noDifference(results, "on a hard decimal");
    if (hard.size() != committed::kHardCount) {
        std::cout << "FAILED: " << hard.size() << " hard decimals, committed "
                  << committed::kHardCount << "\n";
        ok = false;
    }
    const std::string what = "hard decimals (" + std::to_string(hard.size()) + ")";
    const std::vector<std::uint64_t> want(committed::kHardBlock.begin(),
                                          committed::kHardBlock.end());
    bool digests = true;
    for (const bool library : {false, true}) {
        if (library && !check.library) {
            break;
        }
        const Part part = readsOf(library);
        digests =
            sameAsCommitted(who(library), what, combined(results, 0, results.size(), part),
                            committed::kHard, blocksOf(results, 0, results.size(), part), want,
                            [&](std::size_t b) { return escaped(hard[b * kHardBlock]); }) &&
            digests;
    }
    if (!digests) {
        explainReads();
    }
    return digests && ok;
}

bool checkListings(const Check& check, std::vector<std::uint64_t>& complete) {
    const auto start = Clock::now();
    const std::vector<BlockResult> listed =
        listNumbers(check.alphabet, check.length, check.threads, true, check.library);
    std::vector<std::string> hard = hardDecimals();
    const std::vector<BlockResult> hardListed =
        readHard(hard, check.threads, true, check.library, Listing::always);
    printTime("listings", inputs(listed) + hard.size(), start, check.threads);

    bool ok = noDifference(listed, "on a complete number");
    ok = noDifference(hardListed, "on a hard decimal") && ok;
    complete.clear();
    for (const BlockResult& result : listed) {
        complete.push_back(result.complete);
    }
    const int lengths =
        isCommitted(check.alphabet) ? std::min(check.length, listings::kLongest) : -1;
    ok = completeAsCommitted(complete, lengths, "found by their syntax") && ok;
    bool digests = true;
    for (const bool library : {false, true}) {
        if (library && !check.library) {
            break;
        }
        const Part part = listingsOf(library);
        for (int n = 0; n <= lengths; ++n) {
            const auto at = static_cast<std::size_t>(n);
            const std::string what = "listings of length " + std::to_string(n) + " (" +
                                     std::to_string(listed.at(at).complete) + ")";
            digests =
                sameDigest(who(library), what, listed.at(at).*part, listings::kLength.at(at)) &&
                digests;
        }
        const std::string what =
            "listings of the hard decimals (" + std::to_string(hard.size()) + ")";
        digests = sameDigest(who(library), what, combined(hardListed, 0, hardListed.size(), part),
                             listings::kHard) &&
                  digests;
    }
    if (!digests) {
        std::cout << "The committed digests hold the numbers of each listing as libstdc++ formats\n"
                     "them. If the listing's numbers are meant to change, a libstdc++ build\n"
                     "prints their digests anew, and every other library must then agree:\n"
                     "  cmake --build --preset test --target listing-digests\n";
    }
    return digests && ok;
}

bool sameComplete(const std::vector<std::uint64_t>& read, const std::vector<std::uint64_t>& found) {
    bool ok = true;
    for (std::size_t n = 0; n < read.size() && n < found.size(); ++n) {
        if (read[n] != found[n]) {
            std::cout << "FAILED length " << n << ": " << read[n]
                      << " inputs read whole as a double, " << found[n]
                      << " complete numbers found by their syntax\n";
            ok = false;
        }
    }
    return ok && read.size() == found.size();
}

}  // namespace inventory::test::reader
