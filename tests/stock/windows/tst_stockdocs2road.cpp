// The road of a transfer through the windows as the store keeper walks it from the menus on the
// demo store, with the transfers' second step on (flag [4]): entered in "调拨单输入", posted in the
// review (then titled "调拨单确认": record and using department move), named "已确认" by the query,
// stamped through the review's menu entry (then "已审核"), and cancelled in "取消调拨单审核".
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "UnitSB_DBDCX.h"
#include "UnitSB_DBDLR.h"
#include "UnitSB_DBDQR.h"
#include "UnitSB_DBDSH.h"
#include "UnitSB_DBDSH_QX.h"

#include <QAction>

namespace {

QString fieldOf(StockDocListForm *window, const QString &number, const char *field)
{
    window->RefreshList();
    if (!window->QueryDJ->Locate(QStringLiteral("DBDH00"), number))
        return QStringLiteral("not listed");
    return window->QueryDJ->FieldByName(QLatin1String(field)).AsString();
}

template <typename Window> Window *fromMenu(StockWindowFixture &f, const char *action, const char *name)
{
    QAction *entry = f.main->Action(QLatin1String(action));
    if (!entry)
        return nullptr;
    entry->setEnabled(true);
    entry->trigger();
    return qobject_cast<Window *>(f.main->FindChildWindow(QLatin1String(name)));
}

} // namespace

class TestStockDocs2Road : public QObject
{
    Q_OBJECT
private slots:
    void transferEnteredPostedStampedAndCancelled();
};

void TestStockDocs2Road::transferEnteredPostedStampedAndCancelled()
{
    StockWindowFixture f;
    const qint64 receipt = f.postedReceipt();
    const QStringList cards =
        f.rows(QStringLiteral("select DAH000 from SB_DA0000 where RCKID0=:ID order by DAH000"),
               {{QStringLiteral("ID"), receipt}});
    QVERIFY(StockDoc::postIssue(f.issue(cards), kKeeper, kStore).isEmpty());
    f.confirmSteps(QStringLiteral("N,N,N,N,Y,N"));
    const QString where =
        QStringLiteral("select distinct SSBM00||':'||BGR000 from SB_DA0000 where RCKID0=:ID");
    const QVariantHash ofReceipt{{QStringLiteral("ID"), receipt}};

    // entered
    QString number;
    {
        Boxes boxes;
        auto *entry = fromMenu<TfrmSB_DBDLR>(f, "C_DBDSR", "frmSB_DBDLR");
        QVERIFY(entry);
        WindowDriver ui(entry);
        ui.click("TBtnAdd");
        ui.choose("EditDCKS", {"心内科", "0301", "xnk", "xnk", "301"});
        ui.choose("EditDRKS", {"骨科", "0302", "gk", "gk", "302"});
        ui.choose("EditBGR", {"周保管", "女", "GK02", "2102"});
        ui.find<QLineEdit>("EditQSKPH")->setText(cards.first());
        ui.find<QLineEdit>("EditZZKPH")->setText(cards.last());
        entry->EditZZKPHKeyDown();
        boxes.ok();
        ui.click("TBtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("设备调拨输入成功！"));
        number = entry->EditDBDH->text();
    }
    QCOMPARE(f.rows(where, ofReceipt),
             QStringList{QStringLiteral("301:") + f.value(QStringLiteral("select max(BGR000) from SB_DA0000 "
                                                                         "where RCKID0=:ID"),
                                                          ofReceipt)
                                                      .toString()});

    // posted in the first step, titled a confirmation
    auto *review = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QVERIFY(review);
    QCOMPARE(review->windowTitle(), QStringLiteral("调拨单确认"));
    QVERIFY(review->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    pressShown(review, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    QCOMPARE(f.rows(QStringLiteral("select distinct DBDBZ0 from SB_DB0000 where DBDH00=:N"),
                    {{QStringLiteral("N"), number}}),
             QStringList{QStringLiteral("2")});
    QCOMPARE(f.rows(where, ofReceipt), QStringList{QStringLiteral("302:2102")});

    auto *query = f.open<TfrmSB_DBDCX>(QStringLiteral("frmSB_DBDCX"));
    QVERIFY(query);
    QCOMPARE(fieldOf(query, number, "SHBZMC"), QStringLiteral("已确认"));

    // the review's menu entry opens the second step, which stamps it
    auto *stamp = fromMenu<TfrmSB_DBDQR>(f, "C_DBDSH", "frmSB_DBDQR");
    QVERIFY(stamp);
    QVERIFY(stamp->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    pressShown(stamp, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    QCOMPARE(fieldOf(query, number, "SHBZMC"), QStringLiteral("已审核"));

    // cancelled: entered again, the assets back in 心内科
    auto *cancel = f.open<TfrmSB_DBDSH_QX>(QStringLiteral("frmSB_DBDSH_QX"));
    QVERIFY(cancel);
    cancel->EdtDH->setText(number);
    cancel->RefreshList();
    QVERIFY(cancel->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    pressShown(cancel, {QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(
        f.rows(QStringLiteral("select distinct DBDBZ0||':'||nvl(QRRQ00,'-') from SB_DB0000 where DBDH00=:N"),
               {{QStringLiteral("N"), number}}),
        QStringList{QStringLiteral("1:-")});
    QCOMPARE(f.rows(QStringLiteral("select distinct SSBM00 from SB_DA0000 where RCKID0=:ID"), ofReceipt),
             QStringList{QStringLiteral("301")});
    QCOMPARE(fieldOf(query, number, "SHBZMC"), QStringLiteral("未确认"));
}

QTEST_MAIN(TestStockDocs2Road)
#include "tst_stockdocs2road.moc"
