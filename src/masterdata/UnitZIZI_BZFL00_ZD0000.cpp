/*
 * Shows the classes of SB_SBLBB0 as a prefix tree beside a grid of asset names filtered by two
 * combo boxes, and writes the chosen class into each ticked name. The constructor only builds
 * widgets. On the first show, Prepare fills both combos with FFilling raised, builds the tree and
 * opens the name list. After that, changing either combo reopens QryName through LoadNameList.
 * btnSaveClick collects the SBID00 of the ticked rows into numbered parameters, runs one
 * assignment statement in a unit of work, and then reloads the list.
 */
#include "UnitZIZI_BZFL00_ZD0000.h"

#include "ClassTreeRules.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitOfWork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using TextUtil::delphiTrim;

TfrmZIZI_BZFL00_ZD0000::TfrmZIZI_BZFL00_ZD0000(QWidget *parent) : TfrmOperateModel(parent)
{
    setWindowTitle(QStringLiteral("标准分类字典表"));
    QryClass = new Query(nullptr, this);
    QryName = new Query(nullptr, this);
    QryName->setObjectName(QStringLiteral("QryName"));
    QryName->setCachedUpdates(true); // only the ticks change, and they are never written back

    auto *tools = new QWidget(this);
    auto *toolLayout = new QHBoxLayout(tools);
    toolLayout->setContentsMargins(2, 2, 2, 2);
    btnSave = new QToolButton(tools);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setText(QStringLiteral("保存(&S)"));
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    btnExit = new QToolButton(tools);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setText(QStringLiteral("退出(&X)"));
    connect(btnExit, &QToolButton::clicked, this, [this] { close(); });
    toolLayout->addWidget(btnSave);
    toolLayout->addWidget(btnExit);
    toolLayout->addSpacing(20);
    cbSBLB = new TExpandComboBox(tools);
    cbSBLB->setObjectName(QStringLiteral("cbSBLB"));
    cbTJLB = new TExpandComboBox(tools);
    cbTJLB->setObjectName(QStringLiteral("cbTJLB"));
    toolLayout->addWidget(new QLabel(QStringLiteral("类别名称"), tools));
    toolLayout->addWidget(cbSBLB);
    toolLayout->addWidget(new QLabel(QStringLiteral("统计类别"), tools));
    toolLayout->addWidget(cbTJLB);
    toolLayout->addStretch(1);
    // Both filters share one handler, and any index change reloads the names. While Prepare is
    // filling the combos the handler returns early, so the list is opened once, after both combos
    // hold their first item.
    for (TExpandComboBox *combo : {cbSBLB, cbTJLB}) {
        combo->setMinimumWidth(140);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (FFilling)
                return;
            try {
                // LoadNameList raises DbError; it is shown here so it does not leave the slot.
                LoadNameList();
            } catch (const DbError &e) {
                ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
            }
        });
    }

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(QryName);
    // The grid keeps Enter in its column and does not delete a row on Ctrl+Delete.
    EditRules rules;
    rules.enterMovesColumns = false;
    rules.ctrlDeleteDeletes = false;
    DBGridEh1->setEditRules(rules);
    // btnSaveClick counts a row only when its XZFLAG text is exactly "1".
    GridColumn tick(QStringLiteral("XZFLAG"), QStringLiteral("选择"), 40);
    tick.checkBox = true;
    tick.keyList = {QStringLiteral("1"), QStringLiteral("0")};
    QList<GridColumn> columns{tick};
    // Every column but the tick is read-only, so ticking is the only edit the grid allows.
    for (const auto &[field, title, width] :
         std::initializer_list<std::tuple<const char *, const char *, int>>{{"LBMC00", "标准类别", 100},
                                                                            {"SBBH00", "编码", 90},
                                                                            {"SBMC00", "名称", 150},
                                                                            {"JLDW00", "单位", 50},
                                                                            {"GG0000", "规格", 80},
                                                                            {"SBGFMC", "规范名称", 120},
                                                                            {"XH0000", "型号", 80},
                                                                            {"CKDJ00", "参考单价", 80},
                                                                            {"SYLX00", "使用年限", 60}}) {
        GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
        c.readOnly = true;
        columns << c;
    }
    DBGridEh1->setColumns(columns);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(TreeView1);
    splitter->addWidget(DBGridEh1);
    // Index 1 is the grid, so it takes most of any extra width.
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(splitter, 1);
}

void TfrmZIZI_BZFL00_ZD0000::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // Prepare runs on the first show only, not in the constructor; later shows just pass through
    // to the base class.
    if (FShown)
        return;
    FShown = true;
    Prepare();
}

