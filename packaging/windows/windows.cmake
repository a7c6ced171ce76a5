# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Windows (cross-built with MinGW-w64): Contolesto.exe with its icon and
# version, laid out beside the Qt and MinGW DLLs it loads and the licence
# texts, and packed as an NSIS installer (for one user or for all), a zip of
# the same files, and an MSI (the target contolesto_msi). Signed when a
# certificate is given (packaging/windows/sign.sh). Included from the
# top-level CMakeLists.txt in place of the Debian installation and package.

# The error box's title is the executable's name cut at its first full stop.
set_target_properties(contolesto PROPERTIES OUTPUT_NAME Contolesto)
enable_language(RC)
set(CONTOLESTO_ICO ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/contolesto.ico)
configure_file(packaging/windows/Contolesto.rc.in ${CMAKE_CURRENT_BINARY_DIR}/Contolesto.rc @ONLY)
target_sources(contolesto PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Contolesto.rc)

# Everything lies in one folder: the executable, the DLLs beside it (Windows
# looks there first), and the two plug-ins in the folders Qt looks for
# beside the executable.
install(TARGETS contolesto RUNTIME DESTINATION .)
foreach(module Core Gui Widgets)
    install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}/Qt6${module}.dll DESTINATION .)
endforeach()
install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/styles/qwindowsvistastyle.dll DESTINATION styles)
# The MinGW run-time, which Qt's DLLs need as well.
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "${dll} not found by ${CMAKE_CXX_COMPILER}")
    endif()
    get_filename_component(path "${path}" REALPATH)
    install(FILES ${path} DESTINATION .)
    # Debian ships them with their debugging symbols.
    install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dll}\" COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

# Licences: the program's, and Qt's with its third-party notices.
include(packaging/licenses.cmake)

# The installer: for one user without administrator rights, or for all
# users with them; "Apps" entry, a Start-menu shortcut; /S, /D=DIR,
# /AllUsers, /CurrentUser. The template is the project's own
# (packaging/windows/NSIS.template.in).
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PACKAGE_NAME Contolesto)
set(CPACK_PACKAGE_VENDOR "Contolesto developers")
set(CPACK_PACKAGE_FILE_NAME Contolesto-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Contolesto)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Esercizi di calcolo mentale")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows)
set(CPACK_NSIS_MUI_ICON ${CONTOLESTO_ICO})
set(CPACK_NSIS_MUI_UNIICON ${CONTOLESTO_ICO})
set(CPACK_STRIP_FILES ON)
# Signing (without a certificate in the environment, nothing is done): the
# program once staged and stripped, before it is packed; the uninstaller and
# the installer from the template's finalize commands.
set(contolesto_sign ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/sign.sh)
set(CPACK_CONTOLESTO_SIGN_SCRIPT ${contolesto_sign})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/sign-staged.cmake)
include(CPack)

# The MSI, for Group Policy and Intune: the same installed files (the same
# install rules, stripped the same way), signed the same way, written with
# Debian's wixl from the WiX source that wxs.py derives from them.
#   cmake --build BUILD --target contolesto_msi
find_program(CONTOLESTO_WIXL wixl)
find_package(Python3 COMPONENTS Interpreter)
if(CONTOLESTO_WIXL AND Python3_FOUND)
    set(msi_dir ${CMAKE_CURRENT_BINARY_DIR}/msi)
    set(msi ${CMAKE_CURRENT_BINARY_DIR}/Contolesto-${PROJECT_VERSION}-win64.msi)
    add_custom_target(contolesto_msi
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${msi_dir} ${msi}
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_CURRENT_BINARY_DIR} --prefix ${msi_dir}/root --strip
        COMMAND bash ${contolesto_sign} ${msi_dir}/root/Contolesto.exe
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/wxs.py
                ${msi_dir}/root ${PROJECT_VERSION} ${CONTOLESTO_ICO} ${msi_dir}/Contolesto.wxs
        COMMAND ${CONTOLESTO_WIXL} --arch x64 --output ${msi} ${msi_dir}/Contolesto.wxs
        COMMAND bash ${contolesto_sign} ${msi}
        DEPENDS contolesto
        COMMENT "Making Contolesto-${PROJECT_VERSION}-win64.msi"
        VERBATIM)
endif()
