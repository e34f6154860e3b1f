/*
 * Runs the monthly fixed-asset depreciation from a modal dialog. On its first show FormShow asks
 * DepreciationRules for the server's month, keeps the year and month in two hidden read-only edits
 * and shows the month line in Label3; a database error there disables the confirm button. Confirm
 * asks for consent, disables itself, and runs the depreciation procedure while a progress callback
 * paints the bar directly. FormCloseQuery reads the confirm button's enabled state, and both
 * closeEvent and reject consult it, so closing is refused whenever that button is disabled.
 */
#include "UnitZIZI_ZHEJIU_COMPUTE.h"

#include "DbError.h"
#include "DepreciationRules.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "ProcedureProgress.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TfrmZIZI_ZHEJIU_COMPUTE::TfrmZIZI_ZHEJIU_COMPUTE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZIZI_ZHEJIU_COMPUTE"));
    setWindowTitle(QStringLiteral("固定资产折旧计算"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(QStringLiteral("友情提示:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label3 = new QLabel(QStringLiteral("固定资产的折旧的计算只是针对每月的!"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    // Before any run the range is 0 to 1 at value 0; the "%v / %m" format shows records done over
    // total once showProgress sets a real range.
    Animate1->setRange(0, 1);
    Animate1->setValue(0);
    Animate1->setTextVisible(true);
    Animate1->setFormat(QStringLiteral("%v / %m"));
    Animate1->setVisible(false);
    edYEAR00 = new QLineEdit(this);
    edYEAR00->setObjectName(QStringLiteral("edYEAR00"));
    edMonth0 = new QLineEdit(this);
    edMonth0->setObjectName(QStringLiteral("edMonth0"));
    // The year and month live in hidden edits only so that BtnConfirmClick can pass on what
    // FormShow found.
    for (QLineEdit *hidden : {edYEAR00, edMonth0}) {
        hidden->setReadOnly(true);
        hidden->hide();
    }
    BtnConfirm = new QPushButton(QStringLiteral("确定(&Q)"), this);
    BtnConfirm->setObjectName(QStringLiteral("BtnConfirm"));
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // With autoDefault off, neither button becomes the dialog's default, so Enter alone does not
    // start a run or close the window.
    BtnConfirm->setAutoDefault(false);
    BtnCancel->setAutoDefault(false);
    Query1 = new Query(nullptr, this);
    Query1->setObjectName(QStringLiteral("Query1"));
    SP_SB_DAXX00_ZHEJIU = new StoredProc(nullptr, QStringLiteral("SP_SB_DAXX00_KSSBTQ"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label3);
    layout->addWidget(Animate1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnConfirm);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    setFixedSize(380, 160);

    connect(BtnConfirm, &QPushButton::clicked, this, &TfrmZIZI_ZHEJIU_COMPUTE::BtnConfirmClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmZIZI_ZHEJIU_COMPUTE::BtnCancelClick);
}

TfrmZIZI_ZHEJIU_COMPUTE::~TfrmZIZI_ZHEJIU_COMPUTE()
{
    // Query1 is given the dialog as its second constructor argument and the procedure object is
    // not; it is freed here.
    delete SP_SB_DAXX00_ZHEJIU;
}

bool TfrmZIZI_ZHEJIU_COMPUTE::FormCloseQuery() const
{
    return BtnConfirm->isEnabled();
}

void TfrmZIZI_ZHEJIU_COMPUTE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag lets FormShow read the server month on the first show only, not each time the
    // dialog is shown again.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TfrmZIZI_ZHEJIU_COMPUTE::FormShow()
{
    Animate1->setVisible(false);
    try {
        const DepreciationRules::RunMonth month = DepreciationRules::ServerMonth(*Query1);
        edMonth0->setText(QString::number(month.month));
        edYEAR00->setText(QString::number(month.year));
        Label3->setText(DepreciationRules::MonthLine(month));
    } catch (const DbError &e) {
        BtnConfirm->setEnabled(false);
        ShowErrorMessage(windowTitle(), e.message(), e.sql());
    }
}

void TfrmZIZI_ZHEJIU_COMPUTE::BtnConfirmClick()
{
    if (MessageDialogs::ask({QStringLiteral("折旧计算"), QStringLiteral("确定进行固定资产折旧计算吗?"),
                             QMessageBox::Question, QMessageBox::Yes | QMessageBox::No}) != QMessageBox::Yes)
        return;
    BtnConfirm->setEnabled(false);
    // A 0 to 0 range puts the bar into its busy mode until the first progress report sets a real
    // range.
    Animate1->setRange(0, 0);
    Animate1->setValue(0);
    Animate1->setVisible(true);
    // Painted at once because no event loop runs again until the procedure returns.
    Animate1->repaint();
    QString failure;
    QString detail;
    {
        // The bar follows the records done; it is painted at once, without running the event loop,
        // so that nothing else happens on this connection while the run holds it.
        QElapsedTimer sincePaint;
        sincePaint.start();
        const ProcedureProgress::Scope progress([this, &sincePaint](qint64 done, qint64 total) {
            // Reports within 40 ms of the last paint are skipped unless the run is complete; with
            // reports at 10, 25 and 45 ms after start only the 45 ms one paints, and it restarts
            // the timer.
            if (done < total && sincePaint.elapsed() < 40)
                return;
            sincePaint.restart();
            showProgress(done, total);
        });
        try {
            DepreciationRules::RunDepreciation(*SP_SB_DAXX00_ZHEJIU, edYEAR00->text(), edMonth0->text(),
                                               LoginState.CurUserID);
        } catch (const DbError &e) {
            failure = e.message();
            detail = e.sql();
        }
    }
    // Re-enabled before any message so FormCloseQuery allows closing again after success and
    // failure alike.
    BtnConfirm->setEnabled(true);
    if (!failure.isEmpty()) {
        // On failure the bar is hidden; on success it stays at its final count behind the
        // congratulation.
        Animate1->setVisible(false);
        MessageDialogs::ask({QStringLiteral("提示"),
                             QStringLiteral("本次折旧计算操作失败！") + QLatin1Char('\n') + failure,
                             QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, detail});
        return;
    }
    MessageDialogs::ask({QStringLiteral("恭喜"),
                         QStringLiteral("恭喜！本次折旧计算操作成功！") + QLatin1Char('\n') + Label3->text(),
                         QMessageBox::Question, QMessageBox::Ok});
    // Reached only after a run without a database error; the dialog ends as accepted.
    accept();
}

void TfrmZIZI_ZHEJIU_COMPUTE::showProgress(qint64 done, qint64 total)
{
    if (total <= 0)
        return;
    // QProgressBar takes int values, so totals above 1,000,000,000 are scaled down: a total of
    // 5,000,000,000 gives scale 6, range 833,333,333, and 2,500,000,000 done shows as 416,666,666.
    const int scale = total > 1000000000 ? int(total / 1000000000 + 1) : 1;
    Animate1->setRange(0, int(total / scale));
    Animate1->setValue(int(done / scale));
    Animate1->repaint();
}

void TfrmZIZI_ZHEJIU_COMPUTE::BtnCancelClick()
{
    close();
}

void TfrmZIZI_ZHEJIU_COMPUTE::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open while confirm is disabled.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmZIZI_ZHEJIU_COMPUTE::reject()
{
    // Escape reaches reject; it closes the dialog only when FormCloseQuery allows it.
    if (FormCloseQuery())
        QDialog::reject();
}
