#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;
class QTextBlock;
class QTextBlockFormat;

#include "core/linebreaks.h"

// The program's texts break lines with CR LF; Qt's text widgets hold LF. Every text that enters or
// leaves a multi-line box passes through here or through lineBreaksAsLineFeeds / lineFeedsAsCrLf.
//
// A box may hold a very long line in pieces, one block each (see TextBox): the block of every piece
// after the first is marked as continuing its line, and no line break stands before it.

// True for the block of a line's second or later piece.
bool continuesLine(const QTextBlock &block);
// Marks a block format as that of a later piece of a line, or as that of a line's start.
void setContinuesLine(QTextBlockFormat &format, bool continues);

// The box's text with CR LF line breaks, every character kept (no-break spaces included).
QString boxText(const QPlainTextEdit *box);
// The same for the box's selection.
QString selectedBoxText(const QPlainTextEdit *box);
// Sets the box's text from a CR LF text, one block a line; a text equal to the one it holds raises
// no change.
void setBoxText(QPlainTextEdit *box, const QString &text);
