// The complete numbers among the inputs, found from the syntax of a number
// rather than among all the inputs: the ones the check lists.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Inventory.h"
#include "ReaderCheck.h"

namespace inventory::test::reader {

namespace {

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

}  // namespace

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

}  // namespace inventory::test::reader
