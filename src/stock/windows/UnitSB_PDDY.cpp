/*
 * Shows and prints stocktake counting sheets from the asset register without storing anything. The
 * department lookup, category combo, cut-off date and three radio buttons feed Conditions(). Every
 * change to them runs EditLYKSExit, which settles the chosen department number, clears the column
 * filter and refreshes the grid. The grid holds register lines only while "标准" is checked, and the
 * other two choices show the register's columns with no rows. Sheets are printed through fixed
 * layouts, through the StandardFile and SummaryFile report files, or as a plain grid printout, and
 * system parameters decide which path TBtnSaveClick takes.
 */
#include "UnitSB_PDDY.h"
#include "DateEdit.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "GridFilter.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "Query.h"
#include "StockDocPrint.h"
#include "StockWindowHelpers.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "UnitPrintGrid.h"
#include "OracleFunctions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using TextUtil::delphiTrim;

// EditLYKSExit reads the department number from this position only when ResultList has more
// entries than this index.
constexpr int kDepartmentNumber = 4; // BMBH00 among the department lookup's results

// Defines the grid's column set. ZFBZ00 shows its stored '1' or '2' as 主件 or 附件, YZ0000 is a
// two-decimal float with a summed footer, and GG0000 carries that footer's label.
QueryDescription describe()
{
    QueryDescription description;
    description.gridName = QStringLiteral("DbgEhZSB");
    // Opened runs the first refresh itself once the controls hold their defaults.
    description.queryAtOpening = false;
    description.gridTools = true;
    GridColumn kind = ListColumn(QStringLiteral("ZFBZ00"), QStringLiteral("主附"), 40);
    kind.keyList = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    kind.pickList = QStringList{QStringLiteral("主件"), QStringLiteral("附件")};
    GridColumn spec = ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80);
    spec.footerKind = FooterKind::Text;
    spec.footerText = QStringLiteral("合计金额：");
    GridColumn value = ListColumn(QStringLiteral("YZ0000"), QStringLiteral("单价"), 90);
    value.displayFormat = QStringLiteral("0.00");
    value.kind = FieldKind::Float;
    value.footerKind = FooterKind::Sum;
    description.columns = {kind,
                           ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 100),
                           ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 150),
                           ListColumn(QStringLiteral("SBBH00"), QStringLiteral("资产编号"), 110),
                           spec,
                           ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                           ListColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 50),
                           ListColumn(QStringLiteral("SL0000"), QStringLiteral("账面数量"), 60),
                           value,
                           ListColumn(QStringLiteral("RZRQ00"), QStringLiteral("购入日期"), 70),
                           ListColumn(QStringLiteral("BZ0000"), QStringLiteral("备注"), 100),
                           ListColumn(QStringLiteral("SJSL00"), QStringLiteral("盘点数量"), 60),
                           ListColumn(QStringLiteral("BMMC00"), QStringLiteral("科室名称"), 90),
                           ListColumn(QStringLiteral("SHRXM0"), QStringLiteral("确认人"), 70)};
    return description;
}

bool switchOn(const QString &name)
{
    // A switch counts as on only when the parameter, read with 'N' as the default and then
    // trimmed, is exactly 'Y'. A null SysParams means off.
    return SysParams && delphiTrim(SysParams->GetCS(name, QStringLiteral("N"))) == QLatin1String("Y");
}

} // namespace

