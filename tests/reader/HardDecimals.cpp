// Long, hard decimals, made here the same on every platform: around the
// halfway points between adjacent doubles, exact ties, subnormals, both ends
// of the range and past the largest double.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Inventory.h"
#include "ReaderCheck.h"

namespace inventory::test::reader {

namespace {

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

}  // namespace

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

std::vector<BlockResult> readHard(std::vector<std::string>& hard, unsigned threads, bool reader,
                                  bool library, Listing listing) {
    return runAll((hard.size() + kHardBlock - 1) / kHardBlock, threads,
                  [&](std::size_t b, Inventory& item) {
                      BlockReader blockReader(reader, library, item);
                      const std::size_t end = std::min(hard.size(), (b + 1) * kHardBlock);
                      for (std::size_t i = b * kHardBlock; i < end; ++i) {
                          blockReader.take(hard[i], false, listing);
                      }
                      return blockReader.finish();
                  });
}

}  // namespace inventory::test::reader
