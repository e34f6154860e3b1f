// The updater "ROZadaVirade", started by the client with its system code and "a" when the update
// folder holds newer files. It waits until the client has ended (its one-copy claim is free),
// installs the files the update folder calls for (see UpdateFiles.h: staged, checked against their
// digests, replaced under a journal, never half), and starts the client again.
//
// What it did goes to ROZadaVirade.log in the program folder; a refusal is also shown in a box
// where there is a screen to show it on.

#include "FileLookup.h"
#include "IniFile.h"
#include "SingleInstance.h"
#include "TextUtil.h"
#include "UpdateFiles.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>

namespace {

constexpr int claimWaitMs = 60000;
constexpr int claimRetryMs = 200;

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

void log(const QString &text)
{
    QFile file(QDir(programFolder()).filePath(UpdateFiles::UpdaterName + QStringLiteral(".log")));
    if (file.open(QIODevice::Append | QIODevice::Text))
        file.write(
            (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n'))
                .toUtf8());
}

void tell(const QString &text)
{
    log(text);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::warning(nullptr, QStringLiteral("程序更新"), text);
}

// Test seam: OSTREL_UPDATER_KILL_AFTER=N kills the updater right after its N-th replacement, as a
// power cut would.
UpdateFiles::ReplaceHook faultSeam()
{
    bool ok = false;
    const int killAfter = qEnvironmentVariableIntValue("OSTREL_UPDATER_KILL_AFTER", &ok);
    if (!ok || killAfter <= 0)
        return {};
    return [killAfter](int replaced) {
        if (replaced == killAfter)
            std::raise(SIGKILL);
    };
}

// The client noted its program's name (without folder or extension) before it started us.
QString clientProgram(const IniFile &settings)
{
    const QString name =
        TextUtil::delphiTrim(settings.readString(QStringLiteral("Option"), QStringLiteral("ExeName")));
    static const QRegularExpression plain(QStringLiteral("^[^/\\\\:]+$"));
    if (name.isEmpty() || !plain.match(name).hasMatch() || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return QString();
    for (const QString &candidate : {name, name + QStringLiteral(".exe")}) {
        const QString path = FileLookup::findInFolder(programFolder(), candidate);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QString();
}

bool install(const QString &systemCode, const IniFile &settings)
{
    const QString option = QStringLiteral("Option");
    const QString server =
        settings.readString(option, QStringLiteral("DefaultServer"), QStringLiteral("server"));
    const UpdateFiles::ShareText share =
        UpdateFiles::SplitShareText(settings.readString(QStringLiteral("ServerList"), server));
    if (share.folder.isEmpty() || !QFileInfo(share.folder).isDir()) {
        tell(QStringLiteral("更新目录%1不可用，未更新。").arg(UpdateFiles::ShownShareText(share)));
        return false;
    }
    const QString list = FileLookup::findInFolder(programFolder(), UpdateFiles::ListFileName);
    const UpdateFiles::Plan plan = UpdateFiles::PlanFor(share.folder, programFolder(),
                                                        UpdateFiles::ReadFileList(list, systemCode), nullptr);
    QString error;
    if (!UpdateFiles::Install(plan, &error, faultSeam())) {
        tell(QStringLiteral("程序更新失败，未更新任何文件：") + error);
        return false;
    }
    log(QStringLiteral("Updated from %1: %2").arg(share.folder, plan.names.join(QStringLiteral(", "))));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString systemCode = arguments.value(0, QStringLiteral("ALL"));

    // The client must have ended before its files are touched; holding its claim meanwhile keeps
    // a new copy from starting in the middle.
    SingleInstance client(UpdateFiles::ClientInstanceName);
    QElapsedTimer waited;
    waited.start();
    while (!client.claim()) {
        if (waited.elapsed() > claimWaitMs) {
            tell(QStringLiteral("客户端程序仍在运行，未更新。"));
            return 1;
        }
        QThread::msleep(claimRetryMs);
    }

    UpdateFiles::RecoverInterruptedUpdate(programFolder());
    const IniFile settings(FileLookup::findInFolder(programFolder(), UpdateFiles::SettingsFileName));
    const bool updated = install(systemCode, settings);

    const QString program = clientProgram(settings);
    client.release();
    if (program.isEmpty()) {
        tell(QStringLiteral("找不到客户端程序，请手工启动。"));
        return 1;
    }
    if (!QProcess::startDetached(program, {}, programFolder())) {
        tell(QStringLiteral("无法启动%1。").arg(program));
        return 1;
    }
    return updated ? 0 : 2;
}
