// The asset queries on the demo's records and events: the condition dialog's bound conditions (the
// increase method and the supplier restricting on the record's codes), the information list with
// its split departments, "未使用" rows, query date and history pages, its layout print with the total
// row on a page of its own when the rows fill the last page, the depreciation query's year and
// month, every event query listing the demo's row and refusing a value bound that is no number, and
// the disposal query with its summary and the editing of a listed disposal.
#include "../AssetFixture.h"
#include "RegisterInvariants.h"
#include "AssetQueryRules.h"
#include "AssetWindows.h"
#include "DataGrid.h"
#include "DisposalRules.h"
#include "EventQueryForm.h"
#include "F1Book.h"
#include "HisDb.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "PdfTools.h"
#include "Query.h"
#include "ReportPreviewDialog.h"
#include "StockDocLayout.h"
#include "StockDocRules.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "UnitOfWork.h"
#include "UnitPrintGrid.h"
#include "UnitZIZI_DAXX00_BAOFEI.h"
#include "UnitZIZI_DAXX00_BFQKTJ.h"
#include "UnitZIZI_DAXX00_CIR001.h"
#include "UnitZIZI_DAXX00_DETAIL.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_ZJQKCX.h"
#include "WindowDriver.h"
#include "WindowRegistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using namespace AssetQueryRules;

struct QueryFixture : AssetFixture, WindowDriver, Boxes
{
    QString inUse;    // the demo monitor in 心内科
    QString inStore;  // the other, not in use
    QString disposed; // the pump of 骨科 disposed of last month
    QueryFixture() : WindowDriver(nullptr, "DBGridEh1")
    {
        HisDb::insertLedgerDemoRows(db(), false);
        HisDb::insertEventDemoRows(db());
        inUse =
            value(QStringLiteral("select DAH000 from SB_DA0000 where SSBM00=301 and SFYX00='Y'")).toString();
        inStore = value(QStringLiteral("select DAH000 from SB_DA0000 where SSBM00 is null and SFYX00='Y'"))
                      .toString();
        disposed = value(QStringLiteral("select DAH000 from SB_DA0000 where SFYX00='N'")).toString();
    }
    ~QueryFixture() { delete window(); }

    QStringList cards(const BoundStatement &statement)
    {
        Query query;
        OpenStatement(query, statement);
        QStringList list;
        for (query.First(); !query.Eof(); query.Next())
            list << query.FieldByName(QStringLiteral("DAH000")).AsString();
        return list;
    }
    QStringList listed(const ConditionInput &input, const QString &status = QStringLiteral("9"))
    {
        InfoListOptions o;
        o.status = status;
        o.date = QDate::currentDate();
        o.store = kStore;
        return cards(infoList(o, dialogConditions(input).conditions));
    }
    template <typename T> T *open()
    {
        auto *w = new T;
        setWindow(w);
        w->show();
        return w;
    }
    // The rows of the card that the information list shows under the status chosen in its list, as
    // "department|status".
    QStringList listedUnder(TfrmZIZI_DAXX00_DETAIL *w, const QString &status, const QString &card)
    {
        w->co_zt->setCurrentIndex(w->co_zt->findText(status));
        emit w->co_zt->activated(w->co_zt->currentIndex());
        QStringList rows;
        for (int row = 0; row < rowCount(); ++row)
            if (cellText(row, "DAH000") == card)
                rows << cellText(row, "BMMC00") + QLatin1Char('|') + cellText(row, "SYZTMC");
        return rows;
    }
};

} // namespace

class TestAssetQueries : public QObject
{
    Q_OBJECT
private slots:
    void dialogConditionsSelect();
    void valueBoundsAreNumbers();
    void informationListRows();
    void informationWindowRoad();
    void informationListIsTyped();
    void scrappedRecordsAreListedWhereTheyWereUsed();
    void recordsRetiredInStoreAreListedAsScrapped_data();
    void recordsRetiredInStoreAreListedAsScrapped();
    void layoutPrintsTotalOnAFurtherPage();
    void depreciationQueryChecksYearAndMonth();
    void eventQueriesListTheDemo_data();
    void eventQueriesListTheDemo();
    void eventFiltersBindAndCheck();
    void disposalQueryEditsADisposal();
    void disposalSavedUnchangedKeepsItsDate();
};

