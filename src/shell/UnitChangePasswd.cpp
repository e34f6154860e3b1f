/*
 * Holds the password rules and the two dialogs that use them. PasswordRules checks an old password
 * against its hash in BM_YGBM00 or IC_YHXX00 and stores a new hash inside a unit of work. It also
 * reads the validity period (DLXTMMXQ in XT_XTCS00) and the date the login password was last
 * confirmed. TfrmChangePasswd changes the login, IC card or second password after the old one is
 * checked. TFrmConfirmpasswd forces a new login password when CheckPasswordExpiry finds the period
 * over. Both dialogs refuse entries that differ or that NewPasswordRefusal rejects, and both move
 * focus on Enter through an event filter.
 */
#include "UnitChangePasswd.h"

#include "Ciphers.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "Query.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitOfWork.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <stdexcept>

using TextUtil::delphiTrim;

namespace {

QLineEdit *passwordEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setEchoMode(QLineEdit::Password);
    // The style sheet gives the mask character as a code point, replacing the platform's default
    // mask.
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    return edit;
}

QLabel *label(QWidget *parent, const char *name, const char *text)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

bool isEnter(const QEvent *event)
{
    // Only key presses count, so the release of the same key passes through.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The first column of the first row, or nothing.
bool hasRow(const QString &sql, const QVariantHash &params)
{
    // qryCmd is shared. It is closed first, dropping any result it held, and closed again after
    // the check.
    Query &query = *frmDB->qryCmd;
    query.Close();
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    // Only whether a row exists is used; no column is read.
    const bool found = !query.IsEmpty();
    query.Close();
    return found;
}

// A new password the login could not take is refused, naming the character; the user types the new
// password anew, twice (the fields show only stars).
bool refusedByTheRule(const QString &newPassword, QLineEdit *newEdit, QLineEdit *againEdit)
{
    // An empty refusal text means the rule accepts the password.
    const QString refusal = PasswordRules::NewPasswordRefusal(newPassword);
    if (refusal.isEmpty())
        return false;
    ShowError(refusal);
    newEdit->clear();
    againEdit->clear();
    newEdit->setFocus();
    return true;
}

// The cause (a full disk, a database that cannot be written, ...) follows in the user's words.
void showSaveFailure(const DbError &e)
{
    ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("修改密码失败！") + e.message(), e.sql());
}

} // namespace

// --- Rules ----------------------------------------------------------------------------------------

PasswordRules::Target PasswordRules::FirstChoiceTarget(const QString &loginType)
{
    // Only the exact text "IC" selects the card password. Any other value, empty included, selects
    // the login password.
    return loginType == QLatin1String("IC") ? Target::CardPassword : Target::LoginPassword;
}

bool PasswordRules::OldPasswordMatches(Target target, int employee, const QString &oldPassword)
{
    // The password is hashed together with the employee number, and the queries compare that hash
    // with the stored column.
    const QVariantHash params{{QStringLiteral("YGBH00"), employee},
                              {QStringLiteral("HASH"), HashUserPassword(employee, oldPassword)}};
    switch (target) {
    case Target::LoginPassword:
        return hasRow(QStringLiteral(" Select 1  from BM_YGBM00 where YGBH00=:YGBH00 and YHKL00=:HASH"),
                      params);
    case Target::SecondPassword:
        return hasRow(QStringLiteral(" Select 1  from BM_YGBM00 where YGBH00=:YGBH00 and YHKL01=:HASH"),
                      params);
    case Target::CardPassword:
        // Only cards whose status ZT0000 is '1' can match.
        return hasRow(
            QStringLiteral(" Select * from IC_YHXX00 where ZT0000='1' and YGBH00=:YGBH00 and ICKMM0=:HASH"),
            params);
    }
    // Reached only for a target value outside the three enumerators.
    return false;
}

