#pragma once

// The demo store on a fresh database, the store keeper logged in to it, and the main window shown
// with the stock windows registered, so that windows open by name as from the menus. Documents
// are set up at the data level.
#include "DataGrid.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "ShellServices.h"
#include "StockDocListForm.h"
#include "StockDocModel.h"
#include "StockWindows.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"
#include "UnitMain.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QtTest>

#include <memory>

constexpr int kStore = 201;
constexpr int kWard = 301;
constexpr int kKeeper = 1002;
constexpr int kBuyer = 1011;
constexpr int kReceiver = 2001;

struct ReceiptLine
{
    int asset;
    double quantity;
    double price;
    QList<std::pair<int, double>> accessories; // asset, per main item (price 100)
};

struct StockWindowFixture
{
    TestDatabase database;
    TfrmDB module;
    std::unique_ptr<TfrmMain> main;

    StockWindowFixture()
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        HisDb::insertDemoRows(db());
        exec(QStringLiteral("insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00) "
                            "values (1002, 'KG01', '库管员', '男', 201, '1', 'kgy')"));
        // An asset name whose code leaves no room for a card number: its posting fails midway.
        exec(QStringLiteral("insert into BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
                            "values (1099, '0201000300000000099', '超长编码设备', '台', 2, 'Y')"));
        commit();
        LoginState = TLoginState();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = kKeeper;
        LoginState.CurUserName = QStringLiteral("库管员");
        LoginState.CurDeptID = kStore;
        LoginState.HospitalID = QStringLiteral("990001");
        RestoreParamDefaults();
        SysParams.reset();
        ShellServices.RegisterWindowClasses = RegisterStockWindows;
        main = std::make_unique<TfrmMain>();
        main->show();
        main->activateWindow();
        if (!QTest::qWaitForWindowActive(main.get()))
            qWarning("the main window did not become active");
    }
    ~StockWindowFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
        SysParams.reset();
        RestoreParamDefaults();
        frmDB = nullptr;
    }

    HisConnection &db() { return *module.DBHis; }
    void exec(const QString &sql, const QVariantHash &params = {}) { db().exec(sql, params); }
    void commit() { exec(QStringLiteral("Commit")); }

    // A row of XT_XTCS00, read through the system parameters as the windows read them.
    void systemParam(const QString &name, const QString &value)
    {
        exec(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (:N, :V, 'G')"),
             {{QStringLiteral("N"), name}, {QStringLiteral("V"), value}});
        commit();
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    }
    // The confirm-step switches as the main window splits them after a login.
    void confirmSteps(const QString &value)
    {
        Param_SB_RKDQR = value;
        FillMainParamValues();
    }

    template <typename Window> Window *open(const QString &name)
    {
        main->OpenFormByName(name);
        return qobject_cast<Window *>(main->FindChildWindow(name));
    }

    QVariant value(const QString &sql, const QVariantHash &params = {}, HisConnection *on = nullptr)
    {
        Query q(on ? on : &db());
        q.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        return q.IsEmpty() ? QVariant() : q.value(0, 0);
    }
    int count(const QString &sql, const QVariantHash &params = {}) { return value(sql, params).toInt(); }
    QString status(qint64 id)
    {
        return value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    int recordsOf(qint64 receipt)
    {
        return count(QStringLiteral("select count(*) from SB_DA0000 where RCKID0=:ID and SFYX00='Y'"),
                     {{QStringLiteral("ID"), receipt}});
    }
    QString numberOf(qint64 id)
    {
        return value(QStringLiteral("select RCKDH0 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }

    static QDate today() { return OracleFunctions::serverNow().date(); }

    // An entered document of the kind (type: receipts 1, issues 3, returns to store 5), committed.
    qint64 document(StockDoc::Kind kind, const QDate &date = today())
    {
        const bool receipt = kind == StockDoc::Kind::Receipt;
        const qint64 id = StockDoc::drawDocumentId();
        const QString number = StockDoc::drawDocumentNumber(kind, kStore, QStringLiteral("N"));
        ExecSQLText(QStringLiteral(
                        "INSERT INTO SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,BGY000,CKBH00,CBR000,SYBM00,"
                        "LRR000,DJRQ00,DJSJ00,CJID00,CGFS00,JDBZ00) VALUES (:RCKID0,:RCKDH0,:LXID00,"
                        ":DJLX00,:BGY000,:CKBH00,:CBR000,:SYBM00,:LRR000,:DJRQ00,'10:00:00',1,'1',:JDBZ00)"),
                    {{QStringLiteral("RCKID0"), id},
                     {QStringLiteral("RCKDH0"), number},
                     {QStringLiteral("LXID00"), receipt                         ? 1
                                                : kind == StockDoc::Kind::Issue ? 3
                                                                                : 5},
                     {QStringLiteral("DJLX00"), StockDoc::kindCode(kind)},
                     {QStringLiteral("BGY000"), kKeeper},
                     {QStringLiteral("CKBH00"), kStore},
                     {QStringLiteral("CBR000"), receipt ? kBuyer : kReceiver},
                     {QStringLiteral("SYBM00"), receipt ? QVariant() : QVariant(kWard)},
                     {QStringLiteral("LRR000"), kKeeper},
                     {QStringLiteral("DJRQ00"), date.toString(QStringLiteral("yyyyMMdd"))},
                     {QStringLiteral("JDBZ00"), receipt ? QVariant() : QVariant(QStringLiteral("1"))}});
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    qint64 receipt(const QList<ReceiptLine> &lines, const QDate &date = today())
    {
        const qint64 id = document(StockDoc::Kind::Receipt, date);
        for (const ReceiptLine &line : lines) {
            ExecSQLText(
                QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID,RCKID0,SBID00,ZWPM00,JLDW00,SL0000,DJ0000,"
                               "ZJE000,FJBZ00,CJID00,SYNX00,SHJSZJ) select SQ_SB_RCKMX0_MXID00.NEXTVAL,"
                               ":RCKID0,SBID00,SBMC00,JLDW00,:SL0000,:DJ0000,:ZJE000,:FJBZ00,1,5,'1' "
                               "from BM_SBBM00 where SBID00=:SBID00"),
                {{QStringLiteral("RCKID0"), id},
                 {QStringLiteral("SBID00"), line.asset},
                 {QStringLiteral("SL0000"), line.quantity},
                 {QStringLiteral("DJ0000"), line.price},
                 {QStringLiteral("ZJE000"), line.quantity * line.price},
                 {QStringLiteral("FJBZ00"), line.accessories.isEmpty() ? "2" : "1"}});
            for (const auto &[asset, perUnit] : line.accessories)
                ExecSQLText(
                    QStringLiteral("INSERT INTO SB_RCKFJ0 (FJMXID,RCMXID,RCKID0,SBID00,FJSBMC,JLDW00,DJSL00,"
                                   "SL0000,DJ0000,ZJE000) select SQ_SB_RCKFJ0_FJMXID.NEXTVAL,"
                                   "(select max(RCMXID) from SB_RCKMX0 where RCKID0=:RCKID0),:RCKID0,"
                                   "SBID00,SBMC00,JLDW00,:DJSL00,:SL0000,100,:ZJE000 "
                                   "from BM_SBBM00 where SBID00=:SBID00"),
                    {{QStringLiteral("RCKID0"), id},
                     {QStringLiteral("SBID00"), asset},
                     {QStringLiteral("DJSL00"), perUnit},
                     {QStringLiteral("SL0000"), perUnit * line.quantity},
                     {QStringLiteral("ZJE000"), perUnit * line.quantity * 100}});
        }
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    // Two monitors with a lead each; posted, their cards are 020100010001 and ...0002.
    qint64 postedReceipt(const QDate &date = today())
    {
        const qint64 id = receipt({{1001, 2, 12000, {{1002, 1}}}}, date);
        StockDoc::postReceipt(id, kKeeper, kStore);
        return id;
    }

    // An issue of the given cards, entered and committed.
    qint64 issue(const QStringList &cards, const QDate &date = today())
    {
        const qint64 id = document(StockDoc::Kind::Issue, date);
        for (const QString &card : cards)
            ExecSQLText(
                QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                               "ZJE000,CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL,:RCKID0,DAXXID,SBID00,"
                               "SBMC00,1,DJ0000,DJ0000,(select RCKDH0 from SB_RCK000 where RCKID0=:RCKID0) "
                               "from SB_DA0000 where DAH000=:DAH000"),
                {{QStringLiteral("RCKID0"), id}, {QStringLiteral("DAH000"), card}});
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    // A month-end period of the store that closes the dates from first to last.
    void closePeriod(const QDate &first, const QDate &last)
    {
        exec(QStringLiteral("insert into SB_YJHZB0 (CKBH00,JCKSRQ,JCJSRQ,LX0000) values (201,:F,:L,'1')"),
             {{QStringLiteral("F"), first.toString(QStringLiteral("yyyyMMdd"))},
              {QStringLiteral("L"), last.toString(QStringLiteral("yyyyMMdd"))}});
        commit();
    }
};

// The documents a list window shows, as the ids of its rows.
inline QList<qint64> listedIds(StockDocListForm *window)
{
    QList<qint64> ids;
    Query *query = window->QueryDJ;
    if (!query->Active())
        return ids;
    const int column = query->fieldIndex(QStringLiteral("RCKID0"));
    for (int row = 0; row < query->RecordCount(); ++row)
        ids << query->value(row, column).toLongLong();
    return ids;
}

// Moves the list to the document.
inline void selectDocument(StockDocListForm *window, qint64 id)
{
    QVERIFY(window->QueryDJ->Locate(QStringLiteral("RCKID0"), id));
    QCOMPARE(window->CurrentId(), id);
}

// The texts of the boxes shown, "caption|text" each.
inline QStringList shown(const MessageDialogs::Script &script)
{
    QStringList texts;
    for (const MessageDialogs::Message &m : script.messages())
        texts << m.caption + QLatin1Char('|') + m.text;
    return texts;
}
