// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The longest texts the program shows fit their controls, at whatever scale
// factor this runs with (ctest runs it at 1, 1.5 and 2 via QT_SCALE_FACTOR).

#include "TestSupport.h"

#include <QTest>
#include <QTextDocument>

namespace {

const String S(40, ' ');

bool MemoFits(TMemo* memo, const String& text)
{
    QTextDocument doc;
    doc.setDefaultFont(memo->font());
    doc.setDocumentMargin(memo->document()->documentMargin());
    doc.setTextWidth(memo->viewport()->width());
    doc.setPlainText(QString::fromStdString(text));
    return doc.size().height() <= memo->viewport()->height();
}

bool LineFits(QLineEdit* edit, const String& text)
{
    // The frame and the text margins of a line edit take about 4 pixels a side.
    return edit->fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 8 <= edit->width();
}

} // namespace

class TestFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestApplication(); }
    void cleanupTestCase() { DropTestApplication(); }
    void longestTextsFit();
};

void TestFit::longestTextsFit()
{
    qInfo("scale factor %s, device pixel ratio %g", qgetenv("QT_SCALE_FACTOR").constData(), qApp->devicePixelRatio());
    ScriptedForm f({47, 5, 3, 1, 4, 9, 14});
    f->Show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));

    // Choices: the widest products and the negative differences.
    for (TRadioButton* c : {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4})
        for (const char* caption : {"9801", "9821", "-99", "-80", "198"}) {
            c->SetCaption(caption);
            QVERIFY2(c->sizeHint().width() <= c->width(), caption);
            // Digits have no descenders: their ink, not the line, must fit.
            QVERIFY2(c->fontMetrics().tightBoundingRect(QString::fromLatin1(caption)).height() <= c->height(), caption);
        }
    // Operands and operator.
    QVERIFY(LineFits(f->EdprimoOperando, "99"));
    QVERIFY(LineFits(f->EdSecondoOperando, "99"));
    for (const char* op : {"+", "-", "*", "/"})
        QVERIFY2(LineFits(f->EdOperatore, op), op);
    // Verdicts, with and without the remainder line, and the score.
    for (const String& verdict :
         {"ERRATO!" + S + "RISPOSTA ESATTA=99" + S + "RESTO=98", "ERRATO!" + S + "RISPOSTA ESATTA=9801",
          "ERRATO!" + S + "RISPOSTA ESATTA=-99", "ESATTO!" + S + "Resto=98", String("    ESATTO!")})
        QVERIFY2(MemoFits(f->MeRisultato, verdict), verdict.c_str());
    QVERIFY(LineFits(f->EdPunteggio, "PUNTEGGIO=100%"));
    // The eight help lines, wrapped.
    QVERIFY(MemoFits(f->MemoHelp, f->MemoHelp->Text()));
    // Buttons and labels.
    for (QPushButton* b : {static_cast<QPushButton*>(f->BtRestart), static_cast<QPushButton*>(f->Button2),
                           static_cast<QPushButton*>(f->Button1), static_cast<QPushButton*>(f->BitBtn1)})
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4)
                         + 4
                     <= b->width(),
                 qPrintable(b->text()));
    // A label takes the size of its caption; the caption must then still lie
    // inside the window's client area, not run past its edge.
    const QRect client(QPoint(0, 0), f->ClientArea()->size());
    for (QLabel* l : {static_cast<QLabel*>(f->Label2), static_cast<QLabel*>(f->Label3)})
        QVERIFY2(client.contains(l->geometry()), qPrintable(l->text()));
}

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
