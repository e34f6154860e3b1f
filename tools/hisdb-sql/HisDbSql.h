#pragma once

#include <QByteArray>
#include <QList>

class QTextStream;

// hisdb-sql: runs statements in the hospital database's dialect against a stand-in database
// file, or calls one of its stored procedures (see usage()).
namespace HisDbSql {

const char *usage();

// The tool on its arguments (without the program's name), as the bytes it was given. Rows go to
// `out`, messages to `err`. Returns the exit status: 0 done, 1 failed or refused, 2 usage or
// input that is not valid text.
int run(const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err);

} // namespace HisDbSql
