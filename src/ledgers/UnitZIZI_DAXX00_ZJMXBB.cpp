/*
 * Drives two grouped asset-change reports through one base form, ChangeReportForm, a QueryWindow
 * configured by a Setup that names its columns, money fields, category SQL and print titles. The
 * base constructor adds the buttons and a filter group with date, time and category controls. It
 * also registers a statement callback that calls the virtual Statement(), which each report builds
 * from Conditions() through ChangeReportRules. Opened() calls FormShow to reset the period to the
 * server's date and reload the categories, and the query runs only when the statistics button is
 * clicked. Each subclass adds its own filter controls, extends Conditions() and decides through
 * MarkerRow which rows are drawn in fuchsia.
 */
#include "UnitZIZI_DAXX00_ZJMXBB.h"
#include "DateEdit.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "LedgerWindows.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StatisticsPagePrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

using TextUtil::delphiTrim;

// Each entry gives a field, a title, a width and whether the column is visible in the asset
// lookup. The last three entries are hidden columns.
const QList<LookupEdits::LookupColumn> kReportAssetNames = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

// Wraps ListColumn so the tables below can pass UTF-8 literals. Columns are visible unless told
// otherwise.
GridColumn reportColumn(const char *field, const char *title, int width, bool visible = true)
{
    return ListColumn(QString::fromUtf8(field), QString::fromUtf8(title), width, visible);
}

// Parses the trimmed text as HH:mm:ss. For example, " 08:30:00 " gives 08:30. An empty or
// unparsable parameter gives the fallback instead.
QTime timeOf(const QString &text, const QTime &fallback)
{
    const QTime time = QTime::fromString(delphiTrim(text), QStringLiteral("HH:mm:ss"));
    return time.isValid() ? time : fallback;
}

// Uses the server clock, not the workstation clock, so every printed date agrees with the
// database.
QString isoToday()
{
    return OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The columns are taken by value, so money formats apply only to this copy. Only fields named in
// moneyFields get MoneyDisplayFormat. queryAtOpening is false, so the grid stays empty until the
// statistics button is clicked.
QueryDescription changeReport(QList<GridColumn> columns, const QStringList &moneyFields, bool gridTools)
{
    for (GridColumn &column : columns)
        if (moneyFields.contains(column.fieldName))
            column.displayFormat = MoneyDisplayFormat;
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetZCZJHZ");
    d.queryAtOpening = false;
    d.rowSelect = true;
    d.columns = columns;
    d.gridTools = gridTools;
    return d;
}

} // namespace

