/*
 * Drives two fixed-asset distribution ledgers, one by asset name and one by department, through
 * one StatisticsReport subclass configured by a Variant. The Variant names the stored procedure,
 * the category code, the sort order and the texts. BtnQueryClick collects the controls into
 * StatisticsConditions and sets the procedure's parameters, with an "all" word for empty fields.
 * It then calls RunStatistics, and the grid lines come from LinesStatement, which reads
 * BM_SBTJ00_TEMP for the current run id. The view's refreshed signal enables or disables the print
 * buttons. Printing reads RunConditions, the conditions saved at the last run, not the current
 * controls.
 */
#include "UnitZIZI_FBZ000_PM0000.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

using TextUtil::delphiTrim;

// Entries are field, title, width and visibility. Keep SBID00 ninth: edZCDM00Exit binds ResultList
// index 8 to :SBID00.
const QList<LookupEdits::LookupColumn> kDistributionAssetNames = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

// Only the first column's title changes between variants. It shows the department for the by-name
// ledger and the asset for the by-department ledger.
QueryDescription distributionDescription(const QString &nameTitle)
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGrid1");
    d.queryName = QStringLiteral("qryGetPMFBZ");
    d.rowSelect = true;
    d.columns = {ListColumn(QStringLiteral("MC0000"), nameTitle, 160),
                 ListColumn(QStringLiteral("CZRQ00"), QStringLiteral("时间"), 90),
                 ListColumn(QStringLiteral("XM0001"), QStringLiteral("增加"), 70),
                 ListColumn(QStringLiteral("XM0002"), QStringLiteral("减少"), 70),
                 ListColumn(QStringLiteral("XM0003"), QStringLiteral("结存"), 70)};
    return d;
}

QString isoDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// Returns the trimmed text, or the given "all" word when nothing is left. For example, "  " with
// "所有科室" gives "所有科室".
QString orAll(const QString &text, const char *all)
{
    const QString trimmed = delphiTrim(text);
    return trimmed.isEmpty() ? QString::fromUtf8(all) : trimmed;
}

} // namespace

