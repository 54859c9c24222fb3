#pragma once

#include <cstdint>
#include <cstring>

namespace inventory::test {

static_assert(sizeof(double) == sizeof(std::uint64_t), "a double is 64 bits");

// Equal down to the bit, so that 0.0 and -0.0 count as different.
inline bool sameBits(double a, double b) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace inventory::test
