/*
 * Gives each test a fresh database on either engine and makes its connection the shared default.
 * On the server the database is a copy that already has the schema. A file is created empty, so
 * only on the file path is the schema built after opening. The destructor clears the default
 * connection and closes this one before the server database is dropped.
 */
#include "TestDatabase.h"

#include "HisConnection.h"
#include "HisDb.h"
#include "TestServer.h"

#include <QDir>

TestDatabase::TestDatabase()
{
    HisDb::install();
    if (TestServer::serverChosen()) {
        m_server = std::make_unique<TestServer>(TestServer::Content::StandInSchema);
        m_path = m_server->service();
    } else {
        m_path = QDir(m_dir.path()).filePath(HisDb::defaultDatabaseFileName());
    }
    m_db = std::make_unique<HisConnection>();
    m_db->open(m_path);
    if (!m_server)
        HisDb::createSchema(*m_db);
    HisConnection::setDefaultConnection(m_db.get());
}

TestDatabase::~TestDatabase()
{
    // Clears the default only if it is still this connection, so a default set later by the test
    // is left alone.
    if (HisConnection::defaultConnection() == m_db.get())
        HisConnection::setDefaultConnection(nullptr);
    m_db.reset(); // before its server database goes
}

std::unique_ptr<HisConnection> TestDatabase::openSecond() const
{
    auto second = std::make_unique<HisConnection>();
    second->open(m_path);
    return second;
}

QString TestDatabase::sourceDir()
{
    // An unset or empty variable falls back to the path compiled in.
    const QString fromEnv = qEnvironmentVariable("OSTREL_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(OSTREL_SOURCE_DIR_FALLBACK) : fromEnv;
}
