// The transfer entry window on the entry base of documents known by their number: a transfer
// entered by the asset lookup and by a card range, saved with its head in every row and posted by
// the review; modified (the head goes into every row, with the picker's time), deleted; what it
// refuses (departments, persons typed but not chosen, repeated assets, a document posted meanwhile);
// the user's own documents only; and the statements of its rows.
#include "StockWindowFixture.h"
#include "InputEditBDE.h"
#include "WindowDriver.h"

#include "RegisterInvariants.h"
#include "TransferEntryRules.h"
#include "UnitSB_DBDLR.h"
#include "UnitSB_DBDSH.h"

#include <QDateTimeEdit>
#include <QToolButton>

namespace {

const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};
const QStringList kBoneRow{QStringLiteral("骨科"), QStringLiteral("0302"), QStringLiteral("gk"),
                           QStringLiteral("gk"), QStringLiteral("302")};
const QStringList kWardHead{QStringLiteral("赵领用"), QStringLiteral("男"), QStringLiteral("LY01"),
                            QStringLiteral("2001")};
const QStringList kBoneHead{QStringLiteral("孙主任"), QStringLiteral("男"), QStringLiteral("GK01"),
                            QStringLiteral("2101")};
const QStringList kBoneKeeper{QStringLiteral("周保管"), QStringLiteral("女"), QStringLiteral("GK02"),
                              QStringLiteral("2102")};

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_DBDLR> window;
    QStringList cards;

    // Two monitors received and issued to 心内科: they stand there and may be transferred.
    Fixture() { cards = issuedCards(); }

    void open()
    {
        window = StockWindowFixture::open<TfrmSB_DBDLR>(QStringLiteral("frmSB_DBDLR"));
        setWindow(window);
    }
    // Add, the head chosen: from 心内科 to 骨科, kept by 周保管.
    void begin()
    {
        click("TBtnAdd");
        choose("EditDCKS", kWardRow);
        choose("EditDCFZ", kWardHead);
        choose("EditDRKS", kBoneRow);
        choose("EditDRFZ", kBoneHead);
        choose("EditBGR", kBoneKeeper);
        find<QLineEdit>("EditDBYY")->setText(QStringLiteral("科室调整"));
    }
    void addRange(const QString &first, const QString &last) { enterCardRange(*this, window, first, last); }
    // The rows: "card:out:in:old keeper:new keeper:out head:in head:user:status", by card.
    QStringList stored(const QString &number)
    {
        return rows(
            QStringLiteral("select a.DAH000||':'||t.YKSBH0||':'||t.XKSBH0||':'||nvl(t.YBGR00,0)||':'||"
                           "t.XBGR00||':'||t.YKSFZR||':'||t.XKSFZR||':'||t.DBLRR0||':'||t.DBDBZ0 "
                           "from SB_DB0000 t, SB_DA0000 a where a.DAXXID = t.DAXXID and t.DBDH00 = :N "
                           "order by a.DAH000"),
            {{QStringLiteral("N"), number}});
    }
    QString number() const { return window->EditDBDH->text(); }
    bool enabled(const char *button) { return find<QToolButton>(button)->isEnabled(); }
    QString savedDocument()
    {
        begin();
        addRange(cards.first(), cards.last());
        ok();
        click("TBtnSave");
        return number();
    }
};

} // namespace

class TestTransferEntry : public QObject
{
    Q_OBJECT
private slots:
    void opensInAStoreOnly();
    void transferIsSavedAndFlowsToTheReview();
    void rowsShowThePresentValue();
    void headAndLinesFollowTheScreen();
    void headIsChecked_data();
    void headIsChecked();
    void lineWithNothingFoundIsNoLine();
    void anAssetTheLookupDoesNotFindIsSaid();
    void modificationWritesTheHeadIntoEveryRow();
    void postedDocumentIsNeitherModifiedNorDeleted();
    void aNumberTakenMeanwhileFailsTheSaveByName();
    void aRowPostedMeanwhileFailsTheModification();
    void deleteRemovesTheDocument();
    void onlyTheUsersOwnDocumentsAreShown();
    void rulesBindTheirValues();
};

