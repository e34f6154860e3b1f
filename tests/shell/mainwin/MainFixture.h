#pragma once

// A fresh database with the data module's shared connection (the only one) open on it, the
// parameters at their defaults, system "G" and a main window that has not been shown yet.
#include "DataModuleFixture.h"
#include "HisConnection.h"
#include "Session.h"
#include "UnitMain.h"

#include <QMenu>
#include <memory>

struct MainFixture : DataModuleFixture
{
    std::unique_ptr<TfrmMain> main;

    explicit MainFixture(int user = 1002)
    {
        loginAs(user);
        main = std::make_unique<TfrmMain>();
    }
    ~MainFixture() { main.reset(); }

    // A module row of XT_XTMK00.
    void addModule(const QString &system, const QString &code, const QString &name, const QString &caption,
                   const QString &flag = QStringLiteral("1"))
    {
        exec(
            QStringLiteral(
                "insert into XT_XTMK00 (XTDM00, MKDM00, MKNBMC, MKWBMC, BZ0000) values (:S, :C, :N, :W, :B)"),
            {{"S", system}, {"C", code}, {"N", name}, {"W", caption}, {"B", flag}});
    }
    // A right on a module.
    void grant(const QString &system, const QString &code, int user)
    {
        exec(QStringLiteral("insert into XT_YHMKQX (XTDM00, MKDM00, YGBH00) values (:S, :C, :U)"),
             {{"S", system}, {"C", code}, {"U", user}});
    }
    // A governed module of this system, granted to the user unless he is 0.
    void addGrantedModule(const QString &name, int user, const QString &flag = QStringLiteral("1"))
    {
        const QString code = QStringLiteral("G_") + name;
        addModule(QStringLiteral("G"), code, name, name, flag);
        if (user != 0)
            grant(QStringLiteral("G"), code, user);
    }
    void systemParam(const QString &name, const QString &value)
    {
        exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (:N, :V, 'G')"),
             {{"N", name}, {"V", value}});
    }

    QMenu *topMenu(const QString &captionPart) const
    {
        for (QMenu *menu : main->TopMenus())
            if (menu->title().contains(captionPart))
                return menu;
        return nullptr;
    }
    QAction *action(const char *name) const { return main->Action(QLatin1String(name)); }
    QAction *entry(const QString &caption) const { return main->MenuEntry(caption); }
};
