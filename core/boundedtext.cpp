/*
 * Shortens text around a middle mark, moving both cut positions outward from the kept parts'
 * surrogate pairs.
 */
#include "core/boundedtext.h"

namespace {

bool splitsPair(QStringView text, qsizetype position)
{
    // Both ends of the text are ruled out first, so the index is in range.
    return position > 0 && position < text.size() && text[position].isLowSurrogate();
}

} // namespace

qsizetype pairStart(QStringView text, qsizetype position)
{
    return splitsPair(text, position) ? position - 1 : position;
}

qsizetype pairEnd(QStringView text, qsizetype position)
{
    return splitsPair(text, position) ? position + 1 : position;
}

QString boundedText(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    // Length 5 keeps 2 characters per side; a pair across a cut is dropped whole.
    const qsizetype head = pairStart(text, length / 2);
    const qsizetype tail = pairEnd(text, text.size() - length / 2);
    QString cut;
    cut.reserve(head + 1 + text.size() - tail);
    cut.append(QStringView(text).first(head));
    cut.append(u'…');
    cut.append(QStringView(text).sliced(tail));
    return cut;
}
