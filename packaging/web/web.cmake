# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser (Qt for WebAssembly, built with emscripten): Contolesto.js and
# Contolesto.wasm, made as small as they can be, laid out by site.py with the
# page that loads them, its service worker, its manifest and icons, each
# large file beside its brotli and gzip copies, in one folder for any static
# web server (`cmake --install` into it). Included from the top-level
# CMakeLists.txt in place of the Debian installation and package.

# The layout table as JSON (layout.json: the window's size, each control's
# place), printed at build time by a program of its own that reads
# shell/Layout.h, run in Node (the emulator emscripten's toolchain names);
# the page takes the window's size from it, and the browser test the places
# it presses and reads.
add_executable(contolesto_layout packaging/web/layout-json.cpp)
target_include_directories(contolesto_layout PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(contolesto_layout PROPERTIES AUTOMOC OFF)
# Compiled, as all code here, to catch exceptions: linked so too. For Node
# alone, and its .wasm read at once from the disk: emscripten 3.1.6's loader
# would fetch() it as a URL where Node has fetch (18 and later), and fail.
target_link_options(contolesto_layout PRIVATE
    -sDISABLE_EXCEPTION_CATCHING=0 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0)
set(web_layout ${CMAKE_CURRENT_BINARY_DIR}/layout.json)
set(web_page ${CMAKE_CURRENT_BINARY_DIR}/index.html)
add_custom_command(OUTPUT ${web_layout} ${web_page}
    COMMAND contolesto_layout > ${web_layout}
    COMMAND ${CMAKE_COMMAND} -DLAYOUT=${web_layout} -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/web/index.html
            -DPAGE=${web_page} -P ${CMAKE_CURRENT_SOURCE_DIR}/packaging/web/page.cmake
    DEPENDS contolesto_layout packaging/web/index.html packaging/web/page.cmake
    COMMENT "The page and layout.json from the layout table" VERBATIM)

# The page's folder, laid out at build time by site.py from the program and
# the page's own files: every address relative, so that it works from any
# sub-folder of a site. site-inputs.json names what goes in; the browser
# test lays out newer versions of the site from it.
find_program(BROTLI brotli REQUIRED)
find_program(GZIP gzip REQUIRED)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(web ${CMAKE_CURRENT_SOURCE_DIR}/packaging/web)
set(page_sources ${web_page} ${web}/sw.js ${web}/manifest.webmanifest
    ${CMAKE_CURRENT_SOURCE_DIR}/packaging/contolesto.png ${CMAKE_CURRENT_SOURCE_DIR}/packaging/contolesto.svg)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json.in CONTENT [[{
  "version": "@CONTOLESTO_VERSION@",
  "program": ["$<TARGET_FILE:contolesto>", "$<TARGET_FILE_DIR:contolesto>/Contolesto.wasm"],
  "page": "@web_page@",
  "worker": "@web@/sw.js",
  "manifest": "@web@/manifest.webmanifest",
  "icon": "@CMAKE_CURRENT_SOURCE_DIR@/packaging/contolesto.svg",
  "favicon": "@CMAKE_CURRENT_SOURCE_DIR@/packaging/contolesto.png",
  "tools": {"brotli": "@BROTLI@", "gzip": "@GZIP@", "rsvg-convert": "@RSVG_CONVERT@"}
}
]] @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json INPUT ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json.in)
set(site ${CMAKE_CURRENT_BINARY_DIR}/page)
add_custom_command(OUTPUT ${site}/.complete
    COMMAND ${Python3_EXECUTABLE} ${web}/site.py ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json ${site}
    DEPENDS contolesto ${web}/site.py ${page_sources} ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json
    COMMENT "Laying out the page in ${site} (hashed names, brotli and gzip copies)" VERBATIM)
add_custom_target(contolesto_page ALL DEPENDS ${web_layout} ${site}/.complete)
install(DIRECTORY ${site}/ DESTINATION . PATTERN .complete EXCLUDE)

# Licences: the program's and Qt's, and the fonts', which travel with the
# fonts.
include(packaging/licenses.cmake)
contolesto_install_texts(licenses/fonts "the fonts' licence"
    "/usr/share/doc/fonts-liberation/copyright|Liberation-fonts.txt"
    "/usr/share/doc/fonts-dejavu-core/copyright|DejaVu-fonts.txt")

