/*
 * Builds and runs the main window. It turns system parameters into the global lists and defaults,
 * hosts working windows in an MDI area, and fills the menus, tool bar and five status panels.
 * Child windows come from m_registry, which FormShow fills once through ShellServices before the
 * menus are built from the user's rights. KeepMaximised and ShowChild share m_lastActive and
 * m_lastActiveMaximised, so that a maximised window's successor is maximised again when it comes
 * forward. Logging out through S_ZX closes every child, runs the logout dialog, and then rebuilds
 * the state and menus for the next user. Closing asks every child and the user before the logout
 * record is written.
 */
#include "UnitMain.h"

#include "ApplicationState.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "Query.h"
#include "ShellServices.h"
#include "SysLogin.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "UnitLoginLog.h"
#include "UnitMenuRights.h"
#include "UnitRootModel.h"
#include "WindowActivation.h"
#include "WindowMnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <exception>

// The constructor sets this global and the destructor clears it, but only while it still points at
// the window being destroyed.
TfrmMain *frmMain = nullptr;

// These defaults stay in place wherever SB_DJGSCS has no item or a non-numeric item; see
// fillDocPage.
int DocPageWidth = 217;
int DocPageLength = 140;
int DocBandHeight = 31;
// Every item reads "N" until FillMainParamValues fills the list from its parameter.
std::array<QString, 6> CustomDocTemplateIds{"N", "N", "N", "N", "N", "N"};
std::array<QString, 3> Param_SB_RYGSCS_List{"N", "N", "N"};
std::array<QString, 6> Param_SB_RKDQR_List{"N", "N", "N", "N", "N", "N"};

