// Every entry of the main window's menus chosen from the keyboard, with a value typed at once after
// its Enter, as a quick typist opens a window and types into it before it is on the screen: the keys
// land in the first field of the window the entry opens (on the display, where the window manager
// gives a window the keyboard only once it is up).
#include "CensusControls.h"
#include "CensusSite.h"
#include "MessageDialogs.h"
#include "UnitLock.h"
#include "UnitLogout.h"
#include "WindowDriver.h"
#include "WindowSystemKeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {

// What the typist types at once after the entry's Enter: a code, as into a card number or a
// department.
const QString kTyped = QStringLiteral("0201");

// An entry of the menus and the road to it: the top menu, the entry, and in a submenu the entry there.
struct Road
{
    QList<QAction *> steps;
    QString name() const
    {
        QStringList names;
        for (const QAction *step : steps)
            names << plainCaption(step->text());
        return names.join(QStringLiteral(" → "));
    }
};

// Every entry of the menus the user sees and may choose: shown, enabled, no separator; a submenu's
// entries in its place.
QList<Road> roadsOf(QMenuBar *bar)
{
    QList<Road> roads;
    const auto choosable = [](const QAction *entry) {
        return entry->isVisible() && entry->isEnabled() && !entry->isSeparator();
    };
    for (QAction *top : bar->actions()) {
        if (!choosable(top) || !top->menu())
            continue;
        for (QAction *entry : top->menu()->actions()) {
            if (!choosable(entry))
                continue;
            if (!entry->menu()) {
                roads << Road{{top, entry}};
                continue;
            }
            for (QAction *inner : entry->menu()->actions())
                if (choosable(inner))
                    roads << Road{{top, entry, inner}};
        }
    }
    return roads;
}

// Where each key typed reaches a widget first (not the parents it goes on to when nobody takes it).
class KeyWatch : public QObject
{
public:
    struct Reached
    {
        QPointer<QWidget> widget;
        bool typed; // from the keyboard, not a copy a widget sends on
    };
    QList<Reached> reached;

    KeyWatch() { qApp->installEventFilter(this); } // (the last installed sees the keys first)
    ~KeyWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key < Qt::Key_0 || key > Qt::Key_9)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const bool onItsWay = event == m_event && m_last && m_last->parentWidget() == widget;
        m_event = event;
        m_last = widget;
        if (!onItsWay)
            reached << Reached{widget, event->spontaneous()};
        return false;
    }

private:
    const QEvent *m_event = nullptr;
    QPointer<QWidget> m_last;
};

bool isPopup(const QWidget *widget)
{
    return widget->window()->windowType() == Qt::Popup;
}

// The field a popup was opened from (a list's, a lookup's, a calendar's), else the widget itself.
QWidget *fieldOf(QWidget *widget)
{
    QWidget *window = widget->window();
    return window->windowType() == Qt::Popup && window->parentWidget() ? fieldOf(window->parentWidget())
                                                                       : widget;
}

// The window the widget lies in: a child window of the main window, else its window.
QWidget *windowOf(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            return w;
    return widget->window();
}

// The text a field shows of what was typed: an edit's, an editable list's, a date's or number's.
QString shownText(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *box = qobject_cast<QComboBox *>(field); box && box->isEditable())
        return box->currentText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        return spin->text();
    return QString();
}