void TestTransferEntry::opensInAStoreOnly()
{
    {
        Fixture f;
        f.systemParam(QStringLiteral("SB_DBDSR_SFDY"), QStringLiteral("N"));
        f.open();
        QVERIFY(f.window);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("调拨单输入"));
        QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
        QVERIFY(f.enabled("TBtnAdd") && !f.enabled("TBtnEdit") && !f.enabled("TBtnSave"));
        QVERIFY(!f.find<QToolButton>("TBtnPrint")->isVisibleTo(f.window));
    }
    {
        Fixture f;
        LoginState.CurDeptID = kWard;
        f.ok();
        f.open();
        QCOMPARE(f.lastText(), QStringLiteral("所在部门不是仓库，无法进行调拨处理！"));
        QTRY_VERIFY(!f.window);
    }
}

void TestTransferEntry::transferIsSavedAndFlowsToTheReview()
{
    Fixture f;
    f.systemParam(QStringLiteral("SB_DBDSR_SFDY"), QStringLiteral("Y"));
    f.open();
    QVERIFY(f.find<QToolButton>("TBtnPrint")->isVisibleTo(f.window));
    f.begin();
    const QString number = f.number();
    QVERIFY(!number.isEmpty());
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    // the first card by the lookup over its cell, the second by a card range
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditDAK", f.cards.first()), QString());
    QCOMPARE(f.cellText(0, "DAH000"), f.cards.first());
    QCOMPARE(f.cellText(0, "SBJE00"), QStringLiteral("12000.00"));
    f.addRange(f.cards.last(), f.cards.last());
    QCOMPARE(f.rowCount(), 2);
    // the picker's time goes into the rows, not midnight
    auto *date = f.find<QDateTimeEdit>("DtpDJRQ");
    date->setDateTime(QDateTime(StockWindowFixture::today(), QTime(14, 35, 20)));
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("设备调拨输入成功！"));
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeShown));
    const QString row = QStringLiteral(":301:302:%1:2102:2001:2101:1002:1");
    const QString keeper = f.value(QStringLiteral("select nvl(BGR000,0) from SB_DA0000 where DAH000=:C"),
                                   {{QStringLiteral("C"), f.cards.first()}})
                               .toString();
    QCOMPARE(f.stored(number),
             (QStringList{f.cards.first() + row.arg(keeper), f.cards.last() + row.arg(keeper)}));
    QCOMPARE(f.rows(QStringLiteral(
                        "select distinct DBLRRQ||' '||DBLRSJ||' '||DBYY00 from SB_DB0000 where DBDH00=:N"),
                    {{QStringLiteral("N"), number}}),
             QStringList{StockWindowFixture::today().toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral(" 14:35:20 科室调整")});
    // shown again from the views
    QCOMPARE(f.find<QLineEdit>("EditDRKS")->text(), QStringLiteral("骨科"));
    QCOMPARE(f.find<QLineEdit>("EditBGR")->text(), QStringLiteral("周保管"));
    QCOMPARE(f.rowCount(), 2);

    // the transfer review lists it and posts it: the assets move to 骨科
    auto *review = f.StockWindowFixture::open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QVERIFY(review);
    QVERIFY(review->QueryDJ->Locate(QStringLiteral("DBDH00"), number));
    StockDoc::postTransfer(number, kKeeper);
    QCOMPARE(
        f.rows(QStringLiteral("select distinct SSBM00||':'||BGR000 from SB_DA0000 where DAH000 in (:A,:B)"),
               {{QStringLiteral("A"), f.cards.first()}, {QStringLiteral("B"), f.cards.last()}}),
        QStringList{QStringLiteral("302:2102")});
    delete review;
}

// After a value change the row's amount is the asset's present value, by the lookup and by the
// range alike, as the saved row (and the review over the same view) shows it; the unit price is
// the card's.
void TestTransferEntry::rowsShowThePresentValue()
{
    Fixture f;
    // as value changes leave them: 12,000.00 received, worth 12,500.00 and 11,800.00 now
    f.exec(QStringLiteral("update SB_DA0000 set YZ0000=12500 where DAH000=:C"),
           {{QStringLiteral("C"), f.cards.first()}});
    f.exec(QStringLiteral("update SB_DA0000 set YZ0000=11800 where DAH000=:C"),
           {{QStringLiteral("C"), f.cards.last()}});
    f.commit();
    f.open();
    f.begin();
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditDAK", f.cards.first()), QString());
    f.addRange(f.cards.last(), f.cards.last());
    auto shown = [&f] {
        QStringList rows;
        for (int row = 0; row < f.rowCount(); ++row)
            rows << f.cellText(row, "DAH000") + QLatin1Char(' ') + f.cellText(row, "SBDJ00") +
                        QLatin1Char(' ') + f.cellText(row, "SBJE00");
        return rows;
    };
    const QStringList entered{f.cards.first() + QStringLiteral(" 12000.00 12500.00"),
                              f.cards.last() + QStringLiteral(" 12000.00 11800.00")};
    QCOMPARE(shown(), entered);
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("设备调拨输入成功！"));
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeShown));
    QCOMPARE(shown(), entered);
}

