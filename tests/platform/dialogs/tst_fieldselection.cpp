// What the keyboard finds in a field it is moved to: the text selected when a key or a step of the
// window moves it there (what is typed replaces it), the caret where it was when the keyboard comes
// back to the field it left (another window, another child window, keys that reached the window
// before it was made active), and the caret where a click puts it. Typed through the window system
// in the display lane, where the window manager decides which window is active.
#include "FieldSelection.h"
#include "WindowSystemKeys.h"
#include "WindowWait.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window of its own (a dialog shows its first field as Tab would by itself).
struct Form : QWidget
{
    QLineEdit *code = edit("edCode", "07");
    QLineEdit *life = edit("edLife", "6");
    QLineEdit *masked = edit("edMasked", "");
    QLineEdit *typing = edit("edTyping", "lc");
    QSpinBox *count = new QSpinBox(this);
    QComboBox *country = new QComboBox(this);

    Form()
    {
        masked->setInputMask(QStringLiteral("9999-99"));
        masked->setText(QStringLiteral("2024-03"));
        FieldSelection::keepCaret(typing);
        count->setObjectName(QStringLiteral("spCount"));
        count->setRange(0, 999);
        count->setValue(5);
        country->setObjectName(QStringLiteral("cbCountry"));
        country->setEditable(true);
        country->setEditText(QStringLiteral("CN"));
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{code, life, masked, typing, count, country})
            layout->addWidget(w);
    }
    QLineEdit *edit(const char *name, const char *text)
    {
        auto *e = new QLineEdit(QString::fromLatin1(text), this);
        e->setObjectName(QLatin1String(name));
        return e;
    }
};

void activate(QWidget *window)
{
    window->show();
    window->raise();
    QVERIFY(WindowWait::activate(window));
}