namespace {

Q_LOGGING_CATEGORY(lcMain, "ostrel.shell.main")

constexpr int statusPanelCount = 5;
// This is the index into m_panels that receives status tips. Panels 0 to 2 show the user, the
// department and the hospital.
constexpr int hintPanel = 3;
// The property of a working window's frame that says it was opened maximised.
constexpr char openedMaximised[] = "ostrelOpenedMaximised";

// All items "N", then the list's items, trimmed, in order; items beyond the array are ignored.
template <std::size_t N> void fillList(std::array<QString, N> &target, const QString &text, QChar separator)
{
    // Resetting first means a list shorter than before leaves no stale items. For example, "Y, Y"
    // into three items gives Y, Y, N.
    target.fill(QStringLiteral("N"));
    const QStringList items = SplitParamList(text, separator);
    for (int i = 0; i < items.size() && i < int(N); ++i)
        target[i] = TextUtil::delphiTrim(items.at(i));
}

// The page numbers of SB_DJGSCS: the first, second and fourth item; the third is not used. A
// missing item keeps the value; one that is no number keeps it too and is named in a warning.
void fillDocPage()
{
    const QStringList items = SplitParamList(Param_SB_DJGSCS, QLatin1Char(','));
    const struct
    {
        int item;
        int *value;
    } numbers[] = {{0, &DocPageWidth}, {1, &DocPageLength}, {3, &DocBandHeight}};
    for (const auto &n : numbers) {
        if (n.item >= items.size())
            continue;
        if (!NumberText::tryStrToInt(items.at(n.item), n.value))
            ShowWarning(QStringLiteral("参数SB_DJGSCS的第%1项“%2”不是有效的数值，已保留原值%3。")
                            .arg(n.item + 1)
                            .arg(items.at(n.item))
                            .arg(*n.value));
    }
}

void fillLookupDefaults()
{
    const struct
    {
        const char *text;
        TSRMValue field;
    } fields[] = {{"编码", svBM}, {"名称", svMC}, {"拼音首码", svPYM}, {"五笔首码", svWBM}};
    // When no caption matches, DefaultLookupInputField keeps whatever value it already had.
    for (const auto &f : fields)
        if (Param_SB_FZSRM_CXFS == QString::fromUtf8(f.text))
            DefaultLookupInputField = f.field;
    // The site default is set first: "Y" selects pvXHPP and any other value selects pvQHPP. The
    // lines below override it only when SB_FZSRM_PPFX names one of the two modes.
    DefaultLookupMatchMode = Param_IPTDRT == QLatin1String("Y") ? pvXHPP : pvQHPP;
    // The match mode the user chose in the options window comes before the site's default.
    if (Param_SB_FZSRM_PPFX == QStringLiteral("向后模糊匹配"))
        DefaultLookupMatchMode = pvXHPP;
    else if (Param_SB_FZSRM_PPFX == QStringLiteral("前后模糊匹配"))
        DefaultLookupMatchMode = pvQHPP;
}

QString asDecimalText(double value)
{
    // This uses up to 15 significant digits with no trailing zeros, so 21.0 becomes "21" and 0.1
    // becomes "0.1".
    return QString::number(value, 'g', 15);
}

bool isBlank(const QString &text)
{
    return TextUtil::delphiTrim(text).isEmpty();
}

// The hourglass while a session dialog is up, back to normal however it ends.
class BusyCursor
{
public:
    // The cursor is pushed on construction and popped in the destructor, so an exception thrown
    // out of OpenModal still restores it.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// Every entry visible exactly when it is enabled, separators included. A hidden action reads as
// disabled, so each is shown before its own state is read.
void showEnabledEntries(const QList<QAction *> &entries)
{
    for (QAction *entry : entries) {
        entry->setVisible(true);
        entry->setVisible(entry->isEnabled());
    }
}

} // namespace

// Every item between separators is kept, including empty ones. For example, "a,,b" gives "a", "",
// "b", and empty text gives one empty item.
QStringList SplitParamList(const QString &text, QChar separator)
{
    QStringList items;
    QString rest = text;
    int at;
    while ((at = rest.indexOf(separator)) >= 0) {
        items << rest.left(at);
        rest = rest.mid(at + 1, 100);
    }
    items << rest;
    return items;
}

// This reads the global Param_ values, so it is useful only after they have been loaded;
// InitMainState calls LoadSysParams first.
void FillMainParamValues()
{
    fillDocPage();
    fillList(CustomDocTemplateIds, Param_SB_ZDY_RKDDYGSID, QLatin1Char(';'));
    fillList(Param_SB_RYGSCS_List, Param_SB_RYGSCS, QLatin1Char(','));
    fillList(Param_SB_RKDQR_List, Param_SB_RKDQR, QLatin1Char(','));
    // A blank user page size falls back to the site's number, written as text.
    if (isBlank(Param_SF_USER_PageWidth))
        Param_SF_USER_PageWidth = asDecimalText(Param_SB_PageWidth);
    if (isBlank(Param_SF_USER_PageHeigh))
        Param_SF_USER_PageHeigh = asDecimalText(Param_SB_PageHeigh);
    if (isBlank(Param_SF_USER_PageDirect))
        Param_SF_USER_PageDirect = Param_SF_PageDirect;
    fillLookupDefaults();
}

// --- TfrmMain -----------------------------------------------------------------------------------

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(SystemTitle());
    // The global is set here, before FormShow runs.
    frmMain = this;

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    // The filter lets eventFilter rescale the background whenever the viewport is resized.
    MdiArea->viewport()->installEventFilter(this);
    setCentralWidget(MdiArea);
    // Each activation runs KeepMaximised, which tracks the front window and may maximise the next
    // one.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::KeepMaximised);
    // Alt+letter inside a child window presses the child's own button before the menu bar's
    // entry of the same letter.
    WindowMnemonics::install();
    // A window that closes gives the keyboard to the next one (this one when no other is open).
    WatchWindows();

    // ActionListMenu is a plain QObject whose direct children are all the actions; Action and
    // Actions find them by object name.
    ActionListMenu = new QObject(this);
    ActionListMenu->setObjectName(QStringLiteral("ActionListMenu"));
    MMenu = menuBar();
    MMenu->setObjectName(QStringLiteral("MMenu"));

    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
}

TfrmMain::~TfrmMain()
{
    qApp->removeEventFilter(this);
    if (frmMain == this)
        frmMain = nullptr;
}

QAction *TfrmMain::AddAction(const QString &name, const QString &caption,
                             const std::function<void()> &handler)
{
    // The handler runs in the context of this window, so the connection ends when the main window
    // is destroyed.
    auto *action = new QAction(caption, ActionListMenu);
    action->setObjectName(name);
    if (handler)
        connect(action, &QAction::triggered, this, handler);
    return action;
}

QList<QAction *> TfrmMain::Actions() const
{
    return ActionListMenu->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
}

