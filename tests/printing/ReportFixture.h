#pragma once

// The demo database with its reports, the data module's shared connection on it, the demo
// administrator logged in to the store room, the workstation folder (for the Templet folder) in a
// folder of the test's own, and a few posted receipts to report on.
#include "DemoPasswords.h"
#include "FirstValue.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SheetReport.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitMessage.h"

#include <QDir>
#include <QTemporaryDir>

namespace ReportFixture {

constexpr int kStore = 201;
constexpr int kDemoUser = 1001;
constexpr int kKeeper = 1002;

// The next error dialog (ShowErrorMessage) is closed and noted as its caption, "|" and its detail
// (the whole message and the extra detail).
inline void expectErrorDialog(MessageDialogs::Script &script, QStringList *seen)
{
    script.handleDialog([seen](QDialog &dialog) {
        auto *message = qobject_cast<TfrmMessage *>(&dialog);
        if (seen)
            *seen << dialog.windowTitle() + QLatin1Char('|') + (message ? message->detailText() : QString());
        dialog.accept();
    });
}

struct Receipt
{
    qint64 id;
    QString number;
    int supplier; // BM_CJ0000: 1 华东医疗器械有限公司, 2 北方办公设备公司
    QString date; // yyyyMMdd
    QList<double> amounts;
    QString status = QStringLiteral("2"); // posted
    int store = kStore;
};

struct Fixture
{
    TestDatabase database;
    TfrmDB module;
    QTemporaryDir workstation;

    explicit Fixture(int user = kDemoUser)
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        HisDb::insertDemoRows(db());
        HisDb::insertLoginDemoRows(db(), demoPasswordForms());
        login(user);
        AppPath.clear();
        ClearReportParams();
    }
    ~Fixture() { frmDB = nullptr; }
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    void login(int user)
    {
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = user;
        LoginState.CurUserName = user == kDemoUser ? QStringLiteral("演示管理员") : QStringLiteral("库管员");
        LoginState.CurUserCardNo = user == kDemoUser ? QStringLiteral("DEMO") : QStringLiteral("KG01");
        LoginState.CurDeptID = kStore;
        LoginState.CurDeptName = QStringLiteral("设备库房");
        LoginState.HospitalID = QStringLiteral("990001");
        LoginState.HospitalName = QStringLiteral("Pendrake医院");
        LoginState.SchemaUser = QStringLiteral("qv_Hospital");
        LoginState.ConfigFolder = workstation.path() + QLatin1Char('/');
        SetDllSessionParams();
        RestoreParamDefaults();
    }

    HisConnection &db() { return *module.DBHis; }
    void exec(const QString &sql, const QVariantHash &params = {}) { db().exec(sql, params); }
    void commit() { exec(QStringLiteral("Commit")); }
    QVariant value(const QString &sql, const QVariantHash &params = {})
    {
        return firstValue(db(), sql, params);
    }
    int count(const QString &sql, const QVariantHash &params = {}) { return value(sql, params).toInt(); }

    void addReceipt(const Receipt &r)
    {
        exec(QStringLiteral("insert into SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, CJID00, DJRQ00, "
                            "SHBZ00) values (:ID, :DH, 1, '1', :CK, :CJ, :RQ, :ZT)"),
             {{"ID", r.id},
              {"DH", r.number},
              {"CK", r.store},
              {"CJ", r.supplier},
              {"RQ", r.date},
              {"ZT", r.status}});
        int line = 0;
        for (double amount : r.amounts) {
            ++line;
            exec(QStringLiteral(
                     "insert into SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, SL0000, DJ0000, ZJE000) "
                     "values (:MX, :ID, 1001, '心电监护仪', 1, :JE, :JE)"),
                 {{"MX", r.id * 100 + line}, {"ID", r.id}, {"JE", amount}});
        }
    }

    // Posted receipts of the store in 2024: by supplier 1 two (1000 + 200.5, 300), by supplier 2
    // one (50); an open receipt and one of another store that no report counts.
    void addReceipts()
    {
        addReceipt({1, QStringLiteral("2024000001"), 1, QStringLiteral("20240105"), {1000, 200.5}});
        addReceipt({2, QStringLiteral("2024000002"), 1, QStringLiteral("20240210"), {300}});
        addReceipt({3, QStringLiteral("2024000003"), 2, QStringLiteral("20240301"), {50}});
        addReceipt(
            {4, QStringLiteral("2024000004"), 2, QStringLiteral("20240302"), {7777}, QStringLiteral("1")});
        addReceipt({5,
                    QStringLiteral("2024000005"),
                    1,
                    QStringLiteral("20240303"),
                    {8888},
                    QStringLiteral("2"),
                    999});
        commit();
    }

    // A row written and not committed on the shared connection: whatever a report does must leave
    // it pending.
    void writePending()
    {
        exec(QStringLiteral(
            "insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values ('PENDING_ROW', 'Y', 'G')"));
    }
    bool pendingStill()
    {
        auto second = database.openSecond();
        const bool notCommitted =
            firstValue(*second, QStringLiteral("select count(*) from XT_XTCS00 where NAME00='PENDING_ROW'"))
                .toInt() == 0;
        const bool seenHere =
            count(QStringLiteral("select count(*) from XT_XTCS00 where NAME00='PENDING_ROW'")) == 1;
        return db().inTransaction() && notCommitted && seenHere;
    }
    // The next "Commit" writes the pending row for everybody.
    bool pendingCommits()
    {
        commit();
        auto second = database.openSecond();
        return firstValue(*second,
                          QStringLiteral("select count(*) from XT_XTCS00 where NAME00='PENDING_ROW'"))
                   .toInt() == 1;
    }
};

} // namespace ReportFixture