// The name column's title comes from the variant. The rest of the grid description is the same for
// both ledgers.
DistributionLedgerForm::DistributionLedgerForm(const Variant &variant, QWidget *parent)
    : StatisticsReport(variant.name, variant.caption, distributionDescription(variant.nameTitle), parent),
      m_variant(variant)
{
    QueryView *view = View();
    DBGrid1 = view->Grid;
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("统计(&U)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    btnPrint = view->AddButton(QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"));
    btnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // The procedure has no Qt parent, so m_procedure alone owns it. Procedure is a non-owning
    // alias that is valid for the form's lifetime.
    m_procedure = std::make_unique<StoredProc>(nullptr, variant.procedure);
    Procedure = m_procedure.get();

    GroupBox1 = new QGroupBox(QStringLiteral("分布账统计条件"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    edFromDate = static_cast<QDateEdit *>(named(new DateEdit(GroupBox1), "edFromDate"));
    edToDate = static_cast<QDateEdit *>(named(new DateEdit(GroupBox1), "edToDate"));
    grid->addWidget(new QLabel(QStringLiteral("日期"), GroupBox1), 0, 0);
    grid->addWidget(edFromDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("至"), GroupBox1), 0, 2);
    grid->addWidget(edToDate, 0, 3);
    edZCDM00 = static_cast<TInputEditBDE *>(named(new TInputEditBDE(GroupBox1), "edZCDM00"));
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kDistributionAssetNames), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    grid->addWidget(
        new QLabel(variant.byName ? QStringLiteral("名称") : QStringLiteral("资产名称"), GroupBox1), 1, 0);
    grid->addWidget(edZCDM00, 1, 1);
    // Only the by-name ledger gets the specification and model combos and the leave hook. In the
    // by-department ledger, edGG0000 and edXH0000 stay null, which edZCDM00Exit checks.
    if (variant.byName) {
        edGG0000 = static_cast<QComboBox *>(named(new QComboBox(GroupBox1), "edGG0000"));
        edXH0000 = static_cast<QComboBox *>(named(new QComboBox(GroupBox1), "edXH0000"));
        for (QComboBox *combo : {edGG0000, edXH0000}) {
            combo->setEditable(true);
            combo->setMinimumWidth(110);
        }
        grid->addWidget(new QLabel(QStringLiteral("规格"), GroupBox1), 1, 2);
        grid->addWidget(edGG0000, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("型号"), GroupBox1), 1, 4);
        grid->addWidget(edXH0000, 1, 5);
        AssetFormKit::onLeave(edZCDM00, [this] { edZCDM00Exit(); });
    }
    edKSMC00 = static_cast<TInputEditBDE *>(named(new TInputEditBDE(GroupBox1), "edKSMC00"));
    LookupEdits::setUpLookup(edKSMC00, QStringLiteral("BM_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    grid->addWidget(new QLabel(QStringLiteral("科室名称"), GroupBox1), 2, 0);
    grid->addWidget(edKSMC00, 2, 1);
    auto *kinds =
        new QGroupBox(variant.byName ? QStringLiteral("显示类别") : QStringLiteral("显示类别:"), GroupBox1);
    auto *kindRow = new QHBoxLayout(kinds);
    rbDay =
        static_cast<QRadioButton *>(named(new QRadioButton(QStringLiteral("按日显示(&D)"), kinds), "rbDay"));
    rbMonth = static_cast<QRadioButton *>(
        named(new QRadioButton(QStringLiteral("按月显示(&M)"), kinds), "rbMonth"));
    rbYear =
        static_cast<QRadioButton *>(named(new QRadioButton(QStringLiteral("按年显示(&Y)"), kinds), "rbYear"));
    for (QRadioButton *kind : {rbDay, rbMonth, rbYear})
        kindRow->addWidget(kind);
    // The three radio buttons share the kinds box, so Qt keeps them mutually exclusive, and day
    // mode is the default.
    rbDay->setChecked(true);
    grid->addWidget(kinds, 2, 2, 1, 4);
    grid->setColumnStretch(6, 1);
    view->AddFilterControl(QString(), GroupBox1);

    // Every refresh of the list re-evaluates the print buttons.
    connect(view, &QueryView::refreshed, this, &DistributionLedgerForm::srcGetPMFBZDataChange);
    connect(BtnQuery, &QPushButton::clicked, this, &DistributionLedgerForm::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &DistributionLedgerForm::BtnRefreshClick);
    connect(btnPrint, &QPushButton::clicked, this, &DistributionLedgerForm::btnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &DistributionLedgerForm::BtnTSDYClick);
    connect(BtnExit, &QPushButton::clicked, this, &DistributionLedgerForm::BtnExitClick);
    // The list is not active yet, so this starts both print buttons disabled.
    srcGetPMFBZDataChange();
}

// Defined here so that the StoredProc type is complete where unique_ptr destroys it.
DistributionLedgerForm::~DistributionLedgerForm() = default;

void DistributionLedgerForm::Opened()
{
    FormShow();
}

void DistributionLedgerForm::FormShow()
{
    const QDate today = OracleFunctions::serverNow().date();
    edFromDate->setDate(today);
    edToDate->setDate(today);
    // -1 stands for no store restriction. Only when Param_SB_KCDWSFFK is "Y" is the login
    // department passed as the store.
    m_store = Param_SB_KCDWSFFK == QLatin1String("Y") ? LoginState.CurDeptID : -1;
    for (TInputEditBDE *lookup : {edZCDM00, edKSMC00})
        lookup->ApplyUserDefaults();
}

// Reads the rows that the last run wrote for its run id. abs() makes decreases show as positive
// amounts, and the ORDER BY clause comes from the variant.
BoundStatement DistributionLedgerForm::LinesStatement() const
{
    BoundStatement s;
    s.add(QStringLiteral(" select  MC0000,CZRQ00,XM0001,abs(XM0002) XM0002,XM0003  from  BM_SBTJ00_TEMP"
                         " where  ID0000 =:lvID0000 ") +
          m_variant.order);
    s.bind(QStringLiteral("lvID0000"), RunId());
    return s;
}

void DistributionLedgerForm::edZCDM00Exit()
{
    // Needs the by-name combos and a lookup result with at least nine values; otherwise the combos
    // are left as they are.
    if (!edGG0000 || edZCDM00->ResultList.size() < 9)
        return;
    try {
        Query variants;
        variants.SetSQL(
            QStringLiteral(" select  distinct GG0000,XH0000  from  SB_DA0000  where  SBID00 = :SBID00"));
        variants.setParam(QStringLiteral("SBID00"), edZCDM00->ResultList.at(8));
        variants.Open();
        // The combos are cleared only after Open succeeds, so a DbError keeps their earlier items.
        edGG0000->clear();
        edXH0000->clear();
        // Specifications and models are added row by row from distinct pairs, so either combo can
        // list the same text more than once.
        for (variants.First(); !variants.Eof(); variants.Next()) {
            edGG0000->addItem(delphiTrim(variants.Fields(0).AsString()));
            edXH0000->addItem(delphiTrim(variants.Fields(1).AsString()));
        }
        // Rewinds to the first pair so that both edit texts match one record, or are empty when
        // the asset has no files.
        variants.First();
        edGG0000->setEditText(variants.IsEmpty() ? QString() : delphiTrim(variants.Fields(0).AsString()));
        edXH0000->setEditText(variants.IsEmpty() ? QString() : delphiTrim(variants.Fields(1).AsString()));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
}

void DistributionLedgerForm::BtnQueryClick()
{
    StatisticsConditions conditions;
    conditions.from = QDateTime(edFromDate->date(), QTime(0, 0));
    conditions.to = QDateTime(edToDate->date(), QTime(23, 59, 59));
    // The mode is year "3", month "2", or otherwise day "1".
    conditions.mode = rbYear->isChecked()    ? QStringLiteral("3")
                      : rbMonth->isChecked() ? QStringLiteral("2")
                                             : QStringLiteral("1");
    conditions.store = m_store;
    // The trimmed texts, which may be empty, are kept in the conditions for the printed headers.
    // The procedure instead receives an "all" word for each empty field.
    conditions.texts.insert(QStringLiteral("edZCDM00"), delphiTrim(edZCDM00->text()));
    conditions.texts.insert(QStringLiteral("edKSMC00"), delphiTrim(edKSMC00->text()));
    // Closed before new parameters are set, so the next run uses them.
    Procedure->Close();
    Procedure->setParam(QStringLiteral("as_KSMC00"), orAll(edKSMC00->text(), "所有科室"));
    Procedure->setParam(QStringLiteral("as_ZCMC00"), orAll(edZCDM00->text(), "所有资产"));
    if (m_variant.byName) {
        conditions.texts.insert(QStringLiteral("edGG0000"), delphiTrim(edGG0000->currentText()));
        conditions.texts.insert(QStringLiteral("edXH0000"), delphiTrim(edXH0000->currentText()));
        Procedure->setParam(QStringLiteral("as_GG0000"), orAll(edGG0000->currentText(), "所有规格"));
        Procedure->setParam(QStringLiteral("as_XH0000"), orAll(edXH0000->currentText(), "所有型号"));
    }
    // The category code "1" or "2" tells the procedure which ledger to build.
    Procedure->setParam(QStringLiteral("as_TJLB00"), m_variant.category);
    Procedure->setParam(QStringLiteral("as_KSRQ00"), conditions.fromDate());
    Procedure->setParam(QStringLiteral("as_JSRQ00"), conditions.toDate());
    Procedure->setParam(QStringLiteral("as_XSLX00"), conditions.mode);
    Procedure->setParam(QStringLiteral("as_CKBH00"), m_store);
    // On failure, nothing else happens and the focus stays where it was.
    if (!RunStatistics(*Procedure, conditions))
        return;
    // A successful run with no lines reports the variant's "not found" text and moves the focus
    // back to the asset field.
    if (View()->List->IsEmpty()) {
        MessageDialogs::ask(
            {QStringLiteral("提示"), m_variant.notFound, QMessageBox::Question, QMessageBox::Ok});
        edZCDM00->setFocus();
        return;
    }
    DBGrid1->setFocus();
}

// Enables printing only for an active list with at least one row.
void DistributionLedgerForm::srcGetPMFBZDataChange()
{
    const bool rows = View()->List->Active() && !View()->List->IsEmpty();
    btnPrint->setEnabled(rows);
    BtnTSDY->setEnabled(rows);
}

// Discards the last run, so HasRun turns false, then disables printing to match.
void DistributionLedgerForm::BtnRefreshClick()
{
    ClearRun();
    srcGetPMFBZDataChange();
}

// Built from the last run, not the live controls. Each non-empty piece starts with two spaces. For
// example, asset "A", no specification and model "B" give "  资产名称:A  型号:B". The by-department
// ledger shows only the department.
QString DistributionLedgerForm::ConditionsText() const
{
    const StatisticsConditions &run = RunConditions();
    QString text;
    if (m_variant.byName) {
        for (const auto &[label, control] : {std::pair{"资产名称:", "edZCDM00"},
                                             std::pair{"规格:", "edGG0000"}, std::pair{"型号:", "edXH0000"}})
            if (!run.text(QLatin1String(control)).isEmpty())
                text += QStringLiteral("  ") + QString::fromUtf8(label) + run.text(QLatin1String(control));
    } else if (!run.text(QStringLiteral("edKSMC00")).isEmpty()) {
        text = QStringLiteral("  科室名称:") + run.text(QStringLiteral("edKSMC00"));
    }
    return text;
}

// mid(1) drops the first of the two leading spaces. A blank conditions text gives no line at all.
void DistributionLedgerForm::btnPrintClick()
{
    if (!HasRun())
        return;
    const StatisticsConditions &run = RunConditions();
    PrintReportPage(DBGrid1, m_variant.title,
                    isoDate(run.from.date()) + QStringLiteral("至") + isoDate(run.to.date()),
                    delphiTrim(ConditionsText()).isEmpty() ? QString() : ConditionsText().mid(1));
}

void DistributionLedgerForm::BtnTSDYClick()
{
    if (!HasRun())
        return;
    const StatisticsConditions &run = RunConditions();
    // The by-name subtitle carries the dates and the conditions. The by-department subtitle is
    // only the department, or empty when none was given.
    const QString subtitle = m_variant.byName
                                 ? QStringLiteral("日期:") + isoDate(run.from.date()) + QStringLiteral("至") +
                                       isoDate(run.to.date()) + ConditionsText()
                                 : (run.text(QStringLiteral("edKSMC00")).isEmpty()
                                        ? QString()
                                        : QStringLiteral("科室名称:") + run.text(QStringLiteral("edKSMC00")));
    try {
        // The footer date is the server's date at print time. A DbError during printing is shown
        // rather than passed on.
        PrintGrid(DBGrid1, m_variant.title, subtitle,
                  QStringLiteral("会计:_________   保管:_________    制表时间:") +
                      isoDate(OracleFunctions::serverNow().date()),
                  QString());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
    }
}

void DistributionLedgerForm::BtnExitClick()
{
    close();
}

namespace {

// Category "1". Rows sort by BZ0000, then by name in descending order, then by time.
DistributionLedgerForm::Variant byNameVariant()
{
    DistributionLedgerForm::Variant v;
    v.name = QStringLiteral("frmZIZI_FBZ000_PM0000");
    v.caption = QStringLiteral("固定资产分布账（按品名）");
    v.procedure = QStringLiteral("SP_SB_DAXX00_PMFBZ0");
    v.category = QStringLiteral("1");
    v.byName = true;
    v.order = QStringLiteral(" order by BZ0000,MC0000 desc,CZRQ00");
    v.nameTitle = QStringLiteral("科室名称");
    v.notFound = QStringLiteral("系统查找不到该资产的分布账！");
    v.title = QStringLiteral("固定资产分布账（按品名）");
    return v;
}

// Category "2". Rows sort by BZ0000, then by name in ascending order, then by time.
DistributionLedgerForm::Variant byDepartmentVariant()
{
    DistributionLedgerForm::Variant v;
    v.name = QStringLiteral("frmZIZI_FBZ000_KS0000");
    v.caption = QStringLiteral("固定资产分布账（按科室）");
    v.procedure = QStringLiteral("SP_SB_DAXX00_KSFBZ0");
    v.category = QStringLiteral("2");
    v.byName = false;
    v.order = QStringLiteral(" order by  BZ0000,MC0000,CZRQ00 ");
    v.nameTitle = QStringLiteral("资产名称");
    v.notFound = QStringLiteral("系统查找不到该科室的分布账！");
    v.title = QStringLiteral("固定资产分布账（按科室）");
    return v;
}

} // namespace

// Everything about this ledger comes from byNameVariant.
TfrmZIZI_FBZ000_PM0000::TfrmZIZI_FBZ000_PM0000(QWidget *parent)
    : DistributionLedgerForm(byNameVariant(), parent)
{
}

// Everything about this ledger comes from byDepartmentVariant.
TfrmZIZI_FBZ000_KS0000::TfrmZIZI_FBZ000_KS0000(QWidget *parent)
    : DistributionLedgerForm(byDepartmentVariant(), parent)
{
}
