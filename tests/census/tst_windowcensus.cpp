// Every registered window opened as the demo's administrator on the demo database, in each skin the
// demo ships, and looked at as the user sees it: a working window fills the working area; no
// caption or column heading is a bare field name; no caption is cut short; no field lies over a
// caption; every text a label, a field or a grid cell draws stands out from its background by
// at least 4.5:1 (measured on the drawn pixels, so palettes and style sheets count alike); a
// disabled button's caption is drawn fainter than the enabled ones'; every date field shows the
// system's date format; and a letter that several controls share only moves the keyboard between
// them, in the registered windows and in the dialogs they open, which are listed; and after each
// command of a window's tool bar the keyboard is still on one of its controls.
#include "ApplicationSkin.h"
#include "CensusControls.h"
#include "CensusSite.h"
#include "AssetWindows.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "DemoPasswords.h"
#include "DrawnContrast.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "LedgerWindows.h"
#include "MasterDataWindows.h"
#include "MessageDialogs.h"
#include "PrintingWindows.h"
#include "Session.h"
#include "ShellServices.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "UnitOperateModel.h"
#include "Query.h"
#include "UnitPrintGrid.h"
#include "UnitShowReport.h"
#include "UnitZIZI_DAXX00_ADCL00.h"
#include "UnitZIZI_DAXX00_BAOFEI.h"
#include "UnitZIZI_DAXX00_CIR001.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_FJGL00_EDIT00.h"
#include "UnitZIZI_DAXX00_FKFK00_EDIT.h"
#include "UnitZIZI_DAXX00_INFO00_SYBM00.h"
#include "UnitZIZI_DAXX00_SYQK00.h"
#include "UnitZIZI_DAXX00_TYQK00.h"
#include "UnitZIZI_DAXX00_WX0000.h"
#include "UnitZIZI_DAXX00_ZLDJTZ.h"
#include "UnitZIZI_XGJJ00_RBB000.h"
#include "Unit_Tpl_ParamValue.h"
#include "WindowWait.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr double kMinimumContrast = 4.5;

// Working windows that the system shows at a size of their own rather than maximised: the two
// detail lists behind a report cell and the data backup.
const QStringList kNormalSizeWindows = {QStringLiteral("TfrmZIZI_GDZCMX_INFO00"),
                                        QStringLiteral("TfrmZIZI_GDZCMX_BFINF0"),
                                        QStringLiteral("TFrmZIZI_sjbf")};

// A caption that is a bare field name ("XM0010", "BMMC00", "SB_ID"): capitals with digits or
// underscores and no other character.
bool isFieldName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Z][A-Z0-9_]*[0-9_][A-Z0-9_]*$"));
    return text.size() >= 4 && name.match(text).hasMatch();
}

bool shown(const QWidget *widget, const QWidget *window)
{
    return widget->isVisibleTo(window) && widget->isVisible() && widget->width() > 0 && widget->height() > 0;
}

QRect inWindow(const QWidget *widget, const QWidget *window, const QRect &rect)
{
    return QRect(widget->mapTo(window, rect.topLeft()), rect.size());
}

// What the user sees of one window, as a list of findings.
struct Look
{
    QWidget *window;
    QImage image;
    QStringList findings;

    explicit Look(QWidget *w) : window(w), image(w->grab().toImage()) {}

    void note(const QString &what) { findings << what; }

    void checkContrast(const QWidget *widget, const QRect &area, const QString &what)
    {
        const double ratio = DrawnContrast::inArea(image, inWindow(widget, window, area));
        if (ratio < kMinimumContrast)
            note(QStringLiteral("%1 %2: contrast %3").arg(nameOf(widget), what).arg(ratio, 0, 'f', 2));
    }

    void checkCaption(const QWidget *widget, const QString &caption)
    {
        if (isFieldName(plainCaption(caption)))
            note(QStringLiteral("%1: field name \"%2\" shown").arg(nameOf(widget), caption));
    }

