// The tab strip below the working area: one tab per child window, kept in step by its timer,
// choosing and closing windows, the switch in Login.INI and the optional tab image.
#include "IniFile.h"
#include "MainFixture.h"
#include "ShellServices.h"
#include "UnitOperateModel.h"
#include "UnitWindowTabBar.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

class TabWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    TabWindow() { setWindowTitle(QStringLiteral("资产信息查询")); }
    bool refuse = false;
    bool FormCloseQuery() override { return !refuse; }
};

// A working window with a field and a button of its own mnemonic.
class FieldWindow : public TfrmOperateModel
{
    Q_OBJECT
public:
    QLineEdit *edit = new QLineEdit(this);
    QPushButton *button = new QPushButton(QStringLiteral("更新(&U)"), this);
    int pressed = 0;
    FieldWindow()
    {
        setWindowTitle(QStringLiteral("资产信息修改"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++pressed; });
    }
};

struct TabSite : MainFixture
{
    QTemporaryDir folder;

    TabSite()
    {
        LoginState.ConfigFolder = folder.path() + QLatin1Char('/');
        main->Registry().registerClass<TabWindow>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL"));
        main->Registry().registerClass<FieldWindow>(QStringLiteral("TfrmZIZI_DAXX00_EDIT00"));
    }
    FieldWindow *openFields()
    {
        return static_cast<FieldWindow *>(main->OpenChild(QStringLiteral("TfrmZIZI_DAXX00_EDIT00")));
    }
    QMdiSubWindow *topWindow() const
    {
        const QList<QMdiSubWindow *> stack = main->MdiArea->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last();
    }
    void ini(const QString &key, const QString &value)
    {
        IniFile(QDir(folder.path()).filePath(QStringLiteral("Login.INI")))
            .writeString(QStringLiteral("OTHER"), key, value);
    }
    TabWindow *open()
    {
        return static_cast<TabWindow *>(main->OpenChild(QStringLiteral("TfrmZIZI_DAXX00_DETAIL")));
    }
    QWidget *activeWindow() const
    {
        QMdiSubWindow *sub = main->MdiArea->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
};

QStringList captions(const QTabBar *tabs)
{
    QStringList list;
    for (int i = 0; i < tabs->count(); ++i)
        list << tabs->tabText(i);
    return list;
}

void rightClick(WindowTabBar *strip, const QPoint &at)
{
    QTest::mousePress(strip->PageControl, Qt::RightButton, Qt::NoModifier, at);
    QTest::mouseRelease(strip->PageControl, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, strip->PageControl->mapToGlobal(at));
    QCoreApplication::sendEvent(strip->PageControl, &menu);
}

} // namespace

class TestWindowTabBar : public QObject
{
    Q_OBJECT

private slots:
    void init() { ShellServices = ShellServiceHooks(); }

    void theSwitchInLoginIni_data()
    {
        QTest::addColumn<QString>("value"); // "-": no key
        QTest::addColumn<bool>("shown");
        QTest::newRow("no key") << "-" << true;
        QTest::newRow("n in small letters") << "n" << false;
        QTest::newRow("N") << "N" << false;
        QTest::newRow("Y") << "Y" << true;
    }
    void theSwitchInLoginIni()
    {
        QFETCH(QString, value);
        QFETCH(bool, shown);
        TabSite site;
        if (value != QLatin1String("-"))
            site.ini(QStringLiteral("sfxsgjl"), value);
        WindowTabBar *strip = CreateWindowTabBar(*site.main);
        QCOMPARE(strip != nullptr, shown);
        QCOMPARE(site.main->findChild<WindowTabBar *>() != nullptr, shown);
        if (strip) {
            QCOMPARE(strip->height(), 23);
            QCOMPARE(strip->PageControl->font().family(), QStringLiteral("宋体"));
            QCOMPARE(strip->PageControl->font().pointSize(), 9);
            QCOMPARE(strip->SyncTimer->interval(), 200);
            QVERIFY(strip->SyncTimer->isActive());
            QVERIFY(site.main->MdiArea->isAncestorOf(site.main->MdiArea->viewport()));
            QVERIFY(site.main->centralWidget()->isAncestorOf(site.main->MdiArea));
        }
    }

    void twoWindowsOfOneClassGiveTwoTabs()
    {
        TabSite site;
        site.main->show();
        WindowTabBar *strip = CreateWindowTabBar(*site.main);
        TabWindow *first = site.open();
        TabWindow *second = site.open();
        QVERIFY(first->objectName().compare(second->objectName(), Qt::CaseInsensitive) != 0);
        strip->SyncWindowTabs();
        QCOMPARE(captions(strip->PageControl), QStringList({"资产信息查询", "资产信息查询"}));
        QCOMPARE(strip->TabWindowName(0), first->objectName());
        QCOMPARE(strip->TabWindowName(1), second->objectName());
        QCOMPARE(strip->PageControl->tabData(1).toString(), second->objectName() + QStringLiteral("_XTBST"));
        QCOMPARE(strip->PageControl->currentIndex(), 1);
        QVERIFY(strip->PageControl->tabIcon(0).isNull()); // no image file: text only

        // A click on a tab brings its own window forward.
        QTest::mouseClick(strip->PageControl, Qt::LeftButton, Qt::NoModifier,
                          strip->PageControl->tabRect(0).center());
        QCOMPARE(site.activeWindow(), first);
        // A window that becomes active selects its tab.
        site.main->BringForward(second);
        QCOMPARE(strip->PageControl->currentIndex(), 1);

        // A caption that changes later stays as the tab took it.
        second->setWindowTitle(QStringLiteral("另一个标题"));
        strip->SyncWindowTabs();
        QCOMPARE(strip->PageControl->tabText(1), QStringLiteral("资产信息查询"));
    }

