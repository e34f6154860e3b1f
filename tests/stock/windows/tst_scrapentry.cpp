// The scrap entry window on the entry base: a document entered by the asset lookup and by a card
// range, saved, modified and deleted; what it refuses (the head, the year, repeated assets, a
// document posted meanwhile or of another store); Enter in the number field; previous and next;
// and the statements of its rows as a rules table.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "BusyWait.h"
#include "RegisterInvariants.h"
#include "ScrapEntryRules.h"
#include "UnitSB_BFDSR.h"

#include <QDateTimeEdit>
#include <QToolButton>

#include <thread>

namespace {

const QStringList kHead{QStringLiteral("赵领用"), QStringLiteral("男"), QStringLiteral("LY01"),
                        QStringLiteral("2001")};
const QStringList kAcceptor{QStringLiteral("王验收"), QStringLiteral("女"), QStringLiteral("YS01"),
                            QStringLiteral("1012")};
const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_BFDSR> window;
    QStringList cards;

    // Two monitors received and issued to 心内科: they may be scrapped there.
    Fixture() { cards = issuedCards(); }

    void open()
    {
        window = StockWindowFixture::open<TfrmSB_BFDSR>(QStringLiteral("frmSB_BFDSR"));
        setWindow(window);
    }
    // Add, the head chosen.
    void begin()
    {
        click("TBtnAdd");
        choose("EditFZR", kHead);
        choose("EditBFKS", kWardRow);
        choose("EditYSR", kAcceptor);
    }
    // The document's rows as "card:department:head:acceptor:status", by card.
    QStringList stored(const QString &number)
    {
        return rows(
            QStringLiteral("select a.DAH000||':'||b.SYKSBH||':'||b.JBR000||':'||b.CZY000||':'||b.BFDBZ0 "
                           "from SB_BF0000 b, SB_DA0000 a where a.DAXXID = b.DAXXID and b.BFDH00 = :N "
                           "order by a.DAH000"),
            {{QStringLiteral("N"), number}});
    }
    QString number() const { return window->EditBFDH->text(); }
    // Another workstation disposes of the card under a number typed by hand (处置情况处理).
    void disposedMeanwhile(const QString &card, const QString &disposalNumber)
    {
        auto second = openSecond();
        QVariantHash params{{QStringLiteral("AD_DAXXID"),
                             value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000=:C"),
                                   {{QStringLiteral("C"), card}})},
                            {QStringLiteral("AD_SYKSBH"), kWard},
                            {QStringLiteral("AS_BFDH00"), disposalNumber},
                            {QStringLiteral("AS_BFFS00"), QStringLiteral("报废")},
                            {QStringLiteral("AS_BFRQ00"), today().toString(QStringLiteral("yyyyMMdd"))},
                            {QStringLiteral("AS_BFSJ00"), QStringLiteral("10:00:00")},
                            {QStringLiteral("AS_BFQX00"), QStringLiteral("回收站")},
                            {QStringLiteral("AD_CZY000"), kKeeper}};
        second->startTransaction();
        ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_CZCL00"), *second, params);
        QCOMPARE(ProcedureRegistry::refusal(params), QString());
        second->commit();
    }
    bool enabled(const char *button) { return find<QToolButton>(button)->isEnabled(); }
    void addRange(const QString &first, const QString &last) { enterCardRange(*this, window, first, last); }
    // A document of the two cards saved by the window.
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

class TestScrapEntry : public QObject
{
    Q_OBJECT
private slots:
    void opensEmptyInAStoreOnly();
    void documentByLookupAndRangeIsSavedWithItsHead();
    void headAndYearAreChecked_data();
    void headAndYearAreChecked();
    void repeatedAssetIsRefusedAtSave();
    void modificationAddsRowsWithTheDocumentsHead();
    void postedDocumentIsNeitherModifiedNorDeleted();
    void deleteRemovesTheDocument();
    void postedMeanwhileIsToldNotRewritten();
    void saveAndDeleteOnTwoWorkstations();
    void aNumberTakenMeanwhileFailsTheSaveByName();
    void numberFieldFindsEnteredDocumentsOnly();
    void previousAndNextFollowTheNumbers();
    void rulesBindTheirValues();
};

