/*
 * Builds the fixed-asset change summary on ChangeSummaryForm, which gets the procedure
 * SP_SB_DAXX00_ZJHZB0 and the report texts. The constructor adds the month-or-dates switch, the
 * category and asset-name conditions and three display boxes. It also adds a second, amounts-only
 * grid over the same view list and hides DBGridEh1, so ckSL only decides which grid is shown.
 * CurrentConditions reads the widgets into a StatisticsConditions and SetInputs copies it into the
 * procedure's parameters. LinesStatement, CellRequest and PrintStatement supply the queries for
 * the lines, the drill-down and the quantity print, and each reads the conditions of the last run.
 */
#include "UnitZIZI_PMHZB0_RBB000.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StoredProc.h"
#include "SummaryPageLayout.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

using TextUtil::delphiTrim;

// Columns of the asset-name lookup over BM_SBBM00; the fund report in this document repeats the
// same list as kFundAssetFields.
const QList<LookupEdits::LookupColumn> kSummaryAssetFields = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

// Every amount column shares the money display format and is read-only, so callers give only
// field, title and width.
GridColumn amountColumn(const char *field, const char *title, int width)
{
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    c.displayFormat = MoneyDisplayFormat;
    c.readOnly = true;
    return c;
}

ChangeSummaryForm::Texts categoryTexts()
{
    return {QStringLiteral("固定资产增减汇总表"), QStringLiteral("资产名称"), QStringLiteral("金额(元)"),
            QStringLiteral("系统查找不到固定资产增减变动信息！")};
}

// A row whose XM0010 is 0 is a category or total row and gets marked in both grids. If the result
// has no XM0010 column, fieldIndex is negative and no row is marked.
bool categoryOrTotal(const Query &query, int row)
{
    const int column = query.fieldIndex(QStringLiteral("XM0010"));
    return column >= 0 && query.value(row, column).toLongLong() == 0;
}

} // namespace

// Passes the report's own name, caption and texts to the protected constructor, which a variant
// can call with its own.
TfrmZIZI_PMHZB0_RBB000::TfrmZIZI_PMHZB0_RBB000(QWidget *parent)
    : TfrmZIZI_PMHZB0_RBB000(QStringLiteral("frmZIZI_PMHZB0_RBB000"), QStringLiteral("固定资产增减汇总表"),
                             categoryTexts(), parent)
{
}