// Tab goes through the head in the order the screen shows it, line by line, and Shift+Tab back;
// the lines show their quantity on the right, as their amounts.
void TestTransferEntry::headAndLinesFollowTheScreen()
{
    Fixture f;
    f.open();
    f.click("TBtnAdd");
    const auto field = [] {
        QWidget *w = WindowDriver::focused();
        while (w && w->objectName().startsWith(QLatin1String("qt_")))
            w = w->parentWidget(); // a date's own edit
        return w ? w->objectName() : QString();
    };
    const QStringList order{"DtpDJRQ",  "EditDBYY", "EditDCKS", "EditDCFZ",
                            "EditDRKS", "EditDRFZ", "EditBGR",  "EditQSKPH"};
    f.focus("EditDBYY");
    QStringList forward{"DtpDJRQ", field()};
    for (int i = 2; i < order.size(); ++i) {
        WindowDriver::key(Qt::Key_Tab);
        forward << field();
    }
    QCOMPARE(forward, order);
    QStringList back{field()};
    for (int i = 1; i < order.size(); ++i) {
        WindowDriver::key(Qt::Key_Backtab);
        back.prepend(field());
    }
    QCOMPARE(back, order);

    f.begin();
    f.addRange(f.cards.first(), f.cards.last());
    QVERIFY(f.rowCount() > 0);
    const auto horizontal = [&f](const char *field) {
        const QModelIndex cell = f.grid()->model()->index(0, f.column(field));
        return cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(horizontal("SBSL00"), Qt::AlignRight);
    QCOMPARE(horizontal("SBJE00"), Qt::AlignRight);
}

void TestTransferEntry::headIsChecked_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("atGrid");
    QTest::addColumn<QString>("warning");
    QTest::newRow("out department") << "EditDCKS" << true << "调出科室不能为空！";
    QTest::newRow("in department") << "EditDRKS" << true << "调入科室不能为空！";
    QTest::newRow("in department typed, not chosen") << "EditDRKS typed" << false << "调入科室不能为空！";
    QTest::newRow("keeper typed, not chosen") << "EditBGR typed" << false << "保管人请从列表中选择！";
    QTest::newRow("out head typed, not chosen") << "EditDCFZ typed" << false << "调出负责人请从列表中选择！";
}

void TestTransferEntry::headIsChecked()
{
    QFETCH(QString, missing);
    QFETCH(bool, atGrid);
    QFETCH(QString, warning);
    Fixture f;
    f.open();
    f.begin();
    f.addRange(f.cards.first(), f.cards.first());
    const bool typed = missing.endsWith(QLatin1String(" typed"));
    auto *edit = f.find<TInputEditBDE>(missing.section(QLatin1Char(' '), 0, 0).toLatin1().constData());
    edit->ResultList.clear();
    edit->setText(typed ? QStringLiteral("某某") : QString());
    if (atGrid) {
        f.ok();
        QVERIFY(!f.window->DbgEhZSBEnter());
        QCOMPARE(f.lastText(), warning);
        QCOMPARE(QApplication::focusWidget(), edit);
    }
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), warning);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DB0000")), 0);
    // a repeated asset is refused too, once the head is whole
    edit->setText(QString());
    if (!typed || missing.startsWith(QLatin1String("EditDRKS")))
        f.choose(missing.section(QLatin1Char(' '), 0, 0).toLatin1().constData(),
                 missing.startsWith(QLatin1String("EditDCKS")) ? kWardRow : kBoneRow);
    f.addRange(f.cards.first(), f.cards.first());
    f.script.answer(QMessageBox::Ok);
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("记录不能重复!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("警告"));
}

// 保存 while the asset lookup over the only line has found nothing: the line is no line, and the
// one box says so in the program's words.
void TestTransferEntry::lineWithNothingFoundIsNoLine()
{
    Fixture f;
    f.open();
    f.begin();
    f.typeInCell(-1, "SBMC00", Qt::Key_Q);
    QVERIFY(f.find<QLineEdit>("EditDAK")->isVisible());
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.shown().size(), 1);
    QCOMPARE(f.lastText(), QStringLiteral("记录不能为空！"));
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_DB0000")).toInt(), 0);
}

