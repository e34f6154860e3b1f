#pragma once

#include <QObject>
#include <memory>

class HisConnection;
class Query;
class StoredProc;

// The data module: the shared database connection of every window and the shared components on
// it. One instance, `frmDB`, created at start-up before the login and kept until the program ends.
//
// Every unit of work on the shared connection ends with "Commit" sent through ExecSQLText, or,
// after a failure, with "RollBack" before the failure is reported.
class TfrmDB : public QObject
{
    Q_OBJECT
public:
    explicit TfrmDB(QObject *parent = nullptr);
    ~TfrmDB() override;

    // The shared connection "HIS_DB" (no automatic commit); components that name no connection use
    // it. The login opens it.
    std::unique_ptr<HisConnection> DBHis;
    // The bootstrap connection "Login" of the first connection stage; commits every statement.
    std::unique_ptr<HisConnection> Database1;
    // The connection of the integrated reports ("his_ADOConnect"), opened by ConnectReportADO for
    // one run of a report and closed after it, which rolls back whatever the run left: its work
    // never ends the shared connection's pending work.
    std::unique_ptr<HisConnection> his_ADOConnect;

    // Shared queries on "HIS_DB". They hold one statement at a time: a routine closes one and
    // clears its text before use, and nothing relies on their rows across calls of other routines.
    std::unique_ptr<Query> qryGeneral; // ExecSQLText and most public routines
    std::unique_ptr<Query> qryCmd;
    std::unique_ptr<Query> qryTmp;

    // SP_YK_GETPYWB: P_HZ (text in), P_PY (text out), P_WB (text out).
    std::unique_ptr<StoredProc> SP_GetPYWB;
    // SP_SB_GETLSH: P_LSH (text in, the number key), P_RETURN (text out), p_CKBH00 (number in).
    std::unique_ptr<StoredProc> SP_SB_GETLSH;
};

extern TfrmDB *frmDB;

// Opens frmDB->his_ADOConnect through ConnectADO (on qryCmd, for the server and schema user of the
// login) and keeps the result in ReportADOConnected, which the integrated reports read before they
// run. Raises DbError when XT_DBMS00 cannot be read.
bool ConnectReportADO();
inline bool ReportADOConnected = false;

// The shared general query, closed and holding the given text (none when empty): the one way
// the public routines take it. Raises std::logic_error before the data module exists.
Query &GeneralQuery(const QString &sql = QString());
