/*
 * Turns flat rows of classification ids and names into a tree by id prefixes, fills a tree widget
 * from an open query, and supplies two statements for assigning classes to asset names. The query
 * overload copies the (id, name) pairs out of the query, the list overload sorts them and links
 * each node to its parent by index, and the widget items are then joined by those same indices.
 * The sorted ids are handed back alongside the tree.
 */
#include "ClassTreeRules.h"

#include "Query.h"

#include <QTreeWidget>

#include <algorithm>

namespace ClassTree {

PrefixTree BuildPrefixTree(const QList<QPair<QString, QString>> &rows)
{
    struct Entry
    {
        QString key;
        QString id;
        QString name;
    };
    QList<Entry> entries;
    entries.reserve(rows.size());
    for (const auto &row : rows)
        entries.append(
            {row.first.toUpper() + QLatin1Char('#') + row.second + QStringLiteral("&&") + row.first,
             row.first, row.second});
    // The sort is stable, so rows whose keys match ignoring case keep their input order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.key.compare(b.key, Qt::CaseInsensitive) < 0;
    });

    PrefixTree tree;
    // levels is the chain of ancestors of the row just placed, from its root down to itself.
    QList<int> levels; // node index per filled level, from level 1
    for (const Entry &entry : entries) {
        const int index = int(tree.nodes.size());
        Node node{entry.id, entry.name, -1, {}};
        const QString id = entry.id.toUpper();
        int found = -1;
        // The search walks up from the deepest level: for ids "01", "0101", "02", "0101" finds
        // "01" at k = 0 and levels becomes [0, 1]; "02" matches neither, so it becomes a root and
        // levels restarts at it.
        for (int k = int(levels.size()) - 1; k >= 0; --k) {
            if (id.startsWith(tree.nodes.at(levels.at(k)).id.toUpper())) {
                found = k;
                break;
            }
        }
        if (found < 0) {
            tree.roots << index;
            levels = {index};
        } else {
            node.parent = levels.at(found);
            // Levels deeper than the parent are dropped, because a later row can only hang under
            // this chain.
            levels = levels.mid(0, found + 1);
            // When the chain already holds kMaxLevels nodes, the new node is not pushed, so rows
            // that extend its id attach to the deepest node instead.
            if (levels.size() < kMaxLevels)
                levels << index;
        }
        tree.nodes.append(node);
        // The parent is always placed earlier, so its index already exists in nodes.
        if (node.parent >= 0)
            tree.nodes[node.parent].children << index;
        tree.ids << entry.id;
    }
    return tree;
}

void BuildPrefixTree(Query &query, const QString &nameField, QStringList &ids, QTreeWidget *tree,
                     const QString &idField)
{
    ids.clear();
    tree->clear();
    // An inactive or empty query leaves both the list and the widget cleared.
    if (!query.Active() || query.IsEmpty())
        return;
    const int id = query.fieldIndex(idField);
    const int name = query.fieldIndex(nameField);
    if (id < 0 || name < 0)
        throw DbError(QStringLiteral("Field '%1' or '%2' not found").arg(idField, nameField), query.SQL());
    QList<QPair<QString, QString>> rows;
    for (int r = 0; r < query.RecordCount(); ++r)
        rows.append({Field::valueText(query.value(r, id)), Field::valueText(query.value(r, name))});
    const PrefixTree built = BuildPrefixTree(rows);
    QList<QTreeWidgetItem *> items;
    for (const Node &node : built.nodes) {
        // Items are created without a parent and are owned by the widget once added to it.
        auto *item = new QTreeWidgetItem;
        item->setText(0, node.name);
        item->setData(0, Qt::UserRole, node.id);
        items << item;
    }
    for (int i = 0; i < built.nodes.size(); ++i) {
        const int parent = built.nodes.at(i).parent;
        if (parent >= 0)
            items.at(parent)->addChild(items.at(i));
    }
    for (int root : built.roots)
        tree->addTopLevelItem(items.at(root));
    ids = built.ids;
}

QString NameListSql()
{
    // Binds :SBLBID and :TJLBID; XZFLAG is the constant '0' on every row, and LBMC00 comes from a
    // subquery that yields null when LBID00 matches no class.
    return QStringLiteral(" select A.*,'0' XZFLAG,\n"
                          "(select LBMC00 from SB_SBLBB0 B where A.LBID00=B.LBID00) LBMC00\n"
                          " from  BM_SBBM00 A\n"
                          " where  A.SFYX00 = 'Y'\n"
                          " and  A.SBLBID = :SBLBID\n"
                          " and  A.TJLBID = :TJLBID\n"
                          " order by A.SBBH00 ");
}

QString AssignmentSql(int idCount)
{
    QStringList ids;
    for (int i = 0; i < idCount; ++i)
        ids << QStringLiteral(":ID%1").arg(i);
    // For idCount 3 the condition reads "in (:ID0,:ID1,:ID2)".
    return QStringLiteral("UPDATE BM_SBBM00 SET LBID00=:CLASS\n WHERE SBID00 in (") +
           ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace ClassTree
