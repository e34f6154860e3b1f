/*
 * A ledger window built by hand: a condition group, a row of buttons and a grid over qryGetZCMXZ.
 * SetLedgerMode turns a mode string into LedgerRules::Mode, which sets the caption, visible
 * filters and grid columns, and for the classified mode fills the two category lists. A query
 * gathers Conditions(), runs one of three stored procedures through StatisticsRun::Run, keeps the
 * run id and opens that run's lines into the grid. The page print and the voucher button then work
 * from the open query or the kept m_runId. The print and voucher buttons are enabled exactly while
 * the grid's query is open with rows, through its opened and closed signals.
 */
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"
#include "DateEdit.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "StatisticsRun.h"
#include "StockDocPrint.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitZIZI_MXZ000_Preview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using TextUtil::delphiTrim;

// Nine asset lookup columns for edZCDM00. edZCDM00Exit reads ResultList entry 8 as the SBID00
// parameter.
const QList<LookupEdits::LookupColumn> kAssetNameFields = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
// Department lookup columns for edKSMC00 on BM_BMBM00, with BH0000 and BMMC00 as the edit's code
// and name fields.
const QList<LookupEdits::LookupColumn> kDepartmentFields = {
    {"BMMC00", "部门名称", 140, true}, {"BH0000", "编号", 60, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"BMBH00", "部门编号", 40, false},
};

// Grid column with an optional hidden flag; the year, department and category columns start hidden
// and SetLedgerMode can show them.
GridColumn column(const char *field, const char *title, int width, bool visible = true)
{
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    c.visible = visible;
    return c;
}

QDate serverToday()
{
    // The server's date, used for the default dates and for Conditions().today.
    return OracleFunctions::serverNow().date();
}

} // namespace