// Each filled field restricts the list; names are bound (an apostrophe is only a character), the
// increase method and the supplier compare the record's own codes.
void TestAssetQueries::dialogConditionsSelect()
{
    QueryFixture f;
    f.exec(QStringLiteral("update SB_DA0000 set JDLB00='41', GHDWID=1 where DAH000=:C"), {{"C", f.inUse}});
    f.exec(QStringLiteral("update SB_DA0000 set JDLB00='42', GHDWID=null where DAH000=:C"),
           {{"C", f.inStore}});
    f.commit();
    // "全部" lists the disposed pump too, where it was in use
    const QStringList both = QStringList{f.inUse, f.inStore, f.disposed};

    ConditionInput none;
    QCOMPARE(dialogConditions(none).conditions.size(), 0);
    QStringList all = f.listed(none);
    all.sort();
    QStringList sortedBoth = both;
    sortedBoth.sort();
    QCOMPARE(all, sortedBoth);

    ConditionInput card;
    card.card = f.inUse;
    QCOMPARE(f.listed(card), QStringList{f.inUse});
    ConditionInput quote;
    quote.assetName = QStringLiteral("心电'监护仪");
    QCOMPARE(f.listed(quote), QStringList());
    ConditionInput method;
    method.method = QStringLiteral("捐赠");
    QCOMPARE(f.listed(method), QStringList{f.inStore});
    ConditionInput supplier;
    supplier.supplier = f.value(QStringLiteral("select CJMC00 from BM_CJ0000 where CJID00=1")).toString();
    QCOMPARE(f.listed(supplier), (QStringList{f.inUse, f.disposed}));
    ConditionInput department;
    department.department = QStringLiteral(" 心内科 ");
    QCOMPARE(f.listed(department), QStringList{f.inUse});
    ConditionInput notDepreciating;
    notDepreciating.depreciates = QStringLiteral("否");
    QCOMPARE(f.listed(notDepreciating), QStringList());
    ConditionInput unknownCondition;
    unknownCondition.condition = QStringLiteral("没有这种状态");
    QCOMPARE(f.listed(unknownCondition), QStringList());
}

void TestAssetQueries::valueBoundsAreNumbers()
{
    QueryFixture f;
    ConditionInput from;
    from.valueFrom = QStringLiteral("1000");
    const ConditionResult ok = dialogConditions(from);
    QCOMPARE(ok.conditions.size(), 1);
    QCOMPARE(ok.conditions.first().values.first().typeId(), QMetaType::Double);
    QCOMPARE(f.listed(from).size(), 3);
    ConditionInput bad;
    bad.netTo = QStringLiteral("1.2.3");
    QCOMPARE(dialogConditions(bad).badNumberField, QStringLiteral("edTOJZ00"));
    // the depreciation query's year and month
    QCOMPARE(checkYearMonth(QStringLiteral("2024"), QStringLiteral("5")), QString());
    QVERIFY(!checkYearMonth(QString(), QStringLiteral("5")).isEmpty());
    QVERIFY(!checkYearMonth(QStringLiteral("2024"), QStringLiteral("13")).isEmpty());
    QVERIFY(!checkYearMonth(QStringLiteral("2024"), QString()).isEmpty());
}

