// The stocktake entry on the entry base: the register union and the arithmetic of a counted line
// as rules tables; a stocktake of 心内科 counted with a card at 0 and a surplus line, saved,
// modified (the date kept, a new department replacing the lines only at the save), refused once
// reviewed, deleted; the line checks; a save failing in its lines leaves nothing behind.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "Gbk.h"
#include "Money.h"
#include "ReportPreviewDialog.h"
#include "StockDocLayout.h"
#include "StocktakeRules.h"
#include "UnitSB_KCPD.h"
#include "UnitSB_PDDY.h"
#include "UnitSB_PDSH.h"

#include <QDateTimeEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};
const QStringList kStoreRow{QStringLiteral("设备库房"), QStringLiteral("0201"), QStringLiteral("sbkf"),
                            QStringLiteral("sbkf"), QStringLiteral("201")};

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QPointer<TfrmSB_KCPD> window;
    QStringList cards;

    // Two monitors with a lead each received; the first issued to 心内科, the second in the store.
    Fixture()
    {
        cards = cardsOf(postedReceipt());
        if (!StockDoc::postIssue(issue({cards.first()}), kKeeper, kStore).isEmpty())
            qFatal("issue refused");
    }

    void open()
    {
        window = StockWindowFixture::open<TfrmSB_KCPD>(QStringLiteral("frmSB_KCPD"));
        setWindow(window);
    }
    // The department chosen in the lookup and left.
    void department(const QStringList &row)
    {
        choose("EditLYKS", row);
        window->EditLYKSChange();
        window->EditLYKSExit();
    }
    void typeCount(int row, const char *field, const QVariant &value)
    {
        grid()->setCurrentCell(row, column(field));
        QVERIFY(setCell(row, field, value));
    }
    QString number() const { return window->EditRKDH->text(); }
    qint64 id() const { return window->CurrentId(); }
    // The stored lines as "card|name|book qty|book amount|counted qty|counted amount|diff qty|diff amount".
    QStringList stored(qint64 stocktake)
    {
        return rows(QStringLiteral("select DAH000||'|'||SBMC00||'|'||ZMSL00||'|'||ZMJE00||'|'||SJSL00||'|'||"
                                   "SJJE00||'|'||YKSL00||'|'||YKJE00 from SB_KCPDMX where KCPDID=:ID "
                                   "order by PDMXID"),
                    {{QStringLiteral("ID"), stocktake}});
    }
    // A stocktake of 心内科 with the card at 0 and a surplus line of 2 for 800, saved.
    qint64 savedCount()
    {
        click("TBtnAdd");
        department(kWardRow);
        typeCount(0, "SJSL00", 0);
        if (!nextLine())
            qWarning("no line appended");
        const QString chosen = chooseInCell(rowCount() - 1, "SBMC00", "EditZCMC", QStringLiteral("02010002"));
        if (!chosen.isEmpty())
            qWarning("%s", qPrintable(chosen));
        const int line = rowCount() - 1;
        typeCount(line, "SJSL00", 2);
        typeCount(line, "SJJE00", 800);
        click("TBtnSave");
        return id();
    }
};

} // namespace

class TestStocktake : public QObject
{
    Q_OBJECT
private slots:
    void countedLineArithmetic_data();
    void countedLineArithmetic();
    void registerUnionConditions();
    void countSaveAndRead();
    void modifyKeepsDateAndReplacesLinesAtSave();
    void reviewedStocktakeIsNeitherRewrittenNorDeleted();
    void lineChecks();
    void enterOrderOfATypedLine();
    void countIsTyped();
    void amountTypedOnACardIsKept();
    void wholeHospitalAndDelete();
    void failedLineApplyLeavesNothing();
    void financeFileAndReview();
    void reviewedMeanwhileByAnotherUser();
    void reviewFiltersTyped();
    void sheetTotalRowAlwaysPrints();
    void countingSheets();
};

