#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;

#include "core/linebreaks.h"

// The program's texts break lines with CR LF; Qt's text widgets hold LF. Every text that enters or
// leaves a multi-line box passes through here or through LineBreaksAsLineFeeds / LineFeedsAsCrLf.

// The box's text with CR LF line breaks, every character kept (no-break spaces included).
QString boxText(const QPlainTextEdit *box);
// Sets the box's text from a CR LF text; a text equal to the one it holds raises no change.
void setBoxText(QPlainTextEdit *box, const QString &text);
