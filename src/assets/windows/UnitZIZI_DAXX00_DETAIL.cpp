/*
 * Builds the asset-information query window in two forms, chosen by the departments flag: a full
 * one and a department one with fewer filters, buttons and columns. The constructor puts the
 * buttons and filter combos on the QueryView, then splits the view so that a tab widget sits under
 * the list grid, with one tab for each page returned by AssetQueryRules::historyPages; each tab
 * has its own Query and a read-only DataGrid. Every refresh rebuilds the list statement from the
 * filter controls and the condition from the last condition dialog. Moving the list row reopens
 * every history query for the new key, and moving within the repairs page reopens the spare-parts
 * query. PrepareOpening fills the status and procurement combos that ListStatement reads, and
 * printing goes either through the grid or through the TFrmSB_GDZCMX layout, which is fed by
 * PrintStatement.
 */
#include "UnitZIZI_DAXX00_DETAIL.h"
#include "DateEdit.h"

#include "AssetQueryRules.h"
#include "AssetWindows.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "PageModel.h"
#include "Query.h"
#include "ReportPreviewDialog.h"
#include "StockDocLayout.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QDateEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A list column whose footer shows the sum of the column, used for the count and the original
// value so that the footer row adds up what the list shows.
GridColumn summed(const char *field, const char *title, int width, const char *format)
{
    GridColumn column = ListColumn(field, title, width, format);
    column.footerKind = FooterKind::Sum;
    return column;
}

// The first column's footer carries the text 合计, so the summed footers of 数量 and 原值 read as a
// totals row. The department copy leaves out the manufacturer column, which gives it 20 columns
// against 21 in the full copy.
QList<GridColumn> listColumns(bool departments)
{
    GridColumn first = ListColumn(QStringLiteral("BMMC00"), QStringLiteral("使用科室"), 90);
    first.footerKind = FooterKind::Text;
    first.footerText = QStringLiteral("合计");
    QList<GridColumn> columns{first,
                              ListColumn(QStringLiteral("SBLBMC"), QStringLiteral("资产分类"), 80),
                              ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 100),
                              ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 110),
                              ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 70),
                              ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 70),
                              ListColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
                              summed("SL0000", "数量", 50, "0"),
                              summed("FTJE00", "原值", 90, "0.00"),
                              ListColumn(QStringLiteral("JJYT00"), QStringLiteral("经济用途"), 70),
                              ListColumn(QStringLiteral("SYZTMC"), QStringLiteral("状态"), 60),
                              ListColumn(QStringLiteral("CCBH00"), QStringLiteral("出厂编号"), 80),
                              ListColumn(QStringLiteral("CCRQ00"), QStringLiteral("出厂日期"), 70),
                              ListColumn(QStringLiteral("QYRQ00"), QStringLiteral("交用日期"), 70),
                              ListColumn(QStringLiteral("RZRQ00"), QStringLiteral("入账日期"), 70),
                              ListColumn(QStringLiteral("FPRQ00"), QStringLiteral("发票日期"), 70),
                              ListColumn(QStringLiteral("BXQ000"), QStringLiteral("保修期"), 60),
                              ListColumn(QStringLiteral("GJBM00"), QStringLiteral("国家编码"), 60),
                              ListColumn(QStringLiteral("JDBZMC"), QStringLiteral("建档类别"), 70),
                              ListColumn(QStringLiteral("BZ0000"), QStringLiteral("备注"), 100)};
    if (!departments)
        columns << ListColumn(QStringLiteral("SCCJZW"), QStringLiteral("生产厂家"), 110);
    return columns;
}

