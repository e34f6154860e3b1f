#pragma once

class QWidget;

// Brings a window just shown forward and asks the window system to give it the keyboard, and asks
// again while it is shown without it: a window manager that puts a new window on the screen only
// after the program has shown it refuses the first request (the window cannot take the keyboard
// yet), and the keys typed next would reach no window of the program.
void ActivateShownWindow(QWidget *window);
