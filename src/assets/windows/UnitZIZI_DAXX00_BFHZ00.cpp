/*
 * Holds a cross-tab statistics window, shared by three summary windows that differ only in their
 * Setup: the procedure, the filter parameter, the number of item columns, the document kinds and
 * whether rows are disposal methods or departments. A department window filters through a
 * department lookup; a method window filters through a combo of disposal methods. BtnQueryClick
 * fills the stored procedure from the period and filter and runs it. The rows are then read from
 * BM_SBTJ00_TEMP for that run's ID through LinesStatement. Print and drill-down buttons are
 * enabled only after a run that has rows. A department window clears its run whenever its filter
 * or period changes. Double-clicking a cell builds a ChangeLinesRequest from the run's conditions
 * plus that row and column, and passes it to DrillDown.
 */
#include "UnitZIZI_DAXX00_BFHZ00.h"

#include "CellLookup.h"
#include "CrossTabRules.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "Query.h"
#include "StatisticsRun.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

namespace {

using TextUtil::delphiTrim;
using C = QueryCondition;

// Default headings for the first six item columns. value(c) returns an empty title for any column
// past the sixth.
const QStringList kDesignedTitles = {QStringLiteral("房屋及建筑物"), QStringLiteral("专用设备"),
                                     QStringLiteral("一般设备"),     QStringLiteral("图书"),
                                     QStringLiteral("其他固定资产"), QStringLiteral("其他")};

// The scrap window reads through qryGetKSBF00 and every other window through qryGetKSLY00. Item
// fields are numbered from one with four digits, so c=0 gives "XM0001". A method window starts
// with only the first six item columns and column ten (c=9) visible.
QueryDescription crossTabDescription(const CategoryCrossTabForm::Setup &setup)
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = setup.name == QLatin1String("frmZIZI_DAXX00_BFHZ00") ? QStringLiteral("qryGetKSBF00")
                                                                       : QStringLiteral("qryGetKSLY00");
    GridColumn name(QStringLiteral("MC0000"), setup.nameTitle, 140);
    GridColumn total(QStringLiteral("XMHJ00"), QStringLiteral("合计"), 100);
    total.displayFormat = MoneyDisplayFormat;
    d.columns = {name, total};
    for (int c = 0; c < setup.columns; ++c) {
        GridColumn item(QStringLiteral("XM%1").arg(c + 1, 4, 10, QLatin1Char('0')), kDesignedTitles.value(c),
                        100);
        item.displayFormat = MoneyDisplayFormat;
        item.visible = !setup.byMethod || c < 6 || c == 9;
        d.columns << item;
    }
    return d;
}

} // namespace

// The procedure is created once with the setup's name and reused for every run.
CategoryCrossTabForm::CategoryCrossTabForm(const Setup &setup, QWidget *parent)
    : StatisticsReport(setup.name, setup.caption, crossTabDescription(setup), parent), m_setup(setup),
      m_procedure(std::make_unique<StoredProc>(nullptr, setup.procedure))
{
    QueryView *view = View();
    DBGridEh1 = view->Grid;
    DBGridEh1->setToolTip(QStringLiteral("双点鼠标,显示明细信息"));
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("统计(&U)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    btnDetail = view->AddButton(QStringLiteral("btnDetail"), QStringLiteral("明细信息(&I)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));

    lbDate = new QLabel(setup.byMethod ? QStringLiteral("处置日期") : QStringLiteral("日期"), this);
    lbDate->setObjectName(QStringLiteral("lbDate"));
    const PeriodEdits period = CreatePeriodEdits();
    edFromDate = period.fromDate;
    edFromTime = period.fromTime;
    edToDate = period.toDate;
    edToTime = period.toTime;
    view->AddFilterControl(QString(), lbDate);
    view->AddFilterControl(QString(), edFromDate);
    view->AddFilterControl(QString(), edFromTime);
    view->AddFilterControl(QStringLiteral("至"), edToDate);
    view->AddFilterControl(QString(), edToTime);
    // Exactly one of edCZFS00 and edBMMC00 is created. Later code tells the two window types apart
    // by which pointer is non-null.
    if (setup.byMethod) {
        edCZFS00 = new QComboBox(this);
        edCZFS00->setObjectName(QStringLiteral("edCZFS00"));
        edCZFS00->setMinimumWidth(120);
        view->AddFilterControl(QStringLiteral("处置方式"), edCZFS00);
    } else {
        edBMMC00 = new TInputEditBDE(this);
        edBMMC00->setObjectName(QStringLiteral("edBMMC00"));
        LookupEdits::setUpLookup(edBMMC00, QStringLiteral("VW_SB_SYBMBM"),
                                 LookupEdits::lookupFields({{"BMMC00", "部门名称", 140, true},
                                                            {"BH0000", "编号", 60, true},
                                                            {"PYSM00", "拼音编码", 60, true},
                                                            {"WBSM00", "五笔编码", 60, true},
                                                            {"BMBH00", "部门编号", 40, false}}),
                                 QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
        view->AddFilterControl(QStringLiteral("科室名称"), edBMMC00);
        // a changed filter closes the result: prints and drill-down wait for the next run
        connect(edBMMC00, &QLineEdit::textChanged, this, &CategoryCrossTabForm::edBMMC00Change);
        // Only department windows clear their run when the period changes. In a method window,
        // changing the dates leaves the previous result open.
        for (QDateTimeEdit *edit :
             std::initializer_list<QDateTimeEdit *>{edFromDate, edToDate, edFromTime, edToTime})
            connect(edit, &QDateTimeEdit::dateTimeChanged, this, &CategoryCrossTabForm::edBMMC00Change);
    }
    connect(BtnQuery, &QPushButton::clicked, this, &CategoryCrossTabForm::BtnQueryClick);
    connect(BtnPrint, &QPushButton::clicked, this, &CategoryCrossTabForm::BtnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &CategoryCrossTabForm::BtnTSDYClick);
    connect(btnDetail, &QPushButton::clicked, this, &CategoryCrossTabForm::DBGridEh1DblClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &CategoryCrossTabForm::DBGridEh1DblClick);
    connect(view, &QueryView::refreshed, this, &CategoryCrossTabForm::UpdateButtons);
    // Rows whose MC0000 IsTotalName accepts are marked in the grid.
    MarkRows(DBGridEh1, [](const Query &query, int row) {
        return StatisticsReport::IsTotalName(
            query.value(row, query.fieldIndex(QStringLiteral("MC0000"))).toString());
    });
}

