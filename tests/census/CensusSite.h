#pragma once

// The site the censuses open the windows on: the demo database in a folder of its own, with its
// users and skins, the demo's administrator logged in to the equipment office, and the main window
// with every window class registered, shown and given the keyboard.
#include "AllWindows.h"
#include "DemoPasswords.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Session.h"
#include "ShellServices.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "WindowWait.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

constexpr int kDemoAdmin = 1001;
constexpr int kEquipmentOffice = 101;
constexpr int kStoreRoom = 201;

struct CensusSite
{
    QTemporaryDir dir;
    TfrmDB module;
    std::unique_ptr<TfrmMain> main;

    CensusSite()
    {
        HisDb::install();
        HisDb::createDemoDatabase(dir.path(), demoPasswordForms());
        module.DBHis->open(QDir(dir.path()).filePath(HisDb::defaultDatabaseFileName()));
        frmDB = &module;
        loginAs(kDemoAdmin, kEquipmentOffice, QStringLiteral("演示管理员"));
        LoginState.ConfigFolder = dir.path() + QLatin1Char('/');
        readSystemParams();
        ShellServices.RegisterWindowClasses = RegisterAllWindows;
        main = std::make_unique<TfrmMain>();
        main->resize(1280, 900);
        main->show();
        QVERIFY(WindowWait::activate(main.get()));
    }
    ~CensusSite()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
        forgetSession();
        frmDB = nullptr;
        module.DBHis->close();
    }
    QString skinFile(const QString &name) const
    {
        return QDir(dir.path()).filePath(QStringLiteral("skins/%1.skn").arg(name));
    }
};
