#include "ApplicationState.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool g_terminated = false;
bool g_failed = false;

} // namespace

ApplicationTerminator &ApplicationTerminator::instance()
{
    static ApplicationTerminator terminator;
    return terminator;
}

void TerminateApplication(Ending ending)
{
    g_terminated = true;
    g_failed = g_failed || ending == Ending::Failed;
    emit ApplicationTerminator::instance().terminateRequested();
    // Only loops that run end; with none running nothing is left pending that would cut short a
    // later loop.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool ApplicationTerminated()
{
    return g_terminated;
}

int ApplicationExitStatus()
{
    return g_failed ? 1 : 0;
}

void ClearApplicationTerminated()
{
    g_terminated = false;
    g_failed = false;
}
