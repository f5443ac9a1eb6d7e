# Test helpers. Tests run under Wine through the toolchain's emulator (wine64
# for the x86_64 build, the 32-bit loader for the shipped i686 build), in a
# prefix inside the build tree.
find_package(GTest CONFIG REQUIRED)

set(TOOLSET_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TOOLSET_WINE_ENVIRONMENT "WINEPREFIX=${TOOLSET_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")

# Host tests use Debian's python3, which sees Debian's python modules (pefile).
find_program(TOOLSET_HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)

# Every test that configure leaves out is written here with its reason;
# scripts/check-skips.py fails CI on one that .ci/expected-skips does not list.
set(TOOLSET_LEFT_OUT_TESTS ${CMAKE_BINARY_DIR}/left-out-tests.txt)
file(WRITE ${TOOLSET_LEFT_OUT_TESTS} "")
# Each gtest executable writes its results here (skipped cases included).
# Under Wine the programs see the folder through drive Z:.
set(TOOLSET_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results/)
if(CMAKE_CROSSCOMPILING_EMULATOR)
    string(REPLACE "/" "\\" TOOLSET_TEST_RESULTS "Z:${TOOLSET_TEST_RESULTS}")
endif()

# One setup test creates the Wine prefix and starts a Wine server that stays
# up until the last test has run: no test waits for a cold start, and parallel
# tests never race to create the prefix or to start a server while the last
# one shuts down.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    add_test(NAME wine_prefix COMMAND ${CMAKE_CURRENT_LIST_DIR}/init-wine-prefix.sh ${WINE_LOADER})
    set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
        ENVIRONMENT "${TOOLSET_WINE_ENVIRONMENT}")
    add_test(NAME wine_server_stop COMMAND ${CMAKE_CURRENT_LIST_DIR}/init-wine-prefix.sh --stop ${WINE_LOADER})
    set_tests_properties(wine_server_stop PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 120
        ENVIRONMENT "${TOOLSET_WINE_ENVIRONMENT}")
endif()

# toolset_test_traits(<test> [SHARES <what>...] [LABELS <label>...])
# What a test shares with others, so that ctest -j never runs it beside
# them, and labels to pick tests by (ctest -L / -LE):
#   SHARES registry      keys of the registry that tests write and remove
#          services      the service manager
#          temp_folder   the test compares the whole of Wine's temporary
#                        folder, where every test keeps its scratch folders:
#                        it runs alone
#          <name>        any other fixed path or global thing, by a name
#   LABELS slow          minutes rather than seconds (ctest -LE slow leaves
#                        them out); ctest -j starts them first, so that no
#                        long test starts last
function(toolset_test_traits test)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SHARES;LABELS")
    foreach(what IN LISTS arg_SHARES)
        if(what STREQUAL "temp_folder")
            set_property(TEST ${test} PROPERTY RUN_SERIAL TRUE)
        else()
            set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${what})
        endif()
    endforeach()
    if(arg_LABELS)
        set_property(TEST ${test} APPEND PROPERTY LABELS ${arg_LABELS})
    endif()
    if("slow" IN_LIST arg_LABELS)
        set_property(TEST ${test} PROPERTY COST 1000)
    endif()
endfunction()

# toolset_left_out_test(<test> <reason>): records a test that this configure
# cannot add (a missing tool), instead of dropping it silently.
function(toolset_left_out_test test reason)
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
    endif()
    message(WARNING "${test} is left out: ${reason}")
    file(APPEND ${TOOLSET_LEFT_OUT_TESTS} "${test}\t${reason}\n")
endfunction()

# toolset_add_gtest(<name> SOURCES ... LIBRARIES ... [SHARES ...] [LABELS ...])
function(toolset_add_gtest name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;SHARES;LABELS")
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600
        ENVIRONMENT "GTEST_OUTPUT=xml:${TOOLSET_TEST_RESULTS}")
    toolset_test_traits(${name} SHARES ${arg_SHARES} LABELS ${arg_LABELS})
endfunction()

# toolset_add_host_test(<name> COMMAND ... [SHARES ...] [LABELS ...]): a test
# that runs on the Linux side (an independent tool judging our output), with
# the build's Wine settings.
function(toolset_add_host_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND;SHARES;LABELS")
    # They judge programs run under Wine from the Linux side; a native
    # Windows build has neither.
    if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
        return()
    endif()
    add_test(NAME ${name} COMMAND ${arg_COMMAND})
    set_tests_properties(${name} PROPERTIES
        FIXTURES_REQUIRED wine_prefix TIMEOUT 600
        ENVIRONMENT "${TOOLSET_WINE_ENVIRONMENT};WINE_LOADER=${WINE_LOADER};TOOLSET_BIN=${CMAKE_BINARY_DIR}/bin")
    toolset_test_traits(${name} SHARES ${arg_SHARES} LABELS ${arg_LABELS})
endfunction()