// Initials that match no asset the line may take: the list stays empty, and Enter, which would take
// a row, says that nothing was found; the line keeps no asset.
void TestTransferEntry::anAssetTheLookupDoesNotFindIsSaid()
{
    Fixture f;
    f.open();
    f.begin();
    f.focus(f.grid());
    f.grid()->setCurrentCell(f.grid()->rowCount() - 1, f.column("SBMC00"));
    f.type(QStringLiteral("qqq"));
    auto *lookup = f.find<TInputEditBDE>("EditDAK");
    QVERIFY(WindowWait::popupOpen(lookup->popup()));
    WAIT_COMPARE(lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"))->text(),
                 QStringLiteral("qqq"));
    QCOMPARE(lookup->popup()->grid()->rowCount(), 0);
    f.ok();
    f.enter();
    QCOMPARE(f.shown().size(), 1);
    QCOMPARE(f.lastText(), QStringLiteral("系统没有查找到满足条件的固定资产信息!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("提示"));
    QCOMPARE(f.lastIcon(), QMessageBox::Warning);
    QCOMPARE(f.cellText(f.grid()->rowCount() - 1, "DAH000"), QString());
}

void TestTransferEntry::modificationWritesTheHeadIntoEveryRow()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.click("TBtnRefresh");
    f.click("TBtnSYD");
    QCOMPARE(f.number(), number);
    f.click("TBtnEdit");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeEdit));
    QVERIFY(!f.find<QWidget>("EditDCKS")->isEnabled());
    QVERIFY(f.find<QWidget>("EditBGR")->isEnabled() && f.find<QWidget>("EditDBYY")->isEnabled());
    QVERIFY(!f.enabled("TBtnAdd"));
    // another keeper and reason, no row touched; the date shown with its time
    f.choose("EditBGR", kWardHead);
    f.find<QLineEdit>("EditDBYY")->setText(QStringLiteral("' ,DBDBZ0='2"));
    f.find<QDateTimeEdit>("DtpDJRQ")->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7)));
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("设备调拨修改成功！"));
    QCOMPARE(
        f.rows(QStringLiteral("select distinct XBGR00||' '||DBYY00||' '||DBLRRQ||' '||DBLRSJ||' '||DBDBZ0 "
                              "from SB_DB0000 where DBDH00=:N"),
               {{QStringLiteral("N"), number}}),
        QStringList{QStringLiteral("2001 ' ,DBDBZ0='2 20260302 09:05:07 1")});
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DB0000 where DBDH00=:N and YKSBH0=301"),
                     {{QStringLiteral("N"), number}}),
             2);
}

void TestTransferEntry::postedDocumentIsNeitherModifiedNorDeleted()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.click("TBtnEdit");
    // another workstation posts it meanwhile: the save is refused and nothing is rewritten
    auto second = f.openSecond();
    second->exec(QStringLiteral("update SB_DB0000 set DBDBZ0='2' where DBDH00=:N"),
                 {{QStringLiteral("N"), number}});
    second->commit();
    f.choose("EditBGR", kWardHead);
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("该调拨单已经审核，不能修改"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DB0000 where DBDH00=:N and XBGR00=2102"),
                     {{QStringLiteral("N"), number}}),
             2);
    QVERIFY(!f.db().inTransaction());
    f.click("TBtnCancel");
    f.ok();
    f.click("TBtnEdit");
    QCOMPARE(f.lastText(), QStringLiteral("该调拨单已经审核，不能修改"));
    f.ok();
    f.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("该调拨单已经审核无法删除"));
    QCOMPARE(f.stored(number).size(), 2);
}

