/*
 * Implements two period change summaries on ChangeSummaryForm: one by department, filtered by
 * whether records depreciate, and one of stock-held assets by asset name, for one store or all.
 * Each form reads its controls into StatisticsConditions (CurrentConditions) and binds them as its
 * stored procedure's inputs (SetInputs). It reads the run's lines by RunId through
 * SummaryRules::SisterLines. It builds a grid cell's detail filter from the kept run conditions
 * (CellRequest). It prints by reopening those lines into a preview layout. The helpers in the
 * anonymous namespace hold the steps both forms share: the row name, the period parameters, the
 * cell's period filter, its caption and the preview page.
 */
#include "UnitZIZI_XGJJFK_RBB000.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StoredProc.h"
#include "SummaryPageLayout.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

using TextUtil::delphiTrim;
using C = QueryCondition;

// Columns shown by edBMMC00's lookup on BM_BMBM00; the constructor passes BH0000 and BMMC00 to
// setUpLookup alongside them.
const QList<LookupEdits::LookupColumn> kSummaryDepartmentFields = {
    {"BMMC00", "部门名称", 140, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"BMBH00", "部门编号", 40, false},
};

// The trimmed MC0000 of a grid row; both CellRequest methods compare it with "总计" to recognise the
// total row.
QString rowName(const Query &lines, int row)
{
    return delphiTrim(lines.value(row, lines.fieldIndex(QStringLiteral("MC0000"))).toString());
}

// Both procedures take the period as separate date and time strings under the same four parameter
// names.
void setPeriodInputs(StoredProc &procedure, const StatisticsConditions &c)
{
    procedure.setParam(QStringLiteral("AS_KSRQ00"), c.fromDate());
    procedure.setParam(QStringLiteral("AS_KSSJ00"), c.fromTime());
    procedure.setParam(QStringLiteral("AS_JSRQ00"), c.toDate());
    procedure.setParam(QStringLiteral("AS_JSSJ00"), c.toTime());
}

// The sister summaries' cell: the column's dates, always a sign for the period's columns.
QueryConditions sisterCellConditions(SummaryRules::Column column, const StatisticsConditions &run)
{
    // Increase and Decrease split the period's lines by the sign of SL0000, while Opening and
    // Closing use only the period conditions. For example, a line with SL0000 = -2 counts under
    // Decrease, and one with 0 counts under Increase.
    QueryConditions conditions = SummaryRules::PeriodConditions(column, run);
    if (column == SummaryRules::Column::Increase)
        conditions << C::compare(QStringLiteral("SL0000"), C::Comparison::GreaterOrEqual, 0);
    else if (column == SummaryRules::Column::Decrease)
        conditions << C::compare(QStringLiteral("SL0000"), C::Comparison::Less, 0);
    return conditions;
}

// A caption suffix for the detail window; any column not listed gets an empty suffix.
QString sisterCaption(SummaryRules::Column column)
{
    switch (column) {
    case SummaryRules::Column::Opening:
        return QStringLiteral(" [上期结存]");
    case SummaryRules::Column::Increase:
        return QStringLiteral(" [本期增加]");
    case SummaryRules::Column::Decrease:
        return QStringLiteral(" [本期减少]");
    case SummaryRules::Column::Closing:
        return QStringLiteral(" [本期结存]");
    default:
        return QString();
    }
}

// A template so both preview layouts share these steps; each layout must offer SetPage, QRLabel2,
// QRLabel18, qrlbZBR000, NameDepartmentHead, SetQuery and Preview.
template <typename Layout>
void previewSisterPage(Layout &layout, Query &rows, const StatisticsConditions &run, const QString &nameLine,
                       bool bothHeads)
{
    // Any page direction other than "0" passes true.
    layout.SetPage(Param_SF_USER_PageWidth.toDouble(), Param_SF_USER_PageHeigh.toDouble(),
                   Param_SF_USER_PageDirect != QLatin1String("0"));
    layout.QRLabel2->text = run.from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                            run.to.toString(QStringLiteral("yyyy-MM-dd"));
    layout.QRLabel18->text = nameLine;
    layout.qrlbZBR000->text = LoginState.CurUserName;
    // Department-head names are set only when Param_WZ_YYGXH is "1"; bothHeads is passed on
    // unchanged.
    if (Param_WZ_YYGXH == QLatin1String("1"))
        layout.NameDepartmentHead(bothHeads);
    // rows belongs to the caller and stays open until Preview returns.
    layout.SetQuery(&rows);
    layout.Preview();
}

} // namespace

