/*
 * Provides the shared window for the increase and decrease summaries. The grid has a name column
 * followed by four quantity and amount pairs, and the date-and-time period sits in the filter area
 * above it. The constructor takes the grid from the view that StatisticsReport builds, adds the
 * buttons and the period controls, owns the stored procedure and connects the signals. A run reads
 * the conditions, lets the subclass bind the procedure's inputs, runs it and then moves the focus
 * according to whether rows came back. Drill-down maps the clicked cell's field name to a
 * SummaryRules column and asks the subclass for the change lines behind it.
 */
#include "ChangeSummaryForm.h"

#include "DataGrid.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "Query.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

// Builds the fields XM0001 to XM0008 by zero-padding 2i+1 for the quantity and 2i+2 for the
// amount; for example, i = 2 gives XM0005 and XM0006. Each title is the period head, then '|',
// then the quantity or amount title. The nine columns are read-only.
QList<GridColumn> summaryColumns(const QString &nameTitle, const QString &amount)
{
    QList<GridColumn> columns{GridColumn(QStringLiteral("MC0000"), nameTitle, 180)};
    const char *heads[] = {"上期结存", "本期增加", "本期减少", "本期结存"};
    for (int i = 0; i < 4; ++i) {
        GridColumn quantity(QStringLiteral("XM%1").arg(2 * i + 1, 4, 10, QLatin1Char('0')),
                            QString::fromUtf8(heads[i]) + QStringLiteral("|数量"), 60);
        GridColumn value(QStringLiteral("XM%1").arg(2 * i + 2, 4, 10, QLatin1Char('0')),
                         QString::fromUtf8(heads[i]) + QLatin1Char('|') + amount, 100);
        quantity.displayFormat = MoneyDisplayFormat;
        value.displayFormat = MoneyDisplayFormat;
        quantity.readOnly = value.readOnly = true;
        columns << quantity << value;
    }
    return columns;
}

QueryDescription summaryDescription(const QString &nameTitle, const QString &amount)
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetZCZJHZ");
    d.columns = summaryColumns(nameTitle, amount);
    d.rowSelect = false;
    // the period's six fields make the first row; the window's own filters follow in rows below
    d.filterColumns = 6;
    return d;
}

} // namespace

ChangeSummaryForm::ChangeSummaryForm(const QString &name, const QString &caption, const QString &procedure,
                                     const Texts &texts, QWidget *parent)
    : StatisticsReport(name, caption, summaryDescription(texts.nameTitle, texts.amountTitle), parent),
      m_texts(texts)
{
    // The grid the view created becomes DBGridEh1, which is also what VisibleGrid returns unless a
    // subclass overrides it.
    QueryView *view = View();
    DBGridEh1 = view->Grid;
    DBGridEh1->setToolTip(QStringLiteral("双点鼠标,显示明细信息"));
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("统计(&U)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    BtnDetail = view->AddButton(QStringLiteral("BtnDetail"), QStringLiteral("明细信息(&I)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));

    lbDate = new QLabel(QStringLiteral("日期"), this);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    lbTo = new QLabel(QStringLiteral("至"), this);
    lbTo->setObjectName(QStringLiteral("lbTo"));
    // The six period controls are added in the order date label, from date, from time, "至" label,
    // to date, to time, which fills the six filter columns of the first row; AddCondition rows
    // come below.
    const PeriodEdits period = CreatePeriodEdits();
    edFromDate = period.fromDate;
    edFromTime = period.fromTime;
    edToDate = period.toDate;
    edToTime = period.toTime;
    view->AddFilterControl(QString(), lbDate);
    view->AddFilterControl(QString(), edFromDate);
    view->AddFilterControl(QString(), edFromTime);
    view->AddFilterControl(QString(), lbTo);
    view->AddFilterControl(QString(), edToDate);
    view->AddFilterControl(QString(), edToTime);

    // The procedure has no Qt parent, so m_procedure alone owns it. Procedure is a non-owning
    // alias that is valid for the window's lifetime.
    m_procedure = std::make_unique<StoredProc>(nullptr, procedure);
    Procedure = m_procedure.get();

    connect(BtnQuery, &QPushButton::clicked, this, &ChangeSummaryForm::BtnQueryClick);
    connect(BtnPrint, &QPushButton::clicked, this, &ChangeSummaryForm::btnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &ChangeSummaryForm::BtnTSDYClick);
    // The details button and a double-click on the grid both reach ShowCellDetails, so both drill
    // into the current cell.
    connect(BtnDetail, &QPushButton::clicked, this, &ChangeSummaryForm::ShowCellDetails);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &ChangeSummaryForm::ShowCellDetails);
    // Each refresh of the view re-evaluates the print and detail buttons against the rows it now
    // holds.
    connect(view, &QueryView::refreshed, this, &ChangeSummaryForm::UpdateButtons);
}

