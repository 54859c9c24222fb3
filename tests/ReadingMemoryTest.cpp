// A number of any length reads in the memory of a short one: the reader keeps
// none of its characters. This program replaces the global operator new to
// count the bytes a read asks for, so it is a program of its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "NumberReader.h"

namespace {

struct Allocations {
    bool counting = false;
    std::size_t bytes = 0;
};

Allocations& allocations() {
    static Allocations counted;
    return counted;
}

}  // namespace

// Every form of new and delete that is not aligned, made of malloc and free:
// where a sanitizer brings its own, none of them may be left to it.
// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
    if (allocations().counting) {
        allocations().bytes += size;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new(std::size_t size) {
    if (void* memory = ::operator new(size, std::nothrow)) {
        return memory;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return ::operator new(size, tag);
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t /*size*/) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept { std::free(memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

namespace {

using inventory::readNumber;

// The bytes operator new hands out while `typed` is read as a T.
template <typename T>
std::size_t bytesToRead(const std::string& typed) {
    std::istringstream in(typed);
    T value{};
    allocations() = {true, 0};
    readNumber(in, value);
    const std::size_t bytes = allocations().bytes;
    allocations() = {};
    // The whole field was read, up to the end of the input.
    EXPECT_TRUE(in.eof()) << "the read stopped before the end";
    return bytes;
}

TEST(ReadingMemoryTest, AMillionCharactersReadInTheMemoryOfAShortNumber) {
    const std::string million(1000000, '7');
    const std::string zeros(1000000, '0');
    const std::size_t shortInt = bytesToRead<int>("12");
    const std::size_t shortDouble = bytesToRead<double>("3.5");
    for (const std::string& typed : {million, "-" + zeros + "12"}) {
        SCOPED_TRACE("int of " + std::to_string(typed.size()) + " characters");
        EXPECT_EQ(bytesToRead<int>(typed), shortInt);
    }
    const std::string doubles[] = {million, "." + million, "0." + zeros + "5", "1e" + million,
                                   million + "." + million + "e-" + zeros + "1"};
    for (const std::string& typed : doubles) {
        SCOPED_TRACE("double of " + std::to_string(typed.size()) +
                     " characters: " + typed.substr(0, 3));
        EXPECT_EQ(bytesToRead<double>(typed), shortDouble);
    }
}

}  // namespace
