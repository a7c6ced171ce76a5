# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser (Qt for WebAssembly, built with emscripten): Contolesto.js and
# Contolesto.wasm, made as small as they can be, laid out by site.py with the
# page that loads them, its service worker, its manifest and icons, each
# large file beside its brotli and gzip copies, in one folder for any static
# web server (`cmake --install` into it). Included from the top-level
# CMakeLists.txt in place of the Debian installation and package.

# The error box's title comes from the program's file name cut at its first
# full stop (as on Windows, where it is Contolesto.exe); in a page that file
# is the script the page loads, Contolesto.js (Contolesto.<hash>.js on the
# site: the same name up to its first full stop).
set_target_properties(contolesto PROPERTIES OUTPUT_NAME Contolesto)
target_compile_definitions(contolesto_core PRIVATE
    CONTOLESTO_PROGRAM_FILE="$<TARGET_FILE_NAME:contolesto>")

# Exceptions caught (Qt's link options turn catching off; these come after
# them on the link line and win), the runtime methods Qt's own executables
# export, and a heap that starts as large as theirs. The link optimises for
# size (-Oz: binaryen's passes over the whole program; Qt's options say -Os,
# which this later one overrides), and the script is for a page only.
# Without asyncify, which a Qt configured for it asks for: nothing waits in
# an event loop of its own (the error box opens without exec(),
# platform/TargetWeb.cpp), and the program is a third smaller.
target_link_libraries(contolesto PRIVATE
    -sDISABLE_EXCEPTION_CATCHING=0
    -sEXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16
    -sINITIAL_MEMORY=50MB
    -sENVIRONMENT=web
    -sASYNCIFY=0
    -Oz)

# Image formats: the program shows none but PNG, built into Qt Gui.
qt_import_plugins(contolesto EXCLUDE_BY_TYPE imageformats)

# Qt's own resources that the page does without, each replaced by an empty
# resource of the same name (Qt's start still initialises it by name): the
# fonts of Qt's wasm plug-in (DejaVu Sans whole, which the program embeds
# cut to what it draws; DejaVu Sans Mono and Bitstream Vera Sans, which it
# never draws: Qt's default family falls back to DejaVu Sans, the one the
# desktop uses) and the style's images (icons of file dialogs, docks and
# toolbars; the error box's icon and the title bar are drawn from images
# compiled into the code). A Qt whose resources are named otherwise stops
# the build here, not the page at run time.
set(dropped ${CMAKE_CURRENT_BINARY_DIR}/qt-resources-dropped)
file(WRITE ${dropped}/empty "")
foreach(pair "Qt6::QWasmIntegrationPlugin_resources_1|wasmfonts" "Qt6::Widgets_resources_1|qstyle"
             "Qt6::Widgets_resources_2|qstyle1")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 target)
    list(GET pair 1 name)
    if(NOT TARGET ${target})
        message(FATAL_ERROR "${target} (Qt's resource ${name}) is not in this Qt")
    endif()
    get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
    foreach(config "" ${configs})
        set(property IMPORTED_OBJECTS)
        if(config)
            string(APPEND property _${config})
        endif()
        get_target_property(objects ${target} ${property})
        if(objects AND NOT objects MATCHES "/qrc_${name}\\.cpp\\.o$")
            message(FATAL_ERROR "${target} holds ${objects}, not Qt's resource ${name}")
        endif()
        set_property(TARGET ${target} PROPERTY ${property} "")
    endforeach()
    # (One empty file, which says what is missing, keeps rcc from warning.)
    file(CONFIGURE OUTPUT ${dropped}/${name}.qrc CONTENT
        "<RCC>\n  <qresource prefix=\"/contolesto/dropped\">\n    <file alias=\"${name}\">empty</file>\n  </qresource>\n</RCC>\n")
    qt_add_resources(empty_resource ${dropped}/${name}.qrc)
    target_sources(contolesto PRIVATE ${empty_resource})
