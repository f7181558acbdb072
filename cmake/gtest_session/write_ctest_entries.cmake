# Lists the tests of a GoogleTest program (in JSON, to LIST) and writes one CTest entry for each.
#   cmake -DPROGRAM= -DLIST= -DOUT= -DPREFIX= -DREPORT= -DFIXTURE= -DLABEL= -DREPORTER= -P this file
include("${CMAKE_CURRENT_LIST_DIR}/report.cmake")
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=json:${LIST}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests: ${status}")
endif()
file(READ "${LIST}" listing)
gtest_report_tests("${listing}" tests places)
set(entries "")
foreach(test IN LISTS tests)
  set(name "${PREFIX}${test}")
  string(APPEND entries
         "add_test([==[${name}]==] \"${CMAKE_COMMAND}\" [==[-DREPORT=${REPORT}]==]"
         " [==[-DTEST=${test}]==] -P [==[${REPORTER}]==])\n"
         "set_tests_properties([==[${name}]==] PROPERTIES FIXTURES_REQUIRED ${FIXTURE}"
         " LABELS ${LABEL} SKIP_REGULAR_EXPRESSION [==[: skipped by the program]==])\n")
endforeach()
file(WRITE "${OUT}" "${entries}")