void PasswordRules::StorePassword(Target target, int employee, const QString &newPassword)
{
    const QVariantHash params{{QStringLiteral("YGBH00"), employee},
                              {QStringLiteral("HASH"), HashUserPassword(employee, newPassword)}};
    // All three updates run inside this unit. If ExecSQLText throws, commit is never reached.
    UnitOfWork unit;
    switch (target) {
    case Target::LoginPassword:
        // A new login password starts a new validity period.
        ExecSQLText(QStringLiteral(" Update BM_YGBM00 set YHKL00=:HASH,MMQRRQ=to_char(sysdate,'YYYYMMDD') "
                                   "where YGBH00=:YGBH00"),
                    params);
        break;
    case Target::SecondPassword:
        ExecSQLText(QStringLiteral(" Update BM_YGBM00 set YHKL01=:HASH where YGBH00=:YGBH00"), params);
        break;
    case Target::CardPassword:
        // The card password is set on every IC_YHXX00 row of the employee, whatever the row's
        // status.
        ExecSQLText(QStringLiteral(" Update IC_YHXX00 set ICKMM0=:HASH where YGBH00=:YGBH00"), params);
        break;
    }
    unit.commit();
}

int PasswordRules::ValidDays()
{
    Query &query = GeneralQuery(QStringLiteral("select VALUE0 from XT_XTCS00 WHERE NAME00='DLXTMMXQ'"));
    query.Open();
    // A missing row counts as "0", which CheckPasswordExpiry treats as no expiry at all.
    const QString value = query.IsEmpty() ? QStringLiteral("0") : query.Fields(0).AsString();
    query.Close();
    int days = 0;
    // A non-integer value raises std::runtime_error rather than DbError, so handlers written for
    // DbError do not catch it.
    if (!NumberText::tryStrToInt(value, &days))
        throw std::runtime_error(
            QStringLiteral("参数DLXTMMXQ的值“%1”不是有效的整数").arg(value).toStdString());
    return days;
}

QString PasswordRules::ConfirmedDate(int employee)
{
    Query &query =
        GeneralQuery(QStringLiteral("select nvl(MMQRRQ,'') AS MMQRRQ from BM_YGBM00 WHERE YGBH00=:YGBH00"));
    query.setParam(QStringLiteral("YGBH00"), employee);
    query.Open();
    const QString date = query.IsEmpty() ? QString() : query.Fields(0).AsString();
    query.Close();
    return date;
}

bool PasswordRules::StillValid(int validDays, const QString &confirmed, const QString &today)
{
    const QString format = QStringLiteral("yyyyMMdd");
    // Both texts must be in yyyyMMdd form. An empty or malformed one makes the password count as
    // expired.
    const QDate set = QDate::fromString(delphiTrim(confirmed), format);
    const QDate now = QDate::fromString(today, format);
    if (!set.isValid() || !now.isValid())
        return false;
    // With 90 valid days, a password set 89 days ago is still valid and one set 90 days ago is
    // not. On the day it is set, daysTo gives 0.
    return validDays > set.daysTo(now);
}

// --- TfrmChangePasswd -----------------------------------------------------------------------------

TfrmChangePasswd::TfrmChangePasswd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePasswd"));
    setWindowTitle(QStringLiteral("修改密码"));
    Label1 = label(this, "Label1", "旧密码：");
    Label2 = label(this, "Label2", "新密码：");
    Label3 = label(this, "Label3", "再确认：");
    edtOldPasswd = passwordEdit(this, "edtOldPasswd");
    edtNewPasswd = passwordEdit(this, "edtNewPasswd");
    edtAgainPasswd = passwordEdit(this, "edtAgainPasswd");
    RBtnDLMM = new QRadioButton(QStringLiteral("登录密码"), this);
    RBtnDLMM->setObjectName(QStringLiteral("RBtnDLMM"));
    // The first choice is checked from the start, so a target is always selected.
    RBtnDLMM->setChecked(true);
    RBtnPWD2 = new QRadioButton(QStringLiteral("第二个密码"), this);
    RBtnPWD2->setObjectName(QStringLiteral("RBtnPWD2"));
    btnYes = new QPushButton(QStringLiteral("确定(&Q)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    BtnCancel = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edtOldPasswd, 0, 1, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edtNewPasswd, 1, 1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(edtAgainPasswd, 2, 1, 1, 2);
    grid->addWidget(RBtnDLMM, 3, 1);
    grid->addWidget(RBtnPWD2, 3, 2);
    grid->addWidget(btnYes, 4, 1);
    grid->addWidget(BtnCancel, 4, 2);

    // Enter in any of the three fields moves focus to the next control instead of pressing a
    // button.
    for (QLineEdit *edit : {edtOldPasswd, edtNewPasswd, edtAgainPasswd})
        edit->installEventFilter(this);
    connect(btnYes, &QPushButton::clicked, this, &TfrmChangePasswd::btnYesClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TfrmChangePasswd::BtnCancelClick);
}

void TfrmChangePasswd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The dialog is centred on the owner's top-level window. Without a parent it keeps its default
    // position.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->geometry().center() - rect().center());
    FormShow();
}