void TestStocktake::countedLineArithmetic_data()
{
    QTest::addColumn<bool>("surplus");
    QTest::addColumn<bool>("amountTyped"); // else the counted quantity was typed
    QTest::addColumn<QVariantList>("in");  // unit, book qty, book amount, counted qty, counted amount
    QTest::addColumn<QVariantList>("out"); // counted amount, diff qty, diff amount
    const QVariant none;
    QTest::newRow("card counted 0") << false << false << QVariantList{12000.0, 1, 12000.0, 0, 12000.0}
                                    << QVariantList{0.0, -1.0, -12000.0};
    QTest::newRow("accessory of two found three")
        << false << false << QVariantList{0.35, 2, 0.70, 3, 0.70} << QVariantList{1.05, 1.0, 0.35};
    QTest::newRow("cents rounded once")
        << false << false << QVariantList{0.333, 3, 1.0, 1.5, none} << QVariantList{0.50, -1.5, -0.50};
    QTest::newRow("count emptied") << false << false << QVariantList{100.0, 1, 100.0, none, 100.0}
                                   << QVariantList{none, none, none};
    QTest::newRow("surplus quantity first")
        << true << false << QVariantList{0.0, 0.0, 0.0, 2, none} << QVariantList{none, 2.0, none};
    QTest::newRow("surplus amount then quantity")
        << true << false << QVariantList{0.0, 0.0, 0.0, 2, 800.0} << QVariantList{800.0, 2.0, 800.0};
    // beyond the limit of amounts the counted amount stays as worked out, for the line check to
    // refuse, and no difference is worked out from it
    QTest::newRow("a count beyond the limit")
        << false << false << QVariantList{12000.0, 1, 12000.0, 10000000, 12000.0}
        << QVariantList{120000000000.0, 9999999.0, none};
    // an amount typed on a card's line is kept, and the difference follows it
    QTest::newRow("an amount typed on a card")
        << false << true << QVariantList{12000.0, 1, 12000.0, 1, 9000.0}
        << QVariantList{9000.0, 0.0, -3000.0};
    QTest::newRow("an amount typed before the count")
        << false << true << QVariantList{12000.0, 1, 12000.0, none, 9000.0}
        << QVariantList{9000.0, none, none};
    QTest::newRow("an amount typed on a surplus line")
        << true << true << QVariantList{0.0, 0.0, 0.0, 2, 800.0} << QVariantList{800.0, 2.0, 800.0};
    QTest::newRow("a surplus amount beyond the limit")
        << true << false << QVariantList{0.0, 0.0, 0.0, 1, 100000000000.0}
        << QVariantList{100000000000.0, 1.0, none};
}

void TestStocktake::countedLineArithmetic()
{
    QFETCH(bool, surplus);
    QFETCH(bool, amountTyped);
    QFETCH(QVariantList, in);
    QFETCH(QVariantList, out);
    Stocktake::LineValues line{in[0], in[1], in[2], in[3], in[4], QVariant(), QVariant()};
    const Stocktake::LineValues result = Stocktake::recompute(
        line, surplus, amountTyped ? Stocktake::Typed::Amount : Stocktake::Typed::Quantity);
    const QVariant got[] = {result.countedAmount, result.diffQuantity, result.diffAmount};
    for (int i = 0; i < 3; ++i) {
        const bool empty = !out[i].isValid();
        QCOMPARE(!got[i].isValid() || got[i].isNull(), empty);
        if (!empty)
            QCOMPARE(Money::toCents(got[i]), Money::toCents(out[i]));
    }
}

void TestStocktake::registerUnionConditions()
{
    Fixture f;
    // a category and a posting date for the rows
    f.exec(QStringLiteral("update SB_DA0000 set RZRQ00='20240630' where DAH000=:C"),
           {{QStringLiteral("C"), f.cards.first()}});
    f.exec(QStringLiteral("update SB_DA0000 set RZRQ00='20240701' where DAH000=:C"),
           {{QStringLiteral("C"), f.cards.last()}});
    f.commit();
    const auto lines = [&f](const Stocktake::RegisterConditions &conditions) {
        Query q(&f.db());
        OpenStatement(q, Stocktake::registerLines(conditions));
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QStringLiteral("PDXH00")).AsString() + QLatin1Char('|') +
                       q.FieldByName(QStringLiteral("DAH000")).AsString() + QLatin1Char('|') +
                       q.FieldByName(QStringLiteral("SBMC00")).AsString() + QLatin1Char('|') +
                       q.FieldByName(QStringLiteral("YZ00HJ")).AsString();
        return out;
    };
    const QString first = f.cards.first();
    const QString last = f.cards.last();
    Stocktake::RegisterConditions all;
    QCOMPARE(lines(all).size(), 4);
    Stocktake::RegisterConditions ward;
    ward.byDepartment = true;
    ward.department = kWard;
    QCOMPARE(lines(ward), (QStringList{QStringLiteral("1|") + first + QStringLiteral("|心电监护仪|12000"),
                                       QStringLiteral("|") + first + QStringLiteral("|★导联线|0")}));
    // a department typed but not chosen matches nothing; a quote in a category is only a value
    Stocktake::RegisterConditions typed;
    typed.byDepartment = true;
    typed.department = QVariant(QMetaType(QMetaType::Int));
    QCOMPARE(lines(typed), QStringList());
    Stocktake::RegisterConditions category;
    category.category = QStringLiteral("x' or '1'='1");
    QCOMPARE(lines(category), QStringList());
    // the cut-off on accessories too; the store
    Stocktake::RegisterConditions cutOff;
    cutOff.cutOff = QStringLiteral("20240630");
    QCOMPARE(lines(cutOff).size(), 2);
    Stocktake::RegisterConditions otherStore;
    otherStore.store = 202;
    QCOMPARE(lines(otherStore), QStringList());
    // a retired or scrapped record is not counted
    f.exec(QStringLiteral("update SB_DA0000 set SFYX00='G' where DAH000=:C"), {{QStringLiteral("C"), last}});
    f.commit();
    QCOMPARE(lines(all).size(), 2);
}

