/*
 * A window for the fixed-asset change summary of one past month. It builds on the daily summary
 * form: the constructor adds a month picker and hides the other filters, date controls and three
 * columns. PrepareOpening limits the month to the last finished one. A query first stores that
 * month's summary for the login store through SummaryRules::StoreMonth, and ShowRun then shows the
 * stored run. LinesStatement and PrintStatement read that run's rows by its id and by the display
 * mode chosen at query time.
 */
#include "UnitZIZI_YJTJ00.h"
#include "DateEdit.h"

#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "StatisticsRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

TfrmZIZI_YJTJ00::TfrmZIZI_YJTJ00(QWidget *parent)
    : TfrmZIZI_PMHZB0_RBB000(QStringLiteral("frmZIZI_YJTJ00"), QStringLiteral("固定资产增减汇总月报表"),
                             {QStringLiteral("固定资产增减汇总月报表"), QStringLiteral("资产名称"),
                              QStringLiteral("金额(元)"),
                              QStringLiteral("系统查找不到固定资产增减变动信息！")},
                             parent)
{
    DtpMonth = new DateEdit(this);
    DtpMonth->setObjectName(QStringLiteral("DtpMonth"));
    DtpMonth->setDisplayFormat(DateEdit::monthFormat());
    // The month picker is the only filter left visible.
    View()->AddFilterControl(QString(), DtpMonth);
    // a stored month covers every category and asset name: the filters and the date mode are hidden
    for (QWidget *w : std::initializer_list<QWidget *>{edMonth0, rbDT0000, edLBMC00, edZCDM00, edFromDate,
                                                       edFromTime, edToDate, edToTime, lbDate, lbTo})
        w->hide();
    // These two captions are found by their text in the filter panel and hidden, because their
    // controls are hidden above.
    for (const QString &caption : {QStringLiteral("资产类别"), QStringLiteral("资产名称")})
        for (QLabel *label : View()->PanelFilter->findChildren<QLabel *>())
            if (label->text() == caption)
                label->hide();
    // The same three columns are hidden again in PrepareOpening, which also makes XM0006 visible.
    for (const char *field : {"XM0012", "XM0014", "XM0016"})
        DBGridEh2->setColumnVisible(DBGridEh2->columnIndexByField(QLatin1String(field)), false);
}

void TfrmZIZI_YJTJ00::PrepareOpening()
{
    // neither the current month nor a later one: the latest is the month before today
    const QDate today = OracleFunctions::serverNow().date();
    // The first day of the server's current month minus one day: any day in March gives the last
    // day of February. That day is both the maximum and the starting value, so the current month
    // can never be chosen.
    const QDate latest = QDate(today.year(), today.month(), 1).addDays(-1);
    DtpMonth->setMaximumDate(latest);
    DtpMonth->setDate(latest);
    for (const char *field : {"XM0012", "XM0014", "XM0016"})
        DBGridEh2->setColumnVisible(DBGridEh2->columnIndexByField(QLatin1String(field)), false);
    DBGridEh2->setColumnVisible(DBGridEh2->columnIndexByField(QStringLiteral("XM0006")), true);
}

void TfrmZIZI_YJTJ00::BtnQueryClick()
{
    ckZCLB->setFocus();
    const QDate month = DtpMonth->date();
    // Each day of the month is covered from 00:00:01 to 23:59:59.
    StatisticsConditions conditions =
        StatisticsConditions::month(month.year(), month.month(), QTime(0, 0, 1), QTime(23, 59, 59));
    conditions.store = StatisticsRun::StoreParam();
    // The two tick boxes choose the display mode. The mode is kept with the run, so LinesStatement
    // and PrintStatement read it back through RunConditions().
    conditions.mode = SummaryRules::DisplayMode(ckZCLB->isChecked(), ckZCMC->isChecked());
    SummaryRules::StoredMonth stored;
    try {
        // A database error shows its message and SQL, and nothing is shown.
        stored = SummaryRules::StoreMonth(month.year(), month.month(), conditions.store);
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("错误"), e.message(), e.sql());
        return;
    }
    // A non-empty refusal means the month was not stored; its detail goes with the message, and no
    // run is shown.
    if (!stored.refusal.isEmpty()) {
        ShowErrorMessage(QStringLiteral("操作失败"), stored.refusal, stored.detail);
        return;
    }
    ShowRun(stored.id, conditions);
    if (View()->List->IsEmpty())
        MessageDialogs::showMessage(QStringLiteral("提示"), m_texts.notFound, QMessageBox::Information);
    else
        VisibleGrid()->setFocus();
}

BoundStatement TfrmZIZI_YJTJ00::LinesStatement() const
{
    return SummaryRules::StoredLines(RunId(), RunConditions().mode);
}

BoundStatement TfrmZIZI_YJTJ00::PrintStatement() const
{
    // The extra true asks for the print form of the same stored rows.
    return SummaryRules::StoredLines(RunId(), RunConditions().mode, true);
}

QString TfrmZIZI_YJTJ00::PrintPeriod() const
{
    return RunConditions().periodText();
}

QString TfrmZIZI_YJTJ00::GridPrintSubtitle() const
{
    return RunConditions().periodText();
}
