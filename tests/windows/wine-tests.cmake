# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The widget tests of a Windows build, run by ctest under Wine through the
# cross-compiling emulator (wine-run.sh), in a prefix of their own that is
# made before the first test and removed after the last, and used by one
# test at a time (each run's end ends the prefix's processes).
#
# Each test runs in an X server of its own (wine-run.sh) with Qt's real
# windows plug-in, the one the program uses: Windows' own activation, focus,
# frames and fonts. (Qt's offscreen plug-in has no fonts on Windows, and the
# minimal one never delivers an activation that a window asks for.)

set(prefix ${CMAKE_BINARY_DIR}/wine-prefix)
set(dll_dirs ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    get_filename_component(dir "${path}" DIRECTORY)
    list(APPEND dll_dirs ${dir})
endforeach()
list(JOIN dll_dirs ":" dll_dirs)

add_test(NAME wine_prefix_setup COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-prefix.sh init ${prefix})
add_test(NAME wine_prefix_cleanup COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine-prefix.sh remove ${prefix})
# Wine's own limit on each step (tests/windows/wine-lib.sh) ends a hang
# first, naming it.
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
    ENVIRONMENT CONTOLESTO_WINE_LIMIT=60)
set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 120
    ENVIRONMENT CONTOLESTO_WINE_LIMIT=30)
set_tests_properties(wine_prefix_setup wine_prefix_cleanup PROPERTIES RESOURCE_LOCK wine_prefix)

get_property(widget_tests DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM widget_tests wine_prefix_setup wine_prefix_cleanup)
foreach(test ${widget_tests})
    get_test_property(${test} ENVIRONMENT env)
    list(TRANSFORM env REPLACE "^QT_QPA_PLATFORM=offscreen$" "QT_QPA_PLATFORM=windows")
    # A test that hangs is named and ended by the emulator (wine-run.sh)
    # before ctest's time limit, and a function that hangs by Qt Test's
    # watchdog before that (the random run is one long function).
    get_test_property(${test} TIMEOUT timeout)
    math(EXPR wine_limit "${timeout} - 15")
    list(APPEND env CONTOLESTO_WINEPREFIX=${prefix} CONTOLESTO_WINE_DLL_DIRS=${dll_dirs} CONTOLESTO_WINE_QTEST=1
        CONTOLESTO_WINE_LIMIT=${wine_limit})
    if(NOT test STREQUAL tst_monkey)
        list(APPEND env QTEST_FUNCTION_TIMEOUT=30000)
    else()
        # Every error box is a real window here, which Wine takes some 80 ms
        # to open and close: 4,000 actions from the same seed, which make 434
        # judgements (187 by Alt+digit), 358 error boxes and 79 F2 presses, in
        # 18 s on two cores beside a build (10,000 took over 300 s on a
        # two-core machine with two builds beside).
        list(APPEND env CONTOLESTO_MONKEY_ACTIONS=4000)
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED wine_prefix
        RESOURCE_LOCK wine_prefix)
endforeach()

# Nothing run under Wine can hang: a program that never ends, in the place
# of a widget test, of msiexec and of the installer, fails each within its
# limit, named (hangs.sh, in prefixes of its own).
add_executable(wine_sleeper windows/sleeper.cpp)
set_target_properties(wine_sleeper PROPERTIES AUTOMOC OFF)
target_link_options(wine_sleeper PRIVATE -static)
add_test(NAME wine_hangs COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/windows/hangs.sh $<TARGET_FILE:wine_sleeper>)
set_tests_properties(wine_hangs PROPERTIES TIMEOUT 300)