void TestStocktake::countSaveAndRead()
{
    Fixture f;
    f.open();
    QVERIFY(f.window);
    QCOMPARE(f.window->windowTitle(), QStringLiteral("盘点登记"));
    const qint64 id = f.savedCount();
    QVERIFY(id > 0);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(
        f.value(QStringLiteral(
                    "select CKBH00||'|'||PDR000||'|'||PDBZ00||'|'||PDDH00 from SB_KCPD00 where KCPDID=:ID"),
                {{QStringLiteral("ID"), id}})
            .toString(),
        QStringLiteral("301|1002|1|") + f.number());
    QCOMPARE(f.stored(id), (QStringList{f.cards.first() + QStringLiteral("|心电监护仪|1|12000|0|0|-1|-12000"),
                                        f.cards.first() + QStringLiteral("|★导联线|1|100|1|100||"),
                                        QStringLiteral("盘盈资产|导联线|0|0|2|800|2|800")}));
    // what the user sees after the save: the department, the status, the footers
    QCOMPARE(f.find<TInputEditBDE>("EditLYKS")->text(), QStringLiteral("心内科"));
    QCOMPARE(f.find<QLineEdit>("EditDJZT")->text(), QStringLiteral("未审核"));
    QCOMPARE(f.cellText(0, "YKJE00"), QStringLiteral("-12000.00"));
    QCOMPARE(f.grid()->footerText(f.column("YKJE00")), QStringLiteral("-11200.00"));
    QCOMPARE(f.grid()->footerText(f.column("ZMJE00")), QStringLiteral("12100.00"));
    QVERIFY(!f.db().inTransaction());
}

