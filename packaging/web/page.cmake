# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page from its template, with the window's size from the layout:
# cmake -DLAYOUT=layout.json -DTEMPLATE=index.html -DPAGE=OUT -P page.cmake
# (packaging/web/web.cmake). A layout.json that is not whole fails here.
file(READ "${LAYOUT}" layout)
string(JSON CONTOLESTO_WINDOW_WIDTH GET "${layout}" window width)
string(JSON CONTOLESTO_WINDOW_HEIGHT GET "${layout}" window height)
configure_file("${TEMPLATE}" "${PAGE}" @ONLY)
