// Printed by `inventory_reader_check --print-listing-digests 8` from libstdc++'s own >>.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace inventory::test::listings {

constexpr int kLongest = 8;
constexpr std::size_t kSymbols = 14;

// Per length: the listing of each complete number, and how many there are.
constexpr std::array<std::uint64_t, 9> kLength = {
    0xcbf29ce484222325ULL, 0x67e5879dc644324eULL, 0xef3f35ddc98b1bf0ULL,
    0xb1b7b9a3dae77157ULL, 0xa3a501ce1ae61cd5ULL, 0x82b73a3750902977ULL,
    0x2546ae40edd067bbULL, 0xb6f8c3f12d15b095ULL, 0x73dd349a292ba0c8ULL,
};
constexpr std::array<std::uint64_t, 9> kCount = {
    0, 3, 27, 156, 825, 4044, 17997, 73596, 282489,
};

// The listing of each hard decimal.
constexpr std::uint64_t kHard = 0x7614b77a9cd6036aULL;

}  // namespace inventory::test::listings
