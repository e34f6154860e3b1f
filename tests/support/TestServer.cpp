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
        TestServer::admin(QStringLiteral("CREATE DATABASE %1").arg(templateName));
        qAddPostRoutine(dropSchemaTemplate);
        ServerService service = runServer();
        service.dbname = templateName;
        HisDb::install();
        HisConnection connection;
        connection.open(service.text());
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
    const ServerService base = runServer();
    // Test programs run side by side: the process id and a counter keep their databases apart.
    m_name = QStringLiteral("ostrel_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    if (content == Content::StandInSchema)
        admin(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(m_name, schemaTemplate(), copyStrategy()));
    else
        admin(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    ServerService own = base;
    own.dbname = m_name;
    m_service = own.text();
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
