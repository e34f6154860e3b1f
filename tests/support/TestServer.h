#pragma once

#include <QString>
#include <memory>

class HisConnection;

// A fresh database of its own on the test run's database server, which scripts/test.sh starts
// (a throwaway PostgreSQL cluster on a Unix socket) and names in OSTREL_TEST_SERVER. Dropped when
// the object goes. Tests that need it begin with REQUIRE_TEST_SERVER().
class TestServer
{
public:
    enum class Content {
        Empty,
        StandInSchema, // the dialect's server functions and the whole stand-in schema
    };

    explicit TestServer(Content content = Content::Empty);
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // The service of the fresh database ("pg:host=…;dbname=…;user=…"). Its account is the run's
    // administrator, or the ordinary account that OSTREL_TEST_ACCOUNT names (which then owns the
    // database and its schema, as a site's schema owner does).
    QString service() const { return m_service; }
    QString databaseName() const { return m_name; }
    // A new connection on the fresh database (a workstation).
    std::unique_ptr<HisConnection> connect() const;

    // The run's server as OSTREL_TEST_SERVER names it; empty when unset.
    static QString runService();
    // Runs one administrative statement on the run's server (accounts, databases).
    static void admin(const QString &sql);

    // Does the test run on the server (OSTREL_TEST_ENGINE=server)? Then TestDatabase and
    // DataModuleFixture open a fresh server database with the stand-in schema instead of a file,
    // so that one test program runs on either engine (CTest's "_server" copies of the suites
    // that run on both).
    static bool serverChosen();

private:
    QString m_name;
    QString m_service;
};

// Skips the test when no server was started for the run (the variable is unset, as when a test
// program is run by hand); under scripts/test.sh the variable is always set.
#define REQUIRE_TEST_SERVER()                                                                                \
    do {                                                                                                     \
        if (TestServer::runService().isEmpty())                                                              \
            QSKIP("No test database server: OSTREL_TEST_SERVER is unset (scripts/test.sh starts one)");      \
    } while (false)