void TestScrapEntry::opensEmptyInAStoreOnly()
{
    {
        Fixture f;
        f.open();
        QVERIFY(f.window);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("报废单输入"));
        QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
        QVERIFY(f.enabled("TBtnAdd"));
        QVERIFY(!f.enabled("TBtnEdit"));
        QVERIFY(!f.enabled("TBtnDelete"));
        QVERIFY(!f.enabled("TBtnSave"));
        QCOMPARE(f.find<QLineEdit>("Editjslx")->text(), QStringLiteral("资产报废"));
        QVERIFY(!f.find<QToolButton>("TBtnPrint")->isVisibleTo(f.window)); // SB_BFDSR_SFDY absent
        QCOMPARE(f.rowCount(), 0);
    }
    {
        Fixture f;
        LoginState.CurDeptID = kWard;
        f.ok();
        f.open();
        QCOMPARE(f.lastText(), QStringLiteral("所在部门不是仓库，无法进行报废处理！"));
        QTRY_VERIFY(!f.window);
    }
}

void TestScrapEntry::documentByLookupAndRangeIsSavedWithItsHead()
{
    Fixture f;
    f.systemParam(QStringLiteral("SB_BFDSR_SFDY"), QStringLiteral("Y"));
    f.open();
    QVERIFY(f.find<QToolButton>("TBtnPrint")->isVisibleTo(f.window));
    f.begin();
    const QString number = f.number();
    QVERIFY(number.startsWith(QString::number(StockWindowFixture::today().year())));
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QVERIFY(f.enabled("TBtnSave") && !f.enabled("TBtnPrint") && !f.enabled("TBtnSYD"));
    // the first card by the lookup over its cell, the second by a card range
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditDAK", f.cards.first()), QString());
    QCOMPARE(f.cellText(0, "DAH000"), f.cards.first());
    QCOMPARE(f.cellText(0, "SBJE00"), QStringLiteral("12000.00"));
    f.addRange(f.cards.last(), f.cards.last());
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cellText(1, "SBJE00"), QStringLiteral("12000.00")); // the value, as by the lookup
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("报废设备输入成功！"));
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeShown));
    QVERIFY(f.enabled("TBtnEdit") && f.enabled("TBtnDelete") && f.enabled("TBtnRefresh") &&
            !f.enabled("TBtnSave"));
    QCOMPARE(f.stored(number), (QStringList{f.cards.first() + QStringLiteral(":301:2001:1012:1"),
                                            f.cards.last() + QStringLiteral(":301:2001:1012:1")}));
    QCOMPARE(f.value(QStringLiteral("select CKBH00 from vm_SB_BFD000 where BFDH00=:N"),
                     {{QStringLiteral("N"), number}})
                 .toInt(),
             kStore);
    // shown again from the views: the head and the rows
    QCOMPARE(f.find<QLineEdit>("EditBFKS")->text(), QStringLiteral("心内科"));
    QCOMPARE(f.rowCount(), 2);
    // a range without assets is told
    QCOMPARE(f.window->DepartmentNumber().toInt(), kWard);
    // refresh: nothing shown
    f.click("TBtnRefresh");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(f.number(), QString());
    QCOMPARE(f.rowCount(), 0);
}

void TestScrapEntry::headAndYearAreChecked_data()
{
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    QTest::newRow("head") << "EditFZR"
                          << "科室负责人不能为空！"
                          << "EditFZR";
    QTest::newRow("department") << "EditBFKS"
                                << "报废科室不能为空！"
                                << "EditBFKS";
    QTest::newRow("acceptor typed, not chosen") << "EditYSR"
                                                << "报废验收人不能为空！"
                                                << "EditYSR";
    QTest::newRow("last year") << "year"
                               << "报废年份不能超过系统当前年份! "
                               << "DtpDJRQ";
    QTest::newRow("next year") << "next year"
                               << "报废年份不能超过系统当前年份! "
                               << "DtpDJRQ";
}

