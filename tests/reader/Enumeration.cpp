// Every input up to a length over the alphabet, read as an int and as a
// double, in blocks that threads share out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Inventory.h"
#include "ReaderCheck.h"

namespace inventory::test::reader {

namespace {

// A block: the inputs of one length that start with one character.
struct Block {
    int length;
    std::size_t first;
};

std::vector<Block> enumerationBlocks(int longest, std::size_t symbols) {
    std::vector<Block> blocks{{0, 0}};
    for (int length = 1; length <= longest; ++length) {
        for (std::size_t first = 0; first < symbols; ++first) {
            blocks.push_back({length, first});
        }
    }
    return blocks;
}

// Every input of the block's length that starts with its first character.
BlockResult runBlock(const Block& block, const std::string& alphabet, bool reader, bool library,
                     Inventory& item) {
    BlockReader blockReader(reader, library, item);
    const auto length = static_cast<std::size_t>(block.length);
    std::string text(length, alphabet[0]);
    std::vector<std::size_t> at(length, 0);
    if (length > 0) {
        text[0] = alphabet[block.first];
    }
    for (bool carried = false; !carried;) {
        blockReader.take(text, true, Listing::none);
        // The next input: the last character fastest, the first one fixed.
        carried = true;
        for (std::size_t position = length; carried && position > 1;) {
            --position;
            carried = ++at[position] == alphabet.size();
            if (carried) {
                at[position] = 0;
            }
            text[position] = alphabet[at[position]];
        }
    }
    return blockReader.finish();
}

}  // namespace

std::vector<BlockResult> enumerate(const std::string& alphabet, int longest, unsigned threads,
                                   bool reader, bool library) {
    const std::vector<Block> blocks = enumerationBlocks(longest, alphabet.size());
    return runAll(blocks.size(), threads, [&](std::size_t i, Inventory& item) {
        return runBlock(blocks[i], alphabet, reader, library, item);
    });
}

std::size_t firstBlock(int length, std::size_t symbols) {
    return length == 0 ? 0 : 1 + (static_cast<std::size_t>(length - 1) * symbols);
}

std::size_t lastBlock(int length, std::size_t symbols) {
    return length == 0 ? 1 : firstBlock(length, symbols) + symbols;
}

std::uint64_t inputsUpTo(int longest, std::uint64_t symbols) {
    std::uint64_t total = 0;
    std::uint64_t power = 1;
    for (int n = 0; n <= longest; ++n) {
        total += power;
        power *= symbols;
    }
    return total;
}

}  // namespace inventory::test::reader
