// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// An error box that a test did not ask for must fail that test at once, with
// the box's text, and not leave a modal box up with nobody to close it. This
// test is expected to fail; ctest checks that it fails that way.

#include "TestSupport.h"

class TestUnexpectedBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void scriptRunsOut()
    {
        // One draw short of a whole set-up: the set-up throws inside its handler.
        ScriptedForm f({12, 30, 0, 2, 4, 9});
        QVERIFY(f->RadioButton4->Caption().empty());
    }
};

QTEST_MAIN(TestUnexpectedBox)
#include "tst_unexpectedbox.moc"