// Another workstation (a client of the numbering per store room) enters and posts a transfer of
// the other card under the number drawn here: the save's insert finds the number taken by a posted
// document, fails saying so and keeps nothing.
void TestTransferEntry::aNumberTakenMeanwhileFailsTheSaveByName()
{
    Fixture f;
    f.open();
    f.begin();
    const QString number = f.number();
    f.addRange(f.cards.first(), f.cards.first());
    auto second = f.openSecond();
    second->exec(QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, XBGR00, "
                                "DBLRR0, DBLRRQ, DBLRSJ, DBDBZ0) select 990, :N, DAXXID, 301, 302, 2102, "
                                "1001, :D, '09:00:00', '1' from SB_DA0000 where DAH000 = :C"),
                 {{QStringLiteral("N"), number},
                  {QStringLiteral("D"), StockWindowFixture::today().toString(QStringLiteral("yyyyMMdd"))},
                  {QStringLiteral("C"), f.cards.last()}});
    StoredProc post(second.get(), QStringLiteral("SP_SB_DBDSH0"));
    post.setParam(QStringLiteral("AS_DBDH00"), number);
    post.setParam(QStringLiteral("AD_SHR000"), 1001);
    post.ExecProc();
    second->commit();
    QString caption;
    QString detail;
    QString shown;
    f.expectErrorDialog(&caption, &detail, &shown);
    f.click("TBtnSave");
    QCOMPARE(shown, QStringLiteral("设备调拨输入失败！请检查输入信息是否完整！"
                                   "该调拨单号已被另一张已审核的调拨单使用，数据没有保存。"
                                   "请取消后重新增加调拨单。"));
    QCOMPARE(f.stored(number), QStringList{f.cards.last() + QStringLiteral(":301:302:0:2102:::1001:2")});
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());
}

// One row of the document is no longer entered when the modification is saved (another client
// posted it under the same number): the head written into every row would leave that row with
// its old head, so the save fails saying so and keeps nothing.
void TestTransferEntry::aRowPostedMeanwhileFailsTheModification()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.click("TBtnEdit");
    auto second = f.openSecond();
    second->exec(QStringLiteral("update SB_DB0000 set DBDBZ0='2' where DBID00 = (select max(DBID00) from "
                                "SB_DB0000 where DBDH00=:N)"),
                 {{QStringLiteral("N"), number}});
    second->commit();
    f.choose("EditBGR", kWardHead);
    QString caption;
    QString detail;
    QString shown;
    f.expectErrorDialog(&caption, &detail, &shown);
    f.click("TBtnSave");
    QCOMPARE(shown, QStringLiteral("设备调拨输入失败！请检查输入信息是否完整！"
                                   "该调拨单已被其他工作站审核，数据没有保存。请取消后重试。"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DB0000 where DBDH00=:N and XBGR00=2102"),
                     {{QStringLiteral("N"), number}}),
             2);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeEdit));
    QVERIFY(!f.db().inTransaction());
}

void TestTransferEntry::deleteRemovesTheDocument()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.yes();
    f.ok();
    f.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("调拨单删除成功！"));
    QCOMPARE(f.stored(number), QStringList());
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    // with no number there is nothing to print
    f.ok();
    f.window->TBtnPrintClick();
    QCOMPARE(f.lastText(), QStringLiteral("调拨单号不存在，不能打印！"));
}

void TestTransferEntry::onlyTheUsersOwnDocumentsAreShown()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    // entered by someone else of the same store
    f.exec(QStringLiteral("update SB_DB0000 set DBLRR0=1001 where DBDH00=:N"),
           {{QStringLiteral("N"), number}});
    f.commit();
    f.click("TBtnRefresh");
    auto *edit = f.find<QLineEdit>("EditDBDH");
    edit->setText(number);
    f.ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("调拨单不存在，请确认后重试！"));
    // previous and next reach its number, but show it empty
    edit->clear();
    f.click("TBtnSYD");
    QCOMPARE(f.number(), number);
    QCOMPARE(f.rowCount(), 0);
    QCOMPARE(f.find<QLineEdit>("EditDRKS")->text(), QString());
    // the own one again is found with a number typed with blanks
    f.exec(QStringLiteral("update SB_DB0000 set DBLRR0=1002 where DBDH00=:N"),
           {{QStringLiteral("N"), number}});
    f.commit();
    f.click("TBtnRefresh");
    edit->setText(QStringLiteral(" ") + number);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.rowCount(), 2);
}

void TestTransferEntry::rulesBindTheirValues()
{
    const BoundStatement range =
        TransferEntry::cardRange(QStringLiteral(" 0201' or 1=1 "), QStringLiteral("0299"), 301, -1);
    QVERIFY(!range.sql.contains(QStringLiteral("0201")));
    QCOMPARE(range.params.value(QStringLiteral("QSKPH")).toString(), QStringLiteral("0201' or 1=1"));
    QCOMPARE(range.params.value(QStringLiteral("CFDD00")).toInt(), 301);
    QVERIFY(!range.sql.contains(QStringLiteral("CKBH00")));
    QVERIFY(TransferEntry::cardRange(QString(), QString(), 301, 201)
                .sql.contains(QStringLiteral("CKBH00=:CKBH00")));
}

QTEST_MAIN(TestTransferEntry)
#include "tst_transferentry.moc"
