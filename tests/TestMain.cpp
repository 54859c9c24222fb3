#include <gtest/gtest.h>

// GoogleTest's own main, except that a run in which a test skipped (and none
// failed) exits 77, which CTest reads as a skip, as for the Python tests.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (failed == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return 77;
    }
    return failed;
}
