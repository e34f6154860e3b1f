/*
 * The login dialog and the version and input rules it uses. The user types a badge number and a
 * password. Leaving the password field runs edtPasswdExit, which connects with ConnectAndLogin the
 * first time and afterwards only re-checks with CheckUserPassword. On success it runs AfterConnect
 * (clock, instance, version checks, card readers) and fills the department list. BtnOKClick then
 * checks the department and the system rights, stores the user, department and hospital in
 * LoginState, writes the login log and accepts. In card modes TimerCheckIC drives PollCard, which
 * reads a staff card and fills in the badge. With m_switchUser set, the same class is the
 * switch-user window: errors become boxes, the poll keeps running, and only a good login or the
 * program's end closes it.
 */
#include "UnitLogin.h"

#include "ApplicationState.h"
#include "Ciphers.h"
#include "DbError.h"
#include "FieldColours.h"
#include "FileLookup.h"
#include "HisConnection.h"
#include "HisPublic.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "PasswordRule.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "UnitConnect.h"
#include "UnitDB.h"
#include "UnitICCard.h"
#include "UnitLoginLog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using TextUtil::delphiTrim;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The keyboard rule of a field: characters outside it are not taken.
class CharValidator : public QValidator
{
public:
    CharValidator(bool (*accepts)(QChar), QObject *parent) : QValidator(parent), m_accepts(accepts) {}
    // Refusing the whole input when any character fails makes the line edit drop the keystroke or
    // paste that holds it.
    State validate(QString &input, int &) const override
    {
        for (const QChar c : input)
            if (!m_accepts(c))
                return Invalid;
        return Acceptable;
    }

private:
    bool (*m_accepts)(QChar);
};

// The version boxes: an error icon under the caption "警告".
void showVersionBox(const QString &text)
{
    MessageDialogs::Message m;
    m.caption = QStringLiteral("警告");
    m.text = text;
    m.icon = QMessageBox::Critical;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
}

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    // Enter on a focused button presses it; Enter in the fields has its own meaning (see eventFilter).
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(true);
    return b;
}

Query &windowQuery()
{
    // The shared frmDB->qryCmd is returned closed, ready for a new statement. Callers set its SQL
    // and parameters and close it again themselves.
    Query &query = *frmDB->qryCmd;
    query.Close();
    return query;
}

} // namespace

// --- Rules ----------------------------------------------------------------------------------------

QString LoginRules::VersionField(const QString &version, int n)
{
    // A trailing "." is added so that split always leaves an empty last piece, which is then
    // removed: "1.2.3" becomes "1.2.3.", then [1,2,3,""], then [1,2,3].
    QString text = delphiTrim(version);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QStringList fields = text.split(QLatin1Char('.'));
    fields.removeLast(); // after the final "."
    // An n past the end gives the last field: "10.2" with n 3 gives "2". An n of 0 or below gives
    // an empty string through value(-1). An empty version gives "" for every n.
    return fields.value(qMin(n, int(fields.size())) - 1);
}

QString LoginRules::VersionKey(const QString &version)
{
    // Only the part before the first "-" counts: "5.1.7-b2" gives "5.1.7". A shorter version
    // repeats its last field, so "5.1" gives "5.1.1".
    const QString text = version.section(QLatin1Char('-'), 0, 0);
    return VersionField(text, 1) + QLatin1Char('.') + VersionField(text, 2) + QLatin1Char('.') +
           VersionField(text, 3);
}

QString LoginRules::DatabaseVersionError(const QString &databaseVersion)
{
    // "-1" is what CheckDatabaseVersion passes when the version table cannot be read.
    if (databaseVersion == QLatin1String("-1"))
        return QStringLiteral("本软件已升级为对数据库版本的控制") + kCrLf + QStringLiteral("请联系管理员！") +
               kCrLf;
    const QString detail = kCrLf + QStringLiteral("本软件运行要求的数据库版本为：") +
                           AcceptedDatabaseVersions + QStringLiteral("，实际的数据库版本为：") +
                           databaseVersion + QStringLiteral("。");
    // The first two fields, "8.3" for "8.3.130101", must occur in the AcceptedDatabaseVersions
    // text.
    const QString major =
        VersionField(databaseVersion, 1) + QLatin1Char('.') + VersionField(databaseVersion, 2);
    if (!AcceptedDatabaseVersions.contains(major))
        return QStringLiteral("数据库版本错误，软件无法运行，请联系管理员！") + detail;
    // The third field is compared to "120716" as text, not as a number. "130101" passes and
    // "120715" fails. A field that starts with a higher digit, such as "9", passes, and an empty
    // field fails.
    if (QStringLiteral("120716") > VersionField(databaseVersion, 3))
        return QStringLiteral("数据库版本低，软件无法运行，请联系管理员！") + detail;
    // An empty result means the database version is accepted.
    return QString();
}

QString LoginRules::SystemVersionErrorText(const QString &systemVersion)
{
    return QStringLiteral("软件版本错误，软件无法运行，请联系管理员！") + kCrLf +
           QStringLiteral("要求的版本为:") + delphiTrim(systemVersion) + kCrLf +
           QStringLiteral("本软件版本为:") + ProgramVersion + kCrLf + QStringLiteral("测试信息：") +
           TestNumber;
}