TfrmZIZI_ZBGL00_ZCMXZ0::TfrmZIZI_ZBGL00_ZCMXZ0(QWidget *parent) : TfrmOperateModel(parent)
{
    setObjectName(QStringLiteral("frmZIZI_ZBGL00_ZCMXZ0"));
    setWindowTitle(QStringLiteral("固定资产分类账"));
    auto *layout = new QVBoxLayout(this);

    Label1 = new QLabel(windowTitle(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = Label1->font();
    headingFont.setPointSize(16);
    headingFont.setBold(true);
    Label1->setFont(headingFont);
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);

    GroupBox1 = new QGroupBox(QStringLiteral("统计条件(&S)"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *conditions = new QGridLayout(GroupBox1);
    // Sets the object name and returns the widget, so each control is created, named and assigned
    // in one line.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto label = [this, &named](const char *name, const char *caption) {
        return static_cast<QLabel *>(named(new QLabel(QString::fromUtf8(caption), GroupBox1), name));
    };

    ckByRQ =
        static_cast<QCheckBox *>(named(new QCheckBox(QStringLiteral("按日期条件(&D)"), GroupBox1), "ckByRQ"));
    Label7 = label("Label7", "日期");
    edFromDate = static_cast<QDateEdit *>(named(new DateEdit(GroupBox1), "edFromDate"));
    Label8 = label("Label8", "至");
    edToDate = static_cast<QDateEdit *>(named(new DateEdit(GroupBox1), "edToDate"));
    // Both dates start on the server's today but stay disabled until ckByRQ is checked.
    for (QDateEdit *date : {edFromDate, edToDate}) {
        date->setDate(serverToday());
    }
    conditions->addWidget(ckByRQ, 0, 0);
    conditions->addWidget(Label7, 0, 1);
    conditions->addWidget(edFromDate, 0, 2);
    conditions->addWidget(Label8, 0, 3);
    conditions->addWidget(edToDate, 0, 4);

    Label3 = label("Label3", "资产名称");
    edZCDM00 = static_cast<TInputEditBDE *>(named(new TInputEditBDE(GroupBox1), "edZCDM00"));
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"),
                             LookupEdits::lookupFields(kAssetNameFields), QStringLiteral("SBBH00"),
                             QStringLiteral("SBMC00"));
    Label11 = label("Label11", "规格");
    edGG0000 = static_cast<QComboBox *>(named(new QComboBox(GroupBox1), "edGG0000"));
    Label12 = label("Label12", "型号");
    edXH0000 = static_cast<QComboBox *>(named(new QComboBox(GroupBox1), "edXH0000"));
    // Editable so a specification or model can be typed that edZCDM00Exit didn't list; Conditions
    // reads currentText either way.
    for (QComboBox *combo : {edGG0000, edXH0000}) {
        combo->setEditable(true);
        combo->setMinimumWidth(110);
    }
    // Empty until edZCDM00Exit writes the unit of the chosen asset.
    lbJLDW00 = label("lbJLDW00", "");
    lbSFY = label("lbSFY", "科室名称");
    edKSMC00 = static_cast<TInputEditBDE *>(named(new TInputEditBDE(GroupBox1), "edKSMC00"));
    LookupEdits::setUpLookup(edKSMC00, QStringLiteral("BM_BMBM00"),
                             LookupEdits::lookupFields(kDepartmentFields), QStringLiteral("BH0000"),
                             QStringLiteral("BMMC00"));
    conditions->addWidget(Label3, 1, 0);
    conditions->addWidget(edZCDM00, 1, 1, 1, 2);
    conditions->addWidget(Label11, 1, 3);
    conditions->addWidget(edGG0000, 1, 4);
    conditions->addWidget(Label12, 1, 5);
    conditions->addWidget(edXH0000, 1, 6);
    conditions->addWidget(lbJLDW00, 1, 7);
    conditions->addWidget(lbSFY, 2, 0);
    conditions->addWidget(edKSMC00, 2, 1, 1, 2);

    b_flz_sblb = label("b_flz_sblb", "设备类别：");
    co_flz_sblb = static_cast<TExpandComboBox *>(named(new TExpandComboBox(GroupBox1), "co_flz_sblb"));
    b_flz_tjlb = label("b_flz_tjlb", "统计类别：");
    co_flz_tjlb = static_cast<TExpandComboBox *>(named(new TExpandComboBox(GroupBox1), "co_flz_tjlb"));
    // The category controls start hidden; SetLedgerMode shows them only when its look asks for
    // categoryFields, and Conditions reads them only while visible.
    for (QWidget *w : {static_cast<QWidget *>(b_flz_sblb), static_cast<QWidget *>(co_flz_sblb),
                       static_cast<QWidget *>(b_flz_tjlb), static_cast<QWidget *>(co_flz_tjlb)})
        w->hide();
    co_flz_sblb->setMinimumWidth(140);
    co_flz_tjlb->setMinimumWidth(140);
    conditions->addWidget(b_flz_sblb, 3, 0);
    conditions->addWidget(co_flz_sblb, 3, 1, 1, 2);
    conditions->addWidget(b_flz_tjlb, 3, 3);
    conditions->addWidget(co_flz_tjlb, 3, 4, 1, 2);
    // Column 8 takes the spare width, keeping the condition controls packed to the left.
    conditions->setColumnStretch(8, 1);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QLatin1String(name));
        // Not auto-default, so none of the buttons becomes the window's default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BtnQuery = button("BtnQuery", "统计(&U)");
    BtnRefresh = button("BtnRefresh", "清屏(&R)");
    btnPrint = button("btnPrint", "打印(&P)");
    btnPrint->setToolTip(QStringLiteral("打印列表"));
    btnTSDY = button("btnTSDY", "打印(&T)");
    btnPZINFO = button("btnPZINFO", "凭证(&Z)");
    BtnExit = button("BtnExit", "退出(&X)");
    buttons->addStretch();
    Label13 = new QLabel(QStringLiteral("友情提示: "), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    Label15 = new QLabel(QStringLiteral("请先输入查询条件后,再进行相关的操作!"), this);
    Label15->setObjectName(QStringLiteral("Label15"));
    buttons->addWidget(Label13);
    buttons->addWidget(Label15);

    auto *top = new QHBoxLayout;
    top->addWidget(GroupBox1, 1);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The two queries are parented to the window. The three stored procedures have no parent, so
    // the destructor deletes them.
    qryGetZCMXZ = new Query(nullptr, this);
    qryGetZCMXZ->setObjectName(QStringLiteral("qryGetZCMXZ"));
    Query1 = new Query(nullptr, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    SP_SB_DAXX00_MXZ000 = new StoredProc(nullptr, QStringLiteral("SP_SB_DAXX00_MXZ000"));
    SP_SB_DAXX00_SBLBMX = new StoredProc(nullptr, QStringLiteral("SP_SB_DAXX00_SBLBMX"));
    SP_SB_DAXX00_TJLBMX = new StoredProc(nullptr, QStringLiteral("SP_SB_DAXX00_TJLBMX"));

    DBGridEh1 = new DataGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setQuery(qryGetZCMXZ);
    DBGridEh1->setRowSelect(true);
    // A '|' in a title splits a group header from a leaf title; retitleYear rewrites the first
    // three titles after each query.
    DBGridEh1->setColumns({
        column("CZRQ03", "年|年", 40, false),
        column("CZRQ01", "年|月", 30),
        column("CZRQ02", "年|日", 30),
        column("BZ0000", "凭证", 100),
        column("BMMC00", "科  室", 90, false),
        column("SBLBMC", "设备类别", 90, false),
        column("MC0000", "摘要", 200),
        column("GG0000", "规格", 90),
        column("XH0000", "型号", 80),
        column("XM0001", "本期增加|数量", 60),
        column("XM0002", "本期增加|金额(元)", 100),
        column("XM0003", "本期减少|数量", 60),
        column("XM0004", "本期减少|金额(元)", 100),
        column("XM0005", "本期结存|数量", 60),
        column("XM0006", "本期结存|金额(元)", 100),
        column("XM0010", "确认人", 70),
    });
    // a line without a document (opening balance, totals) shows no voucher
    DBGridEh1->updateColumn(DBGridEh1->columnIndexByField(QStringLiteral("BZ0000")), [](GridColumn &c) {
        // The line with the kNoVoucher key shows an empty string in the voucher column.
        c.keyList = {LedgerRules::kNoVoucher};
        c.pickList = {QString()};
    });
    layout->addWidget(DBGridEh1, 1);
    setMinimumSize(900, 500);

    edZCDM00->ApplyUserDefaults();
    // Sets RecordNumber to 30 in the asset lookup's query options.
    edZCDM00->QueryOption.RecordNumber = 30;
    edKSMC00->ApplyUserDefaults();
    // Disabled directly to match the unchecked ckByRQ, the same state ckByRQClick would set.
    for (QWidget *w : {static_cast<QWidget *>(Label7), static_cast<QWidget *>(edFromDate),
                       static_cast<QWidget *>(Label8), static_cast<QWidget *>(edToDate)})
        w->setEnabled(false);
    // The query isn't open yet, so this disables the print and voucher buttons.
    srcGetZCMXZDataChange();

    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::BtnRefreshClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::btnPrintClick);
    connect(btnTSDY, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::btnTSDYClick);
    connect(btnPZINFO, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::btnPZINFOClick);
    connect(BtnExit, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::BtnExitClick);
    connect(ckByRQ, &QCheckBox::clicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::ckByRQClick);
    connect(co_flz_sblb, &QComboBox::activated, this, &TfrmZIZI_ZBGL00_ZCMXZ0::co_flz_sblbChange);
    connect(co_flz_tjlb, &QComboBox::activated, this, &TfrmZIZI_ZBGL00_ZCMXZ0::co_flz_tjlbChange);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmZIZI_ZBGL00_ZCMXZ0::DBGridEh1DblClick);
    // Opening or closing the query re-evaluates the three buttons; BtnRefreshClick also calls the
    // slot itself after closing.
    connect(qryGetZCMXZ, &Query::opened, this, &TfrmZIZI_ZBGL00_ZCMXZ0::srcGetZCMXZDataChange);
    connect(qryGetZCMXZ, &Query::closed, this, &TfrmZIZI_ZBGL00_ZCMXZ0::srcGetZCMXZDataChange);
    // Lets eventFilter see edZCDM00's focus-out.
    edZCDM00->installEventFilter(this);
}

