# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The widget tests of a Windows build, run by ctest under Wine through the
# cross-compiling emulator (wine-run.sh), in a prefix of their own that is
# made before the first test and removed after the last.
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
set_tests_properties(wine_prefix_setup PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 120)
set_tests_properties(wine_prefix_cleanup PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 60)

get_property(widget_tests DIRECTORY PROPERTY TESTS)
list(REMOVE_ITEM widget_tests wine_prefix_setup wine_prefix_cleanup)
foreach(test ${widget_tests})
    get_test_property(${test} ENVIRONMENT env)
    list(TRANSFORM env REPLACE "^QT_QPA_PLATFORM=offscreen$" "QT_QPA_PLATFORM=windows")
    list(APPEND env CONTOLESTO_WINEPREFIX=${prefix} CONTOLESTO_WINE_DLL_DIRS=${dll_dirs} CONTOLESTO_WINE_QTEST=1)
    # A function that hangs is named and ended by Qt Test's watchdog (the
    # random run is one long function).
    if(NOT test STREQUAL tst_monkey)
        list(APPEND env QTEST_FUNCTION_TIMEOUT=60000)
    else()
        # Every error box is a real window here, which Wine takes some 80 ms
        # to open and close: 4,000 actions from the same seed, which make 434
        # judgements (187 by Alt+digit), 358 error boxes and 79 F2 presses, in
        # 18 s on two cores beside a build (10,000 took over 300 s on a
        # two-core machine with two builds beside).
        list(APPEND env CONTOLESTO_MONKEY_ACTIONS=4000)
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED wine_prefix)
endforeach()