ChangeSummaryForm::~ChangeSummaryForm() = default;

void ChangeSummaryForm::AddCondition(const QString &caption, QWidget *control)
{
    View()->AddFilterControl(caption, control);
}

void ChangeSummaryForm::Opened()
{
    // Until the first refresh, the print and detail buttons take m_buttonsAtOpening, which stays
    // false unless a subclass sets it.
    for (QPushButton *b : {BtnPrint, BtnTSDY, BtnDetail})
        b->setEnabled(m_buttonsAtOpening);
}

void ChangeSummaryForm::UpdateButtons()
{
    // A closed list counts the same as an empty one, so both disable the buttons.
    const bool rows = View()->List->Active() && !View()->List->IsEmpty();
    for (QPushButton *b : {BtnPrint, BtnTSDY, BtnDetail})
        b->setEnabled(rows);
}

StatisticsConditions ChangeSummaryForm::CurrentConditions()
{
    // The base version never refuses. An override signals a refusal by leaving `from` invalid, and
    // the store comes from StatisticsRun::StoreParam().
    StatisticsConditions c;
    c.from = QDateTime(edFromDate->date(), edFromTime->time());
    c.to = QDateTime(edToDate->date(), edToTime->time());
    c.store = StatisticsRun::StoreParam();
    return c;
}

void ChangeSummaryForm::BtnQueryClick()
{
    const StatisticsConditions conditions = CurrentConditions();
    // An invalid `from` means the window refused the controls and has already explained why, so
    // nothing is closed or run.
    if (!conditions.from.isValid())
        return;
    // The previous run's result is closed before the subclass binds the inputs for the new
    // conditions.
    Procedure->Close();
    SetInputs(conditions);
    if (!RunStatistics(*Procedure, conditions))
        return;
    // An empty result shows the subclass's notFound text and moves the focus to NotFoundFocus() if
    // it returns a control; when rows came back, the grid takes the focus.
    if (View()->List->IsEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), m_texts.notFound, QMessageBox::Question);
        if (QWidget *focus = NotFoundFocus())
            focus->setFocus();
    } else {
        VisibleGrid()->setFocus();
    }
}

void ChangeSummaryForm::ShowCellDetails()
{
    DataGrid *grid = VisibleGrid();
    int row = 0;
    int column = 0;
    // DrillCell fills in the row and the column. A false return means there is no cell to drill
    // into, and nothing happens.
    if (!DrillCell(grid, row, column))
        return;
    // The column kind is chosen from the field name of the clicked grid column, and the subclass
    // turns that kind and the row into the change-lines request.
    const SummaryRules::Column kind = SummaryRules::ColumnOf(grid->column(column).fieldName);
    DrillDown(CellRequest(kind, row));
}

void ChangeSummaryForm::BtnTSDYClick()
{
    // Prints the visible grid under the print title from Texts and a subtitle supplied by the
    // subclass.
    PrintSigned(VisibleGrid(), m_texts.title, GridPrintSubtitle());
}