bool TfrmZIZI_ZBGL00_ZCMXZ0::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the asset name (not for its own popup list) fills the specifications and models.
    if (watched == edZCDM00 && event->type() == QEvent::FocusOut &&
        !LookupEdits::focusGoesToPopup(edZCDM00, static_cast<QFocusEvent *>(event)))
        edZCDM00Exit();
    // The event is always passed on, so the edit still handles its own focus-out.
    return TfrmOperateModel::eventFilter(watched, event);
}

TfrmZIZI_ZBGL00_ZCMXZ0::~TfrmZIZI_ZBGL00_ZCMXZ0()
{
    // These were created without a parent, so nothing else deletes them.
    delete SP_SB_DAXX00_MXZ000;
    delete SP_SB_DAXX00_SBLBMX;
    delete SP_SB_DAXX00_TJLBMX;
}

void TfrmZIZI_ZBGL00_ZCMXZ0::showEvent(QShowEvent *event)
{
    TfrmOperateModel::showEvent(event);
    // m_shown limits FormShow to the first show, so hiding and reshowing the window reruns
    // nothing.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

// The dates took today and the lookups the user's defaults when the window was made, so that a
// window preset for one asset keeps its dates when it is shown.
void TfrmZIZI_ZBGL00_ZCMXZ0::FormShow()
{
}

void TfrmZIZI_ZBGL00_ZCMXZ0::SetLedgerMode(const QString &mode)
{
    // The Designed mode keeps the layout exactly as the constructor built it and fills no
    // categories.
    m_mode = LedgerRules::ModeOf(mode);
    if (m_mode == LedgerRules::Mode::Designed)
        return;
    // The look depends on both the mode and Param_WZ_YYGXH and sets the caption, visible filters
    // and grid columns.
    const LedgerRules::ModeLook look = LedgerRules::LookOf(m_mode, Param_WZ_YYGXH);
    setWindowTitle(look.caption);
    Label1->setText(look.caption);
    for (QWidget *w :
         {static_cast<QWidget *>(Label3), static_cast<QWidget *>(edZCDM00), static_cast<QWidget *>(Label11),
          static_cast<QWidget *>(edGG0000), static_cast<QWidget *>(Label12), static_cast<QWidget *>(edXH0000),
          static_cast<QWidget *>(lbJLDW00)})
        w->setVisible(look.assetFields);
    lbSFY->setVisible(look.departmentField);
    edKSMC00->setVisible(look.departmentField);
    for (QWidget *w : {static_cast<QWidget *>(b_flz_sblb), static_cast<QWidget *>(co_flz_sblb),
                       static_cast<QWidget *>(b_flz_tjlb), static_cast<QWidget *>(co_flz_tjlb)})
        w->setVisible(look.categoryFields);
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("BMMC00")),
                                look.departmentColumn);
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("SBLBMC")), look.categoryColumn);
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("CZRQ03")), look.yearColumn);
    const int confirmer = DBGridEh1->columnIndexByField(QStringLiteral("XM0010"));
    DBGridEh1->setColumnVisible(confirmer, look.confirmerColumn);
    // A hidden confirmer column also loses its title.
    if (!look.confirmerColumn)
        DBGridEh1->setColumnTitle(confirmer, QString());
    if (m_mode == LedgerRules::Mode::Classified)
        fillCategories();
}

