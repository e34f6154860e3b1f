/*
 * Lists the depreciation of asset records for a year and month, narrowed by optional conditions
 * from a dialog, and opens the current record read-only. PrepareOpening clears the conditions and
 * puts the server's current year and month into the two edits; Opened focuses the year. Each query
 * path goes through RunQuery, which rejects a bad year or month before the view refreshes. The
 * statement lambda then reads both edits, the stored conditions, a store option and the login
 * department. The queried handler enables the detail and print buttons and reports an empty
 * result.
 */
#include "UnitZIZI_DAXX00_ZJQKCX.h"

#include "AssetQueryRules.h"
#include "AssetWindows.h"
#include "DataGrid.h"
#include "MessageDialogs.h"
#include "MoneyRoutines.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SignedGridPrint.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Builds a list column whose footer has the given kind: text, count or sum.
GridColumn footed(const char *field, const char *title, int width, FooterKind kind)
{
    GridColumn column = ListColumn(QString::fromUtf8(field), QString::fromUtf8(title), width);
    column.footerKind = kind;
    return column;
}

// The amounts as the report grids of the register show them, with thousands separators.
GridColumn amount(const char *field, const char *title, int width)
{
    GridColumn column = footed(field, title, width, FooterKind::Sum);
    column.displayFormat = MoneyDisplayFormat;
    return column;
}

QueryDescription describe()
{
    QueryDescription d;
    d.gridName = QStringLiteral("DBGridEh1");
    d.queryName = QStringLiteral("qryGetZCZJQK");
    GridColumn card = ListColumn(QStringLiteral("DAH000"), QStringLiteral("卡片号"), 100);
    card.footerKind = FooterKind::Text;
    card.footerText = QStringLiteral("合计：");
    // The footer row shows 合计： under the card number, a row count under the name and a sum under
    // each amount column.
    d.columns = {card,
                 footed("SBMC00", "资产名称", 120, FooterKind::Count),
                 ListColumn(QStringLiteral("SBLBMC"), QStringLiteral("资产类别"), 90),
                 ListColumn(QStringLiteral("RZRQ00"), QStringLiteral("入帐日期"), 70),
                 ListColumn(QStringLiteral("SYNX00"), QStringLiteral("使用年限"), 60),
                 amount("YZ0000", "原值", 90),
                 amount("BYZJE0", "本月折旧", 80),
                 amount("LJZJ00", "累计折旧", 90),
                 amount("JZ0000", "净值", 90),
                 ListColumn(QStringLiteral("BMMC00"), QStringLiteral("使用科室"), 90),
                 ListColumn(QStringLiteral("KSSYSL"), QStringLiteral("科室数"), 50)};
    d.keyField = QStringLiteral("DAXXID");
    d.rowSelect = true;
    d.gridTools = true;
    d.queryAtOpening = false;
    // The print texts are built when printing, so the title, the user and the server date are the
    // ones current at that moment.
    d.print = [] {
        return GridPrintTexts{
            LoginState.HospitalShortName + QStringLiteral("查询结果列表"), QString(),
            GridSignatureFooter(LoginState.CurUserName, OracleFunctions::serverNow().date()), QString()};
    };
    return d;
}

} // namespace

