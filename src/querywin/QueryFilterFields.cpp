// The filter fields of a query window that become bound conditions of its statement, and the list
// printed as a report page.

#include "QueryView.h"
#include "DateEdit.h"

#include "CheckRoutines.h"
#include "DataGrid.h"
#include "DbError.h"
#include "GridFilter.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "StatisticsPagePrint.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A value bound as a number; false when the trimmed text is no number (an empty text is none).
bool boundValue(const QLineEdit *edit, double *value)
{
    // The value is written even when parsing fails, so callers must go by the returned flag: "
    // 12.5 " gives 12.5 and true, while an empty or blank edit gives false and so adds no
    // condition.
    const QString text = TextUtil::delphiTrim(edit->text());
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// Keys of a value bound: digits, ".", Backspace and Enter; a text that is no number is told and
// emptied before the key takes effect.
class ValueBoundKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows the key. Events other than key presses always pass on to the edit.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys with no text (arrows, Shift) and keys whose text is below a space (Tab, Ctrl
        // combinations) count as control keys, so editing and moving through the field still work.
        const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                             key->key() == Qt::Key_Enter || text.isEmpty() || text.at(0) < QLatin1Char(' ');
        const bool allowed =
            control || text == QLatin1String(".") || (text.size() == 1 && text.at(0).isDigit());
        // Any other printable key is dropped, including "-", so a bound cannot be typed as a
        // negative number.
        if (!allowed)
            return true;
        auto *edit = static_cast<QLineEdit *>(watched);
        // The check looks at the text before this key is added. When CheckNumeric rejects it, the
        // edit is emptied and the key is still delivered, so it lands in an empty field.
        if (!CheckNumeric(edit->text()))
            edit->clear();
        return false;
    }
};

// Each widget is reparented into a new row widget with no margins, left to right in list order.
// The row is owned by parent and is placed as a single filter control.
QWidget *rowOf(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *widget : widgets) {
        widget->setParent(row);
        layout->addWidget(widget);
    }
    return row;
}

} // namespace

// At query time FieldConditions gives an equality on the untrimmed text, and only when the trimmed
// text is not empty.
void QueryView::AddTextCondition(const QString &caption, QLineEdit *edit, const QString &column)
{
    AddFilterControl(caption, edit);
    m_conditionFields.append({ConditionField::Text, edit, column});
}

void QueryView::AddComboCondition(const QString &caption, QComboBox *combo, const QString &column)
{
    AddFilterControl(caption, combo);
    m_conditionFields.append({ConditionField::Combo, combo, column});
}

// Both edits share one key filter owned by the view. Each edit becomes its own filter control, the
// second captioned "至", so in a grid panel the two may fall on different rows.
QPair<QLineEdit *, QLineEdit *> QueryView::AddValueRange(const QString &caption, const QString &fromName,
                                                         const QString &toName, const QString &column)
{
    auto *keys = new ValueBoundKeys(this);
    auto *from = new QLineEdit(PanelFilter);
    from->setObjectName(fromName);
    auto *to = new QLineEdit(PanelFilter);
    to->setObjectName(toName);
    for (QLineEdit *edit : {from, to})
        edit->installEventFilter(keys);
    AddFilterControl(caption, from);
    AddFilterControl(QStringLiteral("至"), to);
    m_conditionFields.append({ConditionField::AtLeast, from, column});
    m_conditionFields.append({ConditionField::AtMost, to, column});
    return {from, to};
}

// The checkbox gates the range: the label and both pickers start disabled, and the toggled slot
// enables them. The lambda holds copies of the widget pointers. Both condition fields record the
// checkbox, and FieldConditions ignores the dates while it is unchecked. The row goes in with an
// empty caption, so in a grid panel it spans both cells of its slot.
FilterDateRange QueryView::AddDateRange(const QString &checkName, const QString &checkCaption,
                                        const QString &label, const QString &fromName, const QString &toName,
                                        const QString &fromColumn, const QString &toColumn)
{
    FilterDateRange range;
    range.check = new QCheckBox(checkCaption, PanelFilter);
    range.check->setObjectName(checkName);
    range.label = new QLabel(label, PanelFilter);
    range.toLabel = new QLabel(QStringLiteral("至"), PanelFilter);
    const QDate today = OracleFunctions::serverNow().date();
    for (QDateEdit **picker : {&range.from, &range.to}) {
        *picker = new DateEdit(PanelFilter);
        (*picker)->setDate(today);
    }
    range.from->setObjectName(fromName);
    range.to->setObjectName(toName);
    const auto enable = [range](bool on) {
        for (QWidget *w : std::initializer_list<QWidget *>{range.label, range.toLabel, range.from, range.to})
            w->setEnabled(on);
    };
    enable(false);
    connect(range.check, &QCheckBox::toggled, this, enable);
    AddFilterControl(QString(),
                     rowOf(PanelFilter, {range.check, range.label, range.from, range.toLabel, range.to}));
    m_conditionFields.append({ConditionField::DateFrom, range.from, fromColumn, range.check});
    m_conditionFields.append({ConditionField::DateTo, range.to, toColumn, range.check});
    return range;
}

