#pragma once

// Workstations at work side by side on the same few records, each a process of the test program
// (started with --mix-client): receipts, issues and their cancels, returns to the store, card
// changes, record saves that move a record, department lists, value changes, disposals and their
// cancels, with the month's depreciation and its month-end among them (the month just ended, run
// late among this month's issues and returns), every pick among the newest records (the records the
// others have just received, issued or changed). Each unit of work either does its work or is
// refused by name; the test then checks the register's books.

#include "RegisterInvariants.h"

#include <QMap>
#include <QString>
#include <QStringList>

class HisConnection;

namespace WorkstationMix {

// How many workstations, and how many units each works through.
struct Size
{
    int clients = 0;
    int units = 0;
};
// The test's own size, unless OSTREL_MIX_CLIENTS or OSTREL_MIX_UNITS give another (a longer run
// than the test run makes by default; OSTREL_MIX_SEED gives the workstations other dice).
Size sizeFromEnvironment(const Size &byDefault);

// The site the workstations meet on: the demo rows, an asset name of each workstation's own, and
// each one's receipt posted and half of it issued in preparedMonth(), so that the month just ended
// has records to depreciate and to close. Commits.
void prepare(HisConnection &db, int clients);
// The month before the one just ended, "YYYYMM".
QString preparedMonth();

// The program's --mix-client run: the workstation `client` on the database, its units in order,
// a line each on standard output ("done KIND", "refused KIND: why", "nothing KIND" when there was
// nothing to work on, "failed KIND: why" for a failure of the database itself). The exit code.
int runClient(const QString &database, int client, int units);

struct Outcome
{
    QMap<QString, int> tally; // the units by kind and outcome
    QStringList failures;     // units that met a failure of the database (a deadlock among them)
    QStringList problems;     // workstations that ended abnormally or told fewer units
};
// Starts the workstations as processes of this program on the database and waits for them all,
// however long their units take.
Outcome run(const QString &database, const Size &size);

// What the books say after the mix, in words (none where they agree): no card number, record id
// or document number twice, no retired record in use at a department, the register's invariants
// and the reports of every month, and the month the site was prepared in as it was before the
// mix (`before`, its monthRows then): no change of the mix rewrote an earlier month's lines.
QStringList check(HisConnection &db, const RegisterInvariants::Snapshot &before);

} // namespace WorkstationMix
