# GoogleTest programs whose tests must share one process: the page's tests share one real window,
# started once. One CTest entry runs the whole program and keeps its JSON report; one entry per
# test, named from the program's own listing after each build, reads that test's outcome from
# the report. Listing must not need what the run needs (a display): the program lists its tests
# without starting anything.
#
#   gtest_session_tests(TARGET RUN_NAME name PREFIX prefix LABEL label TIMEOUT seconds
#                       [SESSION id] COMMAND command...)
#   COMMAND runs the program once; the path of the JSON report is added as its last argument.
#   SESSION (default: TARGET) names the run's files and fixture, so that one program can run in
#   several sessions (an X server, a Wayland compositor), each with its own entries.
#   The run succeeds when the program finished and wrote its report, failing tests or not: each
#   test's own entry fails for it.
set(GTEST_SESSION_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/gtest_session")

function(gtest_session_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "RUN_NAME;PREFIX;LABEL;TIMEOUT;SESSION" "COMMAND")
  if(NOT arg_SESSION)
    set(arg_SESSION ${target})
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${arg_SESSION}")
  set(fixture "${arg_SESSION}_run")

  add_test(NAME ${arg_RUN_NAME} COMMAND ${arg_COMMAND} "${base}_report.json")
  set_tests_properties(${arg_RUN_NAME} PROPERTIES FIXTURES_SETUP ${fixture} LABELS "${arg_LABEL}"
                                                  TIMEOUT ${arg_TIMEOUT})

  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${target}>" "-DLIST=${base}_list.json"
            "-DOUT=${base}_tests.cmake"
            "-DPREFIX=${arg_PREFIX}" "-DREPORT=${base}_report.json" "-DFIXTURE=${fixture}"
            "-DLABEL=${arg_LABEL}" "-DREPORTER=${GTEST_SESSION_SCRIPTS}/report_outcome.cmake"
            -P "${GTEST_SESSION_SCRIPTS}/write_ctest_entries.cmake"
    BYPRODUCTS "${base}_list.json" "${base}_tests.cmake"
    VERBATIM)

  file(WRITE "${base}_include.cmake"
       "if(EXISTS \"${base}_tests.cmake\")\n"
       "  include(\"${base}_tests.cmake\")\n"
       "else()\n"
       "  add_test(${arg_SESSION}_NOT_BUILT ${arg_SESSION}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
