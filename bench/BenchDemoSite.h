#pragma once

// The demo database of a workstation for the benchmarks of start-up, login and the shell.
#include "DemoPasswords.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "SysLogin.h"
#include "UnitDB.h"

#include <QDir>
#include <QTemporaryDir>

// The demo database, its Login.INI and FirstLogin.INI in a folder of their own.
struct DemoFolder
{
    QTemporaryDir dir;

    DemoFolder()
    {
        HisDb::install();
        HisDb::createDemoDatabase(dir.path(), demoPasswordForms());
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// The demo folder read as at start-up, with the data module (its connections not yet open).
struct DemoSite : DemoFolder
{
    DemoSite()
    {
        LoginState = LoginRecord();
        ReadLoginIni(dir.path());
        LoginState.SystemCode = QStringLiteral("G");
        frmDB = new TfrmDB;
    }
    ~DemoSite()
    {
        delete frmDB;
        frmDB = nullptr;
    }
    // Engine statements on a connection of their own.
    void script(const QString &sql)
    {
        HisConnection admin;
        admin.open(QDir(dir.path()).filePath(HisDb::defaultDatabaseFileName()));
        admin.execScript(sql);
        admin.commit();
    }
};
