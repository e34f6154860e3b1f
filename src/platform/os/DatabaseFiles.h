#pragma once

#include <QString>
#include <QStringList>

// The files of the embedded databases this process has open: each main file and the files the
// engine keeps beside it (the sequence store "-seq", the journals "-wal", "-shm", "-journal", and
// the sequence store's own). Only the engine may open them: closing any other descriptor of one of
// these files drops every lock the process holds on it, and another workstation then takes the
// database for unused (removes the log under this process, or writes it back over newer work).
// The connection registers its file while it is open. Every place that writes a file on a path the
// user chose (a file dialog's choice, a print dialog's output file, a folder of the settings) asks
// refusal() before it opens the file and fails with its text; file dialogs refuse these files too.
namespace DatabaseFiles {

// The suffixes of the files the engine keeps beside a main file.
QStringList companionSuffixes();

// The connection holds the main file at this path from now on / no more (counted: two
// connections on one file register it twice).
void registerOpen(const QString &mainFile);
void unregisterOpen(const QString &mainFile);

// True when the path names the main file or a companion of a database that is open in this
// process. Decided from names and the file system's entries alone (no file is opened), so that a
// symbolic link, another spelling of the folder ("./", "..") or another name of the same file (a
// hard link) is recognised too.
bool isOpenDatabaseFile(const QString &path);

// Why nothing may be written on the path (or read from it): the message for the user when it names
// a file of an open database, empty otherwise.
QString refusal(const QString &path);

} // namespace DatabaseFiles
