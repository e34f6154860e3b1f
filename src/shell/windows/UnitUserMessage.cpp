/*
 * Polls on a timer for the logged-in user's unread messages and shows them in a single pop-up.
 * InitMessageTimer reads the poll settings and starts or stops one application-owned QTimer whose
 * timeout runs PollUserMessages. The poll creates the pop-up under frmMain on first use, reopens
 * its qryMsg and lights a blinking tray icon when rows come back. A double-click on the icon calls
 * ShowMessages, which walks the rows through ReadMsgWriteLog, recording each one as read in its
 * own unit of work before moving on. The file-scope QPointers become null when their objects are
 * destroyed, so later calls create them again.
 */
#include "UnitUserMessage.h"

#include "DbError.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "SystemMessageRules.h"
#include "UnitMain.h"
#include "UnitOfWork.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Shares its category name with the viewer's, so one logging rule covers both.
Q_LOGGING_CATEGORY(lcPopup, "ostrel.shell.messages")

constexpr int blinkInterval = 500;

QPointer<QTimer> pollTimer;
QPointer<TFrmUserMessage> popup;

// The tray images: a letter, and the same letter dimmed, shown in turn while messages wait.
QIcon envelope(bool lit)
{
    // The rectangle plus two lines meeting at (8, 9) draw the flap of the envelope.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(lit ? QColor(160, 90, 0) : QColor(120, 120, 120), 1));
    painter.setBrush(lit ? QColor(255, 210, 60) : QColor(220, 220, 220));
    painter.drawRect(QRectF(1.5, 3.5, 13, 9));
    painter.drawLine(QPointF(1.5, 3.5), QPointF(8, 9));
    painter.drawLine(QPointF(14.5, 3.5), QPointF(8, 9));
    return QIcon(pixmap);
}

} // namespace

TFrmUserMessage::TFrmUserMessage(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmUserMessage"));
    setWindowTitle(QStringLiteral("系统消息"));
    // The fixed 280×190 size is what showEvent uses to place the window in the corner.
    setFixedSize(280, 190);
    setAutoFillBackground(true);

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    imgClose = new QToolButton(this);
    imgClose->setObjectName(QStringLiteral("imgClose"));
    imgClose->setText(QStringLiteral("×"));
    imgClose->setToolTip(QStringLiteral("关闭"));
    imgClose->setAutoRaise(true);
    lblSender = new QLabel(this);
    lblSender->setObjectName(QStringLiteral("lblSender"));
    memMessage = new QTextEdit(this);
    memMessage->setObjectName(QStringLiteral("memMessage"));
    memMessage->setReadOnly(true);
    imgNext = new QToolButton(this);
    imgNext->setObjectName(QStringLiteral("imgNext"));
    imgNext->setText(QStringLiteral("下一条"));
    imgNext->setArrowType(Qt::RightArrow);
    imgNext->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    imgNext->setAutoRaise(true);
    imgNext->setEnabled(false);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->addWidget(lblTitle, 0, 0);
    layout->addWidget(imgClose, 0, 1, Qt::AlignRight);
    layout->addWidget(lblSender, 1, 0, 1, 2);
    layout->addWidget(memMessage, 2, 0, 1, 2);
    layout->addWidget(imgNext, 3, 1, Qt::AlignRight);

    // Public because PollUserMessages opens it from outside the class.
    qryMsg = std::make_unique<Query>();
    qryMsg->setObjectName(QStringLiteral("qryMsg"));

    // Index 0 is the lit image and index 1 the dimmed one; the blink alternates between them.
    m_icons[0] = envelope(true);
    m_icons[1] = envelope(false);
    TrayIcon = new QSystemTrayIcon(m_icons[0], this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("系统消息"));
    TimerBlink = new QTimer(this);
    TimerBlink->setObjectName(QStringLiteral("TimerBlink"));
    TimerBlink->setInterval(blinkInterval);

    // Flips the image every blinkInterval, 500 ms, while the timer runs.
    connect(TimerBlink, &QTimer::timeout, this, [this] {
        m_blinkFrame = !m_blinkFrame;
        TrayIcon->setIcon(m_icons[m_blinkFrame ? 1 : 0]);
    });
    // Only a double-click opens the messages; single clicks are ignored.
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            ShowMessages();
    });
    connect(imgNext, &QToolButton::clicked, this, &TFrmUserMessage::ReadMsgWriteLog);
    connect(imgClose, &QToolButton::clicked, this, &TFrmUserMessage::CloseClick);
}

TFrmUserMessage::~TFrmUserMessage() = default;

bool TFrmUserMessage::TrayActive() const
{
    // The icon counts as lit exactly while the blink timer runs, and setTray is what starts and
    // stops it.
    return TimerBlink->isActive();
}

void TFrmUserMessage::setTray(bool lit)
{
    if (lit) {
        TrayIcon->setIcon(m_icons[0]);
        TrayIcon->show();
        TimerBlink->start();
    } else {
        TimerBlink->stop();
        TrayIcon->hide();
    }
}

