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

// The frame and the text margins of a line edit take about 4 pixels a side.
int LineNeeds(QLineEdit* edit, const String& text)
{
    return edit->fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 8;
}

bool LineFits(QLineEdit* edit, const String& text)
{
    return LineNeeds(edit, text) <= edit->width();
}

// What was expected of a line edit, for the failure message.
QByteArray OnOneLine(QLineEdit* edit, const String& text)
{
    return QByteArray("\"") + text.c_str() + "\" in " + edit->objectName().toUtf8() + ": "
        + QByteArray::number(LineNeeds(edit, text)) + " px needed, at most " + QByteArray::number(edit->width());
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
    QVERIFY2(QTest::qWaitForWindowExposed(f.form.get()), "the window shown");

    // Choices: the widest products and the negative differences.
    for (TRadioButton* c : f->Scelte)
        for (const char* caption : {"9801", "9821", "-99", "-80", "198"}) {
            c->SetCaption(caption);
            QVERIFY2(c->sizeHint().width() <= c->width(),
                     qPrintable(QString("%1 on %2: %3 px wide, at most %4")
                                    .arg(caption, c->objectName())
                                    .arg(c->sizeHint().width())
                                    .arg(c->width())));
            // Digits have no descenders: their ink, not the line, must fit.
            const int ink = c->fontMetrics().tightBoundingRect(QString::fromLatin1(caption)).height();
            QVERIFY2(ink <= c->height(),
                     qPrintable(QString("%1 on %2: ink %3 px high, at most %4")
                                    .arg(caption, c->objectName())
                                    .arg(ink)
                                    .arg(c->height())));
        }
    // Operands and operator.
    QVERIFY2(LineFits(f->EdprimoOperando, "99"), OnOneLine(f->EdprimoOperando, "99").constData());
    QVERIFY2(LineFits(f->EdSecondoOperando, "99"), OnOneLine(f->EdSecondoOperando, "99").constData());
    for (const char* op : TQuiz::Operatori)
        QVERIFY2(LineFits(f->EdOperatore, op), OnOneLine(f->EdOperatore, op).constData());
    // Verdicts, with and without the remainder line, and the score.
    for (const String& verdict :
         {"ERRATO!" + S + "RISPOSTA ESATTA=99" + S + "RESTO=98", "ERRATO!" + S + "RISPOSTA ESATTA=9801",
          "ERRATO!" + S + "RISPOSTA ESATTA=-99", "ESATTO!" + S + "Resto=98", String("    ESATTO!")})
        QVERIFY2(MemoFits(f->MeRisultato, verdict), ("\"" + verdict + "\" within the verdict panel, wrapped").c_str());
    QVERIFY2(LineFits(f->EdPunteggio, "PUNTEGGIO=100%"), OnOneLine(f->EdPunteggio, "PUNTEGGIO=100%").constData());
    // The eight help lines, wrapped.
    QVERIFY2(MemoFits(f->MemoHelp, f->MemoHelp->Text()), "the whole help within its panel, wrapped");
    // Buttons and labels.
    for (QPushButton* b : {static_cast<QPushButton*>(f->BtRestart), static_cast<QPushButton*>(f->Button2),
                           static_cast<QPushButton*>(f->Button1), static_cast<QPushButton*>(f->BitBtn1)})
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width() + 4)
                         + 4
                     <= b->width(),
                 qPrintable(b->text() + " within its button"));
    // A label takes the size of its caption; the caption must then still lie
    // inside the window's client area, not run past its edge.
    const QRect client(QPoint(0, 0), f->ClientArea()->size());
    for (QLabel* l : {static_cast<QLabel*>(f->Label2), static_cast<QLabel*>(f->Label3)})
        QVERIFY2(client.contains(l->geometry()), qPrintable(l->text() + " within the client area"));
}

QTEST_MAIN(TestFit)
#include "tst_fit.moc"
