// The entry windows as a new store keeper meets them: the lookups show what he picks (titles, columns,
// rows) and search as his parameters say, a capital typed first is kept, Enter goes from field to
// field over those that are shown and enabled, nothing chosen keeps him where he is, and a chosen
// name looks like the fields beside it.
#include "StockWindowFixture.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSR.h"

#include <QComboBox>
#include <QHeaderView>
#include <QToolButton>

namespace {

template <typename T> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// What the popup shows: the shown columns' titles, each with room to draw, and the current row's
// cells, as the user sees them in the view (not only in the model).
struct PopupView
{
    QStringList titles;
    QStringList currentRow;
    bool headerShown = false;
    bool everyColumnHasRoom = true;
    bool currentRowInView = true;
    int rows = 0;
};

PopupView popupView(TInputEditBDE *lookup)
{
    PopupView seen;
    DataGrid *grid = lookup->popup()->grid();
    QHeaderView *header = grid->horizontalHeader();
    seen.headerShown = header->isVisible() && header->height() > 0;
    seen.rows = grid->rowCount();
    const int row = grid->currentRow();
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        seen.titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        seen.everyColumnHasRoom = seen.everyColumnHasRoom && grid->columnWidth(c) > 0;
        if (row < 0)
            continue;
        const QModelIndex cell = grid->model()->index(row, c);
        seen.currentRow << cell.data(Qt::DisplayRole).toString();
        seen.currentRowInView = seen.currentRowInView && grid->visualRect(cell).height() > 0;
    }
    return seen;
}

// Types into a lookup as the keyboard does (a capital with Shift held), and waits for its popup.
bool typeInto(TInputEditBDE *lookup, const QString &text)
{
    for (QChar c : text) {
        const char key = c.toLatin1();
        if (c.isUpper()) {
            QTest::keyPress(lookup, Qt::Key_Shift);
            QTest::keyClick(lookup, key, Qt::ShiftModifier);
            QTest::keyRelease(lookup, Qt::Key_Shift);
        } else {
            QTest::keyClick(lookup, key);
        }
    }
    return QTest::qWaitFor([lookup] { return lookup->popup()->isVisible(); }, 2000);
}

QLineEdit *popupInput(TInputEditBDE *lookup)
{
    return lookup->popup()->findChild<QLineEdit *>(QStringLiteral("EditInput"));
}

// Opens the lookup of a grid column with the key typed in its cell, then types the rest into the popup.
TInputEditBDE *openCellLookup(StockEntryForm *window, const char *field, const char *lookupName,
                              const QString &text)
{
    DataGrid *grid = child<DataGrid>(window, "DbgEhZSB");
    grid->setCurrentCell(grid->rowCount() - 1, grid->columnIndexByField(QString::fromLatin1(field)));
    grid->setFocus();
    QTest::keyPress(grid, text.at(0).toLatin1());
    auto *lookup = child<TInputEditBDE>(window, lookupName);
    QTest::keyRelease(lookup, text.at(0).toLatin1());
    if (!QTest::qWaitFor([lookup] { return lookup->popup()->isVisible(); }, 2000))
        return nullptr;
    QTest::keyClicks(popupInput(lookup), text.mid(1));
    return lookup;
}

} // namespace

class TestEntryRoad : public QObject
{
    Q_OBJECT
private slots:
    void personsAreFoundByThePinyinInitials();
    void enterPassesOverWhatIsHiddenOrDisabled_data();
    void enterPassesOverWhatIsHiddenOrDisabled();
    void assetNamesAndCardsShowWhatIsPicked();
    void departmentsShowWhatIsPicked();
};

