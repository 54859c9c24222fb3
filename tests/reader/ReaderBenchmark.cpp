// The number reader's peak memory and time on long input, beside the
// library's own >>: the three reads of the console entry, with one field
// typed 10^3, 10^6 or 10^8 characters long. Each measurement runs in a
// process of its own, whose peak resident memory is its own.
//
//   inventory_reader_benchmark [CHARACTERS...]     (10^3, 10^6 and 10^8 by default)
//
// A benchmark, not a test: its times vary with the machine and with what
// else runs on it. Compare builds of the same type on the same machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <istream>
#include <string>
#include <vector>

#include "NumberReader.h"
#include "RepeatedText.h"

namespace {

using inventory::test::Piece;
using inventory::test::RepeatedText;

enum class Field : std::uint8_t { itemNumber, quantity, cost };

const char* name(Field field) {
    switch (field) {
        case Field::itemNumber:
            return "item number";
        case Field::quantity:
            return "quantity";
        default:
            return "cost";
    }
}

// The entry's input, "7 12 0.5", with `field` typed `length` characters
// long: leading zeros before an item number or a quantity, threes after the
// point of a cost. Every read stays in range, so all three take place.
std::vector<Piece> entry(Field field, std::uint64_t length) {
    const std::uint64_t padding = length - 2;
    switch (field) {
        case Field::itemNumber:
            return {{"0", padding}, {"07 12 0.5\n"}};
        case Field::quantity:
            return {{"7 "}, {"0", padding}, {"12 0.5\n"}};
        default:
            return {{"7 12 0."}, {"3", padding}, {"\n"}};
    }
}

struct Measure {
    double seconds = 0.0;  // per entry
    double peakMegabytes = 0.0;
    bool readAsTyped = false;
};

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): glibc declares it in a union
    const auto peak = static_cast<double>(usage.ru_maxrss);
#ifdef __APPLE__
    return peak / 1e6;  // bytes
#else
    return peak / 1e3;  // kilobytes
#endif
}

// The entry's three reads, `times` over, with the reader or with >>.
Measure run(Field field, std::uint64_t length, bool library, int times) {
    Measure measure;
    measure.readAsTyped = true;
    std::chrono::duration<double> spent{};
    for (int i = 0; i < times; ++i) {
        RepeatedText text(entry(field, length));
        std::istream in(&text);
        int itemNumber = 0;
        int quantity = 0;
        double cost = 0.0;
        const auto start = std::chrono::steady_clock::now();
        if (library) {
            in >> itemNumber >> quantity >> cost;
        } else {
            inventory::readNumber(in, itemNumber);
            inventory::readNumber(in, quantity);
            inventory::readNumber(in, cost);
        }
        spent += std::chrono::steady_clock::now() - start;
        const double wantCost = field == Field::cost ? 1.0 / 3.0 : 0.5;
        measure.readAsTyped = measure.readAsTyped && !in.fail() && itemNumber == 7 &&
                              quantity == 12 && std::abs(cost - wantCost) < 1e-15;
    }
    measure.seconds = spent.count() / times;
    measure.peakMegabytes = peakMegabytes();
    return measure;
}

// run() in a child process, so that the peak is this measurement's alone.
bool runApart(Field field, std::uint64_t length, bool library, int times, Measure& measure) {
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        const Measure mine = run(field, length, library, times);
        const bool sent = write(channel[1], &mine, sizeof mine) == sizeof mine;
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    const bool received = read(channel[0], &measure, sizeof measure) == sizeof measure;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint64_t> lengths;
    for (int i = 1; i < argc; ++i) {
        lengths.push_back(std::strtoull(argv[i], nullptr, 10));
    }
    if (lengths.empty()) {
        lengths = {1000, 1000000, 100000000};
    }
    std::cout << std::left << std::setw(12) << "field" << std::right << std::setw(12)
              << "characters" << " | " << std::left << std::setw(28) << "reader" << " | "
              << std::setw(28) << "library >>" << " |\n"
              << std::string(24, ' ') << std::right;
    for (int side = 0; side < 2; ++side) {
        std::cout << " | " << std::setw(9) << "s/entry" << std::setw(9) << "ns/char"
                  << std::setw(10) << "peak MB";
    }
    std::cout << " |\n" << std::fixed;
    bool ok = true;
    for (const Field field : {Field::itemNumber, Field::quantity, Field::cost}) {
        for (const std::uint64_t length : lengths) {
            if (length < 3) {
                std::cerr << "a field of " << length << " characters is too short to measure\n";
                return 2;
            }
            // Short fields many times over, so that the time is more than the clock's grain.
            const int times = static_cast<int>(std::max<std::uint64_t>(1, 10000000 / length));
            const auto characters = static_cast<double>(RepeatedText(entry(field, length)).size());
            std::cout << std::left << std::setw(12) << name(field) << std::right << std::setw(12)
                      << length;
            for (const bool library : {false, true}) {
                Measure measure;
                std::cout << " | ";
                if (!runApart(field, length, library, times, measure)) {
                    std::cout << std::setw(28) << "(measuring process failed)";
                    ok = false;
                    continue;
                }
                std::cout << std::setprecision(6) << std::setw(9) << measure.seconds
                          << std::setprecision(2) << std::setw(9)
                          << measure.seconds * 1e9 / characters << std::setprecision(1)
                          << std::setw(10) << measure.peakMegabytes
                          << (measure.readAsTyped ? "" : " (not read as typed)");
                ok = ok && measure.readAsTyped;
            }
            std::cout << " |" << std::endl;
        }
    }
    if (!ok) {
        std::cout << "FAILED\n";
    }
    return ok ? 0 : 1;
}
