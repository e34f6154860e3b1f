#pragma once

#include <QString>

// Turns a statement written in the hospital database's (Oracle) dialect into one the embedded
// engine runs with the same meaning. The result relies on the functions that
// registerOracleFunctions() puts on the connection (ORA_CONCAT, ORA_SYSDATE, ...) and on the
// connection's own ORA_NEXTVAL.
//
// A construct the translator does not know raises DbError naming it: a statement is never run
// with a different meaning. Translations are cached by statement text.
namespace SqlTranslator {

QString translate(const QString &oracleSql);

// The uncached translation (for tests and the benchmark of the first translation).
QString translateUncached(const QString &oracleSql);

} // namespace SqlTranslator
