#pragma once

#include <QString>
#include <QStringView>

// The program's own texts break lines with CR LF. Where a text must travel with lone LF breaks (Qt's
// text widgets, a value inside one line of the settings file), it passes through these two.

// CR LF, and a lone CR, become LF.
QString lineBreaksAsLineFeeds(QStringView text);
// Every LF becomes CR LF.
QString lineFeedsAsCrLf(QStringView text);
// Every line break (CR LF, a lone LF, a lone CR) as CR LF; a text already in that form comes back
// as it is, without a copy.
QString crLfText(const QString &text);
