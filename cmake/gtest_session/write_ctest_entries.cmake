# Lists the tests of a GoogleTest program (in JSON, to LIST) and writes one CTest entry for each.
#   cmake -DPROGRAM= -DLIST= -DOUT= -DPREFIX= -DREPORT= -DFIXTURE= -DLABEL= -DREPORTER= -P this file
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=json:${LIST}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests: ${status}")
endif()
file(READ "${LIST}" listing)
set(entries "")
string(JSON suite_count LENGTH "${listing}" testsuites)
math(EXPR last_suite "${suite_count} - 1")
foreach(s RANGE ${last_suite})
  string(JSON suite GET "${listing}" testsuites ${s} name)
  string(JSON test_count LENGTH "${listing}" testsuites ${s} testsuite)
  math(EXPR last_test "${test_count} - 1")
  foreach(t RANGE ${last_test})
    string(JSON test GET "${listing}" testsuites ${s} testsuite ${t} name)
    set(name "${PREFIX}${suite}.${test}")
    string(APPEND entries
           "add_test([==[${name}]==] \"${CMAKE_COMMAND}\" [==[-DREPORT=${REPORT}]==]"
           " [==[-DTEST=${suite}.${test}]==] -P [==[${REPORTER}]==])\n"
           "set_tests_properties([==[${name}]==] PROPERTIES FIXTURES_REQUIRED ${FIXTURE}"
           " LABELS ${LABEL} SKIP_REGULAR_EXPRESSION [==[: skipped by the program]==])\n")
  endforeach()
endforeach()
file(WRITE "${OUT}" "${entries}")