void TestStocktake::modifyKeepsDateAndReplacesLinesAtSave()
{
    Fixture f;
    f.open();
    const qint64 id = f.savedCount();
    f.click("TBtnEdit");
    // the department first, at once: a key typed right after 修改 goes there
    QCOMPARE(f.focusedName(), QStringLiteral("EditLYKS"));
    const QDateTime moved(QDate(2024, 6, 30), QTime(8, 15, 0));
    f.find<QDateTimeEdit>("DtpDJRQ")->setDateTime(moved);
    f.click("TBtnSave");
    QCOMPARE(f.value(QStringLiteral("select PDRQ00||' '||PDSJ00 from SB_KCPD00 where KCPDID=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             QStringLiteral("20240630 08:15:00"));
    QCOMPARE(f.find<QDateTimeEdit>("DtpDJRQ")->dateTime(), moved);
    // another department replaces the lines in the grid; the stored ones stay until the save
    f.click("TBtnEdit");
    f.department(kStoreRow);
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cell(0, "DAH000").toString(), f.cards.last());
    QCOMPARE(f.stored(id).size(), 3);
    f.click("TBtnCancel");
    QCOMPARE(f.stored(id).size(), 3);
    QCOMPARE(f.rowCount(), 3);
    f.click("TBtnEdit");
    f.department(kStoreRow);
    f.click("TBtnSave");
    QCOMPARE(f.stored(id), (QStringList{f.cards.last() + QStringLiteral("|心电监护仪|1|12000|1|12000||"),
                                        f.cards.last() + QStringLiteral("|★导联线|1|100|1|100||")}));
    QCOMPARE(f.count(QStringLiteral("select CKBH00 from SB_KCPD00 where KCPDID=:ID"),
                     {{QStringLiteral("ID"), id}}),
             kStore);
}

void TestStocktake::reviewedStocktakeIsNeitherRewrittenNorDeleted()
{
    Fixture f;
    f.open();
    const qint64 id = f.savedCount();
    // reviewed before the edit begins
    f.exec(QStringLiteral("update SB_KCPD00 set PDBZ00='2' where KCPDID=:ID"), {{QStringLiteral("ID"), id}});
    f.commit();
    f.ok();
    f.click("TBtnEdit");
    QCOMPARE(f.lastText(), QStringLiteral("该盘点单已经审核无法修改"));
    f.ok();
    f.click("TBtnDelete");
    QCOMPARE(f.lastText(), QStringLiteral("该盘点单已经审核无法删除"));
    // reviewed by another workstation while it is modified
    f.exec(QStringLiteral("update SB_KCPD00 set PDBZ00='1' where KCPDID=:ID"), {{QStringLiteral("ID"), id}});
    f.commit();
    f.click("TBtnEdit");
    f.typeCount(0, "SJSL00", 1);
    auto second = f.openSecond();
    second->exec(QStringLiteral("update SB_KCPD00 set PDBZ00='2' where KCPDID=:ID"),
                 {{QStringLiteral("ID"), id}});
    second->commit();
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("该盘点单已经审核无法修改"));
    QCOMPARE(f.stored(id).first(), f.cards.first() + QStringLiteral("|心电监护仪|1|12000|0|0|-1|-12000"));
    QVERIFY(!f.db().inTransaction());
}

void TestStocktake::lineChecks()
{
    Fixture f;
    f.open();
    f.click("TBtnAdd");
    f.department(kWardRow);
    QCOMPARE(f.rowCount(), 2);
    // a surplus line without its counted amount stops the next line
    QVERIFY(f.nextLine());
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditZCMC", QStringLiteral("02010002")), QString());
    f.typeCount(2, "SJSL00", 2);
    f.typeCount(2, "SJJE00", QVariant());
    f.ok();
    QVERIFY(!f.nextLine());
    QCOMPARE(f.lastText(), QStringLiteral("实际金额不能为空!"));
    QCOMPARE(f.grid()->currentColumn(), f.column("SJJE00"));
    // a digit that would take it beyond the limit of amounts is refused by name as it is typed, and
    // the cell keeps what it held (nothing), not the digits typed before it
    f.ok();
    f.typeCell(2, "SJJE00", QStringLiteral("10000000000"), false);
    QCOMPARE(f.lastText(),
             QStringLiteral("实际金额超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"));
    f.grid()->CommitEditor();
    QVERIFY(f.cell(2, "SJJE00").toString().isEmpty());
    // and one that comes in beyond it otherwise stops the line, by name
    QVERIFY(f.setCell(2, "SJJE00", 100000000000.0));
    f.ok();
    QVERIFY(!f.nextLine());
    QCOMPARE(f.lastText(),
             QStringLiteral("实际金额超出范围：金额的绝对值不能大于9,999,999,999.99，请重新输入！"));
    QCOMPARE(f.grid()->currentColumn(), f.column("SJJE00"));
    QCOMPARE(Stocktake::countedAmountFault(QStringLiteral("9999999999.99")), QString());
    // a trailing line with only its number is dropped on save
    f.typeCount(2, "SJJE00", 800);
    QVERIFY(f.nextLine());
    f.typeCount(3, "PDXH00", QStringLiteral("9"));
    f.click("TBtnSave");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(f.stored(f.id()).size(), 3);
}

// Enter goes from the number past the card number to the name, from the name to the counted
// quantity and from there to the counted amount.
void TestStocktake::enterOrderOfATypedLine()
{
    Fixture f;
    f.open();
    f.click("TBtnAdd");
    f.department(kWardRow);
    f.typeCell(0, "PDXH00", QStringLiteral("1"));
    QCOMPARE(f.grid()->currentColumn(), f.column("SBMC00"));
    f.enter();
    QCOMPARE(f.grid()->currentColumn(), f.column("SJSL00"));
    f.type(QStringLiteral("0"));
    f.enter();
    QCOMPARE(f.grid()->currentColumn(), f.column("SJJE00"));
    QCOMPARE(f.cellText(0, "SJJE00"), QStringLiteral("0.00"));
    QCOMPARE(f.cellText(0, "YKJE00"), QStringLiteral("-12000.00"));
    QCOMPARE(f.grid()->currentRow(), 0);
}

// The whole count typed: 增加 ends on the department; the date clicked and typed, Enter to the
// department picked by its code, Enter into the department's lines; the card counted at 0, Enter past the
// last column into a new line, the surplus asset picked by its code in the name cell with its count and
// amount, and 保存.
void TestStocktake::countIsTyped()
{
    Fixture f;
    const TSRMValue inputField = DefaultLookupInputField;
    DefaultLookupInputField = svBM; // this user finds by code
    f.open();
    DefaultLookupInputField = inputField;
    f.focus("TBtnAdd");
    f.click("TBtnAdd");
    QTRY_COMPARE(f.focusedName(), QStringLiteral("EditLYKS")); // 增加 ends on the department
    f.focus("DtpDJRQ");
    const QDate day = StockWindowFixture::today().addDays(-1);
    f.type(day.toString(QStringLiteral("yyyyMMdd")));
    f.enter();
    QTRY_COMPARE(f.focusedName(), QStringLiteral("EditLYKS"));
    QCOMPARE(f.pick(nullptr, QStringLiteral("0301")), QString());
    QCOMPARE(f.textOf("EditLYKS"), QStringLiteral("心内科"));
    QTRY_COMPARE(f.focusedName(), QStringLiteral("DbgEhZSB"));
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.shownInView(f.grid(), 0, f.column("DAH000")), f.cards.first());

    f.typeCell(0, "SJSL00", QStringLiteral("0"));
    QCOMPARE(f.grid()->currentColumn(), f.column("SJJE00"));
    QCOMPARE(f.shownInView(f.grid(), 0, f.column("YKJE00")), QStringLiteral("-12000.00"));
    QVERIFY(f.nextLine());
    QCOMPARE(f.grid()->currentRow(), 2);
    f.typeCell(2, "PDXH00", QStringLiteral("3"));
    QCOMPARE(f.grid()->currentColumn(), f.column("SBMC00"));
    QCOMPARE(f.pick(nullptr, QStringLiteral("02010002")), QString());
    QCOMPARE(f.shownInView(f.grid(), 2, f.column("SBMC00")), QStringLiteral("导联线"));
    f.typeCell(2, "SJSL00", QStringLiteral("2"));
    f.type(QStringLiteral("800"));
    f.enter();
    QCOMPARE(f.shownInView(f.grid(), 2, f.column("YKJE00")), QStringLiteral("800.00"));

    f.click("TBtnSave");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(f.value(QStringLiteral("select PDRQ00||'|'||CKBH00 from SB_KCPD00 where KCPDID=:ID"),
                     {{QStringLiteral("ID"), f.id()}})
                 .toString(),
             day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("|301"));
    QCOMPARE(f.stored(f.id()),
             (QStringList{f.cards.first() + QStringLiteral("|心电监护仪|1|12000|0|0|-1|-12000"),
                          f.cards.first() + QStringLiteral("|★导联线|1|100|1|100||"),
                          QStringLiteral("盘盈资产|导联线|0|0|2|800|2|800")}));
}

