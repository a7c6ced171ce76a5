// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a screen reader is told without the focus moving: the problem, the
// verdict and the score, each once per user action and after the handler has
// written its last text; and the edit boxes' text as a screen reader reads it.

#include "TestSupport.h"
#include "kit/Accessibility.h"

#include <QAccessible>
#include <QTest>

// What is to be heard comes at the end of the handler or from the next
// turn of the event loop: a missing announcement fails in moments.
constexpr int Soon = 2000;

namespace {

// 12 + 30 = 42 and 47 / 5 = 9 remainder 2, with the right result on choice
// `position` and the wrong ones drawn as 47 43 62 and 14 19 24.
std::vector<int> Sum(int position)
{
    return {12, 30, 0, position - 1, 4, 0, 19};
}

std::vector<int> Division(int position)
{
    return {47, 5, 3, position - 1, 4, 9, 14};
}

QWidget* Announcer(TfmContolesto* f)
{
    return f->findChild<QWidget*>(QStringLiteral("Annunci"));
}

// What a screen reader speaks: the notification's name each time it shows.
class Heard : public QObject {
public:
    explicit Heard(QWidget* announcer) { announcer->installEventFilter(this); }
    QStringList said;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            said << static_cast<QWidget*>(watched)->accessibleName();
        return false;
    }
};

enum class How { AltDigit, Press, ArrowAndSpace };

// Selects choice n as a user would; ArrowAndSpace comes from its neighbour,
// which is selected first with Alt+digit.
void Select(TfmContolesto* f, int n, How how)
{
    TRadioButton* choice = f->Scelte[n - 1];
    switch (how) {
    case How::AltDigit:
        QTest::keyClick(f, static_cast<Qt::Key>(Qt::Key_0 + n), Qt::AltModifier);
        break;
    case How::Press:
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(100, choice->height() / 2));
        break;
    case How::ArrowAndSpace: {
        const int from = n == 1 ? 2 : n - 1;
        QTest::keyClick(f, static_cast<Qt::Key>(Qt::Key_0 + from), Qt::AltModifier);
        QTest::keyClick(f->Scelte[from - 1], n == 1 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), choice);
        QTest::keyClick(choice, Qt::Key_Space);
        break;
    }
    }
}

} // namespace

Q_DECLARE_METATYPE(How)

class TestAnnouncements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void announcerIsSilentAndUnfocusable();
    void problemOnceTheWindowIsActive();
    void verdicts_data();
    void verdicts();
    void scoreAndNewProblem();
    void f2SaysTheProblemAndTheChoices_data();
    void f2SaysTheProblemAndTheChoices();
    void nothingWhenAHandlerFails();
    void lastTextOfAHandlerOnce();
    void editTextIsOneRun_data();
    void editTextIsOneRun();
    void editAnswersAsALineEdit_data();
    void editAnswersAsALineEdit();
    void editCharacterPlaces();
};

void TestAnnouncements::announcerIsSilentAndUnfocusable()
{
    ScriptedForm f(Sum(3));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QWidget* announcer = Announcer(f.form.get());
    QVERIFY2(announcer, "the window's announcer");
    QCOMPARE(announcer->parentWidget(), f.form.get()); // not among the controls
    QCOMPARE(announcer->size(), QSize(0, 0));
    QCOMPARE(announcer->focusPolicy(), Qt::NoFocus);
    QVERIFY2(announcer->testAttribute(Qt::WA_TransparentForMouseEvents), "the announcer lets the mouse through");
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(announcer);
    QVERIFY2(a, "an accessible interface for the announcer");
    QCOMPARE(a->role(), QAccessible::Notification);
    QTRY_COMPARE_WITH_TIMEOUT(a->text(QAccessible::Name), QStringLiteral("Quanto fa 12 pi\u00f9 30?"), Soon);
    // It draws nothing: the window looks the same with it shown or not.
    QVERIFY2(announcer->isVisible(), "the announcer shown");
    const QImage shown = f->grab().toImage();
    announcer->hide();
    const QImage hidden = f->grab().toImage();
    announcer->show();
    QCOMPARE(shown, hidden);
    // Speaking leaves the focus where it was.
    QCOMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    QCOMPARE(f->EdprimoOperando->selectedText(), QStringLiteral("12"));
}