// The columns of each history page, in the order of the pages.
QList<GridColumn> pageColumns(int page)
{
    // The constructor calls pageColumns(i) for the i-th entry of historyPages, so these cases must
    // keep the order of those pages. Titles are UTF-8 literals held as const char*, which is why
    // they go through QString::fromUtf8 below, and every page column is 80 wide.
    QList<std::pair<const char *, const char *>> fields;
    switch (page) {
    case 0:
        fields = {{"XLH000", "序号"},     {"SBMC00", "名称"}, {"GG0000", "规格"}, {"XH0000", "型号"},
                  {"JLDW00", "计量单位"}, {"SL0000", "数量"}, {"DJ0000", "单价"}, {"ZJE000", "金额"}};
        break;
    case 1:
        fields = {{"YKSMC0", "转科前科室名称"}, {"XKSMC0", "转科后科室名称"}, {"DBYY00", "转科原因"},
                  {"DBSPRQ", "审核日期"},       {"DBSPSJ", "审核时间"},       {"LRRXM0", "录入人"}};
        break;
    case 2:
        fields = {{"ZJFSMC", "增减方式"},   {"YYZ000", "修改前原值"}, {"YSYNX0", "原使用年限"},
                  {"YYZJL0", "原月折旧率"}, {"XYZ000", "修改后原值"}, {"XGNX00", "新使用年限"},
                  {"XYZJL0", "新月折旧率"}, {"XGYY00", "调整原因"},   {"XGRQ00", "调整日期"},
                  {"XGSJ00", "调整时间"},   {"XGRXM0", "调整人"},     {"TZCS00", "调整次数"},
                  {"BZ0000", "备注"}};
        break;
    case 3:
        fields = {{"SYKSMC", "使用科室"},     {"TYKSRQ", "停用开始日期"}, {"TYKSSJ", "停用开始时间"},
                  {"TYJSRQ", "停用结束日期"}, {"TYJSSJ", "停用结束时间"}, {"TYYY00", "停用原因"},
                  {"BZ0000", "备注"},         {"CZRQ00", "操作日期"},     {"CZSJ00", "操作时间"},
                  {"CZYXM0", "操作员"}};
        break;
    case 4:
        fields = {{"SYKSMC", "使用科室"},   {"TJRQ00", "统计日期"}, {"SYCS00", "使用次数"},
                  {"BZCS00", "标准次数"},   {"SYSJ00", "使用时间"}, {"BZSJ00", "标准时间"},
                  {"SJXS00", "时间系数"},   {"JFJE00", "收费额"},   {"QTXHJE", "其它消耗金额"},
                  {"CLXHJE", "材料消耗额"}, {"TJRXM0", "统计人"}};
        break;
    case 5:
        fields = {{"SXRQ00", "送修日期"}, {"SXSJ00", "送修时间"}, {"SXYY00", "送修原因"},
                  {"XFRQ00", "修复日期"}, {"XFSJ00", "修复时间"}, {"WXR000", "维修人"},
                  {"WXQK00", "维修情况"}, {"ZXKSMC", "自修科室"}, {"ZXJE00", "自修金额"},
                  {"WXDWMC", "外修厂家"}, {"WXJE00", "外修金额"}};
        break;
    case 6:
        fields = {{"YZJFFM", "原折旧方法"}, {"XZJFFM", "修改后折旧方法"}, {"XGYY00", "调整原因"},
                  {"XGRQ00", "调整日期"},   {"XGSJ00", "调整时间"},       {"XGRXM0", "调整人"},
                  {"TZCS00", "调整次数"}};
        break;
    // Page 7 and any higher index fall here and get the quality-grade columns.
    default:
        fields = {{"YZLDJ0", "原质量等级"}, {"XZLDJ0", "新质量等级"}, {"TZYY00", "调整原因"},
                  {"BZ0000", "备注"},       {"TZRQ00", "调整日期"},   {"TZSJ00", "调整时间"},
                  {"TZCS00", "次数"},       {"TZRXM0", "调整人"}};
    }
    QList<GridColumn> columns;
    for (const auto &[field, title] : fields)
        columns << ListColumn(QLatin1String(field), QString::fromUtf8(title), 80);
    return columns;
}

// The grid description handed to QueryWindow. With queryAtOpening false the list stays empty until
// a query or refresh runs, and the column tools exist only in the full copy.
QueryDescription describe(bool departments)
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetDAXX00");
    d.columns = listColumns(departments);
    d.keyField = QStringLiteral("DAXXID");
    d.rowSelect = true;
    d.gridTools = !departments;
    d.queryAtOpening = false;
    // A lambda, so the user name and the server date in the footer are read when it is called, not
    // when the window is built.
    d.print = [] {
        return GridPrintTexts{LoginState.HospitalShortName + QStringLiteral("固定资产明细表"), QString(),
                              QStringLiteral("        审核人:_________          制表人: ") +
                                  LoginState.CurUserName + QStringLiteral("            制表时间:") +
                                  OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")),
                              QString()};
    };
    return d;
}

} // namespace