    void theCloseMenuOnATabAndNowhereElse()
    {
        TabSite site;
        site.main->show();
        WindowTabBar *strip = CreateWindowTabBar(*site.main);
        TabWindow *first = site.open();
        TabWindow *second = site.open();
        strip->SyncWindowTabs();

        // The empty part of the strip: no menu, nothing remembered.
        const QPoint empty(strip->PageControl->width() - 2, strip->PageControl->height() / 2);
        QCOMPARE(strip->PageControl->tabAt(empty), -1);
        rightClick(strip, empty);
        QVERIFY(strip->PressedWindowName().isEmpty());
        QVERIFY(!strip->CloseMenu->isVisible());

        // On a tab the menu offers "关闭" again; a window that refuses stays.
        first->refuse = true;
        rightClick(strip, strip->PageControl->tabRect(0).center());
        QCOMPARE(strip->PressedWindowName(), first->objectName());
        QVERIFY(strip->CloseMenu->isVisible());
        QCOMPARE(strip->CloseMenu->actions().first()->text(), QStringLiteral("关闭"));
        strip->CloseMenu->actions().first()->trigger();
        strip->CloseMenu->hide();
        strip->SyncWindowTabs();
        QCOMPARE(strip->PageControl->count(), 2);

        QPointer<TabWindow> closing = second;
        rightClick(strip, strip->PageControl->tabRect(1).center());
        strip->CloseMenu->actions().first()->trigger();
        strip->CloseMenu->hide();
        QTRY_VERIFY(!closing);
        strip->SyncWindowTabs();
        QCOMPARE(strip->PageControl->count(), 1);
        QCOMPARE(strip->TabWindowName(0), first->objectName());
    }

    void aWindowClosedByItsBoxLosesItsTabAtTheNextTick()
    {
        TabSite site;
        site.main->show();
        WindowTabBar *strip = CreateWindowTabBar(*site.main);
        site.open();
        QPointer<TabWindow> second = site.open();
        QTRY_COMPARE(strip->PageControl->count(), 2); // the timer made the tabs
        site.main->MdiArea->activeSubWindow()->close();
        QTRY_VERIFY(!second);
        // The timer runs every 200 ms; its next tick removes the tab.
        QTRY_COMPARE_WITH_TIMEOUT(strip->PageControl->count(), 1, 1000);
        QVERIFY(site.main->CloseAllChildren());
        QTRY_COMPARE_WITH_TIMEOUT(strip->PageControl->count(), 0, 1000);
    }

    // A window opened from a menu or brought forward holds the focus, so its own mnemonics are
    // its own; a click on a tab that is already current still brings its window forward.
    void aWindowComesForwardWithTheFocus()
    {
        TabSite site;
        WindowTabBar *strip = CreateWindowTabBar(*site.main); // before the showing, as at start-up
        site.main->show();
        site.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(site.main.get()));
        FieldWindow *first = site.openFields();
        QCOMPARE(QApplication::focusWidget(), first->edit);
        FieldWindow *second = site.openFields();
        QCOMPARE(QApplication::focusWidget(), second->edit);
        QTest::keyClick(second->edit, Qt::Key_U, Qt::AltModifier);
        QTRY_COMPARE(second->pressed, 1);
        QCOMPARE(first->pressed, 0);
        QVERIFY(!site.main->MMenu->activeAction()); // the 系统 menu stayed shut

        strip->SyncWindowTabs();
        QCOMPARE(strip->PageControl->currentIndex(), 1);
        QMdiSubWindow *secondFrame = site.topWindow();
        QCOMPARE(secondFrame->widget(), second);
        // The second's tab is current while the first lies over it: a click on that tab.
        site.main->MdiArea->subWindowList().first()->raise();
        QVERIFY(site.topWindow() != secondFrame);
        QTest::mouseClick(strip->PageControl, Qt::LeftButton, Qt::NoModifier,
                          strip->PageControl->tabRect(1).center());
        QCOMPARE(site.topWindow(), secondFrame);
        QCOMPARE(site.activeWindow(), second);
        QVERIFY(second->isAncestorOf(QApplication::focusWidget()));

        // Opened while another top-level window (a preview) is active: once that closes, the
        // new window is the one in front, with the focus.
        QWidget preview;
        preview.resize(200, 100);
        preview.show();
        preview.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&preview));
        FieldWindow *third = site.openFields();
        preview.close();
        site.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(site.main.get()));
        QTRY_COMPARE(site.activeWindow(), third);
        QCOMPARE(site.topWindow()->widget(), third);
        QCOMPARE(QApplication::focusWidget(), third->edit);
        strip->SyncWindowTabs();
        QCOMPARE(strip->TabWindowName(strip->PageControl->currentIndex()), third->objectName());
    }

    void theTabImage()
    {
        TabSite site;
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(QDir(site.folder.path()).filePath(QStringLiteral("任务栏图标.bmp")), "BMP"));
        site.main->show();
        WindowTabBar *strip = CreateWindowTabBar(*site.main);
        QVERIFY(strip->HasImage());
        site.open();
        strip->SyncWindowTabs();
        QVERIFY(!strip->PageControl->tabIcon(0).isNull());
    }
};

QTEST_MAIN(TestWindowTabBar)
#include "tst_windowtabbar.moc"