QAction *TfrmMain::Action(const QString &name) const
{
    return ActionListMenu->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

QList<QMenu *> TfrmMain::TopMenus() const
{
    QList<QMenu *> menus;
    for (QAction *entry : MMenu->actions())
        if (QMenu *menu = entry->menu())
            menus << menu;
    return menus;
}

QAction *TfrmMain::MenuEntry(const QString &caption) const
{
    // This is a depth-first search in menu-bar order through the submenus, and the first exact
    // caption match wins.
    std::function<QAction *(const QList<QAction *> &)> search =
        [&](const QList<QAction *> &entries) -> QAction * {
        for (QAction *entry : entries) {
            if (entry->text() == caption)
                return entry;
            if (QMenu *sub = entry->menu())
                if (QAction *found = search(sub->actions()))
                    return found;
        }
        return nullptr;
    };
    return search(MMenu->actions());
}

QLabel *TfrmMain::StatusPanel(int index) const
{
    // QList::value returns nullptr for an index outside 0 to 4.
    return m_panels.value(index);
}

void TfrmMain::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < statusPanelCount; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        // The panels are permanent widgets with stretch 1, so they share the width equally and are
        // not covered by temporary bar messages.
        bar->addPermanentWidget(panel, 1);
        m_panels << panel;
    }
}

// --- child windows ------------------------------------------------------------------------------

QList<QWidget *> TfrmMain::ChildWindows() const
{
    QList<QWidget *> windows;
    // Frames without a widget are skipped, and the list follows the order in which the windows
    // were created.
    for (QMdiSubWindow *sub : MdiArea->subWindowList(QMdiArea::CreationOrder))
        if (QWidget *window = sub->widget())
            windows << window;
    return windows;
}

QWidget *TfrmMain::FindChildWindow(const QString &name) const
{
    // The comparison ignores case, and the first window in creation order wins.
    for (QWidget *window : ChildWindows())
        if (window->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return window;
    return nullptr;
}

QMdiSubWindow *TfrmMain::SubWindowOf(QWidget *window) const
{
    for (QMdiSubWindow *sub : MdiArea->subWindowList())
        if (sub->widget() == window)
            return sub;
    return nullptr;
}

void TfrmMain::ShowNotRegistered(const QString &windowName)
{
    ShowError(windowName + QStringLiteral("没有注册,请在TfrmMain.FormShow中注册! "));
}

QWidget *TfrmMain::CreateChild(const QString &className)
{
    QWidget *window = m_registry.create(className);
    if (!window) {
        // mid(1) drops the leading "T", so the message shows the window name.
        ShowNotRegistered(className.mid(1));
        return nullptr;
    }
    // A second window of a class gets the name "<name>_1" and so on, so names stay unique.
    const QString name = window->objectName();
    QString unique = name;
    // For example, with "frmX" and "frmX_1" already open, the new window is named "frmX_2".
    for (int n = 1; FindChildWindow(unique); ++n)
        unique = name + QStringLiteral("_%1").arg(n);
    window->setObjectName(unique);
    return window;
}

void TfrmMain::ShowChild(QWidget *window)
{
    // The window's own maximised state is read before the frame takes it over; KeepMaximised later
    // reads the property set below.
    const bool maximized = window->windowState() & Qt::WindowMaximized;
    QMdiSubWindow *sub = MdiArea->addSubWindow(window);
    sub->setProperty(openedMaximised, maximized);
    // A window that closes itself takes its frame with it.
    connect(window, &QObject::destroyed, sub, &QObject::deleteLater);
    // Whether the window in front was maximised as it went (the working area restores it after).
    connect(window, &QObject::destroyed, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
        // The QPointer guards against the frame having been deleted already. Only the active frame
        // updates the flag that KeepMaximised reads.
        if (sub && sub == m_lastActive)
            m_lastActiveMaximised = sub->isMaximized();
    });
    window->show();
    if (maximized) {
        sub->showMaximized();
    } else {
        sub->show();
        // Centring is clamped at 0. For example, a viewport 800 wide and a frame 1000 wide put the
        // frame at x = 0.
        sub->move(QPoint(qMax(0, (MdiArea->viewport()->width() - sub->width()) / 2),
                         qMax(0, (MdiArea->viewport()->height() - sub->height()) / 2)));
    }
    // ComeForward activates the frame and places the focus inside it.
    ComeForward(sub);
}

