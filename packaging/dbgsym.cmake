# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it built the packages. CPack 3.25 writes the -dbgsym
# package's md5sums with the absolute paths of its build tree, leaves the
# detached symbols executable and gives the package no documentation. Debian's
# own -dbgsym packages list relative paths, ship the symbols 0644 and point
# usr/share/doc/NAME-dbgsym at the program's documentation; mend it so.
foreach(ddeb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT ddeb MATCHES "-dbgsym_[^/]*\\.ddeb$")
        continue()
    endif()
    set(tree "${CPACK_TOPLEVEL_DIRECTORY}/dbgsym-mend")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -R "${ddeb}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(GLOB_RECURSE symbols RELATIVE "${tree}" "${tree}/usr/lib/debug/*")
    set(md5sums "")
    foreach(f IN LISTS symbols)
        file(CHMOD "${tree}/${f}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        file(MD5 "${tree}/${f}" sum)
        string(APPEND md5sums "${sum}  ${f}\n")
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${CPACK_DEBIAN_PACKAGE_NAME}" "${tree}/usr/share/doc/${CPACK_DEBIAN_PACKAGE_NAME}-dbgsym" SYMBOLIC)
    execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${ddeb}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
