# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence texts that a build for another platform (Windows, the browser)
# ships in licenses/, where no Debian package carries them.

# Installs files of the system, each "FROM|NAME", as DESTINATION/NAME; a
# missing one stops the configure, saying WHAT cannot be shipped.
function(contolesto_install_texts destination what)
    foreach(pair ${ARGN})
        string(REPLACE "|" ";" pair "${pair}")
        list(GET pair 0 from)
        list(GET pair 1 to)
        if(NOT EXISTS ${from})
            message(FATAL_ERROR "${from} is missing: ${what} cannot be shipped")
        endif()
        install(FILES ${from} DESTINATION ${destination} RENAME ${to})
    endforeach()
endfunction()

# The program's, and Qt's with its third-party notices. A Qt built by our
# scripts carries them in licenses/ (from its source); for one without them
# Debian's texts of the same Qt are taken (the LGPL-3 and GPL-3 of
# base-files, the copyright file of libqt6core6, which is Debian's record of
# qt6-base 6.4.2 and its third-party parts).
install(FILES LICENSE DESTINATION licenses RENAME Contolesto-GPL-3.0-or-later.txt)
set(CONTOLESTO_QT_LICENSES "${QT6_INSTALL_PREFIX}/licenses" CACHE PATH
    "Folder with Qt's licence texts and third-party notices")
if(EXISTS "${CONTOLESTO_QT_LICENSES}")
    install(DIRECTORY ${CONTOLESTO_QT_LICENSES}/ DESTINATION licenses/Qt)
else()
    contolesto_install_texts(licenses/Qt "Qt's licence texts"
        "/usr/share/common-licenses/LGPL-3|LGPL-3.0-only.txt"
        "/usr/share/common-licenses/GPL-3|GPL-3.0-only.txt"
        "/usr/share/doc/libqt6core6/copyright|third-party-notices.txt")
endif()
