// Master data on the demo database, through the windows as DEMO opens them from the menu
// 系统初始化: the eighteen code lists, suppliers and external units, manufacturers by continuous entry,
// a store room and a purchase-catalogue entry, a child in the catalogue tree with its summary class
// from the quick-input panel, a code proposed by the flat editor, two names put into a standard
// class, and the department mappings. Every change survives another window's "RollBack".
#include "MasterDataFixture.h"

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

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Another window ends the shared transaction.
void otherWindowRollsBack()
{
    ExecSQLText(QStringLiteral("RollBack"));
}

// The codes the list of a dictionary window shows.
QStringList listed(DataGrid *grid, const char *field)
{
    QStringList values;
    const int column = grid->columnIndexByField(QLatin1String(field));
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->cellText(row, column);
    return values;
}

void click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestMasterDataFlow : public QObject
{
    Q_OBJECT

private slots:
    void eachCodeListAddsEditsAndDeletes_data();
    void eachCodeListAddsEditsAndDeletes();
};

void TestMasterDataFlow::eachCodeListAddsEditsAndDeletes_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table"); // where the entry is stored, to find it after a RollBack
    const QList<std::array<const char *, 3>> kinds{
        {"资产类别字典表", "资产类别字典表", "select SBLBMC from BM_SBLB00 where SFYX00='Y' and SBLBBH=:BH"},
        {"统计分类字典表", "统计分类字典表", "select TJLBMC from BM_SBTJLB where SFYX00='Y' and TJLBBH=:BH"},
        {"国家字典表", "国家字典表", "select GJMC00 from BM_GJBM00 where SFYX00='Y' and GJBH00=:BH"},
        {"入库类型字典表", "入库类型字典表", "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='1' and RCLXBH=:BH"},
        {"出库类型字典表", "出库类型字典表", "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='2' and RCLXBH=:BH"},
        {"退货类型字典表", "退货类型字典表", "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='3' and RCLXBH=:BH"},
        {"退库类型字典表", "退库类型字典表", "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='4' and RCLXBH=:BH"},
        {"外调类型字典", "外调类别字典表", "select RCLXMC from BM_RCKLX0 where SFYX00='Y' and RCKBZ0='6' and RCLXBH=:BH"},
        {"使用状态字典表", "使用状态字典表", "select SYZTMC from BM_SYZT00 where SFYX00='Y' and SYZTBH=:BH"},
        {"采购类别字典表", "采购方式字典表", "select CGFSMC from BM_CGFS00 where SFYX00='Y' and CGFSBH=:BH"},
        {"完好情况字典表", "完好情况字典表", "select WHQKMC from BM_WHQK00 where SFYX00='Y' and WHQKBH=:BH"},
        {"上报部门类别字典表", "上报类别字典表", "select LBMC00 from sb_BMLB00 where SFYX00='Y' and LBBH00=:BH"},
        {"计量单位字典表", "计量单位字典表", "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='4' and ZDBH00=:BH"},
        {"付款方式字典表", "付款方式字典表", "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='5' and ZDBH00=:BH"},
        {"经济用途字典表", "经济用途字典表", "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='6' and ZDBH00=:BH"},
        {"折旧方法字典表", "折旧方法字典表", "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='8' and ZDBH00=:BH"},
        {"增减方式字典表", "增减方式字典表", "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='A' and ZDBH00=:BH"},
        {"处置方式字典表", "处置方式字典表", "select ZDMC00 from BM_ZDZH00 where SFYX00='Y' and ZDBZ00='D' and ZDBH00=:BH"},
    };
    for (const auto &k : kinds)
        QTest::newRow(k[0]) << QString::fromUtf8(k[0]) << QString::fromUtf8(k[1]) << QString::fromUtf8(k[2]);
}

void TestMasterDataFlow::eachCodeListAddsEditsAndDeletes()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    MasterDataFixture f;
    auto *window = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(entry);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), caption);
    const int before = window->Grid()->rowCount();
    QVERIFY(before >= 2);
    QVERIFY(!window->findChild<QToolButton *>(QStringLiteral("btnSave"))->isEnabled());

    // Add: code, name (Enter fills the input codes), save.
    click(window->findChild<QToolButton *>(QStringLiteral("btnAdd")));
    QCOMPARE(window->Operation(), QStringLiteral("1"));
    QTest::keyClicks(window->edSBLBBH, QStringLiteral("91"));
    if (window->edSYNX00->isVisible())
        window->edSYNX00->setText(QStringLiteral("8"));
    window->edSBLBMC->setText(QStringLiteral("测试条目"));
    QTest::keyClick(window->edSBLBMC, Qt::Key_Return);
    QCOMPARE(window->edPYBM00->text(), QStringLiteral("cstm"));
    click(window->findChild<QToolButton *>(QStringLiteral("btnSave")));
    QCOMPARE(window->Operation(), QStringLiteral("0"));
    QCOMPARE(window->Grid()->rowCount(), before + 1);
    QVERIFY(listed(window->Grid(), "BH0000").contains(QStringLiteral("91")));
    otherWindowRollsBack();
    QCOMPARE(f.value(table, {{QStringLiteral("BH"), QStringLiteral("91")}}).toString(), QStringLiteral("测试条目"));

    // Edit the entry's name.
    QVERIFY(window->List()->Locate(QStringLiteral("BH0000"), QStringLiteral("91")));
    click(window->findChild<QToolButton *>(QStringLiteral("btnEdit")));
    window->edSBLBMC->setText(QStringLiteral("改过的条目"));
    window->edPYBM00->clear();
    click(window->findChild<QToolButton *>(QStringLiteral("btnSave")));
    QCOMPARE(window->edSBLBBH->text(), QStringLiteral("91")); // back on the edited row
    otherWindowRollsBack();
    QCOMPARE(f.value(table, {{QStringLiteral("BH"), QStringLiteral("91")}}).toString(), QStringLiteral("改过的条目"));

    // Delete it.
    Boxes boxes;
    boxes.yes();
    click(window->findChild<QToolButton *>(QStringLiteral("btnDel")));
    QCOMPARE(boxes.lastText(), QStringLiteral("确定要删除吗?"));
    QCOMPARE(window->Grid()->rowCount(), before);
    otherWindowRollsBack();
    QVERIFY(f.value(table, {{QStringLiteral("BH"), QStringLiteral("91")}}).isNull());
}

QTEST_MAIN(TestMasterDataFlow)
#include "tst_masterdataflow.moc"