// ToolButton3, ToolButton6, co_zt, CMB_CGFS and edCXRQ are created only in the full copy, and
// later code tests them for null or returns early without them.
AssetInfoQueryForm::AssetInfoQueryForm(bool departments, const QString &windowName, QWidget *parent)
    : QueryWindow(windowName, QStringLiteral("资产信息查询"), describe(departments), parent),
      m_departments(departments)
{
    QueryView *view = View();
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("查询(&U)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新(&R)"));
    if (!departments)
        ToolButton3 = view->AddButton(QStringLiteral("ToolButton3"), QStringLiteral("过滤(&L)"));
    btnDetail = view->AddButton(QStringLiteral("btnDetail"), QStringLiteral("信息(&I)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("特殊打印"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    TBtnPTDY = view->AddButton(QStringLiteral("TBtnPTDY"), QStringLiteral("打印(&P)"));
    if (!departments)
        ToolButton6 = view->AddButton(QStringLiteral("ToolButton6"), QStringLiteral("选项(&O)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // The three buttons that need a record start disabled; queried() enables them once the list
    // has rows.
    for (QPushButton *button : {btnDetail, BtnPrint, TBtnPTDY})
        button->setEnabled(false);

    co_cxtj = new TExpandComboBox(this);
    co_cxtj->setObjectName(QStringLiteral("co_cxtj"));
    co_cxtj->addItems({QStringLiteral("全部设备"), QStringLiteral("参与计提"), QStringLiteral("没有计提")});
    // Values run parallel to the items: 全部设备 gives "0", 参与计提 "1" and 没有计提 "2", and CurrentValue
    // passes that code to the list rules as the depreciation class.
    co_cxtj->Values = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    co_cxtj->setCurrentIndex(0);
    view->AddFilterControl(QStringLiteral("查询类别："), co_cxtj);
    // Picking an entry in any filter combo refreshes the list at once.
    connect(co_cxtj, &QComboBox::activated, this, &AssetInfoQueryForm::RunQuery);
    if (!departments) {
        co_zt = new TExpandComboBox(this);
        co_zt->setObjectName(QStringLiteral("co_zt"));
        view->AddFilterControl(QStringLiteral("状态："), co_zt);
        connect(co_zt, &QComboBox::activated, this, &AssetInfoQueryForm::RunQuery);
        // CMB_CGFS is created even where it stays hidden, because ListStatement and PrintStatement
        // read its CurrentValue in every hospital variant of the full copy.
        CMB_CGFS = new TExpandComboBox(this);
        CMB_CGFS->setObjectName(QStringLiteral("CMB_CGFS"));
        // only for the hospital variant "6"
        if (Param_WZ_YYGXH == QLatin1String("6"))
            view->AddFilterControl(QStringLiteral("采购方式："), CMB_CGFS);
        else
            CMB_CGFS->hide();
        connect(CMB_CGFS, &QComboBox::activated, this, &AssetInfoQueryForm::RunQuery);
        edCXRQ = new DateEdit(this);
        edCXRQ->setObjectName(QStringLiteral("edCXRQ"));
        view->AddFilterControl(QStringLiteral("查询时间"), edCXRQ);
    }

    DBGridEh1 = view->Grid;
    // The view's own filter argument is ignored: each refresh calls ListStatement, which reads the
    // current filter controls and m_condition.
    view->SetStatements([this](const QueryFilter &) { return ListStatement(); });

    // The history pages below the list.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    // The splitter is inserted where the grid stood in the view layout, with stretch 1; the grid
    // then moves into the splitter above the tab widget.
    static_cast<QVBoxLayout *>(view->layout())->insertWidget(view->layout()->indexOf(DBGridEh1), splitter, 1);
    splitter->addWidget(DBGridEh1);
    PageControl1 = new QTabWidget(splitter);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // HistoryQueries and HistoryGrids get one entry per page, in page order. openHistory relies on
    // this when it pairs query i with pages.at(i).sql.
    const QList<AssetQueryRules::HistoryPage> pages = AssetQueryRules::historyPages(!departments);
    for (int i = 0; i < pages.size(); ++i) {
        auto *query = new Query(nullptr, this);
        auto *grid = new DataGrid;
        grid->setObjectName(pages.at(i).gridName);
        grid->setReadOnly(true);
        grid->setQuery(query);
        grid->setColumns(pageColumns(i));
        HistoryQueries << query;
        HistoryGrids << grid;
        // Index 5 is the repairs page. It holds its grid above a second grid of spare parts, and
        // moving through the repairs reloads the parts. openSpareParts reads
        // HistoryQueries.value(5), so both indices must stay equal.
        if (i == 5) {
            auto *repairs = new QSplitter(Qt::Vertical);
            repairs->addWidget(grid);
            qryWXPJ00 = new Query(nullptr, this);
            DBGridWXPJ = new DataGrid(repairs);
            DBGridWXPJ->setObjectName(QStringLiteral("DBGridWXPJ"));
            DBGridWXPJ->setReadOnly(true);
            DBGridWXPJ->setQuery(qryWXPJ00);
            DBGridWXPJ->setColumns({ListColumn(QStringLiteral("SBMC00"), QStringLiteral("配件名称"), 110),
                                    ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 70),
                                    ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 70),
                                    ListColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 60),
                                    ListColumn("DJ0000", "单价", 70, "0.00"),
                                    ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 50),
                                    ListColumn("ZJE000", "金额", 80, "0.00")});
            repairs->addWidget(DBGridWXPJ);
            PageControl1->addTab(repairs, pages.at(i).caption);
            connect(query, &Query::currentChanged, this, &AssetInfoQueryForm::openSpareParts);
        } else {
            PageControl1->addTab(grid, pages.at(i).caption);
        }
    }
    splitter->addWidget(PageControl1);

    // A row move reloads the history pages for the new record; a refresh updates the button states
    // and reports an empty result.
    connect(view, &QueryView::rowMoved, this, &AssetInfoQueryForm::openHistory);
    connect(view, &QueryView::refreshed, this, &AssetInfoQueryForm::queried);
    connect(BtnQuery, &QPushButton::clicked, this, &AssetInfoQueryForm::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &AssetInfoQueryForm::BtnRefreshClick);
    if (ToolButton3)
        connect(ToolButton3, &QPushButton::clicked, view, &QueryView::FilterByColumn);
    connect(btnDetail, &QPushButton::clicked, this, &AssetInfoQueryForm::btnDetailClick);
    connect(BtnPrint, &QPushButton::clicked, this, &AssetInfoQueryForm::BtnPrintClick);
    connect(TBtnPTDY, &QPushButton::clicked, this, &AssetInfoQueryForm::TBtnPTDYClick);
    if (ToolButton6)
        connect(ToolButton6, &QPushButton::clicked, view, &QueryView::ChooseColumns);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