    void labels()
    {
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!shown(label, window) || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
                continue;
            const QString text = label->text();
            checkCaption(label, text);
            if (!label->wordWrap() && Qt::mightBeRichText(text) == false &&
                label->fontMetrics().horizontalAdvance(text) > label->contentsRect().width() + 1)
                note(QStringLiteral("%1: caption \"%2\" cut short").arg(nameOf(label), text));
            checkContrast(label, label->contentsRect(), QStringLiteral("\"%1\"").arg(text.left(20)));
            coveredCaption(label);
        }
    }

    // A field, button or grid lying over the drawn text of a caption.
    void coveredCaption(QLabel *label)
    {
        const QRect text =
            inWindow(label, window,
                     QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                         label->fontMetrics().size(0, label->text()), label->contentsRect()))
                .intersected(inWindow(label, window, label->rect()));
        const auto leaves = window->findChildren<QWidget *>();
        for (QWidget *other : leaves) {
            if (other == label || !shown(other, window) || other->isAncestorOf(label) ||
                label->isAncestorOf(other))
                continue;
            const bool field = qobject_cast<QLineEdit *>(other) || qobject_cast<QComboBox *>(other) ||
                               qobject_cast<QAbstractSpinBox *>(other) ||
                               qobject_cast<QAbstractButton *>(other) ||
                               qobject_cast<QAbstractItemView *>(other) || qobject_cast<QTextEdit *>(other) ||
                               qobject_cast<QPlainTextEdit *>(other);
            if (!field || qobject_cast<QAbstractButton *>(other->parentWidget()))
                continue;
            const QRect overlap = inWindow(other, window, other->rect()).intersected(text);
            if (overlap.width() > 2 && overlap.height() > 2)
                note(QStringLiteral("%1 covers the caption \"%2\"").arg(nameOf(other), label->text()));
        }
    }

    // A disabled button draws its caption fainter than it does enabled: the user tells at a
    // glance which he can press.
    void disabledButtons()
    {
        const auto drawn = [](QAbstractButton *button) {
            const QImage picture = button->grab().toImage();
            return DrawnContrast::inArea(picture, picture.rect().adjusted(4, 4, -4, -4));
        };
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (!shown(button, window) || button->isEnabled() || plainCaption(button->text()).isEmpty() ||
                !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
                continue;
            const double disabled = drawn(button);
            button->setEnabled(true);
            const double enabled = drawn(button);
            button->setEnabled(false);
            if (disabled > enabled / 1.3)
                note(QStringLiteral("disabled %1 \"%2\" looks enabled: contrast %3, enabled %4")
                         .arg(nameOf(button), button->text())
                         .arg(disabled, 0, 'f', 2)
                         .arg(enabled, 0, 'f', 2));
        }
    }

    void buttons()
    {
        disabledButtons();
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (!shown(button, window) || button->text().isEmpty() ||
                qobject_cast<QTabBar *>(button->parent()))
                continue;
            checkCaption(button, button->text());
            // A push button draws its caption inside its frame; a check box or radio button after
            // its indicator, which its size hint counts exactly.
            const bool cut = qobject_cast<QPushButton *>(button)
                                 ? button->fontMetrics().horizontalAdvance(plainCaption(button->text())) >
                                       button->width() - 4
                                 : button->sizeHint().width() > button->width() + 1;
            if (cut && button->icon().isNull())
                note(QStringLiteral("%1: caption \"%2\" cut short").arg(nameOf(button), button->text()));
        }
        for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
            if (!shown(box, window) || box->title().isEmpty())
                continue;
            checkCaption(box, box->title());
            if (box->fontMetrics().horizontalAdvance(box->title()) + 12 > box->width())
                note(QStringLiteral("%1: caption \"%2\" cut short").arg(nameOf(box), box->title()));
        }
    }

    void fields()
    {
        for (QLineEdit *edit : window->findChildren<QLineEdit *>()) {
            if (!shown(edit, window) || edit->text().trimmed().isEmpty() ||
                edit->echoMode() != QLineEdit::Normal ||
                qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) ||
                qobject_cast<QComboBox *>(edit->parentWidget()))
                continue;
            checkContrast(edit, edit->rect().adjusted(3, 3, -3, -3), QStringLiteral("text"));
        }
        for (QAbstractSpinBox *box : window->findChildren<QAbstractSpinBox *>())
            if (shown(box, window) && !box->text().trimmed().isEmpty()) // an empty date shows a blank
                checkContrast(box, box->rect().adjusted(3, 3, -20, -3), QStringLiteral("text"));
        for (QComboBox *box : window->findChildren<QComboBox *>())
            if (shown(box, window) && !box->currentText().isEmpty())
                checkContrast(box, box->rect().adjusted(3, 3, -22, -3), QStringLiteral("text"));
        for (QTextEdit *edit : window->findChildren<QTextEdit *>())
            if (shown(edit, window) && !edit->document()->isEmpty())
                checkContrast(edit->viewport(), edit->viewport()->rect(), QStringLiteral("text"));
        for (QPlainTextEdit *edit : window->findChildren<QPlainTextEdit *>())
            if (shown(edit, window) && !edit->document()->isEmpty())
                checkContrast(edit->viewport(), edit->viewport()->rect(), QStringLiteral("text"));
    }

    // Every date field, shown or waiting for its mode, writes its date in the system's format
    // ("2026.12.15", a field of months "2026.12"), with its time after it where it has one.
    void dates()
    {
        for (QDateTimeEdit *edit : window->findChildren<QDateTimeEdit *>()) {
            const QString format = edit->displayFormat();
            if (!format.contains(QLatin1String("yyyy")))
                continue; // a time field
            const QString day = format.section(QLatin1Char(' '), 0, 0);
            if (day != DateEdit::systemFormat() && day != DateEdit::monthFormat())
                note(QStringLiteral("%1: date shown as %2").arg(nameOf(edit), format));
        }
    }

    // Every date field is the program's date field, and its calendar comes from the keyboard: Alt+Down
    // opens it in Chinese (the week from Monday) over an editable field, with the date unchanged, and
    // Escape closes it with the date as it was.
    void calendars()
    {
        for (QDateTimeEdit *edit : window->findChildren<QDateTimeEdit *>()) {
            if (!edit->displayFormat().contains(QLatin1String("yyyy")))
                continue; // a time field
            if (!qobject_cast<DateEdit *>(edit) && !qobject_cast<DateTimeEdit *>(edit)) {
                note(QStringLiteral("%1: a date field of its own").arg(nameOf(edit)));
                continue;
            }
            if (!shown(edit, window) || !edit->isEnabled() || edit->isReadOnly())
                continue;
            const QDateTime before = edit->dateTime();
            edit->setCurrentSection(QDateTimeEdit::YearSection);
            QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
            QWidget *popup = QApplication::activePopupWidget();
            auto *calendar = popup ? popup->findChild<QCalendarWidget *>() : nullptr;
            if (!calendar) {
                note(QStringLiteral("%1: Alt+Down opened no calendar").arg(nameOf(edit)));
            } else if (calendar->locale().language() != QLocale::Chinese ||
                       calendar->firstDayOfWeek() != Qt::Monday) {
                note(QStringLiteral("%1: its calendar is not in Chinese").arg(nameOf(edit)));
            }
            if (edit->dateTime() != before)
                note(QStringLiteral("%1: Alt+Down changed the date").arg(nameOf(edit)));
            if (popup) {
                QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
                if (QApplication::activePopupWidget())
                    QApplication::activePopupWidget()->close();
            }
            if (edit->dateTime() != before)
                note(QStringLiteral("%1: Escape left another date").arg(nameOf(edit)));
        }
    }

    void grids()
    {
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
            if (!shown(view, window) || !view->model())
                continue;
            QAbstractItemModel *model = view->model();
            if (auto *table = qobject_cast<QTableView *>(view)) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    if (table->isColumnHidden(column) || table->columnWidth(column) == 0)
                        continue;
                    checkCaption(table->horizontalHeader(),
                                 model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
                }
            }
            const int rows = std::min(model->rowCount(), 12);
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    const QRect cell = view->visualRect(index).intersected(view->viewport()->rect());
                    if (cell.isEmpty() || model->data(index, Qt::DisplayRole).toString().trimmed().isEmpty())
                        continue;
                    checkContrast(view->viewport(), cell.adjusted(1, 1, -1, -1),
                                  QStringLiteral("cell %1,%2").arg(row).arg(column));
                }
            }
        }
    }
};

