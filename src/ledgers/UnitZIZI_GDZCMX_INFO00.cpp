/*
 * Builds a drill-down window that lists the VW_SB_GDZCMX change lines matching the conditions a
 * report hands over. description() sets up the grid, and the constructor adds the buttons and a
 * read-only header row, then points the view's statement at Statement(). ShowDetails must run
 * first: it stores the conditions, checks that they form a statement, refreshes the view and
 * reports whether any rows came back. Printing and the department ledger then work on the loaded
 * list. The scrap variant negates quantity and amount and leaves out two columns.
 */
#include "UnitZIZI_GDZCMX_INFO00.h"

#include "DataGrid.h"
#include "DateRoutines.h"
#include "HisPublic.h"
#include "LedgerWindows.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace {

// The number column's footer shows "合计", and quantity and amount are summed. queryAtOpening is
// false because the list can load only after ShowDetails has stored the conditions.
QueryDescription description(bool scrap)
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetGDZCMX");
    d.queryAtOpening = false;
    d.rowSelect = true;
    GridColumn number = ListColumn(QStringLiteral("RCKDH0"), QStringLiteral("票据号"), 100);
    number.footerKind = FooterKind::Text;
    number.footerText = QStringLiteral("合计");
    GridColumn quantity = ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 50);
    quantity.footerKind = FooterKind::Sum;
    GridColumn amount = ListColumn(QStringLiteral("ZJE000"), QStringLiteral("金额"), 90);
    amount.footerKind = FooterKind::Sum;
    amount.displayFormat = QStringLiteral("0.00");
    amount.footerFormat = QStringLiteral("0.00");
    d.columns = {number,
                 ListColumn(QStringLiteral("LXMC00"), QStringLiteral("票据类型"), 80),
                 ListColumn(QStringLiteral("BDKSMC"), QStringLiteral("科室名称"), 90),
                 ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 100),
                 ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 120),
                 ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80),
                 ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                 ListColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 50),
                 quantity,
                 amount,
                 ListColumn(QStringLiteral("RZRQ00"), QStringLiteral("日期"), 70),
                 ListColumn(QStringLiteral("RZSJ00"), QStringLiteral("时间"), 60)};
    // The scrap select names its columns explicitly, and SYKSMC and BGRXM0 are not among them, so
    // these two grid columns are added only for the full select.
    if (!scrap)
        d.columns << ListColumn(QStringLiteral("SYKSMC"), QStringLiteral("使用部门"), 90)
                  << ListColumn(QStringLiteral("BGRXM0"), QStringLiteral("保管员"), 60);
    return d;
}

QLineEdit *readOnlyEdit(const char *name, int width, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setMaximumWidth(width);
    return edit;
}

QLabel *namedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

TfrmZIZI_GDZCMX_INFO00::TfrmZIZI_GDZCMX_INFO00(QWidget *parent)
    : TfrmZIZI_GDZCMX_INFO00(QStringLiteral("frmZIZI_GDZCMX_INFO00"), QStringLiteral("固定资产明细信息显示"),
                             false, parent)
{
}

TfrmZIZI_GDZCMX_INFO00::TfrmZIZI_GDZCMX_INFO00(const QString &name, const QString &caption, bool scrap,
                                               QWidget *parent)
    : QueryWindow(name, caption, description(scrap), parent), m_scrap(scrap)
{
    QueryView *view = View();
    btnPrint = view->AddButton(QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"));
    btnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("明细账(&M)"));
    ToolButton2 = view->AddButton(QStringLiteral("ToolButton2"), QStringLiteral("退出(&X)"));
    DBGridEh1 = view->Grid;
    qryGetGDZCMX = view->List;

    // The read-only header the caller fills: what was drilled into, the period and the column.
    QWidget *panel = view->PanelFilter;
    Label1 = namedLabel("Label1", QStringLiteral("资产名称"), panel);
    edGDZCMC = readOnlyEdit("edGDZCMC", 200, panel);
    qrlbInfo = namedLabel("qrlbInfo", QStringLiteral("日期"), panel);
    edFromRQ = readOnlyEdit("edFromRQ", 80, panel);
    edFromSJ = readOnlyEdit("edFromSJ", 70, panel);
    Label2 = namedLabel("Label2", QStringLiteral("至"), panel);
    edToRQ00 = readOnlyEdit("edToRQ00", 80, panel);
    edToSJ00 = readOnlyEdit("edToSJ00", 70, panel);
    qrlbBZ0000 = namedLabel("qrlbBZ0000", QString(), panel);
    // The header widgets go in front of whatever the filter panel already holds, in reading order.
    // If the panel's layout is not a QHBoxLayout, they stay children of the panel but are never
    // placed.
    if (auto *row = qobject_cast<QHBoxLayout *>(panel->layout())) {
        int at = 0;
        for (QWidget *w : std::initializer_list<QWidget *>{Label1, edGDZCMC, qrlbInfo, edFromRQ, edFromSJ,
                                                           Label2, edToRQ00, edToSJ00, qrlbBZ0000})
            row->insertWidget(at++, w);
    }
    resize(900, 480);

    // The view's filter is ignored, so every refresh repeats the last conditions given to
    // ShowDetails.
    view->SetStatements([this](const QueryFilter &) { return Statement(); });
    connect(btnPrint, &QPushButton::clicked, this, &TfrmZIZI_GDZCMX_INFO00::btnPrintClick);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_GDZCMX_INFO00::BtnQueryClick);
    connect(ToolButton2, &QPushButton::clicked, this, &TfrmZIZI_GDZCMX_INFO00::ToolButton2Click);
}

