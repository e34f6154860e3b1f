/*
 * A family of read-only asset statistics windows built on one base form. Each window passes the
 * base constructor a Setup that says which condition controls, buttons and columns it has. The
 * base lays out the condition panel and wires the buttons. A query is refreshed through a
 * statement callback that calls the virtual Statement(). Each Statement() builds
 * AssetStatisticsRules conditions from the controls and picks a detail, summary, grouped or stock
 * statement. The titles and condition texts feed two prints: a statistics page preview, or a grid
 * print with a signature footer.
 */
#include "UnitZIZI_ZBGL00_FKFBZ.h"
#include "DateEdit.h"

#include "AssetFormKit.h"
#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StatisticsPagePrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"
#include "AmountInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using TextUtil::delphiTrim;

// The lookup columns of the asset-name picker. The last three are hidden; SBBH00 is the code field
// and SBMC00 the shown name, as set up in the constructor.
const QList<LookupEdits::LookupColumn> kStatisticsAssetNames = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

QString isoDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString signatureFooter()
{
    // For example, user "X" on a server date of year-month-day gives "审核人:_________    制表人: X
    // 制表时间:" followed by that date as yyyy-MM-dd.
    return QStringLiteral("审核人:_________    制表人: ") + LoginState.CurUserName +
           QStringLiteral("   制表时间:") + isoDate(OracleFunctions::serverNow().date());
}

GridColumn statColumn(const char *field, const char *title, int width, FooterKind footer = FooterKind::None)
{
    GridColumn c = ListColumn(QString::fromUtf8(field), QString::fromUtf8(title), width);
    c.footerKind = footer;
    return c;
}

GridColumn moneyColumn(const char *field, const char *title, int width, FooterKind footer = FooterKind::None)
{
    GridColumn c = statColumn(field, title, width, footer);
    // The same column as statColumn, shown in the money display format.
    c.displayFormat = MoneyDisplayFormat;
    return c;
}

// Enter moves on to the next control of the condition panel.
class EnterMovesOn : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched->isWidgetType()) {
                auto *from = static_cast<QWidget *>(watched);
                // The focus chain is walked from the watched widget until a visible, enabled
                // widget that takes Tab focus is found. Stopping when the walk comes back to the
                // start keeps it from looping forever when no such widget exists.
                for (QWidget *next = from->nextInFocusChain(); next && next != from;
                     next = next->nextInFocusChain())
                    if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
                        next->setFocus(Qt::TabFocusReason);
                        break;
                    }
                // Enter is consumed even when no next control was found, so it never reaches the
                // edit or the window.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

QueryDescription statisticsDescription(const QString &grid, const QString &query,
                                       const QList<GridColumn> &columns, bool filter)
{
    QueryDescription d;
    d.gridName = grid;
    d.queryName = query;
    // The grid stays empty until the query button is pressed.
    d.queryAtOpening = false;
    d.rowSelect = true;
    d.columns = columns;
    d.gridTools = filter;
    return d;
}

} // namespace

// --- the base -------------------------------------------------------------------------------------