// The buttons' commands held back (what their press, release, click or tick would set off is cut off,
// so the census presses nothing for real) and the last button pressed noted. A letter presses a
// button at once, before the next key is read: the press is seen by the signal the button gives.
class HeldButtons
{
public:
    explicit HeldButtons(const QList<QAbstractButton *> &buttons)
    {
        for (QAbstractButton *button : buttons) {
            QObject::disconnect(button, &QAbstractButton::pressed, nullptr, nullptr);
            QObject::disconnect(button, &QAbstractButton::released, nullptr, nullptr);
            QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
            QObject::disconnect(button, &QAbstractButton::toggled, nullptr, nullptr);
            if (auto *tool = qobject_cast<QToolButton *>(button))
                QObject::disconnect(tool, &QToolButton::triggered, nullptr, nullptr);
            QObject::connect(button, &QAbstractButton::pressed, button,
                             [this, button] { m_pressed = button; });
        }
    }
    // The button pressed since the last call; none when none was.
    QAbstractButton *takePressed() { return std::exchange(m_pressed, nullptr).data(); }

private:
    QPointer<QAbstractButton> m_pressed;
};

// Alt and a letter that several controls of the window show (or one control and, for a child window,
// the main window's menu bar): one control acts at once before the menu bar (its button pressed,
// its box ticked or chosen, the cursor put in its caption's field); several act on none, each press
// moving the keyboard to the next of them until every one has been reached, and the menu stays
// shut. The buttons' commands are held back meanwhile (HeldButtons): the census presses nothing for
// real. Each letter that controls share is listed in `sharedOut`.
struct LetterClaim
{
    QWidget *control;
    bool command;
    bool toggle;
};

