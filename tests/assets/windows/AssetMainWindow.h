#pragma once

// The main window of the demo's administrator (1001) at the store on the fixture's database, with
// the asset windows registered for opening by name; the registration goes with the window.
#include "../AssetFixture.h"
#include "AssetWindows.h"
#include "DemoPasswords.h"
#include "HisDb.h"
#include "ShellServices.h"
#include "UnitMain.h"

#include <QSize>

#include <memory>

struct AssetMainWindow
{
    std::unique_ptr<TfrmMain> main;

    // Shown, at the size given (where one is).
    explicit AssetMainWindow(AssetFixture &f, const QSize &size = QSize())
    {
        HisDb::insertLoginDemoRows(f.db(), demoPasswordForms());
        f.commit();
        loginAs(1001, kStore, QStringLiteral("演示管理员"));
        readSystemParams();
        ShellServices.RegisterWindowClasses = [](WindowRegistry &registry) {
            RegisterAssetWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        if (size.isValid())
            main->resize(size);
        main->show();
    }
    ~AssetMainWindow()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
    }
};