void TfrmChangePasswd::FormShow()
{
    RBtnDLMM->setText(PasswordRules::FirstChoiceTarget(LoginState.LoginType) ==
                              PasswordRules::Target::CardPassword
                          ? QStringLiteral("IC卡密码")
                          : QStringLiteral("登录密码"));
    // Without SysParams, before the first good login, both choices are shown. After it, any
    // XT_SFQYDEGMM value other than "N" shows them.
    const bool second = !SysParams || SysParams->GetCS(QStringLiteral("XT_SFQYDEGMM"), QStringLiteral("N")) !=
                                          QLatin1String("N");
    RBtnDLMM->setVisible(second);
    RBtnPWD2->setVisible(second);
    // When the choices are hidden, the first is checked, so a second-password choice left from an
    // earlier show cannot take effect.
    if (!second)
        RBtnDLMM->setChecked(true);
    edtOldPasswd->setFocus();
}

void TfrmChangePasswd::btnYesClick()
{
    using PasswordRules::Target;
    // The second button selects the second password. Otherwise the login type decides, matching
    // the label FormShow gave the first button.
    const Target target = RBtnPWD2->isChecked() ? Target::SecondPassword
                                                : PasswordRules::FirstChoiceTarget(LoginState.LoginType);
    const QString oldPassword = delphiTrim(edtOldPasswd->text());
    const QString newPassword = delphiTrim(edtNewPasswd->text());
    const QString again = delphiTrim(edtAgainPasswd->text());
    const int user = LoginState.CurUserID;
    try {
        // The old password is checked first, so a wrong old password is reported even when the new
        // entries are also wrong.
        if (!PasswordRules::OldPasswordMatches(target, user, oldPassword)) {
            ShowError(QStringLiteral("旧密码输入有误，修改失败！"));
            return;
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    if (newPassword != again) {
        ShowError(QStringLiteral("新密码两次输入不一致，修改失败！"));
        return;
    }
    // The rule runs before the empty check, so an empty password reaches the empty message only if
    // the rule accepts it.
    if (refusedByTheRule(newPassword, edtNewPasswd, edtAgainPasswd))
        return;
    if (newPassword.isEmpty()) {
        ShowError(QStringLiteral("新密码不能为空，修改失败！"));
        edtNewPasswd->setFocus();
        return;
    }
    try {
        // At this point again equals newPassword, both trimmed.
        PasswordRules::StorePassword(target, user, again);
    } catch (const DbError &e) {
        showSaveFailure(e); // rolled back; the dialog stays open
        return;
    }
    ShowInfo(QStringLiteral("密码修改成功！"));
    accept();
}

void TfrmChangePasswd::BtnCancelClick()
{
    reject();
}

bool TfrmChangePasswd::eventFilter(QObject *watched, QEvent *event)
{
    // Only Enter in a line edit is consumed. Other keys and other watched objects go on to the
    // base filter.
    if (isEnter(event) && qobject_cast<QLineEdit *>(watched)) {
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- TFrmConfirmpasswd ----------------------------------------------------------------------------

TFrmConfirmpasswd::TFrmConfirmpasswd(int mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("FrmConfirmpasswd"));
    setWindowTitle(QStringLiteral("密码确认"));
    // Only the system menu in its frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // With its tab bar hidden, the single page looks like the dialog's plain body.
    PageControl1->tabBar()->hide();
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("密码确认"));
    Label1 = label(TabSheet2, "Label1", "密码到期，请重新设置密码");
    Label2 = label(TabSheet2, "Label2", "新密码：");
    Label3 = label(TabSheet2, "Label3", "再确认：");
    edtNewPasswd = passwordEdit(TabSheet2, "edtNewPasswd");
    edtAgainPasswd = passwordEdit(TabSheet2, "edtAgainPasswd");
    Button1 = new QPushButton(QStringLiteral("确定(&Q)"), TabSheet2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("退出(&E)"), TabSheet2);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *grid = new QGridLayout(TabSheet2);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edtNewPasswd, 1, 1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(edtAgainPasswd, 2, 1, 1, 2);
    grid->addWidget(Button1, 3, 1);
    grid->addWidget(Button2, 3, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    edtNewPasswd->installEventFilter(this);
    edtAgainPasswd->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, &TFrmConfirmpasswd::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmConfirmpasswd::Button2Click);
}

void TFrmConfirmpasswd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

void TFrmConfirmpasswd::FormActivate()
{
    // Mode 1, the forced change, asks for no current password: its page stays hidden.
    Q_UNUSED(m_mode)
    PageControl1->setCurrentWidget(TabSheet2);
    TabSheet2Show();
}

void TFrmConfirmpasswd::TabSheet2Show()
{
    edtNewPasswd->setFocus();
}

void TFrmConfirmpasswd::Button1Click()
{
    // This is reset before each attempt, so Button2 closes the dialog only after a password has
    // actually been stored.
    m_stored = false;
    const QString newPassword = delphiTrim(edtNewPasswd->text());
    if (newPassword != delphiTrim(edtAgainPasswd->text())) {
        ShowError(QStringLiteral("新密码两次输入不一致，修改失败！"));
        return;
    }
    if (refusedByTheRule(newPassword, edtNewPasswd, edtAgainPasswd))
        return;
    // Unlike the change dialog, this one accepts an empty new password once the user answers yes.
    if (newPassword.isEmpty() && !AskYesNo(QStringLiteral("真的要把密码改为空吗"), QStringLiteral("ASK"))) {
        edtNewPasswd->setFocus();
        return;
    }
    try {
        // The forced change always sets the login password, which also writes a new confirmation
        // date through StorePassword.
        PasswordRules::StorePassword(PasswordRules::Target::LoginPassword, LoginState.CurUserID, newPassword);
    } catch (const DbError &e) {
        showSaveFailure(e);
        return;
    }
    ShowInfo(QStringLiteral("密码修改成功！"));
    m_stored = true;
    accept();
}

void TFrmConfirmpasswd::Button2Click()
{
    // Exit closes the dialog only after a stored password. Otherwise it repeats the request and
    // returns focus to the first field.
    if (m_stored) {
        accept();
        return;
    }
    ShowMsgBox(QStringLiteral("请先修改密码！"), -1);
    edtNewPasswd->setFocus();
}

bool TFrmConfirmpasswd::eventFilter(QObject *watched, QEvent *event)
{
    if (isEnter(event)) {
        // Enter steps from the new field to the confirmation field, then to the confirm button.
        if (watched == edtNewPasswd) {
            edtAgainPasswd->setFocus();
            return true;
        }
        if (watched == edtAgainPasswd) {
            Button1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool ShowConfirmPasswd(int mode)
{
    // The wait cursor stays for the whole modal run. Its destructor restores the cursor even if an
    // exception leaves this function.
    struct BusyCursor
    {
        BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    } busy;
    TFrmConfirmpasswd dialog(mode);
    MessageDialogs::execDialog(dialog);
    // The result is the dialog's stored flag, which Button1Click sets just before accept.
    return dialog.Stored();
}

bool CheckPasswordExpiry()
{
    const int days = PasswordRules::ValidDays();
    // A period of 0 turns expiry off, and no employee date is read.
    if (days == 0)
        return true;
    const QString confirmed = PasswordRules::ConfirmedDate(LoginState.CurUserID);
    // Today's date comes from GetOraDateText in the yyyyMMdd form that StillValid parses.
    if (PasswordRules::StillValid(days, confirmed, GetOraDateText(QStringLiteral("YYYYMMDD"))))
        return true;
    // An expired or unreadable date opens the forced change in mode 1, and its outcome becomes the
    // result.
    return ShowConfirmPasswd(1);
}