// Whether the cursor is at the claim: the control, inside its group, or in a label's buddy.
bool holdsCursor(const LetterClaim &claim, const QWidget *focus)
{
    if (!focus)
        return false;
    if (claim.control == focus || claim.control->isAncestorOf(focus))
        return true;
    const auto *label = qobject_cast<QLabel *>(claim.control);
    return label && label->buddy() && (label->buddy() == focus || label->buddy()->isAncestorOf(focus));
}

void sharedLetters(Look &look, QMenuBar *menuBar, QStringList *sharedOut)
{
    QWidget *window = look.window;
    QMap<int, QList<LetterClaim>> claims;
    const auto letterOf = [](const QString &text) {
        const QKeySequence sequence = QKeySequence::mnemonic(text);
        return sequence.isEmpty() ? 0 : int(sequence[0].key());
    };
    QList<QAbstractButton *> buttons;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!shown(control, window) || !control->isEnabled())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(control)) {
            buttons << button;
            const bool toggle = button->isCheckable() || qobject_cast<QCheckBox *>(button) ||
                                qobject_cast<QRadioButton *>(button);
            if (const int key = letterOf(button->text()))
                claims[key] << LetterClaim{button, !toggle, toggle};
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            if (const int key = letterOf(group->title()))
                claims[key] << LetterClaim{group, false, group->isCheckable()};
        } else if (auto *label = qobject_cast<QLabel *>(control); label && label->buddy()) {
            if (const int key = letterOf(label->text()))
                claims[key] << LetterClaim{label, false, false};
        }
    }
    QMap<int, QAction *> menus;
    const bool child = menuBar && window->window() == menuBar->window() && window != menuBar->window();
    if (child)
        for (QAction *action : menuBar->actions())
            if (action->isVisible() && action->isEnabled())
                if (const int key = letterOf(action->text()))
                    menus.insert(key, action);
    for (auto it = claims.cbegin(); it != claims.cend(); ++it) {
        const QList<LetterClaim> &shared = it.value();
        QAction *menu = menus.value(it.key());
        if (shared.size() + (menu ? 1 : 0) < 2)
            continue;
        QStringList names;
        for (const LetterClaim &claim : shared)
            names << nameOf(claim.control);
        if (shared.size() > 1)
            *sharedOut << QStringLiteral("Alt+%1: %2")
                              .arg(QKeySequence(it.key()).toString(), names.join(QStringLiteral(", ")));
        QList<bool> ticked;
        for (const LetterClaim &claim : shared)
            if (auto *box = qobject_cast<QAbstractButton *>(claim.control))
                ticked << box->isChecked();
        HeldButtons held(buttons);
        // The window has the keyboard, as when the user has just opened it (a menu closed offscreen
        // stays the active window).
        if (!WindowWait::activate(window->window()))
            look.note(QStringLiteral("does not become the active window"));
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus))
            focus = window;
        const auto press = [&] {
            QWidget *to = QApplication::focusWidget();
            held.takePressed();
            QTest::keyClick(to && window->isAncestorOf(to) ? to : focus, Qt::Key(it.key()), Qt::AltModifier);
            QAbstractButton *pressed = held.takePressed();
            const bool menuOpened = menu && menu->menu() && menu->menu()->isVisible();
            return std::make_pair(pressed, menuOpened);
        };
        const bool single = shared.size() == 1;
        QStringList did;
        QList<QWidget *> reached;
        for (int turn = 0; turn < shared.size(); ++turn) {
            const auto [pressed, menuOpened] = press();
            if (menuOpened)
                did << QStringLiteral("opens the menu");
            if (pressed && !single)
                did << QStringLiteral("presses %1").arg(nameOf(pressed));
            if (single && shared.first().command && !pressed)
                did << QStringLiteral("presses no button");
            for (const LetterClaim &claim : shared)
                if (holdsCursor(claim, QApplication::focusWidget()) && !reached.contains(claim.control))
                    reached << claim.control;
        }
        int i = 0;
        for (const LetterClaim &claim : shared) {
            auto *box = qobject_cast<QAbstractButton *>(claim.control);
            if (!box)
                continue;
            const bool changed = box->isChecked() != ticked.at(i++);
            const bool expected = single && claim.toggle;
            if (changed && !expected)
                did << QStringLiteral("ticks %1").arg(nameOf(box));
            // (a radio button is chosen, a box ticked or cleared)
            if (expected && !(qobject_cast<QRadioButton *>(box) ? box->isChecked() : changed))
                did << QStringLiteral("does not tick %1").arg(nameOf(box));
        }
        if (!single && reached.size() != shared.size())
            did << QStringLiteral("reaches %1 of %2").arg(reached.size()).arg(shared.size());
        if (single && !shared.first().command && !shared.first().toggle && reached.isEmpty())
            did << QStringLiteral("does not move the cursor");
        did.removeDuplicates();
        if (!did.isEmpty()) {
            if (menu)
                names << menu->text().trimmed();
            look.note(QStringLiteral("Alt+%1, shared by %2, %3")
                          .arg(QKeySequence(it.key()).toString(), names.join(QStringLiteral(", ")),
                               did.join(QStringLiteral(", "))));
        }
        // the boxes as they were
        i = 0;
        for (const LetterClaim &claim : shared)
            if (auto *box = qobject_cast<QAbstractButton *>(claim.control))
                box->setChecked(ticked.at(i++));
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (menuBar)
            menuBar->setActiveAction(nullptr);
    }
}

