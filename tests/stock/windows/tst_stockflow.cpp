// The road of a receipt through the windows, as the store keeper walks it from the menus: a
// receipt of three lines entered and saved, posted in the review, two of its cards issued to a
// ward and posted, and the cancel windows refusing and allowing as the assets move.
#include "StockWindowFixture.h"
#include "UnitSB_CKDSH.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSH.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitSB_RKDSR.h"

#include <QComboBox>
#include <QToolButton>

#include <optional>

namespace {

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

void click(QWidget *window, const char *button)
{
    QTest::mouseClick(child<QToolButton>(window, button), Qt::LeftButton);
}

// Chooses a row in a lookup laid over a grid cell: the key typed in the cell opens the lookup, the
// rest of the text goes into the popup's input line and Enter takes the first row listed.
bool chooseInCell(StockEntryForm *window, const char *field, const char *lookupName, const QString &text)
{
    DataGrid *grid = child<DataGrid>(window, "DbgEhZSB");
    grid->setCurrentCell(grid->rowCount() - 1, grid->columnIndexByField(QString::fromLatin1(field)));
    grid->setFocus();
    QTest::keyPress(grid, text.at(0).toLatin1());
    auto *lookup = child<TInputEditBDE>(window, lookupName);
    if (!lookup->isVisible())
        return qWarning("lookup not shown"), false;
    QTest::keyRelease(lookup, text.at(0).toLatin1());
    if (!QTest::qWaitFor([lookup] { return lookup->popup()->isVisible(); }, 2000))
        return qWarning("popup not shown"), false;
    auto *input = lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
    QTest::keyClicks(input, text.mid(1));
    if (!QTest::qWaitFor([lookup] { return lookup->popup()->grid()->rowCount() > 0; }, 2000))
        return qWarning("nothing listed for %s", qPrintable(input->text())), false;
    QTest::keyClick(input, Qt::Key_Return);
    return QTest::qWaitFor([lookup] { return !lookup->isVisible(); }, 2000);
}

// A person of the header chosen as the lookup's popup would leave it.
void choosePerson(QWidget *window, const char *edit, const QStringList &row)
{
    auto *lookup = child<TInputEditBDE>(window, edit);
    lookup->setText(row.first());
    lookup->ResultList = row;
}

void setCell(StockEntryForm *window, const char *field, const QVariant &value)
{
    DataGrid *grid = child<DataGrid>(window, "DbgEhZSB");
    QAbstractItemModel *model = grid->model();
    QVERIFY(model->setData(
        model->index(grid->rowCount() - 1, grid->columnIndexByField(QString::fromLatin1(field))), value,
        Qt::EditRole));
}

// Enter on the line's last column: the line is checked and a new one appended.
void nextLine(StockEntryForm *window)
{
    DataGrid *grid = child<DataGrid>(window, "DbgEhZSB");
    grid->setCurrentCell(grid->rowCount() - 1, grid->columnCount() - 1);
    const int before = grid->rowCount();
    QTest::keyClick(grid, Qt::Key_Return);
    if (grid->rowCount() != before + 1)
        qWarning("no line appended");
}

} // namespace

class TestStockFlow : public QObject
{
    Q_OBJECT
private slots:
    void receiptPostedIssuedAndCancelled();
};