// A record split over three departments is listed three times with each share; a record without
// an active using department is "未使用" with its whole value, for "全部" and the status 1 only; a
// past query date hides what was taken into use after it.
void TestAssetQueries::informationListRows()
{
    QueryFixture f;
    const QVariant id =
        f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"), {{"C", f.inUse}});
    f.exec(QStringLiteral("update SB_SYKS00 set SYZT00='N' where DAXXID=:ID"), {{"ID", id}});
    int n = 900;
    for (const auto &[dept, share] : {std::pair{301, 300.0}, std::pair{302, 300.0}, std::pair{303, 400.01}})
        f.exec(QStringLiteral("insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00) values "
                              "(:S, :ID, :B, 30, :F, 'Y')"),
               {{"S", ++n}, {"ID", id}, {"B", dept}, {"F", share}});
    f.commit();
    InfoListOptions o;
    o.date = QDate::currentDate();
    Query q;
    OpenStatement(q, infoList(o, {QueryCondition::equal(QStringLiteral("x.DAH000"), f.inUse)}));
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next())
        rows << q.FieldByName(QStringLiteral("BMMC00")).AsString() + QLatin1Char('=') +
                    q.FieldByName(QStringLiteral("FTJE00")).AsString();
    QCOMPARE(rows, (QStringList{"心内科=300", "骨科=300", "眼科=400.01"}));

    for (const auto &[status, listed] : {std::pair{"9", true}, std::pair{"1", true}, std::pair{"2", false}}) {
        o.status = QLatin1String(status);
        Query s;
        OpenStatement(s, infoList(o, {QueryCondition::equal(QStringLiteral("x.DAH000"), f.inStore)}));
        QCOMPARE(!s.IsEmpty(), listed);
        if (listed)
            QCOMPARE(s.FieldByName(QStringLiteral("SYZTMC")).AsString(), QStringLiteral("未使用"));
    }
    o.status = QStringLiteral("9");
    o.date = QDate(QDate::currentDate().year() - 1, 3, 1); // before the monitors were taken into use
    QCOMPARE(f.cards(infoList(o, {})), QStringList());
}

// The condition dialog finds the monitor; its history pages follow it; 信息 opens it read-only; the
// layout print carries "合计：" and the sum.
// The monitor of 心内科 scrapped through its scrap document: the status 报废 lists it at 心内科 with
// its share, "全部" lists it too, and the other statuses do not.
void TestAssetQueries::scrappedRecordsAreListedWhereTheyWereUsed()
{
    QueryFixture f;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    f.exec(QStringLiteral("insert into SB_BF0000 (BFID00,BFDH00,DAXXID,SYKSBH,BFDBZ0,BFRQ00,CZY000,CZRQ00) "
                          "select SQ_SB_BF0000_BFID00.nextval,'BF-T1',DAXXID,301,'1',:D,1002,:D "
                          "from SB_DA0000 where DAH000=:C"),
           {{"D", today}, {"C", f.inUse}});
    f.commit();
    StockDoc::postScrap(QStringLiteral("BF-T1"), today, kKeeper);
    const QString share = f.value(QStringLiteral("select FTJE00 from SB_SYKS00 s, SB_DA0000 a where "
                                                 "s.DAXXID=a.DAXXID and a.DAH000=:C and s.TYDH00='BF:BF-T1'"),
                                  {{"C", f.inUse}})
                              .toString();
    QVERIFY(!share.isEmpty());
    auto *w = f.open<TfrmZIZI_DAXX00_DETAIL>();
    f.ok(); // a status that lists nothing says so
    QCOMPARE(f.listedUnder(w, QStringLiteral("使用中"), f.inUse), QStringList());
    QCOMPARE(f.listedUnder(w, QStringLiteral("报废"), f.inUse), QStringList{QStringLiteral("心内科|报废")});
    QCOMPARE(f.listedUnder(w, QStringLiteral("全部"), f.inUse), QStringList{QStringLiteral("心内科|报废")});
    // so is the demo's pump, disposed of where 骨科 used it
    QCOMPARE(f.listedUnder(w, QStringLiteral("报废"), f.disposed), QStringList{QStringLiteral("骨科|报废")});
}

void TestAssetQueries::recordsRetiredInStoreAreListedAsScrapped_data()
{
    QTest::addColumn<bool>("disposal");
    QTest::newRow("disposed of from the hub") << true;
    QTest::newRow("scrapped by a scrap document") << false;
}