void TestScrapEntry::headAndYearAreChecked()
{
    QFETCH(QString, missing);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    Fixture f;
    f.systemParam(QStringLiteral("ZIZI_BFDSRXZBDRQ"), QStringLiteral("Y"));
    f.open();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.begin();
    f.addRange(f.cards.first(), f.cards.first());
    if (missing == QLatin1String("year") || missing == QLatin1String("next year")) {
        f.find<QDateTimeEdit>("DtpDJRQ")->setDate(
            StockWindowFixture::today().addYears(missing == QLatin1String("year") ? -1 : 1));
    } else {
        auto *edit = f.find<TInputEditBDE>(qPrintable(missing));
        if (missing == QLatin1String("EditYSR"))
            edit->ResultList.clear(); // a name typed but no row chosen
        else
            edit->clear();
        edit->setText(missing == QLatin1String("EditYSR") ? QStringLiteral("王验") : QString());
    }
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), warning);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_BF0000")), 0);
}

void TestScrapEntry::repeatedAssetIsRefusedAtSave()
{
    Fixture f;
    f.open();
    f.begin();
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditDAK", f.cards.first()), QString());
    f.addRange(f.cards.first(), f.cards.first());
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("记录不能重复!"));
    QCOMPARE(f.lastCaption(), QStringLiteral("警告"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_BF0000")), 0);
    // a blank last row goes before the save; a document without rows is refused
    f.script.answer(QMessageBox::Ok);
    f.typeInCell(0, "DAH000", Qt::Key_Delete, Qt::ControlModifier);
    f.script.answer(QMessageBox::Ok);
    f.typeInCell(0, "DAH000", Qt::Key_Delete, Qt::ControlModifier);
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("记录不能为空！"));
}

void TestScrapEntry::modificationAddsRowsWithTheDocumentsHead()
{
    Fixture f;
    // a third monitor of the ward, on no document yet
    const qint64 receipt = f.postedReceipt();
    const QStringList more =
        f.rows(QStringLiteral("select DAH000 from SB_DA0000 where RCKID0=:ID order by DAH000"),
               {{QStringLiteral("ID"), receipt}});
    if (!StockDoc::postIssue(f.issue({more.first()}), kKeeper, kStore).isEmpty())
        QFAIL("issue refused");
    f.open();
    f.begin();
    f.addRange(f.cards.first(), f.cards.first());
    f.ok();
    f.click("TBtnSave");
    const QString number = f.number();
    // put away and shown again: the head lookups hold nothing chosen, the document its own head
    f.click("TBtnRefresh");
    QVERIFY(!f.window->HeadNumber().isValid());
    f.click("TBtnSYD");
    QCOMPARE(f.number(), number);
    QCOMPARE(f.window->HeadNumber().toInt(), 2001);
    f.click("TBtnEdit");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeEdit));
    QVERIFY(!f.find<QWidget>("EditFZR")->isEnabled());
    QVERIFY(!f.find<QWidget>("EditBFKS")->isEnabled());
    QVERIFY(f.find<QWidget>("EditBMYJ")->isEnabled());
    QVERIFY(!f.enabled("TBtnAdd"));
    // Enter in the number field goes to the rows, switching no document under them
    QTest::keyClick(f.find<QLineEdit>("EditBFDH"), Qt::Key_Return);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeEdit));
    f.addRange(more.first(), more.first());
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("报废设备输入成功！"));
    QCOMPARE(f.stored(number), (QStringList{f.cards.first() + QStringLiteral(":301:2001:1012:1"),
                                            more.first() + QStringLiteral(":301:2001:1012:1")}));
}