// With the lookup parameters the demo database gives a new keeper (pinyin initials, typed from the
// start) the acceptor is found as "WYS": the popup says it searches the pinyin initials, shows its
// columns and the person, and the chosen name looks like the other fields.
void TestEntryRoad::personsAreFoundByThePinyinInitials()
{
    StockWindowFixture f;
    Param_SB_FZSRM_CXFS = QStringLiteral("拼音首码");
    Param_IPTDRT = QStringLiteral("Y");
    FillMainParamValues();
    auto *window = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(window);
    QTest::mouseClick(child<QToolButton>(window, "BtnAdd"), Qt::LeftButton);
    auto *acceptor = child<TInputEditBDE>(window, "EditYSR");
    acceptor->setFocus();
    QVERIFY(typeInto(acceptor, QStringLiteral("WYS")));
    QCOMPARE(popupInput(acceptor)->text(), QStringLiteral("WYS"));
    QCOMPARE(child<QToolButton>(acceptor->popup(), "TlBtnInputField")->text(), QStringLiteral("拼音"));
    QCOMPARE(child<QToolButton>(acceptor->popup(), "TlBtnPPFX")->text(), QStringLiteral("向后"));

    const PopupView seen = popupView(acceptor);
    QVERIFY(seen.headerShown);
    QVERIFY(seen.everyColumnHasRoom);
    QVERIFY(seen.currentRowInView);
    QCOMPARE(seen.titles, (QStringList{"姓名", "性别", "胸卡号", "拼音首码", "五笔首码"}));
    QCOMPARE(seen.rows, 1);
    QCOMPARE(seen.currentRow.mid(0, 4), (QStringList{"王验收", "女", "YS01", "wys"}));

    QTest::keyClick(popupInput(acceptor), Qt::Key_Return);
    QTRY_VERIFY(!acceptor->popup()->isVisible());
    QCOMPARE(acceptor->text(), QStringLiteral("王验收"));
    // The chosen name is drawn in the font of the number field beside it.
    const QFontInfo name(acceptor->font());
    const QFontInfo number(child<QLineEdit>(window, "EditRKDH")->font());
    QCOMPARE(name.pixelSize(), number.pixelSize());
    QCOMPARE(name.family(), number.family());
}

void TestEntryRoad::enterPassesOverWhatIsHiddenOrDisabled_data()
{
    QTest::addColumn<QString>("variant");      // WZ_YYGXH
    QTest::addColumn<QString>("confirmSteps"); // SB_RKDQR
    QTest::addColumn<QStringList>("chain");    // from the date, Enter by Enter

    QTest::newRow("supplier hidden") << "0"
                                     << "N,N"
                                     << QStringList{"EditCGR", "EditYSR", "CmbRKLX", "EditBGR", "DbgEhZSB"};
    QTest::newRow("supplier shown") << "6"
                                    << "N,N" << QStringList{"EditCGR", "EditYSR", "EditGHDW",
                                                            "CmbRKLX", "EditBGR", "DbgEhZSB"};
    // Acceptor and keeper are left to the review on this site: they are disabled.
    QTest::newRow("acceptor and keeper left to the review")
        << "1"
        << "Y,N" << QStringList{"EditCGR", "EditGHDW", "CmbRKLX", "DbgEhZSB"};
}

void TestEntryRoad::enterPassesOverWhatIsHiddenOrDisabled()
{
    QFETCH(QString, variant);
    QFETCH(QString, confirmSteps);
    QFETCH(QStringList, chain);
    StockWindowFixture f;
    Param_WZ_YYGXH = variant;
    f.confirmSteps(confirmSteps);
    auto *window = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(window);
    QTest::mouseClick(child<QToolButton>(window, "BtnAdd"), Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(window, "DtpDJRQ"));
    for (const QString &next : chain) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), next);
        QVERIFY2(focus->isVisible() && focus->isEnabled(), qPrintable(next));
    }
}

