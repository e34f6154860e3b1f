/*
 * Shows a list of assets, built by ClassifiedLedgerRules::ListStatement from the filter controls,
 * with a read-only card of the current row and that row's history grid beside it. The constructor
 * takes the grids and queries that the QueryView made from classifiedLedger(), adds the buttons
 * and filters, builds the card panel and binds the list and history statements. Each row move
 * refills the card from the list query's current row. The two print buttons start disabled and are
 * enabled by a query that returns rows. One previews the current row as a card page with its
 * history, the other prints the list grid.
 */
#include "UnitZIZI_ZBGL00_FLZ000.h"
#include "DateEdit.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "DisplayFormat.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitPrintGrid.h"
#include "UnitZIZI_ZJMXZ0_Preview.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

using TextUtil::delphiTrim;

// Nine lookup columns for the asset filter, turned into lookup fields for the BM_SBBM00 lookup in
// the constructor; the flag is true for the first six and false for the last three.
const QList<LookupEdits::LookupColumn> kAssetNames = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

// Builds a list column whose footer is a sum; an empty format, as the quantity column passes,
// leaves displayFormat empty.
GridColumn summed(const char *field, const char *title, int width, const QString &format)
{
    GridColumn c = ListColumn(QString::fromUtf8(field), QString::fromUtf8(title), width);
    c.displayFormat = format;
    c.footerKind = FooterKind::Sum;
    return c;
}

// Describes the window for QueryWindow: DBGridEh2 over qryGetGDZCXX is the list, keyed on DAXXID,
// and DBGridEh1 over qryGetZJMX is the detail. DAXXID is also the field btnPrintClick reads to
// open the printed history.
QueryDescription classifiedLedger()
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh2");
    d.queryName = QStringLiteral("qryGetGDZCXX");
    d.detailGridName = QStringLiteral("DBGridEh1");
    d.detailQueryName = QStringLiteral("qryGetZJMX");
    d.queryAtOpening = false;
    d.rowSelect = true;
    d.keyField = QStringLiteral("DAXXID");
    d.openList = &ClassifiedLedgerRules::OpenList;
    GridColumn card = ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 90);
    // The card-number column's footer shows the fixed text 合计, labelling the sums to its right.
    card.footerKind = FooterKind::Text;
    card.footerText = QStringLiteral("合计");
    // a record shown under two departments counts once in the quantity's total
    GridColumn quantity = summed("SL0000", "数量", 50, QString());
    quantity.footerField = QStringLiteral("SLHJ00");
    // Among the list's amounts only 原值 gets a footer sum; 净值 has none.
    d.columns = {card,
                 ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 120),
                 ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格"), 80),
                 ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号"), 80),
                 ListColumn(QStringLiteral("JLDW00"), QStringLiteral("计量单位"), 50),
                 ListColumn(QStringLiteral("SYNX00"), QStringLiteral("使用年限"), 50),
                 ListColumn(QStringLiteral("BMMC00"), QStringLiteral("使用科室"), 90),
                 ListColumn(QStringLiteral("ZWXM00"), QStringLiteral("保管人"), 60),
                 ListColumn(QStringLiteral("QYRQ00"), QStringLiteral("交用日期"), 70),
                 quantity,
                 summed("YZ0000", "原值", 90, MoneyDisplayFormat),
                 ListColumn("JZ0000", "净值", 90, "#,##0.00;;'  '")};
    d.detail = true;
    // Detail columns for the history grid; the amounts share one format whose last section is two
    // quoted spaces.
    d.detailColumns = {ListColumn(QStringLiteral("ZJRQ00"), QStringLiteral("日期"), 80),
                       ListColumn(QStringLiteral("BZ0000"), QStringLiteral("摘要"), 70),
                       ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 45),
                       ListColumn("DJ0000", "单价", 90, "#,##0.00;;'  '"),
                       ListColumn("YZ0000", "原值", 90, "#,##0.00;;'  '"),
                       ListColumn("ZJJE00", "本月计提", 80, "#,##0.00;;'  '"),
                       ListColumn("LJZJ00", "累计计提", 90, "#,##0.00;;'  '"),
                       ListColumn("JZ0000", "净值", 90, "#,##0.00;;'  '")};
    return d;
}