void TestAnnouncements::problemOnceTheWindowIsActive()
{
    ScriptedForm f(Sum(3));
    Heard heard(Announcer(f.form.get()));
    QCoreApplication::processEvents();
    QVERIFY2(heard.said.isEmpty(), qPrintable("nothing said before the window shows, but: " + heard.said.join(" | ")));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTRY_COMPARE_WITH_TIMEOUT(heard.said, QStringList{QStringLiteral("Quanto fa 12 pi\u00f9 30?")}, Soon);
    DrainPostedEvents();
    QCOMPARE(heard.said.size(), 1);
}

void TestAnnouncements::verdicts_data()
{
    QTest::addColumn<std::vector<int>>("draws");
    QTest::addColumn<How>("how");
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected"); // everything heard after the problem
    const QString wrongSum = "ERRATO! RISPOSTA ESATTA=42";
    const QString wrongDivision = "ERRATO! RISPOSTA ESATTA=9 RESTO=2";
    QTest::newRow("Alt+digit, right") << Sum(3) << How::AltDigit << 3 << QStringList{"ESATTO!"};
    QTest::newRow("Alt+digit, wrong") << Sum(3) << How::AltDigit << 1 << QStringList{wrongSum};
    QTest::newRow("press, right on 1, leading blanks dropped") << Sum(1) << How::Press << 1 << QStringList{"ESATTO!"};
    QTest::newRow("press, wrong") << Sum(1) << How::Press << 4 << QStringList{wrongSum};
    QTest::newRow("arrow and Space, wrong after right")
        << Sum(2) << How::ArrowAndSpace << 3 << QStringList{"ESATTO!", wrongSum};
    QTest::newRow("arrow and Space, right after wrong")
        << Sum(1) << How::ArrowAndSpace << 1 << QStringList{wrongSum, "ESATTO!"};
    QTest::newRow("division, right on 2, remainder once")
        << Division(2) << How::AltDigit << 2 << QStringList{"ESATTO! RESTO=2"};
    QTest::newRow("division, right on 4") << Division(4) << How::Press << 4 << QStringList{"ESATTO! Resto=2"};
    QTest::newRow("division, right on 1, no remainder") << Division(1) << How::AltDigit << 1 << QStringList{"ESATTO!"};
    QTest::newRow("division, wrong") << Division(2) << How::Press << 3 << QStringList{wrongDivision};
    QTest::newRow("division, arrow and Space")
        << Division(4) << How::ArrowAndSpace << 4 << QStringList{wrongDivision, "ESATTO! Resto=2"};
}

void TestAnnouncements::verdicts()
{
    QFETCH(std::vector<int>, draws);
    QFETCH(How, how);
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    ScriptedForm f(draws);
    Heard heard(Announcer(f.form.get()));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTRY_COMPARE_WITH_TIMEOUT(heard.said.size(), 1, Soon);
    heard.said.clear();
    Select(f.form.get(), choice, how);
    QCOMPARE(heard.said, expected);
    QCOMPARE(QApplication::focusWidget(), f->Scelte[choice - 1]);
    DrainPostedEvents();
    QCOMPARE(heard.said, expected);
}

void TestAnnouncements::scoreAndNewProblem()
{
    ScriptedForm f(Sum(3));
    Heard heard(Announcer(f.form.get()));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTRY_COMPARE_WITH_TIMEOUT(heard.said.size(), 1, Soon);
    Select(f.form.get(), 3, How::AltDigit);
    Select(f.form.get(), 1, How::AltDigit);
    heard.said.clear();
    f->Button2->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->Button2, Qt::Key_Space);
    QCOMPARE(heard.said, QStringList{"PUNTEGGIO=50%"});
    f.Script(Division(2));
    QTest::keyClick(f->Button2, Qt::Key_Left); // to CONTINUA
    QCOMPARE(QApplication::focusWidget(), f->BtRestart);
    QTest::keyClick(f->BtRestart, Qt::Key_Return);
    QCOMPARE(heard.said, (QStringList{"PUNTEGGIO=50%", "Quanto fa 47 diviso 5?"}));
    QCOMPARE(QApplication::focusWidget(), f->BtRestart);
}