// Conditions follow the order in which the fields were added. For example, a value range with
// "100" in the first edit and nothing in the second gives only "column >= 100".
QueryConditions QueryView::FieldConditions() const
{
    using C = QueryCondition;
    QueryConditions conditions;
    for (const ConditionField &field : m_conditionFields) {
        switch (field.kind) {
        case ConditionField::Text:
        case ConditionField::Combo: {
            const QString text = field.kind == ConditionField::Text
                                     ? static_cast<QLineEdit *>(field.control)->text()
                                     : static_cast<QComboBox *>(field.control)->currentText();
            if (!TextUtil::delphiTrim(text).isEmpty())
                conditions << C::equal(field.column, text);
            break;
        }
        case ConditionField::AtLeast:
        case ConditionField::AtMost: {
            double value = 0;
            if (boundValue(static_cast<QLineEdit *>(field.control), &value))
                conditions << C::compare(field.column,
                                         field.kind == ConditionField::AtLeast ? C::Comparison::GreaterOrEqual
                                                                               : C::Comparison::LessOrEqual,
                                         value);
            break;
        }
        case ConditionField::DateFrom:
        case ConditionField::DateTo:
            // Dates are bound as eight-digit year-month-day text, which compares in the same order
            // as the dates themselves.
            if (field.check->isChecked())
                conditions << C::compare(
                    field.column,
                    field.kind == ConditionField::DateFrom ? C::Comparison::GreaterOrEqual
                                                           : C::Comparison::LessOrEqual,
                    static_cast<QDateEdit *>(field.control)->date().toString(QStringLiteral("yyyyMMdd")));
            break;
        }
    }
    return conditions;
}

// Refresh calls this first. Empty bounds pass; the first bound that is not a number shows the
// description's message, takes the focus and stops the query. The icon is a question when the
// caption is "提示" and a warning otherwise.
bool QueryView::CheckValueBounds()
{
    for (const ConditionField &field : m_conditionFields) {
        if (field.kind != ConditionField::AtLeast && field.kind != ConditionField::AtMost)
            continue;
        auto *edit = static_cast<QLineEdit *>(field.control);
        double value = 0;
        if (TextUtil::delphiTrim(edit->text()).isEmpty() || boundValue(edit, &value))
            continue;
        MessageDialogs::showMessage(m_description.numberCaption, m_description.numberMessage,
                                    m_description.numberCaption == QStringLiteral("提示")
                                        ? QMessageBox::Question
                                        : QMessageBox::Warning);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Line edits are emptied and combos lose their selection. Date pickers are neither kind, so they
// keep their dates and their checkboxes stay as they are.
void QueryView::ClearFilterFields()
{
    for (const ConditionField &field : m_conditionFields) {
        if (auto *edit = qobject_cast<QLineEdit *>(field.control);
            edit && field.kind != ConditionField::DateFrom)
            edit->clear();
        else if (auto *combo = qobject_cast<QComboBox *>(field.control))
            combo->setCurrentIndex(-1);
    }
}

void QueryView::PrintReport(const QString &title, const DataGrid *grid)
{
    StatisticsPageTexts texts;
    texts.title = title;
    // With no grid given, the view's main grid is printed.
    PreviewStatisticsPage(grid ? grid : Grid, texts);
}

void QueryView::FilterByColumn()
{
    // Only applies when grid tools built a row filter and the list is open with rows.
    if (m_rowFilter && List->Active() && !List->IsEmpty())
        m_rowFilter->FilterByColumn();
}
