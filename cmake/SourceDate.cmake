# KIRAVEL_SOURCE_DATE: the time written into the jar's entries, in the ISO
# form that jar --date takes. It is SOURCE_DATE_EPOCH when the environment
# sets it, else the commit time of the checkout's HEAD, so that a commit
# gives the same jar wherever and whenever it is built. Committing changes
# git's log of HEAD, which makes the build configure itself again.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(source_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
    set(source_epoch "")
    find_package(Git QUIET)
    if(Git_FOUND)
        execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE source_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        execute_process(COMMAND "${GIT_EXECUTABLE}" rev-parse --absolute-git-dir
            WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
            OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(EXISTS "${git_dir}/logs/HEAD")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
        endif()
    endif()
endif()
if(NOT source_epoch MATCHES "^[0-9]+$")
    # Not a git checkout: the earliest time a jar entry can hold.
    set(source_epoch 315532802)
    message(STATUS "No commit time (not a git checkout, no SOURCE_DATE_EPOCH): jar entries get 1980-01-01")
endif()
# string(TIMESTAMP) formats SOURCE_DATE_EPOCH when the environment has it.
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} "${source_epoch}")
string(TIMESTAMP KIRAVEL_SOURCE_DATE "%Y-%m-%dT%H:%M:%SZ" UTC)
if(saved_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
endif()