TfrmZIZI_DAXX00_ZJQKCX::TfrmZIZI_DAXX00_ZJQKCX(QWidget *parent)
    : QueryWindow(QStringLiteral("frmZIZI_DAXX00_ZJQKCX"), QStringLiteral("折旧情况查询"), describe(), parent)
{
    QueryView *view = View();
    BtnQuery = view->AddButton(QStringLiteral("BtnQuery"), QStringLiteral("查询(&U)"));
    BtnRefresh = view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新(&R)"));
    btnDetail = view->AddButton(QStringLiteral("btnDetail"), QStringLiteral("详细(&I)"));
    ToolButton5 = view->AddButton(QStringLiteral("ToolButton5"), QStringLiteral("过滤(&L)"));
    ToolButton1 = view->AddButton(QStringLiteral("ToolButton1"), QStringLiteral("选项"));
    BtnPrint = view->AddButton(QStringLiteral("BtnPrint"), QStringLiteral("打印(&P)"));
    BtnPrint->setToolTip(QStringLiteral("打印列表"));
    BtnExit = view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    btnDetail->setEnabled(false);
    BtnPrint->setEnabled(false);

    e_nf = new QLineEdit(this);
    e_nf->setObjectName(QStringLiteral("e_nf"));
    // The year field takes at most 4 characters and the month field 2, both digits only through
    // the validators below.
    e_nf->setMaxLength(4);
    e_yf = new QLineEdit(this);
    e_yf->setObjectName(QStringLiteral("e_yf"));
    e_yf->setMaxLength(2);
    view->AddFilterControl(QStringLiteral("折旧日期："), e_nf);
    view->AddFilterControl(QStringLiteral("年"), e_yf);
    // Digits only, typed or pasted; the editing keys (Ctrl+A among them) work as in any edit.
    for (QLineEdit *edit : {e_nf, e_yf})
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    // Only the year edit is filtered, to turn Enter into a move to the month.
    e_nf->installEventFilter(this);

    view->SetStatements([this](const QueryFilter &) {
        // Both edits are trimmed before toInt; RunQuery has already refused an empty or impossible
        // value, so the statement gets a real year and month.
        return AssetQueryRules::depreciationList(
            TextUtil::delphiTrim(e_nf->text()).toInt(), TextUtil::delphiTrim(e_yf->text()).toInt(),
            m_condition, Param_SB_KCDWSFFK == QLatin1String("Y"), LoginState.CurDeptID);
    });
    connect(view, &QueryView::refreshed, this, &TfrmZIZI_DAXX00_ZJQKCX::queried);
    connect(BtnQuery, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZJQKCX::BtnQueryClick);
    connect(BtnRefresh, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZJQKCX::BtnRefreshClick);
    connect(btnDetail, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_ZJQKCX::btnDetailClick);
    connect(ToolButton5, &QPushButton::clicked, view, &QueryView::FilterByColumn);
    connect(ToolButton1, &QPushButton::clicked, view, &QueryView::ChooseColumns);
    connect(BtnPrint, &QPushButton::clicked, view, &QueryView::PrintList);
    connect(BtnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmZIZI_DAXX00_ZJQKCX::PrepareOpening()
{
    // Conditions from an earlier opening are dropped, so the window always starts unfiltered on
    // the current month.
    m_condition.clear();
    const QDate today = OracleFunctions::serverNow().date();
    e_nf->setText(today.toString(QStringLiteral("yyyy")));
    e_yf->setText(today.toString(QStringLiteral("MM")));
}

void TfrmZIZI_DAXX00_ZJQKCX::Opened()
{
    // The keyboard starts on the year, selected: a year typed on opening replaces it.
    e_nf->setFocus(Qt::OtherFocusReason);
    e_nf->selectAll();
}

void TfrmZIZI_DAXX00_ZJQKCX::RunQuery()
{
    // An empty or impossible year or month is refused before the query.
    const QString refusal = AssetQueryRules::checkYearMonth(e_nf->text(), e_yf->text());
    if (!refusal.isEmpty()) {
        MessageDialogs::showMessage(QStringLiteral("提示"), refusal, QMessageBox::Warning);
        (refusal.contains(QStringLiteral("年份")) ? e_nf : e_yf)->setFocus(Qt::OtherFocusReason);
        return;
    }
    View()->Refresh();
}

void TfrmZIZI_DAXX00_ZJQKCX::BtnQueryClick()
{
    QueryConditions conditions;
    // Cancelling the dialog keeps the previous conditions and runs no query; accepting replaces
    // them all and queries at once.
    if (!AskAssetConditions(this, &conditions))
        return;
    m_condition = conditions;
    RunQuery();
}

void TfrmZIZI_DAXX00_ZJQKCX::BtnRefreshClick()
{
    // Refresh drops the extra conditions and queries again with only the year and month.
    m_condition.clear();
    RunQuery();
}

void TfrmZIZI_DAXX00_ZJQKCX::queried()
{
    const bool rows = View()->List->Active() && !View()->List->IsEmpty();
    btnDetail->setEnabled(rows);
    BtnPrint->setEnabled(rows);
    // The empty-result message appears only for a list that opened and has no rows, not for one
    // that never opened.
    if (View()->List->Active() && !rows)
        MessageDialogs::showMessage(QStringLiteral("提示"),
                                    QStringLiteral("系统查找不到满足条件的相关记录！"),
                                    QMessageBox::Question);
}

void TfrmZIZI_DAXX00_ZJQKCX::btnDetailClick()
{
    // The current row's key is its DAXXID; a missing or null key opens nothing, and a valid one
    // opens the record in query mode.
    const QVariant record = View()->CurrentKey();
    if (record.isValid() && !record.isNull())
        EditAssetRecord(record.toLongLong(), QStringLiteral("查询"), false, this);
}

bool TfrmZIZI_DAXX00_ZJQKCX::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == e_nf && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            e_yf->setFocus(Qt::OtherFocusReason);
            // Returning true consumes the Enter key, so only the focus moves to the month edit;
            // all other keys go on to the base filter.
            return true;
        }
    }
    return QueryWindow::eventFilter(watched, event);
}
