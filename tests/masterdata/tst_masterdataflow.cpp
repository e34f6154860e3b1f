// Master data on the demo database, through the windows as DEMO opens them from the menu
// 系统初始化: the eighteen code lists, suppliers and external units, manufacturers by continuous entry,
// a store room and a purchase-catalogue entry, a child in the catalogue tree with its summary class
// from the quick-input panel, a code proposed by the flat editor, two names put into a standard
// class, and the department mappings. Every change survives another window's "RollBack".
#include "MasterDataFixture.h"

#include "ColumnLengths.h"
#include "DataGrid.h"
#include "FineIme.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "UnitFrmZIZI_SBKF00_ZD0000.h"
#include "UnitSB_BMFLDY.h"
#include "UnitSB_BMLBDY.h"
#include "UnitSB_XMSBDY.h"
#include "UnitZIZI_BZFL00_ZD0000.h"
#include "UnitZIZI_CGML00_ZD0000.h"
#include "UnitZIZI_CJ0000_ZD0000.h"
#include "UnitZIZI_SCCJWH.h"
#include "UnitZIZI_ZCLB00_ZD0000.h"
#include "UnitZIZI_ZCPM00_YLZD00.h"
#include "UnitZIZI_ZCPM00_ZD0000.h"
#include "UnitZIZI_WDDW00_ZD0000.h"
#include "WindowDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Another window ends the shared transaction.
void otherWindowRollsBack()
{
    // Executes a RollBack on the shared connection, so a value that is still found after this call
    // was committed by the window itself.
    ExecSQLText(QStringLiteral("RollBack"));
}

// The codes the list of a dictionary window shows.
QStringList listed(DataGrid *grid, const char *field)
{
    QStringList values;
    const int column = grid->columnIndexByField(QLatin1String(field));
    // Walks every grid row and reads the shown text, not the stored value, of the column bound to
    // that field.
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->cellText(row, column);
    return values;
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A node of the catalogue tree clicked as the user clicks it: its children and its entry load.
void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    // Scrolling first keeps the item's visual rectangle inside the viewport; for an item out of
    // view, the click at its centre could miss it.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

QTreeWidgetItem *childByCode(QTreeWidgetItem *node, const QString &code)
{
    // A null node yields nullptr. Children are matched on the code kept in the node's info, not on
    // their shown caption.
    for (int i = 0; node && i < node->childCount(); ++i)
        if (TfrmZIZI_ZCPM00_ZD0000::InfoOf(node->child(i)).code == code)
            return node->child(i);
    return nullptr;
}

// The index of the combo's item with that text.
void pick(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    // setCurrentIndex emits only the index-change signals, and Qt emits activated only for user
    // picks, so it is emitted here for windows that react to a user's pick.
    emit combo->activated(index);
}

} // namespace

class TestMasterDataFlow : public QObject
{
    Q_OBJECT

private slots:
    void eachCodeListAddsEditsAndDeletes_data();
    void eachCodeListAddsEditsAndDeletes();
    void supplierAndExternalUnit();
    void twoManufacturersByContinuousEntry();
    void storeRoomAndPurchaseCatalogue();
    void catalogueChildWithItsSummaryClass();
    void summaryClassTypedInTheQuickInputPanel();
    void flatEditorProposesACode();
    void twoNamesIntoAStandardClass();
    void serviceItemSharedByTwoEquipments();
    void departmentReportCategoryAndClass();
};

