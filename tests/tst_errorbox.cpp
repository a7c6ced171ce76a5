// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The application-wide guard: a failure stops its handler where it failed and
// is shown in one modal error box; the program goes on.

#include "TestSupport.h"

#include <QTest>
#include <QTimer>

namespace {

// A form whose OnCreate fails half-way, as a failing set-up would.
class FailingForm : public TForm {
public:
    FailingForm()
    {
        memo = new TMemo(this, "memo");
        ApplyBounds(memo, 0, 0, 100, 100);
        OnCreate = [this](TObject*) {
            memo->SetText("written before");
            (void)StrToInt("");
            memo->SetText("never written");
        };
    }
    TMemo* memo;
};

} // namespace

class TestErrorBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void failureInAHandler();
    void handlerStopsWhereItFailed();
    void otherFailuresToo();
    void markupIsShownAsText();
    void aHookThatLeavesTheBoxUpDoesNotHang();
    void activeWindowIsActiveAgain();
    void closedBoxesAreGone();
    void failingCreateIsReportedBeforeTheWindowShows();
};

void TestErrorBox::failureInAHandler()
{
    BoxRecorder recorder;
    const bool ok = Application->Guard([] { (void)StrToInt("abc"); });
    QVERIFY(!ok);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    const ShownBox& box = recorder.boxes[0];
    // The default title: the executable's name.
    QCOMPARE(box.title, QStringLiteral("tst_errorbox"));
    QCOMPARE(box.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttonCount, 1);
    QVERIFY(box.okButton);
    QVERIFY(box.applicationModal);
    QVERIFY(Application->Guard([] {}));
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
}

void TestErrorBox::handlerStopsWhereItFailed()
{
    BoxRecorder recorder;
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->BtRestart->OnClick = [&](TObject*) {
        f->MeRisultato->SetText("first");
        (void)StrToInt(f->EdPunteggio->Text());
        f->MeRisultato->SetText("second");
    };
    f->Show();
    // What the handler wrote is on the widget by the time the box is up.
    QString shownBehindTheBox;
    auto record = TestApplication().MessageBoxHook;
    TestApplication().MessageBoxHook = [&](QMessageBox& box) {
        shownBehindTheBox = f->MeRisultato->toPlainText();
        record(box);
    };
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("'' is not a valid integer value."));
    QCOMPARE(shownBehindTheBox, QStringLiteral("first"));
    QCOMPARE(f->MeRisultato->Text(), String("first"));
    // The event loop goes on: the next press runs the handler again, whose
    // two texts reach the panel as one change, the last.
    f->EdPunteggio->SetText("7");
    int changes = 0;
    QObject::connect(f->MeRisultato, &QPlainTextEdit::textChanged, [&] { ++changes; });
    QTest::mouseClick(f->BtRestart, Qt::LeftButton);
    QCOMPARE(changes, 1);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(f->MeRisultato->Text(), String("second"));
    QCOMPARE(f->MeRisultato->toPlainText(), QStringLiteral("second"));
}

void TestErrorBox::otherFailuresToo()
{
    BoxRecorder recorder;
    Application->Guard([] { throw std::runtime_error("Out of memory"); });
    Application->Guard([] { throw Exception("Stop!"); });
    Application->Guard([] { throw 42; });
    QCOMPARE(recorder.boxes.size(), std::size_t(3));
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("Out of memory."));
    QCOMPARE(recorder.boxes[1].text, QStringLiteral("Stop!"));
    QCOMPARE(recorder.boxes[2].text, QStringLiteral("Unknown failure."));
}

void TestErrorBox::markupIsShownAsText()
{
    BoxRecorder recorder;
    QString format;
    TestApplication().MessageBoxHook = [&](QMessageBox& box) {
        format = box.textFormat() == Qt::PlainText ? "plain" : "other";
        box.button(QMessageBox::Ok)->click();
    };
    Application->Guard([] { (void)StrToInt("<b>1</b>"); });
    QCOMPARE(format, QStringLiteral("plain"));
}

void TestErrorBox::aHookThatLeavesTheBoxUpDoesNotHang()
{
    BoxRecorder recorder;
    int seen = 0;
    TestApplication().MessageBoxHook = [&](QMessageBox&) { ++seen; };
    // Were the box left up, this closes it so that the test fails, not hangs.
    bool leftUp = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            leftUp = true;
            box->done(QMessageBox::Ok);
        }
    });
    watchdog.start(1000);
    QVERIFY(!Application->Guard([] { (void)StrToInt("x"); }));
    QCOMPARE(seen, 1);
    QVERIFY(!leftUp);
}

void TestErrorBox::activeWindowIsActiveAgain()
{
    BoxRecorder recorder;
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    QVERIFY(f.ShowActive());
    QString modalDuringBox;
    TestApplication().MessageBoxHook = [&](QMessageBox& box) {
        if (QWidget* modal = QApplication::activeModalWidget())
            modalDuringBox = modal->objectName();
        box.button(QMessageBox::Ok)->click();
    };
    Application->Guard([] { (void)StrToInt("x"); });
    QCOMPARE(modalDuringBox, QStringLiteral("ErrorBox"));
    QTRY_COMPARE(QApplication::activeWindow(), f.form.get());
}

// A pupil may make hundreds of boxes in a session: each closed one goes,
// whether a window was active to own it or not.
void TestErrorBox::closedBoxesAreGone()
{
    const auto boxesLeft = [] {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += qobject_cast<QMessageBox*>(w) != nullptr;
        return n;
    };
    BoxRecorder recorder;
    QTRY_COMPARE(boxesLeft(), 0);
    for (int i = 0; i < 3; ++i)
        Application->Guard([] { (void)StrToInt("x"); });
    QTRY_COMPARE(boxesLeft(), 0);
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    QVERIFY(f.ShowActive());
    for (int i = 0; i < 3; ++i)
        Application->Guard([] { (void)StrToInt("x"); });
    QCOMPARE(recorder.boxes.size(), std::size_t(6));
    QTRY_COMPARE(boxesLeft(), 0);
}

void TestErrorBox::failingCreateIsReportedBeforeTheWindowShows()
{
    BoxRecorder recorder;
    FailingForm* form = nullptr;
    Application->CreateForm(form);
    QCOMPARE(Application->MainForm(), form);
    QCOMPARE(recorder.boxes.size(), std::size_t(1));
    QCOMPARE(recorder.boxes[0].text, QStringLiteral("'' is not a valid integer value."));
    QVERIFY(!recorder.boxes[0].mainWindowVisible);
    QCOMPARE(form->memo->Text(), String("written before"));
    // The window is still shown, and closing it ends the event loop.
    bool shownInLoop = false;
    QTimer::singleShot(0, form, [&] {
        shownInLoop = form->isVisible();
        form->Close();
    });
    QTimer watchdog; // a window never shown never closes either
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    QCOMPARE(Application->Run(), 0);
    QVERIFY(shownInLoop);
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