// The monitor in store retired without a using department: its disposal (the procedure as the hub
// calls it for a record listed without a department) or its posted scrap document. The status 报废
// and "全部" list it once at the store, 未使用 no more; the monitor scrapped in use stays listed once.
void TestAssetQueries::recordsRetiredInStoreAreListedAsScrapped()
{
    QFETCH(bool, disposal);
    QueryFixture f;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const qint64 record =
        f.value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"), {{"C", f.inStore}})
            .toLongLong();
    if (disposal) {
        DisposalRules::Disposal d;
        d.record = record;
        d.number = QStringLiteral("CZ-T1");
        d.method = QStringLiteral("报废");
        d.date = today;
        d.time = QStringLiteral("10:00:00");
        d.destination = QStringLiteral("回收站");
        d.handler = QStringLiteral("2001");
        d.balance = QStringLiteral("0");
        d.recovered = QStringLiteral("0");
        StoredProc proc(&f.db(), QStringLiteral("SP_SB_DAXX00_CZCL00"));
        DisposalRules::setDisposalParams(proc, d);
        UnitOfWork unit(&f.db());
        QVERIFY(ExecMaintenanceProc(proc).accepted);
        unit.commit();
    } else {
        f.exec(
            QStringLiteral("insert into SB_BF0000 (BFID00,BFDH00,DAXXID,SYKSBH,BFDBZ0,BFRQ00,CZY000,CZRQ00) "
                           "values (SQ_SB_BF0000_BFID00.nextval,'BF-T2',:ID,:S,'1',:D,1002,:D)"),
            {{"ID", record}, {"S", kStore}, {"D", today}});
        f.commit();
        StockDoc::postScrap(QStringLiteral("BF-T2"), today, kKeeper);
    }
    QCOMPARE(
        f.value(QStringLiteral("select SFYX00 from SB_DA0000 where DAXXID=:ID"), {{"ID", record}}).toString(),
        QStringLiteral("N"));
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());

    auto *w = f.open<TfrmZIZI_DAXX00_DETAIL>();
    const QStringList atTheStore{QStringLiteral("设备库房|报废")};
    QCOMPARE(f.listedUnder(w, QStringLiteral("报废"), f.inStore), atTheStore);
    QCOMPARE(f.listedUnder(w, QStringLiteral("全部"), f.inStore), atTheStore);
    QCOMPARE(f.listedUnder(w, QStringLiteral("报废"), f.disposed), QStringList{QStringLiteral("骨科|报废")});
    f.ok(); // nothing else is not in use
    QCOMPARE(f.listedUnder(w, QStringLiteral("未使用"), f.inStore), QStringList());
}

