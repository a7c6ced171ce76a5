#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Contolesto developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What LeakSanitizer says of memory that a library closed before exit
allocated, with libraries closed as they ask and kept loaded to the end.

usage: check.py LOADER KEEPING_LOADER MODULE
"""

import os
import subprocess
import sys

LOADER, KEEPING, MODULE = sys.argv[1:4]
NAME = os.path.basename(MODULE)
# A suppression by the library's name, as tests/lsan.supp has for the system's.
SUPPRESSION = os.path.join(os.environ.get("TMPDIR", "/tmp"), "lsan-%d.supp" % os.getpid())
# loader, the module's function, suppressed by its name, whether a leak is
# reported, whether its stack names the function that allocated. (Where the
# closed library was is then "<unknown module>", or whatever LeakSanitizer's
# stale list of modules takes it for.)
CASES = [
    ("closed: what its globals held looks leaked, from nowhere", LOADER, "keep", False, True, False),
    ("closed: and no suppression by its name matches", LOADER, "keep", True, True, False),
    ("kept loaded: what its globals hold is no leak", KEEPING, "keep", False, False, None),
    ("kept loaded: a real leak is reported whole", KEEPING, "lose", False, True, True),
    ("kept loaded: and a suppression by its name matches it", KEEPING, "lose", True, False, None),
]

failed = False
with open(SUPPRESSION, "w") as f:
    f.write("leak:%s\n" % NAME)
try:
    for name, loader, function, suppressed, leaks, whole in CASES:
        lsan = "suppressions=%s:print_suppressions=0" % SUPPRESSION if suppressed else ""
        run = subprocess.run([loader, MODULE, function], capture_output=True, text=True,
                             env=dict(os.environ, ASAN_OPTIONS="detect_leaks=1", LSAN_OPTIONS=lsan))
        reported = "Direct leak of 128 byte(s)" in run.stderr
        named = " in %s " % function in run.stderr
        ok = reported == leaks and (whole is None or named == whole) and (run.returncode != 0) == leaks
        print("%s: %s" % ("ok" if ok else "FAIL", name))
        if not ok:
            print(run.stderr)
            failed = True
finally:
    os.remove(SUPPRESSION)
sys.exit(1 if failed else 0)
