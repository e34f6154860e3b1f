/*
 * Runs the update check at start-up. CheckAutoUpdate first rolls back an interrupted installation.
 * It then reads the mode and share from the settings file and checks that the share's folder and
 * file list exist. Next it copies the list locally and stops on any listed name that is
 * unacceptable under either folder. Only when UpdateFiles plans a change and that plan passes
 * CheckPlan does RunUpdater start the updater detached, record this program's name and terminate
 * the application. Every failure shows an error box or a log line and returns false, so the normal
 * start continues.
 */
#include "UnitAutoUpdate.h"

#include "ApplicationState.h"
#include "FileLookup.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "ProcessLauncher.h"
#include "TextUtil.h"
#include "UpdateFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

namespace {

Q_LOGGING_CATEGORY(lcAutoUpdate, "ostrel.shell.autoupdate")

void errorBox(const QString &caption, const QString &text)
{
    // A critical box with one OK button; its answer is ignored.
    MessageDialogs::Message m;
    m.caption = caption;
    m.text = text;
    m.icon = QMessageBox::Critical;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
}

QString withSeparator(const QString &folder)
{
    // Only "/" is tested: "C:/upd" becomes "C:/upd/", and "C:/upd/" is left as it is.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The local copy of the list replaced whole by the update folder's, with its stamp; nothing is
// copied when the stamps are equal. False when it cannot be written.
bool refreshLocalList(const QString &serverList, const QString &localList)
{
    // Equal stamps mean the local list is already current, which counts as success.
    if (UpdateFiles::SameStamp(serverList, localList))
        return true;
    QFile source(serverList);
    // The local list's folder is created first, so a missing folder does not make the write fail.
    if (!QDir().mkpath(QFileInfo(localList).absolutePath()) || !source.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and replaces the list only on commit, so a failed copy
    // leaves the old list whole.
    QSaveFile copy(localList);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(source.readAll()) < 0 || !copy.commit())
        return false;
    // The copy is given the server list's modification time, so both files carry the same stamp
    // afterwards.
    QFile written(localList);
    return written.open(QIODevice::ReadWrite) &&
           written.setFileTime(QFileInfo(serverList).lastModified(), QFileDevice::FileModificationTime);
}

// The updater in the program folder, whatever the case of its name and with or without ".exe".
QString updaterPath(const QString &programFolder)
{
    // The bare name is tried before the ".exe" name. Only a path that is an existing file is
    // accepted.
    for (const QString &name :
         {UpdateFiles::UpdaterName, UpdateFiles::UpdaterName + QStringLiteral(".exe")}) {
        const QString path = FileLookup::findInFolder(programFolder, name);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

} // namespace

bool ConnectUpdateShare(QString &share, QString &user, QString &password)
{
    UpdateFiles::ShareText text = UpdateFiles::SplitShareText(share);
    // Without "@" the share text names no account, so the caller's user and password are carried
    // into the result.
    if (!share.contains(QLatin1Char('@'))) {
        text.user = user;
        text.password = password;
    }
    // The folder must already be reachable as a directory; nothing is connected or mounted here.
    if (!QFileInfo(text.folder).isDir()) {
        errorBox(QStringLiteral("错误提示"),
                 UpdateFiles::ShownShareText(text) +
                     QStringLiteral("无法连接;无效的连接字符串；或者用户名/口令不正确！！！!!!"));
        return false;
    }
    // The in/out arguments are overwritten only on success; on failure the caller's values stay as
    // they were.
    share = text.folder;
    user = text.user;
    password = text.password;
    return true;
}

bool RunUpdater(const QString &systemCode, int mode, const QString &programFolder)
{
    // For example, code "G" with mode 1 gives the arguments "G a", and an empty code with mode 0
    // gives "ALL" alone.
    QStringList arguments{systemCode.isEmpty() ? QStringLiteral("ALL") : systemCode};
    if (mode == 1)
        arguments << QStringLiteral("a");
    const QString updater = updaterPath(programFolder);
    // The same message, naming the ".exe" form, is shown whether the updater was not found or
    // failed to start.
    if (updater.isEmpty() || !ProcessLauncher::startDetached(updater, arguments, programFolder)) {
        errorBox(QStringLiteral("错误更新"), QStringLiteral("更新文件：") + withSeparator(programFolder) +
                                                 UpdateFiles::UpdaterName + QStringLiteral(".exe") +
                                                 QStringLiteral("不存在！！！"));
        return false;
    }
    // ExeName is written only after a successful start. It holds this program's file name without
    // its last extension.
    IniFile(FileLookup::findInFolder(programFolder, UpdateFiles::SettingsFileName))
        .writeString(QStringLiteral("Option"), QStringLiteral("ExeName"),
                     QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    // The application is told to terminate right after the updater starts, and the caller then
    // receives true.
    TerminateApplication();
    return true;
}

bool CheckAutoUpdate(const QString &systemCode, int mode, const QString &programFolder)
{
    // An installation cut short is undone before the program folder is read.
    UpdateFiles::RecoverInterruptedUpdate(programFolder);

    const IniFile settings(FileLookup::findInFolder(programFolder, UpdateFiles::SettingsFileName));
    const QString option = QStringLiteral("Option");
    // A missing key or a value of 0 turns the whole check off before any share is touched.
    if (settings.readInteger(option, QStringLiteral("AutoUpdateMode"), 0) == 0)
        return false;
    // DefaultServer names the key read in the ServerList section. For example, the default
    // "server" reads ServerList/server.
    const QString server =
        settings.readString(option, QStringLiteral("DefaultServer"), QStringLiteral("server"));
    QString share = TextUtil::delphiTrim(settings.readString(QStringLiteral("ServerList"), server));
    if (share.isEmpty())
        return false;
    QString user;
    QString password;
    if (!ConnectUpdateShare(share, user, password))
        return false;

    // A trailing "/" is added so that list and file names can be appended to the folder.
    const QString serverFolder = withSeparator(share);
    const QString serverList = FileLookup::findInFolder(serverFolder, UpdateFiles::ListFileName);
    if (!QFileInfo(serverList).isFile()) {
        errorBox(QStringLiteral("错误提示"), QStringLiteral("服务器连接失败，无法完成") + serverFolder +
                                                 UpdateFiles::ListFileName + QStringLiteral("的更新！！") +
                                                 QLatin1Char('\r') + QStringLiteral("无法从服务器:") +
                                                 serverFolder + QStringLiteral(";取得升级信息!!!"));
        return false;
    }
    const QString localList = FileLookup::findInFolder(programFolder, UpdateFiles::ListFileName);
    // A local list that cannot be written stops the check with only a log line and no box.
    if (!refreshLocalList(serverList, localList)) {
        qCWarning(lcAutoUpdate) << "Cannot write" << localList;
        return false;
    }

    const UpdateFiles::FileList list = UpdateFiles::ReadFileList(localList, systemCode);
    // A list with no section for this system means there is nothing to update.
    if (list.systemSection.isEmpty())
        return false;
    // A list that names a file outside the folders is not followed at all.
    QString why;
    // Every system and public name must be acceptable under both folders. why carries the reason
    // for the first refusal into the box.
    for (const QString &name : list.systemFiles + list.publicFiles) {
        if (!UpdateFiles::IsSafeName(name, programFolder, &why) ||
            !UpdateFiles::IsSafeName(name, serverFolder, &why)) {
            errorBox(QStringLiteral("错误更新"), QStringLiteral("更新文件列表有误，本次不更新：") + why);
            return false;
        }
    }
    bool needed = false;
    // PlanFor sets needed. When it is false, no listed file differs and the start continues.
    const UpdateFiles::Plan plan = UpdateFiles::PlanFor(serverFolder, programFolder, list, &needed);
    if (!needed)
        return false;
    // What the updater would refuse is not started at all, or every start would try again.
    const QString refusal = UpdateFiles::CheckPlan(plan);
    if (!refusal.isEmpty()) {
        errorBox(QStringLiteral("错误更新"), QStringLiteral("更新文件校验失败，本次不更新：") + refusal);
        return false;
    }
    // From here, the result is RunUpdater's: true only when the updater was started.
    return RunUpdater(systemCode, mode, programFolder);
}