// The query date typed as written and the status taken from the keyboard: a date before the
// monitors came into use lists nothing; today lists the monitor in use, and "全部" (Home in the
// status list) the one not in use as well.
void TestAssetQueries::informationListIsTyped()
{
    QueryFixture f;
    auto *w = f.open<TfrmZIZI_DAXX00_DETAIL>();
    const QDate before(QDate::currentDate().year() - 1, 3, 1);
    f.typeDate("edCXRQ", before.toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(f.textOf("edCXRQ"), before.toString(w->edCXRQ->displayFormat()));
    f.ok();
    f.click("BtnRefresh");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到满足条件的相关记录！"));
    QCOMPARE(f.rowCount(), 0);
    QVERIFY(!w->btnDetail->isEnabled());

    f.typeDate("edCXRQ", QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    f.click("BtnRefresh");
    QStringList shown;
    for (int row = 0; row < f.rowCount(); ++row)
        shown << f.shownInView(f.grid(), row, f.WindowDriver::column("DAH000"));
    QVERIFY(shown.contains(f.inUse));
    QVERIFY(!shown.contains(f.inStore));
    QVERIFY(w->btnDetail->isEnabled());

    f.focus("co_zt");
    f.key(Qt::Key_Home); // 全部, and the list follows
    QCOMPARE(f.textOf("co_zt"), QStringLiteral("全部"));
    shown.clear();
    for (int row = 0; row < f.rowCount(); ++row)
        shown << f.shownInView(f.grid(), row, f.WindowDriver::column("DAH000"));
    QVERIFY(shown.contains(f.inUse));
    QVERIFY(shown.contains(f.inStore));
}

void TestAssetQueries::informationWindowRoad()
{
    QueryFixture f;
    auto *w = f.open<TfrmZIZI_DAXX00_DETAIL>();
    QCOMPARE(f.rowCount(), 0); // nothing before a query
    QCOMPARE(w->co_zt->currentText(), QStringLiteral("使用中"));
    f.script.handleDialog([&f](QDialog &dialog) {
        auto *d = qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog);
        QVERIFY(d);
        d->edDAH000->setText(f.inUse);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    f.click("BtnQuery");
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.cellText(0, "BMMC00"), QStringLiteral("心内科"));
    QVERIFY(w->btnDetail->isEnabled());
    const auto pageRows = [w](const char *grid) {
        return w->findChild<DataGrid *>(QLatin1String(grid))->rowCount();
    };
    QCOMPARE(pageRows("DBGridFJXX"), 1);
    QCOMPARE(pageRows("DBGridZKQK"), 2);
    QCOMPARE(pageRows("DBGridZJBD"), 1);
    QCOMPARE(pageRows("DBGridTYQK"), 1);
    QCOMPARE(pageRows("DBGridSYQK"), 1);
    QCOMPARE(pageRows("DBGridWXQK"), 1);
    QCOMPARE(pageRows("DBGridWXPJ"), 1);
    QCOMPARE(pageRows("DBGridZJFF"), 1);
    QCOMPARE(pageRows("DBGridZLTZ"), 1);

    QString mode;
    f.script.handleDialog([&mode](QDialog &dialog) {
        mode = dialog.windowTitle();
        dialog.reject();
    });
    f.click("btnDetail");
    QCOMPARE(mode, QStringLiteral("固定资产档案信息")); // read-only

    // the layout print, also to PDF
    const QString sum = f.value(QStringLiteral("select FTJE00 from SB_SYKS00 s, SB_DA0000 a where "
                                               "s.DAXXID=a.DAXXID and s.SYZT00='Y' and a.DAH000=:C"),
                                {{"C", f.inUse}})
                            .toString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    f.yes();
    f.script.handleDialog([&pdf](QDialog &dialog) {
        QVERIFY(qobject_cast<ReportPreviewDialog *>(&dialog)->savePdf(pdf));
        dialog.reject();
    });
    f.click("TBtnPTDY");
    const QString text = PdfTools::text(pdf);
    QVERIFY2(text.contains(QStringLiteral("合计：")), qPrintable(text));
    QVERIFY2(text.contains(sum), qPrintable(sum));
    QVERIFY(text.contains(QStringLiteral("固 定 资 产 明 细 表")));

    // a condition that finds nothing says so and disables the record's buttons
    f.script.handleDialog([](QDialog &dialog) {
        qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog)->edDAH000->setText(QStringLiteral("O'Neil"));
        QTest::mouseClick(qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog)->BtnOK, Qt::LeftButton);
    });
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到满足条件的相关记录！"));
    QVERIFY(!w->btnDetail->isEnabled());
    QVERIFY(!w->TBtnPTDY->isEnabled());
}

void TestAssetQueries::layoutPrintsTotalOnAFurtherPage()
{
    StockDocLayout layout = TFrmSB_GDZCMX();
    const int perPage = layout.rowsPerPage();
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < perPage; ++i)
        rows.append({QStringLiteral("专用设备"), QStringLiteral("K%1").arg(i), QStringLiteral("监护仪"),
                     QString(), QString(), QStringLiteral("台"), 1, 10.5, QStringLiteral("心内科"), QString(),
                     QString(), QStringLiteral("使用中")});
    Query lines;
    lines.OpenRows({"SBLBMC", "DAH000", "SBMC00", "GG0000", "XH0000", "JLDW00", "SL0000", "FTJE00", "BMMC00",
                    "QYRQ00", "RZRQ00", "SYZTMC"},
                   rows);
    layout.setLines(lines);
    const ReportDocument full = layout.prepare();
    QCOMPARE(full.pageCount(), 2);
    QVERIFY(!full.page(0).texts().contains(QStringLiteral("合计：")));
    QVERIFY(full.page(1).texts().contains(QStringLiteral("合计：")));
    QVERIFY(full.page(1).texts().contains(QString::number(perPage * 10.5)));
}

