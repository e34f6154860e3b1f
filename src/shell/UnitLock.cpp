/*
 * The lock dialog keeps the session locked until the logged-in user is proved again. On first
 * show, FormShow reads the login mode from XT_YYXT00 and, in mode "2", starts a card poll. Enter
 * in the password field, the close button, Escape or a card read each lead to CheckUnlock, which
 * hands the badge number, the typed password and the last card's employee to CheckUserPassword and
 * accepts only the current user's ID. Each refusal goes through Refused, which counts it and sets
 * a deadline from RetryDelay. A check asked for before that deadline is remembered in
 * m_checkAsked, and WaitTick makes it once the deadline passes.
 */
#include "UnitLock.h"

#include "ApplicationState.h"
#include "Ciphers.h"
#include "DbError.h"
#include "FieldColours.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitConnect.h"
#include "UnitDB.h"
#include "UnitICCard.h"
#include "UnitLogout.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

using TextUtil::delphiTrim;

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// The system's login mode; "0" when it cannot be read (the password check then decides).
QString readLoginMode()
{
    Query &query = *frmDB->qryCmd;
    query.Close();
    query.SetSQL(QStringLiteral(" select DLFS00 from XT_YYXT00 where XTDM00=:XTDM00"));
    query.setParam(QStringLiteral("XTDM00"), LoginState.SystemCode);
    query.Open();
    // An empty result gives "0". The value is trimmed so that a padded column still compares equal
    // to "2" in FormShow.
    QString mode = query.IsEmpty() ? QStringLiteral("0") : delphiTrim(query.Fields(0).AsString());
    query.Close();
    // "Z" is read as "0". FormShow only looks for "2", so "Z" behaves like the default mode.
    return mode == QLatin1String("Z") ? QStringLiteral("0") : mode;
}

} // namespace