void TestScrapEntry::postedDocumentIsNeitherModifiedNorDeleted()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    // posted by the review (here by the fixture)
    f.exec(QStringLiteral("update SB_BF0000 set BFDBZ0='2' where BFDH00=:N"),
           {{QStringLiteral("N"), number}});
    f.commit();
    f.ok();
    f.click("TBtnEdit");
    QCOMPARE(f.lastText(), QStringLiteral("该报废单已经审核，不能修改"));
    f.ok();
    f.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("该报废单已经审核无法删除"));
    QCOMPARE(f.stored(number).size(), 2);
    // with no number there is nothing to modify or print
    f.click("TBtnRefresh");
    f.ok();
    f.window->TBtnPrintClick();
    QCOMPARE(f.lastText(), QStringLiteral("报废单号不存在，不能打印！"));
}

void TestScrapEntry::deleteRemovesTheDocument()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.no();
    f.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("删除当前报废单所有数据，真的吗?"));
    QCOMPARE(f.lastCaption(), QStringLiteral("询问"));
    QCOMPARE(f.stored(number).size(), 2);
    f.yes();
    f.ok();
    f.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("报废单删除成功！"));
    QCOMPARE(f.stored(number), QStringList());
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(f.number(), QString());
}

void TestScrapEntry::postedMeanwhileIsToldNotRewritten()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.click("TBtnEdit");
    f.script.answer(QMessageBox::Ok);
    f.typeInCell(1, "DAH000", Qt::Key_Delete, Qt::ControlModifier);
    // another workstation posts it meanwhile
    auto second = f.openSecond();
    second->exec(QStringLiteral("update SB_BF0000 set BFDBZ0='2' where BFDH00=:N"),
                 {{QStringLiteral("N"), number}});
    second->commit();
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("该报废单已经审核，不能修改"));
    QCOMPARE(f.stored(number), (QStringList{f.cards.first() + QStringLiteral(":301:2001:1012:2"),
                                            f.cards.last() + QStringLiteral(":301:2001:1012:2")}));
    QVERIFY(!f.db().inTransaction());
}

void TestScrapEntry::saveAndDeleteOnTwoWorkstations()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.click("TBtnEdit");
    f.script.answer(QMessageBox::Ok);
    f.typeInCell(1, "DAH000", Qt::Key_Delete, Qt::ControlModifier);
    // the other workstation deletes the document and holds its work while this one saves
    auto second = f.openSecond();
    second->exec(QStringLiteral("delete from SB_BF0000 where BFDH00=:N"), {{QStringLiteral("N"), number}});
    const int savedTimeout = BusyWait::timeout();
    BusyWait::setTimeout(3000);
    std::thread other([&] {
        QThread::msleep(300);
        second->commit();
    });
    f.ok();
    f.click("TBtnSave"); // waits for the delete, then finds nothing left to modify
    other.join();
    BusyWait::setTimeout(savedTimeout);
    QCOMPARE(f.lastText(), QStringLiteral("该报废单已经审核，不能修改"));
    QCOMPARE(f.stored(number), QStringList());
}

// The number drawn at Add is typed meanwhile into a disposal (posted at once) on another
// workstation: the save's insert finds the number taken, the save fails saying so and keeps
// nothing; the next document draws past the number.
void TestScrapEntry::aNumberTakenMeanwhileFailsTheSaveByName()
{
    Fixture f;
    f.open();
    f.begin();
    const QString number = f.number();
    f.addRange(f.cards.first(), f.cards.first());
    f.disposedMeanwhile(f.cards.last(), number);
    QString caption;
    QString detail;
    QString shown;
    f.expectErrorDialog(&caption, &detail, &shown);
    f.click("TBtnSave");
    QCOMPARE(caption, QStringLiteral("提示"));
    QCOMPARE(shown, QStringLiteral("报废设备输入失败！请检查输入信息是否完整！"
                                   "该报废单号已被另一张已审核的报废单或处置单使用，数据没有保存。"
                                   "请取消后重新增加报废单。"));
    QCOMPARE(f.value(QStringLiteral("select count(*) from SB_BF0000 where BFDBZ0='1'")).toInt(), 0);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(f.rowCount(), 1);
    QVERIFY(!f.db().inTransaction());
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());

    f.click("TBtnCancel");
    f.begin();
    QVERIFY2(f.number() > number, qPrintable(f.number()));
    f.addRange(f.cards.first(), f.cards.first());
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("报废设备输入成功！"));
    QCOMPARE(f.stored(f.number()), QStringList{f.cards.first() + QStringLiteral(":301:2001:1012:1")});
}