// Refills both category lists from their tables. Each list starts with a blank item paired with
// "-1" in Values, keeping Values parallel to the items, so index 0 means no category.
void TfrmZIZI_ZBGL00_ZCMXZ0::fillCategories()
{
    const struct
    {
        TExpandComboBox *combo;
        const char *sql;
    } lists[] = {{co_flz_sblb, "select SBLBID,SBLBMC FROM BM_SBLB00"},
                 {co_flz_tjlb, "select TJLBID, TJLBMC FROM BM_SBTJLB"}};
    for (const auto &list : lists) {
        list.combo->clear();
        list.combo->Values.clear();
        list.combo->addItem(QString());
        list.combo->Values << QStringLiteral("-1");
        try {
            Query1->Close();
            Query1->SetSQL(QString::fromUtf8(list.sql));
            Query1->Open();
            for (Query1->First(); !Query1->Eof(); Query1->Next()) {
                list.combo->addItem(Query1->Fields(1).AsString());
                list.combo->Values << Query1->Fields(0).AsString();
            }
            Query1->Close();
        } catch (const DbError &e) {
            // On a database error the list keeps its blank item plus any rows read before the
            // error, and is still reset to index 0.
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
        list.combo->setCurrentIndex(0);
    }
}

void TfrmZIZI_ZBGL00_ZCMXZ0::co_flz_sblbChange()
{
    // Choosing an equipment category resets the statistics category to the blank item, so at most
    // one category is chosen from the lists.
    co_flz_tjlb->setCurrentIndex(0);
}

void TfrmZIZI_ZBGL00_ZCMXZ0::co_flz_tjlbChange()
{
    // The mirror of co_flz_sblbChange.
    co_flz_sblb->setCurrentIndex(0);
}

void TfrmZIZI_ZBGL00_ZCMXZ0::edZCDM00Exit()
{
    // Needs at least nine ResultList entries, since entry 8 is sent as SBID00; with fewer, the
    // combos and the unit label keep their contents.
    if (edZCDM00->ResultList.size() <= 8)
        return;
    edGG0000->clear();
    edXH0000->clear();
    try {
        Query1->Close();
        Query1->SetSQL(QStringLiteral(
            " select  distinct GG0000,XH0000,JLDW00  from  SB_DA0000  where  SBID00 = :SBID00"));
        Query1->setParam(QStringLiteral("SBID00"), edZCDM00->ResultList.at(8));
        Query1->Open();
        QString unit;
        // Each row adds its specification and model to separate combos, and the unit label ends up
        // with the unit of the last row read.
        for (Query1->First(); !Query1->Eof(); Query1->Next()) {
            edGG0000->addItem(delphiTrim(Query1->Fields(0).AsString()));
            edXH0000->addItem(delphiTrim(Query1->Fields(1).AsString()));
            unit = delphiTrim(Query1->Fields(2).AsString());
        }
        Query1->Close();
        // No item is preselected, so the specification and model stay empty until the user picks
        // or types one.
        edGG0000->setCurrentIndex(-1);
        edXH0000->setCurrentIndex(-1);
        lbJLDW00->setText(QStringLiteral("单位:") + unit);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_ZBGL00_ZCMXZ0::ckByRQClick()
{
    // The date label and both date edits are enabled only while ckByRQ is checked.
    const bool on = ckByRQ->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(Label7), static_cast<QWidget *>(edFromDate),
                       static_cast<QWidget *>(Label8), static_cast<QWidget *>(edToDate)})
        w->setEnabled(on);
}

LedgerRules::Conditions TfrmZIZI_ZBGL00_ZCMXZ0::Conditions() const
{
    LedgerRules::Conditions c;
    c.mode = m_mode;
    c.department = edKSMC00->text();
    // The department counts only while its edit is visible, which SetLedgerMode decides.
    c.departmentShown = !edKSMC00->isHidden();
    c.asset = edZCDM00->text();
    c.specification = edGG0000->currentText();
    c.model = edXH0000->currentText();
    c.byDate = ckByRQ->isChecked();
    c.from = edFromDate->date();
    c.to = edToDate->date();
    c.today = serverToday();
    // The store comes from StatisticsRun::StoreParam, the same value btnPZINFOClick passes to
    // FindVoucher.
    c.store = StatisticsRun::StoreParam();
    // The categories and their Values ids go in only while the category controls are visible;
    // otherwise these fields keep their defaults.
    if (!co_flz_sblb->isHidden()) {
        c.equipmentCategory = co_flz_sblb->currentText();
        c.equipmentCategoryId = co_flz_sblb->CurrentValue();
        c.statisticsCategory = co_flz_tjlb->currentText();
        c.statisticsCategoryId = co_flz_tjlb->CurrentValue();
    }
    return c;
}

StoredProc *TfrmZIZI_ZBGL00_ZCMXZ0::procedureNamed(const QString &name) const
{
    // Any name other than the two category procedures maps to SP_SB_DAXX00_MXZ000.
    if (name == QLatin1String("SP_SB_DAXX00_SBLBMX"))
        return SP_SB_DAXX00_SBLBMX;
    if (name == QLatin1String("SP_SB_DAXX00_TJLBMX"))
        return SP_SB_DAXX00_TJLBMX;
    return SP_SB_DAXX00_MXZ000;
}

void TfrmZIZI_ZBGL00_ZCMXZ0::retitleYear(const QString &year)
{
    // For a year text Y, the three date columns become Y年|年, Y年|月 and Y年|日, grouping them under
    // that year.
    const QString group = year + QStringLiteral("年|");
    const char *const fields[] = {"CZRQ03", "CZRQ01", "CZRQ02"};
    const char *const leaves[] = {"年", "月", "日"};
    for (int i = 0; i < 3; ++i)
        DBGridEh1->setColumnTitle(DBGridEh1->columnIndexByField(QLatin1String(fields[i])),
                                  group + QString::fromUtf8(leaves[i]));
}

void TfrmZIZI_ZBGL00_ZCMXZ0::BtnQueryClick()
{
    const LedgerRules::Conditions c = Conditions();
    // The procedure is chosen from the conditions and mapped to one of the three members by name.
    StoredProc *procedure = procedureNamed(LedgerRules::ProcedureFor(c));
    try {
        procedure->Close();
        // Parameters are cleared first, so values from an earlier run don't carry over.
        procedure->clearParams();
        const QVariantHash params = LedgerRules::ProcedureParams(c);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            procedure->setParam(it.key(), it.value());
        const StatisticsRun::Outcome outcome = StatisticsRun::Run(*procedure);
        // On a refused run, m_runId keeps the previous run and the grid keeps its lines.
        if (outcome.refused()) {
            ShowErrorMessage(QStringLiteral("操作失败"), outcome.userMessage, outcome.systemMessage);
            return;
        }
        // Kept for btnPrintClick, which reads the page lines of this same run.
        m_runId = outcome.runId;
        retitleYear(LedgerRules::YearText(c));
        // The lines' SQL depends on whether a category was chosen.
        StatisticsRun::OpenRun(*qryGetZCMXZ, LedgerRules::LinesSql(LedgerRules::CategoryChosen(c)), m_runId);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("操作失败"), e.message(), e.sql());
        return;
    }
    // Set after every successful open; a failed run returns before this.
    for (const char *field : {"XM0002", "XM0004", "XM0006"})
        DBGridEh1->updateColumn(DBGridEh1->columnIndexByField(QLatin1String(field)),
                                [](GridColumn &col) { col.displayFormat = MoneyDisplayFormat; });
    // On no lines, focus goes to the first condition the mode shows: the equipment category in the
    // classified mode, the asset name otherwise.
    if (qryGetZCMXZ->IsEmpty()) {
        MessageDialogs::ask({QStringLiteral("提示"), QStringLiteral("系统查找不到满足条件的固定资产信息!"),
                             QMessageBox::Question, QMessageBox::Ok});
        if (m_mode == LedgerRules::Mode::Classified)
            co_flz_sblb->setFocus();
        else
            edZCDM00->setFocus();
    }
}

