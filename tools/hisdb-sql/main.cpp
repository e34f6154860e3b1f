// hisdb-sql: runs statements in the hospital database's dialect against a stand-in database file.

#include "HisDbSql.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return HisDbSql::run(arguments, out, err);
}
