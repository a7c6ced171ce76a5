// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The layer's controls on a bare form of their own, apart from the program's
// window, where their rules can be seen that the window's layout happens to
// hide: the tab order as registered, the arrows over every control, a
// label's caption as written, the frame drawn, the text in the font's colour.

#include "TestSupport.h"

#include <QTest>
#include <type_traits>

namespace {

// A bare form, shown and active, with its controls at made-up places.
struct Bare {
    Bare() { form.SetBounds(10, 10, 400, 300); }
    bool ShowActive()
    {
        form.Show();
        return QTest::qWaitForWindowActive(&form);
    }
    template <class TControl>
    TControl* Add(const char* name, int left, int top, bool inTabOrder = true)
    {
        auto* control = new TControl(&form, name);
        ApplyBounds(control, left, top, 80, 30);
        if (inTabOrder)
            form.AddToTabOrder(control);
        return control;
    }
    TForm form;
};

// Whether a call that Probe makes on a T compiles.
template <class T, class Probe>
constexpr bool Callable(Probe)
{
    return std::is_invocable_v<Probe, T&>;
}

// Qt's twins of the kit's names, the same word with a small letter.
constexpr auto CallText = [](auto& w) -> decltype(w.text(), void()) {};
constexpr auto CallSetText = [](auto& w) -> decltype(w.setText(QString()), void()) {};
constexpr auto CallSetVisible = [](auto& w) -> decltype(w.setVisible(true), void()) {};
constexpr auto CallShow = [](auto& w) -> decltype(w.show(), void()) {};
constexpr auto CallClose = [](auto& w) -> decltype(w.close(), void()) {};
constexpr auto CallSetFont = [](auto& w) -> decltype(w.setFont(QFont()), void()) {};
constexpr auto CallSetChecked = [](auto& w) -> decltype(w.setChecked(true), void()) {};
constexpr auto CallSetShortcut = [](auto& w) -> decltype(w.setShortcut(QKeySequence()), void()) {};

// Through a control only the kit's name can be called, not Qt's twin; the
// same call on the Qt class compiles, so the probe itself is sound.
static_assert(Callable<QLineEdit>(CallText) && !Callable<TEdit>(CallText));
static_assert(Callable<QLineEdit>(CallSetText) && !Callable<TEdit>(CallSetText));
static_assert(Callable<QPlainTextEdit>(CallSetVisible) && !Callable<TMemo>(CallSetVisible));
static_assert(Callable<QWidget>(CallShow) && !Callable<TForm>(CallShow) && !Callable<TfmContolesto>(CallShow));
static_assert(Callable<QWidget>(CallClose) && !Callable<TForm>(CallClose));
static_assert(Callable<QWidget>(CallSetFont) && !Callable<TForm>(CallSetFont));
static_assert(Callable<QRadioButton>(CallSetChecked) && !Callable<TRadioButton>(CallSetChecked));
static_assert(Callable<QRadioButton>(CallSetShortcut) && !Callable<TRadioButton>(CallSetShortcut));

} // namespace

class TestControls : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void tabOrderIsTheOrderRegistered();
    void arrowsOnAButtonReachEveryControl();
    void arrowsOutsideTheTabOrderMoveNothing();
    void labelShowsItsWholeCaptionAsWritten();
    void frameIsDrawnAroundItsColour();
    void textTakesTheFontsColour_data();
    void textTakesTheFontsColour();
    void glyphThatIsNoImageLeavesNone();
};