// An amount typed on a card's line stays as typed when the cursor moves on, and the difference
// follows it; a count typed afterwards works the amount out again from the count.
void TestStocktake::amountTypedOnACardIsKept()
{
    Fixture f;
    f.open();
    f.click("TBtnAdd");
    f.department(kWardRow);
    f.typeCell(0, "SJSL00", QStringLiteral("1"));
    QCOMPARE(f.grid()->currentColumn(), f.column("SJJE00"));
    f.ok(); // an amount below zero is refused by name as it is typed
    f.type(QStringLiteral("-"));
    QCOMPARE(f.lastText(), QStringLiteral("实际金额不能小于零，请重新输入！"));
    f.type(QStringLiteral("11000"));
    f.enter();
    // on to the next line's count, past its number
    QCOMPARE(f.grid()->currentRow(), 1);
    QCOMPARE(f.grid()->currentColumn(), f.column("SJSL00"));
    QCOMPARE(f.shownInView(f.grid(), 0, f.column("SJJE00")), QStringLiteral("11000.00"));
    QCOMPARE(f.shownInView(f.grid(), 0, f.column("YKJE00")), QStringLiteral("-1000.00"));
    f.typeCell(1, "SJSL00", QStringLiteral("2"));
    f.typeCell(1, "SJSL00", QStringLiteral("1"));
    QCOMPARE(f.shownInView(f.grid(), 1, f.column("SJJE00")), QStringLiteral("100.00"));
    QCOMPARE(f.shownInView(f.grid(), 0, f.column("SJJE00")), QStringLiteral("11000.00"));
    f.click("TBtnSave");
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeBrowse));
    QCOMPARE(f.stored(f.id()),
             (QStringList{f.cards.first() + QStringLiteral("|心电监护仪|1|12000|1|11000|0|-1000"),
                          f.cards.first() + QStringLiteral("|★导联线|1|100|1|100|0|0")}));
}

void TestStocktake::wholeHospitalAndDelete()
{
    Fixture f;
    f.open();
    f.click("TBtnAdd");
    f.find<TInputEditBDE>("EditLYKS")->clear();
    f.window->EditLYKSChange();
    f.window->EditLYKSExit();
    QCOMPARE(f.rowCount(), 4);
    f.click("TBtnSave");
    const qint64 id = f.id();
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_KCPD00 where KCPDID=:ID and CKBH00=0"),
                     {{QStringLiteral("ID"), id}}),
             1);
    QCOMPARE(f.stored(id).size(), 4);
    f.no();
    f.click("TBtnDelete");
    QCOMPARE(f.stored(id).size(), 4);
    f.yes();
    f.click("TBtnDelete");
    QCOMPARE(f.stored(id), QStringList());
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_KCPD00")), 0);
    QCOMPARE(f.number(), QString());
}

void TestStocktake::failedLineApplyLeavesNothing()
{
    Fixture f;
    f.db().execScript(
        QStringLiteral("CREATE TRIGGER stocktake_line_fails BEFORE INSERT ON SB_KCPDMX "
                       "WHEN NEW.SBMC00 = '★导联线' BEGIN SELECT RAISE(ABORT, 'line refused'); END;"));
    f.commit();
    f.open();
    f.click("TBtnAdd");
    f.department(kWardRow);
    QString caption, detail;
    f.expectErrorDialog(&caption, &detail);
    f.click("TBtnSave");
    QVERIFY(detail.contains(QStringLiteral("line refused")));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_KCPD00")), 0);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_KCPDMX")), 0);
    QCOMPARE(f.window->Mode(), int(StockEntryForm::ModeAdd));
    QCOMPARE(f.rowCount(), 2);
}

namespace {

struct ReviewFixture : Fixture
{
    QTemporaryDir config;
    QPointer<TfrmSB_PDSH> review;