void TfrmZIZI_ZBGL00_ZCMXZ0::srcGetZCMXZDataChange()
{
    // True only when the query is open and has rows, so print and voucher are never offered on an
    // empty grid.
    const bool rows = qryGetZCMXZ->Active() && !qryGetZCMXZ->IsEmpty();
    for (QPushButton *b : {btnPrint, btnTSDY, btnPZINFO})
        b->setEnabled(rows);
}

void TfrmZIZI_ZBGL00_ZCMXZ0::BtnRefreshClick()
{
    // The classified mode resets only its two category lists. The others clear the asset,
    // specification, model and department, including the lookups' ResultList, so edZCDM00Exit
    // finds no earlier asset.
    if (m_mode != LedgerRules::Mode::Classified) {
        edZCDM00->clear();
        edZCDM00->ResultList.clear();
        edGG0000->clearEditText();
        edXH0000->clearEditText();
        edKSMC00->clear();
        edKSMC00->ResultList.clear();
        edZCDM00->setFocus();
    } else {
        co_flz_sblb->setCurrentIndex(0);
        co_flz_tjlb->setCurrentIndex(0);
        co_flz_sblb->setFocus();
    }
    qryGetZCMXZ->Close();
    // setChecked doesn't emit clicked, so ckByRQClick is called by hand to disable the dates.
    ckByRQ->setChecked(false);
    ckByRQClick();
    srcGetZCMXZDataChange();
    // Label1 goes back to the window title, which SetLedgerMode set to the mode's caption.
    Label1->setText(windowTitle());
}

