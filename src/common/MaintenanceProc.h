#pragma once

#include <QString>

#include <functional>

class StoredProc;

// The protocol of the maintenance procedures of the dictionaries and of the record procedures of
// the asset windows: AS_CZBZ00 tells what to do ("1" add, "2" modify, "3" delete, "4" quick add),
// and a non-empty AS_YHMSG0 (after trimming) is a refusal, with AS_SYSMSG as its detail.
struct MaintenanceOutcome
{
    bool accepted = false;
    QString userMessage;   // AS_YHMSG0
    QString systemMessage; // AS_SYSMSG
};

// Executes the procedure (its parameters set) and reads its answer; no unit of work, no message.
// Raises DbError.
MaintenanceOutcome ExecMaintenanceProc(StoredProc &proc);

// Runs one call of a maintenance procedure as a unit of work on the procedure's connection, so
// that an accepted change is durable at once and no later "RollBack" of another window loses it:
// commits when the procedure accepts; rolls back when it refuses or a database error occurs, and
// shows the error dialog (the caption given, AS_YHMSG0 or the database's message, and the detail).
// Returns whether the procedure accepted. A conflict with another workstation that the server
// broke runs the call again (UnitOfWork::run). Called inside a unit of work of the caller, it joins
// that unit: an accepted call commits nothing yet, and a refused one fails the caller's unit.
// `withCall` runs after an accepted call in the same unit of work, for what must be written with the
// call and never apart from it (the use state a suspension period sets); a DbError it raises rolls
// the call back too and is shown as the call's.
bool RunMaintenanceProc(StoredProc &proc, const QString &caption = QStringLiteral("操作失败"),
                        const std::function<void()> &withCall = {});
