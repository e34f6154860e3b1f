/*
 * Builds the asset event query windows from a Setup value. The constructor turns the Setup into
 * the QueryDescription that the QueryWindow base receives. It then adds the buttons and one filter
 * control for each Filter, chosen by its kind, and installs a statement builder that passes the
 * filter conditions to AssetQueryRules::eventStatement for the Setup's event kind. The view's
 * refreshed signal drives queried(), which enables printing only when rows came back.
 * BtnRefreshClick resets the filter fields named in the Setup and also acts on the Setup's flags.
 * Each subclass only supplies its Setup from a lambda: filters, list columns and an optional
 * detail grid keyed by a list column.
 */
#include "EventQueryForm.h"

#include "CellLookup.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Kind = AssetQueryRules::EventKind;

// Column lists for the four lookup filters. The constructor's lookup calls name one column of each
// list as the code and another as the text.
const QList<LookupEdits::LookupColumn> kAssetNameLookup = {
    {"SBMC00", "名称", 140, true},    {"SBBH00", "编号", 90, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"JLDW00", "单位", 40, true},      {"SYLX00", "使用年限", 60, true},
    {"SBLBID", "类别", 40, false},    {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kDepartmentLookup = {
    {"BMMC00", "部门名称", 140, true}, {"BH0000", "编号", 60, true},  {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"BMBH00", "编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kSupplierLookup = {
    {"CJMC00", "厂家名称", 160, true}, {"CJBH00", "编号", 60, true},  {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true},  {"CJID00", "编号", 40, false},
};
const QList<LookupEdits::LookupColumn> kEmployeeLookup = {
    {"ZWXM00", "姓名", 100, true},    {"XKH000", "编号", 70, true},      {"PYSM00", "拼音编码", 60, true},
    {"WBSM00", "五笔编码", 60, true}, {"YGBH00", "员工编号", 40, false},
};

// The field name is taken as Latin-1 and the title as UTF-8, so Chinese captions must be written
// in UTF-8 source text.
GridColumn col(const char *field, const char *title, int width = 80)
{
    return ListColumn(QLatin1String(field), QString::fromUtf8(title), width);
}
// Amount columns use the "0.00" format, so they show two decimals.
GridColumn money(const char *field, const char *title, int width = 80)
{
    return ListColumn(field, title, width, "0.00");
}

} // namespace

EventQueryForm::EventQueryForm(const Setup &setup, QWidget *parent)
    : QueryWindow(
          QLatin1String(setup.windowName), QString::fromUtf8(setup.caption),
          [&setup] {
              // The lambda runs at once, before the base constructor, so capturing setup by
              // reference stays within its lifetime.
              QueryDescription d;
              d.filterColumns = 4;
              d.filterCaption = QString::fromUtf8(setup.filterCaption);
              d.gridName = QLatin1String(setup.gridName);
              d.queryName = QStringLiteral("qryQuery");
              d.columns = setup.columns;
              d.rowSelect = true;
              // queryAtOpening is false, so the list stays empty until BtnQuery runs the first
              // query.
              d.queryAtOpening = false;
              d.keyField = setup.detailKey;
              // The detail grid is set up only when the Setup has a detail statement; keyField
              // sets the list column whose value goes to that statement.
              if (setup.detailStatement) {
                  d.detailGridName = setup.detailGridName;
                  d.detailColumns = setup.detailColumns;
                  d.detailStatement = setup.detailStatement;
              }
              const QString title = QString::fromUtf8(setup.printTitle);
              // The footer's user and date are read inside the lambda, so each print shows the
              // current user and server date.
              d.print = [title] {
                  return GridPrintTexts{
                      title, QString(),
                      GridSignatureFooter(LoginState.CurUserName, OracleFunctions::serverNow().date()),
                      QString()};
              };
              return d;
          }(),
          parent),
      m_setup(setup)
{
    QueryView *view = View();
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QString::fromUtf8(setup.queryButton));
    if (setup.refreshButton)
        BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("清屏(&R)"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnTSDY = view->AddButton(QStringLiteral("BtnTSDY"), QStringLiteral("打印(&T)"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // Both print buttons stay disabled until queried() finds rows.
    BtnPrint->setEnabled(false);
    BtnTSDY->setEnabled(false);
    view->PanelTool->layout()->addWidget(new QLabel(QStringLiteral("友情提示: "), view->PanelTool));
    view->PanelTool->layout()->addWidget(
        new QLabel(QStringLiteral("请先输入查询条件后,再进行相关的操作!"), view->PanelTool));

    for (const Filter &f : setup.filters) {
        const QString caption = QString::fromUtf8(f.caption);
        const QString column = QLatin1String(f.column);
        // The lambda captures f, caption and column by reference and is called only inside this
        // loop pass, while they are still alive.
        const auto lookup = [&](const char *table, const QList<LookupEdits::LookupColumn> &fields,
                                const char *code, const char *text) {
            auto *edit = new TInputEditBDE(this);
            edit->setObjectName(QLatin1String(f.name));
            edit->setMinimumWidth(120);
            LookupEdits::setUpLookup(edit, QLatin1String(table), LookupEdits::lookupFields(fields),
                                     QLatin1String(code), QLatin1String(text));
            view->AddTextCondition(caption, edit, column);
        };
        switch (f.kind) {
        // Card and Text filters are both a plain QLineEdit whose text is the condition on the
        // column.
        case Filter::Card:
        case Filter::Text: {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(f.name));
            view->AddTextCondition(caption, edit, column);
            break;
        }
        case Filter::AssetName:
            lookup("BM_SBBM00", kAssetNameLookup, "SBBH00", "SBMC00");
            break;
        case Filter::Department:
            lookup("BM_BMBM00", kDepartmentLookup, "BH0000", "BMMC00");
            break;
        case Filter::Supplier:
            lookup("VW_SB_CJ0000", kSupplierLookup, "CJBH00", "CJMC00");
            break;
        case Filter::Employee:
            lookup("BM_YGBM00", kEmployeeLookup, "XKH000", "ZWXM00");
            break;
        // The items are the MC0000 values of the filter's comboSql. If loading fails, the error is
        // shown and the items read up to the failure are kept.
        case Filter::Combo: {
            auto *combo = new TExpandComboBox(this);
            combo->setObjectName(QLatin1String(f.name));
            combo->setMinimumWidth(100);
            try {
                Query names;
                names.SetSQL(QLatin1String(f.comboSql));
                names.Open();
                for (names.First(); !names.Eof(); names.Next())
                    combo->addItem(
                        TextUtil::delphiTrim(names.FieldByName(QStringLiteral("MC0000")).AsString()));
            } catch (const DbError &e) {
                ShowErrorMessage(windowTitle(), e.message(), e.sql());
            }
            // With index -1 no entry is chosen when the window opens.
            combo->setCurrentIndex(-1);
            view->AddComboCondition(caption, combo, column);
            break;
        }
        case Filter::Range:
            // names[0] is the second edit of the range; for AmountRange that is edToDJ00, paired
            // with edFromDJ.
            view->AddValueRange(caption, QLatin1String(f.name), QLatin1String(f.names[0]), column);
            break;
        case Filter::Dates: {
            // names holds label, from-edit and to-edit in that order. Without column2 both bounds
            // test the one column. With column2 the start bound tests column and the end bound
            // tests column2, as in the suspension query.
            const FilterDateRange range = view->AddDateRange(
                QLatin1String(f.name), caption, QString::fromUtf8(f.names[0]), QLatin1String(f.names[1]),
                QLatin1String(f.names[2]), column, QLatin1String(f.column2 ? f.column2 : f.column));
            // The checkbox is kept so that BtnRefreshClick can uncheck every date range when the
            // Setup asks for it.
            m_dateBoxes << range.check;
            break;
        }
        }
    }

    if (setup.kind == Kind::Payment) {
        // The assets of the current payment's contract, shown on demand; they follow the line also
        // while hidden.
        CheckBox1 = new QCheckBox(QStringLiteral("显示该合同的资产明细(&M)"), this);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        view->AddFilterControl(QString(), CheckBox1);
        view->DetailGrid->hide();
        // The detail grid starts hidden and the checkbox only toggles its visibility, so the grid
        // keeps following the current payment line even while hidden.
        connect(CheckBox1, &QCheckBox::toggled, view->DetailGrid, &QWidget::setVisible);
    }

    // The kind is captured by value, so the statement builder does not depend on m_setup.
    view->SetStatements([kind = setup.kind](const QueryFilter &filter) {
        return AssetQueryRules::eventStatement(kind, filter.conditions);
    });
    connect(view, &QueryView::refreshed, this, &EventQueryForm::queried);
    connect(BtnQuery, &QPushButton::clicked, this, &EventQueryForm::BtnQueryClick);
    if (BtnRefresh)
        connect(BtnRefresh, &QPushButton::clicked, this, &EventQueryForm::BtnRefreshClick);
    connect(BtnPrint, &QPushButton::clicked, this, &EventQueryForm::BtnPrintClick);
    connect(BtnTSDY, &QPushButton::clicked, this, &EventQueryForm::BtnTSDYClick);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

QList<EventQueryForm::Filter> EventQueryForm::RecordFilters(const char *card, const char *name,
                                                            const char *department,
                                                            const char *departmentCaption)
{
    // The edit names here must match RecordFilterNames, which the refresh lists use to clear these
    // three fields.
    return {{Filter::Card, "edDAH000", "卡 片 号", card},
            {Filter::AssetName, "edZCMC00", "资产名称", name},
            {Filter::Department, "edSYBMMC", departmentCaption, department}};
}

QStringList EventQueryForm::RecordFilterNames()
{
    return {QStringLiteral("edDAH000"), QStringLiteral("edZCMC00"), QStringLiteral("edSYBMMC")};
}

EventQueryForm::Filter EventQueryForm::AmountRange(const char *caption, const char *column)
{
    // The range's first edit is edFromDJ and its second edToDJ00; refreshClears lists name both
    // when the amounts should be cleared.
    return {Filter::Range, "edFromDJ", caption, column, nullptr, {"edToDJ00"}};
}

EventQueryForm::Filter EventQueryForm::DateRange(const char *box, const char *boxCaption, const char *label,
                                                 const char *column, const char *lastColumn, const char *from,
                                                 const char *to)
{
    // The order of names must stay label, from, to, because the constructor reads them as
    // names[0], names[1] and names[2].
    return {Filter::Dates, box, boxCaption, column, lastColumn, {label, from, to}};
}

QWidget *EventQueryForm::FilterField(const QString &name) const
{
    // The search covers the filter panel's whole tree and gives nullptr for an unknown name, which
    // each caller checks.
    return View()->PanelFilter->findChild<QWidget *>(name);
}

void EventQueryForm::BtnQueryClick()
{
    // Refresh builds the statement from the current filter conditions; queried() then runs through
    // the refreshed signal.
    View()->Refresh();
}

void EventQueryForm::queried()
{
    Query *list = View()->List;
    // rows is true only for an open, non-empty list, and both print buttons follow it.
    const bool rows = list->Active() && !list->IsEmpty();
    BtnPrint->setEnabled(rows);
    BtnTSDY->setEnabled(rows);
    // The empty-result message appears only when the query is open. A list closed by
    // BtnRefreshClick shows nothing.
    if (list->Active() && !rows) {
        MessageDialogs::showMessage(QStringLiteral("提示"), QString::fromUtf8(m_setup.emptyMessage),
                                    QMessageBox::Question);
        // Only when the Setup sets printsFollowQueryOnly does focus go back to the card field
        // after an empty result.
        if (m_setup.printsFollowQueryOnly)
            if (QWidget *card = FilterField(QStringLiteral("edDAH000")))
                card->setFocus(Qt::OtherFocusReason);
    }
}

void EventQueryForm::BtnRefreshClick()
{
    QueryView *view = View();
    // Names that are not found, and widgets that are neither line edits nor combos, are skipped. A
    // combo is emptied by index -1, just as the constructor sets it.
    for (const QString &name : m_setup.refreshClears) {
        QWidget *field = FilterField(name);
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(field))
            combo->setCurrentIndex(-1);
    }
    if (m_setup.refreshUnchecks)
        for (QCheckBox *box : m_dateBoxes)
            box->setChecked(false);
    // Closing empties both grids. Where refreshCloses is false, the last results stay on screen
    // after the fields are cleared.
    if (m_setup.refreshCloses) {
        view->List->Close();
        if (view->Detail)
            view->Detail->Close();
    }
    if (m_setup.refreshDisablesPrints) {
        BtnPrint->setEnabled(false);
        BtnTSDY->setEnabled(false);
    }
    // Focus goes to the Setup's refreshFocus field if that field exists.
    if (QWidget *field = FilterField(QLatin1String(m_setup.refreshFocus)))
        field->setFocus(Qt::OtherFocusReason);
}

void EventQueryForm::BtnPrintClick()
{
    // The report carries the same title as the print footer built in the constructor.
    View()->PrintReport(QString::fromUtf8(m_setup.printTitle));
}

void EventQueryForm::BtnTSDYClick()
{
    View()->PrintList();
}

// --- the members ---------------------------------------------------------------------------------

TfrmZIZI_DAXX00_SYQKTJ::TfrmZIZI_DAXX00_SYQKTJ(QWidget *parent)
    : EventQueryForm(
          [] {
              // In the use query, alias B is the record, C the department and A the use row; the
              // amount range is on the record's original value.
              Setup s;
              s.windowName = "frmZIZI_DAXX00_SYQKTJ";
              s.caption = "使用情况查询";
              s.kind = Kind::Use;
              s.printTitle = "资产使用情况查询";
              s.emptyMessage = "系统查找不到符合条件的使用情况记录!";
              s.filters = RecordFilters("B.DAH000", "B.SBMC00", "C.BMMC00")
                          << AmountRange("资产原值", "B.YZ0000")
                          << DateRange("ckByRQ", "按资产使用登记日期(&D)", "登记日期", "A.TJRQ00");
              s.columns = {col("DAH000", "卡片号", 100),  col("SBMC00", "资产名称", 110),
                           money("YZ0000", "原值"),       money("JFJE00", "计费额"),
                           money("CLXHJE", "材料消耗"),   money("QTXHJE", "其它消耗"),
                           col("SYCS00", "使用次数", 60), col("BZCS00", "标准次数", 60),
                           col("SYSJ00", "使用时间", 60), col("BZSJ00", "标准时间", 60),
                           col("SJXS00", "时间系数", 60), col("TJRQ00", "统计日期", 70),
                           col("BMMC00", "使用科室", 90)};
              // Clearing also empties both amount edits. refreshDisablesPrints turns printing off
              // until the next query with rows.
              s.refreshClears = RecordFilterNames()
                                << QStringLiteral("edFromDJ") << QStringLiteral("edToDJ00");
              s.refreshDisablesPrints = true;
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_FJQKTJ::TfrmZIZI_DAXX00_FJQKTJ(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_FJQKTJ";
              s.caption = "附件情况查询";
              s.kind = Kind::Attachment;
              s.printTitle = "资产附件情况查询";
              s.emptyMessage = "系统查找不到满足条件的信息!";
              s.queryButton = "统计(&U)";
              s.filterCaption = "查询条件输入(&S)";
              // Without a refresh button BtnRefreshClick is never connected, so this window needs
              // no refresh lists.
              s.refreshButton = false;
              // The attachment-name filter tests A.SBMC00 while the asset-name filter tests
              // B.SBMC00; both use the asset-name lookup.
              s.filters = QList<Filter>{{Filter::AssetName, "edFJMC00", "附件名称", "A.SBMC00"}}
                          << RecordFilters("B.DAH000", "B.SBMC00", "C.BMMC00")
                          << AmountRange("附件单价", "A.DJ0000")
                          << DateRange("ckByRQ", "按附件登记日期(&D)", "登记日期", "A.CZRQ00");
              s.columns = {col("DAH000", "卡片号", 100),  col("DAMC00", "资产名称", 110),
                           col("BMMC00", "使用科室", 90), col("SBMC00", "附件名称", 110),
                           col("GG0000", "规格", 70),     col("XH0000", "型号", 70),
                           col("JLDW00", "计量单位", 60), col("SL0000", "数量", 50),
                           money("DJ0000", "单价"),       col("BZ0000", "备注", 100)};
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_FQFKQK::TfrmZIZI_DAXX00_FQFKQK(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_FQFKQK";
              s.caption = "付款情况查询";
              s.kind = Kind::Payment;
              s.printTitle = "分期付款情况查询";
              s.emptyMessage = "系统没有查找到相关的付款信息!";
              s.refreshButton = false;
              // The payment date filter uses FKRQ00 without a table alias.
              s.filters = {{Filter::Text, "edHTH000", "合 同 号", "A.HTH000"},
                           {Filter::Supplier, "edGHDWMC", "供货单位", "B.CJMC00"},
                           {Filter::Combo,
                            "edFKFSMC",
                            "付款方式",
                            "A.FKFSMC",
                            nullptr,
                            {},
                            " select  *  from  VW_SB_FKFSZD "},
                           AmountRange("付款金额", "A.FKJE00"),
                           DateRange("ckByRQ", "按付款日期(&D)", "付款日期", "FKRQ00")};
              s.columns = {col("HTH000", "合同号", 100),    col("CJMC00", "厂家名称", 140),
                           col("FKRQ00", "付款日期", 70),   col("FKFSMC", "付款方式", 80),
                           money("FKJE00", "付款金额", 90), col("BZ0000", "备注", 120)};
              // Each payment line's HTH000 value is passed to AssetQueryRules::contractAssets to
              // list that contract's assets in DBGrid2.
              s.detailKey = QStringLiteral("HTH000");
              s.detailGridName = QStringLiteral("DBGrid2");
              s.detailColumns = {col("HTH000", "合同号", 100),  col("FPH000", "发票号", 80),
                                 col("FPRQ00", "发票日期", 70), col("SBMC00", "资产名称", 110),
                                 col("GG0000", "规格", 70),     col("XH0000", "型号", 70),
                                 col("JLDW00", "计量单位", 60), money("YZ0000", "原值", 90)};
              s.detailStatement = &AssetQueryRules::contractAssets;
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_WXQKTJ::TfrmZIZI_DAXX00_WXQKTJ(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_WXQKTJ";
              s.caption = "维修情况查询";
              s.kind = Kind::Repair;
              s.printTitle = "资产维修情况查询";
              s.emptyMessage = "系统查找不到对应的维修记录!";
              // The two date ranges use different checkbox and edit names, so each can be checked
              // on its own and FilterField finds each one.
              s.filters = RecordFilters("B.DAH000", "B.SBMC00", "C.BMMC00")
                          << DateRange("ckXFRQ", "按修复日期(&F)", "修复日期", "A.XFRQ00", nullptr,
                                       "edXFKSRQ", "edXFJSRQ")
                          << DateRange("ckByRQ", "按送修日期(&D)", "送修日期", "A.SXRQ00");
              s.columns = {col("DAH000", "卡片号", 100),   col("SBMC00", "资产名称", 110),
                           col("BMMC00", "使用部门", 90),  col("SXRQ00", "送修日期", 70),
                           col("SXYY00", "送修原因", 100), col("XFRQ00", "修复日期", 70),
                           col("WXQK00", "修复情况", 90),  col("WXR000", "维修人", 60),
                           money("WXJE00", "外修金额"),    col("CJMC00", "外修单位", 110),
                           money("ZXJE00", "自修金额"),    col("ZXKSMC", "自修科室", 90),
                           col("HXCS00", "返修次数", 60),  col("BZ0000", "备注", 100)};
              s.refreshClears = RecordFilterNames();
              s.detailKey = QStringLiteral("WXID00");
              s.detailGridName = QStringLiteral("DBGrid2");
              s.detailColumns = {col("SBMC00", "配件名称", 110), col("GG0000", "规格", 70),
                                 col("XH0000", "型号", 70),      col("JLDW00", "计量单位", 60),
                                 col("SL0000", "数量", 50),      money("DJ0000", "单价"),
                                 money("ZJE000", "金额")};
              // The repair line's WXID00 value is bound as lvWXID00 to the spare parts statement.
              s.detailStatement = [](const QVariant &repair) {
                  BoundStatement parts;
                  parts.add(AssetQueryRules::sparePartsSql()).bind(QStringLiteral("lvWXID00"), repair);
                  return parts;
              };
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_YZBDTJ::TfrmZIZI_DAXX00_YZBDTJ(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_YZBDTJ";
              s.caption = "增减值情况查询";
              s.kind = Kind::ValueChange;
              s.printTitle = "资产增减值变动情况查询";
              s.emptyMessage = "系统查找不到满足条件的信息!";
              s.filters = QList<Filter>{{Filter::Combo,
                                         "edZJFSMC",
                                         "增减方式",
                                         "B.MC0000",
                                         nullptr,
                                         {},
                                         " select  *  from  VW_SB_ZDLBZD "}}
                          << RecordFilters("D.DAH000", "D.SBMC00", "C.BMMC00")
                          << AmountRange("原值", "D.YZ0000")
                          << DateRange("ckBDRQ", "按增减变动日期(&B)", "变动日期", "A.XGRQ00", nullptr,
                                       "edBDQSRQ", "edBDJSRQ");
              s.columns = {col("MC0000", "增减方式名称", 90),   col("DAH000", "卡片号", 100),
                           col("SBMC00", "资产名称", 110),      col("BMMC00", "使用科室", 90),
                           money("YYZ000", "修改前原值"),       money("XYZ000", "修改后原值"),
                           col("YSYNX0", "修改前使用年限", 60), col("XGNX00", "修改后使用年限", 60),
                           col("YYZJL0", "修改前月折旧率", 60), col("XYZJL0", "修改后月折旧率", 60),
                           col("XGRQ00", "调整日期", 70),       col("BZ0000", "备注", 100)};
              // The method combo is cleared along with the record and amount fields, and focus
              // then returns to it.
              s.refreshClears = QStringList{QStringLiteral("edZJFSMC")} << RecordFilterNames()
                                                                        << QStringLiteral("edFromDJ")
                                                                        << QStringLiteral("edToDJ00");
              // The list is left open after clearing, so the last results stay on screen.
              s.refreshCloses = false;
              s.refreshFocus = "edZJFSMC";
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_TYQKTJ::TfrmZIZI_DAXX00_TYQKTJ(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_TYQKTJ";
              s.caption = "停用情况查询";
              s.kind = Kind::Suspension;
              s.printTitle = "资产停用情况查询";
              s.emptyMessage = "系统查找不到满足条件的停用资产!";
              // A suspension lies wholly inside the period: it begins on or after the first date and ends on
              // or before the last.
              s.filters = RecordFilters("B.DAH000", "B.SBMC00", "C.BMMC00")
                          << AmountRange("资产原值", "B.YZ0000")
                          << DateRange("ckByRQ", "按资产停用日期(&D)", "停用日期", "A.TYKSRQ", "A.TYJSRQ");
              s.columns = {col("DAH000", "卡片号", 100),      col("SBMC00", "资产名称", 110),
                           col("BMMC00", "使用科室", 90),     col("QYRQ00", "启用日期", 70),
                           money("YZ0000", "原值"),           money("JZ0000", "净值"),
                           col("TYKSRQ", "停用开始日期", 80), col("TYJSRQ", "停用结束日期", 80),
                           col("TYYY00", "停用原因", 100),    col("BZ0000", "备注", 100),
                           col("ZWXM00", "操作员", 60),       col("CZRQ00", "操作日期", 70)};
              s.refreshClears = RecordFilterNames();
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_DBQKTJ::TfrmZIZI_DAXX00_DBQKTJ(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_DBQKTJ";
              s.caption = "转科情况查询";
              s.kind = Kind::Transfer;
              s.printTitle = "资产转科情况查询";
              s.emptyMessage = "系统查找不到对应的转科记录!";
              // Where the hospital's variant is "2" the transfer date is the entry date, else the posting
              // date.
              const char *date = Param_WZ_YYGXH == QLatin1String("2") ? "A.DBLRRQ" : "A.DBSPRQ";
              s.filters = RecordFilters("B.DAH000", "B.SBMC00", "D.BMMC00", "使用科室")
                          << Filter{Filter::Text, "edDBDH00", "调拨单号", "A.DBDH00"}
                          << DateRange("ckByRQ", "按资产转科日期(&D)", "转科日期", date);
              s.columns = {col("DBDH00", "调拨单号", 90),   col("DBSPRQ", "转科日期", 70),
                           col("DBSPSJ", "转科时间", 60),   col("YKSMC0", "原科室名称", 90),
                           col("XKSMC0", "现科室名称", 90), col("DAH000", "卡片号", 100),
                           col("SBMC00", "资产名称", 110),  col("DBYY00", "调拨原因", 120)};
              s.refreshClears = RecordFilterNames() << QStringLiteral("edDBDH00");
              s.refreshFocus = "edDBDH00";
              return s;
          }(),
          parent)
{
}

TfrmZIZI_DAXX00_ZJFFCX::TfrmZIZI_DAXX00_ZJFFCX(QWidget *parent)
    : EventQueryForm(
          [] {
              Setup s;
              s.windowName = "frmZIZI_DAXX00_ZJFFCX";
              s.caption = "折旧调整查询";
              s.kind = Kind::MethodChange;
              s.printTitle = "折旧方法调整情况查询";
              s.emptyMessage = "系统查找不到满足条件的折旧方法调整的信息!";
              // This window's grid name differs from the one the other queries use.
              s.gridName = "DBGridEh1";
              s.filters = RecordFilters("A.DAH000", "A.SBMC00", "C.BMMC00")
                          << Filter{Filter::Employee, "edJGR000", "调整人", "F.ZWXM00"}
                          << DateRange("ckXFRQ", "按调整日期(&F)", "调整日期", "B.XGRQ00");
              s.columns = {col("DAH000", "卡片号", 100),    col("SBMC00", "资产名称", 110),
                           col("BMMC00", "使用科室", 90),   col("XGRQ00", "调整日期", 70),
                           col("XGSJ00", "调整时间", 60),   col("ZWXM00", "调整人", 60),
                           col("YZJFFM", "原折旧方法", 90), col("XZJFFM", "现折旧方法", 90),
                           col("XGYY00", "调整原因", 120)};
              s.refreshClears = RecordFilterNames();
              // Clearing disables printing and unchecks the date range; an empty result sends
              // focus back to the card field.
              s.refreshDisablesPrints = true;
              s.refreshUnchecks = true;
              s.printsFollowQueryOnly = true;
              return s;
          }(),
          parent)
{
}
