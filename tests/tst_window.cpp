// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window as designed: bounds, stacking, fonts, colours, texts at start,
// tab order, initial focus, the inert frame and the scroll bars.

#include "TestSupport.h"
#include "kit/Target.h"

#include <QFontInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

QString TextOf(QWidget* w)
{
    if (auto* e = dynamic_cast<TEdit*>(w))
        return QString::fromStdString(e->Text());
    if (auto* m = dynamic_cast<TMemo*>(w))
        return QString::fromStdString(m->Text());
    if (auto* b = dynamic_cast<QAbstractButton*>(w))
        return b->text();
    if (auto* l = dynamic_cast<QLabel*>(w))
        return l->text();
    return {};
}

const char* const CreationOrder[] = {
    "Label2",       "Label3",       "EdprimoOperando", "EdOperatore",  "EdSecondoOperando", "RadioGroup1",
    "RadioButton1", "RadioButton2", "RadioButton3",    "RadioButton4", "MeRisultato",       "BtRestart",
    "Button2",      "EdPunteggio",  "Button1",         "BitBtn1",      "MemoHelp"};

const QString HelpText = QString::fromUtf8("Clicca sulla risposta che ritieni esatta.\n"
                                           "Su questa finestra ti verr\u00e0 detto se la \n"
                                           "risposta \u00e8 esatta e, nel caso di errore, ti verr\u00e0 \n"
                                           "indicato il risultato.\n"
                                           "Per continuare clicca su CONTINUA.\n"
                                           "Premendo PUNTEGGIO si otterr\u00e0 il punteggio \n"
                                           "percentuale conseguito.\n"
                                           "Per uscire dal programma premi ESCI.");

} // namespace

class TestWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void window();
    void placedElsewhereFirst();
    void controls_data();
    void controls();
    void stackingIsCreationOrder();
    void textsAtStart();
    void tabStops();
    void initialFocusSelectsTheFirstOperand();
    void frameClickDoesNothing();
    void scrollBarsWhenSmaller();
    void backgroundIsTheButtonFace();
    void glyphIsClearWhereItIsOlive();
    void theApplicationCarriesTheIcon();
};

void TestWindow::window()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    QCOMPARE(f->windowTitle(), QStringLiteral("Contolesto"));
    QCOMPARE(f->objectName(), QStringLiteral("fmContolesto"));
    QVERIFY(!f->windowIcon().isNull());
    QCOMPARE(f->windowIcon().availableSizes().value(0), QSize(32, 32));
    // AIUTO's glyph is one 16 by 16 image of a two-image strip.
    QCOMPARE(f->BitBtn1->icon().availableSizes().value(0), QSize(16, 16));
    f->Show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // No window manager here: the window itself has the designed outer bounds.
    // The bounds as the system knows them, whole frame included (the target's).
    QCOMPARE(Target::OuterBounds(f.form.get()), Designed("fmContolesto"));
    // Fitted once: moved and resized afterwards, as a user does, it stays so.
    f->move(200, 150);
    f->resize(700, 500);
    DrainPostedEvents();
    QCOMPARE(f->pos(), QPoint(200, 150));
    QCOMPARE(f->size(), QSize(700, 500));
    // Its colours: backgroundIsTheButtonFace, with a palette that tells them apart.
    QCOMPARE(QFontInfo(f->font()).pixelSize(), 19);
    QVERIFY(f->windowFlags() & Qt::WindowMinMaxButtonsHint);
}

// A window manager with placement rules of its own puts the window elsewhere
// as it maps it; once the frame is known the window takes its designed place.
void TestWindow::placedElsewhereFirst()
{
    struct Manager : QObject {
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Show)
                static_cast<QWidget*>(watched)->move(300, 200);
            return false;
        }
    } manager;
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->installEventFilter(&manager);
    f->Show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    DrainPostedEvents();
    QCOMPARE(Target::OuterBounds(f.form.get()), Designed("fmContolesto"));
}

void TestWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<QColor>("background"); // invalid: not painted by the control
    const QColor text = QApplication::palette().color(QPalette::WindowText);
    const QColor red(255, 0, 0), white(255, 255, 255), none;
    auto row = [&](const char* n, QRect r, int h, bool b, QColor t, QColor bg) {
        QTest::newRow(n) << QString::fromLatin1(n) << r << h << b << t << bg;
    };
    // Labels size themselves: only their left and top are checked here.
    row("Label2", Designed("Label2"), 24, false, red, none);
    row("Label3", Designed("Label3"), 13, false, text, none);
    row("EdprimoOperando", Designed("EdprimoOperando"), 32, true, text, none);
    row("EdOperatore", Designed("EdOperatore"), 32, false, text, none);
    row("EdSecondoOperando", Designed("EdSecondoOperando"), 32, false, text, none);
    row("RadioGroup1", Designed("RadioGroup1"), 13, false, text, white);
    row("RadioButton1", Designed("RadioButton1"), 32, true, text, white);
    row("RadioButton2", Designed("RadioButton2"), 32, true, text, white);
    row("RadioButton3", Designed("RadioButton3"), 32, true, text, white);
    row("RadioButton4", Designed("RadioButton4"), 32, true, text, white);
    row("MeRisultato", Designed("MeRisultato"), 24, false, red, none);
    row("BtRestart", Designed("BtRestart"), 19, false, text, none);
    row("Button2", Designed("Button2"), 19, false, text, none);
    row("EdPunteggio", Designed("EdPunteggio"), 19, false, text, none);
    row("Button1", Designed("Button1"), 19, false, text, none);
    row("BitBtn1", Designed("BitBtn1"), 13, false, text, none);
    row("MemoHelp", Designed("MemoHelp"), 19, false, text, none);
}

void TestWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    QFETCH(int, fontHeight);
    QFETCH(bool, bold);
    QFETCH(QColor, textColour);
    QFETCH(QColor, background);

    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->Show();
    QWidget* w = Named(f.form.get(), name);
    QVERIFY(w);
    if (name.startsWith("Label")) {
        QCOMPARE(w->pos(), bounds.topLeft()); // sized to its caption (tst_fit: at every scale)
    } else {
        QCOMPARE(w->geometry(), bounds);
    }
    QCOMPARE(w->font().pixelSize(), fontHeight);
    QCOMPARE(w->font().bold(), bold);
    const QString family = QFontInfo(w->font()).family();
    QVERIFY2(family == "MS Sans Serif" || family == "Liberation Sans", qPrintable(family));
    QCOMPARE(w->palette().color(w->foregroundRole()), textColour);
    if (background.isValid()) {
        QVERIFY(w->autoFillBackground());
        QCOMPARE(w->palette().color(QPalette::Window), background);
        QCOMPARE(w->palette().color(QPalette::Button), background);
    }
}

void TestWindow::stackingIsCreationOrder()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    QStringList children;
    for (QObject* o : f->ClientArea()->children())
        if (o->isWidgetType())
            children << o->objectName();
    QStringList expected;
    for (const char* n : CreationOrder)
        expected << QString::fromLatin1(n);
    QCOMPARE(children, expected);
    // The help lies exactly over the verdict panel and above it.
    QCOMPARE(f->MemoHelp->geometry(), f->MeRisultato->geometry());
}

void TestWindow::textsAtStart()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->Show();
    QCOMPARE(TextOf(f->Label2), QStringLiteral("CONTOLESTO"));
    QCOMPARE(TextOf(f->Label3), QStringLiteral("Risoluzione consigliata: 1024*768"));
    QCOMPARE(TextOf(f->EdprimoOperando), QStringLiteral("47"));
    QCOMPARE(TextOf(f->EdOperatore), QStringLiteral("/"));
    QCOMPARE(TextOf(f->EdSecondoOperando), QStringLiteral("5"));
    QCOMPARE(TextOf(f->RadioButton1), QStringLiteral("14"));
    QCOMPARE(TextOf(f->RadioButton2), QStringLiteral("9"));
    QCOMPARE(TextOf(f->MeRisultato), QString());
    QCOMPARE(TextOf(f->EdPunteggio), QString());
    QCOMPARE(TextOf(f->BtRestart), QStringLiteral("CONTINUA"));
    QCOMPARE(TextOf(f->Button2), QStringLiteral("PUNTEGGIO"));
    QCOMPARE(TextOf(f->Button1), QStringLiteral("ESCI"));
    QCOMPARE(TextOf(f->BitBtn1), QString(16, ' ') + "AIUTO");
    QVERIFY(!f->BitBtn1->icon().isNull());
    QCOMPARE(f->BitBtn1->iconSize(), QSize(16, 16));
    QCOMPARE(TextOf(f->MemoHelp), HelpText);
    QVERIFY(!f->MemoHelp->isVisible());
    QVERIFY(f->MeRisultato->isVisible());
    QCOMPARE(f->RadioGroup1->children().size(), 0);
    for (TRadioButton* c : f->Scelte) {
        QVERIFY(!c->Checked());
        QCOMPARE(c->parentWidget(), f->ClientArea()); // siblings, not the frame's children
    }
    for (QWidget* w : f->ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            QVERIFY(!e->isReadOnly());
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            QVERIFY(!m->isReadOnly());
            QCOMPARE(m->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(m->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        }
        if (auto* b = qobject_cast<QPushButton*>(w))
            QVERIFY(!b->isDefault() && !b->autoDefault());
    }
}

