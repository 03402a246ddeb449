#include "ui/widgettext.h"

#include "core/linebreaks.h"

#include <QPlainTextEdit>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

QString boxText(const QPlainTextEdit *box)
{
    // toPlainText() would turn no-break spaces into plain ones; the raw text keeps them and marks
    // each line break (paragraph, or a line separator typed with Shift+Return) as such.
    QString raw = box->document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return LineFeedsAsCrLf(raw);
}

void setBoxText(QPlainTextEdit *box, const QString &text)
{
    const QString widgetText = LineBreaksAsLineFeeds(text);
    if (boxText(box) != LineFeedsAsCrLf(widgetText))
        box->setPlainText(widgetText);
}
