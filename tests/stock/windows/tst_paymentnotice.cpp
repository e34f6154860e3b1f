// The payment-notice window: the posted receipts and returns to supplier it lists by posting date,
// supplier and notified flag, the rows picked in order, the refusals of rows that do not agree,
// the merged print and the notice, which marks the receipts notified only when it was printed.
#include "PdfTools.h"
#include "StockWindowFixture.h"
#include "TemplateFixture.h"
#include "UnitSB_DYFKTZ.h"
#include "Unit_Tpl_Preview.h"

#include <QComboBox>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// Picks the rows of the list in the order given, as Ctrl+clicks do.
void pick(DataGrid *grid, const QList<int> &rows)
{
    grid->clearSelection();
    for (int row : rows) {
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    }
}

// The list's row of a document.
int rowOf(StockDocListForm *window, qint64 id)
{
    return listedIds(window).indexOf(id);
}

} // namespace

class TestPaymentNotice : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsPostedDocumentsByTheFilters();
    void pickedRowsMustAgree_data();
    void pickedRowsMustAgree();
    void procuredPickIsKnown();
    void mergedPrint();
    void noticeMarksOnlyWhenPrinted();

private:
    std::unique_ptr<StockWindowFixture> f;
    qint64 a = 0; // posted receipts of supplier 1
    qint64 b = 0;
    qint64 c = 0;        // posted receipt of supplier 2
    qint64 procured = 0; // supplier 1, government-procured
    qint64 returned = 0; // a return to supplier of supplier 1
    qint64 entered = 0;  // not posted
    TfrmSB_DYFKTZ *window = nullptr;
};

void TestPaymentNotice::init()
{
    f = std::make_unique<StockWindowFixture>();
    a = f->postedReceipt();
    b = f->receipt({{1003, 2, 800}});
    StockDoc::postReceipt(b, kKeeper, kStore);
    c = f->receipt({{1001, 1, 9000}});
    f->exec(QStringLiteral("update SB_RCK000 set CJID00=2 where RCKID0=:ID"), {{"ID", c}});
    f->commit();
    StockDoc::postReceipt(c, kKeeper, kStore);
    procured = f->receipt({{1001, 1, 12000}});
    f->exec(QStringLiteral("update SB_RCK000 set SFZFCG='Y' where RCKID0=:ID"), {{"ID", procured}});
    f->commit();
    StockDoc::postReceipt(procured, kKeeper, kStore);
    returned = f->document(StockDoc::Kind::ReturnToSupplier);
    f->exec(QStringLiteral("update SB_RCK000 set SHBZ00='2', RZRQ00=DJRQ00 where RCKID0=:ID"),
            {{"ID", returned}});
    f->commit();
    entered = f->receipt({{1001, 1, 12000}});
    window = f->open<TfrmSB_DYFKTZ>(QStringLiteral("frmSB_DYFKTZ"));
    QVERIFY(window);
}

void TestPaymentNotice::cleanup()
{
    window = nullptr;
    f.reset();
    RestoreParamDefaults();
}

// Posted receipts and returns to supplier by supplier and id; the supplier counts only when chosen.
void TestPaymentNotice::listsPostedDocumentsByTheFilters()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("付款通知打印"));
    QCOMPARE(window->CmbBoxSFYSM->currentText(), QStringLiteral("未打印"));
    QCOMPARE(listedIds(window), (QList<qint64>{a, b, procured, returned, c}));
    QVERIFY(!listedIds(window).contains(entered));
    QCOMPARE(window->DBGridDJ->selectionMode(), QAbstractItemView::ExtendedSelection);

    window->IEdtGHDW->setText(QStringLiteral("北方"));
    window->RefreshList();
    QCOMPARE(listedIds(window).size(), 5);
    window->IEdtGHDW->ResultList = {QStringLiteral("北方办公设备公司"), "2", "", "", "2"};
    window->RefreshList();
    QCOMPARE(listedIds(window), QList<qint64>{c});
    window->IEdtGHDW->clear();
    window->IEdtGHDW->ResultList.clear();

    f->exec(QStringLiteral("update SB_RCK000 set DYFKTZ='Y' where RCKID0=:ID"), {{"ID", a}});
    f->commit();
    window->RefreshList();
    QVERIFY(!listedIds(window).contains(a));
    window->CmbBoxSFYSM->setCurrentIndex(2);
    emit window->CmbBoxSFYSM->activated(2);
    QCOMPARE(listedIds(window), QList<qint64>{a});
    window->CmbBoxSFYSM->setCurrentIndex(0);
    emit window->CmbBoxSFYSM->activated(0);
    QCOMPARE(listedIds(window).size(), 5);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(window->CmbBoxSFYSM));
}

void TestPaymentNotice::pickedRowsMustAgree_data()
{
    QTest::addColumn<QString>("picked"); // a, b, c, p (procured), r (returned), in order
    QTest::addColumn<QString>("mergeMessage");
    QTest::addColumn<QString>("noticeMessage");
    QTest::newRow("nothing picked") << ""
                                    << "请选中所有要合并打印的入库单！"
                                    << "请选中所有要汇款的入库单！";
    QTest::newRow("two suppliers") << "ac"
                                   << ""
                                   << "请选择同一个供货单位的入库单！";
    QTest::newRow("procured and not") << "ap"
                                      << ""
                                      << "政府采购类型要一样！";
    QTest::newRow("a receipt and a return") << "ar"
                                            << ""
                                            << "";
}

