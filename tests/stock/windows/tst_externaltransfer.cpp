// External transfers: a request entered with a unit typed that is not yet known (added once, then
// reused), its lines and accessory copies, saved twice; posted by the review (the card leaves the
// hospital) and listed by the query; a document of a type of another kind is neither listed for
// posting nor posted. A card leaves with its accessories: every window and the print show each
// accessory's quantity and amount with its line's sign.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "UnitSB_KSWDDSH.h"
#include "UnitSB_KSWDDSQ.h"
#include "UnitSB_WDDCX.h"

#include "ReportPreviewDialog.h"

#include <QComboBox>

namespace {

const QStringList kApproverRow{QStringLiteral("库管员"),
                               QStringLiteral("男"),
                               QStringLiteral("KG01"),
                               QStringLiteral("1002"),
                               QString(),
                               QString()};

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QStringList cards;

    // Two monitors with a lead each received into the store.
    Fixture()
    {
        cards = cardsOf(postedReceipt());
        LoginState.CurDeptName = QStringLiteral("设备库房");
    }
    // The lines a list window shows for its document: main item or accessory, quantity, amount.
    static QStringList shownLines(DataGrid *grid)
    {
        QStringList shown;
        const int kind = grid->columnIndexByField(QStringLiteral("ZFBZ00"));
        const int quantity = grid->columnIndexByField(QStringLiteral("SL0000"));
        const int amount = grid->columnIndexByField(QStringLiteral("ZJE000"));
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << QStringList{grid->cellText(row, kind), grid->cellText(row, quantity),
                                 grid->cellText(row, amount)}
                         .join(QLatin1Char('/'));
        return shown;
    }
    QStringList ids(StockDocListForm *window)
    {
        QStringList listed;
        Query *query = window->QueryDJ;
        for (int row = 0; query->Active() && row < query->RecordCount(); ++row)
            listed << query->value(row, query->fieldIndex(QStringLiteral("RCKID0"))).toString() +
                          QLatin1Char(':') +
                          query->value(row, query->fieldIndex(QStringLiteral("SHBZ00"))).toString();
        return listed;
    }
};

} // namespace

class TestExternalTransfer : public QObject
{
    Q_OBJECT
private slots:
    void requestWithANewUnitIsSavedPostedAndQueried();
    void typeOfAnotherKindIsNeitherListedNorPosted();
};

