# Run at build time after a GoogleTest program is linked: lists its test suites and writes one CTest test per
# suite (--gtest_filter=Suite.*), so that each process start covers a whole suite instead of one case.
# Inputs: TEST_EXECUTABLE, OUTPUT_FILE, PREFIX (optional), TIMEOUT.
execute_process(
    COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed: ${result}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    # Suite lines start in column 0 and end with a dot; case lines are indented.
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND content
            "add_test([=[${PREFIX}${suite}]=] \"${TEST_EXECUTABLE}\" [=[--gtest_filter=${suite}.*]=])\n"
            "set_tests_properties([=[${PREFIX}${suite}]=] PROPERTIES TIMEOUT ${TIMEOUT})\n")
    endif()
endforeach()
file(WRITE "${OUTPUT_FILE}" "${content}")
