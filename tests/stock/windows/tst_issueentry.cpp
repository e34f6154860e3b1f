// The issue entry window on a real database: cards received into two stores, chosen by the card
// lookup and by the two batch inputs, saved with their accessories, and the rules of editing and
// deleting an issue that another workstation posts meanwhile.

#include "HisConnection.h"
#include "HisPublic.h"
#include "IssueEntryRules.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "StockDocModel.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TestDatabase.h"
#include "UnitDB.h"

#include <QtTest>

using StockDoc::Kind;

namespace {

constexpr int kStore = 201;
constexpr int kOtherStore = 202;
constexpr int kWard = 301;
constexpr int kKeeper = 1001;
constexpr int kOtherKeeper = 1002;
constexpr int kReceiver = 2001;

const char *const kSeed = R"SQL(
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) VALUES (201, '设备库房', '0201', '1', 'sbkf');
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) VALUES (202, '二号库房', '0202', '1', 'ehkf');
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) VALUES (301, '心内科', '0301', '1', 'xnk');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('1', 201, '设备库房', '0');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('2', 202, '二号库房', '0');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (1001, 'KG01', '张保管', '男', 201, '1', 'zbg');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (1002, 'KG02', '钱保管', '女', 202, '1', 'qbg');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (2001, 'LY01', '赵领用', '男', 301, '1', 'zly');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (1, '01', '采购入库', '1', 'Y');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (2, '02', '领用出库', '2', 'Y');
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00) VALUES (1, '1', '华东医疗器械有限公司', 'Y');
INSERT INTO BM_CGFS00 (CGFS00, CGFSMC, CGFSBH, SFYX00) VALUES ('1', '公开招标', '01', 'Y');
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (2, '02', '专用设备', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SBLBID, SFYX00, PYSM00)
    VALUES (1001, '02010001', '心电监护仪', 'BSM-2301', 'A型', '台', 2, 'Y', 'xdjhy');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00, PYSM00)
    VALUES (1002, '02010002', '导联线', '根', 2, 'Y', 'dlx');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, JLDW00, SBLBID, SFYX00, PYSM00)
    VALUES (1005, '02010005', '输液泵', '1/2''''', '台', 2, 'Y', 'syb');
)SQL";

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

// One receipt line: asset name, quantity, price, and one accessory (asset, per unit, price) or none.
struct ReceiptLine
{
    int asset;
    int quantity;
    double price;
    int accessory = 0;
};

// The data module's shared connection on a fresh database, the store keeper 1001 logged in to
// store 201, and the code lists of two stores.
struct Fixture
{
    TestDatabase database;
    TfrmDB module;

    Fixture()
    {
        module.DBHis->open(database.path());
        frmDB = &module;
        db().execScript(QString::fromUtf8(kSeed));
        db().commit();
        LoginState = TLoginState();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = kKeeper;
        LoginState.CurDeptID = kStore;
        RestoreParamDefaults();
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    }
    ~Fixture()
    {
        SysParams.reset();
        frmDB = nullptr;
    }

    HisConnection &db() { return *module.DBHis; }

    QVariant value(const QString &sql, const QVariantHash &params = {})
    {
        Query q(&db());
        q.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        return q.IsEmpty() ? QVariant() : q.value(0, 0);
    }
    QStringList column(const QString &sql, const QVariantHash &params = {})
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
    int count(const QString &sql, const QVariantHash &params = {}) { return value(sql, params).toInt(); }

    void systemParam(const QString &name, const QString &value)
    {
        ExecSQLText(QStringLiteral("insert into XT_XTCS00 (NAME00, VALUE0, SYXT00) values (:N, :V, 'G')"),
                    {{QStringLiteral("N"), name}, {QStringLiteral("V"), value}});
        ExecSQLText(QStringLiteral("Commit"));
        SysParams = std::make_unique<Tparameter>(QStringLiteral("G"));
    }

    // An open document of the kind entered by the user in the store, committed.
    qint64 newDocument(Kind kind, int store = kStore, int user = kKeeper)
    {
        const qint64 id = StockDoc::drawDocumentId();
        IssueEntry::Header header;
        header.id = id;
        header.number = StockDoc::drawDocumentNumber(kind, store, QStringLiteral("N"));
        header.type = kind == Kind::Receipt ? 1 : 2;
        header.keeper = kKeeper;
        header.store = store;
        header.receiver = kReceiver;
        header.department = kWard;
        header.enteredBy = user;
        header.date = today();
        header.time = QStringLiteral("10:00:00");
        IssueEntry::insertHeader(header);
        ExecSQLText(QStringLiteral("update SB_RCK000 set DJLX00=:K where RCKID0=:ID"),
                    {{QStringLiteral("K"), StockDoc::kindCode(kind)}, {QStringLiteral("ID"), id}});
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    // A receipt of the lines, posted into the store: one card per item.
    qint64 receive(const QList<ReceiptLine> &lines, int store = kStore)
    {
        const qint64 id = newDocument(Kind::Receipt, store);
        for (const ReceiptLine &line : lines) {
            ExecSQLText(
                QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID,RCKID0,SBID00,ZWPM00,GG0000,XH0000,JLDW00,SL0000,"
                               "DJ0000,ZJE000,FJBZ00,CJID00,SYNX00,SHJSZJ) select SQ_SB_RCKMX0_MXID00.NEXTVAL,"
                               ":RCKID0,SBID00,SBMC00,GG0000,XH0000,JLDW00,:SL0000,:DJ0000,:ZJE000,:FJBZ00,1,5,'1' "
                               "from BM_SBBM00 where SBID00=:SBID00"),
                {{QStringLiteral("RCKID0"), id},
                 {QStringLiteral("SBID00"), line.asset},
                 {QStringLiteral("SL0000"), line.quantity},
                 {QStringLiteral("DJ0000"), line.price},
                 {QStringLiteral("ZJE000"), line.quantity * line.price},
                 {QStringLiteral("FJBZ00"), line.accessory ? "1" : "2"}});
            if (line.accessory)
                ExecSQLText(
                    QStringLiteral("INSERT INTO SB_RCKFJ0 (FJMXID,RCMXID,RCKID0,SBID00,FJSBMC,JLDW00,DJSL00,"
                                   "SL0000,DJ0000,ZJE000) select SQ_SB_RCKFJ0_FJMXID.NEXTVAL,"
                                   "(select max(RCMXID) from SB_RCKMX0 where RCKID0=:RCKID0),:RCKID0,"
                                   "SBID00,SBMC00,JLDW00,1,:SL0000,100,:ZJE000 from BM_SBBM00 where SBID00=:SBID00"),
                    {{QStringLiteral("RCKID0"), id},
                     {QStringLiteral("SBID00"), line.accessory},
                     {QStringLiteral("SL0000"), line.quantity},
                     {QStringLiteral("ZJE000"), line.quantity * 100}});
        }
        ExecSQLText(QStringLiteral("Commit"));
        StockDoc::postReceipt(id, kKeeper, store);
        return id;
    }

    // Store 201: monitors 020100010001 and ..02 with a lead each, 020100010003 at another price,
    // pumps 020100050001 and ..02. Store 202: monitors 020100010004 and ..05.
    void receiveBothStores()
    {
        receive({{1001, 2, 12000, 1002}, {1001, 1, 11000}, {1005, 2, 3000}});
        receive({{1001, 2, 12000}}, kOtherStore);
    }

    qint64 cardId(const QString &number)
    {
        return value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:N"), {{QStringLiteral("N"), number}})
            .toLongLong();
    }

    // An issue of the cards entered by the user, committed.
    qint64 issue(const QStringList &cards, int user = kKeeper)
    {
        const qint64 id = newDocument(Kind::Issue, kStore, user);
        for (const QString &card : cards)
            ExecSQLText(QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                                       "ZJE000,CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL,:RCKID0,DAXXID,SBID00,"
                                       "SBMC00,1,DJ0000,DJ0000,(select RCKDH0 from SB_RCK000 where RCKID0=:RCKID0) "
                                       "from SB_DA0000 where DAH000=:DAH000"),
                        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("DAH000"), card}});
        ExecSQLText(QStringLiteral("Commit"));
        return id;
    }

    QString status(qint64 id)
    {
        return value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), id}})
            .toString();
    }

    // Card numbers the batch statement offers for the document.
    QStringList batch(const QString &sql, QVariantHash params, qint64 document = 0)
    {
        params.insert(QStringLiteral("CKBH00"), kStore);
        params.insert(QStringLiteral("RCKID0"), document);
        Query q(&db());
        q.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        QStringList numbers;
        for (q.First(); !q.Eof(); q.Next())
            numbers << q.FieldByName(QStringLiteral("DAH000")).AsString();
        return numbers;
    }
    QStringList range(const QString &first, const QString &last, qint64 document = 0)
    {
        return batch(IssueEntry::cardRangeSql(), {{QStringLiteral("QSKPH"), first}, {QStringLiteral("ZZKPH"), last}},
                     document);
    }
    QStringList lookupOffers()
    {
        return column(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                      IssueEntry::cardLookupCondition(kStore) + QStringLiteral(" order by DAH000"));
    }
};

} // namespace

class TestIssueEntry : public QObject
{
    Q_OBJECT

private slots:
    void cardsOfferedAreInStockInTheLoginStore();
    void returnedCardsComeBackOnOffer();
    void statementsKeepToOpenDocuments();
    void accessoriesAreCopiedFromTheCards();
    void lineLimit_data();
    void lineLimit();
};

void TestIssueEntry::cardsOfferedAreInStockInTheLoginStore()
{
    Fixture f;
    f.receiveBothStores();
    const QStringList store201{"020100010001", "020100010002", "020100010003", "020100050001", "020100050002"};
    QCOMPARE(f.lookupOffers(), store201);
    // the range covers both stores' monitors; only the login store's are offered
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100019999")),
             (QStringList{"020100010001", "020100010002", "020100010003"}));
    // a typed range is a value, never part of the statement
    QCOMPARE(f.range(QStringLiteral("x' or '1'='1"), QStringLiteral("x")), QStringList{});
    QVERIFY(!IssueEntry::cardRangeSql().contains(QLatin1String("0201")));

    // name, spec, model and price pick the cards; a quote in the spec is only a value
    auto ofName = [&](int asset, const QString &spec, const QString &model, double price) {
        return f.batch(IssueEntry::cardsOfNameSql(), {{QStringLiteral("SBID00"), asset},
                                                       {QStringLiteral("GG0000"), spec},
                                                       {QStringLiteral("XH0000"), model},
                                                       {QStringLiteral("DJ0000"), price}});
    };
    QCOMPARE(ofName(1001, QStringLiteral("BSM-2301"), QStringLiteral("A型"), 12000),
             (QStringList{"020100010001", "020100010002"}));
    QCOMPARE(ofName(1001, QStringLiteral("BSM-2301"), QStringLiteral("A型"), 11000), QStringList{"020100010003"});
    QCOMPARE(ofName(1005, QStringLiteral("1/2''"), QString(), 3000),
             (QStringList{"020100050001", "020100050002"}));

    // an issued card is offered by none of them any more
    const qint64 issued = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(issued, kKeeper, kStore), QString());
    QVERIFY(!f.lookupOffers().contains(QStringLiteral("020100010001")));
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010002")),
             QStringList{"020100010002"});
    QCOMPARE(ofName(1001, QStringLiteral("BSM-2301"), QStringLiteral("A型"), 12000), QStringList{"020100010002"});
}

void TestIssueEntry::returnedCardsComeBackOnOffer()
{
    Fixture f;
    f.receiveBothStores();
    const qint64 issued = f.issue({"020100010001"});
    QCOMPARE(StockDoc::postIssue(issued, kKeeper, kStore), QString());
    // the department gives the card back: a reversal of the issue line, the card in store again
    const qint64 back = f.newDocument(Kind::ReturnToStore);
    ExecSQLText(QStringLiteral("insert into SB_RCKMX0 (RCMXID,RCKID0,DAXXID,CKDH00,CXBZ00,CXMXID) select "
                               "SQ_SB_RCKMX0_MXID00.NEXTVAL,:BACK,DAXXID,CKDH00,'-',RCMXID from SB_RCKMX0 "
                               "where RCKID0=:ISSUE"),
                {{QStringLiteral("BACK"), back}, {QStringLiteral("ISSUE"), issued}});
    ExecSQLText(QStringLiteral("update SB_DA0000 set KCBZ00='1', CFDD00=201, SSBM00=null where DAH000='020100010001'"));
    ExecSQLText(QStringLiteral("Commit"));
    QVERIFY(f.lookupOffers().contains(QStringLiteral("020100010001")));
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001")), QStringList{"020100010001"});

    // put on a new open issue, it is neither offered to the lookup nor to the batch inputs
    const qint64 again = f.issue({"020100010001"});
    QVERIFY(!f.lookupOffers().contains(QStringLiteral("020100010001")));
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001")), QStringList{});
    // except to that issue itself, when it is edited
    QCOMPARE(f.range(QStringLiteral("020100010001"), QStringLiteral("020100010001"), again),
             QStringList{"020100010001"});
}

void TestIssueEntry::statementsKeepToOpenDocuments()
{
    Fixture f;
    f.receiveBothStores();
    const qint64 id = f.issue({"020100010001", "020100010002"});
    IssueEntry::copyAccessories(id);
    ExecSQLText(QStringLiteral("Commit"));

    IssueEntry::Header header;
    header.id = id;
    header.type = 2;
    header.keeper = kOtherKeeper;
    header.store = kStore;
    header.receiver = kReceiver;
    header.department = kWard;
    header.date = QStringLiteral("20260101");
    header.time = QStringLiteral("08:00:00");
    QCOMPARE(IssueEntry::updateHeader(header), 1);
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.value(QStringLiteral("select BGY000||DJRQ00 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             QStringLiteral("100220260101"));

    // posted by the review: neither rewritten nor deleted
    QCOMPARE(StockDoc::postIssue(id, kKeeper, kStore), QString());
    header.keeper = kKeeper;
    QCOMPARE(IssueEntry::updateHeader(header), 0);
    QCOMPARE(IssueEntry::deleteDocument(id), 0);
    ExecSQLText(QStringLiteral("RollBack"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"), {{QStringLiteral("ID"), id}}),
             2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0")), 3); // the receipt's one and the issue's two
    QCOMPARE(f.value(QStringLiteral("select BGY000 from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), id}})
                 .toInt(),
             kOtherKeeper);

    // an open one goes with its lines and their accessories; other documents keep theirs
    const qint64 open = f.issue({"020100010003", "020100050001"});
    IssueEntry::copyAccessories(open);
    QCOMPARE(IssueEntry::deleteDocument(open), 1);
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), open}}),
             0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"), {{QStringLiteral("ID"), open}}),
             0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0")), 3);
}

void TestIssueEntry::accessoriesAreCopiedFromTheCards()
{
    Fixture f;
    f.receiveBothStores();
    const qint64 id = f.issue({"020100010001", "020100010003"});
    IssueEntry::copyAccessories(id);
    IssueEntry::copyAccessories(id); // saving twice leaves one copy
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.column(QStringLiteral("select m.DAXXID||':'||f.FJSBMC||'/'||f.DJSL00||'/'||f.SL0000||'/'||f.ZJE000 "
                                     "from SB_RCKFJ0 f, SB_RCKMX0 m where f.RCMXID=m.RCMXID and m.RCKID0=:ID "
                                     "and f.CXBZ00='Z'"),
                      {{QStringLiteral("ID"), id}}),
             QStringList{QString::number(f.cardId(QStringLiteral("020100010001"))) + QStringLiteral(":导联线/1/1/100")});
    // a line removed from the document takes its accessories with it at the next save
    ExecSQLText(QStringLiteral("delete from SB_RCKMX0 where RCKID0=:ID and DAXXID=:CARD"),
                {{QStringLiteral("ID"), id}, {QStringLiteral("CARD"), f.cardId(QStringLiteral("020100010001"))}});
    IssueEntry::copyAccessories(id);
    ExecSQLText(QStringLiteral("Commit"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0 f where not exists (select 1 from SB_RCKMX0 m "
                                    "where m.RCMXID=f.RCMXID)")),
             0);
}

void TestIssueEntry::lineLimit_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no limit") << 500 << "N" << "";
    QTest::newRow("at the limit") << 10 << "10" << "";
    QTest::newRow("one over") << 11 << "10" << "一张单据最多允许输入10条资产!";
}

void TestIssueEntry::lineLimit()
{
    QFETCH(int, lines);
    QFETCH(QString, limit);
    QFETCH(QString, warning);
    QCOMPARE(IssueEntry::lineLimitWarning(lines, limit), warning);
}

QTEST_MAIN(TestIssueEntry)
#include "tst_issueentry.moc"
