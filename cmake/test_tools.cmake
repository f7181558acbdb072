# What configuring the tests needs and building the program does not: GoogleTest, json-glib (the
# page's end-to-end program) and Python. Where one is missing (scripts/install-deps without its
# test list, as make run leaves a machine), the tree is made without its tests, and one failing
# entry names what to install, so that the program still builds and no test run passes empty.
if(NOT NUMORA_TESTS)
  return()
endif()
find_package(GTest QUIET)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JSON_GLIB QUIET json-glib-1.0)
find_package(Python3 QUIET COMPONENTS Interpreter)

set(missing_test_tools "")
foreach(tool "GTest;libgtest-dev" "JSON_GLIB;libjson-glib-dev" "Python3;python3")
  list(GET tool 0 found)
  list(GET tool 1 package)
  if(NOT ${found}_FOUND)
    list(APPEND missing_test_tools ${package})
  endif()
endforeach()
if(missing_test_tools)
  list(JOIN missing_test_tools " " missing_test_tools)
  set(hint "the tests are not built: ${missing_test_tools} missing (scripts/install-deps test, or make test)")
  message(STATUS "Tests: ${hint}")
  add_test(NAME tests_not_built COMMAND sh -c "echo \"$1\" >&2; exit 1" sh "${hint}")
  # A plain variable over the cache entry, for this configure only: the next one looks again.
  set(NUMORA_TESTS OFF)
endif()