AssetStatisticsForm::AssetStatisticsForm(const Setup &setup, QWidget *parent)
    : QueryWindow(setup.name, setup.caption,
                  statisticsDescription(setup.gridName, setup.queryName, setup.columns, setup.filter),
                  parent),
      m_setup(setup)
{
    QueryView *view = View();
    Grid = view->Grid;
    // Result must be set before ckByRQClick and ResultDataChange run at the end of the
    // constructor, because both use it.
    Result = view->List;
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), setup.queryCaption);
    // The filter and column-chooser buttons exist only when the Setup asks for them. Later code
    // tests them for null.
    if (setup.filter)
        ToolButton1 = view->AddButton(QStringLiteral("ToolButton1"), QStringLiteral("过滤(&S)"));
    if (!setup.chooserCaption.isEmpty())
        btn1 = view->AddButton(QStringLiteral("btn1"), setup.chooserCaption);
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));

    GroupBox1 = new QGroupBox(setup.groupCaption);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(GroupBox1);
    // Four fields to a row; a range (from … to) takes two places and is never split over two rows.
    int at = 0;
    auto place = [&](const QString &caption, QWidget *control, int places = 1) {
        // A range that would cross the row end starts the next row. For example, at 3 with 2
        // places gives 3+2 > 4, so at becomes 4, which is row 1, column 0.
        if (at % 4 + places > 4)
            at += 4 - at % 4;
        const int row = at / 4;
        const int column = at % 4 * 2;
        if (!caption.isEmpty())
            grid->addWidget(new QLabel(caption, GroupBox1), row, column);
        // Without a caption the control also takes the label column, so it spans places*2 columns.
        // With one it spans places*2-1 columns after the label.
        grid->addWidget(control, row, caption.isEmpty() ? column : column + 1, 1,
                        caption.isEmpty() ? places * 2 : places * 2 - 1);
        at += places;
    };
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto range = [this](std::initializer_list<QWidget *> parts) {
        auto *line = new QWidget(GroupBox1);
        auto *box = new QHBoxLayout(line);
        box->setContentsMargins(0, 0, 0, 0);
        for (QWidget *part : parts)
            box->addWidget(part);
        box->addStretch();
        return line;
    };
    if (setup.category) {
        edZCLB00 = new QComboBox(GroupBox1);
        edZCLB00->setEditable(true);
        edZCLB00->setMinimumWidth(140);
        place(QStringLiteral("资产类别"), named(edZCLB00, "edZCLB00"));
    }
    if (setup.card) {
        edDAH000 = new QLineEdit(GroupBox1);
        // Together with the optional card and category, the asset-name field is always created and
        // placed, so edZCMC00 is never null in the methods below.
        edDAH000->setMinimumWidth(120); // a whole card number
        place(QStringLiteral("卡 片 号"), named(edDAH000, "edDAH000"));
    }
    edZCMC00 = new TInputEditBDE(GroupBox1);
    LookupEdits::setUpLookup(edZCMC00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kStatisticsAssetNames), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    place(QStringLiteral("资产名称"), named(edZCMC00, "edZCMC00"));
    if (setup.department) {
        edSYBMMC = new TInputEditBDE(GroupBox1);
        LookupEdits::setUpLookup(edSYBMMC, QStringLiteral("BM_BMBM00"), LookupEdits::departmentLookupFields(),
                                 QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
        place(QStringLiteral("使用部门"), named(edSYBMMC, "edSYBMMC"));
    }
    if (setup.values) {
        edFromDJ = new QLineEdit(GroupBox1);
        edToDJ00 = new QLineEdit(GroupBox1);
        for (QLineEdit *edit : {edFromDJ, edToDJ00})
            AmountInput::accept(edit, QStringLiteral("原值"));
        place(QStringLiteral("原 值"),
              range({named(edFromDJ, "edFromDJ"), new QLabel(QStringLiteral("至"), GroupBox1),
                     named(edToDJ00, "edToDJ00")}),
              2);
    }
    if (!setup.dateCaption.isEmpty()) {
        ckByRQ = new QCheckBox(setup.dateCaption, GroupBox1);
        named(ckByRQ, "ckByRQ");
        FromDate = new DateEdit(GroupBox1);
        ToDate = new DateEdit(GroupBox1);
        // Both dates start at the server's current date.
        for (QDateEdit *date : {FromDate, ToDate}) {
            date->setDate(OracleFunctions::serverNow().date());
        }
        named(FromDate, setup.pickerNamesRQ ? "edFromRQ" : "edFromDate");
        named(ToDate, setup.pickerNamesRQ ? "edToRQ00" : "edToDate");
        Label8 = new QLabel(QStringLiteral("至"), GroupBox1);
        named(Label8, "Label8");
        // Only the edFromDate/edToDate naming has the "交用日期" label, so Label7 stays null in the RQ
        // naming.
        if (!setup.pickerNamesRQ) {
            Label7 = new QLabel(QStringLiteral("交用日期"), GroupBox1);
            named(Label7, "Label7");
            place(QString(), range({ckByRQ, Label7, FromDate, Label8, ToDate}), 2);
        } else {
            place(QString(), range({ckByRQ, FromDate, Label8, ToDate}), 2);
        }
        connect(ckByRQ, &QCheckBox::clicked, this, &AssetStatisticsForm::ckByRQClick);
    }
    // The empty grid column after the eight used ones takes the extra width, which keeps the
    // fields packed to the left.
    grid->setColumnStretch(8, 1);
    view->AddFilterControl(QString(), GroupBox1);
    if (setup.filter) {
        auto *hint = new QLabel(QStringLiteral("友情提示: "));
        hint->setObjectName(QStringLiteral("Label13"));
        auto *text = new QLabel(QStringLiteral("请先输入查询条件后,再进行相关的操作!"));
        text->setObjectName(QStringLiteral("Label15"));
        view->AddFilterControl(QString(), hint);
        view->AddFilterControl(QString(), text);
    }
    auto *enter = new EnterMovesOn(this);
    // Every non-label control in the panel, including those inside range lines, gets the Enter
    // filter. Controls added to GroupBox1 after this point, such as the stock window's store box,
    // do not get it.
    for (QWidget *w : GroupBox1->findChildren<QWidget *>())
        if (!qobject_cast<QLabel *>(w))
            w->installEventFilter(enter);

    // The statement is built only when the view refreshes, from the current controls. The call to
    // the pure virtual Statement() is thus made once the derived window exists, never during this
    // constructor. The query filter argument is ignored.
    view->SetStatements([this](const QueryFilter &) { return Statement(); });
    connect(view, &QueryView::refreshed, this, &AssetStatisticsForm::ResultDataChange);
    connect(BtnQuery, &QPushButton::clicked, this, &AssetStatisticsForm::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &AssetStatisticsForm::BtnRefreshClick);
    connect(BtnPrint, &QPushButton::clicked, this, &AssetStatisticsForm::btnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &AssetStatisticsForm::BtnTSDYClick);
    connect(BtnExit, &QPushButton::clicked, this, &AssetStatisticsForm::BtnExitClick);
    if (btn1)
        connect(btn1, &QPushButton::clicked, this, &AssetStatisticsForm::btn1Click);
    if (ToolButton1)
        connect(ToolButton1, &QPushButton::clicked, this, &AssetStatisticsForm::ToolButton1Click);
    // These two calls set the first enabled state of the date controls and the print buttons.
    ckByRQClick();
    ResultDataChange();
}

