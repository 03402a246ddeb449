#pragma once

class QWidget;

// Lets Return and the keypad's Enter press the focused push button of a window, as desktop toolkits
// do, also where no button is the window's default one (Space presses it as well). Call once the
// window's buttons are made. Buttons that Qt already presses with Enter (auto-default ones in a
// dialog) are left to Qt; holding the key down presses only once.
void pressFocusedButtonWithEnter(QWidget *window);