void TestAnnouncements::f2SaysTheProblemAndTheChoices_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("problem");
    // clang-format off
    QTest::newRow("+") << "+" << QString::fromUtf8("Quanto fa 47 pi\u00f9 5?");
    QTest::newRow("-") << "-" << "Quanto fa 47 meno 5?";
    QTest::newRow("*") << "*" << "Quanto fa 47 per 5?";
    QTest::newRow("/") << "/" << "Quanto fa 47 diviso 5?";
    QTest::newRow("typed by the user") << ":" << "Quanto fa 47 : 5?";
    // clang-format on
}

void TestAnnouncements::f2SaysTheProblemAndTheChoices()
{
    QFETCH(QString, op);
    QFETCH(QString, problem);
    ScriptedForm f(Division(2));
    Heard heard(Announcer(f.form.get()));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTRY_COMPARE_WITH_TIMEOUT(heard.said.size(), 1, Soon);
    heard.said.clear();
    f->EdOperatore->SetText(op.toStdString());
    QTest::keyClick(f->EdprimoOperando, Qt::Key_F2);
    QCOMPARE(heard.said, QStringList{problem + " Risposta 1: 14. Risposta 2: 9. Risposta 3: 19. Risposta 4: 24."});
    // Nothing moved or changed: the focus, the selection, the board.
    QCOMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    QCOMPARE(f->EdprimoOperando->selectedText(), QStringLiteral("47"));
    QCOMPARE(f.State().Esatte() + f.State().Errate(), 0);
    for (TRadioButton* c : f->Scelte)
        QVERIFY2(!c->Checked(), qPrintable(c->objectName() + " still not marked"));
}

void TestAnnouncements::nothingWhenAHandlerFails()
{
    BoxRecorder boxes;
    ScriptedForm f(Sum(3));
    Heard heard(Announcer(f.form.get()));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QTRY_COMPARE_WITH_TIMEOUT(heard.said.size(), 1, Soon);
    heard.said.clear();
    // A bad operand stops the choice: the error box speaks for itself.
    f->EdprimoOperando->SetText("abc");
    QTest::keyClick(f->EdprimoOperando, Qt::Key_2, Qt::AltModifier);
    QTRY_COMPARE(boxes.boxes.size(), std::size_t(1));
    QTRY_COMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    f->EdprimoOperando->SetText("12");
    // A choice whose caption is no number fails in the judging.
    f->RadioButton4->SetCaption("x");
    QTest::keyClick(f.form.get(), Qt::Key_4, Qt::AltModifier);
    QCOMPARE(boxes.boxes.size(), std::size_t(2));
    DrainPostedEvents();
    QCOMPARE(heard.said, QStringList());
}

void TestAnnouncements::lastTextOfAHandlerOnce()
{
    ScriptedForm f(Sum(3));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    auto* announcer = static_cast<TAnnouncer*>(Announcer(f.form.get()));
    Heard heard(announcer);
    QTRY_COMPARE_WITH_TIMEOUT(heard.said.size(), 1, Soon);
    heard.said.clear();
    Application->Guard([announcer] {
        announcer->Say("first");
        announcer->Say("    ESATTO!" + String(40, ' ') + "RESTO=2");
    });
    QCOMPARE(heard.said, QStringList{"ESATTO! RESTO=2"});
    announcer->Say(""); // nothing to say
    QCOMPARE(heard.said.size(), 1);
    // The same text said again by a new action is heard again.
    Application->Guard([announcer] { announcer->Say("ESATTO! RESTO=2"); });
    QCOMPARE(heard.said, (QStringList{"ESATTO! RESTO=2", "ESATTO! RESTO=2"}));
}

void TestAnnouncements::editTextIsOneRun_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("two digits") << "24";
    QTest::newRow("one digit") << "7";
    QTest::newRow("negative") << "-47";
    QTest::newRow("score") << "PUNTEGGIO=33%";
    QTest::newRow("empty") << "";
}