// An empty or impossible month is refused before the query; "5" and "05" select the same lines; the
// office condition of a run is not kept for the next.
void TestAssetQueries::depreciationQueryChecksYearAndMonth()
{
    QueryFixture f;
    const QDate lastRun = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-2);
    auto *w = f.open<TfrmZIZI_DAXX00_ZJQKCX>();
    w->e_nf->setText(QString::number(lastRun.year()));
    w->e_yf->clear();
    f.ok();
    f.click("BtnRefresh");
    QCOMPARE(f.lastText(), QStringLiteral("请输入正确的折旧月份!"));
    QVERIFY(!w->View()->List->Active());

    Param_SB_KCDWSFFK = QStringLiteral("Y");
    w->e_yf->setText(QString::number(lastRun.month()));
    f.click("BtnRefresh");
    const int lines = f.rowCount();
    QVERIFY(lines > 0);
    w->e_yf->setText(lastRun.toString(QStringLiteral("MM")));
    f.click("BtnRefresh");
    QCOMPARE(f.rowCount(), lines);
    QCOMPARE(w->Condition().size(), 0);
    QVERIFY(w->btnDetail->isEnabled());
    Param_SB_KCDWSFFK = QStringLiteral("N");

    // narrowed by the dialog to a card that was not depreciated
    f.script.handleDialog([&f](QDialog &dialog) {
        auto *d = qobject_cast<TfrmZIZI_DAXX00_CIR001 *>(&dialog);
        d->edDAH000->setText(f.inStore);
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    f.ok();
    f.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到满足条件的相关记录！"));
    QCOMPARE(w->Condition().size(), 1);
}

void TestAssetQueries::eventQueriesListTheDemo_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("group");
    const QString query = QStringLiteral("查询(&S)");
    QTest::newRow("use") << "TfrmZIZI_DAXX00_SYQKTJ"
                         << "DBGrid1" << query;
    QTest::newRow("accessories") << "TfrmZIZI_DAXX00_FJQKTJ"
                                 << "DBGrid1" << QStringLiteral("查询条件输入(&S)");
    QTest::newRow("payments") << "TfrmZIZI_DAXX00_FQFKQK"
                              << "DBGrid1" << query;
    QTest::newRow("repairs") << "TfrmZIZI_DAXX00_WXQKTJ"
                             << "DBGrid1" << query;
    QTest::newRow("value changes") << "TfrmZIZI_DAXX00_YZBDTJ"
                                   << "DBGrid1" << query;
    QTest::newRow("suspensions") << "TfrmZIZI_DAXX00_TYQKTJ"
                                 << "DBGrid1" << query;
    QTest::newRow("transfers") << "TfrmZIZI_DAXX00_DBQKTJ"
                               << "DBGrid1" << query;
    QTest::newRow("method changes") << "TfrmZIZI_DAXX00_ZJFFCX"
                                    << "DBGridEh1" << query;
}

// Each event query shows its filters under their group's caption, lists the demo's rows with no
// filter, and prints them as a grid with the signature line and as the report page.
void TestAssetQueries::eventQueriesListTheDemo()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    QFETCH(QString, group);
    QueryFixture f;
    WindowRegistry registry;
    RegisterAssetWindows(registry);
    QWidget *w = registry.create(window);
    QVERIFY(w);
    f.setWindow(w);
    WindowDriver d(w, qPrintable(grid));
    w->show();
    auto *form = qobject_cast<EventQueryForm *>(w);
    QGroupBox *filters = nullptr;
    for (QGroupBox *box : w->findChildren<QGroupBox *>())
        if (box->isVisible() && box->isAncestorOf(form->View()->PanelFilter))
            filters = box;
    QVERIFY(filters);
    QCOMPARE(filters->title(), group);
    const QStringList fields = {QStringLiteral("edDAH000"), QStringLiteral("edHTH000")};
    QVERIFY(std::any_of(fields.cbegin(), fields.cend(), [&](const QString &name) {
        QWidget *field = form->FilterField(name);
        return field && field->isVisible() && filters->isAncestorOf(field);
    }));
    QVERIFY(!form->BtnTSDY->isEnabled());
    d.click("BtnQuery");
    QVERIFY(d.rowCount() >= 1);
    QVERIFY(form->BtnTSDY->isEnabled());
    QString footer;
    f.script.handleDialog([&footer](QDialog &dialog) {
        auto *print = qobject_cast<TfrmPrintGrid *>(&dialog);
        QVERIFY(print);
        for (int row = 1; row <= print->F1Book1->MaxRow(); ++row)
            footer += print->F1Book1->TextSRC(1, row, 1);
        dialog.reject();
    });
    d.click("BtnTSDY");
    QVERIFY2(footer.contains(QStringLiteral("制表人:")), qPrintable(footer));
    int pages = 0;
    f.script.handleDialog([&pages](QDialog &dialog) {
        pages = qobject_cast<ReportPreviewDialog *>(&dialog)->document().pageCount();
        dialog.reject();
    });
    d.click("BtnPrint");
    QVERIFY(pages >= 1);
}

