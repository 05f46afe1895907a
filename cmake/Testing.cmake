# One GoogleTest binary per library; every test it holds is one ctest test carrying the
# given labels (the library's name first), so `ctest -L <library>` runs one library.
find_package(GTest REQUIRED)
include(GoogleTest)

# `tsan_tests` builds only the binaries whose tests run under ThreadSanitizer, so the
# ThreadSanitizer build compiles no more than it runs.
add_custom_target(tsan_tests)

# FULL_SPEED: the binary's tests run a second time (prefix "FullSpeed.") with the simulated units
# at the pace of a full-speed HID link, one report per millisecond each way.
# SERIAL: a regular expression; the tests whose names match run with no other test beside them
# (tests moving the display's one pointer: another test's window could take their drag).
function(vq_add_test_binary name)
  cmake_parse_arguments(ARG "FULL_SPEED" "SERIAL" "LABELS;LIBS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "Test binary ${name} has no sources")
  endif()
  # A library the tests need that this build lacks stops the configuration, rather than a
  # link line with an unknown name or a test binary quietly left out.
  foreach(_lib IN LISTS ARG_LIBS)
    if(NOT TARGET ${_lib})
      message(FATAL_ERROR "Test binary ${name} links '${_lib}', which is not a target of this build")
    endif()
  endforeach()
  # Binaries that talk to simulated units fail a test whose units refused a report.
  if("unitsim" IN_LIST ARG_LIBS OR "simhid" IN_LIST ARG_LIBS)
    list(APPEND ARG_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/UnitViolationCheck.cpp)
    list(APPEND ARG_LIBS unitsim)
  endif()
  # Binaries that load the simulated driver fail a test in which it refused a request.
  if("uacdriversim" IN_LIST ARG_LIBS OR "kivomodel_testsupport" IN_LIST ARG_LIBS)
    list(APPEND ARG_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/DriverRefusalCheck.cpp)
    list(APPEND ARG_LIBS uacdriversim)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE testsupport_main ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Tests find the resources as the programs do: copied beside them.
  add_dependencies(${name} vq_resources)
  vq_warnings(${name})
  # Test files each define their own small helpers and fixtures under the same few names (done,
  # failed, a counting progress bar ...): a test binary is compiled file by file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300)
  # gtest_discover_tests flattens a list given in PROPERTIES, so several labels would be
  # lost there: set them from a script that ctest runs after the discovery.
  set(_labels_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(WRITE "${_labels_script}"
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
  if(ARG_SERIAL)
    file(APPEND "${_labels_script}"
         "foreach(_test IN LISTS ${name}_TESTS)\n  if(_test MATCHES \"${ARG_SERIAL}\")\n    set_tests_properties(\${_test} PROPERTIES RUN_SERIAL TRUE)\n  endif()\nendforeach()\n")
  endif()
  if(ARG_FULL_SPEED)
    # Once under ThreadSanitizer is enough: the full-speed runs are for the sanitizers of build/asan.
    set(_full_speed_labels ${ARG_LABELS})
    list(REMOVE_ITEM _full_speed_labels tsan)
    list(APPEND _full_speed_labels fullspeed)
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      TEST_PREFIX "FullSpeed."
      TEST_LIST ${name}_FULL_SPEED_TESTS
      PROPERTIES TIMEOUT 300 ENVIRONMENT "VQ_SIM_PACE_US=1000")
    file(APPEND "${_labels_script}"
         "if(${name}_FULL_SPEED_TESTS)\n  set_tests_properties(\${${name}_FULL_SPEED_TESTS} PROPERTIES LABELS \"${_full_speed_labels}\")\nendif()\n")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_labels_script}")
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
endfunction()

# The usual test folder: every .cpp file in it is part of the library's test binary.
function(vq_add_library_tests library)
  cmake_parse_arguments(ARG "" "" "LABELS;LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  vq_add_test_binary(${library}_tests LABELS ${library} ${ARG_LABELS} LIBS ${library} ${ARG_LIBS} SOURCES ${_tests})
endfunction()