void TestAnnouncements::editTextIsOneRun()
{
    QFETCH(QString, text);
    ScriptedForm f(Sum(3));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    f->EdprimoOperando->SetText(text.toStdString());
    f->EdprimoOperando->selectAll();
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f->EdprimoOperando);
    QCOMPARE(a->role(), QAccessible::EditableText);
    QVERIFY2(a->state().editable && a->state().focused && a->state().selectableText,
             "the box editable, focused, its text selectable");
    QCOMPARE(a->text(QAccessible::Value), text);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Primo operando"));
    QAccessibleTextInterface* t = a->textInterface();
    QVERIFY2(t, "a text interface for the box");
    const int n = static_cast<int>(text.size());
    QCOMPARE(t->characterCount(), n);
    // What Orca splits the text by: one run over all of it, wherever asked.
    for (int offset = 0; offset < n; ++offset) {
        int start = -1, end = -1;
        t->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, n);
    }
    // Past the end, an empty run there.
    int start = -1, end = -1;
    t->attributes(n, &start, &end);
    QCOMPARE(start, n);
    QCOMPARE(end, n);
    QCOMPARE(t->selectionCount(), n ? 1 : 0);
    t->selection(0, &start, &end);
    QCOMPARE(t->text(start, end), text);
    QCOMPARE(t->cursorPosition(), n);
    if (n) {
        QCOMPARE(t->textAtOffset(0, QAccessible::LineBoundary, &start, &end), text);
        QCOMPARE(t->textAtOffset(-2, QAccessible::CharBoundary, &start, &end), QString());
        QCOMPARE(t->textAtOffset(n - 1, QAccessible::CharBoundary, &start, &end), text.right(1));
    }
    // Writing through the interface writes the box.
    a->editableTextInterface()->insertText(0, "1");
    QCOMPARE(QString::fromStdString(f->EdprimoOperando->Text()), "1" + text);
    a->editableTextInterface()->deleteText(0, 1);
    QCOMPARE(QString::fromStdString(f->EdprimoOperando->Text()), text);
}

// What a screen reader may do to a box's text, done to the box and to Qt's
// own line edit beside it: apart from the runs above, the box answers as a
// line edit does.
enum class TextOp {
    SetSelection,
    AddSelection,
    RemoveSelection,
    SetCursor,
    ScrollTo,
    Replace,
    Insert,
    Delete,
    SetValue,
    SetName
};

void TestAnnouncements::editAnswersAsALineEdit_data()
{
    QTest::addColumn<TextOp>("op");
    QTest::addColumn<int>("index"); // the selection's, where the op takes one
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("text");
    QTest::newRow("select") << TextOp::SetSelection << 0 << 1 << 4 << QString();
    QTest::newRow("select, a second selection") << TextOp::SetSelection << 1 << 1 << 4 << QString();
    QTest::newRow("add a selection") << TextOp::AddSelection << 0 << 3 << 9 << QString();
    QTest::newRow("remove the selection") << TextOp::RemoveSelection << 0 << 0 << 0 << QString();
    QTest::newRow("remove a second selection") << TextOp::RemoveSelection << 1 << 0 << 0 << QString();
    QTest::newRow("move the caret") << TextOp::SetCursor << 0 << 4 << 0 << QString();
    QTest::newRow("scroll to a part") << TextOp::ScrollTo << 0 << 2 << 7 << QString();
    QTest::newRow("replace a part") << TextOp::Replace << 0 << 0 << 9 << "SCORE";
    QTest::newRow("insert") << TextOp::Insert << 0 << 10 << 0 << "1";
    QTest::newRow("delete") << TextOp::Delete << 0 << 10 << 12 << QString();
    QTest::newRow("write the value") << TextOp::SetValue << 0 << 0 << 0 << "-47";
    QTest::newRow("write the name") << TextOp::SetName << 0 << 0 << 0 << "Nome";
}