void TfrmZIZI_ZBGL00_ZCMXZ0::btnTSDYClick()
{
    try {
        // Prints the grid as shown, under Label1's current text.
        PrintGridSigned(DBGridEh1, Label1->text());
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

// The lines as ledger pages: the 台账's layout with the user's rows per page, or the other
// ledgers' layout with 28 rows, for this print only.
void TfrmZIZI_ZBGL00_ZCMXZ0::btnPrintClick()
{
    // The headings come from the current controls, while the lines come from m_runId, the last
    // run. Conditions changed since that query therefore alter only the headings.
    const LedgerRules::Conditions c = Conditions();
    const LedgerRules::PageTexts texts = LedgerRules::PageHeadings(c, lbJLDW00->text());
    const bool book = LedgerRules::LookOf(m_mode, Param_WZ_YYGXH).bookPages;
    std::unique_ptr<LedgerPageLayout> layout;
    // Only the non-book layout takes the category, name, specification, model and unit texts.
    if (book) {
        layout = std::make_unique<TfrmZIZI_MXZ000_Preview1>(this);
    } else {
        auto preview = std::make_unique<TfrmZIZI_MXZ000_Preview>(this);
        preview->QR_LB = texts.category;
        preview->qrlb1Name = texts.name;
        preview->qrlb2Name = texts.specification;
        preview->qrlb3Name = texts.model;
        preview->qrlb4Name = texts.unit;
        layout = std::move(preview);
    }
    layout->qrlbYYMC00 = LoginState.HospitalName;
    layout->qrlbTitle = Label1->text();
    layout->qrlbYear = LedgerRules::YearText(c);
    layout->qrlbName = texts.department;
    layout->ApplyPageSettings();
    // The rows per page come from the mode and the user's setting, through PageRows.
    layout->RowsPerPage = LedgerRules::PageRows(m_mode, LedgerRowsPerPage());
    try {
        StatisticsRun::OpenRun(*layout->qryGetZCMXZ_1, LedgerRules::PageLinesSql(), m_runId);
        layout->Prepare();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return;
    }
    // Only the non-book preview gets the page count, read after Prepare has run on the lines.
    if (auto *preview = qobject_cast<TfrmZIZI_MXZ000_Preview *>(layout.get()))
        preview->QRLabCount = QString::number(preview->PageCount());
    layout->QuickRep1Preview();
}

void TfrmZIZI_ZBGL00_ZCMXZ0::DBGridEh1DblClick()
{
    // A double click on a line looks up and prints its voucher, as the voucher button does.
    btnPZINFOClick();
}

void TfrmZIZI_ZBGL00_ZCMXZ0::btnPZINFOClick()
{
    if (!qryGetZCMXZ->Active() || qryGetZCMXZ->IsEmpty())
        return;
    // The voucher is identified by three trimmed fields of the current line: BZ0000, XM0011 and
    // XM0012.
    const LedgerRules::VoucherLine line{
        delphiTrim(qryGetZCMXZ->FieldByName(QStringLiteral("BZ0000")).AsString()),
        delphiTrim(qryGetZCMXZ->FieldByName(QStringLiteral("XM0011")).AsString()),
        delphiTrim(qryGetZCMXZ->FieldByName(QStringLiteral("XM0012")).AsString())};
    try {
        const LedgerRules::Voucher voucher = LedgerRules::FindVoucher(line, StatisticsRun::StoreParam());
        // An empty kind means no voucher was found for the line, and nothing is printed.
        if (!voucher.kind.isEmpty())
            PrintVoucher(voucher.id, voucher.kind);
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_ZBGL00_ZCMXZ0::PrintVoucher(const QString &id, const QString &kind)
{
    // Kinds 1 to 6 each print their own document; any other kind prints nothing. Only kind 4 takes
    // no second argument.
    if (kind == QLatin1String("1"))
        PrintReceiptDoc(id, 0);
    else if (kind == QLatin1String("2"))
        PrintReturnDoc(id, 0);
    else if (kind == QLatin1String("3"))
        PrintIssueDoc(id, 0);
    else if (kind == QLatin1String("4"))
        PrintReturnToStockDoc(id);
    else if (kind == QLatin1String("5"))
        PrintTransferDoc(id, 0);
    else if (kind == QLatin1String("6"))
        PrintExternalTransferDoc(id, 0);
}

void TfrmZIZI_ZBGL00_ZCMXZ0::BtnExitClick()
{
    // Closes the window; the destructor then deletes the three stored procedures.
    close();
}
