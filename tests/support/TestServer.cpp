#include "TestServer.h"

#include "HisConnection.h"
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

TestServer::TestServer()
{
    const std::optional<ServerService> base = ServerService::parse(runService());
    if (!base)
        throw DbError(QStringLiteral("OSTREL_TEST_SERVER names no database server"));
    // Test programs run side by side: the process id and a counter keep their databases apart.
    m_name = QStringLiteral("ostrel_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databases);
    admin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_name));
    admin(QStringLiteral("CREATE DATABASE %1").arg(m_name));
    ServerService own = *base;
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
