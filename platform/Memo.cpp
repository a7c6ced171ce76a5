#include "Memo.h"

#include "Form.h"

TMemo::TMemo(TForm* owner, const char* name) : QPlainTextEdit(owner->ClientArea())
{
    setObjectName(QString::fromLatin1(name));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
}

String TMemo::Text() const
{
    return toPlainText().toStdString();
}

void TMemo::SetText(const String& text)
{
    setPlainText(QString::fromStdString(text));
}

void TMemo::SetLines(const std::vector<String>& lines)
{
    String text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += lines[i];
    }
    SetText(text);
}