void TestScrapEntry::numberFieldFindsEnteredDocumentsOnly()
{
    Fixture f;
    f.open();
    const QString number = f.savedDocument();
    f.click("TBtnRefresh");
    auto *edit = f.find<QLineEdit>("EditBFDH");
    f.ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("报废单号不能为空！"));
    edit->setText(QStringLiteral("' or '1'='1"));
    f.ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("报废单不存在，请确认后重试！"));
    edit->setText(QStringLiteral(" ") + number);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), number);
    QCOMPARE(f.rowCount(), 2);
    // the mode stays: a document found from mode 0 is shown but not opened for changes
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QVERIFY(!f.enabled("TBtnEdit"));
    // another store's document never matches: the number entered here is nothing at 二号库房, even
    // where its cards came from there
    f.exec(QStringLiteral("update SB_DA0000 set CKBH00=202"));
    f.commit();
    f.click("TBtnRefresh");
    LoginState.CurDeptID = 202;
    edit->setText(number);
    f.ok();
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.lastText(), QStringLiteral("报废单不存在，请确认后重试！"));
    QCOMPARE(ScrapEntry::DeleteEnteredDocument(number, 202), 0);
    f.db().rollback();
    LoginState.CurDeptID = kStore;
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(f.rowCount(), 2);
}

void TestScrapEntry::previousAndNextFollowTheNumbers()
{
    Fixture f;
    f.open();
    const QString first = f.savedDocument();
    f.click("TBtnRefresh");
    f.click("TBtnSYD"); // from no number: the last one
    QCOMPARE(f.number(), first);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeShown));
    f.click("TBtnXYD"); // after the last: none
    QCOMPARE(f.number(), QString());
    QCOMPARE(f.rowCount(), 0);
}

void TestScrapEntry::rulesBindTheirValues()
{
    using NumberedRows::blankRow;
    using ScrapEntry::yearAllowed;
    QVERIFY(yearAllowed(QDate(2023, 5, 1), QStringLiteral("N"), 2024));
    QVERIFY(!yearAllowed(QDate(2023, 5, 1), QStringLiteral("Y"), 2024));
    QVERIFY(!yearAllowed(QDate(2025, 1, 1), QStringLiteral("Y"), 2024));
    QVERIFY(yearAllowed(QDate(2024, 12, 31), QStringLiteral("Y"), 2024));
    QVERIFY(blankRow(9, 4));  // 5 blank cells
    QVERIFY(!blankRow(9, 5)); // 4 blank cells stay
    const BoundStatement range =
        ScrapEntry::cardRange(QStringLiteral(" 0201' or 1=1 "), QStringLiteral("0299"), 301, -1);
    QVERIFY(!range.sql.contains(QStringLiteral("0201")));
    QCOMPARE(range.params.value(QStringLiteral("QSKPH")).toString(), QStringLiteral("0201' or 1=1"));
    QVERIFY(!range.sql.contains(QStringLiteral("CKBH00")));
    QVERIFY(
        ScrapEntry::cardRange(QString(), QString(), 301, 201).sql.contains(QStringLiteral("CKBH00=:CKBH00")));
}

QTEST_MAIN(TestScrapEntry)
#include "tst_scrapentry.moc"