void TFrmUserMessage::ActivateTray()
{
    setTray(true);
}

void TFrmUserMessage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // At the right edge of the screen, its bottom on the top of the task bar.
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        move(free.right() - width() + 1, free.bottom() - height() + 1);
    }
    // Set on every show, so the title follows the current login.
    lblTitle->setText(LoginState.CurUserName + QStringLiteral("（") + LoginState.CurUserCardNo +
                      QStringLiteral("），您好"));
}

void TFrmUserMessage::ShowMessages()
{
    show();
    raise();
    // A closed query counts as zero, and ReadMsgWriteLog then turns the tray off.
    m_remaining = qryMsg->Active() ? qryMsg->RecordCount() : 0;
    if (qryMsg->Active())
        qryMsg->First();
    ReadMsgWriteLog();
}

void TFrmUserMessage::ReadMessage()
{
    lblSender->setText(qryMsg->FieldByName(QStringLiteral("CZYKSM")).AsString() + QStringLiteral("    ") +
                       qryMsg->FieldByName(QStringLiteral("CZRQ00")).AsString());
    memMessage->setPlainText(qryMsg->FieldByName(QStringLiteral("XXNR00")).AsString());
}

void TFrmUserMessage::WriteMessageLog(const QString &messageNo, const QString &messageSystem)
{
    const MessageRules::Statement s =
        MessageRules::ReadLogStatement(messageNo, messageSystem, LoginState.CurDeptID, LoginState.CurUserID);
    ExecSQLText(s.sql, s.params);
}

void TFrmUserMessage::ReadMsgWriteLog()
{
    if (m_remaining <= 0 || !qryMsg->Active() || qryMsg->Eof()) {
        imgNext->setEnabled(false);
        setTray(false);
        return;
    }
    // With 3 rows: call 1 enables "next", shows row 1 and leaves 2; call 2 leaves 1; call 3
    // disables "next", turns the tray off and leaves 0.
    imgNext->setEnabled(m_remaining > 1);
    // The tray goes off before the last message is recorded, even if recording it then fails.
    if (m_remaining == 1)
        setTray(false);
    ReadMessage();
    try {
        // The record is a unit of work of its own; when it fails only it is undone, never what
        // other windows have pending, and the message stays unread.
        UnitOfWork unit;
        WriteMessageLog(qryMsg->FieldByName(QStringLiteral("XH0000")).AsString(),
                        qryMsg->FieldByName(QStringLiteral("XTDM00")).AsString());
        unit.commit();
    } catch (const DbError &e) {
        qCWarning(lcPopup) << "The message could not be recorded as read:" << e.message();
        // The cursor and the count stay put, so "next" retries the same message.
        imgNext->setEnabled(true);
        return;
    }
    qryMsg->Next();
    --m_remaining;
}

void TFrmUserMessage::CloseClick()
{
    // Closing empties the results; the next poll reopens them, since the window is then hidden.
    qryMsg->Close();
    m_remaining = 0;
    hide();
}

void InitMessageTimer()
{
    Query query;
    const MessageRules::PollSettings settings = MessageRules::ReadPollSettings(query);
    if (!settings.enabled) {
        if (pollTimer)
            pollTimer->stop();
        return;
    }
    // Created once; later calls reuse the same timer, and start() restarts it with the new
    // interval.
    if (!pollTimer) {
        // Started at the login, before the main window exists: the application owns it.
        pollTimer = new QTimer(qApp);
        pollTimer->setObjectName(QStringLiteral("TimerUserMessage"));
        QObject::connect(pollTimer, &QTimer::timeout, qApp, &PollUserMessages);
    }
    pollTimer->start(settings.interval);
}

void StopMessageTimer()
{
    if (pollTimer)
        pollTimer->stop();
}

void PollUserMessages()
{
    // Created hidden, as a child of frmMain; if frmMain is destroyed, popup becomes null and the
    // next poll creates it again.
    if (!popup) {
        popup = new TFrmUserMessage(frmMain);
        popup->hide();
    }
    // While the user reads, the messages he is reading stay as they are.
    if (popup->isVisible())
        return;
    try {
        // Runs even when the tray is already lit; an empty result leaves the tray as it was.
        MessageRules::Open(
            *popup->qryMsg,
            MessageRules::PollStatement(LoginState.SystemCode, LoginState.CurUserID, LoginState.CurDeptID));
        if (!popup->qryMsg->IsEmpty())
            popup->ActivateTray();
    } catch (const DbError &e) {
        // A server that is away is waited for quietly: a later poll connects again.
        if (e.kind() != DbError::Kind::ConnectionLost && e.kind() != DbError::Kind::Unreachable)
            qCWarning(lcPopup) << "The message poll failed:" << e.message();
    }
}

// Both accessors may return nullptr.
QTimer *MessagePollTimer()
{
    return pollTimer;
}

TFrmUserMessage *UserMessageForm()
{
    return popup;
}
