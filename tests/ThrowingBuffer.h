#pragma once

#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

namespace inventory::test {

// What ThrowingAfterText throws.
class BufferFault : public std::runtime_error {
public:
    BufferFault() : std::runtime_error("the stream buffer failed") {}
};

// A device that fails in the middle of a read: hands out its text, then
// throws where a plain buffer would report the end of input.
class ThrowingAfterText : public std::streambuf {
public:
    explicit ThrowingAfterText(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

    std::string unread() const { return {gptr(), egptr()}; }

protected:
    int_type underflow() override { throw BufferFault(); }

private:
    std::string text_;
};

}  // namespace inventory::test
