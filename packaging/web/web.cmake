# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser (Qt for WebAssembly, built with emscripten): Contolesto.js and
# Contolesto.wasm, laid out with the page that loads them, the icon and the
# licence texts in one folder for any static web server (`cmake --install`
# into it). Included from the top-level CMakeLists.txt in place of the Debian
# installation and package.

# The error box's title comes from the program's file name cut at its first
# full stop (as on Windows, where it is Contolesto.exe); in a page that file
# is the script the page loads, Contolesto.js.
set_target_properties(contolesto PROPERTIES OUTPUT_NAME Contolesto)
target_compile_definitions(contolesto_core PRIVATE
    CONTOLESTO_PROGRAM_FILE="$<TARGET_FILE_NAME:contolesto>")

# Exceptions caught (Qt's link options turn catching off; these come after
# them on the link line and win), the runtime methods Qt's own executables
# export, and a heap that starts as large as theirs.
target_link_libraries(contolesto PRIVATE
    -sDISABLE_EXCEPTION_CATCHING=0
    -sEXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16
    -sINITIAL_MEMORY=50MB)

# The fonts the program uses on Linux, which a page cannot take from the
# system: embedded, and added to Qt's font database at start (platform/TargetWeb.cpp).
# Nothing is drawn in bold in DejaVu Sans, the default family (the error box,
# Qt's title bar over it): its bold face would only weigh on the download.
set(CONTOLESTO_WEB_FONTS
    /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(qrc "<RCC>\n  <qresource prefix=\"/fonts\">\n")
foreach(font ${CONTOLESTO_WEB_FONTS})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "${font} is missing (Debian's fonts-liberation, fonts-dejavu-core)")
    endif()
    get_filename_component(name ${font} NAME)
    string(APPEND qrc "    <file alias=\"${name}\">${font}</file>\n")
endforeach()
string(APPEND qrc "  </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/webfonts.qrc CONTENT "${qrc}")
qt_add_resources(contolesto_web_fonts ${CMAKE_CURRENT_BINARY_DIR}/webfonts.qrc)
target_sources(contolesto PRIVATE ${contolesto_web_fonts})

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
add_custom_target(contolesto_page ALL DEPENDS ${web_layout} ${web_page})

# The page's folder: everything relative, so that it works from any
# sub-folder of a site.
install(FILES ${web_page} DESTINATION .)
install(FILES $<TARGET_FILE:contolesto> $<TARGET_FILE_DIR:contolesto>/Contolesto.wasm DESTINATION .)
install(FILES packaging/contolesto.png packaging/contolesto.svg DESTINATION .)

# Licences: the program's and Qt's, and the fonts', which travel with the
# fonts.
include(packaging/licenses.cmake)
contolesto_install_texts(licenses/fonts "the fonts' licence"
    "/usr/share/doc/fonts-liberation/copyright|Liberation-fonts.txt"
    "/usr/share/doc/fonts-dejavu-core/copyright|DejaVu-fonts.txt")

# The page's tests, in Debian's Chromium, on the page as laid out in site/
# (`cmake --install . --prefix site`, as scripts/web.sh does): each
# contained (tests/web/contained-node.sh) and limited in time; their
# screenshots go to screenshots/. The client they drive Chromium with is
# npm's (tests/web/package.json), installed by scripts/web.sh.
if(CONTOLESTO_TESTS)
    enable_testing()
    set(web_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests/web)
    set(web_site ${CMAKE_CURRENT_BINARY_DIR}/site)
    set(web_shots ${CMAKE_CURRENT_BINARY_DIR}/screenshots)
    # The whole round, the page's messages, the keyboard, the error box.
    add_test(NAME web_e2e
        COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/e2e.mjs ${web_site} ${web_layout} ${web_shots})
    set_tests_properties(web_e2e PROPERTIES TIMEOUT 600)
    # The same test with its browser killed, or frozen, under it.
    add_test(NAME web_browser_lost
        COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/lost.mjs ${web_site} ${web_layout} ${web_shots}/lost)
    set_tests_properties(web_browser_lost PROPERTIES TIMEOUT 300)
endif()