// The description is built from the setup parameter, not from m_setup, because the base class is
// constructed before m_setup is initialised.
ChangeReportForm::ChangeReportForm(const Setup &setup, QWidget *parent)
    : QueryWindow(setup.name, setup.caption, changeReport(setup.columns, setup.moneyFields, setup.gridTools),
                  parent),
      m_setup(setup)
{
    QueryView *view = View();
    DBGridEh1 = view->Grid;
    qryGetZCZJHZ = view->List;
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("统计(&U)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    btnMXZ000 = view->AddButton(QStringLiteral("btnMXZ000"), QStringLiteral("明细账(&M)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // Printing and the ledger need result rows, so these buttons stay disabled until BtnQueryClick
    // finds data.
    for (QPushButton *b : {BtnPrint, BtnTSDY, btnMXZ000})
        b->setEnabled(false);

    GroupBox1 = new QGroupBox(QStringLiteral("报表查询条件(&S)"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    // Returns QWidget*, which is why each result is cast back to the concrete editor type.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    edFromDate = static_cast<QDateEdit *>(named(new DateEdit(GroupBox1), "edFromDate"));
    edToDate = static_cast<QDateEdit *>(named(new DateEdit(GroupBox1), "edToDate"));
    edFromTime = static_cast<QTimeEdit *>(named(new TimeEdit(GroupBox1), "edFromTime"));
    edToTime = static_cast<QTimeEdit *>(named(new TimeEdit(GroupBox1), "edToTime"));
    for (QTimeEdit *time : {edFromTime, edToTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edLBMC00 = static_cast<QComboBox *>(named(new QComboBox(GroupBox1), "edLBMC00"));
    // Editable, so a category not in the list can be typed; Conditions reads currentText either
    // way.
    edLBMC00->setEditable(true);
    edLBMC00->setMinimumWidth(140);
    grid->addWidget(new QLabel(QStringLiteral("日期"), GroupBox1), 0, 0);
    grid->addWidget(edFromDate, 0, 1);
    grid->addWidget(edFromTime, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("至"), GroupBox1), 0, 3);
    grid->addWidget(edToDate, 0, 4);
    grid->addWidget(edToTime, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("资产类别"), GroupBox1), 1, 0);
    grid->addWidget(edLBMC00, 1, 1, 1, 2);
    // Column 8 takes all spare width and pushes the controls left. The subclasses place their
    // extra controls in row 1, in columns up to 6.
    grid->setColumnStretch(8, 1);
    view->AddFilterControl(QString(), GroupBox1);

    // subtotal and total lines in fuchsia
    DBGridEh1->setRowColors([this](const Query &query, int row) {
        // Every row that MarkerRow does not flag gets default RowColors.
        return MarkerRow(query, row) ? RowColors{QColor(), QColor(Qt::magenta)} : RowColors{};
    });
    // The filter argument is ignored. Each refresh calls the virtual Statement(), so the controls
    // are read at the moment of the query.
    view->SetStatements([this](const QueryFilter &) { return Statement(); });
    connect(BtnQuery, &QPushButton::clicked, this, &ChangeReportForm::BtnQueryClick);
    connect(BtnPrint, &QPushButton::clicked, this, &ChangeReportForm::BtnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &ChangeReportForm::BtnTSDYClick);
    connect(btnMXZ000, &QPushButton::clicked, this, &ChangeReportForm::btnMXZ000Click);
    connect(BtnExit, &QPushButton::clicked, this, &ChangeReportForm::BtnExitClick);
}

// The store is set only when Param_SB_KCDWSFFK is "Y". Otherwise it keeps the default of the
// Conditions struct.
ChangeReportRules::Conditions ChangeReportForm::Conditions() const
{
    ChangeReportRules::Conditions c;
    c.from = edFromDate->date();
    c.to = edToDate->date();
    c.fromTime = edFromTime->time().toString(QStringLiteral("HH:mm:ss"));
    c.toTime = edToTime->time().toString(QStringLiteral("HH:mm:ss"));
    c.category = edLBMC00->currentText();
    if (Param_SB_KCDWSFFK == QLatin1String("Y"))
        c.store = LoginState.CurDeptID;
    return c;
}

// Every opening runs FormShow, so the period, the times and the category list are reset each time.
void ChangeReportForm::Opened()
{
    FormShow();
}

void ChangeReportForm::FormShow()
{
    // Both ends of the period start at the server's current date.
    const QDate today = OracleFunctions::serverNow().date();
    edFromDate->setDate(today);
    edToDate->setDate(today);
    // When the start and end parameters are empty or invalid, the range covers the whole day:
    // 00:00:00 to 23:59:59.
    edFromTime->setTime(timeOf(Param_SF_TJKSSJ, QTime(0, 0)));
    edToTime->setTime(timeOf(Param_SF_TJJSSJ, QTime(23, 59, 59)));
    // Clearing before reloading keeps a repeated FormShow from listing each category twice.
    edLBMC00->clear();
    try {
        Query categories;
        categories.SetSQL(m_setup.categorySql);
        // Binds CKBH00 only when the SQL declares it, matched case-insensitively. The detail
        // report's SQL does; the summary report's does not.
        if (categories.paramNames().contains(QStringLiteral("CKBH00"), Qt::CaseInsensitive))
            categories.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        categories.Open();
        for (categories.First(); !categories.Eof(); categories.Next())
            edLBMC00->addItem(delphiTrim(categories.FieldByName(QStringLiteral("SBLBMC")).AsString()));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
    // Leaves no category selected and the text empty, so Conditions sends an empty category.
    edLBMC00->setCurrentIndex(-1);
    edLBMC00->setEditText(QString());
}

void ChangeReportForm::BtnQueryClick()
{
    View()->Refresh();
    // every result has its total line: no data is exactly one line
    const bool found = qryGetZCZJHZ->Active() && qryGetZCZJHZ->RecordCount() > 1;
    for (QPushButton *b : {BtnPrint, BtnTSDY, btnMXZ000})
        b->setEnabled(found);
    if (found) {
        DBGridEh1->setFocus();
        return;
    }
    // An inactive list means Refresh failed and has already reported the failure, so the "not
    // found" message is skipped.
    if (!qryGetZCZJHZ->Active())
        return; // the error has been shown
    MessageDialogs::ask({QStringLiteral("提示"), QStringLiteral("系统查找不到固定资产增减明细信息！"),
                         QMessageBox::Question, QMessageBox::Ok});
    edFromDate->setFocus();
}

// Only when Param_WZ_YYGXH is "1" is the QRLabel10 signer renamed; otherwise the page keeps its
// own labels.
QHash<QString, QString> ChangeReportForm::PageLabels() const
{
    QHash<QString, QString> labels;
    if (Param_WZ_YYGXH == QLatin1String("1"))
        labels.insert(QStringLiteral("QRLabel10"), QStringLiteral("科室负责人："));
    return labels;
}

// When Param_WZ_YYGXH is "1", the footer reads "科室负责人:_________    制表人: " followed by the user
// name, "   制表时间:" and the server date. Any other value uses the 审核人 wording.
QString ChangeReportForm::SignatureFooter() const
{
    const QString signer = Param_WZ_YYGXH == QLatin1String("1")
                               ? QStringLiteral("科室负责人:_________    制表人: ")
                               : QStringLiteral("审核人:_________    制表人: ");
    return signer + LoginState.CurUserName + QStringLiteral("   制表时间:") + isoToday();
}

// The period text is built from the controls at print time, through ChangeReportRules::PeriodText.
void ChangeReportForm::BtnPrintClick()
{
    StatisticsPageTexts texts;
    texts.title = m_setup.title;
    texts.conditions = QStringLiteral("入账时间:") + ChangeReportRules::PeriodText(Conditions());
    texts.unit = QStringLiteral("单位：元");
    texts.labels = PageLabels();
    PreviewStatisticsPage(DBGridEh1, texts);
}

// The grid print's subtitle joins the setup's prefix and the period. A DbError during printing is
// shown rather than passed on.
void ChangeReportForm::BtnTSDYClick()
{
    try {
        PrintGrid(DBGridEh1, m_setup.title,
                  m_setup.subtitlePrefix + ChangeReportRules::PeriodText(Conditions()), SignatureFooter(),
                  QString());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
    }
}

// Works on the current row of the result. The early return covers a list that was never run or
// that is empty.
void ChangeReportForm::btnMXZ000Click()
{
    if (!qryGetZCZJHZ->Active() || qryGetZCZJHZ->IsEmpty())
        return;
    // A field missing from the result gives an empty string instead of an error.
    auto text = [this](const char *field) {
        return qryGetZCZJHZ->FindField(QLatin1String(field))
                   ? qryGetZCZJHZ->FieldByName(QLatin1String(field)).AsString()
                   : QString();
    };
    LedgerPreset preset;
    preset.asset = text("SBMC00");
    preset.specification = text("GG0000");
    preset.model = text("XH0000");
    preset.from = edFromDate->date();
    preset.to = edToDate->date();
    // The department ledger opens on the current row's asset, specification and model, using the
    // dates in the controls.
    OpenDepartmentLedger(preset);
}

void ChangeReportForm::BtnExitClick()
{
    close();
}

// --- 固定资产增减明细表 ----------------------------------------------------------------------------

namespace {

// The category SQL binds CKBH00 to the login department and also takes rows with CKBH00 = 0. The
// quantity SL0000 gets the money format too. The voucher column RCKDH0 starts hidden until
// ckShowPZH is ticked.
ChangeReportForm::Setup detailReport()
{
    ChangeReportForm::Setup s;
    s.name = QStringLiteral("frmZIZI_DAXX00_ZJMXBB");
    s.caption = QStringLiteral("固定资产增减明细表");
    s.title = s.caption;
    s.subtitlePrefix = QStringLiteral("入账时间:");
    s.categorySql = QStringLiteral(" select  *  from  VW_SB_SBLB00 where CKBH00 =:CKBH00 or ckbh00 =0 ");
    s.moneyFields = {QStringLiteral("SL0000"), QStringLiteral("ZJE000"), QStringLiteral("DJ0000")};
    s.columns = {reportColumn("SBMC00", "资产名称", 140),    reportColumn("DAH000", "卡片号", 90),
                 reportColumn("GG0000", "规格", 80),         reportColumn("XH0000", "型号", 80),
                 reportColumn("JLDW00", "计量单位", 50),     reportColumn("DJ0000", "单价", 90),
                 reportColumn("SL0000", "数量", 60),         reportColumn("ZJE000", "金额", 100),
                 reportColumn("RCKDH0", "凭证号", 90, false)};
    return s;
}

} // namespace

// Puts the check box in row 1, columns 4 and 5, of the grid that the base constructor created. The
// cast holds because GroupBox1's layout is that QGridLayout.
TfrmZIZI_DAXX00_ZJMXBB::TfrmZIZI_DAXX00_ZJMXBB(QWidget *parent) : ChangeReportForm(detailReport(), parent)
{
    ckShowPZH = new QCheckBox(QStringLiteral("显示凭证号(&S)"), GroupBox1);
    ckShowPZH->setObjectName(QStringLiteral("ckShowPZH"));
    static_cast<QGridLayout *>(GroupBox1->layout())->addWidget(ckShowPZH, 1, 4, 1, 2);
    connect(ckShowPZH, &QCheckBox::clicked, this, &TfrmZIZI_DAXX00_ZJMXBB::ckShowPZHClick);
}

// Extends the base conditions with whether the voucher number is to be shown.
ChangeReportRules::Conditions TfrmZIZI_DAXX00_ZJMXBB::Conditions() const
{
    ChangeReportRules::Conditions c = ChangeReportForm::Conditions();
    c.showVoucher = ckShowPZH->isChecked();
    return c;
}

// Closes the query because the next statement depends on showVoucher. It disables the buttons
// until the user runs the query again, and the voucher column's visibility follows the check box.
void TfrmZIZI_DAXX00_ZJMXBB::ckShowPZHClick()
{
    qryGetZCZJHZ->Close();
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("RCKDH0")),
                                ckShowPZH->isChecked());
    for (QPushButton *b : {BtnPrint, BtnTSDY, btnMXZ000})
        b->setEnabled(false);
}

BoundStatement TfrmZIZI_DAXX00_ZJMXBB::Statement() const
{
    return ChangeReportRules::DetailStatement(Conditions());
}

// The column indexes are looked up on every call. A missing column gives -1, so that test is
// false. A row is flagged when its category equals kTotal or its card number equals kSubtotal.
bool TfrmZIZI_DAXX00_ZJMXBB::MarkerRow(const Query &query, int row) const
{
    const int category = query.fieldIndex(QStringLiteral("SBLBMC"));
    const int card = query.fieldIndex(QStringLiteral("DAH000"));
    return (category >= 0 && query.value(row, category).toString() == ChangeReportRules::kTotal) ||
           (card >= 0 && query.value(row, card).toString() == ChangeReportRules::kSubtotal);
}

// --- 固定资产汇总明细表 ----------------------------------------------------------------------------

namespace {

// This category SQL has no CKBH00, so FormShow binds nothing. The grid tools are on, and the
// purchase-date column RZRQ00 starts hidden.
ChangeReportForm::Setup summaryReport()
{
    ChangeReportForm::Setup s;
    s.name = QStringLiteral("frmZIZI_DAXX00_HZMXBB");
    s.caption = QStringLiteral("固定资产汇总明细表");
    s.title = s.caption;
    s.subtitlePrefix = QStringLiteral("时间:");
    s.categorySql = QStringLiteral(" select  *  from  VW_SB_SBLB00  ");
    s.gridTools = true;
    s.moneyFields = {QStringLiteral("ZJE000"), QStringLiteral("DJ0000")};
    s.columns = {reportColumn("LXMC00", "票据类型", 90), reportColumn("SBMC00", "资产名称", 140),
                 reportColumn("GG0000", "规格", 80),     reportColumn("XH0000", "型号", 80),
                 reportColumn("JLDW00", "计量单位", 50), reportColumn("DJ0000", "单价", 90),
                 reportColumn("SL0000", "数量", 60),     reportColumn("ZJE000", "金额", 100),
                 reportColumn("BDKSMC", "科室名称", 90), reportColumn("RZRQ00", "购入日期", 80, false)};
    return s;
}

} // namespace

// Adds asset and department lookups in row 1, columns 3 to 6, of the base grid. The asset lookup
// uses the columns of kReportAssetNames. The refresh button is placed relative to btnMXZ000.
TfrmZIZI_DAXX00_HZMXBB::TfrmZIZI_DAXX00_HZMXBB(QWidget *parent) : ChangeReportForm(summaryReport(), parent)
{
    auto *grid = static_cast<QGridLayout *>(GroupBox1->layout());
    edZCDM00 = new TInputEditBDE(GroupBox1);
    edZCDM00->setObjectName(QStringLiteral("edZCDM00"));
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kReportAssetNames), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    edBMMC00 = new TInputEditBDE(GroupBox1);
    edBMMC00->setObjectName(QStringLiteral("edBMMC00"));
    LookupEdits::setUpLookup(edBMMC00, QStringLiteral("BM_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    grid->addWidget(new QLabel(QStringLiteral("资产名称"), GroupBox1), 1, 3);
    grid->addWidget(edZCDM00, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("科室"), GroupBox1), 1, 5);
    grid->addWidget(edBMMC00, 1, 6);
    ToolButton1 = View()->AddButton(QStringLiteral("ToolButton1"), QStringLiteral("刷新(&R)"), btnMXZ000);
    connect(ToolButton1, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_HZMXBB::ToolButton1Click);
}

// Adds the asset and department lookup texts. purchaseDate is true only when Param_WZ_YYGXH is
// "3".
ChangeReportRules::Conditions TfrmZIZI_DAXX00_HZMXBB::Conditions() const
{
    ChangeReportRules::Conditions c = ChangeReportForm::Conditions();
    c.asset = edZCDM00->text();
    c.department = edBMMC00->text();
    c.purchaseDate = Param_WZ_YYGXH == QLatin1String("3");
    return c;
}

// The base Opened runs FormShow first. RZRQ00 is then shown only under the same "3" parameter that
// sets purchaseDate in Conditions.
void TfrmZIZI_DAXX00_HZMXBB::Opened()
{
    ChangeReportForm::Opened();
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("RZRQ00")),
                                Param_WZ_YYGXH == QLatin1String("3"));
}

