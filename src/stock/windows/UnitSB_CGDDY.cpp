/*
 * Runs a modal picker for open purchase plans: describe() fills a QueryDescription, and a
 * QueryView turns it into a filter bar, a plan list and a detail grid, to which the dialog adds
 * three buttons. PlanList builds the list and keeps only plans with CGJHBZ '0'. The detail grid
 * binds the current CGJHID into its own statement. Each row move enables the call button only for
 * an open current plan, and that button ends the dialog with the plan's id as its result. The
 * first show places the dialog, calls Prepare on the view and focuses the start date.
 */
#include "UnitSB_CGDDY.h"

#include "DataGrid.h"
#include "PurchasePlanRules.h"
#include "Query.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Gathers everything the view needs in one value: filter labels, the type list's SQL, the key
// field, the list and detail columns, and the two statements.
QueryDescription describe()
{
    QueryDescription description;
    description.dateLabel = QStringLiteral("日    期");
    description.typeLabel = QStringLiteral("采购类型");
    description.typeSql = PurchasePlan::typeListSql();
    description.numberLabel = QStringLiteral("采购单号");
    description.numberLength = 10;
    // CGJHID is the key field, and its value is what the detail statement binds as :CGJHID.
    description.keyField = QStringLiteral("CGJHID");
    description.rowSelect = true;
    // A pointer to the static PlanList, so the list statement can be built from any filter without
    // a dialog instance.
    description.statement = &TfrmSB_CGDDY::PlanList;
    // CGJHBZ is shown through a code list that pairs '0' and '1' with their names.
    description.columns = {
        ListColumn(QStringLiteral("CGJHRQ"), QStringLiteral("登记日期")),
        ListColumn(QStringLiteral("CGJHSJ"), QStringLiteral("登记时间")),
        ListColumn(QStringLiteral("CGLXMC"), QStringLiteral("采购类型")),
        ListColumn(QStringLiteral("CGJHDH"), QStringLiteral("采购单号"), 100),
        ListColumn(QStringLiteral("JHRXM0"), QStringLiteral("采购人")),
        ListColumn(QStringLiteral("QRRXM0"), QStringLiteral("验收人")),
        CodedColumn(QStringLiteral("CGJHBZ"), QStringLiteral("调用标志"), {"0", "1"}, {"未调用", "已调用"}),
        ListColumn(QStringLiteral("CGKSMC"), QStringLiteral("采购科室")),
    };
    description.detailGridName = QStringLiteral("DBGridMX");
    description.detailColumns = {
        ListColumn(QStringLiteral("SBMC00"), QStringLiteral("资产名称"), 120),
        ListColumn(QStringLiteral("GG0000"), QStringLiteral("规格")),
        ListColumn(QStringLiteral("XH0000"), QStringLiteral("型号")),
        ListColumn(QStringLiteral("SL0000"), QStringLiteral("数量"), 60),
        ListColumn(QStringLiteral("JLDW00"), QStringLiteral("单位"), 40),
        ListColumn(QStringLiteral("DJ0000"), QStringLiteral("单价")),
        ListColumn(QStringLiteral("CJMC00"), QStringLiteral("供货商"), 120),
        CodedColumn(QStringLiteral("YTID00"), QStringLiteral("用途"), PurchasePlan::useKeys(),
                    PurchasePlan::useNames()),
        ListColumn(QStringLiteral("XXYT00"), QStringLiteral("详细用途"), 100),
        ListColumn(QStringLiteral("DHBMMC"), QStringLiteral("订货部门")),
        ListColumn(QStringLiteral("LXR000"), QStringLiteral("联系人")),
        ListColumn(QStringLiteral("LXDH00"), QStringLiteral("联系电话"), 90),
    };
    // Called with the current plan's key, and returns its lines ordered by CGMXID. If it were
    // called with a null key, the SQL comparison with null would match no rows.
    description.detailStatement = [](const QVariant &plan) {
        return BoundStatement{
            QStringLiteral("select * from vw_SB_CGJHMX where CGJHID=:CGJHID order by CGMXID"),
            {{QStringLiteral("CGJHID"), plan}}};
    };
    return description;
}

} // namespace

