#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Starts a program of its own, detached from this one (it goes on when this one ends). The one
// place the program starts other programs of its own (itself again, its updater), so that tests
// can put a recorder in place of the real start.
namespace ProcessLauncher {

using Starter =
    std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)>;

// True when the program was started.
bool startDetached(const QString &program, const QStringList &arguments, const QString &folder);

// Replaces the real start (an empty starter puts it back).
void setStarter(const Starter &starter);

} // namespace ProcessLauncher
