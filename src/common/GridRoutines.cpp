#include "GridRoutines.h"

#include "DataGrid.h"
#include "Query.h"
#include "TextUtil.h"

namespace {

// Key words are found in an upper-case copy of the same length, so that positions found there
// cut the statement as written.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return upper;
}

// The items of a select list that can name a sort key: every item before the last comma,
// trimmed, cut to its quoted alias or else to its last word.
QStringList selectItems(QString list)
{
    // Parenthesised arguments hold commas and names that are not columns of the result.
    for (qsizetype open = list.indexOf(u'('); open >= 0; open = list.indexOf(u'(')) {
        const qsizetype close = list.indexOf(u')', open);
        list.replace(open, close < 0 ? list.size() - open : close - open + 1, QStringLiteral(" "));
    }
    QStringList pieces = list.split(u',');
    pieces.removeLast();
    QStringList items;
    for (const QString &piece : pieces) {
        QString item = TextUtil::delphiTrim(piece);
        const qsizetype quote = item.indexOf(u'"');
        if (quote >= 0) {
            item = item.mid(quote);
        } else {
            qsizetype blank = item.size() - 1;
            while (blank >= 0 && item.at(blank).unicode() > ' ')
                --blank;
            item = item.mid(blank + 1);
        }
        items << item;
    }
    return items;
}

} // namespace

QString SortedStatementText(const QString &sql, const QList<GridColumn> &columns)
{
    const QString upper = asciiUpper(sql);
    const qsizetype orderAt = upper.indexOf(QStringLiteral("ORDER"));
    const QString body = orderAt < 0 ? sql : sql.left(orderAt);
    const qsizetype fromAt = upper.left(body.size()).indexOf(QStringLiteral("FROM"));
    const QString list = fromAt > 6 ? body.mid(6, fromAt - 6) : QString();
    const bool star = list.contains(u'*');
    const QStringList items = star ? QStringList() : selectItems(list);

    QString keys;
    for (const GridColumn &column : columns) {
        if (column.sortMarker == SortMarker::None)
            continue;
        QString key = column.fieldName;
        for (const QString &item : items) {
            if (asciiUpper(item).contains(asciiUpper(column.fieldName)))
                key = item;
        }
        keys += key + (column.sortMarker == SortMarker::Up ? QStringLiteral(" DESC,") : QStringLiteral(","));
    }
    if (keys.isEmpty())
        return body;
    keys.chop(1);
    return body + QStringLiteral(" ORDER BY ") + keys;
}

void SortQueryByGridEh(DataGrid *grid, Query *query)
{
    if (!grid || !query || !query->Active() || query->IsEmpty())
        return;
    QVariantList values; // by position
    for (const QString &name : query->paramNames())
        values << query->param(name);
    const QString sorted = SortedStatementText(query->SQL(), grid->columns());
    query->Close();
    query->SetSQL(sorted);
    const QStringList names = query->paramNames();
    for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
        query->setParam(names.at(i), values.at(i));
    query->Open();
}

int GridEhTabKey(QWidget *window, DataGrid *grid, int key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(key)
    if (window && grid && window->focusWidget() == grid)
        grid->handleGridKey(Qt::Key_Tab, shift & Qt::ShiftModifier);
    return 0;
}