// Lays the query view flush into the dialog and wires the buttons. The call button stays disabled
// until a rowMoved finds an open plan.
TfrmSB_CGDDY::TfrmSB_CGDDY(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSB_CGDDY"));
    setWindowTitle(QStringLiteral("采购单调用"));
    resize(808, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QueryView(describe(), this);
    layout->addWidget(m_view);

    BtnDY = m_view->AddButton(QStringLiteral("BtnDY"), QStringLiteral("调用(&A)"));
    BtnRefresh = m_view->AddButton(QStringLiteral("BtnRefresh"), QStringLiteral("刷新(&R)"));
    BtnExit = m_view->AddButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    BtnDY->setEnabled(false);
    connect(BtnDY, &QPushButton::clicked, this, &TfrmSB_CGDDY::BtnDYClick);
    connect(BtnRefresh, &QPushButton::clicked, m_view, &QueryView::Refresh);
    connect(BtnExit, &QPushButton::clicked, this, [this] { done(0); });
    // Only an open plan can be called up.
    connect(m_view, &QueryView::rowMoved, this, [this] {
        // Re-evaluated on every row move, so an empty list, which gives a null key, leaves the
        // button disabled.
        BtnDY->setEnabled(!m_view->CurrentKey().isNull() &&
                          m_view->CurrentText(QStringLiteral("CGJHBZ")) == QLatin1String("0"));
    });
}

// The date range is always bound. The type and number clauses are appended only when those filter
// fields are non-empty, and the ordering clause comes after them.
BoundStatement TfrmSB_CGDDY::PlanList(const QueryFilter &filter)
{
    BoundStatement statement;
    statement.sql =
        QStringLiteral("select * from vw_SB_CGJH00 where CGJHBZ='0' and CGJHRQ>=:QSRQ and CGJHRQ<=:ZZRQ");
    // Both bounds are yyyyMMdd texts, so the inclusive range works by string order.
    statement.bind(QStringLiteral("QSRQ"), filter.from.toString(QStringLiteral("yyyyMMdd")));
    statement.bind(QStringLiteral("ZZRQ"), filter.to.toString(QStringLiteral("yyyyMMdd")));
    if (!filter.typeId.isEmpty()) {
        // The plan's type is the purchase method's code.
        statement.sql += QStringLiteral(" and CGLXID=:CGLXID");
        statement.bind(QStringLiteral("CGLXID"), filter.typeId);
    }
    if (!filter.number.isEmpty()) {
        statement.sql += QStringLiteral(" and CGJHDH=:CGJHDH");
        statement.bind(QStringLiteral("CGJHDH"), filter.number);
    }
    statement.sql += QStringLiteral(" order by CGJHID");
    return statement;
}

// Repeats the checks that enable the button, so a direct call on a missing or already called plan
// returns without ending the dialog.
void TfrmSB_CGDDY::BtnDYClick()
{
    const QVariant plan = m_view->CurrentKey();
    if (plan.isNull() || m_view->CurrentText(QStringLiteral("CGJHBZ")) != QLatin1String("0"))
        return;
    // The plan id becomes the dialog's result code. Result 0, given by the exit button, means no
    // plan was chosen.
    done(int(plan.toLongLong()));
}

// The setup runs only on the first show, so later shows keep the position and the loaded data.
void TfrmSB_CGDDY::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // 38 pixels from the top of the screen, centred across it.
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center().x() - width() / 2, screen->availableGeometry().top() + 38);
    // Prepare runs once the dialog is visible and placed, before focus goes to the start date.
    m_view->Prepare();
    m_view->DtpQSRQ->setFocus();
}
