#pragma once

#include <QFrame>
#include <QIcon>
#include <QPointer>
#include <QString>

class QMenu;
class QMdiSubWindow;
class QTabBar;
class QTimer;
class TfrmMain;

// The strip of tabs below the working area: one tab per open child window with the window's
// caption on it. Clicking a tab brings its window forward; a right-click on a tab offers "关闭",
// which closes that window through its own close check. A 200 ms timer keeps the tabs in step
// with the open windows; the tab of the active window is selected whenever a window becomes
// active.
class WindowTabBar : public QFrame
{
    Q_OBJECT
public:
    // A tab's name is its window's name followed by this.
    static inline const QString TabSuffix = QStringLiteral("_XTBST");
    // The optional image of every tab, looked for in the workstation's folder.
    static inline const QString ImageFileName = QStringLiteral("任务栏图标.bmp");
    static constexpr int SyncInterval = 200;

    explicit WindowTabBar(TfrmMain &main);

    QTabBar *PageControl;
    QMenu *CloseMenu;
    QTimer *SyncTimer;

    // The window name a tab belongs to (its name without the suffix).
    QString TabWindowName(int index) const;
    // The index of the first tab of the window name (without regard to case), -1 when none.
    int TabOf(const QString &windowName) const;
    // The window whose tab was last pressed with the mouse; empty after a press outside every tab.
    QString PressedWindowName() const { return m_pressedWindow; }
    bool HasImage() const { return !m_image.isNull(); }

public slots:
    // Brings the tabs in step with the open child windows: removes the tabs of windows that are
    // gone (from the last tab to the first), then adds a tab for every window without one.
    void SyncWindowTabs();
    // With `activate`, selects the first tab of the window; otherwise adds a tab for it at the end
    // (with the image when there is one) and selects it.
    void AddOrActivateTab(const QString &windowName, const QString &caption, bool activate);
    // "关闭": closes the open child window with the remembered name (the last of that name).
    void CloseMenuClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onTabChanged(int index);
    void onWindowActivated(QMdiSubWindow *sub);
    void selectTab(int index);

    TfrmMain &m_main;
    QIcon m_image;
    QString m_pressedWindow;
    bool m_selecting = false; // a selection made here, not by the user
};

// Reads SFXSGJL (section "other") of the workstation's Login.INI and, unless its value in upper
// case is "N", adds the tab strip below the main window's working area. Returns the strip, or
// nullptr when it is switched off.
WindowTabBar *CreateWindowTabBar(TfrmMain &main);