void TestMasterDataFlow::eachCodeListAddsEditsAndDeletes_data()
{
    // Three columns per row: the menu caption, the title the window must show, and a query that
    // reads the saved name by its code.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    // The :BH bind takes the code "91" used for every row.
    QTest::addColumn<QString>("table"); // where the entry is stored, to find it after a RollBack
    // Several lists share one table and differ only in a flag column (RCKBZ0 or ZDBZ00), so each
    // query filters on that flag as well as on SFYX00='Y'.
    const QList<std::array<const char *, 3>> kinds{
        {"资产类别字典表", "资产类别字典表", "select SBLBMC from BM_SBLB00 where SFYX00='Y' and SBLBBH=:BH"},
        {"统计分类字典表", "统计分类字典表", "select TJLBMC from BM_SBTJLB where SFYX00='Y' and TJLBBH=:BH"},
        {"国家字典表", "国家字典表", "select GJMC00 from BM_GJBM00 where SFYX00='Y' and GJBH00=:BH"},
        {"入库类型字典表", "入库类型字典表",
         "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='1' and RCLXBH=:BH"},
        {"出库类型字典表", "出库类型字典表",
         "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='2' and RCLXBH=:BH"},
        {"退货类型字典表", "退货类型字典表",
         "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='3' and RCLXBH=:BH"},
        {"退库类型字典表", "退库类型字典表",
         "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='4' and RCLXBH=:BH"},
        {"外调类型字典", "外调类别字典表",
         "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='6' and RCLXBH=:BH"},
        {"使用状态字典表", "使用状态字典表", "select SYZTMC from BM_SYZT00 where SFYX00='Y' and SYZTBH=:BH"},
        {"采购类别字典表", "采购方式字典表", "select CGFSMC from BM_CGFS00 where SFYX00='Y' and CGFSBH=:BH"},
        {"完好情况字典表", "完好情况字典表", "select WHQKMC from BM_WHQK00 where SFYX00='Y' and WHQKBH=:BH"},
        {"上报部门类别字典表", "上报类别字典表",
         "select LBMC00 from sb_BMLB00 where SFYX00='Y' and LBBH00=:BH"},
        {"计量单位字典表", "计量单位字典表",
         "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='4' and ZDBH00=:BH"},
        {"付款方式字典表", "付款方式字典表",
         "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='5' and ZDBH00=:BH"},
        {"经济用途字典表", "经济用途字典表",
         "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='6' and ZDBH00=:BH"},
        {"折旧方法字典表", "折旧方法字典表",
         "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='8' and ZDBH00=:BH"},
        {"增减方式字典表", "增减方式字典表",
         "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='A' and ZDBH00=:BH"},
        {"处置方式字典表", "处置方式字典表",
         "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='D' and ZDBH00=:BH"},
    };
    // The menu caption doubles as the row's tag.
    for (const auto &k : kinds)
        QTest::newRow(k[0]) << QString::fromUtf8(k[0]) << QString::fromUtf8(k[1]) << QString::fromUtf8(k[2]);
}

void TestMasterDataFlow::eachCodeListAddsEditsAndDeletes()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    // A new fixture per data row, so each list starts from the demo rows.
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(entry);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    const int before = window->Grid()->rowCount();
    // Each list starts with at least two demo rows.
    QVERIFY(before >= 2);
    // Save stays disabled while the window only browses.
    QVERIFY(!window->findChild<QToolButton *>(QStringLiteral("btnSave"))->isEnabled());

    // Add: code, name (Enter fills the input codes), save.
    click(window->findChild<QToolButton *>(QStringLiteral("btnAdd")));
    // Operation "1" marks adding; "0" after saving marks browsing again.
    QCOMPARE(window->Operation(), QStringLiteral("1"));
    QTest::keyClicks(window->edSBLBBH, QStringLiteral("91"));
    // The service-life edit appears only for some lists, and it is filled only where shown.
    if (window->edSYNX00->isVisible())
        window->edSYNX00->setText(QStringLiteral("8"));
    window->edSBLBMC->setText(QStringLiteral("测试条目"));
    QTest::keyClick(window->edSBLBMC, Qt::Key_Return);
    // Enter in the name builds the input code from the initials of 测试条目: "cstm".
    QCOMPARE(window->edPYBM00->text(), QStringLiteral("cstm"));
    click(window->findChild<QToolButton *>(QStringLiteral("btnSave")));
    QCOMPARE(window->Operation(), QStringLiteral("0"));
    // The saved row joins the list: one more than before.
    QCOMPARE(window->Grid()->rowCount(), before + 1);
    QVERIFY(listed(window->Grid(), "BH0000").contains(QStringLiteral("91")));
    otherWindowRollsBack();
    QCOMPARE(f.value(table, {{QStringLiteral("BH"), QStringLiteral("91")}}).toString(),
             QStringLiteral("测试条目"));

    // Edit the entry's name.
    QVERIFY(window->List()->Locate(QStringLiteral("BH0000"), QStringLiteral("91")));
    click(window->findChild<QToolButton *>(QStringLiteral("btnEdit")));
    window->edSBLBMC->setText(QStringLiteral("改过的条目"));
    window->edPYBM00->clear();
    click(window->findChild<QToolButton *>(QStringLiteral("btnSave")));
    // After saving an edit, the current row is still the edited one, code "91".
    QCOMPARE(window->edSBLBBH->text(), QStringLiteral("91")); // back on the edited row
    otherWindowRollsBack();
    QCOMPARE(f.value(table, {{QStringLiteral("BH"), QStringLiteral("91")}}).toString(),
             QStringLiteral("改过的条目"));

    // Delete it.
    Boxes boxes;
    // Answers Yes to the delete confirmation.
    boxes.yes();
    click(window->findChild<QToolButton *>(QStringLiteral("btnDel")));
    QCOMPARE(boxes.lastText(), QStringLiteral("确定要删除吗?"));
    QCOMPARE(window->Grid()->rowCount(), before);
    otherWindowRollsBack();
    // The query keeps only rows with SFYX00='Y', so null means the row is either gone or no longer
    // marked valid.
    QVERIFY(f.value(table, {{QStringLiteral("BH"), QStringLiteral("91")}}).isNull());
}

