#pragma once

#include <QString>

// Starts a program, or opens a document with the program the desktop associates with it, with
// the parameters (split as a shell would) in the working folder (blank: the current folder).
// "calc.exe" starts the desktop's calculator. The show mode is the caller's wish for the new
// window, which the window manager decides on this platform. When nothing could be started an
// error box says so.
void RunProgram(const QString &file, const QString &parameters, const QString &folder, int showMode);
