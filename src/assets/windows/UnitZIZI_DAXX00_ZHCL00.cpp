/*
 * Lists the store's asset records under a filter and the current mode, passes the current record
 * to the edit or event window that mode picks, and prints cards, bar codes, labels or the list.
 * The constructor builds the filter panel and a hidden attachment grid. It connects the list
 * query's current-row and closed signals to one handler that enables the record buttons and
 * reloads the attachment lines, then fills the combo boxes through FormShow. Each query reads
 * every filter control when it runs, together with m_mode, so the mode set by SetMode shapes every
 * list. Card, bar code and label printing use a report template from the working folder.
 */
#include "UnitZIZI_DAXX00_ZHCL00.h"
#include "DateEdit.h"

#include "AssetCardRules.h"
#include "AssetFormKit.h"
#include "AssetWindows.h"
#include "CellLookup.h"
#include "CheckRoutines.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "HubRules.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "ReportDefinition.h"
#include "ReportPreviewDialog.h"
#include "SignedGridPrint.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitMessage.h"
#include "UnitZIZI_DAKP00_PRINT0.h"
#include "ValueChangeRules.h"
#include "OracleFunctions.h"
#include "AmountInput.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>

using TextUtil::delphiTrim;

namespace {

// Lookup columns as field, caption and width plus a flag; LookupEdits::lookupFields turns each
// table into the field list of one lookup edit in the constructor.
const QList<LookupEdits::LookupColumn> kAssetNameFields = {
    {"SBMC00", "资产名称", 140, true}, {"SBBH00", "编码", 90, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"SBID00", "编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kSupplierFields = {
    {"CJMC00", "单位名称", 160, true}, {"CJBH00", "编码", 60, true},  {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},   {"CJID00", "编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kMakerFields = {
    {"SCCJZW", "厂家名称", 160, true},
    {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false},
    {"CJID00", "编号", 40, false},
};

// The grid and query names tie this description to the DBGridEh1 and qryGetDAXX00 members, which
// the constructor takes from the view.
QueryDescription describe()
{
    QueryDescription d;
    d.filterColumns = 6;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetDAXX00");
    // SHJSZJ holds a code that the grid shows as text: keyList and pickList pair up by position,
    // so 1 shows as 是 and 2 as 否.
    GridColumn depreciates = ListColumn("SHJSZJ", "折旧", 40);
    depreciates.keyList = {QStringLiteral("1"), QStringLiteral("2")};
    depreciates.pickList = {QStringLiteral("是"), QStringLiteral("否")};
    d.columns = {ListColumn("SBLBMC", "资产类别", 90),
                 ListColumn("DAH000", "卡片号", 110),
                 ListColumn("SBMC00", "名称", 120),
                 ListColumn("GG0000", "规格", 70),
                 ListColumn("XH0000", "型号", 70),
                 ListColumn("JLDW00", "计量单位", 50),
                 ListColumn("YZ0000", "原值", 80, "0.00"),
                 ListColumn("BMMC00", "使用部门", 90),
                 ListColumn("SYZTMC", "使用状态", 60),
                 ListColumn("FPH000", "发票号", 80),
                 ListColumn("GJBM00", "国家编码", 80),
                 depreciates,
                 ListColumn("SYNX00", "年限", 40),
                 ListColumn("ZCJE00", "其他资金", 80, "0.00"),
                 ListColumn("XBJE00", "财政资金", 80, "0.00"),
                 ListColumn("QTJFJE", "科教资金", 80, "0.00")};
    d.keyField = QStringLiteral("DAXXID");
    d.rowSelect = true;
    // Several rows can be selected at once, which is what SelectedIds and the three print buttons
    // work on.
    d.multiSelect = true;
    d.emptyMessage = QStringLiteral("系统查找不到满足条件的档案信息!");
    // The list stays empty on opening; rows appear only after RunQuery.
    d.queryAtOpening = false;
    return d;
}

} // namespace

// The builder runs in three steps: the buttons, the filter panel with its lookups, and the
// attachment grid with the signal wiring. FormShow comes last because it fills combo boxes that
// must already exist.
TfrmZIZI_DAXX00_ZHCL00::TfrmZIZI_DAXX00_ZHCL00(QWidget *parent)
    : QueryWindow(QStringLiteral("frmZIZI_DAXX00_ZHCL00"), QStringLiteral("查询待处理的档案信息"), describe(),
                  parent)
{
    QueryView *view = View();
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("查询(&U)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("卡片(&K)"));
    BtnPrint->setToolTip(QStringLiteral("显示卡片"));
    BtnTM = view->AddButton(QStringLiteral("BtnTM"), QStringLiteral("条码(&T)"));
    ToolButton2 = view->AddButton(QStringLiteral("ToolButton2"), QStringLiteral("标签(&B)"));
    btnTSDY = view->AddButton(QStringLiteral("btnTSDY"), QStringLiteral("打印(&P)"));
    BtnEdit = view->AddButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"));
    ToolButton9 = view->AddButton(QStringLiteral("ToolButton9"), QStringLiteral("选项(&S)"));
    ToolButton5 = view->AddButton(QStringLiteral("ToolButton5"), QStringLiteral("退出(&X)"));
    // These four buttons act on a current or selected record, so they stay off until
    // srcGetDAXX00DataChange sees rows.
    for (QPushButton *button : {BtnPrint, BtnTM, btnTSDY, BtnEdit})
        button->setEnabled(false);
    view->PanelTool->layout()->addWidget(
        new QLabel(QStringLiteral("友情提示: 请先输入查询条件!"), view->PanelTool));

    // Each filter control gets its object name before it joins the panel, so a control can be
    // found by name later.
    auto place = [view](const char *caption, QWidget *field, const char *name) {
        field->setObjectName(QLatin1String(name));
        view->AddFilterControl(QString::fromUtf8(caption), field);
    };
    // Builds a lookup edit over a table: code is the field matched against typed input and text is
    // the field shown. The edit then goes through place like every other control.
    auto lookup = [&](const char *caption, const char *name, const QString &table, const QStringList &fields,
                      const char *code, const char *text) {
        auto *edit = new TInputEditBDE(this);
        LookupEdits::setUpLookup(edit, table, fields, QLatin1String(code), QLatin1String(text));
        place(caption, edit, name);
        return edit;
    };
    edDAH000 = new QLineEdit(this);
    place("卡片号", edDAH000, "edDAH000");
    edZCMC00 = lookup("资产名称", "edZCMC00", QStringLiteral("BM_SBBM00"),
                      LookupEdits::lookupFields(kAssetNameFields), "SBBH00", "SBMC00");
    edSYBMMC = lookup("使用部门", "edSYBMMC", QStringLiteral("vw_SB_BMBM00"),
                      LookupEdits::departmentLookupFields(), "BH0000", "BMMC00");
    edZCLBMC = new TExpandComboBox(this);
    place("类别", edZCLBMC, "edZCLBMC");
    edGHDWMC = lookup("供货单位", "edGHDWMC", QStringLiteral("VW_SB_CJ0000"),
                      LookupEdits::lookupFields(kSupplierFields), "CJBH00", "CJMC00");
    edFPH000 = new QLineEdit(this);
    place("发票", edFPH000, "edFPH000");
    edHTH000 = new QLineEdit(this);
    place("合同号", edHTH000, "edHTH000");
    edFromYZ = new QLineEdit(this);
    place("原值", edFromYZ, "edFromYZ");
    edToYZ00 = new QLineEdit(this);
    place("至", edToYZ00, "edToYZ00");
    edSYZTMC = new TExpandComboBox(this);
    place("使用状态", edSYZTMC, "edSYZTMC");
    edSCCJMC = lookup("厂家", "edSCCJMC", QStringLiteral("VW_BM_SBSCCJ"),
                      LookupEdits::lookupFields(kMakerFields), "PYSM00", "SCCJZW");
    edTJLBMC = new TExpandComboBox(this);
    place("统计", edTJLBMC, "edTJLBMC");
    ckRZSJ = new QCheckBox(QStringLiteral("按入帐时间(&Z):"), this);
    place("", ckRZSJ, "ckRZSJ");
    edFromDate = new DateEdit(this);
    place("", edFromDate, "edFromDate");
    edToDate = new DateEdit(this);
    place("", edToDate, "edToDate");
    ckShowFJXX = new QCheckBox(QStringLiteral("显示该档案的附件信息(&F)"), this);
    place("", ckShowFJXX, "ckShowFJXX");
    // The date range is used only when filtering by date, so the two date edits stay off until
    // ckRZSJ is checked.
    for (QDateEdit *date : {edFromDate, edToDate}) {
        date->setEnabled(false);
    }
    for (QLineEdit *edit : {edFromYZ, edToYZ00})
        AmountInput::accept(edit, QStringLiteral("原值"));

    DBGridEh1 = view->Grid;
    qryGetDAXX00 = view->List;
    // The attachment query has no parent query and is reopened by hand in srcGetDAXX00DataChange
    // for each current record.
    qryGetDAFJ00 = new Query(nullptr, this);
    qryGetDAFJ00->setObjectName(QStringLiteral("qryGetDAFJ00"));
    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setQuery(qryGetDAFJ00);
    DBGrid1->setColumns({ListColumn("SBMC00", "附件名称", 140), ListColumn("GG0000", "规格", 80),
                         ListColumn("XH0000", "型号", 80), ListColumn("JLDW00", "计量单位", 60),
                         ListColumn("SL0000", "数量", 50), ListColumn("DJ0000", "单价", 80, "0.00"),
                         ListColumn("BZ0000", "备注", 140)});
    DBGrid1->setReadOnly(true);
    DBGrid1->hide();
    // The attachment grid goes into the list grid's splitter when there is one, otherwise into its
    // parent's layout. It stays hidden until ckShowFJXX is checked.
    if (auto *splitter = qobject_cast<QSplitter *>(DBGridEh1->parentWidget()))
        splitter->addWidget(DBGrid1);
    else if (auto *box = DBGridEh1->parentWidget()->layout())
        box->addWidget(DBGrid1);

    // The statement is built fresh on each refresh from the controls' current values, the mode and
    // the login department, so edits made after a query only count on the next one.
    view->SetStatements([this](const QueryFilter &) {
        HubRules::Filter filter;
        filter.card = edDAH000->text();
        filter.name = edZCMC00->text();
        filter.category = edZCLBMC->currentText();
        filter.department = edSYBMMC->text();
        filter.manufacturer = edSCCJMC->text();
        filter.status = edSYZTMC->currentText();
        filter.supplier = edGHDWMC->text();
        filter.invoice = edFPH000->text();
        filter.contract = edHTH000->text();
        filter.fromValue = edFromYZ->text();
        filter.toValue = edToYZ00->text();
        filter.statistics = edTJLBMC->currentText();
        filter.byDate = ckRZSJ->isChecked();
        // The date filter switches to the in-use date only when FormShow has renamed the check box
        // to 交用日期, so the caption text here and there must stay identical.
        filter.inUseDate = ckRZSJ->text() == QStringLiteral("交用日期");
        filter.from = edFromDate->date();
        filter.to = edToDate->date();
        return HubRules::listStatement(filter, m_mode, LoginState.CurDeptID);
    });
    // Current-row changes and closing the list both call the same handler, so the buttons and
    // attachment lines follow the row and reset when the list closes.
    connect(qryGetDAXX00, &Query::currentChanged, this, &TfrmZIZI_DAXX00_ZHCL00::srcGetDAXX00DataChange);
    connect(qryGetDAXX00, &Query::closed, this, &TfrmZIZI_DAXX00_ZHCL00::srcGetDAXX00DataChange);
    connect(ckShowFJXX, &QCheckBox::toggled, DBGrid1, &QWidget::setVisible);
    connect(ckRZSJ, &QCheckBox::toggled, this, [this](bool on) {
        edFromDate->setEnabled(on);
        edToDate->setEnabled(on);
    });
    connect(view, &QueryView::refreshed, this, &TfrmZIZI_DAXX00_ZHCL00::queried);
    // A double-click on a row does the same as the edit button.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &TfrmZIZI_DAXX00_ZHCL00::btnEditClick);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::RunQuery);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::BtnRefreshClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::btnEditClick);
    connect(BtnPrint, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::btnPrintClick);
    connect(BtnTM, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::BtnTMClick);
    connect(ToolButton2, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::ToolButton2Click);
    connect(btnTSDY, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZHCL00::BtnTSDYClick);
    connect(ToolButton9, &QPushButton::clicked, view, &QueryView::ChooseColumns);
    connect(ToolButton5, &QPushButton::clicked, this, &QWidget::close);
    FormShow();
}

// The mode is stored even when HubRules does not know it, because queries and btnEditClick still
// read m_mode. The title and the edit button's caption change only for a mode with a caption.
void TfrmZIZI_DAXX00_ZHCL00::SetMode(const QString &mode)
{
    m_mode = mode;
    const HubRules::Mode m = HubRules::mode(mode);
    if (m.caption.isEmpty())
        return;
    setWindowTitle(m.caption);
    BtnEdit->setText(m.editCaption);
}

void TfrmZIZI_DAXX00_ZHCL00::FormShow()
{
    // When Param_WZ_YYGXH is 6 the check box caption becomes 交用日期, which the statement lambda
    // reads as the in-use date filter.
    if (Param_WZ_YYGXH == QLatin1String("6"))
        ckRZSJ->setText(QStringLiteral("交用日期"));
    // The default date range is the last seven days by the server's clock, not the workstation's.
    edFromDate->setDate(OracleFunctions::serverNow().date().addDays(-7));
    edToDate->setDate(OracleFunctions::serverNow().date());
    try {
        Query query;
        // One query object is reused for all three combo boxes. Each combo first gets an empty
        // item, so index 0 means no filter on that column.
        auto fill = [&query](TExpandComboBox *combo, const QString &sql, const char *field, bool bindStore) {
            query.SetSQL(sql);
            // The category and statistics lists bind CKBH00 to the login department; their SQL
            // also takes rows with CKBH00=0, which belong to every store.
            if (bindStore)
                query.setParam(QStringLiteral("CKBH00"), LoginState.CurDeptID);
            query.Open();
            combo->addItem(QString());
            for (query.First(); !query.Eof(); query.Next())
                combo->addItem(delphiTrim(query.FieldByName(QLatin1String(field)).AsString()));
        };
        fill(edZCLBMC, QStringLiteral(" select  *  from  VW_SB_SBLB00  where CKBH00 = :CKBH00 or CKBH00=0"),
             "SBLBMC", true);
        fill(edTJLBMC, QStringLiteral(" select  *  from  vw_BM_SBTJLB where CKBH00=:CKBH00 or CKBH00=0 "),
             "TJLBMC", true);
        fill(edSYZTMC, QStringLiteral(" select * From BM_SYZT00 where SFYX00='Y' "), "SYZTMC", false);
    } catch (const DbError &e) {
        // A database error stops the filling there, so any combo box after the failing one stays
        // with only the items already added.
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_DAXX00_ZHCL00::PrepareOpening()
{
    // Each lookup edit takes the user's saved defaults before the window opens.
    for (TInputEditBDE *lookup : {edZCMC00, edSYBMMC, edGHDWMC, edSCCJMC})
        lookup->ApplyUserDefaults();
    AssetFormKit::hideFundColumnsWithoutSplit(DBGridEh1);
}

void TfrmZIZI_DAXX00_ZHCL00::Opened()
{
    edDAH000->setFocus();
}

void TfrmZIZI_DAXX00_ZHCL00::RunQuery()
{
    // Both value bounds are checked before anything runs. The first bad one is cleared and
    // focused, and no query is made.
    for (QLineEdit *edit : {edFromYZ, edToYZ00})
        if (!HubRules::isValueLimit(edit->text())) {
            CheckNumeric(edit->text()); // tells the number is wrong
            edit->clear();
            edit->setFocus();
            return;
        }
    // The view forgets the current record before refreshing, so the new list does not try to
    // return to a row from the old filter.
    View()->ForgetCurrent();
    View()->Refresh();
}

// After a query the focus goes to the grid when it has rows, otherwise back to the card number to
// type a new filter.
void TfrmZIZI_DAXX00_ZHCL00::queried()
{
    if (qryGetDAXX00->Active() && !qryGetDAXX00->IsEmpty()) {
        DBGridEh1->setFocus();
        return;
    }
    edDAH000->setFocus();
}

void TfrmZIZI_DAXX00_ZHCL00::srcGetDAXX00DataChange()
{
    // The edit and print buttons depend on whether the list is open and has rows.
    const bool rows = qryGetDAXX00->Active() && !qryGetDAXX00->IsEmpty();
    for (QPushButton *button : {BtnEdit, BtnPrint, BtnTM, btnTSDY})
        button->setEnabled(rows);
    DBGrid1->setVisible(ckShowFJXX->isChecked());
    try {
        // The old attachment lines are closed first, so an empty or closed list never shows
        // another record's attachments.
        qryGetDAFJ00->Close();
        if (!rows)
            return;
        qryGetDAFJ00->SetSQL(HubRules::attachmentSql());
        // The attachment statement is bound to the DAXXID of the list's current row.
        qryGetDAFJ00->setParam(QStringLiteral("lvDAXXID"),
                               qryGetDAXX00->FieldByName(QStringLiteral("DAXXID")).Value());
        qryGetDAFJ00->Open();
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_DAXX00_ZHCL00::BtnRefreshClick()
{
    // Closing both queries empties both grids. Then the text filters and the category combo are
    // reset, and the focus returns to the card number.
    qryGetDAFJ00->Close();
    qryGetDAXX00->Close();
    for (QPushButton *button : {BtnPrint, BtnTM, btnTSDY, BtnEdit})
        button->setEnabled(false);
    for (QLineEdit *edit : {edDAH000, static_cast<QLineEdit *>(edZCMC00), static_cast<QLineEdit *>(edSYBMMC),
                            static_cast<QLineEdit *>(edSCCJMC), static_cast<QLineEdit *>(edGHDWMC), edFPH000,
                            edHTH000, edFromYZ, edToYZ00})
        edit->clear();
    edZCLBMC->setCurrentIndex(0);
    edDAH000->setFocus();
}

// Reads a field of the current row as text. An inactive or empty list, or a field the query lacks,
// gives an empty string, so callers can test it with isEmpty.
QString TfrmZIZI_DAXX00_ZHCL00::currentText(const char *field) const
{
    if (!qryGetDAXX00->Active() || qryGetDAXX00->IsEmpty())
        return QString();
    const int at = qryGetDAXX00->fieldIndex(QLatin1String(field));
    return at < 0 ? QString() : Field::valueText(qryGetDAXX00->value(qryGetDAXX00->RecNo(), at));
}

// Runs only in the value-change mode. months starts at 0 and stays 0 when the record has no usable
// start date.
bool TfrmZIZI_DAXX00_ZHCL00::valueChangeChecks(qint64 record, int &months)
{
    months = 0;
    try {
        Query query;
        // The depreciation check applies only when Param_WZ_YYGXH is 1. A record with any
        // depreciation rows must also have one for the previous month; addMonths(-1) makes January
        // look at December of the year before.
        if (Param_WZ_YYGXH == QLatin1String("1")) {
            const QDate previous = OracleFunctions::serverNow().date().addMonths(-1);
            query.SetSQL(QStringLiteral("select 1 from SB_GDZCZJ where DAXXID=:DAXXID"));
            query.setParam(QStringLiteral("DAXXID"), record);
            query.Open();
            if (!query.IsEmpty()) {
                query.SetSQL(
                    QStringLiteral("select ljzjje  from  SB_GDZCZJ where DAXXID=:DAXXID and TQNF00=:Y and "
                                   "TQYF00 = :M"));
                query.setParam(QStringLiteral("DAXXID"), record);
                query.setParam(QStringLiteral("Y"), previous.year());
                query.setParam(QStringLiteral("M"), previous.month());
                query.Open();
                if (query.IsEmpty()) {
                    ShowError(QStringLiteral("请先进行固定资产折旧计算！"));
                    return false;
                }
            }
        }
    } catch (const DbError &e) {
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
        return false;
    }
    // Without a parameter object the option counts as N.
    const QString fromBooking = SysParams
                                    ? SysParams->GetCS(QStringLiteral("ZIZI_WQYSFJTZJ"), QStringLiteral("N"))
                                    : QStringLiteral("N");
    QString start;
    // With the option at Y and a booking date, counting starts from RZRQ00; otherwise from QYRQ00.
    // Either way only the first six characters are kept.
    if (fromBooking == QLatin1String("Y") && !delphiTrim(currentText("RZRQ00")).isEmpty())
        start = delphiTrim(currentText("RZRQ00")).left(6);
    else if (!delphiTrim(currentText("QYRQ00")).isEmpty())
        start = delphiTrim(currentText("QYRQ00")).left(6);
    if (!start.isEmpty())
        months = ValueChangeRules::monthsAlreadyDepreciated(start, OracleFunctions::serverNow().date());
    return true;
}

void TfrmZIZI_DAXX00_ZHCL00::btnEditClick()
{
    if (!qryGetDAXX00->Active() || qryGetDAXX00->IsEmpty())
        return;
    // The record's DAXXID comes from the current row as text and is converted to a number.
    const qint64 record = currentText("DAXXID").toLongLong();
    int result = QDialog::Rejected;
    if (m_mode == QStringLiteral("在用资产修改")) {
        // The in-use edit mode opens the record window directly; the flag is true when SHJSZJ is
        // 2, the code the grid shows as 否.
        result = EditAssetRecord(record, QStringLiteral("修改"),
                                 delphiTrim(currentText("SHJSZJ")) == QLatin1String("2"), this);
    } else {
        AssetEventRecord event;
        const int row = qryGetDAXX00->RecNo();
        const QStringList names = qryGetDAXX00->fieldNames();
        // Every field of the current row is copied by name into the event, so the event window
        // sees the row exactly as the list query returned it.
        for (int c = 0; c < names.size(); ++c)
            event.row.insert(names.at(c), qryGetDAXX00->value(row, c));
        // In the value-change mode the checks run first and fill monthsDepreciated; a refusal
        // stops here without opening the event window.
        if (m_mode == QStringLiteral("增值、销减处理") && !valueChangeChecks(record, event.monthsDepreciated))
            return;
        result = ShowAssetEvent(m_mode, event, this);
    }
    // The list is refreshed only when the window was accepted, so a cancelled edit keeps the
    // current list and row.
    if (result == QDialog::Accepted)
        View()->Refresh();
}

QList<qint64> TfrmZIZI_DAXX00_ZHCL00::SelectedIds() const
{
    QList<qint64> ids;
    const int column = qryGetDAXX00->fieldIndex(QStringLiteral("DAXXID"));
    // A list without a DAXXID column gives no ids, which every print button reports as nothing
    // selected.
    if (column < 0)
        return ids;
    for (int row : DBGridEh1->selectedRows())
        ids << qryGetDAXX00->value(row, column).toLongLong(); // query rows already
    return ids;
}

void TfrmZIZI_DAXX00_ZHCL00::PrintReportFile(const QString &file, const BoundStatement &statement,
                                             bool fillMemo)
{
    // The template path is relative to the process's current folder.
    const QString path = QDir::current().filePath(file);
    if (!QFileInfo::exists(path)) {
        ShowInfo(file + QStringLiteral("模板文件不存在，请和管理员联系！"));
        return;
    }
    try {
        ReportDefinition frxReport1 = ReportDefinition::load(path);
        // Only reports that ask for it get the hospital name in the MemoYYMC memo: cards and bar
        // codes do, labels do not.
        if (fillMemo)
            frxReport1.SetMemoText(QStringLiteral("MemoYYMC"), LoginState.HospitalName);
        Query query1;
        OpenStatement(query1, statement);
        ReportPreviewDialog preview(this);
        preview.setDocument(frxReport1.render(query1));
        MessageDialogs::execDialog(preview);
    } catch (const ReportDefinitionError &e) {
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!请稍后重试!"), e.message());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!请稍后重试!"), e.message());
    }
}

void TfrmZIZI_DAXX00_ZHCL00::PrintCards(const QList<qint64> &ids)
{
    PrintReportFile(QStringLiteral("卡片FR3.fr3"),
                    AssetCardRules::cardStatement(LoginState.CurDeptID, ids, true), true);
}

void TfrmZIZI_DAXX00_ZHCL00::PrintBarcodes(const QList<qint64> &ids)
{
    PrintReportFile(QStringLiteral("卡片条码.fr3"),
                    AssetCardRules::barcodeStatement(LoginState.CurDeptID, ids), true);
}

void TfrmZIZI_DAXX00_ZHCL00::PrintLabels(const QList<qint64> &ids)
{
    PrintReportFile(QStringLiteral("标签FR3.fr3"),
                    AssetCardRules::cardStatement(LoginState.CurDeptID, ids, true, true), false);
}

void TfrmZIZI_DAXX00_ZHCL00::btnPrintClick()
{
    // Nothing happens when the list is closed or the current row has no DAXXID.
    if (!qryGetDAXX00->Active() || delphiTrim(currentText("DAXXID")).isEmpty())
        return;
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty()) {
        ShowInfo(QStringLiteral("请选中所有要打印卡片的资产！"));
        return;
    }
    // A card template in the working folder takes precedence; the built-in layout below is used
    // only when that file is missing.
    if (QFileInfo::exists(QDir::current().filePath(QStringLiteral("卡片FR3.fr3")))) {
        PrintCards(ids);
        return;
    }
    try {
        // A Param_ZIZI_DAKPDKDYGS value other than 0 selects the _QE layout; the unique_ptr
        // deletes the layout when the try block ends.
        std::unique_ptr<TfrmZIZI_DAKP00_PRINT0> layout(Param_ZIZI_DAKPDKDYGS != QLatin1String("0")
                                                           ? new TfrmZIZI_DAKP00_PRINT0_QE
                                                           : new TfrmZIZI_DAKP00_PRINT0);
        Query cards;
        OpenStatement(cards, AssetCardRules::cardStatement(LoginState.CurDeptID, ids));
        // The layout reads from the local cards query, which lives only until this try block ends.
        layout->qryGetDAXX00 = &cards;
        layout->QRLabJGCL00 = false;
        layout->QRShape50 = false;
        layout->Preview();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("警告"), QStringLiteral("打印出现故障!请稍后重试!"), e.message());
    }
}

void TfrmZIZI_DAXX00_ZHCL00::BtnTMClick()
{
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty()) {
        ShowInfo(QStringLiteral("请选中所有要打印的资产！"));
        return;
    }
    PrintBarcodes(ids);
}

void TfrmZIZI_DAXX00_ZHCL00::ToolButton2Click()
{
    // The label template is checked before the selection, so a missing file is reported even when
    // nothing is selected.
    if (!QFileInfo::exists(QDir::current().filePath(QStringLiteral("标签FR3.fr3")))) {
        ShowInfo(QStringLiteral("标签FR3.fr3模板文件不存在，请和管理员联系！"));
        return;
    }
    const QList<qint64> ids = SelectedIds();
    if (ids.isEmpty()) {
        ShowInfo(QStringLiteral("请选中所有要打印标签的资产！"));
        return;
    }
    PrintLabels(ids);
}

void TfrmZIZI_DAXX00_ZHCL00::BtnTSDYClick()
{
    // Prints the whole list grid with a signature, whatever rows are selected.
    PrintGridSigned(DBGridEh1, QStringLiteral("资产档案信息列表"));
}