// A supplier gets the proposal one above the demo's largest code; an external unit gets its code
// from the proposal and keeps it.
void TestMasterDataFlow::supplierAndExternalUnit()
{
    MasterDataFixture f;
    auto *suppliers = f.openEntry<TfrmZIZI_CJ0000_ZD0000>(QStringLiteral("供货单位字典表"));
    QVERIFY(suppliers);
    QCOMPARE(suppliers->windowTitle(), QStringLiteral("供货单位字典表"));
    click(suppliers->findChild<QToolButton *>(QStringLiteral("btnAdd")));
    // The proposal is four digits wide: after the demo codes 1 and 2 comes "0003".
    QCOMPARE(suppliers->edBH0000->text(), QStringLiteral("0003")); // the demo's codes are 1 and 2
    // Focus starts on the code, and each Enter moves it on: code, name, country.
    QVERIFY(suppliers->edBH0000->hasFocus());
    QTest::keyClick(suppliers->edBH0000, Qt::Key_Return);
    QVERIFY(suppliers->edMC0000->hasFocus());
    suppliers->edMC0000->setText(QStringLiteral("南方医疗设备公司"));
    QTest::keyClick(suppliers->edMC0000, Qt::Key_Return);
    QVERIFY(suppliers->cbGJMC00->hasFocus());
    // The Enter in the name has filled the input code.
    QVERIFY(!suppliers->edPYBM00->text().isEmpty());
    suppliers->cbGJMC00->setEditText(QStringLiteral("中国"));
    suppliers->edLXRXM0->setText(QStringLiteral("王经理"));
    click(suppliers->findChild<QToolButton *>(QStringLiteral("btnSave")));
    QCOMPARE(suppliers->Operation(), QStringLiteral("0"));
    // The saved row stays current where the list's order puts it ("0003" before "1"), so that 修改
    // edits it.
    QCOMPARE(suppliers->Grid()->currentRow(), 0);
    QCOMPARE(suppliers->edBH0000->text(), QStringLiteral("0003"));
    click(suppliers->findChild<QToolButton *>(QStringLiteral("btnEdit")));
    suppliers->edLXRXM0->setText(QStringLiteral("李经理"));
    click(suppliers->findChild<QToolButton *>(QStringLiteral("btnSave")));
    QCOMPARE(suppliers->edBH0000->text(), QStringLiteral("0003"));
    otherWindowRollsBack();
    QCOMPARE(
        f.rows(QStringLiteral("select CJBH00 || '/' || CJMC00 || '/' || nvl(LXRXM0, '-') || '/' || GJMC00 "
                              "from BM_CJ0000 where SFYX00='Y' order by CJBH00")),
        QStringList({QStringLiteral("0003/南方医疗设备公司/李经理/中国"),
                     QStringLiteral("1/华东医疗器械有限公司/周经理/中国"),
                     QStringLiteral("2/北方办公设备公司/孙主管/中国")}));

    // The menu caption and the window title differ for this list.
    auto *units = f.openEntry<TfrmZIZI_WDDW00_ZD0000>(QStringLiteral("外调单位字典"));
    QVERIFY(units);
    QCOMPARE(units->windowTitle(), QStringLiteral("外调单位字典表"));
    click(units->findChild<QToolButton *>(QStringLiteral("btnAdd")));
    QCOMPARE(units->edBH0000->text(), QStringLiteral("0002"));
    // Here the proposed code is read-only; the user cannot change it.
    QVERIFY(units->edBH0000->isReadOnly());
    QVERIFY(units->edMC0000->hasFocus());
    // Typed past the length of the column, the name stops at it and is kept as it shows.
    const QString typed = QStringLiteral("County Hospital ") + QString(60, QLatin1Char('x'));
    QTest::keyClicks(units->edMC0000, typed);
    const QString name = typed.left(ColumnLengths::kName);
    QCOMPARE(units->edMC0000->text(), name);
    click(units->findChild<QToolButton *>(QStringLiteral("btnSave")));
    otherWindowRollsBack();
    QCOMPARE(
        f.value(QStringLiteral("select WDDWBH from SB_WDDW00 where WDDWMC=:N"), {{QStringLiteral("N"), name}})
            .toString(),
        QStringLiteral("0002"));
}