// A merge prints whatever is picked; a notice needs one supplier and one kind of procurement.
// Without templates the prints only say so.
void TestPaymentNotice::pickedRowsMustAgree()
{
    QFETCH(QString, picked);
    QFETCH(QString, mergeMessage);
    QFETCH(QString, noticeMessage);
    const QHash<QChar, qint64> ids{{'a', a}, {'b', b}, {'c', c}, {'p', procured}, {'r', returned}};
    QList<int> rows;
    for (QChar key : picked)
        rows << rowOf(window, ids.value(key));
    pick(window->DBGridDJ, rows);
    QCOMPARE(window->PickedRows().ids.size(), int(picked.size()));

    const auto pressed = [](QPushButton *button) {
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        QTest::mouseClick(button, Qt::LeftButton);
        return script.messages().value(0).text;
    };
    QCOMPARE(pressed(window->BtnHBDY), mergeMessage.isEmpty()
                                           ? QStringLiteral("没有入库单合并自定义打印模板，请联系管理员!")
                                           : mergeMessage);
    QCOMPARE(pressed(window->BtnFKTZ), noticeMessage.isEmpty()
                                           ? QStringLiteral("没有汇款单自定义打印模板，请联系管理员!")
                                           : noticeMessage);
    QCOMPARE(f->count(QStringLiteral("select count(*) from SB_RCK000 where DYFKTZ='Y'")), 0);
}

// The list shows the procurement as 是/否: a government-procured receipt picks the notice's own
// template.
void TestPaymentNotice::procuredPickIsKnown()
{
    pick(window->DBGridDJ, {rowOf(window, procured)});
    QVERIFY(window->PickedRows().governmentProcured);
    pick(window->DBGridDJ, {rowOf(window, a)});
    QVERIFY(!window->PickedRows().governmentProcured);
}

void TestPaymentNotice::mergedPrint()
{
    using namespace TemplateFixture;
    CustomDocTemplateIds = {QStringLiteral("N"), QStringLiteral("101"), QStringLiteral("102"),
                            QStringLiteral("N"), QStringLiteral("N"),   QStringLiteral("N")};
    pick(window->DBGridDJ, {rowOf(window, b), rowOf(window, a)});
    QStringList texts;
    MessageDialogs::Script script;
    script.handleDialog([&texts](QDialog &dialog) {
        auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&dialog);
        QVERIFY(preview);
        texts = pageTexts(preview->document(), 0);
        dialog.reject();
    });
    QTest::mouseClick(window->BtnHBDY, Qt::LeftButton);
    QVERIFY(script.messages().isEmpty());
    QVERIFY2(texts.contains(QStringLiteral("入 库 单 合 并 打 印")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("输液泵")));
    QVERIFY(texts.contains(QStringLiteral("心电监护仪")));
    // The main lines only: two monitors and two pumps.
    QVERIFY(texts.contains(QStringLiteral("专用设备:25600   ;总数量：4,总金额：25600.00")));
}

// The notice's preview closed without printing marks nothing; printed, the picked receipts are
// marked and leave the "未打印" list at the next query.
void TestPaymentNotice::noticeMarksOnlyWhenPrinted()
{
    CustomDocTemplateIds = {QStringLiteral("N"), QStringLiteral("101"), QStringLiteral("102"),
                            QStringLiteral("N"), QStringLiteral("N"),   QStringLiteral("N")};
    pick(window->DBGridDJ, {rowOf(window, a), rowOf(window, b)});
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) { dialog.reject(); });
        QTest::mouseClick(window->BtnFKTZ, Qt::LeftButton);
    }
    QCOMPARE(f->count(QStringLiteral("select count(*) from SB_RCK000 where DYFKTZ='Y'")), 0);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("notice.pdf"));
    CurrentPrinter().setOutputFileName(file);
    {
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            auto *preview = qobject_cast<TFrm_Tpl_Preview *>(&dialog);
            QVERIFY(preview);
            QVERIFY(preview->PrintPages(1, 0));
            dialog.reject();
        });
        QTest::mouseClick(window->BtnFKTZ, Qt::LeftButton);
    }
    CurrentPrinter().setOutputFileName(QString());
    const QString text = PdfTools::text(file);
    QVERIFY2(text.contains(QStringLiteral("付 款 通 知 单")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("华东医疗器械有限公司")));
    QVERIFY(text.contains(QStringLiteral("25600.00")));
    QCOMPARE(f->rows(QStringLiteral("select RCKID0 from SB_RCK000 where DYFKTZ='Y' order by RCKID0")),
             (QStringList{QString::number(a), QString::number(b)}));
    // The window does not query again by itself; the next query leaves them out.
    QCOMPARE(listedIds(window).size(), 5);
    QTest::mouseClick(window->BtnFind, Qt::LeftButton);
    QCOMPARE(listedIds(window), (QList<qint64>{procured, returned, c}));
}

QTEST_MAIN(TestPaymentNotice)
#include "tst_paymentnotice.moc"
