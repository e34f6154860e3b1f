// The master-data windows beyond their main roads: the dictionary pattern's modes, questions,
// refusals and Enter steps; codes another workstation took meanwhile; the catalogue tree's
// refusals, lock, flags and the asset-record window; the flat and grid editors; the manufacturers'
// checks, clash and print; store rooms, purchase catalogue, shares and the standard classes'
// refusals.
#include "MasterDataFixture.h"
#include "RegisterInvariants.h"

#include "DataGrid.h"
#include "FineIme.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "PdfTools.h"
#include "ReportPreviewDialog.h"
#include "ReportRenderer.h"
#include "StoredProc.h"
#include "UnitFrmZIZI_SBKF00_ZD0000.h"
#include "UnitPrintGrid.h"
#include "UnitSB_XMSBDY.h"
#include "UnitSheetCommands.h"
#include "UnitZIZI_BZFL00_ZD0000.h"
#include "UnitZIZI_CGML00_ZD0000.h"
#include "UnitZIZI_CJ0000_ZD0000.h"
#include "UnitZIZI_SCCJWH.h"
#include "UnitZIZI_WDDW00_ZD0000.h"
#include "UnitZIZI_ZCLB00_ZD0000.h"
#include "UnitZIZI_ZCPM00_YLZD00.h"
#include "UnitZIZI_ZCPM00_ZD0000.h"
#include "UnitZIZI_ZCPM00_ZD0000_EDIT.h"
#include "DateRoutines.h"
#include "F1Book.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

namespace {

void click(QWidget *window, const char *button)
{
    QAbstractButton *b = window->findChild<QAbstractButton *>(QLatin1String(button));
    if (!b)
        qFatal("no button %s", button);
    QTest::mouseClick(b, Qt::LeftButton);
}

bool enabled(QWidget *window, const char *button)
{
    return window->findChild<QAbstractButton *>(QLatin1String(button))->isEnabled();
}

void pick(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// Opens the tree along the codes and returns the last node.
QTreeWidgetItem *openAlong(TfrmZIZI_ZCPM00_ZD0000 *window, const QStringList &codes)
{
    QTreeWidgetItem *node = window->Root();
    for (const QString &code : codes) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; node && i < node->childCount(); ++i)
            if (TfrmZIZI_ZCPM00_ZD0000::InfoOf(node->child(i)).code == code)
                next = node->child(i);
        if (!next)
            return nullptr;
        node = next;
        clickNode(window->TrvDept, node);
    }
    return node;
}

// The asset-record window stands in as a plain window that keeps what it was given.
void registerAssetRecordWindow(WindowRegistry &registry)
{
    registry.registerClass(QStringLiteral("TfrmZIZI_DAXX00_INFO01"), [] {
        auto *w = new QWidget;
        w->setWindowTitle(QStringLiteral("固定资产档案信息"));
        return w;
    });
}

QString presetOfLastChild(MasterDataFixture &f)
{
    const QList<QWidget *> children = f.main->ChildWindows();
    return children.isEmpty() ? QString() : children.last()->property("PresetAssetCode").toString();
}

// A supplier stored by another workstation, committed there.
void supplierStoredElsewhere(HisConnection &db, const QString &code, const QString &name)
{
    StoredProc proc(&db, QStringLiteral("SP_SB_CJ0000_EDIT00"));
    proc.setParam(QStringLiteral("AD_CJID00"), 0.0);
    proc.setParam(QStringLiteral("AS_CJBH00"), code);
    proc.setParam(QStringLiteral("AS_CJMC00"), name);
    proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
    proc.ExecProc();
    QVERIFY(proc.paramText(QStringLiteral("AS_YHMSG0")).isEmpty());
    db.commit();
}

} // namespace

class TestMasterDataWindows : public QObject
{
    Q_OBJECT

private slots:
    // --- the dictionary pattern, on the code lists --------------------------------------------------