// Two manufacturers entered in one go: Enter past the last column stores the row and appends the
// next code.
void TestMasterDataFlow::twoManufacturersByContinuousEntry()
{
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmZIZI_SCCJWH>(QStringLiteral("生产厂家字典表"));
    QVERIFY(window);
    // The driver addresses cells of the grid "DBGridEh1" by field name; row -1 in its calls means
    // the last row.
    WindowDriver d(window, "DBGridEh1");
    const int before = d.rowCount();
    d.click("BtnAdd");
    // Mode 1 is adding; BtnAdd appends an empty row carrying the next code.
    QCOMPARE(window->Mode(), 1);
    QCOMPARE(d.rowCount(), before + 1);
    QCOMPARE(d.cellText(d.rowCount() - 1, "SCCJBH"), QStringLiteral("2")); // the demo's code is 1
    QVERIFY(d.setCell(-1, "SCCJZW", QStringLiteral("迈瑞医疗")));
    // Setting the Chinese name fills PYSM00 with its initials.
    QCOMPARE(d.cellText(d.rowCount() - 1, "PYSM00"), QStringLiteral("mryl"));
    // Enter in an empty country cell puts 中国.
    d.typeInCell(-1, "GJMC00", Qt::Key_Return); // no country yet: 中国
    QCOMPARE(d.cellText(d.rowCount() - 1, "GJMC00"), QStringLiteral("中国"));
    // Enter in the last column stores the row before any Save and appends a row with code "3".
    d.typeInCell(-1, "SCCJYW", Qt::Key_Return); // the last column: stored, next row appended
    QCOMPARE(d.rowCount(), before + 2);
    QCOMPARE(d.cellText(d.rowCount() - 1, "SCCJBH"), QStringLiteral("3"));
    // Read without a rollback: the stored row can already be seen on the shared connection.
    QCOMPARE(f.value(QStringLiteral("select SCCJZW from BM_SBSCCJ where SCCJBH='2'")).toString(),
             QStringLiteral("迈瑞医疗"));
    QVERIFY(d.setCell(-1, "SCCJZW", QStringLiteral("鱼跃医疗")));
    d.typeInCell(-1, "GJMC00", Qt::Key_Return);
    d.click("BtnSave");
    QCOMPARE(window->Mode(), 0);
    otherWindowRollsBack();
    // Both rows carry country code 156, the one stored with 中国.
    QCOMPARE(f.rows(QStringLiteral("select SCCJBH || ':' || SCCJZW || ':' || GJBH00 from BM_SBSCCJ "
                                   "where SCCJBH in ('2','3') order by SCCJBH")),
             QStringList({"2:迈瑞医疗:156", "3:鱼跃医疗:156"}));
}

void TestMasterDataFlow::storeRoomAndPurchaseCatalogue()
{
    MasterDataFixture f;
    auto *rooms = f.openEntry<TFrmZIZI_SBKF00_ZD0000>(QStringLiteral("设备库房字典"));
    QVERIFY(rooms);
    WindowDriver r(rooms, "DBGridEh1");
    r.click("BtnAdd");
    // The room's sequence number, read back below as SXH000='2'.
    QTest::keyClicks(rooms->edSXH000, QStringLiteral("2"));
    QTest::keyClick(rooms->edSXH000, Qt::Key_Return);
    QVERIFY(rooms->InpEdtKF->hasFocus());
    // Picks the department row 心内科 / 301 in the input edit's list; the room takes its code and
    // name from it.
    r.choose("InpEdtKF", {QStringLiteral("心内科"), QStringLiteral("301")});
    // The checked box is stored in TSQLSH as "1".
    rooms->chkTSQLSH->setChecked(true);
    r.click("BtnSave");
    QCOMPARE(rooms->Mode(), 0);
    otherWindowRollsBack();
    QCOMPARE(f.value(QStringLiteral(
                         "select KFBMBH || ':' || KFBMMC || ':' || TSQLSH from bm_sbkfb0 where SXH000='2'"))
                 .toString(),
             QStringLiteral("301:心内科:1"));

    auto *catalogue = f.openEntry<TfrmZIZI_CGML00_ZD0000>(QStringLiteral("采购品名字典表"));
    QVERIFY(catalogue);
    WindowDriver c(catalogue, "DBGridEh1");
    c.click("btnAdd");
    // Adding puts focus on the purchase method first.
    QVERIFY(catalogue->edCGFSMC->hasFocus());
    pick(catalogue->edCGFSMC, QStringLiteral("询价采购"));
    catalogue->edSBMC00->setFocus();
    // Takes the listed item's row values, ending in SBID00 1003, which the catalogue entry is
    // looked up by below.
    c.choose("edSBMC00", {QStringLiteral("输液泵"), QStringLiteral("02020001"), QString(), QString(),
                          QStringLiteral("台"), QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("1"),
                          QStringLiteral("1003")});
    c.click("btnSave");
    QCOMPARE(catalogue->Operation(), QStringLiteral("0"));
    QVERIFY(listed(catalogue->Grid(), "SBMC00").contains(QStringLiteral("输液泵")));
    otherWindowRollsBack();
    // The view gives the entry's purchase method by name.
    QCOMPARE(f.value(QStringLiteral("select CGFSMC from VW_SB_CGMU00 where SBID00=1003")).toString(),
             QStringLiteral("询价采购"));
}