TfrmLock::TfrmLock(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLock"));
    setWindowTitle(QStringLiteral("锁定系统"));
    Label1 = new QLabel(QStringLiteral("当前用户："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setReadOnly(true);
    // The read-only user field takes the button colour as its base, so it does not look like a
    // field that can be typed into.
    FieldColours::setBase(edtUser, edtUser->palette().color(QPalette::Button));
    Label2 = new QLabel(QStringLiteral("用户口令："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd->setEchoMode(QLineEdit::Password);
    // No key filter, unlike the login's: a password set before the password rule may hold what the
    // login does not take (a user logged in automatically), and the lock must not cost him the
    // session. No new password can hold it.
    Animate1 = new QProgressBar(this);
    Animate1->setObjectName(QStringLiteral("Animate1"));
    Animate1->setTextVisible(false);
    Animate1->setMaximumHeight(10);
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setWordWrap(true);
    lblWait->hide();
    m_waitTicks = new QTimer(this);
    m_waitTicks->setInterval(1000);
    connect(m_waitTicks, &QTimer::timeout, this, &TfrmLock::WaitTick);
    TimerCheckIC = new QTimer(this);
    TimerCheckIC->setObjectName(QStringLiteral("TimerCheckIC"));
    // The card poll runs every CardPollInterval (2000 ms). Only FormShow starts it, and only in
    // mode "2".
    TimerCheckIC->setInterval(CardPollInterval);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Animate1, 0, 0, 1, 2);
    layout->addWidget(Label1, 1, 0);
    layout->addWidget(edtUser, 1, 1);
    layout->addWidget(Label2, 2, 0);
    layout->addWidget(edtPasswd, 2, 1);
    layout->addWidget(lblWait, 3, 0, 1, 2);
    // Tab from the password field goes to the user field.
    setTabOrder(edtPasswd, edtUser);
    resize(320, 120);

    // The fields and the dialog itself are filtered, so Enter and Shift+Ctrl+Delete are handled
    // before the line edits see them.
    edtUser->installEventFilter(this);
    edtPasswd->installEventFilter(this);
    installEventFilter(this);
    connect(TimerCheckIC, &QTimer::timeout, this, &TfrmLock::TimerCheckICTimer);
}

void TfrmLock::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program runs FormShow. A spontaneous show, such as a restore from
    // minimised, would otherwise read the mode again and restart the poll.
    if (event->spontaneous())
        return;
    // The dialog is centred over its owner's top-level window when it has one, and otherwise stays
    // where Qt placed it.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->geometry().center() - rect().center());
    try {
        FormShow();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void TfrmLock::FormShow()
{
    edtUser->setText(LoginState.CurUserName);
    // A range of 0..0 turns the progress bar into an indeterminate busy indicator.
    Animate1->setRange(0, 0); // runs
    edtPasswd->setFocus();
    m_mode = readLoginMode();
    if (m_mode == QLatin1String("2"))
        TimerCheckIC->start();
}

bool TfrmLock::CheckUnlock()
{
    // The stored badge number is passed, not the shown name, together with an empty fifth argument
    // and m_cardEmployee. m_cardEmployee stays 0 until a card has been read.
    const int result = CheckUserPassword(*frmDB->qryCmd, LoginState.SystemCode, LoginState.CurUserCardNo,
                                         delphiTrim(edtPasswd->text()), QString(), m_cardEmployee);
    // A result of 0 or below is a refusal code. A positive result that is another employee's ID is
    // also refused, so only the logged-in user unlocks.
    return result > 0 && result == LoginState.CurUserID;
}

int TfrmLock::RetryDelay(int failed, int firstDelayMs)
{
    // With FreeAttempts 3 and 1000 ms, refusals 1 and 2 give 0 ms. Refusal 3 gives 1000, 4 gives
    // 2000, 5 gives 4000, and 9 would give 64000, which is capped to 60000.
    if (failed < FreeAttempts)
        return 0;
    // The shift is capped at 16 and computed in 64 bits, so a very large refusal count cannot
    // overflow before the MaxRetryDelayMs cap applies.
    const int doublings = std::min(failed - FreeAttempts, 16);
    return static_cast<int>(std::min<qint64>(qint64(firstDelayMs) << doublings, MaxRetryDelayMs));
}

bool TfrmLock::Waiting() const
{
    // m_retryAt starts as a zero deadline, so Waiting is false before any refusal.
    return !m_retryAt.hasExpired();
}

void TfrmLock::Refused()
{
    ++m_failed;
    ShowError(QStringLiteral("密码错误！"));
    // The user may try as often as he likes (the open windows keep their work), but each refusal
    // past the first few makes him wait longer before the next check. He may type meanwhile.
    const int delay = RetryDelay(m_failed, FirstRetryDelayMs);
    // A delay of 0 makes a deadline that has already passed, so the next check is not held back.
    m_retryAt = QDeadlineTimer(delay);
    // A check asked for during an earlier wait is dropped, and the user has to ask again.
    m_checkAsked = false;
    edtPasswd->setFocus();
    edtPasswd->selectAll();
    if (delay > 0) {
        // The countdown shows at once. The timer interval is at most one second, so the seconds
        // shown keep up.
        WaitTick();
        m_waitTicks->start(std::min(delay, 1000));
    }
}

void TfrmLock::WaitTick()
{
    // Once the deadline has passed, the countdown stops. A check asked for during the wait is made
    // now, but only while the dialog is shown. std::exchange clears the flag first, so that check
    // runs only once.
    if (!Waiting()) {
        m_waitTicks->stop();
        lblWait->hide();
        if (std::exchange(m_checkAsked, false) && isVisible())
            edtPasswdEnter();
        return;
    }
    // The remaining milliseconds are rounded up to whole seconds: 1500 ms shows 2 seconds, and 1
    // ms shows 1.
    const int seconds = int((m_retryAt.remainingTime() + 999) / 1000);
    lblWait->setText(
        m_checkAsked ? QStringLiteral("已连续输错%1次口令，%2秒后核对所输口令。").arg(m_failed).arg(seconds)
                     : QStringLiteral("已连续输错%1次口令，请等待%2秒后再试。").arg(m_failed).arg(seconds));
    lblWait->show();
    // With under a second left, the next tick is set to land on the deadline rather than up to a
    // second after it. At least 1 ms is kept.
    m_waitTicks->setInterval(int(std::min<qint64>(std::max<qint64>(m_retryAt.remainingTime(), 1), 1000)));
}

void TfrmLock::edtPasswdEnter()
{
    // During a wait the typed password is not checked. The request is remembered and made by
    // WaitTick when the wait ends.
    if (Waiting()) {
        m_checkAsked = true;
        WaitTick();
        return;
    }
    bool unlocked = false;
    try {
        unlocked = CheckUnlock();
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    } catch (const CipherError &e) {
        ShowError(e.message());
        return;
    }
    if (unlocked) {
        // The poll is stopped before accept, so no card read runs after the dialog is done.
        TimerCheckIC->stop();
        accept();
        return;
    }
    Refused();
}

void TfrmLock::TimerCheckICTimer()
{
    // The timer is stopped so that no further timeout queues while the read runs. It is restarted
    // below only while it is still needed.
    TimerCheckIC->stop();
    QString cardNo;
    QString account;
    QString patientId;
    int employee = 0;
    bool read = false;
    try {
        read = ReadStaffCard(QStringLiteral("0"), cardNo, employee, account, patientId);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    if (!read) {
        if (isVisible() && !ApplicationTerminated())
            TimerCheckIC->start();
        return;
    }
    // The card's employee is used in the next CheckUnlock, together with whatever password is
    // typed. A running wait holds that check back as well.
    m_cardEmployee = employee;
    edtPasswdEnter();
    // After a refusal or a held-back check the poll resumes. After acceptance it stays stopped.
    if (isVisible() && result() != QDialog::Accepted && !ApplicationTerminated())
        TimerCheckIC->start();
}

void TfrmLock::reject()
{
    // Escape closes as the close button does: only when the user is proved.
    close();
}

void TfrmLock::closeEvent(QCloseEvent *event)
{
    // When the program is ending, the dialog closes without any check.
    if (ApplicationTerminated()) {
        event->accept();
        return;
    }
    // During a wait the close is refused and remembered as a check, as Enter is.
    if (Waiting()) {
        event->ignore();
        m_checkAsked = true;
        WaitTick();
        return;
    }
    bool unlocked = false;
    try {
        unlocked = CheckUnlock();
    } catch (const DbError &e) {
        // A database error is shown, and the close is then handled as a refusal because unlocked
        // stays false.
        ShowError(e.message());
    }
    if (!unlocked) {
        event->ignore();
        Refused();
        return;
    }
    TimerCheckIC->stop();
    event->accept();
    // done(Accepted) makes exec return Accepted rather than the Rejected that a plain close gives.
    QDialog::done(QDialog::Accepted);
}

bool TfrmLock::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Shift+Ctrl+Delete is not passed on.
        if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ShiftModifier) &&
            (key->modifiers() & Qt::ControlModifier))
            return true;
        // Enter in the user field moves to the password field and does not reach the dialog's
        // default-button handling.
        if (watched == edtUser && isEnter(key)) {
            edtPasswd->setFocus();
            return true;
        }
        if (watched == edtPasswd && isEnter(key)) {
            edtPasswdEnter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
