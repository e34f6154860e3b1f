/*
 * Builds the data module's three connections and the shared queries and stored procedures on the
 * shared connection, and offers two entry points that reach them through the global frmDB. The
 * constructor makes the shared connection the default before any component is created on it. The
 * destructor releases the components first, and clears the default connection and frmDB only while
 * they still point at this instance. Both entry points throw std::logic_error while frmDB is null.
 */
#include "UnitDB.h"

#include "HisConnection.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "UnitConnect.h"

TfrmDB *frmDB = nullptr;

namespace {

// Creates a query on the given connection and sets the name it is found by as an object.
std::unique_ptr<Query> sharedQuery(HisConnection *connection, const char *name)
{
    auto query = std::make_unique<Query>(connection);
    query->setObjectName(QLatin1String(name));
    return query;
}

} // namespace

TfrmDB::TfrmDB(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("frmDB"));

    HisConnection::Options shared;
    shared.databaseName = QStringLiteral("HIS_DB");
    shared.autoCommit = false;
    DBHis = std::make_unique<HisConnection>(shared);
    // The shared connection becomes the default here, before the queries and procedures below are
    // created on it.
    HisConnection::setDefaultConnection(DBHis.get());

    HisConnection::Options bootstrap;
    bootstrap.databaseName = QStringLiteral("Login");
    bootstrap.autoCommit = true;
    Database1 = std::make_unique<HisConnection>(bootstrap);

    HisConnection::Options reports;
    reports.databaseName = QStringLiteral("his_ADOConnect");
    reports.autoCommit = false;
    // With deferred writes, the report connection's transactions take a write lock only when they
    // write.
    reports.deferredWrites = true;
    his_ADOConnect = std::make_unique<HisConnection>(reports);

    qryGeneral = sharedQuery(DBHis.get(), "qryGeneral");
    qryCmd = sharedQuery(DBHis.get(), "qryCmd");
    qryTmp = sharedQuery(DBHis.get(), "qryTmp");

    SP_GetPYWB = std::make_unique<StoredProc>(DBHis.get(), QStringLiteral("SP_YK_GETPYWB"));
    // Each parameter is registered with an empty value, so callers only fill in the ones they
    // need.
    SP_GetPYWB->setParam(QStringLiteral("P_HZ"), QVariant());
    SP_GetPYWB->setParam(QStringLiteral("P_PY"), QVariant());
    SP_GetPYWB->setParam(QStringLiteral("P_WB"), QVariant());

    SP_SB_GETLSH = std::make_unique<StoredProc>(DBHis.get(), QStringLiteral("SP_SB_GETLSH"));
    SP_SB_GETLSH->setParam(QStringLiteral("P_LSH"), QVariant());
    SP_SB_GETLSH->setParam(QStringLiteral("P_RETURN"), QVariant());
    SP_SB_GETLSH->setParam(QStringLiteral("p_CKBH00"), QVariant());
}

TfrmDB::~TfrmDB()
{
    // The components go before the connections they run on.
    SP_SB_GETLSH.reset();
    SP_GetPYWB.reset();
    qryTmp.reset();
    qryCmd.reset();
    qryGeneral.reset();
    // The default is cleared only if it is still this module's connection, so a default set
    // elsewhere is left alone.
    if (HisConnection::defaultConnection() == DBHis.get())
        HisConnection::setDefaultConnection(nullptr);
    if (frmDB == this)
        frmDB = nullptr;
}

bool ConnectReportADO()
{
    if (!frmDB)
        throw std::logic_error("The data module frmDB has not been created");
    // This is reset first, so a DbError thrown by ConnectADO leaves the flag false rather than
    // holding an earlier success.
    ReportADOConnected = false;
    ReportADOConnected =
        ConnectADO(*frmDB->his_ADOConnect, *frmDB->qryCmd, LoginState.ServerName, LoginState.SchemaUser);
    return ReportADOConnected;
}

Query &GeneralQuery(const QString &sql)
{
    if (!frmDB)
        throw std::logic_error("The data module frmDB has not been created");
    Query &query = *frmDB->qryGeneral;
    query.SetSQL(sql);
    return query;
}
