# Regenerates the JNI header from the host class with javac -h and fails when
# the committed header in include/ differs from it.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/classes" "${WORK_DIR}/include")
execute_process(
    COMMAND "${JAVAC}" --release 17 -h "${WORK_DIR}/include" -d "${WORK_DIR}/classes"
            -sourcepath "${JAVA_SOURCE_DIR}"
            "${JAVA_SOURCE_DIR}/quorvane/Kiravel/gamepad/DesktopGamepads.java"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "javac -h failed (${status})")
endif()
set(generated "${WORK_DIR}/include/quorvane_Kiravel_gamepad_DesktopGamepads.h")
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${generated}" "${COMMITTED_HEADER}"
    RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    execute_process(COMMAND diff -u "${COMMITTED_HEADER}" "${generated}")
    message(FATAL_ERROR "${COMMITTED_HEADER} is out of date: regenerate it with javac -h include ...")
endif()
