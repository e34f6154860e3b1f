/*
 * Keeps a strip of tabs below the MDI working area in step with the main window's child windows,
 * and lets the user bring a window forward or close it from its tab. Each tab stores its window's
 * object name plus TabSuffix as tab data, and every lookup goes back through that name, compared
 * without regard to case. Three paths change the tabs: the timer, which removes tabs of gone
 * windows and adds missing ones; the MDI area's activation signal, which selects a window's tab;
 * and mouse events caught by eventFilter. The m_selecting flag marks tab changes made by this
 * code, so onTabChanged brings a window forward only when the user chose the tab.
 */
#include "UnitWindowTabBar.h"

#include "FileLookup.h"
#include "IniFile.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitMain.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fixed height of the frame; the tab bar fills it inside a 1-pixel layout margin on each side.
constexpr int stripHeight = 23;

} // namespace

WindowTabBar::WindowTabBar(TfrmMain &main) : QFrame(&main), m_main(main)
{
    setObjectName(QStringLiteral("pnlWindowTabs"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken); // the lowered inner bevel
    setFixedHeight(stripHeight);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    PageControl = new QTabBar(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setShape(QTabBar::RoundedSouth);
    PageControl->setDrawBase(false);
    PageControl->setExpanding(false);
    PageControl->setUsesScrollButtons(true);
    PageControl->setElideMode(Qt::ElideNone);
    PageControl->setFocusPolicy(Qt::NoFocus);
    PageControl->setFont(QFont(QStringLiteral("宋体"), 9));
    // Both the tab bar and the frame itself are filtered, so presses on the 1-pixel border around
    // the tabs are seen too.
    PageControl->installEventFilter(this);
    installEventFilter(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(PageControl);

    CloseMenu = new QMenu(this);
    CloseMenu->setObjectName(QStringLiteral("CloseMenu"));
    QAction *close = CloseMenu->addAction(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("N_Close"));
    connect(close, &QAction::triggered, this, &WindowTabBar::CloseMenuClick);

    // Looked up once here; without the file every tab is added with text only.
    const QString image = FileLookup::findInFolder(WorkstationFolder(), ImageFileName);
    if (QFile::exists(image))
        m_image = QIcon(QPixmap(image)); // loaded once, shown on every tab

    // The timer belongs to the main window and runs until the program ends.
    SyncTimer = new QTimer(&main);
    SyncTimer->setObjectName(QStringLiteral("TimerWindowTabs"));
    SyncTimer->setInterval(SyncInterval);
    connect(SyncTimer, &QTimer::timeout, this, &WindowTabBar::SyncWindowTabs);
    SyncTimer->start();

    // A tab change by the user brings its window forward, and a window activated elsewhere selects
    // its tab; m_selecting keeps the second direction from setting off the first.
    connect(PageControl, &QTabBar::currentChanged, this, &WindowTabBar::onTabChanged);
    connect(main.MdiArea, &QMdiArea::subWindowActivated, this, &WindowTabBar::onWindowActivated);
}

QString WindowTabBar::TabWindowName(int index) const
{
    // Chops the suffix length without checking that the suffix is there, relying on every tab's
    // data coming from AddOrActivateTab; for example "FrmStock_XTBST" minus 6 characters gives
    // "FrmStock".
    QString name = PageControl->tabData(index).toString();
    name.chop(TabSuffix.size());
    return name;
}

int WindowTabBar::TabOf(const QString &windowName) const
{
    for (int i = 0; i < PageControl->count(); ++i)
        if (TabWindowName(i).compare(windowName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void WindowTabBar::selectTab(int index)
{
    m_selecting = true;
    PageControl->setCurrentIndex(index);
    m_selecting = false;
}

void WindowTabBar::SyncWindowTabs()
{
    const QList<QWidget *> windows = m_main.ChildWindows();
    auto isOpen = [&windows](const QString &name) {
        return std::any_of(windows.cbegin(), windows.cend(), [&name](const QWidget *w) {
            return w->objectName().compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    // Walks from the last tab down, so removing one does not shift the indices still to be
    // visited; the flag keeps the current-tab change that a removal causes from raising a window.
    for (int i = PageControl->count() - 1; i >= 0; --i) {
        if (!isOpen(TabWindowName(i))) {
            m_selecting = true;
            PageControl->removeTab(i);
            m_selecting = false;
        }
    }
    // Each new tab is also selected, so after a sync that adds several tabs the last one added is
    // current.
    for (QWidget *window : windows)
        if (TabOf(window->objectName()) < 0)
            AddOrActivateTab(window->objectName(), window->windowTitle(), false);
}

void WindowTabBar::AddOrActivateTab(const QString &windowName, const QString &caption, bool activate)
{
    // Activation only selects: a window without a tab gets one on the next timer tick, not here.
    if (activate) {
        const int index = TabOf(windowName);
        if (index >= 0)
            selectTab(index);
        return;
    }
    // The first tab added to an empty bar becomes current and emits currentChanged, which the flag
    // turns away; selectTab then selects the new tab, also guarded.
    m_selecting = true;
    const int index = m_image.isNull() ? PageControl->addTab(caption) : PageControl->addTab(m_image, caption);
    PageControl->setTabData(index, windowName + TabSuffix);
    m_selecting = false;
    selectTab(index);
}

void WindowTabBar::onTabChanged(int index)
{
    // index is -1 once the last tab is gone.
    if (m_selecting || index < 0)
        return;
    // The user chose the tab: its window comes forward.
    if (QWidget *window = m_main.FindChildWindow(TabWindowName(index)))
        m_main.BringForward(window);
}

void WindowTabBar::onWindowActivated(QMdiSubWindow *sub)
{
    if (sub && sub->widget())
        AddOrActivateTab(sub->widget()->objectName(), QString(), true);
}

void WindowTabBar::CloseMenuClick()
{
    if (m_pressedWindow.isEmpty())
        return;
    const QList<QWidget *> windows = m_main.ChildWindows();
    // Searches from the last child window, so that of several with the same name the latest is
    // closed.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if ((*it)->objectName().compare(m_pressedWindow, Qt::CaseInsensitive) != 0)
            continue;
        // Through the window's own close: it may still refuse.
        for (QMdiSubWindow *sub : m_main.MdiArea->subWindowList())
            if (sub->widget() == *it)
                sub->close();
        return;
    }
}

bool WindowTabBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PageControl || watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            // Events on the frame arrive in frame coordinates and are mapped into the tab bar's,
            // which the layout margin offsets by 1 pixel.
            const QPoint at = watched == this ? PageControl->mapFrom(this, press->position().toPoint())
                                              : press->position().toPoint();
            const int index = PageControl->tabAt(at);
            // A press outside every tab clears the name, so a later release or context menu acts
            // on nothing.
            m_pressedWindow = index >= 0 ? TabWindowName(index) : QString();
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // A click on the tab that is already current changes no tab, yet its window may lie
            // behind another one: it comes forward all the same.
            const auto *release = static_cast<QMouseEvent *>(event);
            const QPoint at = watched == this ? PageControl->mapFrom(this, release->position().toPoint())
                                              : release->position().toPoint();
            const int index = PageControl->tabAt(at);
            // Raised only when press and release fall on the same window's tab, so a drag from one
            // tab to another does nothing.
            if (index >= 0 && TabWindowName(index).compare(m_pressedWindow, Qt::CaseInsensitive) == 0)
                if (QWidget *window = m_main.FindChildWindow(m_pressedWindow))
                    m_main.BringForward(window);
        } else if (event->type() == QEvent::ContextMenu) {
            // Offered only while the mouse is over a tab.
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            const QPoint at = watched == this ? PageControl->mapFrom(this, menu->pos()) : menu->pos();
            // The name used is the one the last press recorded.
            if (PageControl->tabAt(at) >= 0 && !m_pressedWindow.isEmpty())
                CloseMenu->popup(menu->globalPos());
            // Consumed in every case, so no other context menu opens over the strip.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

WindowTabBar *CreateWindowTabBar(TfrmMain &main)
{
    const IniFile ini(FileLookup::findInFolder(WorkstationFolder(), QStringLiteral("Login.INI")));
    const QString shown = ini.readString(QStringLiteral("other"), QStringLiteral("SFXSGJL"));
    if (TextUtil::sameText(shown, QStringLiteral("N")))
        return nullptr;
    auto *strip = new WindowTabBar(main);
    // The strip sits below the working area, inside the main window's central part.
    QWidget *working = main.takeCentralWidget();
    auto *central = new QWidget(&main);
    central->setObjectName(QStringLiteral("pnlWorking"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(working, 1);
    layout->addWidget(strip);
    main.setCentralWidget(central);
    return strip;
}
