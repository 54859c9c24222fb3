#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace inventory::test {

// One part of a RepeatedText: `text`, `times` times over.
struct Piece {
    std::string text;
    std::uint64_t times = 1;
};

// Input of any length made on the fly from a few pieces, a block at a time:
// a hundred million digits cost the block, not a hundred megabytes.
class RepeatedText : public std::streambuf {
public:
    explicit RepeatedText(std::vector<Piece> pieces) : pieces_(std::move(pieces)) {}

    std::uint64_t size() const {
        std::uint64_t total = 0;
        for (const Piece& piece : pieces_) {
            total += piece.text.size() * piece.times;
        }
        return total;
    }

    // Characters the reads took so far.
    std::uint64_t taken() const {
        return handedOut_ - static_cast<std::uint64_t>(egptr() - gptr());
    }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        std::size_t filled = 0;
        while (filled < block_.size() && piece_ < pieces_.size()) {
            const Piece& piece = pieces_[piece_];
            if (done_ == piece.times || piece.text.empty()) {
                ++piece_;
                done_ = 0;
                continue;
            }
            if (piece.text.size() == 1) {
                // A run of one character, the usual long piece: filled at once.
                const auto count =
                    std::min<std::uint64_t>(piece.times - done_, block_.size() - filled);
                std::fill_n(block_.data() + filled, count, piece.text[0]);
                filled += static_cast<std::size_t>(count);
                done_ += count;
                continue;
            }
            const std::size_t count = std::min(piece.text.size() - offset_, block_.size() - filled);
            std::memcpy(block_.data() + filled, piece.text.data() + offset_, count);
            filled += count;
            offset_ += count;
            if (offset_ == piece.text.size()) {
                offset_ = 0;
                ++done_;
            }
        }
        if (filled == 0) {
            return traits_type::eof();
        }
        handedOut_ += filled;
        setg(block_.data(), block_.data(), block_.data() + filled);
        return traits_type::to_int_type(block_[0]);
    }

private:
    std::vector<Piece> pieces_;
    std::size_t piece_ = 0;   // the piece being handed out
    std::uint64_t done_ = 0;  // its repetitions handed out
    std::size_t offset_ = 0;  // within the repetition being handed out
    std::uint64_t handedOut_ = 0;
    std::array<char, 65536> block_{};
};

}  // namespace inventory::test
