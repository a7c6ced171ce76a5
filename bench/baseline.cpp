// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's floor: the same seventeen Qt widgets, at the same places with
// the same fonts, in a window of the same size, and nothing else.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {
template <class W>
W* Put(QWidget* parent, int x, int y, int w, int h, int px, bool bold = false, const char* text = "")
{
    auto* widget = new W(parent);
    QFont f = widget->font();
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setPixelSize(px);
    f.setBold(bold);
    widget->setFont(f);
    widget->setGeometry(x, y, w, h);
    if constexpr (std::is_same_v<W, QFrame>)
        (void)text;
    else if constexpr (std::is_same_v<W, QPlainTextEdit>)
        widget->setPlainText(QString::fromUtf8(text));
    else
        widget->setText(QString::fromUtf8(text));
    return widget;
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline"));
    window.move(60, 116);
    window.resize(795, 599);
    Put<QLabel>(&window, 200, 16, 233, 29, 24, false, "CONTOLESTO");
    Put<QLabel>(&window, 560, 16, 198, 16, 13, false, "Risoluzione consigliata: 1024*768");
    Put<QLineEdit>(&window, 32, 72, 209, 45, 32, true, "47");
    Put<QLineEdit>(&window, 288, 72, 33, 45, 32, false, "/");
    Put<QLineEdit>(&window, 344, 72, 417, 45, 32, false, "5");
    Put<QFrame>(&window, 32, 144, 249, 241, 13);
    Put<QRadioButton>(&window, 56, 192, 113, 25, 32, true, "14");
    Put<QRadioButton>(&window, 56, 240, 113, 33, 32, true, "9");
    Put<QRadioButton>(&window, 56, 288, 113, 33, 32, true, "19");
    Put<QRadioButton>(&window, 56, 336, 113, 33, 32, true, "24");
    Put<QPlainTextEdit>(&window, 344, 144, 417, 233, 24);
    Put<QPushButton>(&window, 32, 392, 105, 65, 19, false, "CONTINUA");
    Put<QPushButton>(&window, 160, 392, 121, 65, 19, false, "PUNTEGGIO");
    Put<QLineEdit>(&window, 344, 416, 409, 32, 19);
    Put<QPushButton>(&window, 32, 488, 249, 41, 19, false, "ESCI");
    Put<QPushButton>(&window, 560, 40, 201, 25, 13, false, "                AIUTO");
    Put<QPlainTextEdit>(&window, 344, 144, 417, 233, 19, false, "Clicca sulla risposta che ritieni esatta.")->hide();
    window.show();
    return QApplication::exec();
}