void TestExternalTransfer::requestWithANewUnitIsSavedPostedAndQueried()
{
    Fixture f;
    auto *entry = f.open<TfrmSB_KSWDDSQ>(QStringLiteral("frmSB_KSWDDSQ"));
    QVERIFY(entry);
    f.setWindow(entry);
    QCOMPARE(entry->windowTitle(), QStringLiteral("科室外调单申请"));
    // under its heading; no card range and no status field
    QCOMPARE(f.find<QLabel>("LblTitle")->text(), QStringLiteral("科 室 外 调 单"));
    QVERIFY(f.find<QLabel>("LblTitle")->isVisible());
    QVERIFY(!f.find<QWidget>("PnlRange")->isVisible());
    QVERIFY(!f.find<QWidget>("EditDJZT")->isVisible());
    QVERIFY(!f.find<QWidget>("LblDJZT")->isVisible());
    f.click("BtnAdd");
    auto *type = f.find<QComboBox>("CmbCKLX");
    QVERIFY(type->count() > 0 && type->findText(QStringLiteral("退货")) < 0); // the types of kind "6" only
    type->setCurrentIndex(0);
    f.choose("EditBGR", kApproverRow);
    f.find<QLineEdit>("EdtCWYJ")->setText(QStringLiteral("同意"));
    // the login store's own department: the store's cards of no department
    QCOMPARE(f.chooseInCell(-1, "ZWPM00", "EditDAK", f.cards.first()), QString());
    // no unit yet
    f.ok();
    f.click("BtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("外调单位不能为空！"));
    f.find<QComboBox>("EcmbCKDW")->setEditText(QStringLiteral(" 北郊康复站' or '1'='1 "));
    f.click("BtnSave");
    QCOMPARE(entry->Mode(), int(StockEntryForm::ModeBrowse));
    const qint64 id = entry->CurrentId();
    const QVariantHash doc{{QStringLiteral("ID"), id}};
    const QString unitName = QStringLiteral("北郊康复站' or '1'='1");
    QCOMPARE(f.rows(QStringLiteral("select WDDWMC||'/'||GJMC00||'/'||nvl(PYSM00,'-') from SB_WDDW00 where "
                                   "WDDWMC like '北郊康复%'")),
             QStringList{unitName + QStringLiteral("/中国/") +
                         f.value(QStringLiteral("select PYSM00 from SB_WDDW00 where WDDWMC=:N"),
                                 {{QStringLiteral("N"), unitName}})
                             .toString()});
    QCOMPARE(
        f.value(QStringLiteral("select h.DJLX00||h.SHBZ00||'/'||h.BZ0000||'/'||u.WDDWMC from SB_RCK000 h, "
                               "SB_WDDW00 u where u.WDDWID=h.CJID00 and h.RCKID0=:ID"),
                doc)
            .toString(),
        QStringLiteral("51/同意/") + unitName);
    const QString line =
        QStringLiteral("select SL0000||'/'||DJ0000||'/'||ZJE000||'/'||CXBZ00||'/'||RKDH00 from "
                       "SB_RCKMX0 where RCKID0=:ID");
    QCOMPARE(f.rows(line, doc), QStringList{QStringLiteral("1/12000/12000/Z/0")});
    const QString accessories =
        QStringLiteral("select f.SL0000||'/'||f.ZJE000||'/'||f.CXBZ00 from SB_RCKFJ0 f, SB_RCKMX0 m "
                       "where f.RCMXID=m.RCMXID and m.RCKID0=:ID");
    QCOMPARE(f.rows(accessories, doc), QStringList{QStringLiteral("1/100/Z")});
    auto *accessoryGrid = f.find<DataGrid>("DbgEhFJSB");
    f.grid()->setCurrentCell(0, 0);
    QCOMPARE(accessoryGrid->rowCount(), 1);
    QCOMPARE(accessoryGrid->cellText(0, accessoryGrid->columnIndexByField(QStringLiteral("SL0000"))),
             QStringLiteral("1"));
    QCOMPARE(accessoryGrid->cellText(0, accessoryGrid->columnIndexByField(QStringLiteral("ZJE000"))),
             QStringLiteral("100.00"));
    // shown again, and saved again: one set of accessory rows, the unit taken by its name
    QCOMPARE(f.find<QComboBox>("EcmbCKDW")->currentText(), unitName);
    QCOMPARE(f.find<QLineEdit>("EdtCWYJ")->text(), QStringLiteral("同意"));
    f.click("BtnEdit");
    f.click("BtnSave");
    QCOMPARE(f.rows(accessories, doc), QStringList{QStringLiteral("1/100/Z")});
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_WDDW00 where WDDWMC like '北郊康复%'")), 1);

    // posted by the review: the card leaves the hospital, its accessory copies stay with the document
    auto *review = f.open<TfrmSB_KSWDDSH>(QStringLiteral("frmSB_KSWDDSH"));
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("科室外调单审核"));
    QCOMPARE(f.ids(review), QStringList{QString::number(id) + QStringLiteral(":1")});
    const QStringList lines{QStringLiteral("主件/1/12000.00"), QStringLiteral("附件/1/100.00")};
    QCOMPARE(Fixture::shownLines(review->DBGridMX), lines);
    f.yes();
    f.yes();
    QStringList printed;
    f.script.handleDialog([&printed](QDialog &dialog) {
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog))
            for (int page = 0; page < preview->document().pageCount(); ++page)
                printed << preview->document().page(page).texts();
        dialog.reject();
    });
    review->TBtnAddClick();
    const auto shown = f.script.messages();
    QCOMPARE(shown.value(shown.size() - 2).text, QStringLiteral("确认该外调单的审核入账吗?"));
    QCOMPARE(shown.last().text, QStringLiteral("是否打印?"));
    // the print lists the accessory after its card, counted on the plus side as its amount is
    QVERIFY(printed.contains(QStringLiteral("导联线")));
    QVERIFY2(!printed.contains(QStringLiteral("-1")), qPrintable(printed.join(QLatin1Char('|'))));
    QCOMPARE(f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"), doc).toString(),
             QStringLiteral("2"));
    QCOMPARE(f.value(QStringLiteral("select KCBZ00||SFYX00 from SB_DA0000 where DAH000=:C"),
                     {{QStringLiteral("C"), f.cards.first()}})
                 .toString(),
             QStringLiteral("4N"));
    QVERIFY(f.ids(review).isEmpty());

    // the query lists it posted, with the unit's name
    auto *query = f.open<TfrmSB_WDDCX>(QStringLiteral("frmSB_WDDCX"));
    QVERIFY(query);
    QCOMPARE(query->windowTitle(), QStringLiteral("外调单查询"));
    // queried without a number: neither a number field nor its caption
    for (QLabel *caption : query->findChildren<QLabel *>())
        QVERIFY(!caption->isVisible() || caption->text() != QStringLiteral("外调单号"));
    QVERIFY(!query->findChild<QLineEdit *>(QStringLiteral("EditRKDH")));
    query->RefreshList();
    QVERIFY(f.ids(query).contains(QString::number(id) + QStringLiteral(":2")));
    QVERIFY(query->QueryDJ->Locate(QStringLiteral("RCKID0"), id));
    QCOMPARE(query->QueryDJ->FieldByName(QStringLiteral("CJMC00")).AsString(), unitName);
    WAIT_COMPARE(Fixture::shownLines(query->DBGridMX), lines);
}

void TestExternalTransfer::typeOfAnotherKindIsNeitherListedNorPosted()
{
    Fixture f;
    StockDocSetup::Header header;
    header.kind = StockDoc::Kind::ExternalTransfer;
    header.type = 4; // a type of returns to supplier
    header.store = kStore;
    header.keeper = kKeeper;
    header.responsible = kKeeper;
    header.department = kStore;
    header.jdbz = QStringLiteral("1");
    header.date = StockWindowFixture::today().toString(QStringLiteral("yyyyMMdd"));
    const qint64 id = StockDocSetup::insertHeader(header);
    f.commit();
    auto *review = f.open<TfrmSB_KSWDDSH>(QStringLiteral("frmSB_KSWDDSH"));
    QVERIFY(review);
    QVERIFY(f.ids(review).isEmpty());
    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ExternalTransfer, id, kKeeper, kStore),
             QStringLiteral("该外调单的类型不是外调类型"));
    QCOMPARE(
        f.value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"), {{QStringLiteral("ID"), id}})
            .toString(),
        QStringLiteral("1"));
}

QTEST_MAIN(TestExternalTransfer)
#include "tst_externaltransfer.moc"
