#pragma once

class QDialog;

// Keeps Escape from closing a dialog: its few ways of closing stay the ones it shows (buttons and the
// close box), so a stray key neither throws away pasted links nor skips a question.
void ignoreEscape(QDialog *dialog);
