#pragma once

#include "WindowRegistry.h"

#include <QMainWindow>
#include <QPointer>
#include <QPixmap>
#include <array>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// --- Values the main window fills from the parameters (InitMainState) -------------------------

// Page of the fixed document layouts, from SB_DJGSCS: width, length and band height.
extern int DocPageWidth;
extern int DocPageLength;
extern int DocBandHeight;
// Print-template ids of the stock documents, from SB_ZDY_RKDDYGSID ("N": the fixed layout).
extern std::array<QString, 6> CustomDocTemplateIds;
// The three switches of the receipt entry, from SB_RYGSCS.
extern std::array<QString, 3> Param_SB_RYGSCS_List;
// The confirmation step per document kind, from SB_RKDQR ("Y": on): [0] receipt, [1] issue,
// [2] return to store, [3] return to supplier, [4] transfer, [5] scrapping.
extern std::array<QString, 6> Param_SB_RKDQR_List;

// The items of a list-valued parameter: the text before each separator in turn, of which at most
// 100 characters are kept after each separator; the last item is the rest. Items are not trimmed.
QStringList SplitParamList(const QString &text, QChar separator);

// Fills the values above, the page settings and the lookup defaults from the loaded parameters.
// A page number of SB_DJGSCS that is not a number keeps its value, and a warning names it.
void FillMainParamValues();

// The main window of the program: every working window is a child window inside it. It carries
// the menus, the toolbar and the status bar, the actions the menus and toolbar buttons trigger
// (governed by the user's module rights, see BuildMenuByRights), and the registry through which
// windows are created by name.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QMdiArea *MdiArea;
    QToolBar *ToolBar1;
    QMenuBar *MMenu;
    QObject *ActionListMenu; // owns the actions, each named as its module
    QPixmap img_bk;          // background picture behind the child windows

    WindowRegistry &Registry() { return m_registry; }

    // The actions of the action list, in order, and one by name (nullptr when missing).
    QList<QAction *> Actions() const;
    QAction *Action(const QString &name) const;
    // The menus of the menu bar, in order.
    QList<QMenu *> TopMenus() const;
    // The first entry of any menu level whose caption equals the text.
    QAction *MenuEntry(const QString &caption) const;
    // Status bar panel 0..4.
    QLabel *StatusPanel(int index) const;

    // --- child windows ---
    // The child windows, in the order they were opened.
    QList<QWidget *> ChildWindows() const;
    // The first child window of that name (compared without regard to case), or nullptr.
    QWidget *FindChildWindow(const QString &name) const;
    // A new window of the class, not yet shown (so that its opener can prepare it), named
    // uniquely among the child windows; nullptr (after the error box) when the class is not
    // registered.
    QWidget *CreateChild(const QString &className);
    // Puts the window into the main window as a child window and shows it.
    void ShowChild(QWidget *window);
    // Shows the child window and brings it forward.
    void BringForward(QWidget *window);
    // Asks every child window, from the last to the first, to close; false when one refused.
    bool CloseAllChildren();

    // True once the first showing has prepared the window.
    bool Prepared() const { return m_prepared; }
    // Copies the background picture, stretched, behind the child windows.
    void CopyBackground();

public slots:
    // Shows the open child window of that name, or creates "T" + name from the registry.
    void OpenFormByName(const QString &name);
    // Shows and brings forward every child window with that caption (without regard to case);
    // true when there was one.
    bool ShowChildByCaption(const QString &caption);
    // Creates the class as a child window, lets `prepare` give it its mode, and shows it.
    QWidget *OpenChild(const QString &className, const std::function<void(QWidget *)> &prepare = {});
    // Shows the child window with the caption, or else opens the class as OpenChild does.
    void OpenChildByCaption(const QString &caption, const QString &className,
                            const std::function<void(QWidget *)> &prepare = {});
    // Creates the class as a window of its own, not one of the child windows: it stays over the
    // main window and goes with it, is shown without waiting and brought forward, and is freed when
    // closed. nullptr (after the error box) when the class is not registered.
    QWidget *OpenWindow(const QString &className);
    // Creates the class and shows it modally; returns the dialog's result (0 when not registered).
    int OpenModal(const QString &className, const std::function<void(QWidget *)> &prepare = {});

    void InitMainState();
    int ShowLogout(int mode);
    void ShowChangePasswd();
    void ShowLockSystem();

    // First showing: registers the window classes, loads the parameters and builds the menus.
    // Runs once; start-up calls it before showing the window so that a failure ends the start.
    void FormShow();
    void FormActivate();

    // Change of user.
    void S_ZXExecute();
    // Shows or hides the toolbar.
    void S_XSKJFSExecute();
    // The department asset query of this hospital's variant.
    void T_MXCX_KSExecute();

signals:
    // The window has closed (the user left the program).
    void FormClosed();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    QAction *AddAction(const QString &name, const QString &caption, const std::function<void()> &handler);
    // Makes the child window the active one, on top, with the focus inside it.
    void ComeForward(QMdiSubWindow *sub);
    // A window that comes forward after the maximised one before it went (closed or freed) is
    // maximised too, when it was opened so: the working windows stay maximised.
    void KeepMaximised(QMdiSubWindow *sub);

    // Visibility after the menus were built: entries visible exactly when enabled (second level,
    // and the third when `thirdLevel`), toolbar buttons likewise, and the confirmation entries of
    // switched-off document kinds hidden.
    void ApplyEntryVisibility(bool thirdLevel);
    // No separator stands first, last or next to another one in a menu or the toolbar, after the
    // entries have been shown or hidden.
    void TidySeparators();
    void HideSwitchedOffConfirmEntries();
    void RebuildWindowList();
    void ShowNotRegistered(const QString &windowName);
    QMdiSubWindow *SubWindowOf(QWidget *window) const;

    bool FormCloseQuery();
    void FormClose();

    WindowRegistry m_registry;
    QList<QLabel *> m_panels;
    QPointer<QMdiSubWindow> m_lastActive; // and whether it was maximised
    bool m_lastActiveMaximised = false;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListEntries;
    bool m_prepared = false;
};

// The one main window, from its creation after a good login to the end of the program.
extern TfrmMain *frmMain;