    // The finance file's folder named in the workstation's Login.INI.
    ReviewFixture()
    {
        QDir(config.path()).mkdir(QStringLiteral("out"));
        QFile ini(QDir(config.path()).filePath(QStringLiteral("Login.INI")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write(QStringLiteral("[other]\r\nPDJKWJML=%1\r\n").arg(outFolder()).toUtf8());
        ini.close();
        LoginState.ConfigFolder = config.path();
    }
    ~ReviewFixture() { LoginState.ConfigFolder.clear(); }
    QString outFolder() const { return QDir(config.path()).filePath(QStringLiteral("out")); }
    void openReview()
    {
        review = StockWindowFixture::open<TfrmSB_PDSH>(QStringLiteral("frmSB_PDSH"));
        QVERIFY(review);
        review->DtpQSRQ->setDate(QDate(2000, 1, 1));
        review->RefreshList();
    }
};

} // namespace

void TestStocktake::financeFileAndReview()
{
    ReviewFixture f;
    f.open();
    const qint64 id = f.savedCount();
    f.openReview();
    QCOMPARE(f.review->windowTitle(), QStringLiteral("盘点审核"));
    QCOMPARE(f.review->DBGridDJ->rowCount(), 1);
    QCOMPARE(
        f.review->DBGridDJ->cellText(0, f.review->DBGridDJ->columnIndexByField(QStringLiteral("CKMC00"))),
        QStringLiteral("心内科"));
    QCOMPARE(f.review->DBGridMX->rowCount(), 3);
    QVERIFY(f.review->TBtnJKWJ->isEnabled());

    // the finance file: GBK, CRLF, the exact header line, a line per stocktake line
    const QString path = QDir(f.outFolder()).filePath(QStringLiteral("盘点盈亏汇总接口.txt"));
    f.yes();
    f.ok();
    QTest::mouseClick(f.review->TBtnJKWJ, Qt::LeftButton);
    QCOMPARE(f.lastText(),
             QStringLiteral("已成功生成接口文件。[") + QDir::toNativeSeparators(path) + QStringLiteral("]!"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(bytes.endsWith("\r\n"));
    const QStringList lines = Gbk::decode(bytes).split(QStringLiteral("\r\n"));
    QCOMPARE(lines, (QStringList{QStringLiteral("摘  要 科目 借方 贷方         科室码 基金码 往来码"),
                                 QStringLiteral("心电监护仪 106  12000.00 xxx xxx xxx 301 xxx"),
                                 QStringLiteral("★导联线 106   xxx xxx xxx 301 xxx"),
                                 QStringLiteral("导联线 106 800  xxx xxx xxx 301 xxx"), QString()}));
    QCOMPARE(bytes.left(4), Gbk::encode(QStringLiteral("摘  ")));

    // a file that cannot be written is reported, and the earlier one stays whole
    QDir(f.config.path()).mkdir(QStringLiteral("盘点盈亏汇总接口.txt"));
    QFile ini(QDir(f.config.path()).filePath(QStringLiteral("Login.INI")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[other]\r\nPDJKWJML=%1\r\n").arg(f.config.path()).toUtf8());
    ini.close();
    QString caption, detail;
    f.yes();
    f.expectErrorDialog(&caption, &detail);
    QTest::mouseClick(f.review->TBtnJKWJ, Qt::LeftButton);
    QVERIFY(!detail.isEmpty());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    file.close();

    // review, then the sheet with the department and the four totals of the main lines
    QStringList texts;
    f.yes();
    f.yes();
    f.script.handleDialog([&texts](QDialog &dialog) {
        if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog)) {
            for (int page = 0; page < preview->document().pageCount(); ++page)
                texts << preview->document().page(page).texts();
        }
        dialog.reject();
    });
    QTest::mouseClick(f.review->TBtnAdd, Qt::LeftButton);
    QCOMPARE(f.pending(), 0);
    QCOMPARE(f.value(QStringLiteral("select PDBZ00||'|'||SHR000 from SB_KCPD00 where KCPDID=:ID"),
                     {{QStringLiteral("ID"), id}})
                 .toString(),
             QStringLiteral("2|1002"));
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    QVERIFY(texts.contains(QStringLiteral("合计：")));
    const int total = int(texts.lastIndexOf(QStringLiteral("合计：")));
    QCOMPARE(texts.mid(total + 1, 4), (QStringList{QStringLiteral("12000"), QStringLiteral("800"),
                                                   QStringLiteral("800"), QStringLiteral("12000")}));
    // the reviewed stocktake leaves the list
    QCOMPARE(f.review->DBGridDJ->rowCount(), 0);
    QVERIFY(!f.review->TBtnJKWJ->isEnabled());
}

void TestStocktake::reviewedMeanwhileByAnotherUser()
{
    ReviewFixture f;
    f.open();
    const qint64 id = f.savedCount();
    f.openReview();
    auto second = f.openSecond();
    second->exec(
        QStringLiteral("update SB_KCPD00 set PDBZ00='2',SHR000=1001 where KCPDID=:ID and PDBZ00='1'"),
        {{QStringLiteral("ID"), id}});
    second->commit();
    f.yes();
    f.ok();
    // straight to the review: a click would first leave the number field, whose refresh drops the row
    f.review->TBtnAddClick();
    QCOMPARE(f.lastText(), QStringLiteral("该盘点单已被其他用户审核或删除！"));
    QCOMPARE(f.pending(), 0); // no print offered
    QCOMPARE(
        f.value(QStringLiteral("select SHR000 from SB_KCPD00 where KCPDID=:ID"), {{QStringLiteral("ID"), id}})
            .toInt(),
        1001);
    QVERIFY(!f.db().inTransaction());
}

// The review's filters as typed: a first date after the last is put back to it, Enter goes on to
// the department, which is picked by its code and refreshes; a number typed finds only that one.
void TestStocktake::reviewFiltersTyped()
{
    ReviewFixture f;
    f.open();
    f.savedCount();
    auto *review = f.StockWindowFixture::open<TfrmSB_PDSH>(QStringLiteral("frmSB_PDSH"));
    QVERIFY(review);
    f.setWindow(review);
    const auto listed = [review] {
        QStringList numbers;
        const int column = review->DBGridDJ->columnIndexByField(QStringLiteral("PDDH00"));
        for (int row = 0; row < review->DBGridDJ->rowCount(); ++row)
            numbers << WindowDriver::shownInView(review->DBGridDJ, row, column);
        return numbers;
    };
    const QDate today = StockWindowFixture::today();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DtpQSRQ"));
    QCOMPARE(listed().size(), 1);
    const QString number = listed().first();
    f.ok();
    f.type(today.addDays(1).toString(QStringLiteral("yyyyMMdd")));
    f.enter();
    QCOMPARE(f.lastText(), QStringLiteral("起始日期不能大于终止日期!"));
    QCOMPARE(review->DtpQSRQ->date(), today);
    f.focus("DtpQSRQ");
    f.type(QStringLiteral("20000101"));
    f.enter();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DtpZZRQ"));
    f.enter();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("EditLYKS"));
    QCOMPARE(f.pick(nullptr, QStringLiteral("0201")), QString());
    QCOMPARE(f.textOf("EditLYKS"), QStringLiteral("设备库房"));
    QTRY_COMPARE(listed(), QStringList()); // another department's stocktakes: none
    f.focus("EditLYKS");
    f.key(Qt::Key_A, Qt::ControlModifier);
    f.key(Qt::Key_Delete);
    QCOMPARE(f.pick(nullptr, QStringLiteral("0301")), QString());
    QCOMPARE(f.textOf("EditLYKS"), QStringLiteral("心内科"));
    QTRY_COMPARE(listed(), QStringList{number});
    QCOMPARE(review->DBGridDJ->cellText(0, review->DBGridDJ->columnIndexByField(QStringLiteral("CKMC00"))),
             QStringLiteral("心内科"));

    // another number (its last digit changed), then the number itself; Enter goes on to the list
    const QChar last = number.back();
    f.typeInto("EditRKDH",
               number.chopped(1) + (last == QLatin1Char('9') ? QLatin1Char('8') : QLatin1Char('9')));
    f.enter();
    QCOMPARE(WindowDriver::focusedName(), QStringLiteral("DbgEhRKDZB"));
    QCOMPARE(listed(), QStringList());
    f.focus("EditRKDH");
    f.key(Qt::Key_End);
    f.key(Qt::Key_Backspace);
    f.type(QString(last));
    f.enter();
    QCOMPARE(listed(), QStringList{number});
}

void TestStocktake::sheetTotalRowAlwaysPrints()
{
    // lines that fill the last page exactly get a further page ending with the total row
    StockDocLayout layout = TfrmSB_PDYKBDY();
    const int perPage = layout.rowsPerPage();
    QVector<QVector<QVariant>> rows;
    for (int i = 0; i < perPage; ++i)
        rows.append({QStringLiteral("K%1").arg(i), QStringLiteral("1"), QStringLiteral("10.00"), QVariant(),
                     QStringLiteral("10.00"), QVariant(), QStringLiteral("监护仪"), QString(), QString(),
                     QString(), 1, 1, QVariant()});
    Query lines;
    lines.OpenRows({QStringLiteral("DAH000"), QStringLiteral("LXBZ00"), QStringLiteral("ZMJE00"),
                    QStringLiteral("PYJE00"), QStringLiteral("SJJE00"), QStringLiteral("PKJE00"),
                    QStringLiteral("SBMC00"), QStringLiteral("GG0000"), QStringLiteral("XH0000"),
                    QStringLiteral("JLDW00"), QStringLiteral("ZMSL00"), QStringLiteral("SJSL00"),
                    QStringLiteral("YKSL00")},
                   rows);
    layout.setLines(lines);
    const ReportDocument full = layout.prepare();
    QCOMPARE(full.pageCount(), 2);
    QVERIFY(!full.page(0).texts().contains(QStringLiteral("合计：")));
    QVERIFY(full.page(1).texts().contains(QStringLiteral("合计：")));
    QVERIFY(full.page(1).texts().contains(QString::number(perPage * 10)));
    // one line fewer: the total closes the first page; no lines: one page of blank rows and the total
    rows.removeLast();
    lines.OpenRows(lines.fieldNames(), rows);
    layout.setLines(lines);
    QCOMPARE(layout.prepare().pageCount(), 1);
    lines.OpenRows(lines.fieldNames(), {});
    layout.setLines(lines);
    const ReportDocument empty = layout.prepare();
    QCOMPARE(empty.pageCount(), 1);
    QVERIFY(empty.page(0).texts().contains(QStringLiteral("合计：")));
}

void TestStocktake::countingSheets()
{
    Fixture f;
    auto *window = f.StockWindowFixture::open<TfrmSB_PDDY>(QStringLiteral("frmSB_PDDY"));
    QVERIFY(window);
    f.setWindow(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("盘点打印"));
    QVERIFY(window->RdBtnKBD->isChecked());
    QCOMPARE(f.rowCount(), 0);
    // "特殊打印" does nothing while the grid is empty
    QTest::mouseClick(window->ToolButton2, Qt::LeftButton);
    QCOMPARE(f.pending(), 0);

    // 心内科, "标准": the card numbered 1 and its lead under it; the cut-off before the posting
    f.choose("EditLYKS", kWardRow);
    QTest::mouseClick(window->RdBtnPDD, Qt::LeftButton);
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cellText(0, "ZFBZ00"), QStringLiteral("主件"));
    QCOMPARE(f.cellText(1, "SBMC00"), QStringLiteral("★导联线"));
    QCOMPARE(f.grid()->footerText(f.column("YZ0000")), QStringLiteral("12100.00"));
    // the cut-off typed: the day before the posting lists nothing, the day itself both lines
    f.typeDate("edToDate", StockWindowFixture::today().addDays(-1).toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(window->edToDate->date(), StockWindowFixture::today().addDays(-1));
    QCOMPARE(f.rowCount(), 0);
    f.typeDate("edToDate", StockWindowFixture::today().toString(QStringLiteral("yyyy.MM.dd")));
    QCOMPARE(window->edToDate->date(), StockWindowFixture::today());
    QCOMPARE(f.rowCount(), 2);

    const auto printed = [&f](QPushButton *button) {
        QStringList texts;
        int pages = 0;
        f.yes();
        f.script.handleDialog([&texts, &pages](QDialog &dialog) {
            if (auto *preview = qobject_cast<ReportPreviewDialog *>(&dialog)) {
                pages = preview->document().pageCount();
                for (int page = 0; page < pages; ++page)
                    texts << preview->document().page(page).texts();
            }
            dialog.reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return std::pair{pages, texts};
    };
    // the department's sheet: its lines and the value of the main record on the total row
    auto [pages, texts] = printed(window->TBtnSave);
    QCOMPARE(pages, 1);
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    QVERIFY(texts.contains(QStringLiteral("★导联线")));
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("合计：")) + 1), QStringLiteral("12000"));
    QVERIFY(!texts.contains(QStringLiteral("院长：")));
    // "空白": one page of empty rows headed by the department, the total 0
    QTest::mouseClick(window->RdBtnKBD, Qt::LeftButton);
    std::tie(pages, texts) = printed(window->TBtnSave);
    QCOMPARE(pages, 1);
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    QVERIFY(!texts.contains(QStringLiteral("★导联线")));
    QCOMPARE(texts.at(texts.indexOf(QStringLiteral("合计：")) + 1), QStringLiteral("0"));
    // "空白" for the whole hospital: the headings on one empty page
    f.find<TInputEditBDE>("EditLYKS")->clear();
    std::tie(pages, texts) = printed(window->TBtnSave);
    QCOMPARE(pages, 1);
    QVERIFY(texts.contains(QStringLiteral("资 产 名 称")));
    QVERIFY(!texts.contains(QStringLiteral("★导联线")));
    // the whole hospital: a page for each department, headed by it; all seven captions when asked
    f.systemParam(QStringLiteral("ZIZI_PDDDYSFZJYZDZD"), QStringLiteral("Y"));
    QTest::mouseClick(window->RdBtnPDD, Qt::LeftButton);
    QCOMPARE(f.rowCount(), 4);
    std::tie(pages, texts) = printed(window->TBtnSave);
    QCOMPARE(pages, 2);
    QVERIFY(texts.contains(QStringLiteral("心内科")));
    QVERIFY(texts.contains(QStringLiteral("设备库房")));
    QVERIFY(texts.contains(QStringLiteral("院长：")));
    // the summary: a page for each department with its page total and the grand total
    QTest::mouseClick(window->RdBtnHZD, Qt::LeftButton);
    std::tie(pages, texts) = printed(window->TBtnSave);
    QCOMPARE(pages, 2);
    QVERIFY(texts.contains(QStringLiteral("合计账面金额:12100")));
    QVERIFY(texts.contains(QStringLiteral("总计：24200")));
    // the report file missing
    f.ok();
    QTest::mouseClick(window->ToolButton1, Qt::LeftButton);
    QCOMPARE(f.lastText(), QStringLiteral("固定资产标准盘点打印.fr3模板文件不存在，请和管理员联系！"));
}

QTEST_MAIN(TestStocktake)
#include "tst_stocktake.moc"