void TfrmZIZI_BZFL00_ZD0000::Prepare()
{
    try {
        FFilling = true;
        // Reads from the shared frmDB->qryTmp and fills one combo. Each row's trimmed name becomes
        // an item, and its trimmed id goes into Values at the same position, so the id matches the
        // item shown. Rows of the login store and of store 0 are both read. The first item is
        // selected, or none when no row came back.
        auto fill = [](TExpandComboBox *combo, const QString &sql, const char *id, const char *name) {
            Query &query = *frmDB->qryTmp;
            query.Close();
            query.SetSQL(sql);
            query.setParam(QStringLiteral("CKBH00"), MasterData::LoginStore());
            query.Open();
            for (query.First(); !query.Eof(); query.Next()) {
                combo->addItem(delphiTrim(query.FieldByName(QLatin1String(name)).AsString()));
                combo->Values << delphiTrim(query.FieldByName(QLatin1String(id)).AsString());
            }
            query.Close();
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        };
        fill(cbSBLB,
             QStringLiteral(
                 " select  *  from  VW_SB_SBLB00 where (CKBH00= :CKBH00 or CKBH00=0)  order by  SBLBBH "),
             "SBLBID", "SBLBMC");
        fill(cbTJLB,
             QStringLiteral(
                 " select  *  from  VW_SB_SBTJLB where (CKBH00= :CKBH00 or CKBH00=0) order by  TJLBBH "),
             "TJLBID", "TJLBMC");
        // FFilling is cleared before the tree and the list load. The catch also clears it, so a
        // failed fill does not leave both combos ignoring later changes.
        FFilling = false;
        QryClass->Close();
        QryClass->SetSQL(QStringLiteral("SELECT LBID00,LBMC00 FROM SB_SBLBB0 ORDER BY LBID00"));
        QryClass->Open();
        // Building the tree also fills FIds. btnSaveClick reads the class of a node from its
        // Qt::UserRole data.
        ClassTree::BuildPrefixTree(*QryClass, QStringLiteral("LBMC00"), FIds, TreeView1,
                                   QStringLiteral("LBID00"));
        TreeView1->expandAll();
        LoadNameList();
    } catch (const DbError &e) {
        FFilling = false;
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}

void TfrmZIZI_BZFL00_ZD0000::LoadNameList()
{
    QryName->Close();
    QryName->SetSQL(ClassTree::NameListSql());
    // An empty or non-numeric value converts to 0 through toLongLong, so with no item chosen the
    // list is asked for id 0.
    QryName->setParam(QStringLiteral("SBLBID"), delphiTrim(cbSBLB->CurrentValue()).toLongLong());
    QryName->setParam(QStringLiteral("TJLBID"), delphiTrim(cbTJLB->CurrentValue()).toLongLong());
    QryName->Open();
    // The grid becomes editable only after the query is open, so the ticks can be changed.
    DBGridEh1->setReadOnly(false);
}

void TfrmZIZI_BZFL00_ZD0000::btnSaveClick()
{
    QVariantHash params;
    int count = 0;
    const int tick = QryName->fieldIndex(QStringLiteral("XZFLAG"));
    const int id = QryName->fieldIndex(QStringLiteral("SBID00"));
    // Rows are read by position from QryName's buffer; if the query is closed the loop does
    // nothing and count stays 0. Each ticked row adds ID<n>, numbered from 0 in row order. For
    // example, ticks on rows 2 and 5 give ID0 and ID1 with those rows' SBID00, and count becomes
    // 2.
    for (int r = 0; QryName->Active() && r < QryName->RecordCount(); ++r) {
        if (Field::valueText(QryName->value(r, tick)) != QLatin1String("1"))
            continue;
        params.insert(QStringLiteral("ID%1").arg(count++),
                      delphiTrim(Field::valueText(QryName->value(r, id))).toLongLong());
    }
    QTreeWidgetItem *node = TreeView1->currentItem();
    // With nothing ticked or no class chosen nothing is sent.
    if (!node) {
        ShowWarning(QStringLiteral("请选择标准分类！"));
        return;
    }
    if (count == 0) {
        ShowWarning(QStringLiteral("请选择要分类的资产名称！"));
        return;
    }
    params.insert(QStringLiteral("CLASS"), node->data(0, Qt::UserRole).toString());
    try {
        // AssignmentSql is built for exactly count ID parameters. A DbError leaves this block
        // before commit is reached.
        UnitOfWork unit;
        ExecSQLText(ClassTree::AssignmentSql(count), params);
        unit.commit();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), QStringLiteral("保存时失败！") + e.message(), e.sql());
        return;
    }
    ShowInfo(QStringLiteral("保存成功!"));
    // A successful save reloads the list so it shows the new classes. A failed reload is reported
    // on its own, after the success message has already been shown.
    try {
        LoadNameList();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}