void TestStockFlow::receiptPostedIssuedAndCancelled()
{
    StockWindowFixture f;
    // No box is expected while entering; a box would be answered and counted here.
    std::optional<MessageDialogs::Script> quiet;
    quiet.emplace();

    // --- the receipt: three lines through the asset-name lookup -----------------------------------
    auto *entry = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(entry);
    click(entry, "BtnAdd");
    QCOMPARE(entry->Mode(), 1);
    child<QComboBox>(entry, "CmbRKLX")->setCurrentIndex(0);
    choosePerson(entry, "EditCGR", {"李采购", "男", "CG01", "1011", "lcg", ""});
    choosePerson(entry, "EditBGR", {"库管员", "男", "KG01", "1002", "kgy", ""});
    const QString receiptNumber = child<QLineEdit>(entry, "EditRKDH")->text();

    const struct
    {
        const char *code; // the lookup searches the asset codes by default
        const char *quantity;
    } lines[] = {{"02010001", "2"}, {"02020001", "1"}, {"03010001", "1"}};
    for (const auto &line : lines) {
        if (&line != &lines[0])
            nextLine(entry);
        QVERIFY2(chooseInCell(entry, "ZWPM00", "EditZWPM", QString::fromLatin1(line.code)), line.code);
        setCell(entry, "SL0000", QString::fromLatin1(line.quantity));
    }
    click(entry, "BtnSave");
    QCOMPARE(quiet->messages().size(), 0);
    quiet.reset();
    QCOMPARE(entry->Mode(), 0);
    const qint64 receipt = entry->CurrentId();
    QCOMPARE(f.status(receipt), QStringLiteral("1"));
    QCOMPARE(f.numberOf(receipt), receiptNumber);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID"), {{"ID", receipt}}),
             3);
    // prices come from the catalogue's reference prices: 2 x 12000 + 8500 + 5200
    QCOMPARE(f.value(QStringLiteral("select sum(ZJE000) from SB_RCKMX0 where RCKID0=:ID"), {{"ID", receipt}})
                 .toDouble(),
             37700.0);

    // --- the review posts it: one record per unit, in the store --------------------------------------
    auto *review = f.open<TfrmSB_RKDSH>(QStringLiteral("frmSB_RKDSH"));
    QVERIFY(review);
    selectDocument(review, receipt);
    const QStringList posted = press(review, {QMessageBox::Yes, QMessageBox::No, QMessageBox::No});
    QCOMPARE(posted.size(), 3);
    QCOMPARE(posted[1], QStringLiteral("是否打印?"));
    QCOMPARE(f.status(receipt), QStringLiteral("2"));
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_DA0000 where RCKID0=:ID and KCBZ00='1' "
                                    "and CFDD00=201 and SFYX00='Y'"),
                     {{"ID", receipt}}),
             4);

    // --- two of its cards issued to the ward -----------------------------------------------------------
    quiet.emplace();
    auto *issueEntry = f.open<TfrmSB_CKDSR>(QStringLiteral("frmSB_CKDSR"));
    QVERIFY(issueEntry);
    click(issueEntry, "BtnAdd");
    QCOMPARE(issueEntry->Mode(), 1);
    child<QComboBox>(issueEntry, "CmbCKLX")->setCurrentIndex(0);
    choosePerson(issueEntry, "EditLYR", {"赵领用", "男", "LY01", "2001", "zly", ""});
    choosePerson(issueEntry, "EditLYKS", {"心内科", "0301", "xnk", "", "301"});
    choosePerson(issueEntry, "EditBGR", {"库管员", "男", "KG01", "1002", "kgy", ""});
    QVERIFY(chooseInCell(issueEntry, "ZWPM00", "EditDAK", QStringLiteral("020100010001")));
    nextLine(issueEntry);
    QVERIFY(chooseInCell(issueEntry, "ZWPM00", "EditDAK", QStringLiteral("020200010001")));
    click(issueEntry, "BtnSave");
    QCOMPARE(quiet->messages().size(), 0);
    quiet.reset();
    QCOMPARE(issueEntry->Mode(), 0);
    const qint64 issue = issueEntry->CurrentId();
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 where RCKID0=:ID and DAXXID is not null"),
                     {{"ID", issue}}),
             2);

    auto *issueReview = f.open<TfrmSB_CKDSH>(QStringLiteral("frmSB_CKDSH"));
    QVERIFY(issueReview);
    selectDocument(issueReview, issue);
    QCOMPARE(press(issueReview, {QMessageBox::Yes, QMessageBox::No}).size(), 2);
    QCOMPARE(f.status(issue), QStringLiteral("2"));
    const QString issuedCards = QStringLiteral("select count(*) from SB_DA0000 where KCBZ00='3' and "
                                               "SSBM00=301 and DAH000 in ('020100010001','020200010001')");
    QCOMPARE(f.count(issuedCards), 2);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SYKS00 where BMBH00=301 and SYZT00='Y'")), 2);

    // --- cancelling: refused while the cards are out, allowed once they are back and the issue gone ---
    auto *cancelReceipt = f.open<TfrmSB_RKDSH_QX>(QStringLiteral("frmSB_RKDSH_QX"));
    QVERIFY(cancelReceipt);
    QTest::mouseClick(cancelReceipt->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelReceipt, receipt);
    QVERIFY(press(cancelReceipt, {QMessageBox::Yes, QMessageBox::Ok})
                .last()
                .contains(QStringLiteral("不能取消审核")));
    QCOMPARE(f.status(receipt), QStringLiteral("2"));

    auto *cancelIssue = f.open<TfrmSB_CKDSH_QX>(QStringLiteral("frmSB_CKDSH_QX"));
    QVERIFY(cancelIssue);
    QTest::mouseClick(cancelIssue->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelIssue, issue);
    QCOMPARE(press(cancelIssue, {QMessageBox::Yes, QMessageBox::Ok}).last(),
             QStringLiteral("取消审核成功！"));
    QCOMPARE(f.status(issue), QStringLiteral("1"));
    QCOMPARE(f.count(issuedCards), 0);

    // the open issue still names two of the receipt's cards
    QTest::mouseClick(cancelReceipt->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelReceipt, receipt);
    QVERIFY(press(cancelReceipt, {QMessageBox::Yes, QMessageBox::Ok})
                .last()
                .contains(QStringLiteral("不能取消审核")));

    // the issue deleted in its entry window, the receipt's posting can be cancelled
    click(issueEntry, "BtnRefresh");
    QCOMPARE(issueEntry->CurrentId(), issue);
    {
        MessageDialogs::Script yes;
        yes.answer(QMessageBox::Yes);
        click(issueEntry, "BtnDelete");
    }
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCK000 where RCKID0=:ID"), {{"ID", issue}}), 0);
    QTest::mouseClick(cancelReceipt->BtnRefresh, Qt::LeftButton);
    selectDocument(cancelReceipt, receipt);
    press(cancelReceipt, {QMessageBox::Yes, QMessageBox::Ok});
    QCOMPARE(f.status(receipt), QStringLiteral("1"));
    QCOMPARE(f.recordsOf(receipt), 0);
    QVERIFY(!f.db().inTransaction());
}

QTEST_MAIN(TestStockFlow)
#include "tst_stockflow.moc"
