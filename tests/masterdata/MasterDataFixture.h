#pragma once

// The demo database on one connection, DEMO (演示管理员) logged in to the store 201 with every module
// right, and the main window shown with the master-data windows registered, so that the windows
// open from the menu entries under 系统初始化 as a user opens them.
#include "DataModuleFixture.h"
#include "HisDb.h"
#include "MasterDataWindows.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "Session.h"
#include "ShellServices.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitMain.h"
#include "WindowDriver.h"
#include "WindowRegistry.h"

#include <QtTest>

#include <memory>

constexpr int kDemo = 1001;
constexpr int kStore = 201;

struct MasterDataFixture : DataModuleFixture
{
    std::unique_ptr<TfrmMain> main;

    explicit MasterDataFixture(const std::function<void(WindowRegistry &)> &moreWindows = {})
    {
        HisDb::insertDemoRows(db());
        HisDb::DemoPasswordForms forms;
        forms.hashUserPassword = [](qint64 employee, const QString &password) {
            return QString::number(employee) + password;
        };
        forms.encryptSalted = [](const QString &salt, const QString &text) { return salt + text; };
        HisDb::insertLoginDemoRows(db(), forms);
        loginAs(kDemo, kStore, QStringLiteral("演示管理员"));
        LoginState.HospitalName = QStringLiteral("Pendrake医院");
        ShellServices.RegisterWindowClasses = [moreWindows](WindowRegistry &registry) {
            RegisterMasterDataWindows(registry);
            if (moreWindows)
                moreWindows(registry);
        };
        main = std::make_unique<TfrmMain>();
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
    }
    ~MasterDataFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
        forgetSession();
    }

    // Runs the menu entry of that caption; the child window it opened last.
    template <typename Window = QWidget> Window *openEntry(const QString &caption)
    {
        QAction *entry = main->MenuEntry(caption);
        if (!entry)
            qFatal("no menu entry %s", qPrintable(caption));
        entry->trigger();
        const QList<QWidget *> children = main->ChildWindows();
        return children.isEmpty() ? nullptr : qobject_cast<Window *>(children.last());
    }

    void systemParam(const QString &name, const QString &value) { setSystemParam(name, value); }
};
