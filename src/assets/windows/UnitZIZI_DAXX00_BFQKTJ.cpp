/*
 * Builds the disposal query window on QueryWindow. The filter row takes card, asset, department,
 * original-value and disposal-date conditions, and these feed AssetQueryRules statements that the
 * QueryView runs on request. A system parameter picks the layout once, at construction. One layout
 * is a category summary grid whose current row drives a detail list of disposals; the other is the
 * disposal list alone. Printing, column search and the disposal button all work on the record
 * list. Opening a disposal stores its id and re-runs the query, which in list-only mode moves back
 * to that record.
 */
#include "UnitZIZI_DAXX00_BFQKTJ.h"

#include "AssetQueryRules.h"
#include "AssetWindows.h"
#include "DataGrid.h"
#include "GridFilter.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"
#include "InputEditBDE.h"
#include "CellLookup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// Only queried() reads it, converting it with toLongLong, and queried() returns at once in summary
// mode, so in that layout the stored id has no effect.
QString DisposalLocateID;

namespace {

// Asset-name lookup columns over BM_SBBM00; the constructor passes SBBH00 and SBMC00 as the
// lookup's code and text fields.
const QList<LookupEdits::LookupColumn> kDisposalAssetNames = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
// Department lookup columns over BM_BMBM00, with BH0000 and BMMC00 as code and text fields; the
// chosen name narrows C.BMMC00.
const QList<LookupEdits::LookupColumn> kDisposalDepartments = {
    {"BMMC00", "部门名称", 140, true}, {"BH0000", "编号", 60, true},  {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"BMBH00", "编号", 40, false},
};

GridColumn totalled(const char *field, const char *title, int width)
{
    GridColumn column = ListColumn(field, title, width, "0.00");
    column.footerKind = FooterKind::Sum;
    return column;
}

// The same record columns serve as the main grid in list-only mode and as the detail grid in
// summary mode, so both layouts show and total the same fields. The name column's footer carries
// the total label beside the three summed amounts.
QList<GridColumn> recordColumns()
{
    GridColumn name = ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 110);
    name.footerKind = FooterKind::Text;
    name.footerText = QStringLiteral("合 计 ：");
    return {ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 100),
            name,
            totalled("YZ0000", "原值", 90),
            ListColumn(QStringLiteral("BMMC00"), QStringLiteral("使用科室"), 90),
            ListColumn(QStringLiteral("RZRQ00"), QStringLiteral("入账日期"), 70),
            ListColumn(QStringLiteral("BFFS00"), QStringLiteral("处置方式 "), 80),
            ListColumn(QStringLiteral("BFRQ00"), QStringLiteral("处置日期"), 70),
            ListColumn(QStringLiteral("BFSJ00"), QStringLiteral("处置时间"), 60),
            ListColumn(QStringLiteral("BFQX00"), QStringLiteral("去向"), 90),
            totalled("BFHYE0", "处置后余额", 90),
            totalled("HSJE00", "回收金额", 90)};
}

// Both layouts share the filter settings and the message for a non-numeric original value.
// queryAtOpening is false, so nothing is fetched until the user queries. In summary mode QueryHJ
// lists one row per category keyed by SBLBBH, with qryGetDABF00 as its detail. Otherwise
// qryGetDABF00 is the main list, keyed by DAXXID and with the grid tools on.
QueryDescription describe(bool summary)
{
    QueryDescription d;
    d.filterColumns = 4;
    d.filterCaption = QStringLiteral("查询(&S)");
    d.queryAtOpening = false;
    d.rowSelect = true;
    d.numberMessage = QStringLiteral("非法数据，请重新输入原值！");
    d.numberCaption = QStringLiteral("提示");
    if (summary) {
        d.gridName = QStringLiteral("DBGridEh1");
        d.queryName = QStringLiteral("QueryHJ");
        GridColumn name = ListColumn(QStringLiteral("SBLBMC"), QStringLiteral("类别名称"), 120);
        name.footerKind = FooterKind::Text;
        name.footerText = QStringLiteral("合 计：");
        d.columns = {name, totalled("YZ0000", "原值", 90), totalled("BFHYE0", "处置后余额", 90),
                     totalled("HSJE00", "回收金额", 90)};
        d.keyField = QStringLiteral("SBLBBH");
        d.detailGridName = QStringLiteral("DBGridEh2");
        d.detailQueryName = QStringLiteral("qryGetDABF00");
        d.detailColumns = recordColumns();
        d.detail = true;
    } else {
        d.gridName = QStringLiteral("DBGridEh2");
        d.queryName = QStringLiteral("qryGetDABF00");
        d.columns = recordColumns();
        d.keyField = QStringLiteral("DAXXID");
        d.gridTools = true;
    }
    return d;
}