// Clears the dialog condition and opens on the transfer page. The department copy stops at the
// edCXRQ test because it has no status, procurement or date filters.
void AssetInfoQueryForm::PrepareOpening()
{
    m_condition.clear();
    PageControl1->setCurrentIndex(1); // 转科情况
    if (!edCXRQ)
        return;
    edCXRQ->setDate(OracleFunctions::serverNow().date());
    // Text and Values are both cleared so that they stay index-parallel when the window is
    // prepared again.
    co_zt->clear();
    co_zt->Values.clear();
    // 全部 (9) and 报废 (8) come before the statuses read from BM_SYZT00.
    co_zt->addItems({QStringLiteral("全部"), QStringLiteral("报废")});
    co_zt->Values = {QStringLiteral("9"), QStringLiteral("8")};
    CMB_CGFS->clear();
    CMB_CGFS->Values.clear();
    // 全部 maps to "%" and the blank entry to "1"; the valid methods from BM_CGFS00 follow in CGFSBH
    // order.
    CMB_CGFS->addItems({QStringLiteral("全部"), QString()});
    CMB_CGFS->Values = {QStringLiteral("%"), QStringLiteral("1")};
    try {
        Query statuses;
        statuses.SetSQL(QStringLiteral(" select  *  from  BM_SYZT00"));
        statuses.Open();
        for (statuses.First(); !statuses.Eof(); statuses.Next()) {
            co_zt->addItem(statuses.FieldByName(QStringLiteral("SYZTMC")).AsString());
            co_zt->Values << statuses.FieldByName(QStringLiteral("SYZT00")).AsString();
        }
        Query methods;
        methods.SetSQL(
            QStringLiteral("select CGFS00, CGFSMC from  BM_CGFS00  where  sfyx00 = 'Y' order by  CGFSBH"));
        methods.Open();
        for (methods.First(); !methods.Eof(); methods.Next()) {
            CMB_CGFS->addItem(methods.FieldByName(QStringLiteral("CGFSMC")).AsString());
            CMB_CGFS->Values << methods.FieldByName(QStringLiteral("CGFS00")).AsString();
        }
    } catch (const DbError &e) {
        // A database error stops filling the lists, but the default selection below still runs, so
        // the combos keep whatever entries were read before the error.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    // The status starts on 使用中 when BM_SYZT00 supplies it. Otherwise findText returns -1 and qMax
    // turns that into 0, which is 全部.
    co_zt->setCurrentIndex(qMax(0, co_zt->findText(QStringLiteral("使用中"))));
    CMB_CGFS->setCurrentIndex(0);
}

BoundStatement AssetInfoQueryForm::ListStatement() const
{
    // The department copy passes only the depreciation class, this flag, the current department
    // and the condition to the rules.
    const bool storeOnly = Param_SB_KCDWSFFK == QLatin1String("Y");
    if (m_departments)
        return AssetQueryRules::infoListOfDepartments(co_cxtj->CurrentValue(), storeOnly,
                                                      LoginState.CurDeptID, m_condition);
    AssetQueryRules::InfoListOptions o;
    o.depreciationClass = co_cxtj->CurrentValue();
    o.status = co_zt->CurrentValue();
    o.procurementShown = Param_WZ_YYGXH == QLatin1String("6");
    o.procurement = CMB_CGFS->CurrentValue();
    o.date = edCXRQ->date();
    o.storeOnly = storeOnly;
    o.store = LoginState.CurDeptID;
    return AssetQueryRules::infoList(o, m_condition);
}

// Builds the same options as ListStatement but asks the rules for the print statement, so the
// printed layout follows the same filters and condition as the list.
BoundStatement AssetInfoQueryForm::PrintStatement() const
{
    if (m_departments)
        return AssetQueryRules::infoPrintOfDepartments(m_condition);
    AssetQueryRules::InfoListOptions o;
    o.depreciationClass = co_cxtj->CurrentValue();
    o.status = co_zt->CurrentValue();
    o.procurementShown = Param_WZ_YYGXH == QLatin1String("6");
    o.procurement = CMB_CGFS->CurrentValue();
    o.date = edCXRQ->date();
    o.storeOnly = Param_SB_KCDWSFFK == QLatin1String("Y");
    o.store = LoginState.CurDeptID;
    return AssetQueryRules::infoPrint(o, m_condition);
}

void AssetInfoQueryForm::RunQuery()
{
    View()->Refresh();
}

// Cancelling the dialog leaves the condition and the list unchanged. On OK the new condition
// replaces the old one whole, and the depreciation class goes back to 全部设备 before the refresh.
void AssetInfoQueryForm::BtnQueryClick()
{
    QueryConditions conditions;
    if (!AskAssetConditions(this, &conditions))
        return;
    m_condition = conditions;
    co_cxtj->setCurrentIndex(0);
    RunQuery();
}

void AssetInfoQueryForm::queried()
{
    // True only for an open list that has rows. The message below appears only when the list is
    // open but empty, and not when the list is closed.
    const bool rows = View()->List->Active() && !View()->List->IsEmpty();
    for (QPushButton *button : {btnDetail, BtnPrint, TBtnPTDY})
        button->setEnabled(rows);
    if (View()->List->Active() && !rows)
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    QStringLiteral("系统查找不到满足条件的相关记录！"),
                                    QMessageBox::Information);
}