// --- TfrmZIZI_XGJJFK_RBB000 -----------------------------------------------------------------------

TfrmZIZI_XGJJFK_RBB000::TfrmZIZI_XGJJFK_RBB000(QWidget *parent)
    : ChangeSummaryForm(QStringLiteral("frmZIZI_XGJJFK_RBB000"), QStringLiteral("固定资产分科增减汇总表"),
                        QStringLiteral("SP_SB_DAXX00_ZJHZFK"),
                        {QStringLiteral("固定资产分科增减汇总表"), QStringLiteral("科室名称"),
                         QStringLiteral("金额(元)"), QStringLiteral("系统查找不到固定资产增减变动信息！")},
                        parent)
{
    edBMMC00 = new TInputEditBDE(this);
    edBMMC00->setObjectName(QStringLiteral("edBMMC00"));
    LookupEdits::setUpLookup(edBMMC00, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kSummaryDepartmentFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    ckJT = new QCheckBox(QStringLiteral("计提(&J)"), this);
    ckJT->setObjectName(QStringLiteral("ckJT"));
    ckBJT = new QCheckBox(QStringLiteral("不计提(&N)"), this);
    ckBJT->setObjectName(QStringLiteral("ckBJT"));
    // With both boxes checked, CurrentConditions starts with mode "0", which covers both kinds of
    // record.
    ckJT->setChecked(true);
    ckBJT->setChecked(true);
    AddCondition(QStringLiteral("科室名称"), edBMMC00);
    View()->AddFilterControl(QString(), ckJT);
    View()->AddFilterControl(QString(), ckBJT);
}

StatisticsConditions TfrmZIZI_XGJJFK_RBB000::CurrentConditions()
{
    StatisticsConditions c = ChangeSummaryForm::CurrentConditions();
    // Only 计提 checked gives "1" and only 不计提 gives "2". Both checked, or neither, gives "0", so
    // clearing both boxes still lists everything.
    if (ckJT->isChecked() && !ckBJT->isChecked())
        c.mode = QStringLiteral("1");
    else if (ckBJT->isChecked() && !ckJT->isChecked())
        c.mode = QStringLiteral("2");
    else
        c.mode = QStringLiteral("0");
    // Stored under the control's name so SetInputs and later CellRequest read it back from the
    // run's conditions.
    c.texts.insert(QStringLiteral("edBMMC00"), delphiTrim(edBMMC00->text()));
    return c;
}

void TfrmZIZI_XGJJFK_RBB000::SetInputs(const StatisticsConditions &c)
{
    const QString department = c.text(QStringLiteral("edBMMC00"));
    // A blank department is sent as the literal "所有科室".
    Procedure->setParam(QStringLiteral("AS_KSMC00"),
                        department.isEmpty() ? QStringLiteral("所有科室") : department);
    setPeriodInputs(*Procedure, c);
    Procedure->setParam(QStringLiteral("AS_SFJTBZ"), c.mode);
    Procedure->setParam(QStringLiteral("AS_CKBH00"), c.store);
}

BoundStatement TfrmZIZI_XGJJFK_RBB000::LinesStatement() const
{
    return SummaryRules::SisterLines(RunId());
}

ChangeLinesRequest TfrmZIZI_XGJJFK_RBB000::CellRequest(SummaryRules::Column column, int row) const
{
    const StatisticsConditions &run = RunConditions();
    ChangeLinesRequest request;
    request.nameCaption = QStringLiteral("科室名称");
    request.name = rowName(*View()->List, row);
    request.columnLabel = sisterCaption(column);
    request.conditions = sisterCellConditions(column, run);
    // The total row adds no name filter, so its cell covers every department of the run.
    if (request.name != QStringLiteral("总计"))
        request.conditions << C::equal(QStringLiteral("BDKSMC"), request.name);
    const QString department = run.text(QStringLiteral("edBMMC00"));
    // The department entered for the run narrows the cell further.
    if (!department.isEmpty())
        request.conditions << C::equal(QStringLiteral("BDKSMC"), department);
    // every kind of line the summary counts, the moves into and out of departments included
    request.conditions << C::in(QStringLiteral("DJLX00"), {1, 2, 3, 4, 5, 7, 8, 9, 11})
                       << C::isNull(QStringLiteral("BDKSMC"), false);
    // Modes "1" and "2" are matched against SHJSZJ; mode "0" adds no condition.
    if (run.mode != QLatin1String("0"))
        request.conditions << C::equal(QStringLiteral("SHJSZJ"), run.mode);
    // A store of -1 adds no store condition.
    if (run.store != -1)
        request.conditions << C::equal(QStringLiteral("CKBH00"), run.store);
    return request;
}

QWidget *TfrmZIZI_XGJJFK_RBB000::NotFoundFocus() const
{
    return edBMMC00;
}

QString TfrmZIZI_XGJJFK_RBB000::GridPrintSubtitle() const
{
    const StatisticsConditions &run = RunConditions();
    return QStringLiteral("交用日期:") + run.from.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(" 至 ") + run.to.toString(QStringLiteral("yyyy-MM-dd"));
}

void TfrmZIZI_XGJJFK_RBB000::btnPrintClick()
{
    try {
        // A fresh query of the run's lines, separate from the grid's list, so printing leaves the
        // grid as it is.
        Query rows;
        OpenStatement(rows, LinesStatement());
        TfrmZIZI_PMHZFK_Preview layout;
        const QString department = RunConditions().text(QStringLiteral("edBMMC00"));
        // The name line is empty when no department was entered; this form passes false for
        // bothHeads.
        previewSisterPage(layout, rows, RunConditions(),
                          department.isEmpty() ? QString() : QStringLiteral(" 科室名称:") + department,
                          false);
    } catch (const DbError &e) {
        // Any DbError from opening or previewing ends in this message, and no preview is shown.
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"), e.message());
    }
}

// --- TfrmZIZI_KUICUN_RBB000 -----------------------------------------------------------------------

TfrmZIZI_KUICUN_RBB000::TfrmZIZI_KUICUN_RBB000(QWidget *parent)
    : ChangeSummaryForm(QStringLiteral("frmZIZI_KUICUN_RBB000"), QStringLiteral("库存固定资产变动表"),
                        QStringLiteral("SP_SB_DAXX00_KCZCBD"),
                        {QStringLiteral("库存固定资产增减汇总表"), QStringLiteral("资产名称"),
                         QStringLiteral("金额"), QStringLiteral("系统查找不到库存固定资产的变动信息！")},
                        parent)
{
    edCKMC00 = new QComboBox(this);
    edCKMC00->setObjectName(QStringLiteral("edCKMC00"));
    // Editable, so a store name can be typed as well as picked.
    edCKMC00->setEditable(true);
    edCKMC00->setMinimumWidth(140);
    AddCondition(QStringLiteral("仓库名称"), edCKMC00);
}

void TfrmZIZI_KUICUN_RBB000::PrepareOpening()
{
    // In this mode the list holds only the login department and cannot be changed. addItem on an
    // empty combo makes that item current, and the early return skips the reset below, so the run
    // is always for that department. m_storeRooms stays empty here.
    if (Param_WZ_YYGXH == QLatin1String("6")) {
        edCKMC00->addItem(LoginState.CurDeptName);
        edCKMC00->setEnabled(false);
        return;
    }
    try {
        Query stores;
        stores.SetSQL(QStringLiteral("select  *  from   VW_SB_CKBMBM "));
        stores.Open();
        const int name = stores.fieldIndex(QStringLiteral("BMMC00"));
        const int number = stores.fieldIndex(QStringLiteral("BMBH00"));
        // Names and BMBH00 values are appended in the same order, so index r of the combo matches
        // index r of m_storeRooms.
        for (int r = 0; r < stores.RecordCount(); ++r) {
            edCKMC00->addItem(delphiTrim(stores.value(r, name).toString()));
            m_storeRooms << stores.value(r, number);
        }
    } catch (const DbError &e) {
        // A failure leaves the list as far as it was filled.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // No selection leaves the text blank, so a run covers all stores until one is picked or typed.
    edCKMC00->setCurrentIndex(-1);
}

StatisticsConditions TfrmZIZI_KUICUN_RBB000::CurrentConditions()
{
    StatisticsConditions c = ChangeSummaryForm::CurrentConditions();
    c.texts.insert(QStringLiteral("edCKMC00"), delphiTrim(edCKMC00->currentText()));
    return c;
}

void TfrmZIZI_KUICUN_RBB000::SetInputs(const StatisticsConditions &c)
{
    const QString store = c.text(QStringLiteral("edCKMC00"));
    // A blank store is sent as "所有科室"; this procedure gets no mode or store parameter.
    Procedure->setParam(QStringLiteral("AS_CKMC00"), store.isEmpty() ? QStringLiteral("所有科室") : store);
    setPeriodInputs(*Procedure, c);
}

BoundStatement TfrmZIZI_KUICUN_RBB000::LinesStatement() const
{
    return SummaryRules::SisterLines(RunId());
}

ChangeLinesRequest TfrmZIZI_KUICUN_RBB000::CellRequest(SummaryRules::Column column, int row) const
{
    const StatisticsConditions &run = RunConditions();
    ChangeLinesRequest request;
    request.name = rowName(*View()->List, row);
    request.columnLabel = sisterCaption(column);
    request.conditions = sisterCellConditions(column, run);
    // Only lines with a nonzero RCKID0 belong to the stock summary.
    request.conditions << C::compare(QStringLiteral("RCKID0"), C::Comparison::NotEqual, 0);
    if (request.name != QStringLiteral("总计"))
        request.conditions << C::equal(QStringLiteral("SBMC00"), request.name);
    const QString store = run.text(QStringLiteral("edCKMC00"));
    // A named store is matched by name on BDKSMC, while a blank store is matched by number on
    // BDKS00 against the listed rooms.
    if (!store.isEmpty())
        request.conditions << C::equal(QStringLiteral("BDKSMC"), store);
    else // every store room, as the run counted them; none leaves no line
        request.conditions << C::in(QStringLiteral("BDKS00"),
                                    m_storeRooms.isEmpty() ? QVariantList{QVariant()} : m_storeRooms);
    return request;
}

QWidget *TfrmZIZI_KUICUN_RBB000::NotFoundFocus() const
{
    return edCKMC00;
}

QString TfrmZIZI_KUICUN_RBB000::GridPrintSubtitle() const
{
    const StatisticsConditions &run = RunConditions();
    // Uses the raw date and time strings of the run rather than formatted dates as the department
    // form does.
    return QStringLiteral("入账日期:") + run.fromDate() + QLatin1Char(' ') + run.fromTime() +
           QStringLiteral("至") + run.toDate() + QLatin1Char(' ') + run.toTime();
}

void TfrmZIZI_KUICUN_RBB000::btnPrintClick()
{
    try {
        Query rows;
        OpenStatement(rows, LinesStatement());
        TfrmZIZI_KUICUN_RBB000_Preview layout;
        const QString store = RunConditions().text(QStringLiteral("edCKMC00"));
        // The name line is empty when no store is chosen; this form asks for both heads.
        previewSisterPage(layout, rows, RunConditions(),
                          store.isEmpty() ? QString() : QStringLiteral("仓库名称：") + store, true);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("系统出现故障!请稍后重试!"), e.message());
    }
}