// Removes the view's row filter only; the query is not run again.
void TfrmZIZI_DAXX00_HZMXBB::ToolButton1Click()
{
    View()->ClearRowFilter();
}

BoundStatement TfrmZIZI_DAXX00_HZMXBB::Statement() const
{
    return ChangeReportRules::SummaryStatement(Conditions());
}

// This report writes only a grand total, recognised by kTotal in LXMC00.
bool TfrmZIZI_DAXX00_HZMXBB::MarkerRow(const Query &query, int row) const
{
    const int type = query.fieldIndex(QStringLiteral("LXMC00"));
    return type >= 0 && query.value(row, type).toString() == ChangeReportRules::kTotal;
}

// QHash::insert replaces an existing key, so a later line overrides an earlier one. For example,
// "9" gives 仓库主管 and 监盘人; "1" gives 科室负责人 and 复核人; any other value gives 审批人 and 复核人.
QHash<QString, QString> TfrmZIZI_DAXX00_HZMXBB::PageLabels() const
{
    QHash<QString, QString> labels;
    const bool store = Param_WZ_YYGXH == QLatin1String("9");
    labels.insert(QStringLiteral("QRLabel10"),
                  store ? QStringLiteral("仓库主管:") : QStringLiteral("审批人:"));
    labels.insert(QStringLiteral("QRLabel11"), store ? QStringLiteral("监盘人:") : QStringLiteral("复核人:"));
    if (Param_WZ_YYGXH == QLatin1String("1"))
        labels.insert(QStringLiteral("QRLabel10"), QStringLiteral("科室负责人："));
    return labels;
}