TfrmSB_PDDY::TfrmSB_PDDY(QWidget *parent)
    : QueryWindow(QStringLiteral("frmSB_PDDY"), QStringLiteral("盘点打印"), describe(), parent)
{
    QueryView *view = View();
    // The statement ignores the view's filter argument and is rebuilt from the window's controls
    // on every refresh.
    view->SetStatements([this](const QueryFilter &) { return GridStatement(); });
    TBtnSave = view->AddButton(QStringLiteral("TBtnSave"), QStringLiteral("打印(&P)"));
    ToolButton1 = view->AddButton(QStringLiteral("ToolButton1"), QStringLiteral("标准打印"));
    ToolButton2 = view->AddButton(QStringLiteral("ToolButton2"), QStringLiteral("特殊打印"));
    ToolButton3 = view->AddButton(QStringLiteral("ToolButton3"), QStringLiteral("过滤(&F)"));
    TBnSelect = view->AddButton(QStringLiteral("TBnSelect"), QStringLiteral("选项(&O)"));
    TBtnRefresh = view->AddButton(QStringLiteral("TBtnRefresh"), QStringLiteral("刷新(&R)"));
    TBtnExit = view->AddButton(QStringLiteral("TBtnExit"), QStringLiteral("退出(&X)"));

    EditLYKS = new TInputEditBDE(this);
    EditLYKS->setObjectName(QStringLiteral("EditLYKS"));
    LookupEdits::setUpLookup(EditLYKS, QStringLiteral("vw_SB_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    edZCLB00 = new QComboBox(this);
    edZCLB00->setObjectName(QStringLiteral("edZCLB00"));
    edZCLB00->setEditable(true);
    auto *kinds = new QWidget(this);
    auto *kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    RdBtnPDD = new QRadioButton(QStringLiteral("标准"), kinds);
    RdBtnPDD->setObjectName(QStringLiteral("RdBtnPDD"));
    RdBtnKBD = new QRadioButton(QStringLiteral("空白"), kinds);
    RdBtnKBD->setObjectName(QStringLiteral("RdBtnKBD"));
    RdBtnHZD = new QRadioButton(QStringLiteral("汇总"), kinds);
    RdBtnHZD->setObjectName(QStringLiteral("RdBtnHZD"));
    auto *group = new QButtonGroup(kinds);
    for (QRadioButton *button : {RdBtnPDD, RdBtnKBD, RdBtnHZD}) {
        group->addButton(button);
        kindRow->addWidget(button);
    }
    edToDate = new DateEdit(this);
    edToDate->setObjectName(QStringLiteral("edToDate"));
    view->AddFilterControl(QStringLiteral("科室名称"), EditLYKS);
    view->AddFilterControl(QStringLiteral("资产类别"), edZCLB00);
    view->AddFilterControl(QStringLiteral("盘点单:"), kinds);
    view->AddFilterControl(QStringLiteral("截止日期:"), edToDate);

    // Every condition control is wired to the same EditLYKSExit, so any change refilters and
    // requeries the grid.
    connect(EditLYKS, &QLineEdit::editingFinished, this, &TfrmSB_PDDY::EditLYKSExit);
    connect(edZCLB00, &QComboBox::currentTextChanged, this, &TfrmSB_PDDY::EditLYKSExit);
    connect(edToDate, &QDateEdit::dateChanged, this, &TfrmSB_PDDY::EditLYKSExit);
    for (QRadioButton *button : {RdBtnPDD, RdBtnKBD, RdBtnHZD})
        connect(button, &QRadioButton::clicked, this, &TfrmSB_PDDY::EditLYKSExit);

    // FFilter works on the view's grid. ToolButton3 filters by column, and both refresh paths
    // clear the filter.
    FFilter = new TDbGridEhFilter(this);
    FFilter->setDbGridEh(view->Grid);
    connect(TBtnSave, &QPushButton::clicked, this, &TfrmSB_PDDY::TBtnSaveClick);
    connect(ToolButton1, &QPushButton::clicked, this, &TfrmSB_PDDY::ToolButton1Click);
    connect(ToolButton2, &QPushButton::clicked, this, &TfrmSB_PDDY::ToolButton2Click);
    connect(ToolButton3, &QPushButton::clicked, this, &TfrmSB_PDDY::ToolButton3Click);
    connect(TBnSelect, &QPushButton::clicked, view, &QueryView::ChooseColumns);
    connect(TBtnRefresh, &QPushButton::clicked, this, &TfrmSB_PDDY::TBtnRefreshClick);
    connect(TBtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmSB_PDDY::Opened()
{
    EditLYKS->ApplyUserDefaults();
    {
        // The blocker stops the clear and refill of the combo from firing currentTextChanged.
        // Without it the grid would refresh once for each item added.
        const QSignalBlocker quiet(edZCLB00);
        edZCLB00->clear();
        // An empty first item, selected after loading, leaves the category text empty at opening.
        edZCLB00->addItem(QString());
        try {
            Query categories;
            // Both the login store's categories and those with CKBH00 equal to 0 are listed.
            categories.SetSQL(QStringLiteral("select * from VW_SB_SBLB00 where CKBH00=:CKBH00 or CKBH00=0"));
            categories.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
            categories.Open();
            for (categories.First(); !categories.Eof(); categories.Next())
                edZCLB00->addItem(delphiTrim(categories.FieldByName(QStringLiteral("SBLBMC")).AsString()));
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("提示"), e.message());
        }
        edZCLB00->setCurrentIndex(0);
    }
    {
        const QSignalBlocker quiet(edToDate);
        // The cut-off defaults to the server's date, not the workstation clock.
        edToDate->setDate(OracleFunctions::serverNow().date());
    }
    // '空白' is the first choice, so the first refresh shows columns with no rows.
    RdBtnKBD->setChecked(true);
    // One explicit refresh runs after all defaults are set, because the blocked signals fired
    // none.
    EditLYKSExit();
}

Stocktake::RegisterConditions TfrmSB_PDDY::Conditions(bool cutOff) const
{
    Stocktake::RegisterConditions conditions;
    // Lines are limited to the login store only when Param_SB_KCDWSFFK is 'Y'.
    if (Param_SB_KCDWSFFK == QLatin1String("Y"))
        conditions.store = LoginState.CurDeptID;
    if (!delphiTrim(EditLYKS->text()).isEmpty()) {
        conditions.byDepartment = true;
        // a department typed but not chosen matches no line
        conditions.department = FDeptNumber.isValid() ? FDeptNumber : QVariant(QMetaType(QMetaType::Int));
    }
    conditions.category = delphiTrim(edZCLB00->currentText());
    if (cutOff)
        conditions.cutOff = edToDate->date().toString(QStringLiteral("yyyyMMdd"));
    return conditions;
}

QString TfrmSB_PDDY::DepartmentText() const
{
    return delphiTrim(EditLYKS->text());
}

BoundStatement TfrmSB_PDDY::GridStatement() const
{
    // Only '标准' shows register lines. '空白' and '汇总' both take the empty statement below.
    if (RdBtnPDD->isChecked())
        return Stocktake::registerLines(Conditions());
    // the columns of the register with no line
    Stocktake::RegisterConditions none;
    // byDepartment with a null Int department is the same no-match rule that Conditions uses for a
    // department typed but not chosen.
    none.byDepartment = true;
    none.department = QVariant(QMetaType(QMetaType::Int));
    return Stocktake::registerLines(none);
}

void TfrmSB_PDDY::EditLYKSExit()
{
    const QString text = delphiTrim(EditLYKS->text());
    // A lookup result counts as chosen only when ResultList reaches index 4 and its first entry,
    // trimmed, equals the trimmed text. For example, choosing a department and then adding a
    // character leaves text that matches neither ResultList[0] nor FDeptName, so the number is
    // dropped. Text that still equals FDeptName keeps the earlier number, and empty text always
    // clears it.
    if (!text.isEmpty() && EditLYKS->ResultList.size() > kDepartmentNumber &&
        delphiTrim(EditLYKS->ResultList.at(0)) == text) {
        FDeptNumber = EditLYKS->ResultList.at(kDepartmentNumber);
        FDeptName = EditLYKS->ResultList.at(0);
    } else if (text != FDeptName || text.isEmpty()) {
        FDeptNumber = QVariant();
        FDeptName.clear();
    }
    // The column filter is cleared before the refresh so that no filter from the earlier rows
    // carries over to the new ones.
    FFilter->ClearFilter();
    View()->Refresh();
}

bool TfrmSB_PDDY::SummaryFileChosen() const
{
    return switchOn(QStringLiteral("ZIZI_PZPDDHZDY"));
}

void TfrmSB_PDDY::TBtnSaveClick()
{
    if (!AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
        return;
    // The all-signatures switch is passed to every fixed layout below.
    const bool allSignatures = switchOn(QStringLiteral("ZIZI_PDDDYSFZJYZDZD"));
    const QString department = DepartmentText();
    // '汇总' prints the summary layout. Its total is queried first, and a failed query stops the
    // print.
    if (RdBtnHZD->isChecked()) {
        // byDate is on when Param_WZ_YYGXH is '3' and goes to both the layout and the summary
        // lines. Param_SB_PDDYFJJESFTJ set to 'Y' turns on the accessories flag for the total and
        // the lines.
        const bool byDate = Param_WZ_YYGXH == QLatin1String("3");
        const bool accessories = Param_SB_PDDYFJJESFTJ == QLatin1String("Y");
        QString total;
        try {
            Query sum;
            OpenStatement(sum, Stocktake::summaryTotal(Conditions(), accessories));
            // An empty result gives an empty total, not zero.
            total = sum.IsEmpty() ? QString() : Field::valueText(sum.value(0, 0));
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("提示"), e.message());
            return;
        }
        PrintCountingSheet(TFrmSB_HZPDDYQY(allSignatures, byDate),
                           Stocktake::summaryLines(Conditions(), accessories, byDate),
                           department.isEmpty() ? QStringLiteral("<全院>") : department, total);
        return;
    }
    // With the summary-file switch on, both '标准' and '空白' go to the summary report file in mode 0
    // instead of the fixed layouts.
    if (SummaryFileChosen()) {
        PrintSummarySheet(SummaryFile, 0);
        return;
    }
    const BoundStatement rows =
        RdBtnPDD->isChecked() ? Stocktake::registerLines(Conditions()) : BoundStatement();
    // A named department prints the single-department layout with its name, and a blank one prints
    // the whole-hospital layout.
    if (!department.isEmpty())
        PrintCountingSheet(TFrmSB_BZPDDY(allSignatures), rows, department, QString());
    else
        PrintCountingSheet(TFrmSB_BZPDDYQY(allSignatures), rows, QString(), QString());
}

void TfrmSB_PDDY::ToolButton1Click()
{
    PrintStandardSheet(0);
}

void TfrmSB_PDDY::PrintStandardSheet(int mode)
{
    Stocktake::RegisterConditions conditions = Conditions();
    // The standard file asks for register lines with nameLength 23. The other conditions, the
    // cut-off included, come from the controls as they stand.
    conditions.nameLength = 23;
    PrintCountingSheetFile(StandardFile, Stocktake::registerLines(conditions), mode);
}

void TfrmSB_PDDY::PrintSummarySheet(const QString &fileName, int mode)
{
    // The summary file's lines are chosen without the cut-off date.
    PrintCountingSheetFile(fileName, Stocktake::summaryFileLines(Conditions(false)), mode);
}

void TfrmSB_PDDY::ToolButton2Click()
{
    // Nothing is printed while the grid has no rows.
    if (View()->Grid->rowCount() == 0)
        return;
    const QString department = DepartmentText();
    GridPrintTexts texts;
    texts.title = QStringLiteral("固定资产盘点表");
    texts.subtitle = QStringLiteral("科室:") + (department.isEmpty() ? QStringLiteral("<全院>") : department);
    // The footer carries the current user's name and the server date as yyyy-MM-dd.
    texts.footer = QStringLiteral("审核人:_________    制表人: ") + LoginState.CurUserName +
                   QStringLiteral("   制表时间:") +
                   OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd"));
    try {
        PrintGrid(View()->Grid, texts.title, texts.subtitle, texts.footer, QString());
    } catch (const DbError &error) {
        // A database error during the grid print is reported and not passed on.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), error.message());
    }
}

void TfrmSB_PDDY::ToolButton3Click()
{
    FFilter->FilterByColumn();
}

void TfrmSB_PDDY::TBtnRefreshClick()
{
    // Refresh only clears the column filter. It does not requery the register.
    FFilter->ClearFilter();
}

void TfrmSB_PDDY::keyPressEvent(QKeyEvent *event)
{
    // '=' opens the summary file in mode 2 only when '标准' is checked and the summary-file switch
    // is on, and in that case the key is consumed. Every other key goes to the base window.
    if (event->text() == QLatin1String("=") && RdBtnPDD->isChecked() && SummaryFileChosen()) {
        PrintSummarySheet(SummaryFile, 2);
        return;
    }
    QueryWindow::keyPressEvent(event);
}