AssetStatisticsRules::Conditions AssetStatisticsForm::Conditions() const
{
    AssetStatisticsRules::Conditions c;
    if (edDAH000)
        c.card = edDAH000->text();
    c.asset = edZCMC00->text();
    if (edSYBMMC)
        c.department = edSYBMMC->text();
    if (edZCLB00)
        c.category = edZCLB00->currentText();
    if (edFromDJ) {
        c.lowest = edFromDJ->text();
        c.highest = edToDJ00->text();
    }
    // The dates are passed even when the box is unticked; byDate tells the rules whether to use
    // them.
    if (ckByRQ) {
        c.byDate = ckByRQ->isChecked();
        c.from = FromDate->date();
        c.to = ToDate->date();
    }
    // With the store rule "Y", results are restricted to the login department as store.
    if (Param_SB_KCDWSFFK == QLatin1String("Y"))
        c.store = LoginState.CurDeptID;
    return c;
}

void AssetStatisticsForm::PrepareOpening()
{
    fillCategories();
}

void AssetStatisticsForm::Opened()
{
}

void AssetStatisticsForm::fillCategories()
{
    if (!edZCLB00)
        return;
    edZCLB00->clear();
    try {
        Query categories;
        // Rows of the login store and rows with ckbh00 0 are both listed.
        categories.SetSQL(QStringLiteral(" select *  from   VW_SB_SBLB00 where ckbh00=:CKBH00 or ckbh00=0 "));
        categories.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
        categories.Open();
        for (categories.First(); !categories.Eof(); categories.Next())
            edZCLB00->addItem(delphiTrim(categories.FieldByName(QStringLiteral("SBLBMC")).AsString()));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
    // After filling, or after an error, no category is selected and the edit text is empty, so no
    // category is the starting condition.
    edZCLB00->setCurrentIndex(-1);
    edZCLB00->setEditText(QString());
}

void AssetStatisticsForm::BtnQueryClick()
{
    // a limit that is no number is refused before the query
    for (QLineEdit *limit : {edFromDJ, edToDJ00}) {
        // Windows without a value range have null limit edits and skip the check.
        if (!limit)
            continue;
        bool ok = true;
        // Only the ok flag is used here; the limit value is read again when the statement is
        // built.
        AssetStatisticsRules::Limit(limit->text(), &ok);
        if (!ok) {
            CheckNumeric(limit->text());
            limit->clear();
            limit->setFocus();
            return;
        }
    }
    // Refresh runs the statement callback set in the constructor.
    View()->Refresh();
}

void AssetStatisticsForm::ResultDataChange()
{
    const bool rows = Result->Active() && !Result->IsEmpty();
    // Windows with printsTestRows keep both buttons enabled, because btnPrintClick and
    // BtnTSDYClick return on their own when there are no rows.
    BtnPrint->setEnabled(m_setup.printsTestRows || rows);
    BtnTSDY->setEnabled(m_setup.printsTestRows || rows);
}

void AssetStatisticsForm::BtnRefreshClick()
{
    // The rows are closed before the conditions are emptied, so no rows stay shown under
    // conditions that no longer match.
    Result->Close();
    ResultDataChange();
    ClearConditions();
}

void AssetStatisticsForm::ClearConditions()
{
    // The two lookup edits are QLineEdits, so they go through the same loop. Null edits of windows
    // without the condition are skipped. The category, the date box and the dates are left as they
    // are.
    for (QLineEdit *edit : {edDAH000, static_cast<QLineEdit *>(edZCMC00), static_cast<QLineEdit *>(edSYBMMC),
                            edFromDJ, edToDJ00})
        if (edit)
            edit->clear();
    (edDAH000 ? static_cast<QWidget *>(edDAH000) : static_cast<QWidget *>(edZCMC00))->setFocus();
}

QString AssetStatisticsForm::DateText() const
{
    if (!ckByRQ || !ckByRQ->isChecked())
        return QString();
    // For example, a range from the first to the last day of a month gives "交用日期:" then the two
    // dates as yyyy-MM-dd joined by " 至 ".
    return QStringLiteral("交用日期:") + isoDate(FromDate->date()) + QStringLiteral(" 至 ") +
           isoDate(ToDate->date());
}

QString AssetStatisticsForm::PageConditions() const
{
    return DateText();
}

QString AssetStatisticsForm::GridSubtitle() const
{
    return DateText();
}

void AssetStatisticsForm::btnPrintClick()
{
    if (!Result->Active() || Result->IsEmpty())
        return;
    StatisticsPageTexts texts;
    texts.title = PageTitle();
    texts.conditions = PageConditions();
    texts.plainGrid = m_setup.plainGrid;
    // plainGrid comes from the Setup and is passed to the page preview unchanged.
    PreviewStatisticsPage(Grid, texts);
}

void AssetStatisticsForm::BtnTSDYClick()
{
    if (!Result->Active() || Result->IsEmpty())
        return;
    try {
        // A database error during the grid print is shown, not passed on.
        PrintGrid(Grid, GridTitle(), GridSubtitle(), signatureFooter(), QString());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
    }
}

void AssetStatisticsForm::BtnExitClick()
{
    close();
}

void AssetStatisticsForm::ckByRQClick()
{
    if (!ckByRQ)
        return;
    const bool on = ckByRQ->isChecked();
    // Label7 is null in the RQ naming and is skipped.
    for (QWidget *w : {static_cast<QWidget *>(Label7), static_cast<QWidget *>(Label8),
                       static_cast<QWidget *>(FromDate), static_cast<QWidget *>(ToDate)})
        if (w)
            w->setEnabled(on);
    // Switching the date mode closes any shown rows and updates the print buttons.
    Result->Close();
    ResultDataChange();
}

void AssetStatisticsForm::btn1Click()
{
    View()->ChooseColumns();
}

void AssetStatisticsForm::ToolButton1Click()
{
    // the filter by the selected column, as a double click on the grid
    if (Result->Active() && !Result->IsEmpty())
        emit Grid->doubleClicked(Grid->currentIndex());
}

// --- 在用固定资产明细统计 --------------------------------------------------------------------------

namespace {

AssetStatisticsForm::Setup detailSetup()
{
    AssetStatisticsForm::Setup s;
    s.name = QStringLiteral("frmZIZI_ZBGL00_FKFBZ");
    s.caption = QStringLiteral("在用固定资产明细统计");
    s.card = true;
    s.values = true;
    s.category = true;
    s.dateCaption = QStringLiteral("按交用日期(&D)");
    s.pickerNamesRQ = true;
    s.filter = true;
    s.chooserCaption = QStringLiteral("选项(&O)");
    s.saveLayouts = true;
    s.printsTestRows = true;
    // The name column counts the rows in its footer, the card column shows "合计", and the value
    // column sums.
    GridColumn name = statColumn("SBMC00", "资产名称", 120, FooterKind::Count);
    GridColumn card = statColumn("DAH000", "卡片号", 90, FooterKind::Text);
    card.footerText = QStringLiteral("合计");
    s.columns = {statColumn("BMMC00", "使用科室", 90),
                 name,
                 card,
                 statColumn("GG0000", "规格", 80),
                 statColumn("XH0000", "型号", 80),
                 moneyColumn("YZ0000", "原值", 90, FooterKind::Sum),
                 statColumn("ZWXM00", "保管人", 60),
                 statColumn("SHRXM0", "确认人", 60),
                 statColumn("FJSL00", "附件数", 50),
                 statColumn("RZRQ00", "入账日期", 70),
                 statColumn("QYRQ00", "启用日期", 70),
                 statColumn("GHDWMC", "供货单位", 120),
                 statColumn("SCCJMC", "生产厂家", 120)};
    return s;
}

} // namespace

TfrmZIZI_ZBGL00_FKFBZ::TfrmZIZI_ZBGL00_FKFBZ(QWidget *parent) : AssetStatisticsForm(detailSetup(), parent)
{
}

AssetStatisticsRules::Conditions TfrmZIZI_ZBGL00_FKFBZ::Conditions() const
{
    AssetStatisticsRules::Conditions c = AssetStatisticsForm::Conditions();
    // the department's own asset query: its records only, whatever the store rule says
    if (m_departmentMode) {
        c.ownDepartment = LoginState.CurDeptID;
        c.store = QVariant();
    }
    return c;
}

BoundStatement TfrmZIZI_ZBGL00_FKFBZ::Statement() const
{
    return AssetStatisticsRules::DetailStatement(Conditions());
}

QString TfrmZIZI_ZBGL00_FKFBZ::PageTitle() const
{
    return QStringLiteral("在用资产明细统计");
}

QString TfrmZIZI_ZBGL00_FKFBZ::GridTitle() const
{
    // The title begins with the department text as typed, trimmed; an empty department gives the
    // bare title.
    return delphiTrim(edSYBMMC->text()) + QStringLiteral("在用资产明细统计");
}

// --- 在用资产信息统计 ------------------------------------------------------------------------------

namespace {

AssetStatisticsForm::Setup summarySetup()
{
    AssetStatisticsForm::Setup s;
    s.name = QStringLiteral("frmZIZI_ZBGL00_FLFBZ");
    s.caption = QStringLiteral("在用资产信息统计");
    s.gridName = QStringLiteral("DBGrid1");
    s.queryName = QStringLiteral("qryGetKSFBZ");
    s.card = true;
    s.category = true;
    s.dateCaption = QStringLiteral("按资产交用日期(&D)");
    s.plainGrid = true;
    s.columns = {statColumn("BMMC00", "科室名称", 140), statColumn("ZSL000", "数量", 70),
                 moneyColumn("ZJE000", "金额", 110)};
    return s;
}

} // namespace

TfrmZIZI_ZBGL00_FLFBZ::TfrmZIZI_ZBGL00_FLFBZ(QWidget *parent) : AssetStatisticsForm(summarySetup(), parent)
{
}

BoundStatement TfrmZIZI_ZBGL00_FLFBZ::Statement() const
{
    return AssetStatisticsRules::SummaryStatement(Conditions());
}

QString TfrmZIZI_ZBGL00_FLFBZ::PageTitle() const
{
    return QStringLiteral("在用资产信息统计");
}

QString TfrmZIZI_ZBGL00_FLFBZ::PageConditions() const
{
    // For example, with the date box unticked and category X the text is " [资产类别:X". With neither
    // condition it is empty.
    QString text = DateText();
    if (!delphiTrim(edZCLB00->currentText()).isEmpty())
        text += QStringLiteral(" [资产类别:") + delphiTrim(edZCLB00->currentText());
    return text;
}

QString TfrmZIZI_ZBGL00_FLFBZ::GridTitle() const
{
    return QStringLiteral("在用资产信息统计");
}

QString TfrmZIZI_ZBGL00_FLFBZ::GridSubtitle() const
{
    return PageConditions();
}

void TfrmZIZI_ZBGL00_FLFBZ::ClearConditions()
{
    // Unlike the base, this also clears the category. It then sets focus on the category, not the
    // card.
    edZCLB00->setCurrentIndex(-1);
    edZCLB00->setEditText(QString());
    edZCMC00->clear();
    edSYBMMC->clear();
    edDAH000->clear();
    edZCLB00->setFocus();
}

// --- 资产信息汇总查询(科室) ------------------------------------------------------------------------

namespace {

AssetStatisticsForm::Setup groupedSetup()
{
    AssetStatisticsForm::Setup s;
    s.name = QStringLiteral("frmZIZI_ZBGL00_FKFBZ_HZ");
    s.caption = QStringLiteral("资产信息汇总查询(科室)");
    s.queryName = QStringLiteral("qryGetKSFBZ");
    s.values = true;
    s.dateCaption = QStringLiteral("按资产交用日期(&D)");
    s.chooserCaption = QStringLiteral("选项");
    s.columns = {statColumn("BMMC00", "使用科室", 90), statColumn("SBMC00", "资产名称", 120),
                 statColumn("GG0000", "规格", 80),     statColumn("XH0000", "型号", 80),
                 statColumn("SL0000", "数量", 60),     moneyColumn("YZ0000", "原值", 100),
                 statColumn("ZWXM00", "保管人", 60)};
    return s;
}

} // namespace

TfrmZIZI_ZBGL00_FKFBZ_HZ::TfrmZIZI_ZBGL00_FKFBZ_HZ(QWidget *parent)
    : AssetStatisticsForm(groupedSetup(), parent)
{
}

BoundStatement TfrmZIZI_ZBGL00_FKFBZ_HZ::Statement() const
{
    return AssetStatisticsRules::GroupedStatement(Conditions());
}

QString TfrmZIZI_ZBGL00_FKFBZ_HZ::PageTitle() const
{
    return QStringLiteral("在用资产明细统计");
}

QString TfrmZIZI_ZBGL00_FKFBZ_HZ::GridTitle() const
{
    return delphiTrim(edSYBMMC->text()) + QStringLiteral("在用资产明细统计");
}

void TfrmZIZI_ZBGL00_FKFBZ_HZ::Opened()
{
    // the login department, which the user may change
    try {
        Query department;
        department.SetSQL(
            QStringLiteral("SELECT BMMC00,BMBH00,BH0000,PYSM00,WBSM00 FROM BM_BMBM00 WHERE BMBH00=:BMBH00"));
        department.setParam(QStringLiteral("BMBH00"), LoginState.CurDeptID);
        department.Open();
        // When the login department is not found, the department edit is left empty. ResultList is
        // filled in the same field order as the department lookup set up in the base.
        if (!department.IsEmpty()) {
            auto text = [&department](const char *field) {
                return department.FieldByName(QLatin1String(field)).AsString();
            };
            edSYBMMC->setText(text("BMMC00"));
            edSYBMMC->ResultList = {text("BMMC00"), text("BH0000"), text("PYSM00"), text("WBSM00"),
                                    text("BMBH00")};
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
}

// --- 资产库存查询 ---------------------------------------------------------------------------------

namespace {

AssetStatisticsForm::Setup stockSetup()
{
    AssetStatisticsForm::Setup s;
    s.name = QStringLiteral("frmZIZI_KCGL_ZCKC00");
    s.caption = QStringLiteral("资产库存查询");
    s.groupCaption = QStringLiteral("查询条件(&S)");
    s.queryCaption = QStringLiteral("查询(&U)");
    s.queryName = QStringLiteral("qryGetZCKC");
    s.department = false;
    s.values = true;
    s.chooserCaption = QStringLiteral("选项");
    s.saveLayouts = true;
    // The total label sits under the date column and the amount column sums. The production date
    // and registration number columns start hidden.
    GridColumn date = statColumn("DJRQ00", "登记日期", 70, FooterKind::Text);
    date.footerText = QStringLiteral("合计");
    GridColumn made = statColumn("SCRQ00", "生产日期", 80);
    made.visible = false;
    made.editMask = QStringLiteral("!0000/00/00;0;_");
    GridColumn registration = statColumn("ZCZH00", "注册证号", 100);
    registration.visible = false;
    s.columns = {statColumn("RCKDH0", "入库单号", 90),
                 date,
                 statColumn("SHRXM0", "确认人", 60),
                 statColumn("SBBH00", "编 码", 80),
                 statColumn("SBMC00", "名   称", 120),
                 statColumn("PYSM00", "拼音", 50),
                 statColumn("WBSM00", "五笔", 50),
                 statColumn("GG0000", "规  格", 80),
                 statColumn("XH0000", "型号", 70),
                 statColumn("JLDW00", "单位", 40),
                 statColumn("DJ0000", "单价", 80),
                 statColumn("KCSL00", "库存数", 50),
                 statColumn("JE0000", "金额", 90, FooterKind::Sum),
                 made,
                 registration};
    return s;
}

} // namespace

TfrmZIZI_KCGL_ZCKC00::TfrmZIZI_KCGL_ZCKC00(QWidget *parent) : AssetStatisticsForm(stockSetup(), parent)
{
    // The value range is reused as a unit-price range, so only its caption changes.
    for (QLabel *label : GroupBox1->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("原 值"))
            label->setText(QStringLiteral("单 价"));
    CmbCKMC = new TExpandComboBox(GroupBox1);
    CmbCKMC->setObjectName(QStringLiteral("CmbCKMC"));
    CmbCKMC->setMinimumWidth(140);
    auto *grid = static_cast<QGridLayout *>(GroupBox1->layout());
    // The store box goes on a new row under all rows placed by the base.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("仓库名称"), GroupBox1), row, 0);
    grid->addWidget(CmbCKMC, row, 1);
}

AssetStatisticsRules::Conditions TfrmZIZI_KCGL_ZCKC00::Conditions() const
{
    return AssetStatisticsForm::Conditions();
}

void TfrmZIZI_KCGL_ZCKC00::Opened()
{
    CmbCKMC->clear();
    CmbCKMC->Values.clear();
    // Unless stores keep their own assets, one "所有仓库" item with an empty value is the only choice.
    if (Param_SB_KCDWSFFK != QLatin1String("Y")) {
        CmbCKMC->addItem(QStringLiteral("所有仓库"));
        CmbCKMC->Values << QString();
        CmbCKMC->setCurrentIndex(0);
        return;
    }
    try {
        Query stores;
        stores.SetSQL(QStringLiteral("select BMBH00,BMMC00 from vw_SB_BMBM00 where BMXZ00='b'"));
        stores.Open();
        // Items and Values are filled in step, so an item's index is also the index of its
        // department number.
        for (stores.First(); !stores.Eof(); stores.Next()) {
            CmbCKMC->addItem(stores.Fields(1).AsString());
            CmbCKMC->Values << stores.Fields(0).AsString();
        }
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错！"), e.message());
    }
    // The login department is selected by its number. If it is not a store, indexOf gives -1, no
    // item is selected, and the window warns and closes.
    CmbCKMC->setCurrentIndex(int(CmbCKMC->Values.indexOf(QString::number(LoginState.CurDeptID))));
    // The store box is fixed to the login department in this mode.
    CmbCKMC->setEnabled(false);
    if (CmbCKMC->currentIndex() < 0) {
        ShowWarning(QStringLiteral("所在部门不是仓库，无法进行入库处理！"));
        // closed once its showing has ended
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

BoundStatement TfrmZIZI_KCGL_ZCKC00::Statement() const
{
    return AssetStatisticsRules::StockStatement(Conditions());
}

QString TfrmZIZI_KCGL_ZCKC00::PageTitle() const
{
    // The selected store's name goes into the page title; it is empty when nothing is selected.
    return QStringLiteral("资 产 库 存 明 细 (") + CmbCKMC->currentText() + QStringLiteral(")");
}

QString TfrmZIZI_KCGL_ZCKC00::PageConditions() const
{
    return QString();
}

QString TfrmZIZI_KCGL_ZCKC00::GridTitle() const
{
    return QStringLiteral("资 产 库 存 明 细(") + CmbCKMC->currentText() + QStringLiteral(")");
}

QString TfrmZIZI_KCGL_ZCKC00::GridSubtitle() const
{
    return QString();
}
