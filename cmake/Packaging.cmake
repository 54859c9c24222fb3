# Release archives made by CPack: the stripped program, README.md and LICENSE.
# A TGZ on Linux and macOS, a ZIP for Windows.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    set(CPACK_GENERATOR TGZ)
endif()
if(APPLE)
    set(CPACK_SYSTEM_NAME macOS)
endif()
set(CPACK_PACKAGE_VENDOR "the inventory authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${INVENTORY_DESCRIPTION}")
# INVENTORY_REPRODUCIBLE strips the program as it is linked.
set(CPACK_STRIP_FILES OFF)

# Every time stamp in an archive is the last commit's, as SOURCE_DATE_EPOCH
# asks; outside a git clone, a fixed date (2026-01-01 00:00 UTC).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(source_date_epoch 1767225600)
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --show-toplevel
                        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                        RESULT_VARIABLE not_a_clone OUTPUT_VARIABLE top
                        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        # Only this project's own clone: not sources unpacked inside another one.
        file(REAL_PATH "${PROJECT_SOURCE_DIR}" source_dir)
        if(NOT not_a_clone)
            file(REAL_PATH "${top}" top)
        endif()
        if(NOT not_a_clone AND top STREQUAL source_dir)
            execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
                            OUTPUT_VARIABLE source_date_epoch
                            OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        endif()
    endif()
endif()
if(NOT source_date_epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${source_date_epoch}")
endif()
message(STATUS "Package time stamps: ${source_date_epoch} (SOURCE_DATE_EPOCH)")
set(CPACK_INVENTORY_SOURCE_DATE_EPOCH "${source_date_epoch}")

# CPack takes its entries' times from SOURCE_DATE_EPOCH, but their owners from
# the user who packs, and a ZIP's times in the local time zone. A script after
# it writes each archive again: sorted, owned by root, modes 755 or 644, times
# from SOURCE_DATE_EPOCH, gzip without a time of its own.
find_package(Python3 QUIET COMPONENTS Interpreter)
set(CPACK_INVENTORY_PYTHON "${Python3_EXECUTABLE}")
set(CPACK_INVENTORY_NORMALISE "${PROJECT_SOURCE_DIR}/cmake/normalise_archive.py")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackProjectConfig.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackNormalise.cmake")

include(CPack)
