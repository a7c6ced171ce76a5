# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's target: the program linked for a web page (Qt for WebAssembly,
# built with emscripten), as small as it can be, with the page's half of the
# window's mirror and the fonts inside it. Included from the top-level
# CMakeLists.txt; the page's site, its installation and its tests are
# packaging/web/web.cmake's.

# The window's mirror is Qt's accessibility bridge, a plug-in built into the
# program.
set_source_files_properties(targets/web/WebMirror.cpp PROPERTIES COMPILE_DEFINITIONS QT_STATICPLUGIN)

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
# targets/web/TargetWeb.cpp), and the program is a third smaller. Without
# code made at run time (embind's and emval's glue built by closures, not
# by new Function), so that the page's Content-Security-Policy needs no
# 'unsafe-eval'.
target_link_libraries(contolesto PRIVATE
    -sDISABLE_EXCEPTION_CATCHING=0
    -sEXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16
    -sINITIAL_MEMORY=50MB
    -sENVIRONMENT=web
    -sASYNCIFY=0
    -sDYNAMIC_EXECUTION=0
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

# The page's half of the window's mirror (WebMirror.js) and the window's
# scale in the view (WebView.js), inside the program's script after Qt's code.
foreach(script WebView.js WebMirror.js)
    target_link_options(contolesto PRIVATE "SHELL:--post-js ${CMAKE_SOURCE_DIR}/targets/web/${script}")
    set_property(TARGET contolesto APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/targets/web/${script})
endforeach()

# The fonts the program uses on Linux, which a page cannot take from the
# system: embedded, cut to the characters the program can draw (pyftsubset,
# Debian's fonttools), and added to Qt's font database at start
# (targets/web/TargetWeb.cpp). Nothing is drawn in bold in DejaVu Sans, the default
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

