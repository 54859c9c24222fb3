// A number of any length reads in the memory of a short one: the reader keeps
// no more of its characters than a fixed buffer holds. This program replaces
// the global operator new to count the bytes a read asks for, so it is a
// program of its own; and it reads the process's peak resident memory, which
// sees memory however it is taken (malloc, realloc, operator new, mmap).
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <ios>
#include <istream>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>

#ifdef _WIN32
// clang-format off: windows.h first, as psapi.h needs it
#include <windows.h>
#include <psapi.h>
// clang-format on
#else
#include <sys/resource.h>
#endif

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

// The most memory the process has had resident so far, in bytes; 0 where the
// system does not tell. Linux (glibc or libc++, with or without sanitizers):
// getrusage's ru_maxrss, in kilobytes; macOS: the same, in bytes; Windows
// (MSVC, MinGW, and Wine, which takes it from Linux): PeakWorkingSetSize.
std::size_t peakResidentBytes() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) == 0) {
        return 0;
    }
    return counters.PeakWorkingSetSize;
#else
    // NOLINTNEXTLINE(misc-include-cleaner): declared by sys/resource.h, through a glibc header
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) {
        return 0;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc's field shares a union
    const auto peak = usage.ru_maxrss;
#ifdef __APPLE__
    constexpr std::size_t kUnit = 1;
#else
    constexpr std::size_t kUnit = 1024;
#endif
    return peak < 0 ? 0 : static_cast<std::size_t>(peak) * kUnit;
#endif
}

// A field of `length` copies of one digit, handed out from one small block
// again and again: the input itself takes no memory.
class GeneratedField : public std::streambuf {
public:
    explicit GeneratedField(std::size_t length) : left_(length) { block_.fill('7'); }

protected:
    int_type underflow() override {
        if (left_ == 0) {
            return traits_type::eof();
        }
        // No std::min: windows.h may define min as a macro.
        const std::size_t size = left_ < block_.size() ? left_ : block_.size();
        left_ -= size;
        setg(block_.data(), block_.data(), block_.data() + size);
        return traits_type::to_int_type(block_.front());
    }

private:
    std::size_t left_;
    std::array<char, 4096> block_{};
};

template <typename T>
void readGenerated(std::size_t length) {
    GeneratedField field(length);
    std::istream in(&field);
    T value{};
    inventory::readNumber(in, value);
    EXPECT_TRUE(in.eof()) << "the read stopped before the end";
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

// The peak resident memory sees what operator new does not: memory taken by
// malloc, realloc or the system, once it is touched. Measured with fields of
// 16 MiB, an honest read raises it by nothing (a short read first touches the
// code and buffers a read uses), and a field kept raises it by its length:
// 16 MiB on Linux with glibc or libc++ and on MinGW under Wine, 18 MiB under
// the sanitizers, whose shadow memory adds an eighth. It cannot see memory
// reserved and never touched, memory paged out, a rise under a quarter of the
// field (less than a byte kept for every four characters), nor one below a
// peak reached before: hence this test first in its program, and CTest runs
// each test alone. Where the peak is not told, or does not show a field kept,
// the test is skipped.
TEST(ReadingMemoryTest, FieldsOfSixteenMebibytesLeaveThePeakResidentMemoryWhereItWas) {
    constexpr std::size_t kField = std::size_t{16} << 20U;
    readGenerated<int>(2);
    readGenerated<double>(3);
    const std::size_t before = peakResidentBytes();
    if (before == 0) {
        GTEST_SKIP() << "this system does not tell the peak resident memory";
    }
    readGenerated<int>(kField);
    readGenerated<double>(kField);
    const std::size_t afterReads = peakResidentBytes();
    ASSERT_LT(afterReads - before, kField / 4) << "the peak resident bytes rose by so much";

    // What keeping the field takes must show, or nothing was measured.
    std::string kept(kField, '\0');
    GeneratedField field(kField);
    const auto length = static_cast<std::streamsize>(kField);
    ASSERT_EQ(field.sgetn(kept.data(), length), length);
    const std::size_t keptRise = peakResidentBytes() - afterReads;
    if (keptRise < kField / 2) {
        GTEST_SKIP() << "the peak resident memory rose by " << keptRise << " bytes for " << kField
                     << " kept: a read's memory cannot be measured here";
    }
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
