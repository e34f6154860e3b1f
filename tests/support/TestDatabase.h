#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class HisConnection;
class TestServer;

// A fresh stand-in database for one test: a database file with the whole schema in a folder of
// its own, opened as the shared "HIS_DB" connection (the default connection of every component).
// When the test runs on the server (TestServer::serverChosen()), a fresh database of the test
// server with the whole schema instead; path() is then its service.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();

    HisConnection &db() { return *m_db; }
    QString dir() const { return m_dir.path(); }
    QString path() const { return m_path; }

    // A second connection on the same file (another workstation).
    std::unique_ptr<HisConnection> openSecond() const;

    // Where the project's files are (set by CTest).
    static QString sourceDir();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TestServer> m_server;
    QString m_path;
    std::unique_ptr<HisConnection> m_db;
};