// A first child under a leaf of the catalogue: the proposal, the summary class from the
// quick-input panel, the parent flagged "1"; deleting it flags the parent "0" again.
void TestMasterDataFlow::catalogueChildWithItsSummaryClass()
{
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmZIZI_ZCPM00_ZD0000>(QStringLiteral("资产品名字典表"));
    QVERIFY(window);
    QTreeWidget *tree = window->TrvDept;
    QCOMPARE(window->Root()->text(0), QStringLiteral("Pendrake医院"));
    QTreeWidgetItem *node = window->Root();
    // Clicking each node loads its children, so the codes must be walked in order from the top;
    // node ends on leaf 02010001.
    for (const char *code : {"02", "0201", "020100", "02010001"}) {
        node = childByCode(node, QLatin1String(code));
        QVERIFY2(node, code);
        clickNode(tree, node);
    }
    QCOMPARE(window->edSBMC00->text(), QStringLiteral("心电监护仪"));
    // FLAG00 "0" marks a node without children.
    QCOMPARE(f.value(QStringLiteral("select FLAG00 from BM_SBBM00 where SBBH00='02010001'")).toString(),
             QStringLiteral("0"));
    // the documents' lines carry the name: it is not deleted
    {
        Boxes boxes;
        boxes.ok();
        click(window->BtnDelete);
        QVERIFY2(boxes.lastText().startsWith(QStringLiteral("资产名称“心电监护仪”还在使用，不能删除：")),
                 qPrintable(boxes.lastText()));
        // The refused delete leaves the row and the shown entry in place.
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBBM00 where SBBH00='02010001'")), 1);
        QCOMPARE(window->edSBMC00->text(), QStringLiteral("心电监护仪"));
    }

    click(window->btnAdd);
    // The first child's code is the parent's code plus "01": 02010001 gives 0201000101.
    QCOMPARE(window->edSBBH00->text(), QStringLiteral("0201000101"));
    // The tree stays locked while the new entry is edited, and is freed by saving.
    QVERIFY(window->TreeLocked());
    QVERIFY(window->edSBMC00->hasFocus());
    window->edSBMC00->setText(QStringLiteral("中央监护站"));
    pick(window->cbSBLBID, QStringLiteral("专用设备"));
    pick(window->cbTJLBID, QStringLiteral("医疗设备"));
    window->edFLMC00->setFocus(); // leaving the name fills the input codes and the standard name
    QCOMPARE(window->edSBGFMC->text(), QStringLiteral("中央监护站"));
    // A digit key in the summary class opens the quick-input panel with that key in its input
    // line.
    QTest::keyClick(window->edFLMC00, Qt::Key_0);
    QVERIFY(window->ImeList->isVisible());
    QCOMPARE(window->ImeList->InputLine()->text(), QStringLiteral("0"));
    QTest::keyClick(window->ImeList->InputLine(), Qt::Key_Down);
    // Down moves into the panel's rows; the result is checked with QTRY because the chosen row
    // reaches the edit later.
    QTest::keyClick(window->ImeList->Grid(), Qt::Key_Return); // to the input line, which takes the row
    QTRY_COMPARE(window->edFLMC00->text(), QStringLiteral("医用光学器具"));
    // FLSBID holds the id of the chosen summary class.
    QCOMPARE(window->edFLSBID->text(), QStringLiteral("2"));
    click(window->btnSave);
    QCOMPARE(ProductDictEditMode, QStringLiteral("BROWSE"));
    QVERIFY(!window->TreeLocked());
    otherWindowRollsBack();
    // CKBH00 is 201, the store logged in to; a new child has no children, so its FLAG00 is "0".
    QCOMPARE(f.value(QStringLiteral(
                         "select SBMC00 || ':' || FLSBID || ':' || CKBH00 || ':' || FLAG00 from BM_SBBM00 "
                         "where SBBH00='0201000101'"))
                 .toString(),
             QStringLiteral("中央监护站:2:201:0"));
    // Saving the child set the parent's flag to "1", in the table and in the tree node's info
    // alike.
    QCOMPARE(f.value(QStringLiteral("select FLAG00 from BM_SBBM00 where SBBH00='02010001'")).toString(),
             QStringLiteral("1"));
    QCOMPARE(window->InfoOf(node).flag, QStringLiteral("1"));

    QTreeWidgetItem *child = childByCode(node, QStringLiteral("0201000101"));
    QVERIFY(child);
    clickNode(tree, child);
    Boxes boxes;
    boxes.yes();
    click(window->BtnDelete);
    QCOMPARE(boxes.lastText(), QStringLiteral("真得要删除记录吗?\n删除将可能引起统计错误！"));
    otherWindowRollsBack();
    QVERIFY(f.value(QStringLiteral("select 1 from BM_SBBM00 where SBBH00='0201000101'")).isNull());
    QCOMPARE(f.value(QStringLiteral("select FLAG00 from BM_SBBM00 where SBBH00='02010001'")).toString(),
             QStringLiteral("0"));
    // Deleting the only child also removes it from the tree and sets the parent's flag back to
    // "0".
    QCOMPARE(node->childCount(), 0);
}