endforeach()

# The page's half of the window's mirror (platform/WebMirror.js), inside the
# program's script after Qt's code.
target_link_options(contolesto PRIVATE "SHELL:--post-js ${CMAKE_SOURCE_DIR}/platform/WebMirror.js")
set_property(TARGET contolesto APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/WebMirror.js)

# The fonts the program uses on Linux, which a page cannot take from the
# system: embedded, cut to the characters the program can draw (pyftsubset,
# Debian's fonttools), and added to Qt's font database at start
# (platform/TargetWeb.cpp). Nothing is drawn in bold in DejaVu Sans, the default
# family (the error box, Qt's title bar over it): its bold face would only
# weigh on the download. The characters: Latin-1 and Latin Extended-A (every
# letter the dead keys of an Italian keyboard compose), and what its AltGr
# level types beyond them (Linux's "it" layout: quotes, €, ™, arrows, the
# eighths, Ω, ẞ), with the punctuation of Windows-1252 (dashes, the
# ellipsis, bullets) and the replacement character. What a box echoes is
# what was typed; a character outside these falls back to a box glyph.
set(CONTOLESTO_WEB_CHARACTERS
    "U+0020-007E,U+00A0-017F,U+0192,U+02C6-02DC,U+03A9,U+1E9E,U+2013-2014,U+2018-201E,U+2020-2022,U+2026,U+2030,U+2039-203A,U+20AC,U+2122,U+215B-215E,U+2190-2193,U+FFFD")
set(CONTOLESTO_WEB_FONTS
    /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf
    /usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(cut_fonts)
foreach(font ${CONTOLESTO_WEB_FONTS})
    if(NOT EXISTS ${font})
        message(FATAL_ERROR "${font} is missing (Debian's fonts-liberation, fonts-dejavu-core)")
    endif()
    get_filename_component(name ${font} NAME)
    set(cut ${CMAKE_CURRENT_BINARY_DIR}/fonts/${name})
    # Everything but the glyphs: hinting, kerning and layout kept, so that
    # the text is drawn as with the whole font.
    add_custom_command(OUTPUT ${cut}
        COMMAND ${PYFTSUBSET} ${font} --unicodes=${CONTOLESTO_WEB_CHARACTERS} --output-file=${cut}
            --layout-features=* --legacy-kern --hinting --notdef-outline --name-IDs=* --name-languages=*
            --name-legacy --glyph-names --no-prune-unicode-ranges --drop-tables+=FFTM
        DEPENDS ${font} VERBATIM)
    list(APPEND cut_fonts ${cut})
endforeach()
qt_add_resources(contolesto webfonts PREFIX /fonts BASE ${CMAKE_CURRENT_BINARY_DIR}/fonts FILES ${cut_fonts})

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
    # The second visit with no network, a newer version over an older,
    # downloads cut in the middle, the compressed copies, installable.
    add_test(NAME web_offline COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/offline.mjs ${web_site}
        ${CMAKE_CURRENT_BINARY_DIR}/site-inputs.json ${web_shots})
    set_tests_properties(web_offline PROPERTIES TIMEOUT 600)
    # Every way the error box opens, with no exec() in a page; a drag.
    add_test(NAME web_errorbox
        COMMAND sh ${web_tests}/contained-node.sh ${web_tests}/errorbox.mjs ${web_site} ${web_layout} ${web_shots})
    set_tests_properties(web_errorbox PROPERTIES TIMEOUT 300)
    # A whole round by ear: the Orca screen reader and a headed Chromium on
    # an X server of their own (tests/web/with-orca.py), its log in orca/.
    add_test(NAME web_screen_reader
        COMMAND sh ${web_tests}/contained-node.sh --orca ${web_shots}/orca
                ${web_tests}/screen_reader.mjs ${web_site} ${web_layout} ${web_shots}/orca)
    set_tests_properties(web_screen_reader PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77)
endif()