// A caption, menu or menu entry that shows a letter in brackets ("刷新(R)") has it: Alt and the
// letter answers (a label through its field).
void shownLetters(Look &look)
{
    static const QRegularExpression shownLetter(QStringLiteral("\\((?:&)?([A-Za-z0-9])\\)"));
    QWidget *window = look.window;
    const auto check = [&look](const QObject *control, const QString &text, bool answers) {
        const QRegularExpressionMatch m = shownLetter.match(text);
        if (!m.hasMatch())
            return;
        const QKeySequence letter(
            QKeyCombination(Qt::AltModifier, Qt::Key(m.captured(1).toUpper().at(0).unicode())));
        if (QKeySequence::mnemonic(text) != letter || !answers)
            look.note(QStringLiteral("%1 \"%2\" shows a letter it has not").arg(nameOf(control), text));
    };
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!shown(control, window))
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            check(button, button->text(), true);
        else if (auto *group = qobject_cast<QGroupBox *>(control))
            check(group, group->title(), true);
        else if (auto *label = qobject_cast<QLabel *>(control))
            check(label, label->text(), label->buddy() != nullptr);
    }
    for (QMenu *menu : window->findChildren<QMenu *>())
        for (QAction *entry : menu->actions())
            if (entry->isVisible())
                check(entry, entry->text(), true);
}

// The letters that several controls of a window share, each once, for the reader of the census.
void listSharedLetters(QStringList list)
{
    list.removeDuplicates();
    qInfo().noquote()
        << QStringLiteral("Letters that several controls of a window share (%1):").arg(list.size());
    for (const QString &line : std::as_const(list))
        qInfo().noquote() << QStringLiteral("  ") + line;
}

// The windows that registered windows open, each made as its opener makes it before loading it.
template <typename T> std::function<QWidget *()> made()
{
    return [] { return new T; };
}
QList<std::pair<QString, std::function<QWidget *()>>> openedByOtherWindows()
{
    return {
        {QStringLiteral("TfrmZIZI_DAXX00_CIR001"), made<TfrmZIZI_DAXX00_CIR001>()},
        {QStringLiteral("TfrmZIZI_DAXX00_ADCL00"), made<TfrmZIZI_DAXX00_ADCL00>()},
        {QStringLiteral("TfrmZIZI_DAXX00_BAOFEI"), made<TfrmZIZI_DAXX00_BAOFEI>()},
        {QStringLiteral("TfrmZIZI_DAXX00_ZHEJIU"), made<TfrmZIZI_DAXX00_ZHEJIU>()},
        {QStringLiteral("TfrmZIZI_DAXX00_ZLDJTZ"), made<TfrmZIZI_DAXX00_ZLDJTZ>()},
        {QStringLiteral("TfrmZIZI_DAXX00_ZLWX00"), made<TfrmZIZI_DAXX00_ZLWX00>()},
        {QStringLiteral("TfrmZIZI_DAXX00_SYQK00_EDIT"), made<TfrmZIZI_DAXX00_SYQK00_EDIT>()},
        {QStringLiteral("TfrmZIZI_DAXX00_TYQK00_EDIT"), made<TfrmZIZI_DAXX00_TYQK00_EDIT>()},
        {QStringLiteral("TfrmZIZI_DAXX00_FJGL00_EDIT00"), made<TfrmZIZI_DAXX00_FJGL00_EDIT00>()},
        {QStringLiteral("TfrmZIZI_DAXX00_FKFK00_EDIT"), made<TfrmZIZI_DAXX00_FKFK00_EDIT>()},
        {QStringLiteral("TfrmZIZI_DAXX00_INFO00_SYBM00"), made<TfrmZIZI_DAXX00_INFO00_SYBM00>()},
        {QStringLiteral("TfrmZIZI_XGJJ00_ZJMXXX"),
         [] {
             return new TfrmZIZI_XGJJ00_ZJMXXX(FundRules::YearMonth{2024, 3});
         }},
        {QStringLiteral("TfrmPrintGrid"), made<TfrmPrintGrid>()},
        {QStringLiteral("TfrmShowReport"), made<TfrmShowReport>()},
        {QStringLiteral("TFrm_Tpl_ParamValue"), made<TFrm_Tpl_ParamValue>()},
    };
}