// The current line of a query as column -> value (the first of two columns of one name).
QVariantHash currentRow(const Query &query)
{
    QVariantHash row;
    // An inactive or empty query, or one with no current record, gives an empty hash, which
    // ToolButton1Click treats as no disposal chosen.
    if (!query.Active() || query.IsEmpty() || query.RecNo() < 0)
        return row;
    const QStringList names = query.fieldNames();
    // A repeated column name keeps only its first value, because later ones are skipped once the
    // key exists.
    for (int i = 0; i < names.size(); ++i)
        if (!row.contains(names.at(i)))
            row.insert(names.at(i), query.value(query.RecNo(), i));
    return row;
}

} // namespace

TfrmZIZI_DAXX00_BFQKTJ::TfrmZIZI_DAXX00_BFQKTJ(QWidget *parent)
    : QueryWindow(QStringLiteral("frmZIZI_DAXX00_BFQKTJ"), QStringLiteral("处置情况查询"),
                  describe(Param_ZIZI_BFQKTJZCLBTJ == QLatin1String("1")), parent),
      m_summary(Param_ZIZI_BFQKTJZCLBTJ == QLatin1String("1"))
{
    QueryView *view = View();
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("查询(&U)"));
    ToolButton3 = view->AddButton(QStringLiteral("ToolButton3"), QStringLiteral("查找(&F)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    ToolButton10 = view->AddButton(QStringLiteral("ToolButton10"), QStringLiteral("汇总(&T)"));
    ToolButton1 = view->AddButton(QStringLiteral("ToolButton1"), QStringLiteral("处置单(&C)"));
    ToolButton6 = view->AddButton(QStringLiteral("ToolButton6"), QStringLiteral("退出(&X)"));
    // The category print button only has a grid to print in summary mode.
    ToolButton10->setVisible(m_summary);

    auto *card = new QLineEdit(this);
    card->setObjectName(QStringLiteral("edDAH000"));
    // Each condition pairs an input with the column it narrows: the card number here, then the
    // asset name, the department, the original-value range and the disposal-date range tied to the
    // ckByRQ box.
    view->AddTextCondition(QStringLiteral("卡 片 号"), card, QStringLiteral("B.DAH000"));
    auto *asset = new TInputEditBDE(this);
    asset->setObjectName(QStringLiteral("edZCMC00"));
    asset->setMinimumWidth(120);
    LookupEdits::setUpLookup(asset, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kDisposalAssetNames), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    view->AddTextCondition(QStringLiteral("资产名称"), asset, QStringLiteral("B.SBMC00"));
    auto *department = new TInputEditBDE(this);
    department->setObjectName(QStringLiteral("edSYBMMC"));
    department->setMinimumWidth(120);
    LookupEdits::setUpLookup(department, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kDisposalDepartments), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    view->AddTextCondition(QStringLiteral("使用部门"), department, QStringLiteral("C.BMMC00"));
    view->AddValueRange(QStringLiteral("资产原值"), QStringLiteral("edFromDJ"), QStringLiteral("edToDJ00"),
                        QStringLiteral("B.YZ0000"));
    view->AddDateRange(QStringLiteral("ckByRQ"), QStringLiteral("按资产处置日期(&D)"),
                       QStringLiteral("处置日期"), QStringLiteral("edFromRQ"), QStringLiteral("edToRQ00"),
                       QStringLiteral("A.BFRQ00"), QStringLiteral("A.BFRQ00"));

    // Summary mode uses the summary grid and query as the view's main pair and the record pair as
    // its detail; the member pointers point at the view's own objects.
    if (m_summary) {
        DBGridEh1 = view->Grid;
        QueryHJ = view->List;
        DBGridEh2 = view->DetailGrid;
        qryGetDABF00 = view->Detail;
        auto *filter = new TDbGridEhFilter(this);
        filter->setDbGridEh(DBGridEh2);
        // Column search works on the record grid and is skipped while that list is closed or
        // empty.
        connect(ToolButton3, &QPushButton::clicked, this, [this, filter] {
            if (qryGetDABF00->Active() && !qryGetDABF00->IsEmpty())
                filter->FilterByColumn();
        });
        // The column filter is cleared before each refresh, so a filter set on the previous
        // records does not carry over to the next query.
        connect(view, &QueryView::aboutToRefresh, filter, &TDbGridEhFilter::ClearFilter);
        view->SetStatements(
            [](const QueryFilter &f) { return AssetQueryRules::disposalSummary(f.conditions); },
            [view](const QVariant &category) {
                return AssetQueryRules::disposalRecordsOfCategory(category, view->Filter().conditions);
            });
    } else {
        DBGridEh2 = view->Grid;
        qryGetDABF00 = view->List;
        // Without a summary, column search is handed to the view.
        connect(ToolButton3, &QPushButton::clicked, view, &QueryView::FilterByColumn);
        view->SetStatements(
            [](const QueryFilter &f) { return AssetQueryRules::disposalRecords(f.conditions); });
    }
    // queried runs after each refresh, either to report an empty result or to return to
    // DisposalLocateID.
    connect(view, &QueryView::refreshed, this, &TfrmZIZI_DAXX00_BFQKTJ::queried);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BFQKTJ::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BFQKTJ::BtnRefreshClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BFQKTJ::BtnTSDYClick);
    connect(ToolButton10, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BFQKTJ::ToolButton10Click);
    connect(ToolButton1, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_BFQKTJ::ToolButton1Click);
    connect(ToolButton6, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmZIZI_DAXX00_BFQKTJ::BtnQueryClick()
{
    // Only the list-only layout closes qryGetDABF00 here before refreshing; the summary layout
    // leaves its detail query to the view.
    if (!m_summary)
        qryGetDABF00->Close();
    View()->Refresh();
}

void TfrmZIZI_DAXX00_BFQKTJ::queried()
{
    if (m_summary)
        return;
    // A list the refresh did not open reports nothing.
    if (!qryGetDABF00->Active())
        return;
    if (qryGetDABF00->IsEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("系统未查找到满足条件的信息!"),
                                    QMessageBox::Question);
        return;
    }
    // Tries to land on the record last opened for editing; e.g. after an accepted edit of DAXXID
    // 1234, the refreshed list is positioned on 1234 if it is still listed.
    if (!DisposalLocateID.isEmpty())
        qryGetDABF00->Locate(QStringLiteral("DAXXID"), DisposalLocateID.toLongLong());
}

void TfrmZIZI_DAXX00_BFQKTJ::BtnRefreshClick()
{
    // Clears the conditions and also unchecks ckByRQ, then re-queries with empty conditions and
    // puts the cursor back in the card field.
    View()->ClearFilterFields();
    if (auto *box = findChild<QCheckBox *>(QStringLiteral("ckByRQ")))
        box->setChecked(false);
    // Closed in both modes, so the old records are gone before the new query runs.
    qryGetDABF00->Close();
    BtnQueryClick();
    if (auto *card = findChild<QLineEdit *>(QStringLiteral("edDAH000")))
        card->setFocus(Qt::OtherFocusReason);
}

void TfrmZIZI_DAXX00_BFQKTJ::BtnTSDYClick()
{
    // Printing with signatures does nothing while no records are listed.
    if (!qryGetDABF00->Active() || qryGetDABF00->IsEmpty())
        return;
    PrintGridSigned(DBGridEh2, QStringLiteral("资产处置情况查询"));
}

void TfrmZIZI_DAXX00_BFQKTJ::ToolButton10Click()
{
    // QueryHJ is null in list-only mode, where this button is hidden, so the null check covers any
    // call in that mode.
    if (!QueryHJ || !QueryHJ->Active() || QueryHJ->IsEmpty())
        return;
    PrintGridSigned(DBGridEh1, QStringLiteral("资产处置情况汇总"));
}

void TfrmZIZI_DAXX00_BFQKTJ::ToolButton1Click()
{
    // The trimmed DAXXID of the current record; no current record gives an empty id, and nothing
    // opens.
    const QVariantHash row = currentRow(*qryGetDABF00);
    const QString record = TextUtil::delphiTrim(Field::valueText(row.value(QStringLiteral("DAXXID"))));
    if (record.isEmpty())
        return;
    // Stored before the edit dialog opens, so the requery after an accepted edit can return to
    // this record.
    DisposalLocateID = record;
    if (EditDisposal(row, this) == QDialog::Accepted)
        BtnQueryClick();
}