// Where the keys typed went: "" when all of them reached the window's first field (or a popup or
// editor it opened for them: a lookup's list, a cell's editor), else what became of them. A field
// that shows text shows what was typed; an empty dialog, which keeps the keyboard itself, has them
// all. `where` tells the field and what it shows.
QString landing(const KeyWatch &watch, QWidget *window, QString *where)
{
    const QList<KeyWatch::Reached> &reached = watch.reached;
    QStringList seen; // every widget a key reached first (a copy a widget sent on marked "*")
    for (const KeyWatch::Reached &r : reached)
        if (r.widget)
            seen << nameOf(r.widget) + (r.typed ? QString() : QStringLiteral("*"));
    const QString reachedText = QStringLiteral(" (reached: %1)").arg(seen.join(QStringLiteral(", ")));
    // The keys that reached a field; a key that reached a window with no field of it given the
    // keyboard counts where the window sent it on.
    QList<QWidget *> fields;
    int atTheWindow = 0;
    bool sentOn = false;
    for (const KeyWatch::Reached &r : reached) {
        if (!r.widget)
            continue;
        if (r.widget->isWindow() && !isPopup(r.widget)) {
            sentOn = r.typed;
            if (r.widget != window)
                fields << r.widget.data();
            else if (r.typed)
                ++atTheWindow;
            continue;
        }
        if (r.typed || sentOn)
            fields << r.widget.data();
        sentOn = false;
    }
    QStringList wrong;
    QWidget *first = fields.isEmpty() ? nullptr : fieldOf(fields.first());
    for (QWidget *field : std::as_const(fields)) {
        QWidget *own = fieldOf(field);
        if (windowOf(own) != window)
            wrong << QStringLiteral("%1 of %2").arg(nameOf(own), nameOf(windowOf(own)));
        else if (own != first && !first->isAncestorOf(own))
            wrong << QStringLiteral("%1 after %2").arg(nameOf(own), nameOf(first));
    }
    if (!wrong.isEmpty())
        return QStringLiteral("keys went to %1").arg(wrong.join(QStringLiteral(", ")));
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    const bool hasControls = std::any_of(children.cbegin(), children.cend(), [](const QWidget *w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
    });
    if (!hasControls) {
        *where = QStringLiteral("the window itself, which has no control");
        return atTheWindow < kTyped.size() && fields.isEmpty() ? QStringLiteral("%1 of %2 keys lost")
                                                                         .arg(kTyped.size() - atTheWindow)
                                                                         .arg(kTyped.size()) +
                                                                     reachedText
                                                               : QString();
    }
    if (!first)
        return QStringLiteral("all keys lost") + reachedText;
    if (!takesKeys(first))
        return QStringLiteral("keys went to %1, which takes none").arg(nameOf(first));
    // What the field shows: the keys typed, in its own input line where it opened one.
    QWidget *last = fields.last();
    if (shownText(first).isNull()) {
        *where = nameOf(first);
        return fields.size() < kTyped.size() ? QStringLiteral("%1 of %2 keys lost")
                                                       .arg(kTyped.size() - fields.size())
                                                       .arg(kTyped.size()) +
                                                   reachedText
                                             : QString();
    }
    const QString shown = shownText(isPopup(last) ? last : first);
    *where = QStringLiteral("%1 \"%2\"").arg(nameOf(first), shown);
    return shown.contains(kTyped) ? QString()
                                  : QStringLiteral("%1 shows \"%2\"").arg(nameOf(first), shown) + reachedText;
}