// Boxes a window shows while it opens (an empty list, a missing setting) are closed unread while
// this lives: the census looks at the windows, not at their first checks.
class UnreadBoxes
{
public:
    UnreadBoxes()
    {
        for (int i = 0; i < 1000; ++i)
            m_script.showReal();
        m_closer.setInterval(0);
        QObject::connect(&m_closer, &QTimer::timeout, [] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                modal->reject();
        });
        m_closer.start();
    }

private:
    MessageDialogs::Script m_script;
    QTimer m_closer;
};

// The windows shown now: the main window's child windows and the windows of their own.
QList<QPointer<QWidget>> windowsShown(const TfrmMain &main)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *child : main.ChildWindows())
        windows << child;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() != Qt::Popup && top->windowType() != Qt::ToolTip)
            windows << top;
    return windows;
}

// The window's enabled, visible button whose caption begins with the command's name ("增加(&A)").
QAbstractButton *commandButton(QWidget *window, const QString &command)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisible() && button->isEnabled() && plainCaption(button->text()).startsWith(command))
            return button;
    return nullptr;
}

// Where the keyboard is after a command of the window: "" on an enabled, visible control of the
// window or of a window the command opened, else where it is.
QString keyboardLeft(QWidget *window, const QList<QPointer<QWidget>> &opened)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("nowhere");
    const bool able = focus->isEnabled() && focus->isVisible();
    if (able && (focus == window || window->isAncestorOf(focus)))
        return QString();
    for (const QPointer<QWidget> &other : opened)
        if (able && other && (focus == other || other->isAncestorOf(focus)))
            return QString();
    return QStringLiteral("on %1 %2 (%3)")
        .arg(nameOf(focus), focus->isEnabled() ? QString() : QStringLiteral("disabled"),
             focus->isVisible() ? nameOf(focus->window()) : QStringLiteral("hidden"));
}

} // namespace

