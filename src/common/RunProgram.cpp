/*
 * Starts a program or opens a document on a Linux desktop: "calc.exe" maps to the first calculator
 * found, a file that is not executable goes to the desktop's associated program, and anything else
 * starts detached, found by path or on the search path. A failure is logged and reported in an
 * error box.
 */
#include "RunProgram.h"

#include "HisPublic.h"
#include "TextUtil.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcRunProgram, "ostrel.common.runprogram")

// The calculator programs of the common Linux desktops, in the order they are tried.
QString calculatorProgram()
{
    // The first installed name wins; with none, the calc.exe request fails.
    for (const char *name :
         {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// A relative file name is looked for in the working folder first.
QFileInfo fileIn(const QString &file, const QString &folder)
{
    // A relative name with folder "a" becomes "a/name"; an absolute name or a blank folder leaves
    // it as given.
    if (QFileInfo(file).isRelative() && !folder.isEmpty())
        return QFileInfo(QDir(folder).filePath(file));
    return QFileInfo(file);
}

bool start(const QString &file, const QString &parameters, const QString &folder)
{
    const QStringList arguments = QProcess::splitCommand(parameters);
    if (TextUtil::sameText(file, QStringLiteral("calc.exe"))) {
        const QString calculator = calculatorProgram();
        return !calculator.isEmpty() && QProcess::startDetached(calculator, arguments, folder);
    }
    const QFileInfo info = fileIn(file, folder);
    if (info.isFile() && !info.isExecutable()) // a document: the desktop opens it with its program
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    // A bare name that is no file here is looked up on PATH; an unknown one gives an empty path
    // and the start fails.
    const QString program = info.isFile() ? info.absoluteFilePath() : QStandardPaths::findExecutable(file);
    return !program.isEmpty() && QProcess::startDetached(program, arguments, folder);
}

} // namespace

void RunProgram(const QString &file, const QString &parameters, const QString &folder, int showMode)
{
    Q_UNUSED(showMode)
    if (start(file, parameters, folder))
        return;
    qCWarning(lcRunProgram) << "Cannot start" << file << parameters << "in" << folder;
    ShowError(QStringLiteral("无法启动程序%1").arg(file));
}
