#pragma once

#include "SysLogin.h"

#include <QString>

// The update check at start-up, before anything else is read: when AutoUpdate.ini switches it on,
// the program folder is compared with the update folder it names (see UpdateFiles.h and
// docs/automatic-update.md), and when a listed file differs the updater "ROZadaVirade" of the
// program folder is started and this copy ends. An installation that an earlier updater left
// half done is rolled back first.

// True when the updater has been started and the application told to terminate; false in every
// other case (the start goes on).
bool CheckAutoUpdate(const QString &systemCode, int mode, const QString &programFolder = ProgramFolder());

// The update folder of the share text (folder[@user[/password]]): true, with the folder, user and
// password, when the folder is there. The folder is mounted on the workstation, so user and password
// are not used. Otherwise an error box names the share (never its password).
bool ConnectUpdateShare(QString &share, QString &user, QString &password);

// Starts the updater of the program folder with the system code ("ALL" when empty) and, for mode 1,
// "a"; notes this program's name as ExeName in AutoUpdate.ini and tells the application to
// terminate. False (after the error box) when the updater is not there or cannot be started.
bool RunUpdater(const QString &systemCode, int mode, const QString &programFolder = ProgramFolder());
