# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once the files are staged and stripped, before they are
# packed: signs the program there (sign.sh does nothing without a
# certificate), so that the installer and the zip hold the signed one.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_DIRECTORY}/Contolesto.exe")
list(LENGTH programs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "not one Contolesto.exe staged in ${CPACK_TEMPORARY_DIRECTORY}: ${programs}")
endif()
execute_process(COMMAND bash "${CPACK_CONTOLESTO_SIGN_SCRIPT}" ${programs} COMMAND_ERROR_IS_FATAL ANY)