// Takes the day from the database server's clock rather than the workstation's, so the default
// dates agree with the server.
QDate serverToday()
{
    return OracleFunctions::serverNow().date();
}

QString money(const QVariant &value)
{
    return DisplayFormat::formatFloat(MoneyDisplayFormat, value.toDouble());
}

} // namespace

TfrmZIZI_ZBGL00_FLZ000::TfrmZIZI_ZBGL00_FLZ000(QWidget *parent)
    : QueryWindow(QStringLiteral("frmZIZI_ZBGL00_FLZ000"), QStringLiteral("固定资产明细分类账"),
                  classifiedLedger(), parent)
{
    // These pointers come from the view built from classifiedLedger(). They must be set first,
    // because buildCardPanel and the statement lambdas below use them.
    QueryView *view = View();
    DBGridEh2 = view->Grid;
    DBGridEh1 = view->DetailGrid;
    qryGetGDZCXX = view->List;
    qryGetZJMX = view->Detail;

    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("统计(&U)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    btnPrint = view->AddButton(QStringLiteral("btnPrint"), QStringLiteral("打印(&P)"));
    btnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // Both print buttons stay disabled until BtnQueryClick finds rows; BtnRefreshClick disables
    // them again.
    btnPrint->setEnabled(false);
    BtnTSDY->setEnabled(false);

    Label1 = new QLabel(QStringLiteral(" 固定资产明细分类账 "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont heading = Label1->font();
    heading.setPointSize(16);
    heading.setBold(true);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignCenter);
    // The heading goes at index 0 of the window's layout, above the view; the layout is cast to
    // QVBoxLayout without a check.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, Label1);

    Label6 = new QLabel(QStringLiteral("固定资产列表:"));
    Label6->setObjectName(QStringLiteral("Label6"));
    view->AddFilterControl(QString(), Label6);
    edZCDM00 = new TInputEditBDE;
    edZCDM00->setObjectName(QStringLiteral("edZCDM00"));
    LookupEdits::setUpLookup(edZCDM00, QStringLiteral("BM_SBBM00"), LookupEdits::lookupFields(kAssetNames),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    view->AddFilterControl(QStringLiteral("资产名称"), edZCDM00);
    edSYKSMC = new TInputEditBDE;
    edSYKSMC->setObjectName(QStringLiteral("edSYKSMC"));
    LookupEdits::setUpLookup(edSYKSMC, QStringLiteral("BM_BMBM00"), LookupEdits::departmentLookupFields(),
                             QStringLiteral("BH0000"), QStringLiteral("BMMC00"));
    view->AddFilterControl(QStringLiteral("使用科室"), edSYKSMC);
    ckJYRQ00 = new QCheckBox(QStringLiteral("按交用日期(&J)"));
    ckJYRQ00->setObjectName(QStringLiteral("ckJYRQ00"));
    view->AddFilterControl(QString(), ckJYRQ00);
    Label3 = new QLabel(QStringLiteral("交用日期"));
    Label3->setObjectName(QStringLiteral("Label3"));
    view->AddFilterControl(QString(), Label3);
    edFromDate = new DateEdit;
    edFromDate->setObjectName(QStringLiteral("edFromDate"));
    view->AddFilterControl(QString(), edFromDate);
    Label5 = new QLabel(QStringLiteral("至"));
    Label5->setObjectName(QStringLiteral("Label5"));
    view->AddFilterControl(QString(), Label5);
    edToDate = new DateEdit;
    edToDate->setObjectName(QStringLiteral("edToDate"));
    view->AddFilterControl(QString(), edToDate);
    // Both dates start on the server's today.
    for (QDateEdit *date : {edFromDate, edToDate}) {
        date->setDate(serverToday());
    }
    CheckBox1 = new QCheckBox(QStringLiteral("显示分类账(&X)"));
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The card panel starts shown; CheckBox1Click only runs on clicks, so this initial state
    // relies on Panel3 being visible when built.
    CheckBox1->setChecked(true);
    view->AddFilterControl(QString(), CheckBox1);
    // Run once by hand so the date label and edits start disabled, matching the unchecked
    // ckJYRQ00.
    ckJYRQ00Click();

    // Needs DBGridEh1 already inside the view's splitter, which it moves into the card panel.
    buildCardPanel();

    // the history of the current row's record at the row's department
    view->SetStatements(
        [this](const QueryFilter &) { return ClassifiedLedgerRules::ListStatement(Conditions()); },
        [this](const QVariant &key) {
            // The history takes the row key and the list's current BMBH00. The same DAXXID listed
            // under two departments therefore shows two different histories.
            return ClassifiedLedgerRules::HistoryStatement(
                key, qryGetGDZCXX->FieldByName(QStringLiteral("BMBH00")).Value());
        });
    // Every row move refills the card from the new current row.
    connect(view, &QueryView::rowMoved, this, &TfrmZIZI_ZBGL00_FLZ000::srcGetGDZCXXDataChange);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::BtnRefreshClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::btnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::BtnTSDYClick);
    connect(BtnExit, &QPushButton::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::BtnExitClick);
    connect(CheckBox1, &QCheckBox::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::CheckBox1Click);
    connect(ckJYRQ00, &QCheckBox::clicked, this, &TfrmZIZI_ZBGL00_FLZ000::ckJYRQ00Click);
    // A double click on the list previews the current row's card page, as the print button does.
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &TfrmZIZI_ZBGL00_FLZ000::DBGridEh2DblClick);
}

// Reads DBGridEh1's splitter before adding the grid to Panel3's layout, since that reparents it
// and its parent would then be Panel3. Panel3 takes splitter index 1 with the history under the
// card form. If the grid's parent is not a splitter, Panel3 is placed nowhere.
void TfrmZIZI_ZBGL00_FLZ000::buildCardPanel()
{
    // The card of the current row beside its history, in the list's splitter.
    auto *splitter = qobject_cast<QSplitter *>(DBGridEh1->parentWidget());
    Panel3 = new QFrame;
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(Panel3);
    auto *form = new QGridLayout;
    // the funds as the record keeps them: 财政补助 XBJE00, 自筹资金 ZCJE00
    const char *const fields[][2] = {
        {"名称:", "SBMC00"},    {"规格:", "GG0000"},     {"型号:", "XH0000"},       {"卡片号:", "DAH000"},
        {"类别:", "SBLBMC"},    {"使用部门:", "BMMC00"}, {"存放地点:", "CFDDMC"},   {"单位:", "JLDW00"},
        {"资料编号", "DABH00"}, {"交用日期", "QYRQ00"},  {"月折旧率(%)", "YZJL00"}, {"月折旧额", "YZJJE0"},
        {"制造厂名", "CJMC00"}, {"制造日期", "CCRQ00"},  {"财政补助", "XBJE00"},    {"自筹资金", "ZCJE00"},
        {"其它经费", "QTJFJE"}, {"使用年限", "SYNX00"},  {"估计残值", "JCZJE0"},    {"保管人", "ZWXM00"},
    };
    // Four label and edit pairs per row: the sixth field (at = 5) lands in row 1, label column 2
    // and edit column 3, so the 20 fields fill 5 rows.
    int at = 0;
    for (const auto &field : fields) {
        auto *label = new QLabel(QString::fromUtf8(field[0]), Panel3);
        auto *edit = new QLineEdit(Panel3);
        edit->setObjectName(QStringLiteral("ed") + QLatin1String(field[1]));
        edit->setReadOnly(true);
        // Keyed by the record's field name; srcGetGDZCXXDataChange fills each edit from the field
        // of that name, and CardField looks edits up the same way.
        m_card.insert(QLatin1String(field[1]), edit);
        form->addWidget(label, at / 4, at % 4 * 2);
        form->addWidget(edit, at / 4, at % 4 * 2 + 1);
        ++at;
    }
    layout->addLayout(form);
    layout->addWidget(DBGridEh1, 1);
    if (splitter)
        splitter->insertWidget(1, Panel3);
}

// Copies the filter controls into the rules' conditions. The dates are copied even when byDate is
// false. store is set to the login department only when Param_SB_KCDWSFFK is "Y", and is otherwise
// left at its default.
ClassifiedLedgerRules::Conditions TfrmZIZI_ZBGL00_FLZ000::Conditions() const
{
    ClassifiedLedgerRules::Conditions c;
    c.asset = edZCDM00->text();
    c.department = edSYKSMC->text();
    c.byDate = ckJYRQ00->isChecked();
    c.from = edFromDate->date();
    c.to = edToDate->date();
    if (Param_SB_KCDWSFFK == QLatin1String("Y"))
        c.store = LoginState.CurDeptID;
    return c;
}

void TfrmZIZI_ZBGL00_FLZ000::Opened()
{
    // FormShow is empty, so opening changes nothing beyond what the constructor set.
    FormShow();
}

// The dates took today and the lookups their defaults when the window was made.
void TfrmZIZI_ZBGL00_FLZ000::FormShow()
{
}

void TfrmZIZI_ZBGL00_FLZ000::BtnQueryClick()
{
    // Refresh reruns the list statement from the current Conditions().
    View()->Refresh();
    if (!qryGetGDZCXX->Active())
        return; // the error has been shown
    // On no rows the buttons keep their previous state: a disabled pair stays disabled, an enabled
    // one stays enabled, and btnPrintClick checks for rows itself.
    if (qryGetGDZCXX->IsEmpty()) {
        MessageDialogs::ask({QStringLiteral("系统提示"),
                             QStringLiteral("系统没有查找到满足条件的固定资产信息!"), QMessageBox::Question,
                             QMessageBox::Ok});
        edZCDM00->setFocus();
        return;
    }
    btnPrint->setEnabled(true);
    BtnTSDY->setEnabled(true);
}

void TfrmZIZI_ZBGL00_FLZ000::BtnRefreshClick()
{
    // The detail is closed before the list it follows. The dates and both check boxes keep their
    // values; only the two lookup texts are cleared.
    qryGetZJMX->Close();
    qryGetGDZCXX->Close();
    btnPrint->setEnabled(false);
    BtnTSDY->setEnabled(false);
    edZCDM00->clear();
    edSYKSMC->clear();
    // Called directly so the card empties now that the list is closed.
    srcGetGDZCXXDataChange();
    edZCDM00->setFocus();
}

void TfrmZIZI_ZBGL00_FLZ000::srcGetGDZCXXDataChange()
{
    // With no list open or no rows, every card edit is cleared. Otherwise each edit takes its
    // field from the current row.
    const bool row = qryGetGDZCXX->Active() && !qryGetGDZCXX->IsEmpty();
    const QStringList amounts = {QStringLiteral("YZJJE0"), QStringLiteral("XBJE00"), QStringLiteral("ZCJE00"),
                                 QStringLiteral("QTJFJE"), QStringLiteral("JCZJE0")};
    for (auto it = m_card.cbegin(); it != m_card.cend(); ++it) {
        if (!row) {
            it.value()->clear();
            continue;
        }
        const QVariant value = qryGetGDZCXX->FieldByName(it.key()).Value();
        // Fields in amounts are formatted as money; the rest go through valueText and are trimmed.
        it.value()->setText(amounts.contains(it.key()) ? money(value) : delphiTrim(Field::valueText(value)));
    }
}

void TfrmZIZI_ZBGL00_FLZ000::btnPrintClick()
{
    // Does nothing without a current row, which covers a double click on an empty list.
    if (!qryGetGDZCXX->Active() || qryGetGDZCXX->IsEmpty())
        return;
    TfrmZIZI_ZJMXZ0_Preview page;
    bool wide = false;
    bool tall = false;
    const double width = delphiTrim(Param_SF_USER_PageWidth).toDouble(&wide);
    const double length = delphiTrim(Param_SF_USER_PageHeigh).toDouble(&tall);
    // The page size falls back to 210 by 297 when a user parameter doesn't parse or isn't
    // positive; for example, a width of "abc" or "0" gives 210.
    page.SetPage(wide && width > 0 ? width : 210, tall && length > 0 ? length : 297);
    const QStringList amounts = {QStringLiteral("YZJJE0"), QStringLiteral("XBJE00"), QStringLiteral("ZCJE00"),
                                 QStringLiteral("QTJFJE"), QStringLiteral("JCZJE0")};
    for (const QString &field : {QStringLiteral("BMMC00"), QStringLiteral("GG0000"), QStringLiteral("XH0000"),
                                 QStringLiteral("DAH000"), QStringLiteral("SBLBMC"), QStringLiteral("CFDDMC"),
                                 QStringLiteral("JLDW00"), QStringLiteral("SBMC00"), QStringLiteral("DABH00"),
                                 QStringLiteral("QYRQ00"), QStringLiteral("YZJL00"), QStringLiteral("YZJJE0"),
                                 QStringLiteral("CJMC00"), QStringLiteral("XBJE00"), QStringLiteral("ZCJE00"),
                                 QStringLiteral("QTJFJE"), QStringLiteral("CCRQ00"), QStringLiteral("SYNX00"),
                                 QStringLiteral("JCZJE0"), QStringLiteral("ZWXM00")}) {
        const QVariant value = qryGetGDZCXX->FieldByName(field).Value();
        // Unlike the panel, the non-money texts here are not trimmed.
        page.Card.insert(field, amounts.contains(field) ? money(value) : Field::valueText(value));
    }
    try {
        // The page's history comes from PageHistoryStatement with the row's DAXXID and BMBH00,
        // matching the history grid's key and department.
        OpenStatement(*page.qryGetZJMX, ClassifiedLedgerRules::PageHistoryStatement(
                                            qryGetGDZCXX->FieldByName(QStringLiteral("DAXXID")).Value(),
                                            qryGetGDZCXX->FieldByName(QStringLiteral("BMBH00")).Value()));
        page.Prepare();
    } catch (const DbError &e) {
        // A database error while opening or preparing shows the message and skips the preview.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
        return;
    }
    page.QuickRep1Preview();
}

void TfrmZIZI_ZBGL00_FLZ000::BtnTSDYClick()
{
    try {
        // Prints the list grid with a subtitle from the current filters and a footer with a
        // signature line, the user's name and the server's date as yyyy-MM-dd. The print is not
        // checked for rows here, so it relies on the button being disabled.
        PrintGrid(DBGridEh2, windowTitle(), ClassifiedLedgerRules::PrintSubtitle(Conditions()),
                  QStringLiteral("审核人:_________    制表人: ") + LoginState.CurUserName +
                      QStringLiteral("   制表时间:") +
                      OracleFunctions::serverNow().date().toString(QStringLiteral("yyyy-MM-dd")),
                  QString());
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("打印出错！"), e.message());
    }
}

void TfrmZIZI_ZBGL00_FLZ000::BtnExitClick()
{
    close();
}

void TfrmZIZI_ZBGL00_FLZ000::CheckBox1Click()
{
    // Shows or hides the card panel together with the history grid inside it.
    Panel3->setVisible(CheckBox1->isChecked());
}

void TfrmZIZI_ZBGL00_FLZ000::ckJYRQ00Click()
{
    // The date label and both date edits are enabled only while ckJYRQ00 is checked.
    const bool on = ckJYRQ00->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(Label3), static_cast<QWidget *>(edFromDate),
                       static_cast<QWidget *>(Label5), static_cast<QWidget *>(edToDate)})
        w->setEnabled(on);
}

void TfrmZIZI_ZBGL00_FLZ000::DBGridEh2DblClick()
{
    // Same as the print button, including its no-row check.
    btnPrintClick();
}