# The page's tests on the page as laid out in site/ (`cmake --install .
# --prefix site`, as scripts/web.sh does), in each engine a school's
# browsers are built on: Debian's Chromium (web_NAME), Firefox ESR
# (web_NAME_firefox) and WebKitGTK, Safari's engine (web_NAME_webkit); the
# engine named to the test by CONTOLESTO_ENGINE (tests/web/browser.mjs).
# Each is contained (tests/web/contained-node.sh) and limited in time; their
# screenshots go to screenshots/ (screenshots/ENGINE/ for the others). The
# client they drive the browsers with is npm's (tests/web/package.json),
# installed by scripts/web.sh.
if(CONTOLESTO_TESTS)
    enable_testing()
    set(web_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/web)
    set(web_site ${CMAKE_CURRENT_BINARY_DIR}/site)
    set(web_shots ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
    # contolesto_web_test(NAME SCRIPT TIMEOUT "ENGINES" ARGS...): the test
    # in each of ENGINES, ARGS with @SHOTS@ for its screenshots' folder;
    # TIMEOUT is Chromium's, the other engines' twice that, for their slower
    # starts and compilation of the program, unless the engine is given as
    # ENGINE=LIMIT (a limit measured in it).
    function(contolesto_web_test name script timeout engines)
        foreach(given ${engines})
            string(REPLACE "=" ";" given "${given}")
            list(GET given 0 engine)
            if(engine STREQUAL chromium)
                set(test web_${name})
                set(shots ${web_shots})
                set(limit ${timeout})
            else()
                set(test web_${name}_${engine})
                set(shots ${web_shots}/${engine})
                math(EXPR limit "${timeout} * 2")
            endif()
            list(LENGTH given parts)
            if(parts EQUAL 2)
                list(GET given 1 limit)
            endif()
            string(REPLACE "@SHOTS@" "${shots}" arguments "${ARGN}")
            add_test(NAME ${test} COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/${script} ${arguments})
            set_tests_properties(${test} PROPERTIES TIMEOUT ${limit} ENVIRONMENT CONTOLESTO_ENGINE=${engine})
        endforeach()
    endfunction()
    # The local server under requests no browser sends (no browser needed).
    add_test(NAME web_server_bad_requests COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/bad-requests.mjs)
    set_tests_properties(web_server_bad_requests PROPERTIES TIMEOUT 120)
    # The local server slowed as a school's line, shared by its downloads.
    add_test(NAME web_server_line COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/server-line.mjs)
    set_tests_properties(web_server_line PROPERTIES TIMEOUT 60)
    # site.py replaces only a folder it laid out.
    add_test(NAME web_site_folder COMMAND ${Python3_EXECUTABLE} ${web_tests}/site_folder.py
        ${web}/site.py ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json)
    set_tests_properties(web_site_folder PROPERTIES TIMEOUT 300)
    # The whole round, the page's messages, the keyboard, the error box.
    contolesto_web_test(e2e e2e.mjs 600 "chromium;firefox;webkit=180" ${web_site} ${web_layout} @SHOTS@)
    # The same test with its browser killed, or frozen, under it.
    add_test(NAME web_browser_lost
        COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/lost.mjs ${web_site} ${web_layout} ${web_shots}/lost)
    set_tests_properties(web_browser_lost PROPERTIES TIMEOUT 300)
    # The second visit with no network, a newer version over an older,
    # downloads cut in the middle, the compressed copies, installable.
    # Firefox's and WebKitGTK's limits: about three times their longest runs
    # here (54 s, 57 s).
    contolesto_web_test(offline offline.mjs 600 "chromium;firefox=180;webkit=180" ${web_site} ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json @SHOTS@)
    # A release that changes only the worker, cut mid-install; a visit with a
    # query; two copies of the page on one server, each updated in turn.
    add_test(NAME web_offline_updates COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/offline-updates.mjs
        ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json ${web_shots})
    set_tests_properties(web_offline_updates PROPERTIES TIMEOUT 600)
    # Every way the error box opens, with no exec() in a page; a drag.
    contolesto_web_test(errorbox errorbox.mjs 300 "chromium;firefox;webkit=75" ${web_site} ${web_layout} @SHOTS@)
    # The screens a school has (phones and tablets upright and sideways, a
    # Chromebook, a projector, a whiteboard), each emulated by Chromium, by
    # touch where they have it: the window whole and scaled, its board as
    # Qt draws it at that density, its controls reached.
    contolesto_web_test(views views.mjs 720 "chromium" ${web_site} ${web_layout} @SHOTS@)
    # A whole round with the Orca screen reader alone and a headed browser on
    # an X server of their own (tests/web/with-orca.py), its log in orca/
    # (ENGINE/orca/ for Firefox): Chromium, and Firefox ESR (measured here:
    # 21 to 55 s).
    foreach(engine chromium firefox)
        if(engine STREQUAL chromium)
            set(test web_screen_reader)
            set(logs ${web_shots}/orca)
            set(limit 900)
        else()
            set(test web_screen_reader_${engine})
            set(logs ${web_shots}/${engine}/orca)
            set(limit 180)
        endif()
        add_test(NAME ${test} COMMAND sh ${web_tests}/contained-node.sh --orca ${logs}
                 ${web_tests}/screen_reader.mjs ${web_site} ${web_layout} ${logs})
        set_tests_properties(${test} PROPERTIES TIMEOUT ${limit} SKIP_RETURN_CODE 77 ENVIRONMENT CONTOLESTO_ENGINE=${engine})
    endforeach()
endif()
