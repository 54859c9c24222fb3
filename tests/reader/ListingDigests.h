// Printed by `inventory_reader_digests listings 8` from libstdc++'s own >>.
// clang-format off
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace inventory::test::listings {

constexpr int kLongest = 8;
constexpr std::size_t kSymbols = 14;

// Per length: the numbers in the listing of each complete number, and how many
// complete numbers there are.
constexpr std::array<std::uint64_t, 9> kLength = {
    0xcbf29ce484222325ULL, 0xcd7e4fe639c2a706ULL, 0x41c332374cb7c324ULL, 0x91a54be21ad2a19bULL,
    0xccb24e90dd50bab3ULL, 0x250f86fd74e09161ULL, 0x4cb6fb0f9fe4a42fULL, 0x639315a133a34b71ULL,
    0x3cd0e2749d1a9bbaULL,
};
constexpr std::array<std::uint64_t, 9> kCount = {
    0, 3, 27, 156,
    825, 4044, 17997, 73596,
    282489,
};

// The numbers in the listing of each hard decimal.
constexpr std::uint64_t kHard = 0xc13c80551c179824ULL;

}  // namespace inventory::test::listings