QString LoginRules::QueryDatabaseNote(const QString &serverName, const QString &queryServerName)
{
    const QString query = delphiTrim(queryServerName);
    // "N" is the Login.INI default when no query server is named, so the default never produces
    // the note.
    const bool named = !query.isEmpty() && query != QLatin1String("N");
    return named && delphiTrim(serverName) == query ? QStringLiteral("请注意：您当前登录的是查询库!")
                                                    : QString();
}

QString LoginRules::AutoLoginPassword(const QString &iniValue)
{
    // The pattern is an optional 16-hex-digit block, "====", up to three more 16-hex-digit blocks,
    // then "++++". Only a value of that form is decrypted, and any other value is used as a plain
    // password.
    static const QRegularExpression cipherText(
        QStringLiteral("^([0-9A-F]{16})?====([0-9A-F]{16}){0,3}\\+\\+\\+\\+$"));
    if (!cipherText.match(iniValue).hasMatch())
        return iniValue;
    return DecryptSalted(iniValue).text;
}

bool LoginRules::IsBadgeChar(QChar c)
{
    // Only ASCII digits and letters are taken. Other characters, including full-width ones, are
    // refused by the validator.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// --- The window -----------------------------------------------------------------------------------

TfrmLogin::TfrmLogin(QWidget *parent) : TfrmLogin(false, parent)
{
}

TfrmLogin::TfrmLogin(bool switchUser, QWidget *parent) : QDialog(parent), m_switchUser(switchUser)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统友好登陆"));
    // The dialog has no frame, so its own title labels act as its caption.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    Label5 = label(this, "Label5", SystemTitle());
    Label6 = label(this, "Label6", SystemTitle());
    QFont titleFont = Label5->font();
    titleFont.setPointSize(titleFont.pointSize() * 2);
    titleFont.setBold(true);
    Label5->setFont(titleFont);
    Label6->setFont(titleFont);
    Label1 = label(this, "Label1", QStringLiteral("请输入有效的用户名与口令"));
    Label2 = label(this, "Label2", QStringLiteral("用户名"));
    Label3 = label(this, "Label3", QStringLiteral("口  令"));
    Label4 = label(this, "Label4", QStringLiteral("部  门"));
    Label7 = label(this, "Label7", QString());
    Label8 = label(this, "Label8", QString());

    edtUser = new QLineEdit(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    // edtUserKeyPress and edtPasswdKeyPress: the characters each field takes.
    edtUser->setValidator(new CharValidator(LoginRules::IsBadgeChar, edtUser));
    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd->setEchoMode(QLineEdit::Password);
    edtPasswd->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    edtPasswd->setValidator(new CharValidator(PasswordRules::IsPasswordChar, edtPasswd));
    cmbDept = new QComboBox(this);
    cmbDept->setObjectName(QStringLiteral("cmbDept"));
    cmbDept->setEditable(false);
    btnOK = button(this, "btnOK", QStringLiteral("确定(&Y)"));
    btnExit = button(this, "btnExit", QStringLiteral("退出(&X)"));

    TimerCheckIC = new QTimer(this);
    TimerCheckIC->setObjectName(QStringLiteral("TimerCheckIC"));
    // The card poll starts at 300 ms. FormShow and edtPasswdExit set the interval again before
    // each start.
    TimerCheckIC->setInterval(300);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(500);

    // The window's own query, on the main database, is handed to ConnectAndLogin. It gets no
    // database when frmDB does not exist yet.
    qryCmd = std::make_unique<Query>(frmDB ? frmDB->Database1.get() : nullptr);
    qryCmd->setObjectName(QStringLiteral("qryCmd"));

    auto *fields = new QGridLayout;
    fields->addWidget(Label2, 0, 0);
    fields->addWidget(edtUser, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(edtPasswd, 1, 1);
    fields->addWidget(Label4, 2, 0);
    fields->addWidget(cmbDept, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    m_buttons = buttons;
    // The title: Label6 over Label5, which shows as its shadow.
    auto *titles = new QWidget(this);
    Label5->setParent(titles);
    Label6->setParent(titles);
    QPalette shadow = Label5->palette();
    shadow.setColor(QPalette::WindowText, Qt::gray);
    Label5->setPalette(shadow);
    Label5->adjustSize();
    Label6->adjustSize();
    // Label5 sits 2 px right of and below Label6 and is drawn grey beneath it, which gives the
    // shadow.
    Label5->move(2, 2);
    Label6->move(0, 0);
    Label6->raise();
    // The titles are placed by hand rather than by a layout, so the holder's height is set here:
    // the title height plus room for the 2 px offset.
    titles->setMinimumHeight(Label6->sizeHint().height() + 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titles);
    layout->addWidget(Label1);
    layout->addLayout(fields);
    layout->addWidget(Label7);
    layout->addWidget(Label8);
    layout->addLayout(buttons);
    setTabOrder(edtUser, edtPasswd);
    setTabOrder(edtPasswd, cmbDept);
    setTabOrder(cmbDept, btnOK);
    setTabOrder(btnOK, btnExit);
    resize(420, 260);

    // The three fields are filtered so that Enter and Escape are handled by eventFilter before the
    // widgets see them.
    for (QWidget *w : {static_cast<QWidget *>(edtUser), static_cast<QWidget *>(edtPasswd),
                       static_cast<QWidget *>(cmbDept)})
        w->installEventFilter(this);
    // Button clicks run through guarded, so an unexpected error is shown in a box rather than
    // escaping the slot.
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { BtnOKClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, [this] { guarded([this] { btnExitClick(); }); });
    connect(TimerCheckIC, &QTimer::timeout, this, &TfrmLogin::TimerCheckICTimer);
    connect(Timer1, &QTimer::timeout, this, &TfrmLogin::Timer1Timer);
    // The application-wide focus signal is how leaving a field is detected; it drives edtUserExit
    // and edtPasswdExit.
    connect(qApp, &QApplication::focusChanged, this, &TfrmLogin::onFocusChanged);
    // A program-wide termination request closes the dialog as Rejected.
    connect(&ApplicationTerminator::instance(), &ApplicationTerminator::terminateRequested, this,
            [this] { done(QDialog::Rejected); });
}

TfrmLogin::~TfrmLogin() = default;

template <typename Step> void TfrmLogin::guarded(Step step)
{
    // Errors no step expects are shown as the application shows errors; the window stays open.
    try {
        step();
    } catch (const DbError &e) {
        ShowError(e.message());
    } catch (const CipherError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        // Other standard exceptions, such as the std::runtime_error WriteTextFile can raise, are
        // shown by their UTF-8 text.
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show made by the program runs FormShow, so restoring the window does not reset its
    // state.
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TfrmLogin::FormShow()
{
    LoginRecord &s = LoginState;
    // Login.INI is taken from the workstation folder. SERVERNAME and CXKSERVERNAME default to "N".
    const IniFile ini(FileLookup::findInFolder(WorkstationFolder(), QStringLiteral("Login.INI")));
    const QString main = QStringLiteral("MAIN");
    const QString server = ini.readString(main, QStringLiteral("SERVERNAME"), QStringLiteral("N"));
    const QString queryServer = ini.readString(main, QStringLiteral("CXKSERVERNAME"), QStringLiteral("N"));
    Label7->setText(LoginRules::QueryDatabaseNote(server, queryServer));
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    Timer1->start();

    // The per-show state is reset, so a window shown again starts with no counted attempts, no
    // connection and no departments.
    LoginAttempts = 0;
    Connected = false;
    DeptsLoaded = false;
    CardEmployee = 0;
    Label5->setText(SystemTitle());
    Label6->setText(SystemTitle());
    // Login type "1" starts the card poll at once, with the focus in the password field.
    if (s.LoginType == QLatin1String("1")) {
        TimerCheckIC->setInterval(300);
        TimerCheckIC->start();
        edtPasswd->setFocus();
    }
    s.ComputerName = QHostInfo::localHostName();
    DeptNumbers.clear();
    // For an automatic login, the fields are filled from the stored user and password, decrypted
    // when the password is in cipher form. An Enter is then posted to the password field. Its
    // focus move to the department list runs edtPasswdExit through onFocusChanged.
    if (s.AutoLogin == QLatin1String("Y")) {
        edtUser->setText(delphiTrim(s.AutoUser));
        edtPasswd->setText(delphiTrim(LoginRules::AutoLoginPassword(delphiTrim(s.AutoPass))));
        edtPasswd->setFocus();
        postEnter();
    }
}

void TfrmLogin::onFocusChanged(QWidget *old, QWidget *now)
{
    // Leaving a field means moving to another control of this window; a message box taking the
    // focus for a while is not leaving it.
    if (!now || now->window() != this || !isVisible())
        return;
    if (old == edtUser && now != edtUser)
        guarded([this] { edtUserExit(); });
    else if (old == edtPasswd && now != edtPasswd)
        guarded([this] { edtPasswdExit(); });
}

void TfrmLogin::edtUserExit()
{
    // A changed user field drops the connection flag, so the next password exit goes through
    // ConnectAndLogin again.
    Connected = false;
    DeptsLoaded = false;
}

namespace {

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

bool TfrmLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Key preview: the window sees the keys of its fields first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape from any field goes to FormKeyDown and is consumed, so QDialog does not reject
        // the dialog on it.
        if (key->key() == Qt::Key_Escape) {
            FormKeyDown(key);
            return true;
        }
        // Both text fields take Enter as a move to the next control; other keys pass through.
        if (watched == edtUser || watched == edtPasswd)
            return edtUserKeyDown(key);
        if (watched == cmbDept)
            return cmbDeptKeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmLogin::edtUserKeyDown(QKeyEvent *key)
{
    // Enter moves on to the next control.
    if (!isEnter(key))
        return false;
    // The move follows the tab order: user, password, department, OK, Exit.
    focusNextChild();
    return true;
}

bool TfrmLogin::cmbDeptKeyDown(QKeyEvent *key)
{
    // Enter confirms.
    if (!isEnter(key))
        return false;
    // Enter in the department list acts as the OK button.
    guarded([this] { BtnOKClick(); });
    return true;
}

void TfrmLogin::keyPressEvent(QKeyEvent *event)
{
    // An Escape that reaches the dialog itself is handled the same way, instead of by QDialog's
    // reject.
    if (event->key() == Qt::Key_Escape) {
        FormKeyDown(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmLogin::FormKeyDown(QKeyEvent *event)
{
    event->accept();
    if (m_switchUser)
        return; // the switch-user window is left only by a good login
    if (AskQuestion(QStringLiteral("真得要退出该系统吗?"), QStringLiteral("退出系统")))
        terminateAndClose();
}

void TfrmLogin::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Enters posted while the window was inactive are delivered once it is active again, each as
    // its own queued call.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        for (; m_pendingEnters > 0; --m_pendingEnters)
            QMetaObject::invokeMethod(this, &TfrmLogin::deliverEnter, Qt::QueuedConnection);
    }
}

void TfrmLogin::postEnter()
{
    // The call is queued so that the Enter arrives after the current event, such as FormShow, has
    // finished. While the window is inactive the Enter is only counted, and changeEvent sends it
    // later.
    if (isActiveWindow())
        QMetaObject::invokeMethod(this, &TfrmLogin::deliverEnter, Qt::QueuedConnection);
    else
        ++m_pendingEnters;
}

void TfrmLogin::deliverEnter()
{
    // An Enter is dropped when the window is hidden or the program is ending.
    if (!isVisible() || ApplicationTerminated())
        return;
    QWidget *target = focusWidget();
    if (!target)
        return;
    // A synthetic Return press is sent to the focused control, so it takes the same eventFilter
    // path as a typed Enter.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

void TfrmLogin::setBadgeEditable(bool editable)
{
    edtUser->setReadOnly(!editable);
    // When the badge field is read-only it takes the button colour; when editable it is white.
    FieldColours::setBase(edtUser,
                          editable ? QColor(Qt::white) : QApplication::palette().color(QPalette::Button));
}

void TfrmLogin::focusAndSelect(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

void TfrmLogin::terminateAndClose(Ending ending)
{
    LoginState.LoginOK = false;
    // LoginOK is cleared first, so FormCloseQuery lets the window close without asking.
    TerminateApplication(ending); // closes this window too
    done(QDialog::Rejected);
}

void TfrmLogin::edtPasswdExit()
{
    LoginRecord &s = LoginState;
    Label8->clear();
    DeptsLoaded = false;
    const QString badge = delphiTrim(edtUser->text());
    const QString password = delphiTrim(edtPasswd->text());
    // With no badge no check is made, and the focus returns to the user field.
    if (badge.isEmpty()) {
        focusAndSelect(edtUser);
        return;
    }
    // Only an exit with a password counts as an attempt; leaving an empty password field does not.
    if (!password.isEmpty())
        ++LoginAttempts;
    // The count starts at 0, so this fires on the sixth password entered, and the program then
    // ends as failed.
    if (LoginAttempts >= 6) {
        ShowError(QStringLiteral("五次登录不成功,退出系统!"));
        EndAfterFailedAttempts();
        terminateAndClose(Ending::Failed);
        return;
    }
    // The upper-case badge is kept in LoginState. "SUPER" is refused here, before any check.
    s.LoginNameUpper = BadgeUpper(badge);
    if (s.LoginNameUpper == QLatin1String("SUPER")) {
        ShowCheckMessage(QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
        return;
    }

    // Once connected, only the password is checked, on the open connection. Otherwise
    // ConnectAndLogin opens the databases and checks in one step.
    if (Connected) {
        s.CurUserID =
            CheckUserPassword(*frmDB->qryCmd, s.SystemCode, badge, password, QString(), CardEmployee);
    } else {
        s.CurUserID = ConnectAndLogin(*frmDB->Database1, *frmDB->DBHis, *qryCmd, *frmDB->qryCmd, s.SystemCode,
                                      SystemTitle(), badge, password, CardEmployee);
    }
    // Either path may end the program, and nothing more is done after that.
    if (ApplicationTerminated())
        return;
    const int result = s.CurUserID;
    if (result > 0) {
        Connected = true;
        // AfterGoodCheck (clock, instance, versions, card readers) runs after every successful
        // check, not only the first.
        AfterGoodCheck();
        if (ApplicationTerminated())
            return;
    }
    if (m_switchUser) {
        // Still connected after a refusal, unless the check closed the connection again.
        Connected = result != LoginNoConnection && frmDB->DBHis->isOpen();
    }
    // The switch-user window polls for a card all the time it is open.
    auto stopCardPoll = [this] {
        if (!m_switchUser)
            TimerCheckIC->stop();
    };

    switch (result) {
    case LoginUserWrong:
    case LoginWrongPassword:
        // LoginType "0" is the password mode, and the badge field becomes editable again.
        s.LoginType = QStringLiteral("0");
        ShowCheckMessage(result == LoginUserWrong ? QStringLiteral("用户名错误！")
                                                  : QStringLiteral("密码错误！"));
        setBadgeEditable(true);
        focusAndSelect(edtUser);
        stopCardPoll();
        break;
    case LoginNoConnection:
        // Only the switch-user window shows a message for this code here.
        if (!m_switchUser)
            ShowCheckMessage(QStringLiteral("用户名或密码错误！"));
        setBadgeEditable(true);
        focusAndSelect(edtUser);
        stopCardPoll();
        break;
    case LoginNotStaffCard:
    case LoginWrongCardPassword:
    case LoginNotStaffCardAlone:
        // Card codes switch to a card mode: "2" for a card alone, "1" otherwise. The badge field
        // is locked because the card read fills it in.
        s.LoginType = result == LoginNotStaffCardAlone ? QStringLiteral("2") : QStringLiteral("1");
        ShowCheckMessage(result == LoginWrongCardPassword ? QStringLiteral("密码错误！")
                                                          : QStringLiteral("不是合法的员工卡！"));
        setBadgeEditable(false);
        // After "not a staff card" the password is selected for retyping. The other two codes only
        // move the focus.
        if (result == LoginNotStaffCard)
            focusAndSelect(edtPasswd);
        else
            edtPasswd->setFocus();
        if (!m_switchUser) {
            // After a wrong card password the poll waits 2000 ms, and otherwise 300 ms.
            TimerCheckIC->setInterval(result == LoginWrongCardPassword ? 2000 : 300);
            TimerCheckIC->start();
        }
        break;
    default:
        stopCardPoll();
        // Any other negative code, and 99999999, gets the generic refusal. In the login window it
        // is shown only while Label8 is still empty.
        if (result < 0 || result == 99999999) {
            if (m_switchUser || Label8->text().isEmpty())
                ShowCheckMessage(QStringLiteral("用户名或密码错误！"));
        } else {
            // A positive employee ID fills the department list.
            LoadDepartments();
        }
        break;
    }
}

void TfrmLogin::ShowCheckMessage(const QString &text)
{
    // The switch-user window shows the text in a box; the login window writes it into Label8.
    if (m_switchUser)
        ShowError(text);
    else
        Label8->setText(text);
}

void TfrmLogin::AfterGoodCheck()
{
    AfterConnect();
}

void TfrmLogin::EndAfterFailedAttempts()
{
}

void TfrmLogin::AfterConnect()
{
    // The order matters: the version checks may end the program, and the card readers are prepared
    // only when it goes on.
    SyncLocalTime();
    ReadDbInstance();
    CheckProgramVersion();
    if (ApplicationTerminated())
        return;
    PrepareCardReaders();
}

void TfrmLogin::ReadDbInstance()
{
    Query &query = windowQuery();
    // V$INSTANCE is Oracle's view of the running instance. Without a row, the host becomes "HIS"
    // and the instance name keeps its previous value.
    query.SetSQL(QStringLiteral(" Select INSTANCE_NAME,HOST_NAME from V$INSTANCE"));
    query.Open();
    if (query.IsEmpty()) {
        LoginState.DbHostName = QStringLiteral("HIS");
    } else {
        LoginState.DbInstanceName = query.FieldByName(QStringLiteral("INSTANCE_NAME")).AsString();
        LoginState.DbHostName = query.FieldByName(QStringLiteral("HOST_NAME")).AsString();
    }
    query.Close();
}

void TfrmLogin::CheckDatabaseVersion()
{
    QString version;
    try {
        Query &query = *frmDB->qryGeneral;
        query.Close();
        query.SetSQL(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE ROWNUM = 1"));
        query.Open();
        // An empty table gives an empty version to DatabaseVersionError; an unreadable one gives
        // "-1" below.
        version = query.IsEmpty() ? QString() : query.Fields(0).AsString();
        query.Close();
    } catch (const DbError &) {
        version = QStringLiteral("-1");
    }
    const QString error = LoginRules::DatabaseVersionError(version);
    if (error.isEmpty())
        return;
    showVersionBox(error);
    // The box is shown and then the program ends as failed. Callers check ApplicationTerminated
    // after this.
    TerminateApplication(Ending::Failed);
}

void TfrmLogin::CheckProgramVersion()
{
    LoginRecord &s = LoginState;
    CheckDatabaseVersion();
    if (ApplicationTerminated())
        return;
    Query &query = windowQuery();
    query.SetSQL(QStringLiteral(" Select XTBB00,BBXH00,BMXZ00 from XT_YYXT00 where XTDM00=:XTDM00"));
    query.setParam(QStringLiteral("XTDM00"), s.SystemCode);
    query.Open();
    if (!query.IsEmpty()) {
        // Each character of BMXZ00 is one department kind code for LoadDepartments; an empty value
        // means no kind filter.
        DeptKinds = query.FieldByName(QStringLiteral("BMXZ00")).AsString();
        s.DbSystemVersion = query.FieldByName(QStringLiteral("XTBB00")).AsString();
    }
    query.Close();

    const bool sameKey = delphiTrim(LoginRules::VersionKey(s.DbSystemVersion)) ==
                         delphiTrim(LoginRules::VersionKey(LoginRules::ProgramVersion));
    // With VersionMark "Y" no box is shown either way; a matching version turns the mark into "N".
    if (s.VersionMark == QLatin1String("Y")) {
        if (sameKey)
            s.VersionMark = QStringLiteral("N");
        return;
    }
    if (sameKey)
        return;
    // A listed tolerated system version goes on with VersionMark "Z" instead of ending the
    // program.
    if (LoginRules::ToleratedSystemVersions.contains(delphiTrim(s.DbSystemVersion))) {
        s.VersionMark = QStringLiteral("Z");
        return;
    }
    const QString text = LoginRules::SystemVersionErrorText(s.DbSystemVersion);
    // The log goes into the current directory, named "error" plus the time to the second, then
    // ".log".
    const QString path = QDir::current().filePath(
        QStringLiteral("error") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) +
        QStringLiteral(".log"));
    QFile file(path);
    const QByteArray bytes = text.toUtf8() + "\r\n";
    // A log that cannot be written is only warned about; the box and the end of the program still
    // follow.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qWarning("Cannot write the version error log %s", qPrintable(path));
    // The box text uses plain newlines in place of the CR LF pairs written to the log.
    showVersionBox(QString(text).replace(kCrLf, QStringLiteral("\n")));
    TerminateApplication(Ending::Failed);
}

void TfrmLogin::LoadDepartments()
{
    const LoginRecord &s = LoginState;
    const QString badge = BadgeUpper(delphiTrim(edtUser->text()));
    // This subquery finds the active (CZBZ00='1') employee by upper-case badge; it is used in
    // several places below.
    const QString user =
        QStringLiteral("YGBH00=(select YGBH00 from BM_YGBM00 where CZBZ00='1' and Upper(XKH000)=:XKH000)");
    // When kinds are configured, the departments come from the user's rights in VW_XT_YHBMQX,
    // filtered by kind. Otherwise only the employee's own department is listed.
    const bool byKinds = !DeptKinds.isEmpty();
    QVariantHash params{{QStringLiteral("XTDM00"), s.SystemCode}, {QStringLiteral("XKH000"), badge}};

    QString sql = QStringLiteral(" Select a.BMMC00,a.BMBH00 from BM_BMBM00 a  ");
    if (byKinds)
        sql += QStringLiteral(",(Select BMBH00,PLXH00 from VW_XT_YHBMQX where XTDM00=:XTDM00 and ") + user +
               QStringLiteral(") b");
    sql += QStringLiteral(" where a.FLAG00='1'  ");
    if (byKinds) {
        QStringList kinds;
        // Each kind character is bound as its own parameter: "12" gives "in (:BMXZ0,:BMXZ1)" with
        // "1" and "2".
        for (int i = 0; i < DeptKinds.size(); ++i) {
            const QString name = QStringLiteral("BMXZ%1").arg(i);
            kinds << QLatin1Char(':') + name;
            params.insert(name, QString(DeptKinds.at(i)));
        }
        sql += QStringLiteral(" and a.BMBH00=b.BMBH00 ");
        sql += QStringLiteral(" and  a.BMXZ00 in (") + kinds.join(QLatin1Char(',')) + QLatin1Char(')');
        // LoginDeptFilter, and DeptOnly when it is not "0", each narrow the list to one
        // department.
        if (!s.LoginDeptFilter.isEmpty()) {
            sql += QStringLiteral(" and a.BMBH00=:XZDLBM");
            params.insert(QStringLiteral("XZDLBM"), delphiTrim(s.LoginDeptFilter));
        }
        sql += QStringLiteral(" and a.BMBH00 in (Select BMBH00 from VW_XT_YHBMQX where XTDM00=:XTDM00 and ") +
               user + QLatin1Char(')');
        if (s.DeptOnly != QLatin1String("0")) {
            sql += QStringLiteral(" and a.BMBH00 =:DEPTONLY");
            params.insert(QStringLiteral("DEPTONLY"), s.DeptOnly);
        }
    } else {
        sql += QStringLiteral(
            " and a.BMBH00=(select BMBH00 from BM_YGBM00 where CZBZ00='1' and Upper(XKH000)=:XKH000)");
    }
    // The hospital filter applies in both branches.
    if (!s.ConfiguredHospitalID.isEmpty()) {
        sql += QStringLiteral(" AND a.YYID00=:YYID00 ");
        params.insert(QStringLiteral("YYID00"), s.ConfiguredHospitalID);
    }
    sql += byKinds ? QStringLiteral(" order by b.PLXH00,a.BH0000") : QStringLiteral(" order by a.BH0000");

    Query &query = windowQuery();
    query.SetSQL(sql);
    // Every parameter is bound by name after the SQL is set, so the hash's order does not matter.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    cmbDept->clear();
    DeptNumbers.clear();
    for (query.First(); !query.Eof(); query.Next()) {
        cmbDept->addItem(query.FieldByName(QStringLiteral("BMMC00")).AsString());
        // DeptNumbers runs parallel to the combo items by index, and SetLoginValues relies on
        // this.
        DeptNumbers.append(int(query.FieldByName(QStringLiteral("BMBH00")).AsInteger()));
    }
    query.Close();
    if (cmbDept->count() > 0)
        cmbDept->setCurrentIndex(0);
    DeptsLoaded = true;
    // With a single department, or an automatic login in the login window, two Enters are posted.
    // Each goes to the focused control, and an Enter on cmbDept runs BtnOKClick.
    if (cmbDept->count() == 1 || (!m_switchUser && s.AutoLogin == QLatin1String("Y"))) {
        postEnter();
        postEnter();
    }
}

bool TfrmLogin::CheckDepartment()
{
    // The shown text must be one of the items; with an empty list the check fails.
    if (cmbDept->findText(cmbDept->currentText(), Qt::MatchExactly) >= 0)
        return true;
    ShowCheckMessage(m_switchUser ? QStringLiteral(" 请选择正确的部门！")
                                  : QStringLiteral("请选择正确的部门！"));
    return false;
}

bool TfrmLogin::CheckSystemRight()
{
    const QString user =
        QStringLiteral("(select YGBH00  from BM_YGBM00 where CZBZ00='1' and Upper(XKH000)=:XKH000)");
    Query &query = windowQuery();
    // Any row grants access. The dual row comes when the typed badge is exactly 'super'; this one
    // is not upper-cased. Otherwise a row comes from a system right via the user's ZBDM00 codes,
    // or from a module right in VW_XT_YHMKQX.
    query.SetSQL(
        QStringLiteral(" Select ") + (m_switchUser ? QStringLiteral("'00'") : QStringLiteral("'0'")) +
        QStringLiteral(" as XTDM00 from dual where :BADGE='super' union "
                       " Select XTDM00 from XT_ZBQX00 where XTDM00=:XTDM00 and ZBDM00 in ("
                       " Select ZBDM00 from VW_XT_YHZB00 where YGBH00=") +
        user +
        QStringLiteral(") union  select XTDM00 from VW_XT_YHMKQX A where XTDM00=:XTDM00 and  YGBH00=") +
        user + QLatin1Char(' '));
    query.setParam(QStringLiteral("BADGE"), delphiTrim(edtUser->text()));
    query.setParam(QStringLiteral("XTDM00"), LoginState.SystemCode);
    query.setParam(QStringLiteral("XKH000"), BadgeUpper(delphiTrim(edtUser->text())));
    query.Open();
    const bool allowed = !query.IsEmpty();
    query.Close();
    if (!allowed)
        ShowCheckMessage(QStringLiteral("该员工无权操作该系统！"));
    return allowed;
}

void TfrmLogin::SetLoginValues()
{
    LoginRecord &s = LoginState;
    Query &query = windowQuery();
    query.SetSQL(QStringLiteral("select ZWXM00,XKH000 from BM_YGBM00 where YGBH00=:YGBH00"));
    query.setParam(QStringLiteral("YGBH00"), s.CurUserID);
    query.Open();
    if (!query.IsEmpty()) {
        s.CurUserName = delphiTrim(query.FieldByName(QStringLiteral("ZWXM00")).AsString());
        s.CurUserCardNo = delphiTrim(query.FieldByName(QStringLiteral("XKH000")).AsString());
    }
    query.Close();

    // When the text is not found, index 0 is used. DeptNumbers.value gives 0 for an index outside
    // the list.
    const int index = qMax(0, cmbDept->findText(cmbDept->currentText(), Qt::MatchExactly));
    s.CurDeptName = delphiTrim(cmbDept->itemText(index));
    s.CurDeptID = DeptNumbers.value(index);
    if (m_switchUser) {
        // The hospital stays as the first login read it.
        SetDllSessionParams();
        return;
    }

    // Rows with flag00 '1' come before those with '0', and only the first row is read.
    query.SetSQL(QStringLiteral(" Select * From XT_YYXX00 where flag00 in ('0','1') order by flag00 desc"));
    query.Open();
    // Without a hospital row, fixed values are used, including ID 990001, the same ID as
    // CardFileHospitalID.
    if (query.IsEmpty()) {
        s.HospitalName = QStringLiteral("Pendrake");
        s.HospitalID = QStringLiteral("990001");
        s.HospitalShortName = QStringLiteral("Pendrake");
    } else {
        s.HospitalName = query.FieldByName(QStringLiteral("YYQC00")).AsString();
        s.HospitalID = query.FieldByName(QStringLiteral("YYID00")).AsString();
        s.HospitalShortName = query.FieldByName(QStringLiteral("YYJC00")).AsString();
    }
    query.Close();
    // After a first login, the voice and LED display program gets a mode "0" request with no text.
    VoiceShowSend(QStringLiteral("0"), QString());
}

void TfrmLogin::BtnOKClick()
{
    if (ApplicationTerminated())
        return; // a click let go after the box that ended the program confirms nothing
    LoginRecord &s = LoginState;
    s.LoginOK = false;
    if (delphiTrim(edtUser->text()).isEmpty()) {
        ShowCheckMessage(QStringLiteral("请输入用户名（胸卡号）！"));
        return;
    }
    if (!DeptsLoaded && m_switchUser)
        return; // the switch-user window checks the password only when the field is left
    // In the login window, OK pressed before the password was checked runs the check now.
    if (!DeptsLoaded) {
        edtPasswd->setFocus();
        edtPasswdExit();
        if (ApplicationTerminated())
            return;
    }
    // An empty department, because the check failed or the user has none, sends the focus back.
    if (delphiTrim(cmbDept->currentText()).isEmpty()) {
        focusAndSelect(m_switchUser ? edtPasswd : edtUser);
        return;
    }
    if (!CheckDepartment() || !CheckSystemRight())
        return;
    SetLoginValues();
    if (m_switchUser)
        WriteLogoutTime(); // the previous user's login record is closed
    // WriteLoginLog and CheckWorkstation can each refuse, and LoginOK then stays false.
    if (!WriteLoginLog())
        return;
    if (!CheckWorkstation())
        return;
    // The system parameters are created once, for the system code, and kept for later logins.
    if (!SysParams)
        SysParams = std::make_unique<Tparameter>(s.SystemCode);
    if (m_switchUser)
        s.LoginNameUpper = BadgeUpper(delphiTrim(edtUser->text()));
    s.LoginOK = true;
    accept();
}

void TfrmLogin::btnExitClick()
{
    if (AskQuestion(QStringLiteral("    要退出该系统吗?   "), QStringLiteral("确认"))) {
        terminateAndClose();
        return;
    }
    focusAndSelect(LoginState.LoginType != QLatin1String("0") ? edtPasswd : edtUser);
}

bool TfrmLogin::FormCloseQuery()
{
    // Once logged in, or while the program ends, closing is allowed without asking.
    if (LoginState.LoginOK || ApplicationTerminated())
        return true;
    if (m_switchUser)
        return false; // only a good login closes the switch-user window
    return AskQuestion(QStringLiteral("真得要退出该系统吗?"), QStringLiteral("退出系统"));
}

void TfrmLogin::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmLogin::done(int result)
{
    if (m_switchUser && result != QDialog::Accepted && !LoginState.LoginOK && !ApplicationTerminated())
        return; // the switch-user window ends only with a good login or with the program
    // FormClose stops the timers and clears the state before QDialog::done hides the window.
    FormClose();
    QDialog::done(result);
}

void TfrmLogin::FormClose()
{
    // Nothing polls or blinks once the window is closed.
    TimerCheckIC->stop();
    Timer1->stop();
    // Pending Enters are dropped, so none reaches a window that is shown again.
    m_pendingEnters = 0;
    DeptNumbers.clear();
}

void TfrmLogin::TimerCheckICTimer()
{
    // The poll is stopped while it runs. PollCard restarts it only after a failed read.
    TimerCheckIC->stop();
    guarded([this] { PollCard(); });
}

void TfrmLogin::PollCard()
{
    LoginRecord &s = LoginState;
    // Without a connection, "0" and "0" are used as badge and password; the result code gives the
    // login mode.
    if (!Connected) {
        s.CurUserID = ConnectAndLogin(*frmDB->Database1, *frmDB->DBHis, *qryCmd, *frmDB->qryCmd, s.SystemCode,
                                      SystemTitle(), QStringLiteral("0"), QStringLiteral("0"));
        // Connected is set before the result is read; only LoginNoConnection resets it.
        Connected = true;
        if (ApplicationTerminated())
            return;
        switch (s.CurUserID) {
        case LoginUserWrong:
            s.LoginType = QStringLiteral("0");
            setBadgeEditable(true);
            edtUser->setFocus();
            return;
        case LoginNoConnection:
            Connected = false;
            return;
        case LoginNotStaffCard:
        case LoginWrongCardPassword:
        case LoginNotStaffCardAlone:
            // This matches edtPasswdExit's card codes: "2" for a card alone, "1" otherwise, and
            // the badge field is locked.
            s.LoginType = s.CurUserID == LoginNotStaffCardAlone ? QStringLiteral("2") : QStringLiteral("1");
            setBadgeEditable(false);
            focusAndSelect(edtPasswd);
            break;
        case LoginWrongPassword:
            s.LoginType = QStringLiteral("0");
            setBadgeEditable(true);
            edtPasswd->setFocus();
            return;
        default:
            break;
        }
    }
    // Every poll that gets here runs AfterGoodCheck again, including its version checks and the
    // reader set-up.
    AfterGoodCheck();
    if (ApplicationTerminated())
        return;
    // Only the card modes go on to read a card.
    if (s.LoginType != QLatin1String("1") && s.LoginType != QLatin1String("2"))
        return;

    // OK is disabled and pending events are processed first, so the disabled button and the focus
    // show before the read blocks.
    btnOK->setEnabled(false);
    TimerCheckIC->stop();
    edtPasswd->setFocus();
    QCoreApplication::processEvents();
    QString cardNo;
    QString account;
    QString patientId;
    int employee = 0;
    // Without a card the poll tries again after 2000 ms. After a card read it stays stopped.
    if (!ReadStaffCard(QStringLiteral("0"), cardNo, employee, account, patientId)) {
        TimerCheckIC->setInterval(2000);
        TimerCheckIC->start();
        return;
    }
    // The card's employee becomes the current user and goes into the next password check as
    // CardEmployee.
    s.CurUserID = employee;
    CardEmployee = employee;

    Query &query = windowQuery();
    query.SetSQL(QStringLiteral(" Select XKH000 from BM_YGBM00 where YGBH00=:ygbh"));
    query.setParam(QStringLiteral("ygbh"), s.CurUserID);
    query.Open();
    // The badge comes from the card's employee. An unknown employee leaves the field empty and
    // editable.
    if (query.IsEmpty()) {
        edtUser->clear();
        edtUser->setReadOnly(false);
    } else {
        edtUser->setText(delphiTrim(query.Fields(0).AsString()));
        edtUser->setReadOnly(true);
    }
    query.Close();
    btnOK->setEnabled(true);
}

void TfrmLogin::Timer1Timer()
{
    // The title cycles through three colours, one step per Timer1 tick (500 ms).
    static const Qt::GlobalColor colours[] = {Qt::blue, Qt::darkCyan, Qt::red};
    QPalette palette = Label6->palette();
    palette.setColor(QPalette::WindowText, colours[m_colourStep]);
    Label6->setPalette(palette);
    m_colourStep = (m_colourStep + 1) % 3;
}

bool ExecuteLogin()
{
    // The dialog runs modally, and the outcome is read from LoginState.LoginOK, which only
    // BtnOKClick sets.
    TfrmLogin form;
    MessageDialogs::execDialog(form);
    return LoginState.LoginOK;
}
