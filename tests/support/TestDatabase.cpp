#include "TestDatabase.h"

#include "HisConnection.h"
#include "HisDb.h"

#include <QDir>

TestDatabase::TestDatabase()
{
    HisDb::install();
    m_path = QDir(m_dir.path()).filePath(HisDb::defaultDatabaseFileName());
    m_db = std::make_unique<HisConnection>();
    m_db->open(m_path);
    HisDb::createSchema(*m_db);
    HisConnection::setDefaultConnection(m_db.get());
}

TestDatabase::~TestDatabase()
{
    if (HisConnection::defaultConnection() == m_db.get())
        HisConnection::setDefaultConnection(nullptr);
}

std::unique_ptr<HisConnection> TestDatabase::openSecond() const
{
    auto second = std::make_unique<HisConnection>();
    second->open(m_path);
    return second;
}

QString TestDatabase::sourceDir()
{
    const QString fromEnv = qEnvironmentVariable("OSTREL_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(OSTREL_SOURCE_DIR_FALLBACK) : fromEnv;
}
