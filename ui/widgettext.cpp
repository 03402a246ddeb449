#include "ui/widgettext.h"

#include "core/linebreaks.h"

#include <algorithm>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ContinuesLineProperty = QTextFormat::UserProperty + 1;

// The document's characters from `from` to `to` (positions between characters) as a CR LF text.
// Block text keeps no-break spaces, which toPlainText() would turn into plain ones; a line separator
// typed with Shift+Return is a line break like any other.
QString documentText(const QTextDocument *document, int from, int to)
{
    QString text;
    text.reserve(to - from);
    for (QTextBlock block = document->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from && !continuesLine(block))
            text += u"\r\n"_s;
        const int start = std::max(from - block.position(), 0);
        const int end = std::min(to - block.position(), block.length() - 1);
        if (end > start)
            text += QStringView(block.text()).mid(start, end - start);
    }
    text.replace(QChar::LineSeparator, u"\r\n"_s);
    return text;
}

} // namespace

bool continuesLine(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(ContinuesLineProperty);
}

void setContinuesLine(QTextBlockFormat &format, bool continues)
{
    if (continues)
        format.setProperty(ContinuesLineProperty, true);
    else
        format.clearProperty(ContinuesLineProperty);
}

QString boxText(const QPlainTextEdit *box)
{
    const QTextDocument *document = box->document();
    return documentText(document, 0, document->characterCount() - 1);
}

QString selectedBoxText(const QPlainTextEdit *box)
{
    const QTextCursor cursor = box->textCursor();
    return documentText(box->document(), cursor.selectionStart(), cursor.selectionEnd());
}

void setBoxText(QPlainTextEdit *box, const QString &text)
{
    if (boxText(box) != crLfText(text))
        box->setPlainText(lineBreaksAsLineFeeds(text));
}
