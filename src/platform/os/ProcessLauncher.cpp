/*
 * Starts detached programs through one replaceable starter: a non-empty starter given to
 * setStarter takes every call, and an empty one leaves the start to QProcess.
 */
#include "ProcessLauncher.h"

#include <QProcess>

namespace ProcessLauncher {

namespace {

Starter &currentStarter()
{
    static Starter starter;
    return starter;
}

} // namespace

bool startDetached(const QString &program, const QStringList &arguments, const QString &folder)
{
    if (const Starter &starter = currentStarter())
        return starter(program, arguments, folder);
    return QProcess::startDetached(program, arguments, folder);
}

void setStarter(const Starter &starter)
{
    currentStarter() = starter;
}

} // namespace ProcessLauncher
