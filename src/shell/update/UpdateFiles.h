#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// The files of the automatic update, shared by the client (which decides whether to update) and
// the updater program (which replaces the files). See docs/automatic-update.md.
//
// The update folder is a folder of the hospital network mounted on the workstation. Its
// UpdateFileList.ini names, per system, the files of the program folder (section ExeIDList: system
// code -> section; that section and PublicFile: any key -> a file name relative to the folder)
// and, in the section SHA256, the SHA-256 digest of every file it names (key: the file name as
// listed; value: 64 hexadecimal digits). A file differs when its modification stamp differs from
// the update folder's (or it is missing in the program folder).
//
// Installing never leaves a half-updated program: every file is first copied into a work folder
// inside the program folder and checked against its digest; only then are the files replaced, by
// renames under a journal that keeps the old files; an interrupted installation is rolled back
// from the journal (RecoverInterruptedUpdate) before anything else reads the program folder.
namespace UpdateFiles {

inline const QString SettingsFileName = QStringLiteral("AutoUpdate.ini");
inline const QString ListFileName = QStringLiteral("UpdateFileList.ini");
inline const QString UpdaterName = QStringLiteral("ROZadaVirade");
inline const QString DigestSection = QStringLiteral("SHA256");
// The work folder of an installation, inside the program folder.
inline const QString WorkFolderName = QStringLiteral(".ostrel-update");
// The name of the client's one-copy claim (its system title): the updater waits until it is free.
inline const QString ClientInstanceName = QStringLiteral("Ostrel");

// A share text of AutoUpdate.ini: the folder, optionally followed by "@" and a user name,
// optionally followed by "/" and a password. The folder is mounted: user and password are read but
// not used, and the password is never shown or logged.
struct ShareText
{
    QString folder;
    QString user;
    QString password;
};
ShareText SplitShareText(const QString &text);
// The share text as it may be shown: the folder and the user, never the password.
QString ShownShareText(const ShareText &share);

// What UpdateFileList.ini lists for one system.
struct FileList
{
    QString systemSection; // empty: the system has no entry in ExeIDList
    QStringList systemFiles;
    QStringList publicFiles;
    QHash<QString, QString> digests; // upper-case name -> lower-case hexadecimal digest
};
FileList ReadFileList(const QString &listPath, const QString &systemCode);

// A listed name with "\" read as "/".
QString NormalizedName(const QString &name);
// True when the listed name stays inside the folder: not absolute, no drive, no "..", not the
// work folder, and (links included) resolving inside it. `why` says what is wrong otherwise.
bool IsSafeName(const QString &name, const QString &folder, QString *why = nullptr);

// True when both files exist and have the same modification stamp.
bool SameStamp(const QString &a, const QString &b);
// The listed names whose file exists in the source folder and is missing in the program folder or
// has another stamp there.
QStringList ChangedFiles(const QString &sourceFolder, const QString &programFolder, const QStringList &names);

// The SHA-256 digest of the file in lower-case hexadecimal; empty when it cannot be read.
QString Sha256Hex(const QString &path);

// One installation: the files to copy from the source folder into the program folder.
struct Plan
{
    QString sourceFolder;
    QString programFolder;
    QStringList names;
    QHash<QString, QString> digests; // as FileList::digests
};

// The installation an update folder calls for: every listed name of the system's section and of
// PublicFile (without repetitions) whose file differs. `needed` tells whether the client must
// update (the system's section shows a difference, or else PublicFile does); the plan is empty for
// a system without an entry in ExeIDList.
Plan PlanFor(const QString &sourceFolder, const QString &programFolder, const FileList &list, bool *needed);

// Why the plan cannot be installed (an unsafe name, a source file that is missing, has no digest
// or another one); empty when it can.
QString CheckPlan(const Plan &plan);

// Called after each file replaced, with how many are replaced so far.
using ReplaceHook = std::function<void(int replaced)>;

// Installs the plan: stages and checks every file, then replaces them under the journal; each
// replaced file keeps the source file's stamp. False, with the reason, when it refused or failed;
// the program folder then holds its old files.
bool Install(const Plan &plan, QString *error, const ReplaceHook &afterReplace = {});

// Rolls an interrupted installation back (or finishes one that had replaced every file) and
// removes the work folder. True when there was something to do.
bool RecoverInterruptedUpdate(const QString &programFolder);

} // namespace UpdateFiles
