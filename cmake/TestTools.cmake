# Looks for what the tests need and lists what is missing in
# INVENTORY_TEST_TOOLS_MISSING: GoogleTest, installed or as sources to build
# (a cross build, or a standard library other than the one it was built
# with), and Python 3 for the whole-program tests.
set(INVENTORY_TEST_TOOLS_MISSING "")

find_package(GTest QUIET)
if(NOT GTest_FOUND)
    set(GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources, built when no installed GoogleTest is used")
    if(NOT EXISTS "${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
        list(APPEND INVENTORY_TEST_TOOLS_MISSING GoogleTest)
    endif()
endif()

find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT Python3_FOUND)
    list(APPEND INVENTORY_TEST_TOOLS_MISSING "Python 3")
endif()

list(JOIN INVENTORY_TEST_TOOLS_MISSING " and " INVENTORY_TEST_TOOLS_MISSING)
