#pragma once

#include "SysLogin.h"

#include <QString>

class SingleInstance;

// The road from the program entry to the main loop and back out.

// Deletes the entries of the folder (a path ending in a separator, or not) whose names match one
// of the ";"-separated wildcard patterns, compared without regard to case: the temporary table
// files that earlier runs may have left. Only regular files are deleted, and never a database
// file, whatever its name: the hospital database, its sequence store and their journals stay.
// True when every matching file is gone.
bool EraseTempFiles(const QString &folder, const QString &patterns);

// Runs the program: clean-up, update check, Login.INI of the program folder, the data module,
// the one-copy rule, the login, the main window and the main loop; returns when the program is to
// end. A failure on the way is shown as "初始化失败！" with its message and ends the program.
void RunApplication(const QString &programFolder = ProgramFolder());

// The running program's claim to be the one copy (held from the one-copy check to the end of
// RunApplication); nullptr outside it. A routine that starts the program anew (the database
// switch) gives the claim up first, so that the new copy is not refused.
SingleInstance *ProgramInstance();
void SetProgramInstance(SingleInstance *instance);