// Types the text into whichever widget has the keyboard: through the X server in the display lane.
void type(const QString &text)
{
    for (const QChar c : text) {
        if (WindowSystemKeys::available()) {
            QVERIFY(WindowSystemKeys::typeChar(c));
            continue;
        }
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

QString shown(QWidget *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        return spin->text();
    if (auto *combo = qobject_cast<QComboBox *>(field))
        return combo->currentText();
    return QString();
}

} // namespace

class TestFieldSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FieldSelection::install(); }

    // The window moves the keyboard (an Enter step, a mode change): what is typed replaces the
    // field's text, as after Tab; a click leaves the caret where it lands; an input line that holds
    // what is being typed keeps it.
    void stepReplacesClickInserts_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        const int step = Qt::OtherFocusReason;
        const int tab = Qt::TabFocusReason;
        const int click = Qt::MouseFocusReason;
        QTest::newRow("line edit, a step") << "edLife" << step << "12"
                                           << "12";
        QTest::newRow("line edit, Tab") << "edLife" << tab << "12"
                                        << "12";
        QTest::newRow("line edit, a click at the end") << "edLife" << click << "12"
                                                       << "612";
        QTest::newRow("masked edit, a step: from its start") << "edMasked" << step << "2025"
                                                             << "2025-03";
        QTest::newRow("spin box, a step") << "spCount" << step << "17"
                                          << "17";
        QTest::newRow("editable combo, a step") << "cbCountry" << step << "JP"
                                                << "JP";
        QTest::newRow("a typing aid's line, a step") << "edTyping" << step << "g"
                                                     << "lcg";
    }
    void stepReplacesClickInserts()
    {
        QFETCH(QString, field);
        QFETCH(int, reason);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        Form form;
        activate(&form);
        form.code->setFocus(Qt::MouseFocusReason);
        auto *target = form.findChild<QWidget *>(field);
        if (auto *edit = qobject_cast<QLineEdit *>(target); edit && edit->inputMask().isEmpty())
            edit->end(false); // where a click at the end of the text puts the caret
        target->setFocus(Qt::FocusReason(reason));
        QCOMPARE(QApplication::focusWidget(), target->focusProxy() ? target->focusProxy() : target);
        type(typed);
        QCOMPARE(shown(target), expected);
    }

    // A read-only field (browse mode) is left unselected; a mode change that makes the field holding
    // the keyboard editable (修改 with the cursor in the read-only code) puts the keyboard there as a
    // step does, also where the window then puts another
    // text there (增加 proposing a code); a step after which the window puts the caret at the end of
    // the text (a typing aid going on from what was typed) keeps it there.
    void modeChangeMakesTheFieldEditable_data()
    {
        QTest::addColumn<bool>("modeChange");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("修改: the text shown") << true << QString() << "11";
        QTest::newRow("增加: a code proposed") << true << "0003"
                                               << "11";
        QTest::newRow("a step, then the caret put at the end") << false << QString() << "0711";
    }
    void modeChangeMakesTheFieldEditable()
    {
        QFETCH(bool, modeChange);
        QFETCH(QString, proposed);
        QFETCH(QString, expected);
        Form form;
        activate(&form);
        if (modeChange) {
            form.code->setReadOnly(true);
            form.life->setFocus(Qt::MouseFocusReason);
            form.code->setFocus(Qt::OtherFocusReason);
            QVERIFY(!form.code->hasSelectedText()); // read-only (browse mode): nothing to replace
            form.code->setReadOnly(false);
            if (!proposed.isEmpty())
                form.code->setText(proposed);
        } else {
            form.life->setFocus(Qt::MouseFocusReason);
            form.code->setFocus(Qt::OtherFocusReason);
            form.code->end(false);
        }
        type(QStringLiteral("11"));
        QCOMPARE(form.code->text(), expected);
    }

    // The keyboard comes back to the field it left: from another window, the caret is where the user
    // left it; a field the window moved the keyboard to meanwhile is selected.
    void backFromAnotherWindow()
    {
        Form form;
        form.setObjectName(QStringLiteral("form"));
        QDialog other;
        other.setObjectName(QStringLiteral("other"));
        (new QVBoxLayout(&other))->addWidget(new QLineEdit(&other));
        activate(&form);
        form.life->setFocus(Qt::MouseFocusReason);
        form.life->end(false);
        type(QStringLiteral("1"));
        QCOMPARE(form.life->text(), QStringLiteral("61"));

        activate(&other);
        activate(&form);
        QCOMPARE(QApplication::focusWidget(), form.life);
        type(QStringLiteral("2"));
        QCOMPARE(form.life->text(), QStringLiteral("612")); // mid-typing: goes on

        activate(&other);
        form.code->setFocus(Qt::OtherFocusReason); // a step of the window while it is away
        activate(&form);
        WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.code));
        type(QStringLiteral("09"));
        QCOMPARE(form.code->text(), QStringLiteral("09"));
    }

    // A dialog that opens on a field: what is typed replaces what it proposes.
    void dialogOpensOnField()
    {
        Form form;
        form.life->setFocus(Qt::OtherFocusReason); // before it is shown
        activate(&form);
        WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.life));
        type(QStringLiteral("8"));
        QCOMPARE(form.life->text(), QStringLiteral("8"));
    }

    // Child windows of a main window count as windows: the one made current for the first time
    // opens on its field selected, the one the user comes back to has the caret where it was.
    void childWindows()
    {
        QMdiArea area;
        area.setObjectName(QStringLiteral("area"));
        area.resize(600, 400);
        auto child = [&area](const char *text) {
            auto *edit = new QLineEdit(QString::fromLatin1(text));
            QMdiSubWindow *sub = area.addSubWindow(edit);
            sub->show();
            return std::make_pair(sub, edit);
        };
        const auto [first, firstEdit] = child("ab");
        QWidget *const firstField = firstEdit;
        activate(&area);
        area.setActiveSubWindow(first);
        firstEdit->setFocus(Qt::MouseFocusReason);
        firstEdit->end(false);
        type(QStringLiteral("c"));
        QCOMPARE(firstEdit->text(), QStringLiteral("abc"));

        const auto [second, secondEdit] = child("xy");
        QWidget *const secondField = secondEdit;
        area.setActiveSubWindow(second);
        WAIT_COMPARE(QApplication::focusWidget(), secondField);
        type(QStringLiteral("z"));
        QCOMPARE(secondEdit->text(), QStringLiteral("z"));

        area.setActiveSubWindow(first);
        WAIT_COMPARE(QApplication::focusWidget(), firstField);
        type(QStringLiteral("d"));
        QCOMPARE(firstEdit->text(), QStringLiteral("abcd"));
    }

    // Keys that reach a window before it is the active one (handed on by the program, as after a
    // lookup's choice, or sent by a window manager whose keyboard follows the pointer) land as they
    // would once it is active: the first replaces the field's text, the others follow it, and the
    // window made active then leaves the caret after them.
    void keysBeforeTheWindowIsActive()
    {
        Form form;
        QDialog other;
        other.setObjectName(QStringLiteral("other"));
        (new QVBoxLayout(&other))->addWidget(new QLineEdit(&other));
        activate(&form);
        form.code->setFocus(Qt::MouseFocusReason);
        activate(&other);
        form.life->setFocus(Qt::OtherFocusReason); // the window's step, the window still inactive
        QVERIFY(QApplication::activeWindow() != &form);
        QTest::keyClick(form.life, Qt::Key_1);
        QTest::keyClick(form.life, Qt::Key_5);
        QCOMPARE(form.life->text(), QStringLiteral("15"));
        activate(&form);
        WAIT_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.life));
        type(QStringLiteral("0"));
        QCOMPARE(form.life->text(), QStringLiteral("150"));
    }
};

QTEST_MAIN(TestFieldSelection)
#include "tst_fieldselection.moc"
