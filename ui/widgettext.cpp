#include "ui/widgettext.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

QString toWidgetText(QStringView text)
{
    QString out = text.toString();
    out.replace(u"\r\n"_s, u"\n"_s);
    out.replace(u'\r', u'\n');
    return out;
}

QString fromWidgetText(QStringView widgetText)
{
    QString out = widgetText.toString();
    out.replace(u"\n"_s, u"\r\n"_s);
    return out;
}

QString boxText(const QPlainTextEdit *box)
{
    // toPlainText() would turn no-break spaces into plain ones; the raw text keeps them and marks
    // each line break (paragraph, or a line separator typed with Shift+Return) as such.
    QString raw = box->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return fromWidgetText(raw);
}

void setBoxText(QPlainTextEdit *box, const QString &text)
{
    const QString widgetText = toWidgetText(text);
    if (boxText(box) != fromWidgetText(widgetText))
        box->setPlainText(widgetText);
}