void TfrmMain::KeepMaximised(QMdiSubWindow *sub)
{
    if (!sub)
        return; // the main window lost the keyboard: the windows stay as they are
    if (sub != m_lastActive) {
        // The previous frame counts as gone when it is missing, has lost its widget, or is hidden,
        // which is the case when it is closing.
        const bool previousGone = !m_lastActive || !m_lastActive->widget() || !m_lastActive->isVisible();
        // The window is maximised only if it was opened maximised and the window that went away
        // was maximised too.
        if (previousGone && m_lastActiveMaximised && sub->property(openedMaximised).toBool() &&
            !sub->isMaximized())
            sub->showMaximized();
    }
    m_lastActive = sub;
    // This is recorded on every activation, so later calls and the destroyed handler in ShowChild
    // compare against the latest state.
    m_lastActiveMaximised = sub->isMaximized();
}

void TfrmMain::ComeForward(QMdiSubWindow *sub)
{
    MdiArea->setActiveSubWindow(sub);
    sub->raise();
    // The window takes the focus (its own choice of field, else its first field) even while a
    // menu or a closing preview still holds the activation: the working area makes the window
    // with the focus the active one when the main window is active again, and a child's
    // mnemonics are its own only while the focus is inside it.
    QWidget *window = sub->widget();
    QWidget *focus = QApplication::focusWidget();
    // When the focus is already inside the frame, it stays where it is.
    if (focus && sub->isAncestorOf(focus))
        return;
    QWidget *target = window->focusWidget();
    if (!target || !target->isVisible() || !target->isEnabled()) {
        target = nullptr;
        // This walks the focus chain from the window until it comes back to the window, taking the
        // first visible, enabled, tab-focusable descendant.
        for (QWidget *next = window->nextInFocusChain(); next && next != window;
             next = next->nextInFocusChain()) {
            if (window->isAncestorOf(next) && next->isVisible() && next->isEnabled() &&
                (next->focusPolicy() & Qt::TabFocus)) {
                target = next;
                break;
            }
        }
    }
    (target ? target : window)->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::BringForward(QWidget *window)
{
    QMdiSubWindow *sub = SubWindowOf(window);
    // A window that is not one of the area's frames is left alone.
    if (!sub)
        return;
    window->show();
    if (sub->isMinimized())
        sub->showNormal();
    else
        sub->show();
    ComeForward(sub);
}

bool TfrmMain::CloseAllChildren()
{
    const QList<QMdiSubWindow *> subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    bool allClosed = true;
    // Windows are asked newest first. The loop keeps going after a refusal, so every window is
    // asked, and the result is false if any stays open.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it)
        if (!(*it)->close())
            allClosed = false;
    return allClosed;
}

void TfrmMain::OpenFormByName(const QString &name)
{
    // A window already open under that object name comes forward instead of opening a second copy;
    // this path never creates "_n" names.
    if (QWidget *open = FindChildWindow(name)) {
        BringForward(open);
        return;
    }
    const QString className = QStringLiteral("T") + name;
    QWidget *window = nullptr;
    try {
        // An exception from the window's constructor is logged and then reported to the user as
        // "not registered" below.
        window = m_registry.create(className);
    } catch (const std::exception &e) {
        qCWarning(lcMain) << "Creating" << className << "failed:" << e.what();
    }
    if (!window) {
        ShowNotRegistered(name);
        return;
    }
    ShowChild(window);
}

bool TfrmMain::ShowChildByCaption(const QString &caption)
{
    bool found = false;
    // Every window with a matching title comes forward, not just the first, so the last match in
    // creation order ends up in front.
    for (QWidget *window : ChildWindows()) {
        if (window->windowTitle().compare(caption, Qt::CaseInsensitive) == 0) {
            BringForward(window);
            found = true;
        }
    }
    return found;
}

QWidget *TfrmMain::OpenChild(const QString &className, const std::function<void(QWidget *)> &prepare)
{
    QWidget *window = CreateChild(className);
    if (!window)
        return nullptr;
    // If prepare throws, the window is deleted unshown and the exception reaches the caller.
    try {
        if (prepare)
            prepare(window);
    } catch (...) {
        delete window;
        throw;
    }
    ShowChild(window);
    return window;
}

void TfrmMain::OpenChildByCaption(const QString &caption, const QString &className,
                                  const std::function<void(QWidget *)> &prepare)
{
    // A window with the same title is reused when one exists; otherwise a new one is created and
    // prepared.
    if (!ShowChildByCaption(caption))
        OpenChild(className, prepare);
}

QWidget *TfrmMain::OpenWindow(const QString &className)
{
    QWidget *window = m_registry.create(className);
    if (!window) {
        ShowNotRegistered(className.mid(1));
        return nullptr;
    }
    // The window becomes a separate top-level window owned by the main window, and it is deleted
    // when it closes.
    window->setParent(this, window->windowFlags() | Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The keys typed from now on are the window's, once the window manager has given it the keyboard.
    ActivateShownWindow(window);
    return window;
}

int TfrmMain::OpenModal(const QString &className, const std::function<void(QWidget *)> &prepare)
{
    // The unique_ptr frees the window if the logic_error or an exception from prepare leaves this
    // function. An unregistered class returns 0.
    std::unique_ptr<QWidget> window(m_registry.create(className));
    if (!window) {
        ShowNotRegistered(className.mid(1));
        return 0;
    }
    auto *dialog = qobject_cast<QDialog *>(window.get());
    if (!dialog)
        throw std::logic_error(QStringLiteral("%1 is not a dialog").arg(className).toStdString());
    // A dialog that already has a parent keeps it.
    if (!dialog->parentWidget())
        dialog->setParent(this, dialog->windowFlags()); // shown over the main window
    if (prepare)
        prepare(dialog);
    const QPointer<QDialog> alive(dialog);
    const int result = MessageDialogs::execDialog(*dialog);
    // A dialog that deleted itself while closing must not be deleted a second time by the
    // unique_ptr.
    if (!alive)
        (void)window.release(); // a dialog that frees itself as it closes is gone already
    return result;
}

// --- state --------------------------------------------------------------------------------------

void TfrmMain::InitMainState()
{
    LoadSysParams();
    FillMainParamValues();
    // The order of the panels is user name, department, hospital, and then the hint panel, which
    // is cleared.
    m_panels.at(0)->setText(LoginState.CurUserName);
    m_panels.at(1)->setText(LoginState.CurDeptName);
    m_panels.at(2)->setText(LoginState.HospitalShortName);
    m_panels.at(hintPanel)->clear();
    ToolBar1->show();
}

void TfrmMain::FormShow()
{
    // RunApplication calls FormShow before showMaximized, and showEvent calls it again; the flag
    // makes every later call a no-op, so classes are registered only once.
    if (m_prepared)
        return;
    m_prepared = true;
    if (ShellServices.RegisterWindowClasses)
        ShellServices.RegisterWindowClasses(m_registry);
    InitMainState();
    // The order matters. The rights build the menus, then entry visibility follows enabled state,
    // the switched-off confirm entries are hidden, and separators are tidied last because that
    // depends on which entries are visible.
    BuildMenuByRights(*this);
    ApplyEntryVisibility(true);
    HideSwitchedOffConfirmEntries();
    TidySeparators();
    CopyBackground();
}

void TfrmMain::FormActivate()
{
    CopyBackground();
}

void TfrmMain::ApplyEntryVisibility(bool thirdLevel)
{
    for (QMenu *top : TopMenus()) {
        // With thirdLevel false, as in S_ZX, only the top-level entries and the tool bar are
        // reset.
        showEnabledEntries(top->actions());
        if (!thirdLevel)
            continue;
        for (QAction *entry : top->actions())
            if (QMenu *sub = entry->menu())
                showEnabledEntries(sub->actions());
    }
    showEnabledEntries(ToolBar1->actions());
}

void TfrmMain::TidySeparators()
{
    for (QMenu *top : TopMenus()) {
        HideStraySeparators(top);
        for (QAction *entry : top->actions())
            if (QMenu *sub = entry->menu())
                HideStraySeparators(sub);
    }
    HideStraySeparators(ToolBar1);
}

void TfrmMain::HideSwitchedOffConfirmEntries()
{
    const char *confirmActions[] = {"R_RKDQR", "C_CKDQR", "C_TKDQR", "R_THDQR", "C_DBDQR", "C_BFDQR"};
    // Each kind maps to the same index in Param_SB_RKDQR_List. For example, "Y,N" keeps R_RKDQR
    // visible and hides the other five, because the missing items are "N".
    for (int kind = 0; kind < 6; ++kind)
        if (Param_SB_RKDQR_List[kind] != QLatin1String("Y"))
            Action(QLatin1String(confirmActions[kind]))->setVisible(false);
}

void TfrmMain::CopyBackground()
{
    // Without an image, the area uses the palette's dark brush.
    if (img_bk.isNull()) {
        MdiArea->setBackground(palette().brush(QPalette::Dark));
        return;
    }
    // The image is stretched to the viewport regardless of aspect ratio. It is redone on viewport
    // resize through eventFilter and on every activation.
    MdiArea->setBackground(
        img_bk.scaled(MdiArea->viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// --- user -------------------------------------------------------------------------------------

int TfrmMain::ShowLogout(int mode)
{
    BusyCursor busy;
    // The previous user's poll ends here: the logout closes the connection it reads.
    if (ShellServices.StopMessageTimer)
        ShellServices.StopMessageTimer();
    // The mode reaches the logout dialog as the property "Tag". The outcome is read from
    // LoginState.LoginOK and not from the return value.
    OpenModal(QStringLiteral("TfrmLogout"), [mode](QWidget *dialog) { dialog->setProperty("Tag", mode); });
    // The message check and the poll start again only after a successful new login.
    if (LoginState.LoginOK) {
        if (ShellServices.CheckSystemMessages)
            ShellServices.CheckSystemMessages(LoginState.SystemCode);
        if (ShellServices.InitMessageTimer)
            ShellServices.InitMessageTimer();
    }
    // The mode is returned unchanged.
    return mode;
}

void TfrmMain::ShowChangePasswd()
{
    BusyCursor busy;
    OpenModal(QStringLiteral("TfrmChangePasswd"));
}

void TfrmMain::ShowLockSystem()
{
    BusyCursor busy;
    OpenModal(QStringLiteral("TfrmLock"));
}

void TfrmMain::S_ZXExecute()
{
    // A window that refuses to close keeps the current user: it would otherwise go on working
    // under the next user's name.
    if (!CloseAllChildren())
        return;
    ShowLogout(1);
    if (!LoginState.LoginOK || ApplicationTerminated())
        return; // the program is ending
    // This rebuilds the session state without calling FormShow, whose flag would stop it; the
    // class registry from the first showing stays in use.
    InitMainState();
    BuildMenuByRights(*this);
    ApplyEntryVisibility(false);
    HideSwitchedOffConfirmEntries();
    TidySeparators();
}

void TfrmMain::S_XSKJFSExecute()
{
    // The action is checkable: the trigger has toggled its check mark already.
    ToolBar1->setVisible(Action(QStringLiteral("S_XSKJFS"))->isChecked());
}

// --- events -------------------------------------------------------------------------------------

bool TfrmMain::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Status tips go to the hint panel instead of the bar's own message, and returning true
        // keeps the base class from handling them.
        m_panels.at(hintPanel)->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    case QEvent::WindowActivate:
        // Control then falls through to the base class, so activation is still handled normally.
        FormActivate();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // The background is rescaled only when there is an image to rescale.
    if (watched == MdiArea->viewport() && event->type() == QEvent::Resize && !img_bk.isNull())
        CopyBackground();
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    // FormShow runs before the base class shows the window.
    FormShow();
    QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // RunApplication connects this signal to quit, so an accepted close ends the main loop.
    emit FormClosed();
}

bool TfrmMain::FormCloseQuery()
{
    // Only children derived from TfrmRootModel are asked, and the first refusal stops the close
    // before the user is asked.
    for (QWidget *window : ChildWindows())
        if (auto *model = qobject_cast<TfrmRootModel *>(window); model && !model->FormCloseQuery())
            return false;
    if (!AskQuestion(QStringLiteral("确定退出Halverin吗?"), QStringLiteral("退出确认")))
        return false;
    try {
        // If the rollback fails, this is logged and TerminateApplication is called, but the close
        // still goes ahead.
        ExecSQLText(QStringLiteral("rollback"));
    } catch (const std::exception &e) {
        qCWarning(lcMain) << "rollback on leaving failed:" << e.what();
        TerminateApplication();
    }
    return true;
}

void TfrmMain::FormClose()
{
    for (QWidget *window : ChildWindows()) {
        // Only windows titled "处置情况查询" get their two named queries closed before the logout is
        // written.
        if (window->windowTitle() != QStringLiteral("处置情况查询"))
            continue;
        for (const char *name : {"QueryHJ", "qryGetDABF00"})
            if (auto *query = window->findChild<Query *>(QLatin1String(name)))
                query->Close();
    }
    try {
        // A failure to write the logout record is logged, and TerminateApplication ends the run.
        ExitSystemLog();
    } catch (const std::exception &e) {
        qCWarning(lcMain) << "The logout record could not be written:" << e.what();
        TerminateApplication();
    }
    // Resetting the pixmap releases the background image.
    img_bk = QPixmap();
}
