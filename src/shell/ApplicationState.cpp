#include "ApplicationState.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool g_terminated = false;

} // namespace

ApplicationTerminator &ApplicationTerminator::instance()
{
    static ApplicationTerminator terminator;
    return terminator;
}

void TerminateApplication()
{
    g_terminated = true;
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

void ClearApplicationTerminated()
{
    g_terminated = false;
}
