/*
 * Narrows a grid's rows in memory by conditions the user builds one column at a time.
 * FilterByColumn asks TFrmLookFor_GridEh for a keyword or a range and files a TFieldList under the
 * names from formNameOf and dataSetNameOf. It appends the condition to the program-wide list from
 * conditions() and installs a record test on the grid that calls RecordAccepted for each row.
 * RecordAccepted needs every active condition filed under those names to pass conditionAccepts,
 * which compares by kind: keyword containment for String, text range for WideString, day range for
 * DateTime and numeric range for number kinds. ClearFilter drops the grid's test and its filed
 * conditions.
 */
#include "GridFilter.h"
#include "DateEdit.h"
#include "FormatSettings.h"

#include "DataGrid.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "TextUtil.h"

#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <limits>

namespace {

bool isFilterableKind(FieldKind kind)
{
    // Unknown and Other are refused, so FilterByColumn reports them instead of filing a condition
    // that could never match.
    return kind == FieldKind::String || kind == FieldKind::WideString || kind == FieldKind::DateTime ||
           isNumberKind(kind);
}

// Lower case for ASCII letters only, as the keyword match compares.
QString asciiLower(const QString &text)
{
    QString out = text;
    // Only A to Z shift by 32. Accented and full-width letters are left as they are, so the
    // keyword match ignores case for ASCII only.
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

bool toNumber(const QString &text, double *value)
{
    bool ok = false;
    *value = TextUtil::delphiTrim(text).toDouble(&ok);
    return ok;
}

QDateTime valueDate(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // A date text that dateFromText cannot read gives an invalid QDateTime, which the date test
    // rejects.
    return OracleFunctions::dateFromText(v.toString());
}

bool boundDate(const QVariant &bound, QDate *date)
{
    // Only the first ten characters are read, so a bound that carries a time still reads as a day.
    return tryStrToDate(bound.toString().left(10), date);
}

bool conditionAccepts(const TFieldList &c, const Query &query, int row)
{
    // The field is looked up by name on every row; a field the query lacks makes the condition
    // reject every row.
    const int field = query.fieldIndex(c.FieldName);
    if (field < 0)
        return false;
    const QVariant v = query.value(row, field);
    switch (c.Kind) {
    case FieldKind::String:
        // Only Low is used as the keyword; High is ignored for this kind.
        return asciiLower(TextUtil::delphiTrim(Field::valueText(v))).contains(asciiLower(c.Low.toString()));
    case FieldKind::WideString: {
        const QString text = TextUtil::delphiTrim(Field::valueText(v));
        // A plain QString comparison in code-unit order, inclusive at both ends.
        return c.Low.toString() <= text && text <= c.High.toString();
    }
    case FieldKind::DateTime: {
        const QDateTime value = valueDate(v);
        QDate low, high;
        if (!value.isValid() || !boundDate(c.Low, &low) || !boundDate(c.High, &high))
            return false;
        const QDateTime from(low, QTime(0, 0));
        // A value with a time counts on its whole last day.
        if (value.time() == QTime(0, 0))
            return from <= value && value <= QDateTime(high, QTime(0, 0));
        return from <= value && value < QDateTime(high.addDays(1), QTime(0, 0));
    }
    default:
        break;
    }
    if (!isNumberKind(c.Kind))
        return false;
    double value = 0.0, low = 0.0, high = 0.0;
    const QString text = Field::valueText(v);
    // An empty value skips parsing and stays 0. A non-empty value that does not parse, or a bound
    // that does not parse, rejects the row.
    if ((!text.isEmpty() && !toNumber(text, &value)) || !toNumber(c.Low.toString(), &low) ||
        !toNumber(c.High.toString(), &high))
        return false;
    // With bounds "10" and "20", "15" passes, "25" fails and an empty value (0) fails.
    return low <= value && value <= high; // an empty value counts as 0
}

// A plain message with the program's title, as the filter shows its messages.
void showMessage(const QString &text)
{
    MessageDialogs::Message m;
    m.caption = QApplication::applicationDisplayName();
    m.text = text;
    MessageDialogs::ask(m);
}

} // namespace

// --- TDbGridEhFilter ---

TDbGridEhFilter::TDbGridEhFilter(QObject *parent) : QObject(parent)
{
}

QList<TFieldList> &TDbGridEhFilter::conditions()
{
    // A function-local static shared by every filter and grid and kept until the program ends;
    // conditions of closed windows stay until ClearFilter removes them.
    static QList<TFieldList> list;
    return list;
}

// The working window is the widget right under the main window's workspace, or the top window.
QString TDbGridEhFilter::formNameOf(const DataGrid *grid)
{
    const QWidget *w = grid;
    // Climbs until a top-level window or a widget whose parent is an MDI sub-window. Windows with
    // an empty objectName all file under the same empty name.
    while (w->parentWidget() && !w->isWindow() && !qobject_cast<const QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w->objectName();
}

QString TDbGridEhFilter::dataSetNameOf(const DataGrid *grid)
{
    const Query *q = grid->query();
    if (!q)
        return QString();
    // An unnamed query is told apart by its address, so that it never shares conditions.
    return q->objectName().isEmpty() ? QStringLiteral("@%1").arg(quintptr(q), 0, 16) : q->objectName();
}

bool TDbGridEhFilter::RecordAccepted(const QString &formName, const QString &dataSetName, const Query &query,
                                     int row)
{
    // Iterated with as_const so the shared list is not detached. The conditions are ANDed, and a
    // dataset with no conditions passes every row.
    for (const TFieldList &c : std::as_const(conditions())) {
        if (!c.Active || c.FormName != formName || c.DataSetName != dataSetName)
            continue;
        if (!conditionAccepts(c, query, row))
            return false;
    }
    return true;
}

void TDbGridEhFilter::attachRecordTest()
{
    const QString form = formNameOf(m_grid);
    const QString dataSet = dataSetNameOf(m_grid);
    // The names are captured by value now, but the list is read live on every row. One test
    // therefore covers every condition filed later, and replacing it on each call loses nothing.
    m_grid->setRecordFilter(
        [form, dataSet](const Query &q, int row) { return RecordAccepted(form, dataSet, q, row); });
}

void TDbGridEhFilter::FilterByColumn()
{
    if (!m_grid || !m_grid->query() || !m_grid->query()->Active())
        return;
    const int column = m_grid->currentColumn();
    // A negative field index means the column is not bound to a field of the query.
    if (column < 0 || column >= m_grid->columnCount() || m_grid->gridModel()->fieldIndex(column) < 0)
        return;
    const GridColumn &col = m_grid->column(column);
    const FieldKind kind = m_grid->columnKind(column);
    if (!isFilterableKind(kind)) {
        // Saying so rather than accepting a condition that no row could pass.
        showMessage(QStringLiteral("该列的数据类型不能按条件查询！"));
        return;
    }
    const int row = m_grid->currentRow();
    QString prefill;
    if (row >= 0)
        prefill = kind == FieldKind::DateTime ? m_grid->cellText(row, column)
                                              : Field::valueText(m_grid->cellValue(row, column));

    TFrmLookFor_GridEh dialog(kind, col.caption(), prefill, prefill, m_grid->window());
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return;
    QString low = dialog.low();
    QString high = dialog.high();
    // A blank low bound, or a cancelled dialog, files nothing and leaves the current filter as it
    // is.
    if (TextUtil::delphiTrim(low).isEmpty())
        return;
    if (kind == FieldKind::String) {
        // A keyword is kept in both bounds.
        high = low;
    } else if (kind == FieldKind::DateTime) {
        QDate from, to;
        // Bounds that read as dates are rewritten in dateToStr form, so boundDate can parse them
        // again for each row.
        if (tryStrToDate(low, &from))
            low = dateToStr(from);
        if (tryStrToDate(high, &to))
            high = dateToStr(to);
    }
    TFieldList c;
    c.FieldName = col.fieldName;
    c.Caption = col.caption();
    c.FormName = formNameOf(m_grid);
    c.DataSetName = dataSetNameOf(m_grid);
    c.Low = low;
    c.High = high;
    c.Kind = kind;
    // Appended next to earlier ones: a second range on the same column narrows by both rather than
    // replacing the first.
    conditions().append(c);
    attachRecordTest();
}

void TDbGridEhFilter::ClearFilter()
{
    if (!m_grid)
        return;
    const QString form = formNameOf(m_grid);
    const QString dataSet = dataSetNameOf(m_grid);
    m_grid->clearRecordFilter();
    // Removes every condition under this grid's names, active or not; grids filed under other
    // names keep theirs.
    conditions().removeIf(
        [&](const TFieldList &c) { return c.FormName == form && c.DataSetName == dataSet; });
}

// --- TFrmLookFor_GridEh ---

TFrmLookFor_GridEh::TFrmLookFor_GridEh(FieldKind kind, const QString &title, const QString &low,
                                       const QString &high, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_kind(kind)
{
    setObjectName(QStringLiteral("FrmLookFor_GridEh"));
    setWindowTitle(QStringLiteral("查询条件"));
    // The controls below use absolute geometry that fits this fixed size.
    setFixedSize(309, 179);

    const QString rangeLabel = QStringLiteral("请输入您要查找的  ") + title + QStringLiteral("  范围:");
    auto *caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("lblCaption"));
    caption->setGeometry(16, 12, 280, 36);
    caption->setWordWrap(true);

    // Adds only the label; the caller creates the editor beside it.
    auto addPair = [this](const char *name, const QString &text, int y) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setGeometry(30, y + 3, 30, 20);
    };

    if (kind == FieldKind::String) {
        caption->setText(QStringLiteral("输入在\"") + title + QStringLiteral("\"字段中查找的关键字符:"));
        // The keyword starts from the trimmed prefill.
        m_value = new QLineEdit(TextUtil::delphiTrim(low), this);
        m_value->setObjectName(QStringLiteral("edtValue"));
        m_value->setGeometry(30, 60, 250, 22);
        m_value->installEventFilter(this);
    } else if (kind == FieldKind::DateTime) {
        caption->setText(rangeLabel);
        QDate from, to;
        const QDate today = OracleFunctions::serverNow().date();
        // A bound that does not parse falls back to the last 30 days, ending on the server's
        // today.
        if (!tryStrToDate(low.left(10), &from))
            from = today.addDays(-30);
        if (!tryStrToDate(high.left(10), &to))
            to = today;
        addPair("lblFrom", QStringLiteral("自:"), 52);
        addPair("lblTo", QStringLiteral("止:"), 84);
        m_fromDate = new DateEdit(from, this);
        m_toDate = new DateEdit(to, this);
        m_fromDate->setObjectName(QStringLiteral("dtpFrom"));
        m_toDate->setObjectName(QStringLiteral("dtpTo"));
        // The filter lets Enter step from the first date to the second and then to OK.
        for (QDateEdit *e : {m_fromDate, m_toDate}) {
            e->installEventFilter(this);
        }
        m_fromDate->setGeometry(64, 52, 200, 22);
        m_toDate->setGeometry(64, 84, 200, 22);
    } else {
        caption->setText(rangeLabel);
        addPair("lblFrom", QStringLiteral("自:"), 52);
        addPair("lblTo", QStringLiteral("止:"), 84);
        m_from = new QLineEdit(low, this);
        m_to = new QLineEdit(high, this);
        m_from->setObjectName(QStringLiteral("edtFrom"));
        m_to->setObjectName(QStringLiteral("edtTo"));
        m_from->setGeometry(64, 52, 200, 22);
        m_to->setGeometry(64, 84, 200, 22);
        m_from->installEventFilter(this);
        m_to->installEventFilter(this);
    }

    m_ok = new QPushButton(QStringLiteral("确定(&Q)"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setGeometry(70, 130, 75, 25);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setGeometry(165, 130, 75, 25);
    for (QPushButton *b : {m_ok, cancel})
        b->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TFrmLookFor_GridEh::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmLookFor_GridEh::convertsTo(const QString &text) const
{
    const QString t = TextUtil::delphiTrim(text);
    bool ok = false;
    switch (m_kind) {
    case FieldKind::SmallInt: {
        const int v = t.toInt(&ok);
        // For example "40000" parses as an int but is outside -32768..32767, so it is refused.
        return ok && v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    }
    case FieldKind::Integer:
        t.toInt(&ok);
        return ok;
    case FieldKind::Word: {
        const int v = t.toInt(&ok);
        return ok && v >= 0 && v <= 65535;
    }
    case FieldKind::LargeInt:
        t.toLongLong(&ok);
        return ok;
    case FieldKind::Float:
    case FieldKind::Currency:
        t.toDouble(&ok);
        return ok;
    default:
        // Kinds without a numeric check always pass; text and date columns use their own controls
        // and never reach this check.
        return true;
    }
}

void TFrmLookFor_GridEh::confirm()
{
    if (m_value) {
        m_low = m_value->text();
        m_high = m_low;
        // An empty keyword closes the dialog as rejected, so no condition is made.
        if (TextUtil::delphiTrim(m_low).isEmpty())
            reject(); // an empty keyword is no condition
        else
            accept();
        return;
    }
    if (m_fromDate) {
        QDate from = m_fromDate->date();
        QDate to = m_toDate->date();
        // Dates picked in reverse are swapped, so the bounds are always in order.
        if (to < from)
            std::swap(from, to);
        m_low = dateToStr(from);
        m_high = dateToStr(to);
        accept();
        return;
    }
    const QString from = m_from->text();
    const QString to = m_to->text();
    // Either blank bound closes the dialog as rejected rather than asking again.
    if (TextUtil::delphiTrim(from).isEmpty() || TextUtil::delphiTrim(to).isEmpty()) {
        reject();
        return;
    }
    if (!convertsTo(from) || !convertsTo(to)) {
        // The message goes over the dialog, which stays open for a correction.
        showMessage(QLatin1Char('[') + from + QLatin1Char(']') + QStringLiteral(" 或 ") + QLatin1Char('[') +
                    to + QLatin1Char(']') + QStringLiteral("不符合 ") + fieldKindName(m_kind) +
                    QStringLiteral(" 数据类型！"));
        m_from->setFocus();
        return;
    }
    m_low = from;
    m_high = to;
    bool less;
    // Number kinds compare by value: "9" and "10" keep their order, where comparing the texts
    // would put "10" first and swap them. Equal bounds give less false, and the swap then changes
    // nothing.
    if (isNumberKind(m_kind)) {
        double a = 0.0, b = 0.0;
        toNumber(from, &a);
        toNumber(to, &b);
        less = a < b;
    } else {
        less = from < to;
    }
    if (!less)
        std::swap(m_low, m_high);
    accept();
}

// Enter: confirms in the keyword line, moves from the first bound to the second and from the
// second to "确定(&Q)", presses a focused button, and moves to the next control elsewhere.
bool TFrmLookFor_GridEh::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the keyword line confirms at once. The from/to pair steps to the second
            // bound and then to OK, whichever editor kind the dialog built.
            if (watched == m_value)
                confirm();
            else if (watched == m_from || watched == m_fromDate)
                (m_to ? static_cast<QWidget *>(m_to) : m_toDate)->setFocus();
            else if (watched == m_to || watched == m_toDate)
                m_ok->setFocus();
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLookFor_GridEh::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter on a focused button clicks it; anywhere else it moves on, so Enter never closes
        // the dialog by itself.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