void TestWindow::tabStops()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    // The order itself is walked with the keys in tst_focus (tabWalk, arrows).
    // Which controls Tab stops at: the frame never, a choice only while selected.
    QCOMPARE(f->RadioGroup1->focusPolicy() & Qt::TabFocus, 0);
    QCOMPARE(f->RadioButton1->focusPolicy() & Qt::TabFocus, 0);
    f->RadioButton1->SetChecked(true);
    QVERIFY(f->RadioButton1->focusPolicy() & Qt::TabFocus);
    QCOMPARE(f->RadioButton2->focusPolicy() & Qt::TabFocus, 0);
    for (QWidget* w :
         {static_cast<QWidget*>(f->EdprimoOperando), static_cast<QWidget*>(f->MeRisultato),
          static_cast<QWidget*>(f->BtRestart), static_cast<QWidget*>(f->BitBtn1), static_cast<QWidget*>(f->MemoHelp)})
        QCOMPARE(w->focusPolicy(), Qt::StrongFocus);
}

void TestWindow::initialFocusSelectsTheFirstOperand()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->Show();
    // In place as the window shows, before any activation brings it.
    QCOMPARE(f->focusWidget(), f->EdprimoOperando);
    QVERIFY2(f.ShowActive(), "the window shown and active");
    QCOMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    QCOMPARE(f->EdprimoOperando->selectedText(), QStringLiteral("47"));
}

void TestWindow::frameClickDoesNothing()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    QVERIFY2(f.ShowActive(), "the window shown and active");
    int clicks = 0;
    for (TRadioButton* c : f->Scelte)
        c->OnClick = [&clicks](TObject*) { ++clicks; };
    // Right of the choices, and below the last one.
    for (QPoint p : {QPoint(200, 60), QPoint(20, 230), QPoint(120, 20)}) {
        QTest::mouseClick(f->RadioGroup1, Qt::LeftButton, {}, p);
        QCOMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    }
    QTest::mouseClick(f->Label2, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), f->EdprimoOperando);
    QCOMPARE(clicks, 0);
    for (TRadioButton* c : f->Scelte)
        QVERIFY(!c->Checked());
}

void TestWindow::scrollBarsWhenSmaller()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->Show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    auto* scroller = f->findChild<QScrollArea*>("ClientScroller");
    QVERIFY(scroller);
    QCOMPARE(scroller->focusPolicy(), Qt::NoFocus);
    QVERIFY(!scroller->horizontalScrollBar()->isVisible());
    QVERIFY(!scroller->verticalScrollBar()->isVisible());
    // Exactly the extent: still no bars.
    f->resize(761, 529);
    QTRY_VERIFY(!scroller->horizontalScrollBar()->isVisible() && !scroller->verticalScrollBar()->isVisible());
    // One pixel less: the bar for that side only (the other side keeps room
    // enough for it).
    const QRect outer = Designed("fmContolesto");
    f->resize(760, outer.height());
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible());
    QVERIFY(!scroller->verticalScrollBar()->isVisible());
    f->resize(outer.width(), 528);
    QTRY_VERIFY(scroller->verticalScrollBar()->isVisible() && !scroller->horizontalScrollBar()->isVisible());
    f->resize(600, 400);
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible() && scroller->verticalScrollBar()->isVisible());
    QCOMPARE(f->EdSecondoOperando->geometry(), Designed("EdSecondoOperando"));
    QCOMPARE(f->Button1->geometry(), Designed("Button1"));
}

void TestWindow::backgroundIsTheButtonFace()
{
    // A palette whose button face differs from its window colour tells the
    // two apart.
    const QPalette system = QApplication::palette();
    QPalette palette = system;
    palette.setColor(QPalette::Button, QColor(10, 120, 200));
    QApplication::setPalette(palette);
    {
        ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
        QCOMPARE(f->ClientArea()->palette().color(QPalette::Window), QColor(10, 120, 200));
        QVERIFY(f->ClientArea()->autoFillBackground());
        // Larger than designed, the window shows the button face all over,
        // out to its corner beyond the controls.
        f->Show();
        f->resize(1000, 800);
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        const QImage shown = f->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() - 5, shown.height() - 5), QColor(10, 120, 200));
    }
    QApplication::setPalette(system);
}

void TestWindow::glyphIsClearWhereItIsOlive()
{
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    // Normal and while pressed: the bottom-left pixel's colour shows the
    // button through, the sign itself does not.
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active}) {
        const QImage glyph = f->BitBtn1->icon().pixmap(QSize(16, 16), mode).toImage();
        QCOMPARE(glyph.size(), QSize(16, 16));
        QCOMPARE(qAlpha(glyph.pixel(0, 15)), 0);
        QCOMPARE(qAlpha(glyph.pixel(8, 8)), 255);
    }
}

void TestWindow::theApplicationCarriesTheIcon()
{
    // Created as the program creates its main window (last here: the
    // application object keeps it until the end).
    auto previous = SetRandomSource(std::make_unique<ScriptedRandom>(std::vector<int>{47, 5, 3, 1, 4, 9, 14}));
    TfmContolesto* form = nullptr;
    Application->CreateForm(form);
    SetRandomSource(std::move(previous));
    QCOMPARE(Application->MainForm(), form);
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().cacheKey(), form->windowIcon().cacheKey());
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