// Not the order of creation: the order the form was given.
void TestControls::tabOrderIsTheOrderRegistered()
{
    Bare b;
    auto* first = b.Add<TEdit>("first", 0, 0, false);
    auto* second = b.Add<TEdit>("second", 0, 40, false);
    auto* third = b.Add<TButton>("third", 0, 80, false);
    b.form.AddToTabOrder(second);
    b.form.AddToTabOrder(first);
    b.form.AddToTabOrder(third);
    QVERIFY2(b.ShowActive(), "the form shown and active");
    QCOMPARE(FocusName(), QStringLiteral("second"));
    const QStringList forward{"first", "third", "second"};
    for (const QString& next : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(FocusName(), QStringLiteral("third"));
}

// Qt's own push button would walk the tab stops only and pass over a frame.
void TestControls::arrowsOnAButtonReachEveryControl()
{
    Bare b;
    auto* before = b.Add<TButton>("before", 0, 0);
    b.Add<TRadioGroup>("frame", 0, 40);
    auto* after = b.Add<TButton>("after", 0, 80);
    QVERIFY2(b.ShowActive(), "the form shown and active");
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Right);
    QCOMPARE(FocusName(), QStringLiteral("frame"));
    after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(after, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(FocusName(), QStringLiteral("frame"));
    QTest::keyClick(after, Qt::Key_Down); // round to the first
    QCOMPARE(FocusName(), QStringLiteral("before"));
}

void TestControls::arrowsOutsideTheTabOrderMoveNothing()
{
    Bare b;
    b.Add<TButton>("listed", 0, 0);
    b.Add<TButton>("listed too", 0, 80);
    auto* outside = b.Add<TButton>("outside", 0, 40, false);
    QVERIFY2(b.ShowActive(), "the form shown and active");
    outside->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(outside, Qt::Key_Right);
    QTest::keyClick(outside, Qt::Key_Left);
    QCOMPARE(FocusName(), QStringLiteral("outside"));
}

// A caption that looks like markup is shown as it is written, and the label
// grows to show all of it.
void TestControls::labelShowsItsWholeCaptionAsWritten()
{
    Bare b;
    auto* label = b.Add<TLabel>("label", 0, 0, false);
    ApplyFont(label, TFont{13, false, TColor::clWindowText});
    const QString caption = QStringLiteral("<b>Risoluzione consigliata:</b> 1024*768");
    label->SetCaption(caption.toStdString());
    const QFontMetrics metrics(label->font());
    QVERIFY2(label->width() >= metrics.horizontalAdvance(caption), qPrintable(QString::number(label->width())));
    QVERIFY2(label->height() >= metrics.height(),
             qPrintable(QString("%1 px high, at least %2").arg(label->height()).arg(metrics.height())));
    QCOMPARE(label->pos(), QPoint(0, 0));
}

void TestControls::frameIsDrawnAroundItsColour()
{
    Bare b;
    auto* frame = b.Add<TRadioGroup>("frame", 20, 20);
    ApplyBounds(frame, 20, 20, 120, 100);
    frame->SetColor(TColor::clWhite);
    QVERIFY2(b.ShowActive(), "the form shown and active");
    const QImage image = frame->grab().toImage();
    const QColor white(255, 255, 255);
    const int w = image.width(), h = image.height();
    QCOMPARE(image.pixelColor(w / 2, h / 2), white);
    // An etched line on every side: within two pixels of each edge.
    auto lined = [&](QPoint outer, QPoint inner) {
        return image.pixelColor(outer) != white || image.pixelColor(inner) != white;
    };
    QVERIFY2(lined({0, h / 2}, {1, h / 2}), "a line on the left");
    QVERIFY2(lined({w / 2, 0}, {w / 2, 1}), "a line on the top");
    QVERIFY2(lined({w - 1, h / 2}, {w - 2, h / 2}), "a line on the right");
    QVERIFY2(lined({w / 2, h - 1}, {w / 2, h - 2}), "a line at the bottom");
}

// Each kind of control paints its text from another role of its palette:
// every one of them takes the font's colour.
void TestControls::textTakesTheFontsColour_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPalette::ColorRole>("role");
    QTest::newRow("label") << "label" << QPalette::WindowText;
    QTest::newRow("choice") << "choice" << QPalette::WindowText;
    QTest::newRow("box") << "box" << QPalette::Text;
    QTest::newRow("panel") << "panel" << QPalette::Text;
    QTest::newRow("button") << "button" << QPalette::ButtonText;
}

void TestControls::textTakesTheFontsColour()
{
    QFETCH(QString, kind);
    QFETCH(QPalette::ColorRole, role);
    Bare b;
    QWidget* control = kind == "label" ? static_cast<QWidget*>(b.Add<TLabel>("c", 0, 0))
        : kind == "choice"             ? static_cast<QWidget*>(b.Add<TRadioButton>("c", 0, 0))
        : kind == "box"                ? static_cast<QWidget*>(b.Add<TEdit>("c", 0, 0))
        : kind == "panel"              ? static_cast<QWidget*>(b.Add<TMemo>("c", 0, 0))
                                       : static_cast<QWidget*>(b.Add<TButton>("c", 0, 0));
    ApplyFont(control, TFont{24, false, TColor::clRed});
    QCOMPARE(control->palette().color(QPalette::Active, role), QColor(255, 0, 0));
    QCOMPARE(control->palette().color(QPalette::Inactive, role), QColor(255, 0, 0));
}

void TestControls::glyphThatIsNoImageLeavesNone()
{
    Bare b;
    auto* button = b.Add<TBitBtn>("button", 0, 0);
    button->SetGlyph(QImage(), 2);
    QVERIFY2(button->icon().isNull(), "no icon from no image");
    QImage glyphs(32, 16, QImage::Format_RGB32);
    glyphs.fill(Qt::red);
    button->SetGlyph(glyphs, 0);
    QVERIFY2(button->icon().isNull(), "no icon from no glyphs");
    button->SetGlyph(glyphs, 2);
    QCOMPARE(button->icon().availableSizes().value(0), QSize(16, 16));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
