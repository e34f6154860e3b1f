#pragma once

#include <QString>

class HisConnection;

// What the database server needs to run statements of the hospital's dialect as the translator's
// server target writes them: the hospital database's functions that the server lacks or has with
// another meaning (ORA_CONCAT, ORA_TEXT, ORA_TO_CHAR, ... as SQL functions of the schema), DUAL,
// and the session views V$SESSION and V$INSTANCE over the server's own session list.
// `ostrel --init-db` on a server and the tests install them; nothing is substituted on the client.
namespace ServerDialect {

// The script, for the server as it stands (idempotent: it replaces what is there).
QString script();
// The part of the script for the translator's calls and operators: NVL of mixed types, texts in
// arithmetic, LPAD/RPAD of numbers, date - date, SUBSTRB/INSTRB by GBK bytes.
QString translatorFunctions();
// A failure of the server (its SQLSTATE and text) in the hospital database's words where the server
// words it otherwise: a zero divisor, a text that is no number, values of types that do not agree, a
// function the server does not know. Any other text stays as it is.
QString inDialectWords(const QString &state, const QString &text);
// Runs the script on an open server connection and commits. Raises DbError.
void install(HisConnection &connection);

// A schema script of the stand-in database (written for the embedded engine: CREATE ... IF NOT
// EXISTS, INTEGER/TEXT/NUMERIC columns, IFNULL) as the server takes it: views are replaced (dropped
// and made again where their columns changed), whole numbers are bigint, COLLATE RTRIM goes (the
// server compares texts as the hospital database does). Only the schema's own scripts go through
// it, never the windows' statements.
QString schemaScript(const QString &embeddedScript);

} // namespace ServerDialect
