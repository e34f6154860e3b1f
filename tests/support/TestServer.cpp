#include "TestServer.h"

#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"
#include "ServerDialect.h"
#include "ServerService.h"

#include <QAtomicInteger>
#include <QCoreApplication>

namespace {

QAtomicInteger<int> g_databases;

} // namespace

QString TestServer::runService()
{
    return qEnvironmentVariable("OSTREL_TEST_SERVER");
}

void TestServer::admin(const QString &sql)
{
    HisConnection::Options options;
    options.autoCommit = true;
    options.translate = false;
    options.databaseName = QStringLiteral("ADMIN");
    HisConnection connection(options);
    connection.open(runService());
    connection.exec(sql);
}

bool TestServer::serverChosen()
{
    return qEnvironmentVariable("OSTREL_TEST_ENGINE") == QLatin1String("server");
}

namespace {

ServerService runServer()
{
    const std::optional<ServerService> base = ServerService::parse(TestServer::runService());
    if (!base)
        throw DbError(QStringLiteral("OSTREL_TEST_SERVER names no database server"));
    return *base;
}

// The account that owns a test's databases and that the test connects as: OSTREL_TEST_ACCOUNT, an
// ordinary account as a site's schema owner is; unset, the run's administrator.
QString testAccount()
{
    return qEnvironmentVariable("OSTREL_TEST_ACCOUNT");
}

// " OWNER account" for a statement that creates a test's database, and the service that reaches
// the database as that account.
QString ownerClause()
{
    return testAccount().isEmpty() ? QString() : QStringLiteral(" OWNER ") + testAccount();
}

ServerService serviceOf(const QString &databaseName)
{
    ServerService service = runServer();
    service.dbname = databaseName;
    if (!testAccount().isEmpty())
        service.user = testAccount();
    return service;
}

QString schemaTemplateName()
{
    return QStringLiteral("ostrel_t%1_schema").arg(QCoreApplication::applicationPid());
}

// Drops the program's schema template when the program's application object ends (the copies made
// from it need it no more). A failure leaves it to the end of the run's throwaway cluster.
void dropSchemaTemplate()
{
    try {
        TestServer::admin(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(schemaTemplateName()));
    } catch (const std::exception &) {
        // the cluster goes at the end of the run anyway
    }
}

// The stand-in schema is made once per test program, in a database that the fresh ones copy.
QString schemaTemplate()
{
    static const QString name = [] {
        const QString templateName = schemaTemplateName();
        TestServer::admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(templateName));
        TestServer::admin(QStringLiteral("CREATE DATABASE %1%2").arg(templateName, ownerClause()));
        qAddPostRoutine(dropSchemaTemplate);
        HisDb::install();
        HisConnection connection;
        connection.open(serviceOf(templateName).text());
        ServerDialect::install(connection);
        HisDb::createSchema(connection);
        connection.close();
        return templateName;
    }();
    return name;
}

} // namespace

namespace {

// A fresh database is a copy of the schema's: copied as files (with a checkpoint, which costs
// little on the throwaway cluster) it is made about twice as fast as through the write-ahead log,
// the default since version 15, which knows the choice.
QString copyStrategy()
{
    static const QString strategy = [] {
        HisConnection::Options options;
        options.autoCommit = true;
        options.translate = false;
        options.databaseName = QStringLiteral("ADMIN");
        HisConnection connection(options);
        connection.open(TestServer::runService());
        Query version(&connection);
        version.SetSQL(QStringLiteral("SELECT current_setting('server_version_num')"));
        version.Open();
        return version.Fields(0).AsString().toInt() >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY")
                                                              : QString();
    }();
    return strategy;
}

} // namespace

TestServer::TestServer(Content content)
{
    // Test programs run side by side: the process id and a counter keep their databases apart.
    m_name = QStringLiteral("ostrel_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    if (content == Content::StandInSchema)
        admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3%4")
                  .arg(m_name, schemaTemplate(), copyStrategy(), ownerClause()));
    else
        admin(QStringLiteral("CREATE DATABASE %1%2").arg(m_name, ownerClause()));
    m_service = serviceOf(m_name).text();
}

TestServer::~TestServer()
{
    try {
        admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const DbError &) {
        // the run's cluster is thrown away at the end anyway
    }
}

std::unique_ptr<HisConnection> TestServer::connect() const
{
    auto connection = std::make_unique<HisConnection>();
    connection->open(m_service);
    return connection;
}