// The flat editor proposes the next code of the chosen category and statistics category.
// The summary class typed as the user types: the first key opens the panel with it, the next ones
// follow into its input line and narrow the rows; Esc takes nothing, Enter takes the first row and
// goes on.
void TestMasterDataFlow::summaryClassTypedInTheQuickInputPanel()
{
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmZIZI_ZCPM00_ZD0000>(QStringLiteral("资产品名字典表"));
    QVERIFY(window);
    QTreeWidgetItem *node = window->Root();
    // The same walk as before, down to leaf 02010001.
    for (const char *code : {"02", "0201", "020100", "02010001"}) {
        node = childByCode(node, QLatin1String(code));
        QVERIFY2(node, code);
        clickNode(window->TrvDept, node);
    }
    click(window->btnAdd);
    window->edSBMC00->setText(QStringLiteral("中央监护站"));
    pick(window->cbSBLBID, QStringLiteral("专用设备"));
    pick(window->cbTJLBID, QStringLiteral("医疗设备"));
    // A driver without a grid, used only for typing, focus and edit texts.
    WindowDriver d(window);

    // The first key opens the panel, and the second follows into its input line.
    d.typeInto("edFLMC00", QStringLiteral("01"));
    QVERIFY(window->ImeList->isVisible());
    QCOMPARE(window->ImeList->InputLine()->text(), QStringLiteral("01"));
    // Escape closes the panel and takes nothing: both the name and the id stay empty.
    WindowDriver::key(Qt::Key_Escape);
    QTRY_VERIFY(!window->ImeList->isVisible());
    QCOMPARE(d.textOf("edFLMC00"), QString());
    QCOMPARE(d.textOf("edFLSBID"), QString());

    d.typeInto("edFLMC00", QStringLiteral("03"));
    QVERIFY(window->ImeList->isVisible());
    QCOMPARE(window->ImeList->InputLine()->text(), QStringLiteral("03"));
    // "03" narrows the panel to a single row.
    QTRY_COMPARE(window->ImeList->Grid()->rowCount(), 1);
    // Enter takes that row and moves focus on from the edit.
    WindowDriver::enter();
    QTRY_COMPARE(d.textOf("edFLMC00"), QStringLiteral("办公及计算机设备"));
    QVERIFY(!window->ImeList->isVisible());
    QCOMPARE(d.textOf("edFLSBID"), QStringLiteral("3"));
    QTRY_VERIFY(d.focusedName() != QStringLiteral("edFLMC00")); // Enter went on
    click(window->btnSave);
    otherWindowRollsBack();
    QCOMPARE(f.value(QStringLiteral("select FLSBID from BM_SBBM00 where SBBH00='0201000101'")).toString(),
             QStringLiteral("3"));
}

