// Where INVENTORY_ALLOW_SKIPS is OFF in the environment (tests/CMakeLists.txt
// sets it where skips are not allowed, as in CI), a unit test that skips
// itself fails. CTest shows a test as skipped when GoogleTest prints its skip
// line, whatever the test's status and whatever else its output matches, so
// the skip is made a failure before the printer writes the test's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SkipAsFailure : public testing::EmptyTestEventListener {
    // Still the running test's: what is reported here is its result.
    void OnTestEnd(const testing::TestInfo& test) override {
        if (test.result()->Skipped()) {
            ADD_FAILURE() << "skipped where skips are not allowed (INVENTORY_ALLOW_SKIPS=OFF)";
        }
    }
};

bool skipsAllowed() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read before any test starts
    const char* allow = std::getenv("INVENTORY_ALLOW_SKIPS");
    return allow == nullptr || std::string(allow) != "OFF";
}

// Added before main() runs the tests, after the printer: the end of a test
// reaches the listeners last added first. The listeners own it.
// NOLINTNEXTLINE(cert-err58-cpp): a failure to start is the test program's failure
const bool listening = skipsAllowed() || [] {
    // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): Append takes ownership
    testing::UnitTest::GetInstance()->listeners().Append(new SkipAsFailure);
    return true;
}();

}  // namespace
