#pragma once

#include <QString>
#include <QVariantHash>

class Query;

// An SQL text with the values of its ":NAME" placeholders. Values that come from typing, files or
// the database travel here, never pasted into the text, so a quote in a name cannot change what a
// statement does. Lists, prints and the query windows build their statements as one of these.
struct BoundStatement
{
    QString sql;
    QVariantHash params; // keyed by the placeholder's name (looked up without regard to case)

    // Appends a piece of text and binds the value it names.
    BoundStatement &add(const QString &text)
    {
        sql += text;
        return *this;
    }
    BoundStatement &bind(const QString &name, const QVariant &value)
    {
        params.insert(name.toUpper(), value);
        return *this;
    }
};

// Puts the statement into the query (text and values) without running it.
void BindStatement(Query &query, const BoundStatement &statement);
// Puts the statement into the query and opens it. Raises DbError.
void OpenStatement(Query &query, const BoundStatement &statement);
