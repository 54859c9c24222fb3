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

# Every time stamp in an archive is the last commit's (SOURCE_DATE_EPOCH),
# which cpack reads from its environment (cmake/CPackTime.cmake). Modes come
# from install().
include("${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake")
if(INVENTORY_REPRODUCIBLE)
    inventory_source_date_epoch("${PROJECT_SOURCE_DIR}" source_date_epoch)
else()
    inventory_source_date_epoch("${PROJECT_SOURCE_DIR}" source_date_epoch LENIENT)
endif()
set(CPACK_INVENTORY_SOURCE_DATE_EPOCH "${source_date_epoch}")
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackTime.cmake")

# CPack packs the entries in the order it finds them, owned by the packing
# user. A script after it writes each archive again, sorted, owned by root.
find_package(Python3 QUIET COMPONENTS Interpreter)
set(CPACK_INVENTORY_PYTHON "${Python3_EXECUTABLE}")
set(CPACK_INVENTORY_NORMALISE "${PROJECT_SOURCE_DIR}/cmake/normalise_archive.py")
set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/CPackNormalise.cmake")

include(CPack)
