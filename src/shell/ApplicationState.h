#pragma once

#include <QObject>

// "The application is told to terminate": routines deep in the login report a fatal condition,
// return normally, and the program ends when control gets back to an event loop. The flag stays
// set, so that start-up does not run the main loop afterwards, and windows that are waiting for
// the user (the login window) close at once.
class ApplicationTerminator : public QObject
{
    Q_OBJECT
public:
    static ApplicationTerminator &instance();

signals:
    // Emitted once per request; open windows close themselves without asking.
    void terminateRequested();
};

// Sets the flag, tells open windows, and ends the event loops that are running. An end after a
// failure (the database cannot be reached, the versions do not match, the start-up failed) gives
// the program's exit status; the user's own end (退出) gives 0.
enum class Ending { Asked, Failed };
void TerminateApplication(Ending ending = Ending::Asked);
bool ApplicationTerminated();
// 1 when the program ends after a failure, else 0.
int ApplicationExitStatus();
// A fresh start for the next run of the login (tests run several in one process).
void ClearApplicationTerminated();