// Filters compare as typed and are bound; a value bound that is no number stops the query; the
// suspension box finds only suspensions lying wholly inside the period; the transfer query's
// department is the new one.
void TestAssetQueries::eventFiltersBindAndCheck()
{
    QueryFixture f;
    auto *use = f.open<TfrmZIZI_DAXX00_SYQKTJ>();
    WindowDriver d(use, "DBGrid1");
    d.find<QLineEdit>("edDAH000")->setText(QStringLiteral("x' or '1'='1"));
    f.ok();
    d.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("系统查找不到符合条件的使用情况记录!"));
    QCOMPARE(d.rowCount(), 0);
    d.find<QLineEdit>("edDAH000")->clear();
    d.find<QLineEdit>("edFromDJ")->setText(QStringLiteral("1.2.3"));
    f.ok();
    d.click("BtnQuery");
    QCOMPARE(f.lastText(), QStringLiteral("非法数据，请输入数值型数据！"));
    d.find<QLineEdit>("edFromDJ")->setText(QStringLiteral("100"));
    d.click("BtnQuery");
    QCOMPARE(d.rowCount(), 1);
    d.click("BtnRefresh");
    QVERIFY(d.find<QLineEdit>("edFromDJ")->text().isEmpty());
    QCOMPARE(d.rowCount(), 0);
    QVERIFY(!use->BtnPrint->isEnabled());

    // suspensions: the demo's runs from the 10th to the 15th of last month
    const QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
    auto *stops = new TfrmZIZI_DAXX00_TYQKTJ;
    WindowDriver s(stops, "DBGrid1");
    stops->show();
    s.click("ckByRQ");
    s.find<QDateEdit>("edFromRQ")->setDate(month.addDays(9));
    s.find<QDateEdit>("edToRQ00")->setDate(month.addDays(14));
    s.click("BtnQuery");
    QCOMPARE(s.rowCount(), 1);
    s.find<QDateEdit>("edToRQ00")->setDate(month.addDays(13));
    f.ok();
    s.click("BtnQuery");
    QCOMPARE(s.rowCount(), 0);
    delete stops;

    auto *moves = new TfrmZIZI_DAXX00_DBQKTJ;
    WindowDriver t(moves, "DBGrid1");
    moves->show();
    t.find<QLineEdit>("edSYBMMC")->setText(QStringLiteral("骨科"));
    t.click("BtnQuery");
    QCOMPARE(t.rowCount(), 1);
    QCOMPARE(t.cellText(0, "YKSMC0"), QStringLiteral("心内科"));
    delete moves;
}

// Record mode lists the disposed pump; 处置单 opens it in the disposal window for a change, filled
// from the row; the summary mode sums it under its category.
void TestAssetQueries::disposalQueryEditsADisposal()
{
    QueryFixture f;
    Param_ZIZI_BFQKTJZCLBTJ = QStringLiteral("0");
    auto *w = new TfrmZIZI_DAXX00_BFQKTJ;
    WindowDriver d(w, "DBGridEh2");
    w->show();
    // the filters are the group 查询(&S): its letter puts the cursor in the card number
    QCOMPARE(d.find<QGroupBox>("GroupFilter")->title(), QStringLiteral("查询(&S)"));
    d.focus("DBGridEh2");
    WindowDriver::altKey(Qt::Key_S, false);
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("edDAH000"));
    d.click("BtnQuery");
    QCOMPARE(d.rowCount(), 1);
    QCOMPARE(d.cellText(0, "BMMC00"), QStringLiteral("骨科"));
    QString caption;
    QString reason;
    QString handler;
    f.script.handleDialog([&](QDialog &dialog) {
        auto *edit = qobject_cast<TfrmZIZI_DAXX00_BAOFEI *>(&dialog);
        QVERIFY(edit);
        caption = edit->windowTitle();
        reason = edit->opinions[0]->text();
        handler = edit->edJBR000->text();
        dialog.reject();
    });
    d.click("ToolButton1");
    QCOMPARE(caption, QStringLiteral("资产处置处理-修改"));
    QCOMPARE(reason, QStringLiteral("超过使用年限，无法修复"));
    QCOMPARE(handler, QStringLiteral("骨科"));
    QCOMPARE(DisposalEditMethod, QStringLiteral("报废"));
    QVERIFY(!DisposalLocateID.isEmpty());
    QString title;
    f.script.handleDialog([&title](QDialog &dialog) {
        title = qobject_cast<TfrmPrintGrid *>(&dialog)->F1Book1->TextSRC(1, 1, 1);
        dialog.reject();
    });
    d.click("BtnTSDY");
    QCOMPARE(title, QStringLiteral("资产处置情况查询"));
    delete w;

    Param_ZIZI_BFQKTJZCLBTJ = QStringLiteral("1");
    auto *summary = new TfrmZIZI_DAXX00_BFQKTJ;
    WindowDriver s(summary, "DBGridEh1");
    summary->show();
    QVERIFY(summary->ToolButton10->isVisible());
    s.click("BtnQuery");
    QCOMPARE(s.rowCount(), 1);
    QCOMPARE(summary->DBGridEh2->rowCount(), 1);
    delete summary;
    Param_ZIZI_BFQKTJZCLBTJ = QStringLiteral("0");
    DisposalLocateID.clear();
}

