# The one place that decides the release archives' time stamp:
# SOURCE_DATE_EPOCH when set; in a git clone of these sources, the last
# commit's commit time; in sources that are no clone (an unpacked source
# archive), a fixed date, 2026-01-01 00:00 UTC.
#
# inventory_source_date_epoch(SOURCE_DIR VAR [LENIENT]): a clone whose commit
# time git cannot read is an error, or with LENIENT a warning and the fixed
# date (for builds that make no release).

function(inventory_source_date_epoch source_dir out_var)
    set(fixed 1767225600)
    set(severity FATAL_ERROR)
    if(ARGN STREQUAL "LENIENT")
        set(severity WARNING)
    endif()
    if(DEFINED ENV{SOURCE_DATE_EPOCH})
        set(epoch "$ENV{SOURCE_DATE_EPOCH}")
        set(origin "SOURCE_DATE_EPOCH")
    elseif(NOT EXISTS "${source_dir}/.git")
        set(epoch ${fixed})
        set(origin "a fixed date: the sources are no git clone")
    else()
        set(origin "the last commit's time")
        # A clone whose time git cannot tell must not pass for one without:
        # its archives would silently differ from the release's.
        if(NOT GIT_EXECUTABLE)
            find_program(GIT_EXECUTABLE git)
        endif()
        set(failed "not found")
        if(GIT_EXECUTABLE)
            execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                            WORKING_DIRECTORY "${source_dir}"
                            RESULT_VARIABLE failed OUTPUT_VARIABLE epoch ERROR_VARIABLE why
                            OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_STRIP_TRAILING_WHITESPACE)
        endif()
        if(failed)
            message(${severity} "Cannot read the time of the last commit in ${source_dir} "
                                "(git: ${failed}):\n${why}\n"
                                "If git calls the clone's ownership dubious, run\n"
                                "  git config --global --add safe.directory ${source_dir}\n"
                                "or set SOURCE_DATE_EPOCH to the commit time "
                                "(git log -1 --format=%ct).")
            set(epoch ${fixed})
            set(origin "a fixed date: git could not read the clone")
        endif()
    endif()
    if(NOT epoch MATCHES "^[0-9]+$")
        message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${epoch}")
    endif()
    # Said only where packages are made: elsewhere the time means nothing.
    if(NOT severity STREQUAL "WARNING")
        message(STATUS "Package time stamps: ${epoch} (${origin})")
    endif()
    set(${out_var} "${epoch}" PARENT_SCOPE)
endfunction()