BoundStatement TfrmZIZI_GDZCMX_INFO00::Statement() const
{
    BoundStatement statement;
    // Quantity and amount are selected negated.
    if (m_scrap)
        statement.add(QStringLiteral(
            "select RCKDH0, DJLX00, RCKID0, LXID00, LXMC00, DJLXMC, BDKS00, BDKSMC, DAH000, SBID00, SBMC00, "
            "GG0000, "
            "XH0000, JLDW00, -SL0000 SL0000, DJ0000, -ZJE000 ZJE000, SHJSZJ, RZRQ00, RZSJ00, RZR000, CKBH00, "
            "SFYX00, BZ0000 from VW_SB_GDZCMX where  1 =1 "));
    else
        statement.add(QStringLiteral("select  *  from  VW_SB_GDZCMX  where  1 =1 "));
    // The constant "1 =1" gives the where clause a start, so the conditions can be appended after
    // it.
    AppendConditions(statement, m_conditions);
    statement.add(QStringLiteral(" order  by  DAH000 "));
    return statement;
}

bool TfrmZIZI_GDZCMX_INFO00::ShowDetails(const QueryConditions &conditions)
{
    m_conditions = conditions;
    try {
        // The statement is built only to catch a refused condition before the view runs anything.
        // Its result is discarded.
        Statement(); // a condition that names no column is refused here
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
        return false;
    }
    View()->Refresh();
    if (!qryGetGDZCMX->Active())
        return false; // the error has been shown
    if (!qryGetGDZCMX->IsEmpty())
        return true;
    // The dialog only informs. The buttons are disabled as well, so a caller that shows the window
    // anyway cannot print an empty list or open a ledger from it.
    MessageDialogs::ask({QStringLiteral("提示"), QStringLiteral("系统没有查找到满足条件的信息!"),
                         QMessageBox::Question, QMessageBox::Ok});
    btnPrint->setEnabled(false);
    BtnQuery->setEnabled(false);
    return false;
}

void TfrmZIZI_GDZCMX_INFO00::btnPrintClick()
{
    try {
        PrintGridSigned(DBGridEh1,
                        m_scrap ? QStringLiteral("固定资产报废明细信息列表")
                                : QStringLiteral("固定资产明细信息列表"),
                        QStringLiteral("资产名称:") + edGDZCMC->text());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
    }
}

void TfrmZIZI_GDZCMX_INFO00::BtnQueryClick()
{
    // With no loaded or no current row there is no asset to open a ledger for.
    if (!qryGetGDZCMX->Active() || qryGetGDZCMX->IsEmpty())
        return;
    auto text = [this](const char *field) {
        return qryGetGDZCMX->FieldByName(QLatin1String(field)).AsString();
    };
    // An unparsable header date falls back to the server's current date instead of failing. For
    // example, an empty edFromRQ opens the ledger from today.
    auto date = [](const QString &ymd) {
        try {
            return StrToDateYMD(ymd).date();
        } catch (const std::invalid_argument &) {
            return OracleFunctions::serverNow().date();
        }
    };
    // Asset, specification, model and department come from the current grid row. The period comes
    // from the header the caller filled.
    LedgerPreset preset;
    preset.asset = text("SBMC00");
    preset.specification = text("GG0000");
    preset.model = text("XH0000");
    preset.department = text("BDKSMC");
    preset.from = date(edFromRQ->text());
    preset.to = date(edToRQ00->text());
    OpenDepartmentLedger(preset);
}

void TfrmZIZI_GDZCMX_INFO00::ToolButton2Click()
{
    close();
}

// Passing true sends description() and Statement() down their scrap branches.
TfrmZIZI_GDZCMX_BFINF0::TfrmZIZI_GDZCMX_BFINF0(QWidget *parent)
    : TfrmZIZI_GDZCMX_INFO00(QStringLiteral("frmZIZI_GDZCMX_BFINF0"),
                             QStringLiteral("固定资产报废明细信息显示"), true, parent)
{
}