// While a window is closed, the boxes it asks (save the changes?) are closed unread.
class BoxCloser
{
public:
    BoxCloser()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

class TestMenuKeys : public QObject
{
    Q_OBJECT

private slots:
    void everyEntryTakesTheKeysTypedAtOnce_data();
    void everyEntryTakesTheKeysTypedAtOnce();
};

// Each entry chosen as the user chooses it: the menu's letter, Down to the entry (Right into its
// submenu), then Enter and a code typed with no pause. The window the entry opens (a child window,
// a window of its own, a modal dialog, a dialog the window opens as it comes up) has the keys in
// the field it starts in, none lost and none in the main window or a field after it. Where no
// window comes up:
// - a command (显示快捷方式, 平铺, 重叠, 关闭所有窗口, 备份与恢复, which does nothing): the keys stay
//   with the main window, reaching no other window;
// - a message box (退出's question; 计算器's, as the census's desktop has no calculator): it is still
//   up after the keys, which it took for the window before it (a box is read before it is answered).
void TestMenuKeys::everyEntryTakesTheKeysTypedAtOnce_data()
{
    QTest::addColumn<int>("department");
    QTest::newRow("设备科") << kEquipmentOffice;
    QTest::newRow("设备库房") << kStoreRoom; // where the store's entry windows open
}
void TestMenuKeys::everyEntryTakesTheKeysTypedAtOnce()
{
    if (!WindowSystemKeys::available())
        QSKIP("keys are typed ahead of a window only through the window system");
    QFETCH(int, department);
    CensusSite site;
    TfrmMain &main = *site.main;
    if (department != kEquipmentOffice) {
        loginAs(kDemoAdmin, department, QStringLiteral("演示管理员"));
        LoginState.ConfigFolder = site.dir.path() + QLatin1Char('/');
        readSystemParams();
    }
    LoginState.CurUserCardNo = QStringLiteral("DEMO"); // as the login leaves it: the lock proves it
    // No calculator of the desktop is found (none is started on the census's display): 计算器 says so.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray());
    const auto pathBack = qScopeGuard([path] { qputenv("PATH", path); });
    QElapsedTimer clock;
    clock.start();

    QList<Road> roads = roadsOf(main.MMenu);
    QVERIFY(roads.size() > 100);
    // 系统注销 last: it closes only on a login (the census closes it itself and ends there).
    const auto logout = std::find_if(roads.begin(), roads.end(), [](const Road &road) {
        return plainCaption(road.steps.constLast()->text()) == QStringLiteral("系统注销");
    });
    QVERIFY(logout != roads.end());
    std::rotate(logout, logout + 1, roads.end());
    QStringList findings;
    for (const Road &road : roads) {
        const QString name = road.name();
        QVERIFY(WindowWait::activate(&main));
        // The menu by its letter (one without a letter from the first menu, by Right), then Down to
        // the entry (and Right into its submenu), each key waited for.
        QAction *top = road.steps.first();
        QKeySequence letter = QKeySequence::mnemonic(top->text());
        QAction *opened = top;
        if (letter.isEmpty()) {
            opened = main.MMenu->actions().constFirst();
            letter = QKeySequence::mnemonic(opened->text());
        }
        QVERIFY2(!letter.isEmpty(), qPrintable(name));
        WindowDriver::altKey(letter[0].key(), false);
        QVERIFY2(WindowWait::popupOpen(opened->menu()), qPrintable(name));
        for (int rights = 0; main.MMenu->activeAction() != top && rights < 20; ++rights)
            WindowDriver::key(Qt::Key_Right);
        QMenu *menu = top->menu();
        QVERIFY2(WindowWait::popupOpen(menu), qPrintable(name));
        for (int step = 1; step < road.steps.size(); ++step) {
            QAction *entry = road.steps.at(step);
            for (int downs = 0; menu->activeAction() != entry && downs < 80; ++downs)
                WindowDriver::key(Qt::Key_Down);
            QVERIFY2(menu->activeAction() == entry, qPrintable(name));
            if (step + 1 < road.steps.size()) {
                WindowDriver::key(Qt::Key_Right);
                menu = entry->menu();
                QVERIFY2(WindowWait::popupOpen(menu), qPrintable(name));
            }
        }

        const QList<QWidget *> childrenBefore = main.ChildWindows();
        const QWidgetList topsBefore = QApplication::topLevelWidgets();
        const bool toolBarShown = main.ToolBar1->isVisible();
        QStringList cameUp; // the boxes and modal dialogs, in turn
        QString result;     // what went wrong with the keys, or with what else the census checked
        QString where;      // where they went
        bool dialogSeen = false;
        // A modal dialog or box runs its own loop: it is looked at from there, once the keys have
        // come, and closed. (A box may come before the window: the window's own is looked at then.)
        QList<QPointer<QWidget>> handled;
        QTimer inspector;
        inspector.setInterval(10);
        std::unique_ptr<KeyWatch> watch;
        QObject::connect(&inspector, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || topsBefore.contains(modal) || handled.contains(modal) || !modal->isVisible())
                return;
            handled << modal;
            inspector.stop();
            WindowSystemKeys::waitForKeys();
            WindowWait::settle();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                cameUp << QStringLiteral("box \"%1\"").arg(box->text());
                if (!dialogSeen && cameUp.size() == 1 && !box->isVisible())
                    result = QStringLiteral("the keys answered the box");
            } else {
                cameUp << nameOf(modal);
                dialogSeen = true;
                result = landing(*watch, modal, &where);
            }
            const BoxCloser closer;
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            // (The lock closes once the user is proved; the switch of user only on a login, which
            // connects anew: the census closes it itself, at the end.)
            if (auto *lock = qobject_cast<TfrmLock *>(modal))
                lock->edtPasswd->setText(QStringLiteral("demo"));
            if (qobject_cast<TfrmLogout *>(modal))
                modal->hide();
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
                dialog->reject();
            if (modal && modal->isVisible()) {
                result += QStringLiteral(" (left open by Escape)");
                modal->hide();
            }
            inspector.start();
        });
        watch = std::make_unique<KeyWatch>();
        inspector.start();
        WindowDriver::typeAhead(QStringLiteral("\r") + kTyped);
        WindowSystemKeys::waitForKeys();
        WindowWait::settle();
        inspector.stop();
        QString what = cameUp.join(QStringLiteral(", "));

        // The window the entry opened, when no modal one was looked at.
        QWidget *window = nullptr;
        for (QWidget *child : main.ChildWindows())
            if (!childrenBefore.contains(child))
                window = child;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!window && !topsBefore.contains(top) && top->isVisible() && top->windowType() != Qt::Popup &&
                top->windowType() != Qt::ToolTip)
                window = top;
        if (!dialogSeen) {
            if (window && cameUp.isEmpty()) {
                what = nameOf(window);
                result = landing(*watch, window, &where);
            } else if (cameUp.isEmpty()) {
                what = main.ToolBar1->isVisible() != toolBarShown ? QStringLiteral("the tool bar toggled")
                                                                  : QStringLiteral("nothing");
                // The keys stay with the main window (with no child window open, it has no field for them).
                QStringList elsewhere;
                for (const KeyWatch::Reached &r : watch->reached)
                    if (r.widget && r.widget->window() != &main)
                        elsewhere << nameOf(r.widget);
                where = QStringLiteral("the main window");
                if (!elsewhere.isEmpty())
                    result = QStringLiteral("keys went to %1").arg(elsewhere.join(QStringLiteral(", ")));
            }
        }
        watch.reset();
        qInfo().noquote() << QStringLiteral("%1: %2%3%4")
                                 .arg(name, what, where.isEmpty() ? QString() : QStringLiteral(", ") + where,
                                      result.isEmpty() ? QString() : QStringLiteral(" — ") + result);
        if (!result.isEmpty())
            findings << QStringLiteral("%1 (%2): %3").arg(name, what, result);

        // Back to the main window alone, as it was.
        const BoxCloser closer;
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        for (QWidget *child : main.ChildWindows())
            if (!childrenBefore.contains(child))
                delete child;
        QList<QPointer<QWidget>> windowsOpened; // (freeing one may free others)
        for (QWidget *top : QApplication::topLevelWidgets())
            if (!topsBefore.contains(top) && top->isVisible() && top->windowType() != Qt::Popup &&
                top->windowType() != Qt::ToolTip)
                windowsOpened << top;
        for (const QPointer<QWidget> &top : std::as_const(windowsOpened))
            delete top.data();
        if (main.ToolBar1->isVisible() != toolBarShown)
            main.Action(QStringLiteral("S_XSKJFS"))->trigger();
        WindowWait::settle();
    }
    qInfo().noquote() << QStringLiteral("%1 entries in %2 s").arg(roads.size()).arg(clock.elapsed() / 1000.0);
    for (const QString &finding : std::as_const(findings))
        qInfo().noquote() << finding;
    QVERIFY2(findings.isEmpty(),
             qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
}

QTEST_MAIN(TestMenuKeys)
#include "tst_menukeys.moc"
