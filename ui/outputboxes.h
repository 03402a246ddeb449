#pragma once

#include <QString>

class TextBox;

// Empties the clipboard, then puts the text on it as plain text. False when the clipboard does not
// hold the text afterwards (there is none, or another program kept it).
bool putOnClipboard(const QString &text);

// The link boxes' reaction to a click (image, text) or a change (mail): trim, then select it all.
void trimAndSelectAll(TextBox *box);
