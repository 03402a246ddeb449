#include "core/boundedtext.h"

#include <QStringView>

QString boundedText(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype head = length / 2;
    if (text[head].isLowSurrogate())
        --head;
    qsizetype tail = text.size() - length / 2;
    if (text[tail].isLowSurrogate())
        ++tail;
    QString cut;
    cut.reserve(head + 1 + text.size() - tail);
    cut.append(QStringView(text).first(head));
    cut.append(u'…');
    cut.append(QStringView(text).sliced(tail));
    return cut;
}
