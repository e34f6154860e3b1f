/*
 * Lays out report forms that have the screen but no computation. ReportShellForm builds a button
 * row, a condition group with two statistics dates, and a grid whose columns take the fields F1,
 * F2 and so on, one per title, over a Query that is never opened. Only the exit button is wired.
 * The first showEvent calls the virtual FormShow, which sets both dates to the server's today. The
 * depreciation shell adds nothing of its own; the purchase shell adds a purchase-category combo
 * before the dates and fills it in its FormShow.
 */
#include "UnitZIZI_ReportShells.h"
#include "DateEdit.h"

#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "TextUtil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ReportShellForm::ReportShellForm(const QString &name, const QString &caption, const QStringList &titles,
                                 QWidget *parent)
    : TfrmOperateModel(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    // Each button is parented to the form and added to the row; autoDefault is off so Enter in an
    // edit does not press it.
    auto button = [this, buttons](const char *objectName, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QLatin1String(objectName));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnQuery = button("BtnQuery", "统计(&U)");
    BtnPrint = button("BtnPrint", "打印(&P)");
    BtnTSDY = button("BtnTSDY", "打印(&T)");
    BtnExit = button("BtnExit", "退出(&X)");
    // Both print buttons start disabled.
    BtnPrint->setEnabled(false);
    BtnTSDY->setEnabled(false);
    buttons->addStretch();
    layout->addLayout(buttons);

    GroupBox1 = new QGroupBox(QStringLiteral("报表查询条件(&S)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The group's layout is the QHBoxLayout that the purchase shell later fetches and casts to
    // insert its combo.
    auto *conditions = new QHBoxLayout(GroupBox1);
    conditions->addWidget(new QLabel(QStringLiteral("统计日期"), GroupBox1));
    edFromDate = new DateEdit(GroupBox1);
    edFromDate->setObjectName(QStringLiteral("edFromDate"));
    edToDate = new DateEdit(GroupBox1);
    edToDate->setObjectName(QStringLiteral("edToDate"));
    conditions->addWidget(edFromDate);
    conditions->addWidget(new QLabel(QStringLiteral("至"), GroupBox1));
    conditions->addWidget(edToDate);
    conditions->addStretch();
    layout->addWidget(GroupBox1);

    // the grid keeps its titles and no rows
    m_rows = new Query(nullptr, this);
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setQuery(m_rows);
    QList<GridColumn> columns;
    // Field names follow the order of the titles: the third title gets F3.
    int n = 0;
    for (const QString &title : titles)
        columns << GridColumn(QStringLiteral("F%1").arg(++n), title, 100);
    DBGridEh1->setColumns(columns);
    layout->addWidget(DBGridEh1, 1);
    connect(BtnExit, &QPushButton::clicked, this, &ReportShellForm::BtnExitClick);
}

void ReportShellForm::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // m_shown limits FormShow to the first show, so hiding and showing the form again keeps the
    // dates the user set.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void ReportShellForm::FormShow()
{
    const QDate today = OracleFunctions::serverNow().date();
    edFromDate->setDate(today);
    edToDate->setDate(today);
}

void ReportShellForm::BtnExitClick()
{
    close();
}

TfrmZIZI_ZJTZDZ_RBB000::TfrmZIZI_ZJTZDZ_RBB000(QWidget *parent)
    : ReportShellForm(QStringLiteral("frmZIZI_ZJTZDZ_RBB000"), QStringLiteral("固定资产折旧情况表"),
                      {QStringLiteral("档案号"), QStringLiteral("资产编号"), QStringLiteral("资产名称"),
                       QStringLiteral("上次折旧额"), QStringLiteral("本次折旧额"), QStringLiteral("净差额")},
                      parent)
{
}

TfrmZIZI_CGZXQK_RBB000::TfrmZIZI_CGZXQK_RBB000(QWidget *parent)
    : ReportShellForm(QStringLiteral("frmZIZI_CGZXQK_RBB000"), QStringLiteral("固定资产采购执行表"),
                      {QStringLiteral("名称"), QStringLiteral("合计|数量"), QStringLiteral("合计|金额(元)"),
                       QStringLiteral("执行|数量"), QStringLiteral("执行|金额(元)"),
                       QStringLiteral("未执行|数量"), QStringLiteral("未执行|金额(元)"),
                       QStringLiteral("备注")},
                      parent)
{
    edCGFSMC = new QComboBox(GroupBox1);
    edCGFSMC->setObjectName(QStringLiteral("edCGFSMC"));
    edCGFSMC->setMinimumWidth(140);
    // The static_cast holds only because the base constructor gave GroupBox1 a QHBoxLayout.
    auto *conditions = static_cast<QHBoxLayout *>(GroupBox1->layout());
    // Inserted at 0 and 1, so the category label and combo come before the date label.
    conditions->insertWidget(0, new QLabel(QStringLiteral("采购类别"), GroupBox1));
    conditions->insertWidget(1, edCGFSMC);
}

void TfrmZIZI_CGZXQK_RBB000::FormShow()
{
    // The base sets the dates first; the combo is then cleared and reloaded from VW_SB_CGLBZD with
    // trimmed MC0000 names.
    ReportShellForm::FormShow();
    edCGFSMC->clear();
    try {
        Query kinds;
        kinds.SetSQL(QStringLiteral(" select  *   from   VW_SB_CGLBZD "));
        kinds.Open();
        for (kinds.First(); !kinds.Eof(); kinds.Next())
            edCGFSMC->addItem(TextUtil::delphiTrim(kinds.FieldByName(QStringLiteral("MC0000")).AsString()));
    } catch (const DbError &e) {
        // On a database error the combo keeps whatever rows it held when the error came.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
}
