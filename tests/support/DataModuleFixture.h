#pragma once

// The data module frmDB on a fresh stand-in database, for tests of windows and routines that
// work on the shared connection "HIS_DB". There is ONE connection: the windows and the test's own
// statements share it, so the test sees what a window has written and not yet committed, and a
// "Commit" or "RollBack" of either ends the work of both, as on a workstation. A second connection
// is opened only where a test means another workstation (openSecond).
#include "FirstValue.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"
#include "TestServer.h"
#include "UnitDB.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantHash>

#include <memory>

struct DataModuleFixture
{
    QTemporaryDir dir;
    // On the server (TestServer::serverChosen()): the fresh database with the whole schema.
    std::unique_ptr<TestServer> server =
        TestServer::serverChosen() ? std::make_unique<TestServer>(TestServer::Content::StandInSchema)
                                   : nullptr;
    TfrmDB module;

    DataModuleFixture()
    {
        HisDb::install();
        module.DBHis->open(path());
        if (!server)
            HisDb::createSchema(*module.DBHis);
        frmDB = &module;
    }
    ~DataModuleFixture()
    {
        if (frmDB == &module)
            frmDB = nullptr;
        module.DBHis->close(); // before its server database goes
    }
    DataModuleFixture(const DataModuleFixture &) = delete;
    DataModuleFixture &operator=(const DataModuleFixture &) = delete;

    // The shared connection.
    HisConnection &db() { return *module.DBHis; }
    // The database file, or the server database's service.
    QString path() const
    {
        return server ? server->service() : QDir(dir.path()).filePath(HisDb::defaultDatabaseFileName());
    }

    // Another workstation on the same database: a connection of its own, with its own
    // transactions.
    std::unique_ptr<HisConnection> openSecond() const
    {
        auto second = std::make_unique<HisConnection>();
        second->open(path());
        return second;
    }

    void exec(const QString &sql, const QVariantHash &params = {}) { db().exec(sql, params); }
    void commit() { db().commit(); }

    // The first column of the first row the statement selects (on the shared connection, or on
    // the one given), or null when it selects none.
    QVariant value(const QString &sql, const QVariantHash &params = {}, HisConnection *on = nullptr)
    {
        return firstValue(on ? *on : db(), sql, params);
    }
    int count(const QString &sql, const QVariantHash &params = {}) { return value(sql, params).toInt(); }
    // The first column of every row, as text.
    QStringList rows(const QString &sql, const QVariantHash &params = {})
    {
        Query q(&db());
        q.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        QStringList values;
        for (q.First(); !q.Eof(); q.Next())
            values << q.Fields(0).AsString();
        return values;
    }
};