void TestMasterDataFlow::flatEditorProposesACode()
{
    MasterDataFixture f;
    // The parameter is set before the window opens.
    Param_SB_SBBM_SFZDSCLX = QStringLiteral("Y");
    auto *window = f.openEntry<TfrmZIZI_ZCPM00_YLZD00>(QStringLiteral("资产品名编码"));
    QVERIFY(window);
    QVERIFY(window->findChild<QStatusBar *>(QStringLiteral("StatusBar1"))
                ->currentMessage()
                .startsWith(QStringLiteral("品名名称共有: ")));
    click(window->findChild<QToolButton *>(QStringLiteral("btnAdd")));
    pick(window->edLBMC00, QStringLiteral("专用设备"));
    pick(window->edTJLBMC, QStringLiteral("医疗设备"));
    // The proposal is one above the largest code of the chosen category pair: 02020001 gives
    // 02020002.
    QCOMPARE(window->edSBBH00->text(), QStringLiteral("02020002")); // the pair's largest is 02020001
    // The window fills SYLX00 itself; the test never types it.
    QCOMPARE(window->edSYLX00->text(), QStringLiteral("6"));
    window->edSBMC00->setText(QStringLiteral("注射泵"));
    window->eBZ0000->setText(QStringLiteral("含支架"));
    click(window->findChild<QToolButton *>(QStringLiteral("btnSave")));
    QCOMPARE(window->Operation(), QStringLiteral("0"));
    otherWindowRollsBack();
    // The standard name was not typed, so it is stored equal to the name.
    QCOMPARE(f.value(QStringLiteral("select SBMC00 || ':' || SBGFMC || ':' || BZ0000 from BM_SBBM00 "
                                    "where SBBH00='02020002'"))
                 .toString(),
             QStringLiteral("注射泵:注射泵:含支架"));
}

void TestMasterDataFlow::twoNamesIntoAStandardClass()
{
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmZIZI_BZFL00_ZD0000>(QStringLiteral("标准分类字典表"));
    QVERIFY(window);
    WindowDriver d(window, "DBGridEh1");
    // Choosing both categories fills the grid with that pair's rows.
    pick(window->cbSBLB, QStringLiteral("专用设备"));
    pick(window->cbTJLB, QStringLiteral("医疗设备"));
    const QStringList codes = listed(window->findChild<DataGrid *>(QStringLiteral("DBGridEh1")), "SBBH00");
    QCOMPARE(codes.size(), 8); // the names and the catalogue nodes above them
    auto *tree = d.find<QTreeWidget>("TreeView1");
    // The first top-level item, its first child, then that child's first child: the class the two
    // names go into.
    QTreeWidgetItem *classNode = tree->topLevelItem(0)->child(0)->child(0);
    QCOMPARE(classNode->text(0), QStringLiteral("监护诊断设备"));
    tree->setCurrentItem(classNode);
    // Rows are found by their position in the list read above, so this relies on the grid keeping
    // that order.
    QVERIFY(d.setCell(codes.indexOf(QStringLiteral("02010001")), "XZFLAG", QStringLiteral("1")));
    QVERIFY(d.setCell(codes.indexOf(QStringLiteral("02020001")), "XZFLAG", QStringLiteral("1")));
    Boxes boxes;
    boxes.ok();
    d.click("btnSave");
    QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
    const int first = codes.indexOf(QStringLiteral("02010001"));
    QCOMPARE(d.cellText(first, "LBMC00"), QStringLiteral("监护诊断设备"));
    // After saving, the rows show the class name and their tick is reset to "0".
    QCOMPARE(d.cell(first, "XZFLAG").toString(), QStringLiteral("0"));
    otherWindowRollsBack();
    // Both names are stored under LBID00 '101', the id expected for the chosen class.
    QCOMPARE(f.rows(QStringLiteral("select SBBH00 from BM_SBBM00 where LBID00='101' order by SBBH00")),
             QStringList({"02010001", "02020001"}));
}