// All history queries and the parts query are closed first, so the pages never show the previous
// record's rows, even when the new key is empty or a page fails to open.
void AssetInfoQueryForm::openHistory()
{
    const QVariant record = View()->CurrentKey();
    const QList<AssetQueryRules::HistoryPage> pages = AssetQueryRules::historyPages(!m_departments);
    for (Query *query : HistoryQueries)
        query->Close();
    qryWXPJ00->Close();
    if (!record.isValid() || record.isNull())
        return;
    try {
        // A DbError stops at the failing page and leaves the later pages closed. openSpareParts
        // still runs afterwards and opens only if the repairs page is open and has rows.
        for (int i = 0; i < HistoryQueries.size(); ++i) {
            Query *query = HistoryQueries.at(i);
            query->SetSQL(pages.at(i).sql);
            query->setParam(QStringLiteral("lvDAXXID"), record);
            query->Open();
        }
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
    openSpareParts();
}

void AssetInfoQueryForm::openSpareParts()
{
    // value(5) returns null when there are fewer than six pages, and then nothing is opened. The
    // parts follow the WXID00 of the current repairs row.
    Query *repairs = HistoryQueries.value(5);
    qryWXPJ00->Close();
    if (!repairs || !repairs->Active() || repairs->IsEmpty())
        return;
    try {
        qryWXPJ00->SetSQL(AssetQueryRules::sparePartsSql());
        qryWXPJ00->setParam(QStringLiteral("lvWXID00"),
                            repairs->FieldByName(QStringLiteral("WXID00")).Value());
        qryWXPJ00->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void AssetInfoQueryForm::btnDetailClick()
{
    const QVariant record = View()->CurrentKey();
    if (!record.isValid() || record.isNull())
        return;
    // The key is converted to qint64, and the record opens in mode 查询, in which the editor hides
    // saving and locks its fields.
    EditAssetRecord(record.toLongLong(), QStringLiteral("查询"), false, this);
}

void AssetInfoQueryForm::BtnPrintClick()
{
    View()->PrintList();
}

void AssetInfoQueryForm::TBtnPTDYClick()
{
    // Nothing is read unless the user confirms. An empty print statement returns without a
    // message.
    if (!AskQuestion(QStringLiteral("是否打印?"), QStringLiteral("询问")))
        return;
    try {
        Query rows;
        OpenStatement(rows, PrintStatement());
        if (rows.IsEmpty())
            return;
        StockDocLayout layout = TFrmSB_GDZCMX();
        layout.setLines(rows);
        layout.Labels.insert(QStringLiteral("QRLabYY"), LoginState.HospitalName);
        layout.Labels.insert(QStringLiteral("QRLabZBR"), LoginState.CurUserName);
        layout.Labels.insert(QStringLiteral("QRLabDYRQ"),
                             OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")));
        ReportPreviewDialog preview(this);
        preview.setWindowTitle(layout.Caption);
        preview.setDocument(layout.prepare());
        MessageDialogs::execDialog(preview);
    } catch (const std::exception &) {
        MessageDialogs::showMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!请稍后重试!"),
                                    QMessageBox::Critical);
    }
}

// The full copy: all filters, column tools and the manufacturer column.
TfrmZIZI_DAXX00_DETAIL::TfrmZIZI_DAXX00_DETAIL(QWidget *parent)
    : AssetInfoQueryForm(false, QStringLiteral("frmZIZI_DAXX00_DETAIL"), parent)
{
}

// The department copy: only the depreciation-class filter, and the statement is limited to the
// current department.
TfrmZIZI_DAXX00_DETAIL_KS::TfrmZIZI_DAXX00_DETAIL_KS(QWidget *parent)
    : AssetInfoQueryForm(true, QStringLiteral("frmZIZI_DAXX00_DETAIL_KS"), parent)
{
}