class TestWindowCensus : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowAsTheUserSeesIt_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::newRow("standard") << QString();
        QTest::newRow("蓝色经典") << QStringLiteral("蓝色经典");
        QTest::newRow("夜间") << QStringLiteral("夜间");
    }
    void everyWindowAsTheUserSeesIt()
    {
        QFETCH(QString, skin);
        CensusSite site;
        if (skin.isEmpty())
            ApplicationSkin::deactivate(); // as a login without a skin of its own
        else
            QVERIFY(ApplicationSkin::activate(site.skinFile(skin)));
        const auto standardLook = qScopeGuard([] { ApplicationSkin::deactivate(); });

        const UnreadBoxes unread;

        QStringList findings;
        QStringList sharedList;
        const QStringList classes = site.main->Registry().classNames();
        QVERIFY(classes.size() > 50);
        for (const QString &className : classes) {
            std::unique_ptr<QWidget> created(site.main->Registry().create(className));
            QVERIFY2(created, qPrintable(className));
            QWidget *window = created.get();
            const bool dialog = qobject_cast<QDialog *>(window) != nullptr;
            if (dialog) {
                window->show();
            } else {
                QPointer<QWidget> open = created.release();
                site.main->ShowChild(open);
                QTest::qWait(0);
                if (!open)
                    continue; // closed itself on opening (nothing to show)
                window = open;
            }
            QApplication::processEvents();
            Look look(window);
            if (!dialog && qobject_cast<TfrmOperateModel *>(window) &&
                !kNormalSizeWindows.contains(className)) {
                QMdiSubWindow *sub = site.main->MdiArea->activeSubWindow();
                if (!sub || sub->widget() != window || !sub->isMaximized())
                    look.note(QStringLiteral("opens un-maximised"));
            }
            look.labels();
            look.buttons();
            look.fields();
            look.grids();
            look.dates();
            if (skin.isEmpty()) {
                look.calendars();
                shownLetters(look);
                QStringList shared;
                sharedLetters(look, site.main->MMenu, &shared);
                for (const QString &letter : std::as_const(shared))
                    sharedList
                        << QStringLiteral("%1 \"%2\" %3").arg(className, window->windowTitle(), letter);
            }
            // OSTREL_CENSUS_SHOTS names a folder that receives the picture of each window with findings.
            const QString shots = qEnvironmentVariable("OSTREL_CENSUS_SHOTS");
            if (!shots.isEmpty() && !look.findings.isEmpty())
                look.image.save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(skin, className)));
            for (const QString &finding : std::as_const(look.findings))
                findings << QStringLiteral("%1 \"%2\": %3").arg(className, window->windowTitle(), finding);
            if (dialog) {
                window->hide();
            } else {
                delete window; // its frame goes with it
                QTest::qWait(0);
            }
        }
        if (skin.isEmpty())
            listSharedLetters(sharedList);
        findings.removeDuplicates();
        for (const QString &finding : std::as_const(findings))
            qInfo().noquote() << finding;
        QVERIFY2(findings.isEmpty(),
                 qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

    // The windows that other windows open (dialogs of conditions, of events, of printing), which the
    // registry does not name: their letters as in every registered window.
    void lettersOfTheWindowsOthersOpen()
    {
        CensusSite site;
        const UnreadBoxes unread;
        QStringList findings;
        QStringList sharedList;
        for (const auto &[className, create] : openedByOtherWindows()) {
            std::unique_ptr<QWidget> window(create());
            window->show();
            QVERIFY(WindowWait::exposed(window.get()));
            Look look(window.get());
            shownLetters(look);
            QStringList shared;
            sharedLetters(look, nullptr, &shared);
            for (const QString &letter : std::as_const(shared))
                sharedList << QStringLiteral("%1 \"%2\" %3").arg(className, window->windowTitle(), letter);
            for (const QString &finding : std::as_const(look.findings))
                findings << QStringLiteral("%1 \"%2\": %3").arg(className, window->windowTitle(), finding);
        }
        listSharedLetters(sharedList);
        for (const QString &finding : std::as_const(findings))
            qInfo().noquote() << finding;
        QVERIFY2(findings.isEmpty(),
                 qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

    // Every registered window, the windows other windows open, and the record windows as the hub
    // opens them on a record in use (修改) and as the queries show them (查询): shown and given the
    // keyboard as the program shows them, the keyboard is on an enabled, visible control of the
    // window that takes keys (no field shown read-only in the window's mode), so that what is typed
    // first goes in and Enter moves on from there.
    void everyWindowOpensWithTheKeyboardOnAControl()
    {
        CensusSite site;
        const UnreadBoxes unread;
        QStringList findings;
        const auto look = [&findings](const QString &className, QWidget *window) {
            (void)WindowWait::activate(window->window());
            QCoreApplication::processEvents();
            QWidget *focus = QApplication::focusWidget();
            // (An area that only holds the fields takes no typing: it is no control. A window
            // without any control, an empty dialog, keeps the keyboard itself.)
            const auto control = [](const QWidget *w) {
                return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                       !qobject_cast<const QScrollArea *>(w) && takesKeys(w);
            };
            const QList<QWidget *> children = window->findChildren<QWidget *>();
            const bool hasControls = std::any_of(children.cbegin(), children.cend(), control);
            if (hasControls && (!focus || !window->isAncestorOf(focus) || !control(focus)))
                findings << QStringLiteral("%1 \"%2\": opens with the keyboard %3")
                                .arg(className, window->windowTitle(),
                                     focus ? QStringLiteral("on %1").arg(nameOf(focus))
                                           : QStringLiteral("nowhere"));
        };
        for (const QString &className : site.main->Registry().classNames()) {
            QPointer<QWidget> window = site.main->Registry().create(className);
            QVERIFY2(window, qPrintable(className));
            const bool dialog = qobject_cast<QDialog *>(window.data()) != nullptr;
            if (dialog)
                window->show();
            else
                site.main->ShowChild(window);
            QTest::qWait(0);
            if (window && window->isVisible())
                look(className, window);
            if (dialog && window)
                window->hide();
            delete window.data();
            QTest::qWait(0);
        }
        for (const auto &[className, create] : openedByOtherWindows()) {
            std::unique_ptr<QWidget> window(create());
            window->show();
            look(className, window.get());
        }
        Query inUse;
        inUse.SetSQL(
            QStringLiteral("select min(DAXXID) from SB_DA0000 where SSBM00 is not null and SFYX00='Y'"));
        inUse.Open();
        const qint64 record = inUse.Fields(0).AsInteger();
        QVERIFY(record > 0);
        for (const QString &mode : {QStringLiteral("修改"), QStringLiteral("查询")})
            for (const bool nonDepreciating : {false, true}) {
                std::unique_ptr<TfrmZIZI_DAXX00_EDIT00> window(nonDepreciating ? new TfrmZIZI_DAXX00_EDIT01
                                                                               : new TfrmZIZI_DAXX00_EDIT00);
                window->SetMode(mode);
                window->LoadRecord(record);
                window->show();
                look(QLatin1String(window->metaObject()->className()) + QLatin1Char(' ') + mode,
                     window.get());
            }
        findings.removeDuplicates();
        for (const QString &finding : std::as_const(findings))
            qInfo().noquote() << finding;
        QVERIFY2(findings.isEmpty(),
                 qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

    // The mode commands of every registered window (增加, 修改, 取消, 保存, 删除), pressed one after
    // the other as a user tries them, the boxes they show closed unread: after each the keyboard is
    // on an enabled, visible control of the window (or of a window the command opened), never
    // nowhere nor in the main window, so that the window's letters go on answering.
    void everyCommandLeavesTheKeyboardInItsWindow_data()
    {
        QTest::addColumn<int>("department");
        QTest::newRow("设备科") << kEquipmentOffice;
        QTest::newRow("设备库房") << kStoreRoom; // where the store's entry windows open
    }
    void everyCommandLeavesTheKeyboardInItsWindow()
    {
        QFETCH(int, department);
        CensusSite site;
        if (department != kEquipmentOffice) {
            loginAs(kDemoAdmin, department, QStringLiteral("演示管理员"));
            LoginState.ConfigFolder = site.dir.path() + QLatin1Char('/');
            readSystemParams();
        }
        const UnreadBoxes unread;
        const QStringList commands = {QStringLiteral("增加"), QStringLiteral("取消"), QStringLiteral("修改"),
                                      QStringLiteral("取消"), QStringLiteral("增加"), QStringLiteral("保存"),
                                      QStringLiteral("取消"), QStringLiteral("删除")};
        QStringList findings;
        int pressed = 0;
        for (const QString &className : site.main->Registry().classNames()) {
            QPointer<QWidget> window = site.main->Registry().create(className);
            QVERIFY2(window, qPrintable(className));
            const bool dialog = qobject_cast<QDialog *>(window.data()) != nullptr;
            if (dialog)
                window->show();
            else
                site.main->ShowChild(window);
            QTest::qWait(0);
            if (!window || !window->isVisible()) {
                delete window.data(); // closed itself on opening (nothing to show)
                continue;
            }
            const QString title = window->windowTitle();
            for (const QString &command : commands) {
                QAbstractButton *button = commandButton(window, command);
                if (!button)
                    continue;
                (void)WindowWait::activate(window->window());
                const QList<QPointer<QWidget>> before = windowsShown(*site.main);
                button->click();
                QCoreApplication::processEvents();
                ++pressed;
                if (!window || !window->isVisible())
                    break; // the command closed the window
                QList<QPointer<QWidget>> opened;
                for (const QPointer<QWidget> &shownNow : windowsShown(*site.main))
                    if (shownNow && shownNow != window && !before.contains(shownNow))
                        opened << shownNow;
                const QString where = keyboardLeft(window, opened);
                if (!where.isEmpty())
                    findings << QStringLiteral("%1 \"%2\": after %3 the keyboard is %4")
                                    .arg(className, title, command, where);
                for (const QPointer<QWidget> &other : std::as_const(opened))
                    delete other.data();
            }
            if (dialog && window)
                window->hide();
            delete window.data();
            QTest::qWait(0);
        }
        QVERIFY(pressed > 50);
        findings.removeDuplicates();
        for (const QString &finding : std::as_const(findings))
            qInfo().noquote() << finding;
        QVERIFY2(findings.isEmpty(),
                 qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

    // A button whose caption shows a letter in brackets is pressed by Alt and that letter, before a
    // main-menu entry of the same letter.
    void captionLetterPressesItsButton_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("key");
        QTest::newRow("receipt query 查询(L)")
            << QStringLiteral("TfrmSB_RKDCX") << QStringLiteral("BtnFind") << int(Qt::Key_L);
        QTest::newRow("scrap review 查找(L)")
            << QStringLiteral("TfrmSB_BFDSH") << QStringLiteral("TBtnLoolup") << int(Qt::Key_L);
        QTest::newRow("stocktake print 刷新(R), beside the menu 入库(R)")
            << QStringLiteral("TfrmSB_PDDY") << QStringLiteral("TBtnRefresh") << int(Qt::Key_R);
        QTest::newRow("asset statistics 选项(O)")
            << QStringLiteral("TfrmZIZI_ZBGL00_FKFBZ") << QStringLiteral("btn1") << int(Qt::Key_O);
    }
    void captionLetterPressesItsButton()
    {
        QFETCH(QString, className);
        QFETCH(QString, buttonName);
        QFETCH(int, key);
        CensusSite site;
        QPointer<QWidget> window = site.main->Registry().create(className);
        QVERIFY(window);
        site.main->ShowChild(window);
        QTest::qWait(0);
        QVERIFY2(window, "the window closed itself on opening");
        const auto closeWindow = qScopeGuard([&window] { delete window.data(); });
        auto *button = window->findChild<QAbstractButton *>(buttonName);
        QVERIFY(button);
        QVERIFY(button->isVisibleTo(window) && button->isEnabled());
        HeldButtons held({button}); // pressed, not acted on
        QVERIFY(WindowWait::activate(window->window()));
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.data(), Qt::Key(key), Qt::AltModifier);
        QVERIFY2(held.takePressed() == button,
                 qPrintable(QStringLiteral("%1 is not pressed").arg(button->text())));
        QVERIFY(!QApplication::activePopupWidget());
    }
};

QTEST_MAIN(TestWindowCensus)
#include "tst_windowcensus.moc"