CategoryCrossTabForm::~CategoryCrossTabForm() = default;

void CategoryCrossTabForm::PrepareOpening()
{
    try {
        // Item headings come from the active category names, with kDesignedTitles as the designed
        // defaults.
        const QStringList titles = CrossTabRules::ColumnTitles(CrossTabRules::ActiveCategoryNames(),
                                                               m_setup.columns, kDesignedTitles);
        const QStringList categories = CrossTabRules::ActiveCategoryNames();
        for (int c = 0; c < m_setup.columns; ++c) {
            const int column =
                DBGridEh1->columnIndexByField(QStringLiteral("XM%1").arg(c + 1, 4, 10, QLatin1Char('0')));
            DBGridEh1->setColumnTitle(column, titles.at(c));
            // A method window shows one item column per active category. For example, eight
            // categories show XM0001 to XM0008. Any other column is hidden when its title is
            // empty; otherwise it keeps its visibility from the constructor.
            if (m_setup.byMethod && c < categories.size())
                DBGridEh1->setColumnVisible(column, true);
            else if (titles.at(c).isEmpty())
                DBGridEh1->setColumnVisible(column, false); // no category of its own: no heading, no amounts
        }
        if (edCZFS00) {
            Query methods;
            methods.SetSQL(
                QStringLiteral(" select ZDMC00 from  BM_ZDZH00   where  ZDBZ00 = 'D' and  SFYX00 = 'Y'"));
            methods.Open();
            // The blank first entry means all methods: BtnQueryClick sends the setup's allWord
            // when the filter is blank.
            edCZFS00->addItem(QString());
            for (int r = 0; r < methods.RecordCount(); ++r)
                edCZFS00->addItem(delphiTrim(methods.value(r, 0).toString()));
        }
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // Nothing has been run yet, so printing and drill-down wait for the first statistics run.
    for (QPushButton *b : {BtnPrint, BtnTSDY, btnDetail})
        b->setEnabled(false);
}

void CategoryCrossTabForm::UpdateButtons()
{
    // Buttons are enabled only when there is a run whose list is open and has at least one row.
    const bool rows = HasRun() && View()->List->Active() && !View()->List->IsEmpty();
    for (QPushButton *b : {BtnPrint, BtnTSDY, btnDetail})
        b->setEnabled(rows);
}

void CategoryCrossTabForm::edBMMC00Change()
{
    ClearRun();
    UpdateButtons();
}

// The statement selects the name, each item column and the line total for the current run's ID,
// ordered by name. For example, six columns give "select MC0000,XM0001,…,XM0006,XMHJ00".
BoundStatement CategoryCrossTabForm::LinesStatement() const
{
    QStringList items;
    for (int c = 1; c <= m_setup.columns; ++c)
        items << QStringLiteral("XM%1").arg(c, 4, 10, QLatin1Char('0'));
    BoundStatement statement;
    statement.add(QStringLiteral(" select MC0000,") + items.join(QLatin1Char(',')) +
                  QStringLiteral(",XMHJ00  from BM_SBTJ00_TEMP   where  ID0000 =:lvID0000 "));
    statement.add(QStringLiteral(" order by  MC0000 "));
    statement.bind(QStringLiteral("lvID0000"), RunId());
    return statement;
}

void CategoryCrossTabForm::BtnQueryClick()
{
    StatisticsConditions c;
    c.from = QDateTime(edFromDate->date(), edFromTime->time());
    c.to = QDateTime(edToDate->date(), edToTime->time());
    c.store = StatisticsRun::StoreParam();
    // The combo text in a method window, the department text otherwise.
    const QString typed = edCZFS00 ? edCZFS00->currentText() : edBMMC00->text();
    // The trimmed filter is kept with the run's conditions; CellRequest reads it back as "filter".
    c.texts.insert(QStringLiteral("filter"), delphiTrim(typed));
    // Closed and cleared before each run, so no parameter from the previous run is left over.
    m_procedure->Close();
    m_procedure->clearParams();
    // A blank filter becomes the setup's allWord. A non-blank filter is sent as typed, untrimmed.
    m_procedure->setParam(m_setup.filterParam, delphiTrim(typed).isEmpty() ? m_setup.allWord : typed);
    m_procedure->setParam(QStringLiteral("AS_KSRQ00"), c.fromDate());
    m_procedure->setParam(QStringLiteral("AS_KSSJ00"), c.fromTime());
    m_procedure->setParam(QStringLiteral("AS_JSRQ00"), c.toDate());
    m_procedure->setParam(QStringLiteral("AS_JSSJ00"), c.toTime());
    m_procedure->setParam(QStringLiteral("AS_CKBH00"), c.store);
    if (!RunStatistics(*m_procedure, c))
        return;
    // A result of one line or none counts as nothing found. The user is told, and the focus goes
    // back to the filter control.
    if (View()->List->RecordCount() <= 1) {
        MessageDialogs::showMessage(QStringLiteral("提示"), m_setup.notFound, QMessageBox::Question);
        if (edBMMC00)
            edBMMC00->setFocus();
        else if (edCZFS00->isEnabled())
            edCZFS00->setFocus();
    }
}

ChangeLinesRequest CategoryCrossTabForm::CellRequest(int row, int column) const
{
    const Query &lines = *View()->List;
    const StatisticsConditions &run = RunConditions();
    ChangeLinesRequest request;
    request.scrap = m_setup.scrapDetail;
    request.nameCaption = m_setup.nameTitle;
    request.name = delphiTrim(lines.value(row, lines.fieldIndex(QStringLiteral("MC0000"))).toString());
    const GridColumn &clicked = DBGridEh1->column(column);
    request.columnLabel = QLatin1Char('[') + clicked.caption() + QLatin1Char(']');
    // The period is applied twice: by date alone, and by date and time joined into one string,
    // compared with the run's from and to values joined the same way.
    request.conditions = {C::between(QStringLiteral("RZRQ00"), run.fromDate(), run.toDate()),
                          C::between(QStringLiteral("RZRQ00||RZSJ00"), run.fromDate() + run.fromTime(),
                                     run.toDate() + run.toTime())};
    if (!m_setup.byMethod)
        request.conditions << C::compare(QStringLiteral("SFYX00"), C::Comparison::NotEqual,
                                         QStringLiteral("G"));
    // A single kind is matched with equality, and several kinds with IN.
    request.conditions << (m_setup.kinds.size() == 1
                               ? C::equal(QStringLiteral("DJLX00"), m_setup.kinds.first())
                               : C::in(QStringLiteral("DJLX00"), m_setup.kinds));
    // A named row other than 总计 narrows the lines to that row. A method window uses the cards of
    // that method; a department window uses the department name.
    if (!request.name.isEmpty() && request.name != QStringLiteral("总计")) {
        if (m_setup.byMethod)
            request.conditions << C::in(QStringLiteral("DAH000"), CrossTabRules::CardsOfMethod(request.name));
        else
            request.conditions << C::equal(QStringLiteral("BDKSMC"), request.name);
    }
    // an item column is its category (the last one, titled "其他", the rest); the name column and the
    // line total stand for every category of the row
    const QString field = clicked.fieldName.toUpper();
    // Only item fields start with "XM0"; XMHJ00 and MC0000 do not. The category index is the
    // number after "XM" minus one. For example, "XM0010" gives "0010", then 10, then index 9.
    if (field.startsWith(QLatin1String("XM0")))
        request.conditions << C::in(QStringLiteral("SBID00"),
                                    CrossTabRules::ColumnAssetIds(field.mid(2).toInt() - 1, m_setup.columns));
    const QString filter = run.text(QStringLiteral("filter"));
    // In a department window, the run's filter always applies. In a method window, it applies only
    // to the unnamed row and the 总计 row, because a named row is already limited to its own method.
    if (!filter.isEmpty() && !m_setup.byMethod)
        request.conditions << C::equal(QStringLiteral("BDKSMC"), filter);
    if (!filter.isEmpty() && m_setup.byMethod &&
        (request.name.isEmpty() || request.name == QStringLiteral("总计")))
        request.conditions << C::in(QStringLiteral("DAH000"), CrossTabRules::CardsOfMethod(filter));
    // A store of -1 adds no store condition.
    if (run.store != -1)
        request.conditions << C::equal(QStringLiteral("CKBH00"), run.store);
    return request;
}

void CategoryCrossTabForm::DBGridEh1DblClick()
{
    int row = 0;
    int column = 0;
    // If DrillCell gives no cell, nothing happens.
    if (!DrillCell(DBGridEh1, row, column))
        return;
    try {
        DrillDown(CellRequest(row, column));
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void CategoryCrossTabForm::BtnPrintClick()
{
    // The list print shows the run's period as dates only. BtnTSDYClick prints the setup's prefix
    // and the full date and time.
    PrintReportPage(DBGridEh1, m_setup.caption,
                    RunConditions().from.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 至 ") +
                        RunConditions().to.toString(QStringLiteral("yyyy-MM-dd")));
}

void CategoryCrossTabForm::BtnTSDYClick()
{
    const StatisticsConditions &run = RunConditions();
    PrintSigned(DBGridEh1, m_setup.caption,
                m_setup.subtitlePrefix + run.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                    QStringLiteral(" 至 ") + run.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The scrap summary window, run through SP_SB_DAXX00_BFHZTJ. A blank department filter is sent as
// 所有科室.
TfrmZIZI_DAXX00_BFHZ00::TfrmZIZI_DAXX00_BFHZ00(QWidget *parent)
    : CategoryCrossTabForm({QStringLiteral("frmZIZI_DAXX00_BFHZ00"),
                            QStringLiteral("固定资产报废汇总表"),
                            QStringLiteral("SP_SB_DAXX00_BFHZTJ"),
                            QStringLiteral("AS_KSMC00"),
                            QStringLiteral("所有科室"),
                            6,
                            false,
                            true,
                            {8},
                            QStringLiteral("科室名称"),
                            QStringLiteral("系统查找不到固定资产报废汇总信息！"),
                            QStringLiteral("报废时间:")},
                           parent)
{
}

// The receiving summary window, run through SP_SB_DAXX00_LYHZTJ, filtered by department name.
TfrmZIZI_DAXX00_LYBB00::TfrmZIZI_DAXX00_LYBB00(QWidget *parent)
    : CategoryCrossTabForm({QStringLiteral("frmZIZI_DAXX00_LYBB00"),
                            QStringLiteral("固定资产领用汇总表"),
                            QStringLiteral("SP_SB_DAXX00_LYHZTJ"),
                            QStringLiteral("AS_KSMC00"),
                            QStringLiteral("所有科室"),
                            6,
                            false,
                            false,
                            {3, 4, 7, 9},
                            QStringLiteral("科室名称"),
                            QStringLiteral("系统查找不到固定资产领用汇总信息！"),
                            QStringLiteral("领用时间:")},
                           parent)
{
}

// The decrease summary window, run through SP_SB_DAXX00_JSHZTJ with AS_CZFSMC. A blank method
// filter is sent as 所有方式.
TfrmZIZI_DAXX00_JSBB00::TfrmZIZI_DAXX00_JSBB00(QWidget *parent)
    : CategoryCrossTabForm({QStringLiteral("frmZIZI_DAXX00_JSBB00"),
                            QStringLiteral("固定资产减少汇总表"),
                            QStringLiteral("SP_SB_DAXX00_JSHZTJ"),
                            QStringLiteral("AS_CZFSMC"),
                            QStringLiteral("所有方式"),
                            20,
                            true,
                            false,
                            {8},
                            QStringLiteral("处置方式"),
                            QStringLiteral("系统查找不到固定资产减少汇总信息！"),
                            QStringLiteral("报废时间:")},
                           parent)
{
}
