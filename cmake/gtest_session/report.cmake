# The one walk over a GoogleTest JSON document: a run's report (--gtest_output=json) and a
# listing (--gtest_list_tests with it) nest their tests alike.
#   gtest_report_tests(json names_var places_var)
# Each test in the document's order: its SUITE.NAME into names_var, and where it is into
# places_var (as SUITE_INDEX:TEST_INDEX; gtest_report_path turns one into string(JSON)'s path).
function(gtest_report_tests json names_var places_var)
  set(names "")
  set(places "")
  string(JSON suite_count LENGTH "${json}" testsuites)
  math(EXPR last_suite "${suite_count} - 1")
  foreach(s RANGE ${last_suite})
    string(JSON suite GET "${json}" testsuites ${s} name)
    string(JSON test_count LENGTH "${json}" testsuites ${s} testsuite)
    math(EXPR last_test "${test_count} - 1")
    foreach(t RANGE ${last_test})
      string(JSON test GET "${json}" testsuites ${s} testsuite ${t} name)
      list(APPEND names "${suite}.${test}")
      list(APPEND places "${s}:${t}")
    endforeach()
  endforeach()
  set(${names_var} "${names}" PARENT_SCOPE)
  set(${places_var} "${places}" PARENT_SCOPE)
endfunction()

#   gtest_report_path(place path_var): the string(JSON) path of the test at a place.
function(gtest_report_path place path_var)
  string(REPLACE ":" ";" indices "${place}")
  list(GET indices 0 s)
  list(GET indices 1 t)
  set(${path_var} testsuites ${s} testsuite ${t} PARENT_SCOPE)
endfunction()
