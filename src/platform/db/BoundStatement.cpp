/*
 * Loads a BoundStatement's text and named values into a Query, and optionally opens it.
 */
#include "BoundStatement.h"

#include "Query.h"

void BindStatement(Query &query, const BoundStatement &statement)
{
    // Closed first, so the text and values are not changed under an open result.
    query.Close();
    query.SetSQL(statement.sql);
    for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
        query.setParam(it.key(), it.value());
}

void OpenStatement(Query &query, const BoundStatement &statement)
{
    BindStatement(query, statement);
    query.Open();
}