// 处置单 saved without a change keeps the disposal's date and time (and the record's); once the
// disposal's month is closed at the record's store, a change is refused and nothing moves.
void TestAssetQueries::disposalSavedUnchangedKeepsItsDate()
{
    QueryFixture f;
    Param_ZIZI_BFQKTJZCLBTJ = QStringLiteral("0");
    const QString stored = QStringLiteral("select b.BFRQ00||'/'||b.BFSJ00||'/'||d.BFRQ00||'/'||b.BFQX00 from "
                                          "SB_BF0000 b, SB_DA0000 d where d.DAXXID=b.DAXXID");
    const QString before = f.value(stored).toString();
    QVERIFY(!before.startsWith(QLatin1String("2000")));
    auto *w = new TfrmZIZI_DAXX00_BFQKTJ;
    WindowDriver d(w, "DBGridEh2");
    w->show();
    d.click("BtnQuery");
    QCOMPARE(d.rowCount(), 1);
    // opens the disposal, types the destination, saves, and leaves a refused change open no more
    auto save = [&f](const QString &destination) {
        f.script.handleDialog([destination](QDialog &dialog) {
            auto *edit = qobject_cast<TfrmZIZI_DAXX00_BAOFEI *>(&dialog);
            QVERIFY(edit);
            if (!destination.isEmpty())
                edit->edBFQX00->setText(destination);
            QTest::mouseClick(edit->BtnSave, Qt::LeftButton);
            if (dialog.isVisible())
                dialog.reject();
        });
    };
    save(QString());
    f.yes(); // 确定将该固定资产进行处置处理吗?
    f.no();  // 是否要打印处置申报表
    d.click("ToolButton1");
    QCOMPARE(f.lastText(), QStringLiteral("资产处置处理成功,是否要打印处置申报表吗?"));
    QCOMPARE(f.value(stored).toString(), before);

    f.exec(
        QStringLiteral("insert into SB_YJHZB0 (CKBH00, LX0000, JCKSRQ, JCJSRQ) select d.CKBH00, '1', "
                       "substr(b.BFRQ00,1,6)||'01', substr(b.BFRQ00,1,6)||'31' from SB_BF0000 b, SB_DA0000 d "
                       "where d.DAXXID=b.DAXXID"));
    f.commit();
    save(QStringLiteral("别处"));
    f.yes();
    QString caption;
    QString detail;
    f.expectErrorDialog(&caption, &detail);
    d.click("ToolButton1");
    QCOMPARE(caption, QStringLiteral("提示"));
    QVERIFY2(detail.contains(QStringLiteral("已做过月结")), qPrintable(detail));
    QCOMPARE(f.value(stored).toString(), before);
    QVERIFY(!f.db().inTransaction());
    delete w;
    DisposalLocateID.clear();
    // the books still agree with each other and with the cards
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestAssetQueries)
#include "tst_assetqueries.moc"
