#pragma once

#include <QString>

// File names on the workstation's disk were written for Windows, where "Login.INI" and "login.ini"
// name the same file. Linux names are case-sensitive, so files named by the program are looked up
// here.
namespace FileLookup {

// The path of the file called fileName in folder, matched without regard to case (an exact match
// is preferred). When no such file exists, folder/fileName, so that a caller can create it.
QString findInFolder(const QString &folder, const QString &fileName);

} // namespace FileLookup