    void dictionaryRequiredFieldsAndQuestions()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("国家字典表"));
        QVERIFY(enabled(w, "btnEdit") && enabled(w, "btnDel") && !enabled(w, "btnSave") &&
                !enabled(w, "BtnCancel"));
        QVERIFY(w->edSBLBBH->isReadOnly());

        Boxes boxes;
        click(w, "btnAdd");
        QVERIFY(!w->edSBLBBH->isReadOnly());
        QVERIFY(!enabled(w, "btnAdd") && !enabled(w, "btnEdit") && !enabled(w, "btnDel"));
        boxes.ok();
        click(w, "btnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("编码内容不能为空,系统操作非法!"));
        QCOMPARE(boxes.lastCaption(), QStringLiteral("提示"));
        QVERIFY(w->edSBLBBH->hasFocus());
        w->edSBLBBH->setText(QStringLiteral("392"));
        boxes.ok();
        click(w, "btnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("名称内容不能为空,系统操作非法!"));
        QVERIFY(w->edSBLBMC->hasFocus());
        QCOMPARE(w->Operation(), QStringLiteral("1"));

        // Entering the grid with an input pending asks; No drops the input.
        w->edSBLBBH->setText(QStringLiteral("392"));
        boxes.no();
        w->Grid()->setFocus();
        QCOMPARE(boxes.lastText(), QStringLiteral("您所操作的尚未保存,是否要先保存后再继续？"));
        QCOMPARE(w->Operation(), QStringLiteral("0"));
        QVERIFY(w->edSBLBBH->text() != QStringLiteral("392"));

        // Moving in the grid while adding ends the add without a question.
        click(w, "btnAdd");
        w->edSBLBBH->setText(QStringLiteral("392"));
        w->List()->Next();
        QCOMPARE(w->Operation(), QStringLiteral("0"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_GJBM00 where GJBH00='392'")), 0);
        QCOMPARE(boxes.pending(), 0);
    }

    // A notch of the wheel over the grid while adding or editing leaves the row and the typed entry
    // as they are (no add or edit is dropped without a word); in browse mode it moves the row.
    void wheelKeepsAnEntryInProgress()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("国家字典表"));
        QWidget *viewport = w->Grid()->viewport();
        const auto notch = [viewport] {
            const QPointF at = viewport->rect().center();
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        };
        for (const char *mode : {"btnAdd", "btnEdit"}) {
            click(w, mode);
            QTest::keyClicks(w->edSBLBBH, QStringLiteral("392"));
            const QString operation = w->Operation();
            notch();
            QCOMPARE(w->Grid()->currentRow(), 0);
            QCOMPARE(w->Operation(), operation);
            QVERIFY(w->edSBLBBH->text().endsWith(QStringLiteral("392")));
            click(w, "BtnCancel");
        }
        notch();
        QCOMPARE(w->Grid()->currentRow(), 1);
    }

    // The procedure refuses a code the list holds: the error dialog shows both texts, the window
    // stays in its mode with the typed values, and nothing is stored.
    void refusalKeepsTheModeAndTheInput()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("国家字典表"));
        const int before = f.count(QStringLiteral("select count(*) from BM_GJBM00"));
        click(w, "btnAdd");
        w->edSBLBBH->setText(QStringLiteral("156"));
        w->edSBLBMC->setText(QStringLiteral("又一个中国"));
        Boxes boxes;
        QString caption;
        QString detail;
        boxes.expectErrorDialog(&caption, &detail);
        click(w, "btnSave");
        QCOMPARE(caption, QStringLiteral("操作失败"));
        QVERIFY(detail.contains(QLatin1String("GJBH00")));
        QCOMPARE(w->Operation(), QStringLiteral("1"));
        QCOMPARE(w->FailedFlag(), QStringLiteral("1"));
        QCOMPARE(w->edSBLBMC->text(), QStringLiteral("又一个中国"));
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_GJBM00")), before);
    }

    // Enter moves on only from a filled edit: code -> service life (kind 1) -> name -> pinyin
    // (both input codes filled) -> wubi -> code.
    void enterSteps()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("统计分类字典表"));
        QVERIFY(w->edSYNX00->isVisible());
        QVERIFY(w->Grid()->column(w->Grid()->columnIndexByField(QStringLiteral("SYNX00"))).visible);
        click(w, "btnAdd");
        QTest::keyClick(w->edSBLBBH, Qt::Key_Return);
        QVERIFY(w->edSBLBBH->hasFocus()); // empty: stays
        QTest::keyClicks(w->edSBLBBH, QStringLiteral("09"));
        QTest::keyClick(w->edSBLBBH, Qt::Key_Return);
        QVERIFY(w->edSYNX00->hasFocus());
        w->edSYNX00->setText(QStringLiteral("8")); // kept from the row shown, as adding keeps it
        QTest::keyClick(w->edSYNX00, Qt::Key_Return);
        QVERIFY(w->edSBLBMC->hasFocus());
        w->edSBLBMC->setText(QStringLiteral("专用车辆"));
        w->edPYBM00->setText(QStringLiteral("typed"));
        w->edWBBM00->setText(QStringLiteral("typed"));
        QTest::keyClick(w->edSBLBMC, Qt::Key_Return);
        QVERIFY(w->edPYBM00->hasFocus());
        QCOMPARE(w->edPYBM00->text(), QStringLiteral("typed")); // both filled: kept
        w->edWBBM00->clear();
        QTest::keyClick(w->edPYBM00, Qt::Key_Return);
        QVERIFY(w->edWBBM00->hasFocus());
        click(w, "btnSave"); // the wubi empty: both codes made from the name
        QCOMPARE(f.value(QStringLiteral("select PYSM00 || ':' || SYNX00 from BM_SBTJLB where TJLBBH='09'"))
                     .toString(),
                 QStringLiteral("zycl:8"));
    }

    // A generic list without its caption row keeps the design caption; with the store switch "Y"
    // a new entry belongs to the login store, and other stores' entries are never listed.
    void captionFallbackAndStoreSwitch()
    {
        MasterDataFixture f;
        f.exec(QStringLiteral("delete from BM_ZDZHLB where ZDBZ00='4'"));
        f.commit();
        auto *units = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("计量单位字典表"));
        QCOMPARE(units->windowTitle(), QStringLiteral("固定资产类别字典表"));
        QCOMPARE(units->Grid()->rowCount(), 3);

        f.systemParam(QStringLiteral("ZIZI_TJYSBFLSFACKFK"), QStringLiteral("Y"));
        f.exec(QStringLiteral("insert into BM_SBLB00 (SBLBID,SBLBBH,SBLBMC,SFYX00,CKBMBH) values "
                              "(77,'77','别库类别','Y',301)"));
        f.commit();
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("资产类别字典表"));
        QVERIFY(!w->List()->Locate(QStringLiteral("BH0000"), QStringLiteral("77")));
        click(w, "btnAdd");
        w->edSBLBBH->setText(QStringLiteral("08"));
        w->edSBLBMC->setText(QStringLiteral("本库类别"));
        click(w, "btnSave");
        QCOMPARE(f.value(QStringLiteral("select CKBMBH from BM_SBLB00 where SBLBBH='08'")).toInt(), kStore);
    }

    void emptyListAndPrint()
    {
        MasterDataFixture f;
        f.exec(QStringLiteral("update BM_ZDZH00 set SFYX00='N' where ZDBZ00='5'"));
        f.commit();
        auto *empty = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("付款方式字典表"));
        QCOMPARE(empty->Grid()->rowCount(), 0);
        QVERIFY(!enabled(empty, "btnEdit") && !enabled(empty, "btnDel") && enabled(empty, "btnAdd"));

        // The print lays the list out under the caption, with the footer naming the user.
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("使用状态字典表"));
        Boxes boxes;
        QStringList texts;
        boxes.script.handleDialog([&texts](QDialog &dialog) {
            auto &sheet = static_cast<TfrmPrintGrid &>(dialog);
            for (int r = 1; r <= sheet.F1Book1->MaxRow(); ++r)
                texts << sheet.F1Book1->TextSRC(1, r, 1) + QLatin1Char('|') + sheet.F1Book1->TextSRC(1, r, 2);
            dialog.close();
        });
        click(w, "SpeedButton1");
        const QString all = texts.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("使用状态字典表")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("01|未使用")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("制表人: 演示管理员")), qPrintable(all));
    }

    // Printing the list leaves the row the user chose current: 修改 then changes that row.
    void printKeepsTheCurrentRow()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("统计分类字典表"));
        DataGrid *grid = w->Grid();
        QVERIFY(grid->rowCount() > 2);
        const int codeColumn = grid->columnIndexByField(QStringLiteral("BH0000"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(1, codeColumn)).center());
        const QString chosen = grid->cellText(1, codeColumn);
        QCOMPARE(w->edSBLBBH->text(), chosen);
        Boxes boxes;
        int printed = 0;
        boxes.script.handleDialog([&printed](QDialog &dialog) {
            printed = static_cast<TfrmPrintGrid &>(dialog).F1Book1->MaxRow();
            dialog.close();
        });
        click(w, "SpeedButton1");
        QVERIFY(printed > grid->rowCount());
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(w->List()->RecNo(), grid->queryRow(1));
        QCOMPARE(w->edSBLBBH->text(), chosen);
        click(w, "btnEdit");
        QCOMPARE(w->edSBLBBH->text(), chosen);
    }

    // --- suppliers and external units ---------------------------------------------------------------

    // Another workstation took the proposed code meanwhile: the user is told and gets a new
    // proposal; both suppliers stay with different codes.
    void supplierCodeTakenMeanwhile()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_CJ0000_ZD0000>(QStringLiteral("供货单位字典表"));
        click(w, "btnAdd");
        QCOMPARE(w->edBH0000->text(), QStringLiteral("0003"));
        w->edMC0000->setText(QStringLiteral("本站供货单位"));
        auto second = f.openSecond();
        supplierStoredElsewhere(*second, QStringLiteral("0003"), QStringLiteral("他站供货单位"));
        Boxes boxes;
        QString caption;
        QString detail;
        boxes.expectErrorDialog(&caption, &detail);
        click(w, "btnSave");
        QCOMPARE(caption, QStringLiteral("操作失败"));
        QCOMPARE(w->Operation(), QStringLiteral("1"));
        QCOMPARE(w->edBH0000->text(), QStringLiteral("0004"));
        click(w, "btnSave");
        QCOMPARE(w->Operation(), QStringLiteral("0"));
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(
            f.rows(QStringLiteral("select CJBH00 || ':' || CJMC00 from BM_CJ0000 where CJBH00 like '000%' "
                                  "order by CJBH00")),
            QStringList({"0003:他站供货单位", "0004:本站供货单位"}));
    }

    // Two workstations add an external unit on one proposal: the procedure numbers the second.
    void externalUnitsOfTwoWorkstations()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_WDDW00_ZD0000>(QStringLiteral("外调单位字典"));
        click(w, "btnAdd");
        QCOMPARE(w->edBH0000->text(), QStringLiteral("0002"));
        QTest::keyClick(w->edBH0000, Qt::Key_A);
        QCOMPARE(w->edBH0000->text(), QStringLiteral("0002")); // never typed
        w->edMC0000->setText(QStringLiteral("本站外调单位"));
        auto second = f.openSecond();
        StoredProc proc(second.get(), QStringLiteral("SP_SB_WDDW00_EDIT00"));
        proc.setParam(QStringLiteral("AD_WDDWID"), 0.0);
        proc.setParam(QStringLiteral("AS_WDDWBH"), QStringLiteral("0002"));
        proc.setParam(QStringLiteral("AS_WDDWMC"), QStringLiteral("他站外调单位"));
        proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
        proc.ExecProc();
        second->commit();
        click(w, "btnSave");
        QCOMPARE(w->Operation(), QStringLiteral("0"));
        QCOMPARE(f.rows(QStringLiteral(
                     "select WDDWBH || ':' || WDDWMC from SB_WDDW00 where WDDWID > 1 order by WDDWBH")),
                 QStringList({"0002:他站外调单位", "0003:本站外调单位"}));
    }

    // --- the catalogue tree --------------------------------------------------------------------------

    // The code computed again at save time: a child another workstation stored meanwhile under the
    // proposed code leaves this one the next.
    void catalogueChildTakenMeanwhile()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCPM00_ZD0000>(QStringLiteral("资产品名字典表"));
        QTreeWidgetItem *node = openAlong(w, {"02", "0201", "020100"});
        QVERIFY(node);
        click(w, "btnAdd");
        QCOMPARE(w->edSBBH00->text(), QStringLiteral("02010003"));
        // The tree refuses another selection while adding.
        clickNode(w->TrvDept, node);
        QCOMPARE(TfrmZIZI_ZCPM00_ZD0000::InfoOf(w->TrvDept->currentItem()).code, QStringLiteral("02010003"));
        w->edSBMC00->setText(QStringLiteral("本站新品名"));
        w->edSBGFMC->setText(QStringLiteral("本站新品名"));
        pick(w->cbSBLBID, QStringLiteral("专用设备"));
        pick(w->cbTJLBID, QStringLiteral("医疗设备"));
        auto second = f.openSecond();
        second->exec(QStringLiteral("insert into BM_SBBM00 (SBID00,SBBH00,SBMC00,SFYX00,FLAG00,CKBH00) "
                                    "values (5001,'02010003','他站新品名','Y','0',0)"));
        second->commit();
        click(w, "btnSave");
        QCOMPARE(w->edSBBH00->text(), QStringLiteral("02010004"));
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(f.rows(QStringLiteral("select SBBH00 || ':' || SBMC00 from BM_SBBM00 where SBBH00 in "
                                       "('02010003','02010004') order by SBBH00")),
                 QStringList({"02010003:他站新品名", "02010004:本站新品名"}));
    }

    void catalogueRefusals()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_ZCPM00_ZD0000>(QStringLiteral("资产品名字典表"));
        Boxes boxes;
        w->TrvDept->setCurrentItem(w->Root());
        boxes.ok();
        click(w, "btnAdd");
        QCOMPARE(boxes.lastText(), QStringLiteral("请双击左边菜单项，选择子项后再进行添加！"));
        QCOMPARE(ProductDictEditMode, QStringLiteral("BROWSE"));

        // A node with children is not deleted.
        QVERIFY(openAlong(w, {"02", "0201"}));
        boxes.ok();
        click(w, "BtnDelete");
        QCOMPARE(boxes.lastText(), QStringLiteral("该节点有具体项目，不能删除！\n请删除具体的项目！"));

        // A field the entry needs: the box, the field focused.
        click(w, "btnEdit");
        w->edSBGFMC->clear();
        boxes.ok();
        click(w, "btnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("标准的名称不能为空！"));
        QVERIFY(w->edSBGFMC->hasFocus());
        click(w, "BtnCancel");
        QCOMPARE(w->edSBGFMC->text(), QStringLiteral("监护设备"));

        // Sixteen characters or more: no child.
        f.exec(
            QStringLiteral("insert into BM_SBBM00 (SBID00,SBBH00,SBMC00,SFYX00,FLAG00,CKBH00,GJBM00) values "
                           "(6001,'0201000102030405','最深的','Y','0',0,'X')"));
        f.commit();
        click(w, "BtnRefresh");
        w->TrvDept->setCurrentItem(w->Root());
        QTreeWidgetItem *deep = new QTreeWidgetItem(w->Root()); // a node as the tree holds it
        deep->setData(0, Qt::UserRole + 1,
                      QStringList{QString(), QStringLiteral("0201000102030405"), QStringLiteral("最深的"),
                                  QString(), QStringLiteral("0"), QStringLiteral("X")});
        w->TrvDept->setCurrentItem(deep);
        boxes.ok();
        click(w, "btnAdd");
        QCOMPARE(boxes.lastText(), QStringLiteral("层次数目超过8，不能添加！"));
        QCOMPARE(boxes.pending(), 0);
    }

    // Saving an edit sets the entry's own flag from its descendants; a leaf's double click opens
    // the asset-record window with the leaf's code.
    void catalogueEditFlagsAndAssetRecord()
    {
        MasterDataFixture f(registerAssetRecordWindow);
        f.exec(QStringLiteral("update BM_SBBM00 set FLAG00='0' where SBBH00='0201'"));
        f.commit();
        auto *w = f.openEntry<TfrmZIZI_ZCPM00_ZD0000>(QStringLiteral("资产品名字典表"));
        openAlong(w, {"02", "0201"});
        click(w, "btnEdit");
        w->edSBMC00->setText(QStringLiteral("监护类设备"));
        click(w, "btnSave");
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(f.value(QStringLiteral("select SBMC00 || ':' || FLAG00 from BM_SBBM00 where SBBH00='0201'"))
                     .toString(),
                 QStringLiteral("监护类设备:1"));
        QCOMPARE(w->TrvDept->currentItem()->text(0), QStringLiteral("监护类设备"));

        QTreeWidgetItem *leaf = openAlong(w, {"02", "0201", "020100", "02010002"});
        QVERIFY(leaf);
        const QPoint at = w->TrvDept->visualItemRect(leaf).center();
        QTest::mouseClick(w->TrvDept->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->TrvDept->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(presetOfLastChild(f), QStringLiteral("02010002"));
    }

    // --- the flat editor and the grid editor -----------------------------------------------------------

    void flatEditorNumberingRules_data()
    {
        QTest::addColumn<QString>("byCategory"); // SB_SBBM_SFZDSCLX
        QTest::addColumn<QString>("bySequence"); // SB_SBBM_SFZDSC
        QTest::addColumn<QString>("prefix");     // what the proposal begins with
        QTest::addColumn<int>("length");
        QTest::newRow("by category") << "Y"
                                     << "N"
                                     << "0202000" << 8;
        QTest::newRow("by sequence") << "N"
                                     << "Y"
                                     << "0100" << 8;
        QTest::newRow("by hand") << "N"
                                 << "N"
                                 << "01" << 2;
    }
    void flatEditorNumberingRules()
    {
        QFETCH(QString, byCategory);
        QFETCH(QString, bySequence);
        QFETCH(QString, prefix);
        QFETCH(int, length);
        MasterDataFixture f;
        Param_SB_SBBM_SFZDSCLX = byCategory;
        Param_SB_SBBM_SFZDSC = bySequence;
        auto *w = f.openEntry<TfrmZIZI_ZCPM00_YLZD00>(QStringLiteral("资产品名编码"));
        click(w, "btnAdd");
        pick(w->edLBMC00, QStringLiteral("专用设备"));
        pick(w->edTJLBMC, QStringLiteral("医疗设备"));
        QVERIFY2(w->edSBBH00->text().startsWith(prefix), qPrintable(w->edSBBH00->text()));
        QCOMPARE(w->edSBBH00->text().size(), length);
        // A statistics name that is not in the list leaves the service life alone.
        w->edSYLX00->setText(QStringLiteral("9"));
        w->edTJLBMC->setEditText(QStringLiteral("不存在的类别"));
        w->edTJLBMCChange();
        QCOMPARE(w->edSYLX00->text(), QStringLiteral("9"));
        if (bySequence == QLatin1String("N") && byCategory == QLatin1String("N")) {
            w->edSBBH00->clear();
            w->edSBBH00->setFocus();
            QTest::keyClick(w->edSBBH00, Qt::Key_Return);
            QVERIFY(w->edSBBH00->hasFocus()); // to be completed by hand first
        }
    }

    void flatEditorRefusalAndAssetRecord()
    {
        MasterDataFixture f(registerAssetRecordWindow);
        auto *w = f.openEntry<TfrmZIZI_ZCPM00_YLZD00>(QStringLiteral("资产品名编码"));
        click(w, "btnAdd");
        pick(w->edLBMC00, QStringLiteral("专用设备"));
        pick(w->edTJLBMC, QStringLiteral("医疗设备"));
        w->edSBBH00->setText(QStringLiteral("02010001")); // held by 心电监护仪
        w->edSBMC00->setText(QStringLiteral("重复编码"));
        Boxes boxes;
        QString caption;
        QString detail;
        boxes.expectErrorDialog(&caption, &detail);
        click(w, "btnSave");
        QCOMPARE(caption, QStringLiteral("操作失败"));
        QCOMPARE(w->Operation(), QStringLiteral("1"));
        click(w, "BtnCancel");

        QVERIFY(w->List()->Locate(QStringLiteral("SBBH00"), QStringLiteral("02020001")));
        DataGrid *grid = w->Grid();
        const QModelIndex name =
            grid->model()->index(grid->currentRow(), grid->columnIndexByField(QStringLiteral("SBMC00")));
        grid->setCurrentIndex(name);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(name).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(name).center());
        QCOMPARE(presetOfLastChild(f), QStringLiteral("02020001"));
    }

    // The grid editor changes existing rows only; a new name gets its input codes.
    void gridEditorEditsExistingRows()
    {
        MasterDataFixture f;
        f.main->OpenFormByName(QStringLiteral("frmZIZI_ZCPM00_ZD0000_EDIT"));
        auto *w = qobject_cast<TfrmZIZI_ZCPM00_ZD0000_EDIT *>(f.main->ChildWindows().last());
        QVERIFY(w);
        WindowDriver d(w, "DBGridEh1");
        const int rows = d.rowCount();
        QVERIFY(w->List()->Locate(QStringLiteral("SBBH00"), QStringLiteral("02010002")));
        const int row = w->Grid()->currentRow();
        d.click("BtnEdit");
        QVERIFY(d.setCell(row, "SBMC00", QStringLiteral("心电导联线")));
        d.typeInCell(row, "SBGFMC", Qt::Key_Down); // leaving the name column
        QCOMPARE(d.cellText(row, "PYSM00"), QStringLiteral("xddlx"));
        w->Grid()->setCurrentCell(rows - 1, 0);
        QTest::keyClick(w->Grid(), Qt::Key_Down);
        QCOMPARE(d.rowCount(), rows);
        d.click("BtnSave");
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(
            f.value(QStringLiteral("select SBMC00 || ':' || PYSM00 from BM_SBBM00 where SBBH00='02010002'"))
                .toString(),
            QStringLiteral("心电导联线:xddlx"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBBM00")), rows);
    }

    // --- manufacturers --------------------------------------------------------------------------------

    void manufacturerChecksAndClash()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_SCCJWH>(QStringLiteral("生产厂家字典表"));
        WindowDriver d(w, "DBGridEh1");
        d.click("BtnAdd");
        QVERIFY(d.setCell(-1, "SCCJBH", QStringLiteral("1"))); // the demo's own code
        QVERIFY(d.setCell(-1, "SCCJZW", QStringLiteral("重复厂家")));
        Boxes boxes;
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("编码\"1\"重复!"));
        QCOMPARE(w->Grid()->currentRow(), d.rowCount() - 1);
        QCOMPARE(w->Mode(), 1);

        // Another workstation stores the code this row holds: the save is refused and rolled back.
        QVERIFY(d.setCell(-1, "SCCJBH", QStringLiteral("2")));
        auto second = f.openSecond();
        second->exec(QStringLiteral(
            "insert into BM_SBSCCJ (CJID00,SCCJBH,SCCJZW,ZFBZ00) values (77,'2','他站厂家','0')"));
        second->commit();
        QString caption;
        QString detail;
        boxes.script.handleDialog([&caption, &detail](QDialog &dialog) {
            caption = dialog.windowTitle();
            detail = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
        });
        d.click("BtnSave");
        QCOMPARE(caption, QStringLiteral("错误"));
        QVERIFY(!w->LastUpdateError.isEmpty() && detail.contains(w->LastUpdateError));
        QVERIFY(detail.contains(QLatin1String("2")));
        QCOMPARE(w->Mode(), 1);
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBSCCJ where SCCJZW='重复厂家'")), 0);

        // An appended row whose name is still empty is dropped; closing while adding asks.
        QVERIFY(d.setCell(-1, "SCCJBH", QStringLiteral("3")));
        w->List()->Append();
        boxes.no();
        w->close();
        QCOMPARE(boxes.lastText(), QStringLiteral("还未保存,您真的要退出吗？"));
        QVERIFY(w->isVisible());
        d.click("BtnSave");
        QCOMPARE(w->Mode(), 0);
        QCOMPARE(f.rows(QStringLiteral("select SCCJBH from BM_SBSCCJ order by SCCJBH")),
                 QStringList({"1", "2", "3"}));
    }

    // The print: title, page number, operator and server date on every page, the rows as shown.
    void manufacturerPrint()
    {
        MasterDataFixture f;
        for (int n = 2; n <= 80; ++n)
            f.exec(QStringLiteral("insert into BM_SBSCCJ (CJID00,SCCJBH,SCCJZW,ZFBZ00,GJMC00) values "
                                  "(:ID,:BH,:MC,'0','中国')"),
                   {{QStringLiteral("ID"), n},
                    {QStringLiteral("BH"), QString::number(n)},
                    {QStringLiteral("MC"), QStringLiteral("厂家%1").arg(n)}});
        f.commit();
        auto *w = f.openEntry<TfrmZIZI_SCCJWH>(QStringLiteral("生产厂家字典表"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
        Boxes boxes;
        QString title;
        boxes.script.handleDialog([&](QDialog &dialog) {
            auto &preview = static_cast<ReportPreviewDialog &>(dialog);
            title = preview.windowTitle();
            QString error;
            QVERIFY2(ReportRenderer::writePdf(preview.document(), pdf, &error), qPrintable(error));
            dialog.close();
        });
        click(w, "BtnPrint");
        QVERIFY2(title.endsWith(QStringLiteral("Pendrake医院生产厂家")), qPrintable(title));
        QVERIFY(PdfTools::pageCount(pdf) >= 2);
        const QString first = PdfTools::text(pdf, 1);
        const QString date = GetServerDateStr();
        for (const QString &expected :
             {QStringLiteral("Pendrake医院生产厂家"), QStringLiteral("第: 1 页"),
              QStringLiteral("操作员:演示管理员"), QStringLiteral("打印日期：") + date,
              QStringLiteral("名称(英文)"), QStringLiteral("否 1 示范医疗电子")})
            QVERIFY2(first.contains(expected),
                     qPrintable(expected + QStringLiteral(" not in ") + first.right(300)));
        QVERIFY(PdfTools::text(pdf, 2).contains(QStringLiteral("第: 2 页")));
    }

    // --- store rooms, purchase catalogue -------------------------------------------------------------

    void storeRoomQuestions()
    {
        MasterDataFixture f;
        // the demo's register: cards in store room 201
        HisDb::insertLedgerDemoRows(f.db());
        HisDb::insertSummaryDemoRows(f.db());
        // and a store room nothing uses
        f.exec(QStringLiteral(
            "insert into bm_sbkfb0 (SXH000,KFBMBH,KFBMMC,TSQLSH) values ('9',301,'心内科','0')"));
        f.commit();
        auto *w = f.openEntry<TFrmZIZI_SBKF00_ZD0000>(QStringLiteral("设备库房字典"));
        WindowDriver d(w, "DBGridEh1");
        Boxes boxes;
        d.click("BtnAdd");
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("序号不能空!"));
        w->edSXH000->setText(QStringLiteral("5"));
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("库房不能空!"));
        QVERIFY(w->edSXH000->hasFocus());
        d.click("BtnCancel");

        boxes.answer(QMessageBox::Cancel);
        d.click("BtnDelete");
        QCOMPARE(boxes.lastCaption(), QStringLiteral("删除警告"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from bm_sbkfb0")), 2);
        // the demo's store keeps its cards and documents: refused with the counts, nothing deleted
        boxes.ok(2);
        d.click("BtnDelete");
        QCOMPARE(boxes.lastText(), QStringLiteral("库房“设备库房”还在使用，不能删除：在库的有效卡片4张，"
                                                  "使用该库房的单据10张。"));
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from bm_sbkfb0")), 2);
        QCOMPARE(RegisterInvariants::checkStock(f.db()), QStringList());
        // nor is it given another department while they stand there
        d.click("BtnEdit");
        d.choose("InpEdtKF", {QStringLiteral("心内科"), QStringLiteral("301")});
        boxes.ok();
        d.click("BtnSave");
        QVERIFY2(boxes.lastText().contains(QStringLiteral("不能改为其他科室")), qPrintable(boxes.lastText()));
        d.click("BtnCancel");
        QCOMPARE(f.count(QStringLiteral("select count(*) from bm_sbkfb0 where KFBMBH=201")), 1);
        // a store room nothing uses goes
        d.focus("DBGridEh1");
        d.key(Qt::Key_Down);
        QCOMPARE(w->edSXH000->text(), QStringLiteral("9"));
        boxes.ok(2);
        d.click("BtnDelete");
        QCOMPARE(boxes.lastText(), QStringLiteral("删除成功!"));
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(f.rows(QStringLiteral("select SXH000 from bm_sbkfb0")), QStringList{QStringLiteral("1")});
    }

    void purchaseCatalogueNeedsAChosenName()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_CGML00_ZD0000>(QStringLiteral("采购品名字典表"));
        click(w, "btnAdd");
        pick(w->edCGFSMC, QStringLiteral("公开招标"));
        w->edSBMC00->setText(QStringLiteral("输液泵")); // typed, not chosen
        Boxes boxes;
        boxes.ok();
        click(w, "btnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("非法操作,请稍候再试!"));
        QCOMPARE(w->Operation(), QStringLiteral("1"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_CGMU00")), 0);
    }

    // --- mappings and standard classes -----------------------------------------------------------------

    // Shares of 0.5 and 0.4: No stores nothing and leaves the rows; Yes stores them; a share of
    // 1.2 is refused before anything is asked.
    void unbalancedSharesAreAsked()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmSB_XMSBDY>(QStringLiteral("设备项目对应"));
        WindowDriver d(w, "DBGridEh1");
        pick(w->CmbKS, QStringLiteral("心内科"));
        d.click("BtnAdd");
        auto fill = [&d](const QStringList &equipment, const QString &share) {
            QCOMPARE(d.chooseInCell(-1, "ZLXMJC", "EditZLXM", QStringLiteral("jm")), QString());
            QCOMPARE(d.chooseInCell(-1, "SBMC00", "EditSB", equipment.first()), QString());
            QVERIFY(d.setCell(-1, "BL0000", share));
        };
        fill({QStringLiteral("syb")}, QStringLiteral("1.2"));
        Boxes boxes;
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("比例输入不正确!"));
        QVERIFY(d.setCell(-1, "BL0000", QStringLiteral("0.5")));
        QVERIFY(d.nextLine());
        fill({QStringLiteral("dlx")}, QStringLiteral("0.4"));
        boxes.no();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("诊疗项目静脉输液比例不正确，是否继续保存"));
        QCOMPARE(w->Mode(), 1);
        QCOMPARE(d.rowCount(), 2);
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SBXMDY")), 0);
        boxes.yes();
        boxes.ok();
        d.click("BtnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SBXMDY where KSBH00=301")), 2);

        // Deleting the selected rows.
        w->Grid()->selectAll();
        boxes.yes();
        boxes.ok();
        d.click("BtnDelete");
        QCOMPARE(boxes.lastText(), QStringLiteral("删除成功!"));
        ExecSQLText(QStringLiteral("RollBack"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from SB_SBXMDY")), 0);
    }

    // With no name ticked, or no class chosen, nothing is sent and the user is told.
    void standardClassNeedsTicksAndAClass()
    {
        MasterDataFixture f;
        auto *w = f.openEntry<TfrmZIZI_BZFL00_ZD0000>(QStringLiteral("标准分类字典表"));
        WindowDriver d(w, "DBGridEh1");
        auto *tree = d.find<QTreeWidget>("TreeView1");
        QCOMPARE(tree->topLevelItemCount(), 2);
        pick(w->cbSBLB, QStringLiteral("专用设备"));
        pick(w->cbTJLB, QStringLiteral("医疗设备"));
        Boxes boxes;
        tree->setCurrentItem(nullptr);
        QVERIFY(d.setCell(0, "XZFLAG", QStringLiteral("1")));
        boxes.ok();
        d.click("btnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择标准分类！"));
        tree->setCurrentItem(tree->topLevelItem(1));
        QVERIFY(d.setCell(0, "XZFLAG", QStringLiteral("0")));
        boxes.ok();
        d.click("btnSave");
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择要分类的资产名称！"));
        QCOMPARE(f.count(QStringLiteral("select count(*) from BM_SBBM00 where LBID00 is not null")), 0);
    }
};

QTEST_MAIN(TestMasterDataWindows)
#include "tst_masterdatawindows.moc"
