#pragma once

#include <ios>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "Inventory.h"

namespace inventory::test {

// Formats numbers as the library does, keeping a copy of the text of each
// floating-point one: what a listing makes of its doubles, whatever the words
// around them.
class FloatingPointCopies : public std::num_put<char> {
public:
    // refs 1: the locales that hold it never delete it; it outlives them.
    explicit FloatingPointCopies(std::vector<std::string>& copies)
        : std::num_put<char>(1), copies_(&copies) {}

protected:
    using std::num_put<char>::do_put;
    iter_type do_put(iter_type out, std::ios_base& str, char_type fill,
                     double value) const override {
        return copied(out, str, fill, value);
    }
    iter_type do_put(iter_type out, std::ios_base& str, char_type fill,
                     long double value) const override {
        return copied(out, str, fill, value);
    }

private:
    template <typename T>
    iter_type copied(iter_type out, std::ios_base& str, char_type fill, T value) const {
        std::stringbuf text;
        std::num_put<char>::do_put(iter_type(&text), str, fill, value);
        copies_->push_back(text.str());
        for (const char c : copies_->back()) {
            *out = c;
            ++out;
        }
        return out;
    }

    std::vector<std::string>* copies_;
};

// Lists items with operator<<, each on a stream as fresh as a new one, and
// keeps the text of each floating-point number in the last listing.
class NumberListing {
public:
    NumberListing() { out_.imbue(std::locale(out_.getloc(), &copies_)); }
    NumberListing(const NumberListing&) = delete;
    NumberListing& operator=(const NumberListing&) = delete;
    ~NumberListing() = default;

    std::string list(const Inventory& item) {
        numbers_.clear();
        out_.str("");
        out_.clear();
        // The listing leaves its notation on the stream: back to a new one's.
        out_.flags(fresh_.flags());
        out_.precision(fresh_.precision());
        out_.width(fresh_.width());
        out_.fill(fresh_.fill());
        out_ << item;
        return out_.str();
    }
    // The floating-point numbers of the last listing, in order, as formatted.
    const std::vector<std::string>& numbers() const { return numbers_; }

private:
    std::vector<std::string> numbers_;
    FloatingPointCopies copies_{numbers_};
    const std::ostringstream fresh_;
    std::ostringstream out_;
};

}  // namespace inventory::test