// A service item performed by two equipments at 0.5 each: the shares add up, nothing is asked.
void TestMasterDataFlow::serviceItemSharedByTwoEquipments()
{
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmSB_XMSBDY>(QStringLiteral("设备项目对应"));
    QVERIFY(window);
    WindowDriver d(window, "DBGridEh1");
    // Choosing the department comes before adding, so the new rows belong to it; they are read
    // back below with KSBH00 301.
    pick(window->CmbKS, QStringLiteral("心内科"));
    d.click("BtnAdd");
    // Typing "xd" in the cell's input edit picks 心电监护; an empty result is expected from each
    // choice.
    QCOMPARE(d.chooseInCell(-1, "ZLXMJC", "EditZLXM", QStringLiteral("xd")), QString());
    QCOMPARE(d.cellText(d.rowCount() - 1, "ZLXMJC"), QStringLiteral("心电监护"));
    QCOMPARE(d.chooseInCell(-1, "SBMC00", "EditSB", QStringLiteral("xdjhy")), QString());
    // Choosing the equipment also fills its model.
    QCOMPARE(d.cellText(d.rowCount() - 1, "XH0000"), QStringLiteral("A型"));
    QVERIFY(d.setCell(-1, "BL0000", QStringLiteral("0.5")));
    // A second line for the same item with another equipment.
    QVERIFY(d.nextLine());
    QCOMPARE(d.chooseInCell(-1, "ZLXMJC", "EditZLXM", QStringLiteral("xd")), QString());
    QCOMPARE(d.chooseInCell(-1, "SBMC00", "EditSB", QStringLiteral("dlx")), QString());
    QVERIFY(d.setCell(-1, "BL0000", QStringLiteral("0.5")));
    Boxes boxes;
    boxes.ok();
    d.click("BtnSave");
    // The two shares add up to 1, so the only box is the success message.
    QCOMPARE(boxes.lastText(), QStringLiteral("保存成功！"));
    QCOMPARE(window->Mode(), 0);
    otherWindowRollsBack();
    QCOMPARE(f.rows(QStringLiteral(
                 "select ZLXMJC || ':' || SBMC00 || ':' || KSBH00 from SB_SBXMDY where BL0000=0.5 "
                 "order by SBID00")),
             QStringList({"心电监护:心电监护仪:301", "心电监护:导联线:301"}));
}

// A department gets a report category; another becomes 医疗技术 ("2").
void TestMasterDataFlow::departmentReportCategoryAndClass()
{
    MasterDataFixture f;
    auto *categories = f.openEntry<TfrmSB_BMLBDY>(QStringLiteral("上报部门类别对应"));
    QVERIFY(categories);
    WindowDriver c(categories, "DBGridEh1");
    // Locating the department makes its row current, so the edit goes to that row.
    QVERIFY(categories->List()->Locate(QStringLiteral("BMMC00"), QStringLiteral("心内科")));
    const int row = categories->Grid()->currentRow();
    c.click("BtnEdit");
    // Typing "0" in the category cell chooses 临床科室.
    QCOMPARE(c.chooseInCell(row, "BMLBMC", "EdtBMLB", QStringLiteral("0")), QString());
    QCOMPARE(c.cellText(row, "BMLBMC"), QStringLiteral("临床科室"));
    Boxes boxes;
    boxes.ok();
    c.click("BtnSave");
    QCOMPARE(boxes.lastText(), QStringLiteral("保存成功！"));
    otherWindowRollsBack();
    QCOMPARE(f.value(QStringLiteral("select BMLBMC from qv_sb.sb_bmflb0 where bmbh00=301")).toString(),
             QStringLiteral("临床科室"));

    auto *classes = f.openEntry<TfrmSB_BMFLDY>(QStringLiteral("科室分类定义维护"));
    QVERIFY(classes);
    WindowDriver k(classes, "DBGridEh1");
    // 设备科 is department 101, checked in BM_BMBM00 below.
    QVERIFY(classes->List()->Locate(QStringLiteral("BMMC00"), QStringLiteral("设备科")));
    const int finance = classes->Grid()->currentRow();
    k.click("BtnEdit");
    QVERIFY(k.setCell(finance, "KSFLBH", QStringLiteral("2")));
    // The cell takes the code "2" and shows its name, 医疗技术; the code is what gets stored.
    QCOMPARE(k.cellText(finance, "KSFLBH"), QStringLiteral("医疗技术"));
    k.click("BtnSave");
    QCOMPARE(classes->Mode(), 0);
    otherWindowRollsBack();
    QCOMPARE(f.value(QStringLiteral("select KSFLBH from BM_BMBM00 where BMBH00=101")).toString(),
             QStringLiteral("2"));
}

QTEST_MAIN(TestMasterDataFlow)
#include "tst_masterdataflow.moc"
