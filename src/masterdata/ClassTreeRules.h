#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Query;
class QTreeWidget;

// The standard classification SB_SBLBB0 as a tree built from the prefixes of its ids.
namespace ClassTree {

constexpr int kMaxLevels = 20;

struct Node
{
    QString id;
    QString name;
    int parent = -1; // index of the parent node; -1 at the top level
    QList<int> children;
};

struct PrefixTree
{
    QList<Node> nodes; // in sorted order
    QList<int> roots;
    QStringList ids; // every id, in sorted order
};

// The prefix tree of the rows (id, name): the rows sorted as upper-cased id, "#", name, ignoring
// case; a row is a child of the nearest row before it (on the way back up the levels) whose id is a
// prefix of its own, otherwise a new top-level node. At most kMaxLevels levels: a row below the
// deepest level hangs at that level's node.
PrefixTree BuildPrefixTree(const QList<QPair<QString, QString>> &rows);

// The same from an open query into a tree widget (each node shows the name and keeps the id as
// its data, Qt::UserRole), and the ids in sorted order into the list. Raises DbError when a field
// is missing.
void BuildPrefixTree(Query &query, const QString &nameField, QStringList &ids, QTreeWidget *tree,
                     const QString &idField);

// The names of one category and statistics category (bound), each with an unticked XZFLAG and its
// class name LBMC00.
QString NameListSql();
// The assignment of the class to the names of the ids (bound as :CLASS and :ID0, :ID1, ...).
QString AssignmentSql(int idCount);

} // namespace ClassTree
