/*
 * Computes the fund summary by department or by category on StatisticsReport, with a modal dialog
 * for a row's details. BtnQueryClick checks the typed year and month. Summarize makes sure that
 * month's depreciation exists, offering to run SP_SB_DAXX00_KSSBTQ through RunDepreciation, then
 * fills SP_SB_DAXX00_XGJJBB and runs it with RunStatistics. A successful run sets m_byDepartment
 * and m_runMonth and stores the choice in the run's conditions under "filter", "chosen", "second"
 * and "display". The double-click drill-down, both prints and the month closing in TBtnYJClick
 * read those, not the edits as they are now.
 */
#include "UnitZIZI_XGJJ00_RBB000.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "DepreciationRules.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "ModalGuard.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "ProcedureProgress.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using TextUtil::delphiTrim;
using C = QueryCondition;

// Columns of the department lookup over BM_BMBM00, used in department mode.
const QList<LookupEdits::LookupColumn> kFundDepartmentFields = {
    {"BMMC00", "部门名称", 140, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"BMBH00", "部门编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kFundAssetFields = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

// Money format unless money is false; every column made here is read-only.
GridColumn fundColumn(const char *field, const char *title, int width, bool money = true)
{
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    if (money)
        c.displayFormat = MoneyDisplayFormat;
    c.readOnly = true;
    return c;
}

QueryDescription fundDescription()
{
    QueryDescription d;
    // The grid and query names let StatisticsReport create DBGridEh1 and its query from this
    // description.
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetJTXGJJ");
    d.columns = {fundColumn("BH0000", "科室编号", 70, false), fundColumn("BMMC00", "科室名称", 140, false),
                 fundColumn("YZ0000", "资产原值", 100),       fundColumn("YZCZZJ", "原值|财政", 90),
                 fundColumn("YZKJXM", "原值|科教", 90),       fundColumn("YZQTZJ", "原值|其他", 90),
                 fundColumn("BYZJE0", "本月计提", 90),        fundColumn("BYCZZJ", "本月计提|财政", 90),
                 fundColumn("BYKJXM", "本月计提|科教", 90),   fundColumn("BYQTZJ", "本月计提|其他", 90),
                 fundColumn("BYBTJE", "本月补提", 90),        fundColumn("LJZJ00", "累计计提", 100),
                 fundColumn("LJCZZJ", "累计计提|财政", 90),   fundColumn("LJKJXM", "累计计提|科教", 90),
                 fundColumn("LJQTZJ", "累计计提|其他", 90),   fundColumn("JZ0000", "资产净值", 100),
                 fundColumn("JZCZZJ", "资产净值|财政", 90),   fundColumn("JZKJXM", "资产净值|科教", 90),
                 fundColumn("JZQTZJ", "资产净值|其他", 90)};
    // BH0000 starts hidden; rbFKTJClick shows it only by department and when
    // Param_SB_JTXGJJTJSFYBMBH is "Y".
    d.columns[0].visible = false;
    return d;
}

// True when the edit's ResultList holds anything. The run stores this as "chosen", and month
// closing refuses a run where it is set.
bool chosen(const TInputEditBDE *edit)
{
    return !edit->ResultList.isEmpty();
}

} // namespace

// --- TfrmZIZI_XGJJ00_ZJMXXX ------------------------------------------------------------------------

TfrmZIZI_XGJJ00_ZJMXXX::TfrmZIZI_XGJJ00_ZJMXXX(const FundRules::YearMonth &month, QWidget *parent)
    : QDialog(parent), m_month(month), m_query(std::make_unique<Query>())
{
    setObjectName(QStringLiteral("frmZIZI_XGJJ00_ZJMXXX"));
    setWindowTitle(QStringLiteral("计提修购基金明细信息"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("科室名称"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edMC0000 = new QLineEdit(this);
    edMC0000->setObjectName(QStringLiteral("edMC0000"));
    edMC0000->setReadOnly(true);
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    head->addWidget(Label1);
    head->addWidget(edMC0000);
    head->addStretch();
    head->addWidget(btnPrint);
    head->addWidget(btnExit);
    layout->addLayout(head);
    // qryGetMX points at the Query owned through m_query, so the query lives exactly as long as
    // the dialog.
    qryGetMX = m_query.get();
    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setQuery(qryGetMX);
    QList<GridColumn> columns{fundColumn("DAH000", "卡片号", 90, false),
                              fundColumn("SBMC00", "资产名称", 140, false),
                              fundColumn("BMMC00", "使用科室", 100, false),
                              fundColumn("SZYZ00", "所占原值", 100),
                              fundColumn("BYZJE0", "本月折旧", 90),
                              fundColumn("BYBTJE", "本月补提", 90),
                              fundColumn("LJZJ00", "累计折旧", 100),
                              fundColumn("JZ0000", "净值", 100),
                              fundColumn("YZ0000", "原值", 100),
                              fundColumn("SYBFB0", "所占百分比", 80)};
    // The footer reads "合计" under the card number and sums the share of original value, monthly
    // and accumulated depreciation and net value; the other columns get no footer.
    columns[0].footerKind = FooterKind::Text;
    columns[0].footerText = QStringLiteral("合计");
    for (int i : {3, 4, 6, 7})
        columns[i].footerKind = FooterKind::Sum;
    DBGridEh1->setColumns(columns);
    layout->addWidget(DBGridEh1);
    resize(900, 500);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmZIZI_XGJJ00_ZJMXXX::btnPrintClick);
    // Exit closes the dialog by accepting it.
    connect(btnExit, &QPushButton::clicked, this, &QDialog::accept);
    DBGridEh1->setFocus(); // the list is what the window is for; the department's name is read-only
}

TfrmZIZI_XGJJ00_ZJMXXX::~TfrmZIZI_XGJJ00_ZJMXXX() = default;

void TfrmZIZI_XGJJ00_ZJMXXX::ShowFundDetails(const QueryConditions &conditions)
{
    // The conditions are appended, so a second call on the same dialog narrows the first call's
    // conditions further.
    m_conditions << conditions;
    // The detail is for the dialog's month, and it passes true when Param_ZIZI_XXGJBKZKHBZJ is
    // "Y".
    OpenStatement(*qryGetMX, FundRules::FundDetail(m_month, m_conditions,
                                                   Param_ZIZI_XXGJBKZKHBZJ == QLatin1String("Y")));
    DBGridEh1->setQuery(qryGetMX);
    // With no rows, print is disabled and the query is closed, but the caller still opens the
    // dialog with an empty grid.
    if (qryGetMX->IsEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("系统没有查找到满足条件的信息!"),
                                    QMessageBox::Information);
        btnPrint->setEnabled(false);
        qryGetMX->Close();
    }
}

void TfrmZIZI_XGJJ00_ZJMXXX::btnPrintClick()
{
    // The signed print takes the window title as heading and a single space as subtitle.
    PrintGridSigned(DBGridEh1, windowTitle(), QStringLiteral(" "));
}

// --- TfrmZIZI_XGJJ00_RBB000 ------------------------------------------------------------------------

TfrmZIZI_XGJJ00_RBB000::TfrmZIZI_XGJJ00_RBB000(QWidget *parent)
    : StatisticsReport(QStringLiteral("frmZIZI_XGJJ00_RBB000"), QStringLiteral("计提修购基金分类分科汇总表"),
                       fundDescription(), parent),
      m_fundRun(std::make_unique<StoredProc>(nullptr, QStringLiteral("SP_SB_DAXX00_XGJJBB"))),
      m_depreciation(std::make_unique<StoredProc>(nullptr, QStringLiteral("SP_SB_DAXX00_KSSBTQ")))
{
    QueryView *view = View();
    // The grid comes from the view built from fundDescription; the form only keeps a pointer to
    // it.
    DBGridEh1 = view->Grid;
    DBGridEh1->setToolTip(QStringLiteral("双点鼠标,显示明细信息"));
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("统计(&U)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    btnSelected = view->AddButton(QStringLiteral("btnSelected"), QStringLiteral("选项(&S)"));
    TBtnYJ = view->AddButton(QStringLiteral("TBtnYJ"), QStringLiteral("月结(&L)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));

    // Department mode is the default.
    rbFKTJ = new QRadioButton(QStringLiteral("分科统计(&K)"), this);
    rbFKTJ->setObjectName(QStringLiteral("rbFKTJ"));
    rbFKTJ->setChecked(true);
    rbFLTJ = new QRadioButton(QStringLiteral("分类统计(&L)"), this);
    rbFLTJ->setObjectName(QStringLiteral("rbFLTJ"));
    lbKS = new QLabel(QStringLiteral("科室名称"), this);
    lbKS->setObjectName(QStringLiteral("lbKS"));
    edSYKSMC = new TInputEditBDE(this);
    edSYKSMC->setObjectName(QStringLiteral("edSYKSMC"));
    LookupEdits::setUpLookup(edSYKSMC, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kFundDepartmentFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    lbFL = new QLabel(QStringLiteral("资产名称"), this);
    lbFL->setObjectName(QStringLiteral("lbFL"));
    edZCDM00 = new TInputEditBDE(this);
    edZCDM00->setObjectName(QStringLiteral("edZCDM00"));
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kFundAssetFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    e_nf = new QLineEdit(this);
    e_nf->setObjectName(QStringLiteral("e_nf"));
    e_nf->setMaxLength(4);
    e_nf->setMaximumWidth(60);
    e_yf = new QLineEdit(this);
    e_yf->setObjectName(QStringLiteral("e_yf"));
    e_yf->setMaxLength(2);
    e_yf->setMaximumWidth(40);
    // Digits only; a year left empty is this year, a month left empty or past 12 this month.
    for (QLineEdit *edit : {e_nf, e_yf})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    // An empty year becomes the server's year once editing finishes.
    connect(e_nf, &QLineEdit::editingFinished, this, [this] {
        if (e_nf->text().trimmed().isEmpty())
            e_nf->setText(QString::number(OracleFunctions::serverNow().date().year()));
    });
    connect(e_yf, &QLineEdit::editingFinished, this, [this] {
        // toInt gives 0 for text it cannot read; "13" becomes the current month, but "0" is
        // neither empty nor past 12 and stays for ReadYearMonth to judge.
        const int month = e_yf->text().trimmed().toInt();
        if (e_yf->text().trimmed().isEmpty() || month > 12)
            e_yf->setText(QString::number(OracleFunctions::serverNow().date().month()));
    });
    ChkEczjtj = new QCheckBox(QStringLiteral("二次折旧统计"), this);
    ChkEczjtj->setObjectName(QStringLiteral("ChkEczjtj"));
    // Hidden until PrepareOpening checks Param_SB_JXZJDJBLZ.
    ChkEczjtj->hide();
    EcmbXSFS = new QComboBox(this);
    EcmbXSFS->setObjectName(QStringLiteral("EcmbXSFS"));
    // The item data, "0" or "1", is what Summarize sends as AS_XSFS00.
    EcmbXSFS->addItem(QStringLiteral("按部门性质分类"), QStringLiteral("0"));
    EcmbXSFS->addItem(QStringLiteral("按上报部门分类"), QStringLiteral("1"));
    // The waiting note and the progress bar stay hidden except while RunDepreciation runs.
    b_ts = new QLabel(QStringLiteral("正在提取本月的折旧。。。。。。请稍等！"), this);
    b_ts->setObjectName(QStringLiteral("b_ts"));
    b_ts->hide();
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setFormat(QStringLiteral("%v / %m"));
    Animate1->hide();

    view->AddFilterControl(QString(), rbFKTJ);
    view->AddFilterControl(QString(), rbFLTJ);
    view->AddFilterControl(QString(), lbKS);
    view->AddFilterControl(QString(), edSYKSMC);
    view->AddFilterControl(QString(), lbFL);
    view->AddFilterControl(QString(), edZCDM00);
    view->AddFilterControl(QStringLiteral("统计日期："), e_nf);
    view->AddFilterControl(QStringLiteral("年"), e_yf);
    view->AddFilterControl(QStringLiteral("月"), ChkEczjtj);
    view->AddFilterControl(QStringLiteral("显示合计："), EcmbXSFS);
    view->AddFilterControl(QString(), b_ts);
    view->AddFilterControl(QString(), Animate1);
    // Enter in the month goes on to the lookup of the chosen mode
    view->SetEnterNext(e_yf, {edSYKSMC, edZCDM00});

    Label1 = new QLabel(QStringLiteral(" 计提修购基金汇总表 "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setPointSize(16);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();
    // The heading goes in at position 2 of the view's layout, and only when that layout is a
    // QVBoxLayout. Label2 stays hidden and serves as the print's period line.
    if (auto *box = qobject_cast<QVBoxLayout *>(view->layout()))
        box->insertWidget(2, Label1);

    // A row is marked when BMMC00 is a total name, or, in department mode, when BMBH00 is null, as
    // on group subtotals. m_byDepartment is read at each paint, so it must describe the rows now
    // in the list.
    MarkRows(DBGridEh1, [this](const Query &query, int row) {
        return StatisticsReport::IsTotalName(
                   query.value(row, query.fieldIndex(QStringLiteral("BMMC00"))).toString()) ||
               (m_byDepartment && query.value(row, query.fieldIndex(QStringLiteral("BMBH00"))).isNull());
    });

    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_XGJJ00_RBB000::BtnQueryClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmZIZI_XGJJ00_RBB000::btnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &TfrmZIZI_XGJJ00_RBB000::BtnTSDYClick);
    connect(btnSelected, &QPushButton::clicked, view, &QueryView::ChooseColumns);
    connect(TBtnYJ, &QPushButton::clicked, this, &TfrmZIZI_XGJJ00_RBB000::TBtnYJClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(rbFKTJ, &QRadioButton::toggled, this, &TfrmZIZI_XGJJ00_RBB000::rbFKTJClick);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmZIZI_XGJJ00_RBB000::DBGridEh1DblClick);
    // Each refresh of the view re-checks whether the print buttons may be used.
    connect(view, &QueryView::refreshed, this, &TfrmZIZI_XGJJ00_RBB000::UpdateButtons);
}

TfrmZIZI_XGJJ00_RBB000::~TfrmZIZI_XGJJ00_RBB000() = default;

void TfrmZIZI_XGJJ00_RBB000::PrepareOpening()
{
    // Second depreciation is offered unless Param_SB_JXZJDJBLZ is "0".
    ChkEczjtj->setVisible(Param_SB_JXZJDJBLZ != QLatin1String("0"));
    // The twelve financial, science-education and other split columns show unless the parameter is
    // exactly "N"; without SysParams they show.
    const bool bySource = !SysParams || SysParams->GetCS(QStringLiteral("ZIZI_SFQYXCWHS"),
                                                         QStringLiteral("N")) != QLatin1String("N");
    for (const char *field : {"YZCZZJ", "YZKJXM", "YZQTZJ", "BYCZZJ", "BYKJXM", "BYQTZJ", "LJCZZJ", "LJKJXM",
                              "LJQTZJ", "JZCZZJ", "JZKJXM", "JZQTZJ"})
        DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QLatin1String(field)), bySource);
    const QDate today = OracleFunctions::serverNow().date();
    Label2->setText(QStringLiteral("计提日期: %1年%2月").arg(today.year()).arg(today.month()));
    // The year and month start at the previous month; addMonths(-1) in January gives December of
    // the year before.
    const QDate previous = today.addMonths(-1);
    e_nf->setText(QString::number(previous.year()));
    e_yf->setText(QString::number(previous.month()));
    // Lays out the mode widgets and clears any run, so the prints start off.
    rbFKTJClick();
    for (QPushButton *b : {BtnPrint, BtnTSDY})
        b->setEnabled(false);
    // the year shown is selected: a year typed on opening replaces it
    e_nf->setFocus();
    e_nf->selectAll();
}

void TfrmZIZI_XGJJ00_RBB000::rbFKTJClick()
{
    // Connected to toggled, so this runs on both a check and an uncheck and clears the current run
    // at every mode change.
    const bool byDepartment = rbFKTJ->isChecked();
    ClearRun();
    UpdateButtons();
    lbKS->setVisible(byDepartment);
    edSYKSMC->setVisible(byDepartment);
    lbFL->setVisible(!byDepartment);
    edZCDM00->setVisible(!byDepartment);
    // In category mode the name column holds asset names, so its title follows the mode.
    DBGridEh1->setColumnTitle(DBGridEh1->columnIndexByField(QStringLiteral("BMMC00")),
                              byDepartment ? QStringLiteral("科室名称") : QStringLiteral("资产名称"));
    // The display choice goes back to its first item and can be changed only by department.
    EcmbXSFS->setCurrentIndex(0);
    EcmbXSFS->setEnabled(byDepartment);
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("BH0000")),
                                byDepartment && Param_SB_JTXGJJTJSFYBMBH == QLatin1String("Y"));
    (byDepartment ? static_cast<QWidget *>(edSYKSMC) : edZCDM00)->setFocus();
}

void TfrmZIZI_XGJJ00_RBB000::UpdateButtons()
{
    // Printing needs a run, an open list and at least one row.
    const bool rows = HasRun() && View()->List->Active() && !View()->List->IsEmpty();
    BtnPrint->setEnabled(rows);
    BtnTSDY->setEnabled(rows);
}

QString TfrmZIZI_XGJJ00_RBB000::FilterText() const
{
    // Follows the mode of the last run (m_byDepartment), not the radio button as it is now.
    return delphiTrim((m_byDepartment ? edSYKSMC : edZCDM00)->text());
}

BoundStatement TfrmZIZI_XGJJ00_RBB000::LinesStatement() const
{
    return FundRules::FundLines(RunId(), m_byDepartment);
}

bool TfrmZIZI_XGJJ00_RBB000::RunDepreciation(const FundRules::YearMonth &month)
{
    b_ts->show();
    // A range of 0 to 0 shows a busy bar until the first progress report. repaint draws it at
    // once, before the call below.
    Animate1->setRange(0, 0);
    Animate1->show();
    Animate1->repaint();
    QString failure;
    {
        // While the scope lives, progress reports set the bar's range to the total and its value
        // to the count done; the scope ends before the widgets are hidden.
        const ProcedureProgress::Scope progress([this](qint64 done, qint64 total) {
            Animate1->setRange(0, int(total));
            Animate1->setValue(int(done));
            Animate1->repaint();
        });
        try {
            // the run writes the month before the one it is given
            const bool december = month.month == 12;
            // The month after the asked one is passed, with December sent as 13 rather than
            // January of the next year; month 5 goes as "6", month 12 as "13".
            DepreciationRules::RunDepreciation(*m_depreciation, QString::number(month.year),
                                               QString::number(december ? 13 : month.month + 1),
                                               LoginState.CurUserID);
        } catch (const DbError &e) {
            // The error is kept so the widgets are hidden before any message shows.
            failure = e.message();
        }
    }
    b_ts->hide();
    Animate1->hide();
    if (failure.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("恭喜"), QStringLiteral("恭喜！本月折旧提取成功！"),
                                    QMessageBox::Information);
        return true;
    }
    // another workstation may have run the month meanwhile: then its rows serve
    if (FundRules::MonthDepreciated(month))
        return true;
    // Only when the run failed and the month still has no depreciation does the user see the error
    // and the summary stop.
    ShowErrorMessage(QStringLiteral("本次折旧计算操作失败！"), failure);
    return false;
}

void TfrmZIZI_XGJJ00_RBB000::BtnQueryClick()
{
    FundRules::YearMonth month;
    // A non-empty return is the text of what is wrong with the year or month; month is filled only
    // when it is empty.
    const QString bad = FundRules::ReadYearMonth(e_nf->text(), e_yf->text(), &month);
    if (!bad.isEmpty()) {
        e_nf->setFocus();
        ShowWarning(bad);
        return;
    }
    try {
        // Checked against the server's date; any text returned stops the query with a prompt. It
        // may hit the database, hence the catch.
        const QString early = FundRules::CheckBeforeCurrentMonth(month, OracleFunctions::serverNow().date());
        if (!early.isEmpty()) {
            MessageDialogs::showMessage(QStringLiteral("提示"), early, QMessageBox::Question);
            e_nf->setFocus();
            return;
        }
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }
    const bool byDepartment = rbFKTJ->isChecked();
    TInputEditBDE *filter = byDepartment ? edSYKSMC : edZCDM00;
    // The choice takes the mode, the display code "0" or "1", the trimmed filter, whether the
    // lookup holds a result, and second depreciation only when its box is both visible and
    // checked.
    Summarize(month, {byDepartment, EcmbXSFS->currentData().toString(), delphiTrim(filter->text()),
                      chosen(filter), ChkEczjtj->isVisible() && ChkEczjtj->isChecked()});
}

void TfrmZIZI_XGJJ00_RBB000::Summarize(const FundRules::YearMonth &month, const Choice &choice)
{
    try {
        // The heading and period are set before the depreciation check, so they already show the
        // new month if the user declines below.
        Label1->setText(choice.second ? QStringLiteral("二次计提基金汇总表")
                                      : QStringLiteral("计提修购基金汇总表"));
        Label2->setText(QStringLiteral("计提日期: %1年%2月").arg(month.year).arg(month.month));
        // Without depreciation for the month the user must agree to run it, and the summary stops
        // if the run fails.
        if (!FundRules::MonthDepreciated(month)) {
            if (MessageDialogs::ask(
                    {QStringLiteral("确认"), QStringLiteral("本月未提取折旧，是否要进行提取！"),
                     QMessageBox::Question, QMessageBox::Yes | QMessageBox::No}) != QMessageBox::Yes)
                return;
            if (!RunDepreciation(month))
                return;
        }
        // The procedure is closed and its parameters cleared, so nothing from an earlier run
        // carries over.
        m_fundRun->Close();
        m_fundRun->clearParams();
        m_fundRun->setParam(QStringLiteral("AD_CKBH00"), LoginState.CurDeptID);
        m_fundRun->setParam(QStringLiteral("AD_TQNF00"), month.year);
        m_fundRun->setParam(QStringLiteral("AD_TQYF00"), month.month);
        // "0" asks for the summary by department, "1" for the summary by category.
        m_fundRun->setParam(QStringLiteral("AS_TJFS00"),
                            choice.byDepartment ? QStringLiteral("0") : QStringLiteral("1"));
        m_fundRun->setParam(QStringLiteral("AS_XSFS00"), choice.display);
        m_fundRun->setParam(QStringLiteral("AS_SBMC00"), choice.filter);
        // The conditions span the whole month and keep the same "0"/"1" mode code; the flags
        // "chosen" and "second" are "Y" or empty.
        StatisticsConditions conditions =
            StatisticsConditions::month(month.year, month.month, QTime(0, 0), QTime(23, 59, 59));
        conditions.mode = choice.byDepartment ? QStringLiteral("0") : QStringLiteral("1");
        conditions.store = LoginState.CurDeptID;
        conditions.texts.insert(QStringLiteral("filter"), choice.filter);
        conditions.texts.insert(QStringLiteral("chosen"), choice.chosen ? QStringLiteral("Y") : QString());
        conditions.texts.insert(QStringLiteral("second"), choice.second ? QStringLiteral("Y") : QString());
        conditions.texts.insert(QStringLiteral("display"), choice.display);
        // The mode is switched before the run so the row marker and LinesStatement agree with the
        // rows the run brings. It is put back when the run fails, so they keep matching the old
        // rows.
        const bool wasDepartment = m_byDepartment;
        m_byDepartment = choice.byDepartment;
        if (!RunStatistics(*m_fundRun, conditions)) {
            m_byDepartment = wasDepartment;
            return;
        }
        // Set only after a successful run; the detail dialog and month closing use this month, not
        // the edits.
        m_runMonth = month;
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_XGJJ00_RBB000::DBGridEh1DblClick()
{
    Query &rows = *View()->List;
    if (!HasRun() || !rows.Active() || rows.IsEmpty() || DBGridEh1->currentRow() < 0)
        return;
    const StatisticsConditions &run = RunConditions();
    const bool byDepartment = run.mode == QLatin1String("0");
    // Converts the grid's current row into a row of List before reading fields.
    const int row = DBGridEh1->queryRow(DBGridEh1->currentRow());
    const QString name = delphiTrim(rows.value(row, rows.fieldIndex(QStringLiteral("BMMC00"))).toString());
    // The name condition compares department names by department and asset names by category.
    const QString column = byDepartment ? QStringLiteral("E.BMMC00") : QStringLiteral("A.SBMC00");
    QueryConditions conditions;
    const QVariant department = rows.value(row, rows.fieldIndex(QStringLiteral("BMBH00")));
    // For a subtotal, every row of the whole list with a BMBH00 and the same BZ0000 is collected.
    // For example rows numbered 10 and 11 in group 1 give E.BMBH00 in (10, 11).
    if (byDepartment && department.isNull() && name != QStringLiteral("合计")) {
        // a group's subtotal: the departments listed above it
        const QString group = rows.value(row, rows.fieldIndex(QStringLiteral("BZ0000"))).toString();
        QVariantList departments;
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const QVariant number = rows.value(r, rows.fieldIndex(QStringLiteral("BMBH00")));
            if (!number.isNull() &&
                rows.value(r, rows.fieldIndex(QStringLiteral("BZ0000"))).toString() == group)
                departments << number;
        }
        // A subtotal whose group has no numbered department opens no dialog.
        if (departments.isEmpty())
            return;
        conditions << C::in(QStringLiteral("E.BMBH00"), departments);
    } else if (name != QStringLiteral("合计")) {
        conditions << C::equal(column, name);
    }
    // When the parameter is "N", a first-depreciation run excludes TQBZ00 "3" and a
    // second-depreciation run keeps only "3".
    if (Param_ZIZI_XXGJBKZKHBZJ == QLatin1String("N"))
        conditions << C::compare(QStringLiteral("D.TQBZ00"),
                                 run.text(QStringLiteral("second")).isEmpty() ? C::Comparison::NotEqual
                                                                              : C::Comparison::Equal,
                                 QStringLiteral("3"));
    if (Param_SB_KCDWSFFK == QLatin1String("Y"))
        conditions << C::equal(QStringLiteral("A.CKBH00"), LoginState.CurDeptID);
    // On "合计" the run's filter name, if any, narrows the detail to what the summary covered.
    if (name == QStringLiteral("合计") && !run.text(QStringLiteral("filter")).isEmpty())
        conditions << C::equal(column, run.text(QStringLiteral("filter")));
    // The dialog lives on the stack and uses the run's month.
    TfrmZIZI_XGJJ00_ZJMXXX detail(m_runMonth, this);
    detail.Label1->setText(byDepartment ? QStringLiteral("科室名称") : QStringLiteral("资产名称"));
    detail.edMC0000->setText(name);
    try {
        // With no conditions the dialog opens with no query at all, which happens for "合计" without
        // filter when both parameters add nothing.
        if (!conditions.isEmpty())
            detail.ShowFundDetails(conditions);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }
    MessageDialogs::execDialog(detail);
}

void TfrmZIZI_XGJJ00_RBB000::btnPrintClick()
{
    // The subtitle comes from the run's filter and mode, so a print matches the rows shown even if
    // the edits changed since.
    const QString filter = RunConditions().text(QStringLiteral("filter"));
    const bool byDepartment = RunConditions().mode == QLatin1String("0");
    // Label1 is trimmed because its heading text carries padding spaces.
    PrintReportPage(DBGridEh1, delphiTrim(Label1->text()), Label2->text(),
                    filter.isEmpty()
                        ? QString()
                        : (byDepartment ? QStringLiteral("科室名称:") : QStringLiteral("资产名称:")) +
                              filter);
}

void TfrmZIZI_XGJJ00_RBB000::BtnTSDYClick()
{
    const QString filter = RunConditions().text(QStringLiteral("filter"));
    const bool byDepartment = RunConditions().mode == QLatin1String("0");
    // Same subtitle as btnPrintClick, but the signed print has no period line.
    PrintSigned(DBGridEh1, delphiTrim(Label1->text()),
                filter.isEmpty()
                    ? QString()
                    : (byDepartment ? QStringLiteral("科室名称:") : QStringLiteral("资产名称:")) + filter);
}

void TfrmZIZI_XGJJ00_RBB000::TBtnYJClick()
{
    Query &rows = *View()->List;
    if (!HasRun() || !rows.Active() || rows.IsEmpty())
        return;
    const StatisticsConditions &run = RunConditions();
    // the closing stores the unfiltered result by department, as it was run
    if (run.mode != QLatin1String("0") || !run.text(QStringLiteral("filter")).isEmpty() ||
        !run.text(QStringLiteral("chosen")).isEmpty()) {
        ShowWarning(QStringLiteral("月结只能在未选科室、未选资产名称的分科统计结果上进行！"));
        return;
    }
    // The typed year and month are only checked for validity here; the month closed is m_runMonth.
    FundRules::YearMonth check;
    if (!FundRules::ReadYearMonth(e_nf->text(), e_yf->text(), &check).isEmpty()) {
        e_nf->setFocus();
        ShowWarning(QStringLiteral("请输入有效数字！"));
        return;
    }
    const FundRules::YearMonth month = m_runMonth;
    try {
        // The store and already-closed checks run before the confirmation, so the user is asked
        // only when closing can go ahead.
        if (!FundRules::CanCloseMonth(LoginState.CurDeptID)) {
            ShowWarning(FundRules::NotAStoreText());
            return;
        }
        if (FundRules::MonthClosed(LoginState.CurDeptID, month)) {
            ShowWarning(FundRules::AlreadyClosedText());
            return;
        }
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }
    if (!AskQuestion(QStringLiteral("每月只进行一次月结,请确认数据是否已核对正确，选择是将进行月结！"),
                     QStringLiteral("信息提示")))
        return;
    // The rows of the list as they stand, with the run's display code, are what the closing
    // stores.
    const FundRules::ShownSummary shown{FundRules::FundRowsOf(rows), run.text(QStringLiteral("display"))};
    // Grid repaints are off while CloseMonth runs and come back after, whatever the outcome.
    DBGridEh1->setUpdatesEnabled(false);
    const FundRules::ClosingOutcome outcome =
        FundRules::CloseMonth(month, LoginState.CurDeptID, LoginState.CurUserID, shown);
    DBGridEh1->setUpdatesEnabled(true);
    switch (outcome.result) {
    case FundRules::ClosingOutcome::Result::Closed:
        ShowWarning(QStringLiteral("月结执行完成！"));
        break;
    case FundRules::ClosingOutcome::Result::AlreadyClosed:
        ShowWarning(FundRules::AlreadyClosedText());
        break;
    case FundRules::ClosingOutcome::Result::NotAStore:
        ShowWarning(outcome.message);
        break;
    case FundRules::ClosingOutcome::Result::FiguresChanged: {
        // the summary again, as it was asked for, so that the user checks what the month now holds
        const Choice again{true, run.text(QStringLiteral("display")), QString(), false,
                           !run.text(QStringLiteral("second")).isEmpty()};
        const ModalGuard guard(this);
        ShowWarning(outcome.message);
        if (guard)
            Summarize(month, again);
        break;
    }
    case FundRules::ClosingOutcome::Result::SummaryRefused:
        ShowErrorMessage(QStringLiteral("操作失败"), outcome.message, outcome.detail);
        break;
    case FundRules::ClosingOutcome::Result::Failed:
        ShowErrorMessage(QStringLiteral("月结出错！"), outcome.message, outcome.detail);
        break;
    }
}