void TestAnnouncements::editAnswersAsALineEdit()
{
    QFETCH(TextOp, op);
    QFETCH(int, index);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, text);
    ScriptedForm f(Sum(3));
    auto* plain = new QLineEdit(f->ClientArea());
    plain->setAccessibleName(f->EdPunteggio->accessibleName());
    // Everything a screen reader reads back of a box after the op.
    auto seen = [](QLineEdit* box) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        QAccessibleTextInterface* t = a->textInterface();
        QStringList s{a->text(QAccessible::Value), a->text(QAccessible::Name), QString::number(t->characterCount()),
                      QString::number(t->cursorPosition()), QString::number(t->selectionCount())};
        int start = -1, end = -1;
        if (t->selectionCount()) { // with none, the offsets say nothing
            t->selection(0, &start, &end);
            s << QStringLiteral("selected %1..%2").arg(start).arg(end);
        }
        t->selection(1, &start, &end);
        s << QStringLiteral("second %1..%2").arg(start).arg(end);
        s << t->textAtOffset(-2, QAccessible::CharBoundary, &start, &end)
                + QStringLiteral(" %1..%2").arg(start).arg(end);
        s << t->textBeforeOffset(-2, QAccessible::WordBoundary, &start, &end)
                + QStringLiteral(" %1..%2").arg(start).arg(end);
        s << t->textAfterOffset(-2, QAccessible::WordBoundary, &start, &end)
                + QStringLiteral(" %1..%2").arg(start).arg(end);
        return s;
    };
    QStringList after[2];
    QLineEdit* boxes[2] = {f->EdPunteggio, plain};
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = boxes[i];
        box->setText(QStringLiteral("PUNTEGGIO=33%"));
        box->setSelection(2, 4); // 2..6, the caret after it
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        QAccessibleTextInterface* t = a->textInterface();
        QAccessibleEditableTextInterface* e = a->editableTextInterface();
        QVERIFY2(t && e, "text interfaces, read and edit, for the box");
        switch (op) {
        case TextOp::SetSelection:
            t->setSelection(index, from, to);
            break;
        case TextOp::AddSelection:
            t->addSelection(from, to);
            break;
        case TextOp::RemoveSelection:
            t->removeSelection(index);
            break;
        case TextOp::SetCursor:
            t->setCursorPosition(from);
            break;
        case TextOp::ScrollTo:
            t->scrollToSubstring(from, to);
            break;
        case TextOp::Replace:
            e->replaceText(from, to, text);
            break;
        case TextOp::Insert:
            e->insertText(from, text);
            break;
        case TextOp::Delete:
            e->deleteText(from, to);
            break;
        case TextOp::SetValue:
            a->setText(QAccessible::Value, text);
            break;
        case TextOp::SetName:
            a->setText(QAccessible::Name, text);
            break;
        }
        after[i] = seen(box);
    }
    QCOMPARE(after[0], after[1]);
    // And the op did something, but on a second selection, which a box has
    // not, and to the name, which a screen reader cannot write.
    if (index == 0 && op != TextOp::SetName) {
        ScriptedForm untouched(Sum(3));
        untouched->EdPunteggio->SetText("PUNTEGGIO=33%");
        untouched->EdPunteggio->setSelection(2, 4);
        QVERIFY2(seen(untouched->EdPunteggio) != after[0], "the op changed what a screen reader reads");
    }
}

void TestAnnouncements::editCharacterPlaces()
{
    ScriptedForm f(Sum(3));
    QVERIFY2(f.ShowActive(), "the window shown and active");
    const std::pair<TEdit*, const char*> boxes[] = {
        {f->EdprimoOperando, "-47"}, {f->EdSecondoOperando, "99"}, {f->EdPunteggio, "PUNTEGGIO=100%"}};
    for (const auto& [box, text] : boxes) {
        box->SetText(text);
        QAccessibleTextInterface* t = QAccessible::queryAccessibleInterface(box)->textInterface();
        const QRect boxOnScreen(box->mapToGlobal(QPoint(0, 0)), box->size());
        QRect previous;
        for (int offset = 0; offset < t->characterCount(); ++offset) {
            const QRect r = t->characterRect(offset);
            QVERIFY2(
                boxOnScreen.contains(r),
                qPrintable(QString("character %1 of %2 inside the box").arg(offset).arg(QString::fromLatin1(text))));
            if (!previous.isNull()) // side by side, give or take a rounded pixel
                QVERIFY2(qAbs(r.left() - (previous.right() + 1)) <= 1,
                         qPrintable(QString("character %1 of %2 just after the one before")
                                        .arg(offset)
                                        .arg(QString::fromStdString(text))));
            previous = r;
            // The left edge of a character hits it, as the box itself finds it.
            QCOMPARE(t->offsetAtPoint(r.topLeft() + QPoint(1, r.height() / 2)), offset);
        }
        QVERIFY2(t->characterRect(t->characterCount()).isNull(), "no character past the end");
    }
}

QTEST_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
