# Run by cpack once the archives are made (CPACK_POST_BUILD_SCRIPTS).
if(NOT CPACK_INVENTORY_PYTHON)
    message(FATAL_ERROR "Python 3 was not found; it sorts the archives' entries and writes their owner")
endif()
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND "${CPACK_INVENTORY_PYTHON}" "${CPACK_INVENTORY_NORMALISE}" "${archive}"
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