TfrmZIZI_PMHZB0_RBB000::TfrmZIZI_PMHZB0_RBB000(const QString &name, const QString &caption,
                                               const Texts &texts, QWidget *parent)
    : ChangeSummaryForm(name, caption, QStringLiteral("SP_SB_DAXX00_ZJHZB0"), texts, parent)
{
    m_buttonsAtOpening = true;
    rbMonth = new QRadioButton(QStringLiteral("按月份(&Y)"), this);
    rbMonth->setObjectName(QStringLiteral("rbMonth"));
    rbMonth->setChecked(true);
    edMonth0 = new QSpinBox(this);
    edMonth0->setObjectName(QStringLiteral("edMonth0"));
    edMonth0->setRange(1, 12);
    // The month starts at the server's current month, not the workstation's.
    edMonth0->setValue(OracleFunctions::serverNow().date().month());
    rbDT0000 = new QRadioButton(QStringLiteral("按日期(&S)"), this);
    rbDT0000->setObjectName(QStringLiteral("rbDT0000"));
    edLBMC00 = new QComboBox(this);
    edLBMC00->setObjectName(QStringLiteral("edLBMC00"));
    edLBMC00->setEditable(true);
    edLBMC00->setMinimumWidth(140);
    edZCDM00 = new TInputEditBDE(this);
    edZCDM00->setObjectName(QStringLiteral("edZCDM00"));
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kSummaryAssetFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    ckZCLB = new QCheckBox(QStringLiteral("按资产类别显示(&L)"), this);
    ckZCLB->setObjectName(QStringLiteral("ckZCLB"));
    ckZCLB->setChecked(true);
    ckZCMC = new QCheckBox(QStringLiteral("按资产名称显示(&M)"), this);
    ckZCMC->setObjectName(QStringLiteral("ckZCMC"));
    ckSL = new QCheckBox(QStringLiteral("显示数量(&S)"), this);
    ckSL->setObjectName(QStringLiteral("ckSL"));

    QueryView *view = View();
    // The filter controls are added in display order; the category and asset name go through
    // AddCondition instead of plain filter controls.
    view->AddFilterControl(QString(), rbMonth);
    view->AddFilterControl(QString(), edMonth0);
    view->AddFilterControl(QString(), rbDT0000);
    AddCondition(QStringLiteral("资产类别"), edLBMC00);
    AddCondition(QStringLiteral("资产名称"), edZCDM00);
    view->AddFilterControl(QString(), ckZCLB);
    view->AddFilterControl(QString(), ckZCMC);
    view->AddFilterControl(QString(), ckSL);

    // the amounts grid over the same rows, shown at start; the quantities grid hidden
    DBGridEh2 = new DataGrid(DBGridEh1->parentWidget());
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setReadOnly(true);
    // Both grids show view->List, so switching grids with ckSL needs no new query.
    DBGridEh2->setQuery(view->List);
    DBGridEh2->setToolTip(QStringLiteral("双点鼠标,显示明细信息"));
    DBGridEh2->setColumns({GridColumn(QStringLiteral("MC0000"), QStringLiteral("固定资产名称"), 200),
                           amountColumn("XM0002", "上期结存", 110), amountColumn("XM0004", "本期增加", 110),
                           amountColumn("XM0012", "报废减少", 110), amountColumn("XM0014", "退货减少", 110),
                           amountColumn("XM0016", "其他减少", 110), amountColumn("XM0006", "本期减少", 110),
                           amountColumn("XM0008", "本期结存", 110)});
    // The amounts grid joins DBGridEh1's parent layout only when that parent has one.
    if (QLayout *layout = DBGridEh1->parentWidget()->layout())
        layout->addWidget(DBGridEh2);
    // DBGridEh1 starts hidden because ckSL starts unchecked, which keeps ckSLClick's rule from the
    // start.
    DBGridEh1->hide();
    MarkRows(DBGridEh1, categoryOrTotal);
    MarkRows(DBGridEh2, categoryOrTotal);

    // clicked rather than toggled, so only a user's click switches grids; a setChecked from code
    // would not.
    connect(ckSL, &QCheckBox::clicked, this, &TfrmZIZI_PMHZB0_RBB000::ckSLClick);
    // toggled fires both when rbMonth is checked and when it is unchecked, so this one connection
    // serves both modes.
    connect(rbMonth, &QRadioButton::toggled, this, &TfrmZIZI_PMHZB0_RBB000::rbMonthClick);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &ChangeSummaryForm::ShowCellDetails);
    // Run once so the date and time edits start disabled, matching the checked month mode.
    rbMonthClick();
}