// The receipt's asset-name lookup and the issue's card lookup over their grid cells: columns and
// rows in view, the two cards of one asset told apart by their whole numbers, and Enter with
// nothing listed keeping the keeper in the cell.
void TestEntryRoad::assetNamesAndCardsShowWhatIsPicked()
{
    StockWindowFixture f;
    f.postedReceipt(); // two monitors: cards 020100010001 and 020100010002
    f.commit();
    auto *receipt = f.open<TfrmSB_RKDSR>(QStringLiteral("frmSB_RKDSR"));
    QVERIFY(receipt);
    QTest::mouseClick(child<QToolButton>(receipt, "BtnAdd"), Qt::LeftButton);
    TInputEditBDE *names = openCellLookup(receipt, "ZWPM00", "EditZWPM", QStringLiteral("0201"));
    QVERIFY(names);
    PopupView seen = popupView(names);
    QVERIFY(seen.headerShown);
    QVERIFY(seen.everyColumnHasRoom);
    QVERIFY(seen.currentRowInView);
    QCOMPARE(seen.titles.mid(0, 3), (QStringList{"资产名称", "单位", "规格"}));
    QVERIFY(seen.rows > 0);
    QVERIFY(!seen.currentRow.value(0).isEmpty());

    // Nothing listed: Enter leaves the lookup over the cell, with the focus, and writes nothing.
    QTest::keyClicks(popupInput(names), QStringLiteral("99"));
    QCOMPARE(names->popup()->grid()->rowCount(), 0);
    QTest::keyClick(popupInput(names), Qt::Key_Return);
    QTRY_VERIFY(!names->popup()->isVisible());
    QCoreApplication::processEvents();
    QVERIFY(names->isVisible());
    QVERIFY(names->hasFocus());
    QCOMPARE(receipt->LineQuery()->FieldByName(QStringLiteral("ZWPM00")).AsString(), QString());

    auto *issue = f.open<TfrmSB_CKDSR>(QStringLiteral("frmSB_CKDSR"));
    QVERIFY(issue);
    QTest::mouseClick(child<QToolButton>(issue, "BtnAdd"), Qt::LeftButton);
    TInputEditBDE *cards = openCellLookup(issue, "ZWPM00", "EditDAK", QStringLiteral("0201000100"));
    QVERIFY(cards);
    seen = popupView(cards);
    QVERIFY(seen.headerShown);
    QVERIFY(seen.everyColumnHasRoom);
    QCOMPARE(seen.rows, 2);
    DataGrid *grid = cards->popup()->grid();
    const int cardColumn = grid->columnIndexByField(QStringLiteral("DAH000"));
    QVERIFY(!grid->isColumnHidden(cardColumn));
    QStringList numbers;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QString number = grid->model()->index(row, cardColumn).data().toString();
        numbers << number;
        // The whole number fits its column: nothing of it is cut.
        QVERIFY2(grid->fontMetrics().horizontalAdvance(number) < grid->columnWidth(cardColumn),
                 qPrintable(number));
    }
    QCOMPARE(numbers, (QStringList{"020100010001", "020100010002"}));
}

void TestEntryRoad::departmentsShowWhatIsPicked()
{
    StockWindowFixture f;
    auto *issue = f.open<TfrmSB_CKDSR>(QStringLiteral("frmSB_CKDSR"));
    QVERIFY(issue);
    QTest::mouseClick(child<QToolButton>(issue, "BtnAdd"), Qt::LeftButton);
    auto *department = child<TInputEditBDE>(issue, "EditLYKS");
    department->setFocus();
    QVERIFY(typeInto(department, QStringLiteral(" ")));
    const PopupView seen = popupView(department);
    QVERIFY(seen.headerShown);
    QVERIFY(seen.everyColumnHasRoom);
    QVERIFY(seen.currentRowInView);
    QCOMPARE(seen.titles, (QStringList{"科室名称", "编码", "拼音首码", "五笔首码"}));
    QVERIFY(seen.rows >= 2);
    QCOMPARE(seen.currentRow.size(), 4);
    QVERIFY(!seen.currentRow.at(0).isEmpty());
    QCOMPARE(child<QLineEdit>(department->popup(), "StTxtResult")->text(), seen.currentRow.at(0));
}

QTEST_MAIN(TestEntryRoad)
#include "tst_entryroad.moc"