void TfrmZIZI_PMHZB0_RBB000::PrepareOpening()
{
    // Both date edits start at the server's today.
    for (QDateEdit *date : {edFromDate, edToDate})
        date->setDate(OracleFunctions::serverNow().date());
    try {
        Query categories;
        // Lists the categories of the login department plus those with ckbh00=0, and trims each
        // name.
        categories.SetSQL(
            QStringLiteral(" select  *  from  VW_SB_SBLB00  where  CKBH00= :CKBH00 or ckbh00=0 "));
        categories.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        categories.Open();
        const int name = categories.fieldIndex(QStringLiteral("SBLBMC"));
        for (int r = 0; r < categories.RecordCount(); ++r)
            edLBMC00->addItem(delphiTrim(categories.value(r, name).toString()));
    } catch (const DbError &e) {
        // On a database error the message is shown and the form still opens, with the category
        // list as far as it was filled.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // No category is selected at first, so the run's category text is empty and SetInputs sends
    // "所有资产".
    edLBMC00->setCurrentIndex(-1);
    // The decrease is split only when the parameter is exactly "Y"; without SysParams it is not
    // split.
    const bool split = SysParams && SysParams->GetCS(QStringLiteral("ZIZI_ZJHZBBQJSSFCF"),
                                                     QStringLiteral("N")) == QLatin1String("Y");
    // With the split, the three decrease columns XM0012, XM0014 and XM0016 show and the single
    // decrease XM0006 hides; without it the reverse.
    for (const char *field : {"XM0012", "XM0014", "XM0016"})
        DBGridEh2->setColumnVisible(DBGridEh2->columnIndexByField(QLatin1String(field)), split);
    DBGridEh2->setColumnVisible(DBGridEh2->columnIndexByField(QStringLiteral("XM0006")), !split);
}

DataGrid *TfrmZIZI_PMHZB0_RBB000::VisibleGrid() const
{
    // Same rule as ckSLClick: checked means the quantities grid DBGridEh1.
    return ckSL->isChecked() ? DBGridEh1 : DBGridEh2;
}

void TfrmZIZI_PMHZB0_RBB000::ckSLClick()
{
    DBGridEh1->setVisible(ckSL->isChecked());
    DBGridEh2->setVisible(!ckSL->isChecked());
}

void TfrmZIZI_PMHZB0_RBB000::rbMonthClick()
{
    // Month mode enables only the month spin box; date mode enables only the date and time edits
    // with their labels.
    const bool byMonth = rbMonth->isChecked();
    edMonth0->setEnabled(byMonth);
    for (QWidget *w :
         std::initializer_list<QWidget *>{edFromDate, edFromTime, edToDate, edToTime, lbDate, lbTo})
        w->setEnabled(!byMonth);
}

StatisticsConditions TfrmZIZI_PMHZB0_RBB000::CurrentConditions()
{
    StatisticsConditions c;
    if (rbMonth->isChecked()) {
        // Month mode takes the server's current year with the chosen month, from 00:00:01 to
        // 23:59:59; for example edMonth0 = 3 gives the third month of this year.
        c = StatisticsConditions::month(OracleFunctions::serverNow().date().year(), edMonth0->value(),
                                        QTime(0, 0, 1), QTime(23, 59, 59));
    } else {
        c.from = QDateTime(edFromDate->date(), edFromTime->time());
        c.to = QDateTime(edToDate->date(), edToTime->time());
        // In date mode a start after the end shows a prompt, moves focus to the start date and
        // returns a default StatisticsConditions.
        if (c.from > c.to) {
            MessageDialogs::showMessage(
                QStringLiteral("提示"),
                QStringLiteral("请重新输入入账时间！警告：系统要求结束时间不能大于开始时间！"),
                QMessageBox::Question);
            edFromDate->setFocus();
            return {};
        }
    }
    // The store comes from the base form's own conditions; only the fields below are this form's.
    c.store = ChangeSummaryForm::CurrentConditions().store;
    c.mode = SummaryRules::DisplayMode(ckZCLB->isChecked(), ckZCMC->isChecked());
    // The texts are keyed by widget name and read back under the same keys in SetInputs and
    // CellRequest.
    c.texts.insert(QStringLiteral("edLBMC00"), delphiTrim(edLBMC00->currentText()));
    c.texts.insert(QStringLiteral("edZCDM00"), delphiTrim(edZCDM00->text()));
    return c;
}

void TfrmZIZI_PMHZB0_RBB000::SetInputs(const StatisticsConditions &c)
{
    // An empty category or asset name becomes "所有资产" for the procedure.
    auto orAll = [](const QString &text) { return text.isEmpty() ? QStringLiteral("所有资产") : text; };
    Procedure->setParam(QStringLiteral("AS_ZCLBMC"), orAll(c.text(QStringLiteral("edLBMC00"))));
    Procedure->setParam(QStringLiteral("AS_ZCMC00"), orAll(c.text(QStringLiteral("edZCDM00"))));
    Procedure->setParam(QStringLiteral("AS_XSLBBZ"), c.mode);
    Procedure->setParam(QStringLiteral("AS_CKBH00"), c.store);
    Procedure->setParam(QStringLiteral("AS_KSRQ00"), c.fromDate());
    Procedure->setParam(QStringLiteral("AS_KSSJ00"), c.fromTime());
    Procedure->setParam(QStringLiteral("AS_JSRQ00"), c.toDate());
    Procedure->setParam(QStringLiteral("AS_JSSJ00"), c.toTime());
}

BoundStatement TfrmZIZI_PMHZB0_RBB000::LinesStatement() const
{
    return SummaryRules::CategoryLines(RunId(), RunConditions().mode);
}

BoundStatement TfrmZIZI_PMHZB0_RBB000::PrintStatement() const
{
    BoundStatement statement;
    // Reads the run's rows back from BM_SBTJ00_TEMP by ID0000. XM0005 and XM0006 are given as
    // absolute values, and the rows are ordered by BZ0000 and then XM0010.
    statement.add(
        QStringLiteral(" select  trim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                       "abs(XM0006) XM0006,XM0007,XM0008  from BM_SBTJ00_TEMP   where  ID0000 "
                       "=:lvID0000 "));
    // Adds the same display-mode condition that the run's mode chose, so the printed rows match
    // the screen.
    statement.add(SummaryRules::DisplayCondition(RunConditions().mode));
    statement.add(QStringLiteral(" order by  BZ0000,XM0010 "));
    statement.bind(QStringLiteral("lvID0000"), RunId());
    return statement;
}

bool TfrmZIZI_PMHZB0_RBB000::CountsByKind() const
{
    // Read again at every call, so a change of the parameter applies to the next drill-down; it is
    // on only when the value is "Y".
    return SysParams && SysParams->GetCS(QStringLiteral("ZIZI_ZJHZBBQZJSFTJTH"), QStringLiteral("N")) ==
                            QLatin1String("Y");
}

ChangeLinesRequest TfrmZIZI_PMHZB0_RBB000::CellRequest(SummaryRules::Column column, int row) const
{
    // row must be an index into View()->List; the name is trimmed and XM0010 tells category or
    // total rows (0) from asset rows.
    const Query &lines = *View()->List;
    const QString name = delphiTrim(lines.value(row, lines.fieldIndex(QStringLiteral("MC0000"))).toString());
    const qint64 asset = lines.value(row, lines.fieldIndex(QStringLiteral("XM0010"))).toLongLong();
    const StatisticsConditions &run = RunConditions();
    // The category and asset texts passed to the drill-down are those of the run, not what the
    // edits hold now.
    return SummaryRules::CategoryCellRequest(column, name, asset, run, CountsByKind(),
                                             run.text(QStringLiteral("edLBMC00")),
                                             run.text(QStringLiteral("edZCDM00")));
}

QWidget *TfrmZIZI_PMHZB0_RBB000::NotFoundFocus() const
{
    return edZCDM00;
}

QString TfrmZIZI_PMHZB0_RBB000::PrintPeriod() const
{
    return RunConditions().periodText();
}

QString TfrmZIZI_PMHZB0_RBB000::GridPrintSubtitle() const
{
    const StatisticsConditions &run = RunConditions();
    // A month run prints its period text; a date run prints both full timestamps.
    if (run.byMonth)
        return run.periodText();
    return QStringLiteral("入账日期:") + run.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("至") + run.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void TfrmZIZI_PMHZB0_RBB000::btnPrintClick()
{
    // With amounts only, the amounts grid is printed as it stands; only the quantity view queries
    // again for the preview.
    if (!ckSL->isChecked()) {
        PrintReportPage(DBGridEh2, m_texts.title, PrintPeriod());
        return;
    }
    try {
        Query rows;
        OpenStatement(rows, PrintStatement());
        TfrmZIZI_PMHZB0_Preview layout;
        // Page width and height come from the user's parameters; any direction value other than
        // "0" sets the third argument to true.
        layout.SetPage(Param_SF_USER_PageWidth.toDouble(), Param_SF_USER_PageHeigh.toDouble(),
                       Param_SF_USER_PageDirect != QLatin1String("0"));
        layout.QRLabel2->text = PrintPeriod();
        layout.qrlbZBR000->text = LoginState.CurUserName;
        // When Param_WZ_YYGXH is "1", the page adds the login store's name and calls
        // NameDepartmentHead(false).
        if (Param_WZ_YYGXH == QLatin1String("1")) {
            layout.qrlCKMC->text = QStringLiteral("登陆仓库:") + LoginState.CurDeptName;
            layout.NameDepartmentHead(false);
        }
        layout.SetQuery(&rows);
        layout.Preview();
    } catch (const DbError &e) {
        // Any database error while querying or previewing ends in one general warning with the
        // error text as detail.
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"), e.message());
    }
}
