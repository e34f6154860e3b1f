// hisdb-sql: runs statements in the hospital database's dialect against a stand-in database file.

#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <exception>

namespace {

const char *const kUsage =
    "usage: hisdb-sql DBFILE \"statement\"\n"
    "       hisdb-sql DBFILE -f FILE\n"
    "\n"
    "Runs statements written in the hospital database's dialect (dual, sysdate, decode, nvl,\n"
    "rownum, (+), SEQ.NextVal, ...) on the database file DBFILE, which must exist.\n"
    "\n"
    "A statement that returns rows (it begins with SELECT or WITH) prints a header line of the\n"
    "column names and one line per row, the values separated by tabs (NULL prints as nothing).\n"
    "Any other statement is committed at once; the number of rows it changed goes to stderr.\n"
    "\n"
    "In FILE, a statement ends with a ';' at the end of a line; lines beginning with '--' are\n"
    "comments. A ';' inside a line belongs to the statement.\n"
    "\n"
    "On the first failing statement the database's error is printed, the statement's work is\n"
    "rolled back, and hisdb-sql exits with status 1 (status 2 for a usage error).\n";

// Statements of a script: each ends with a ';' at the end of a line.
QStringList splitScript(const QString &script)
{
    static const QRegularExpression trailingBlanks(QStringLiteral("\\s+$"));
    QStringList statements;
    QString current;
    for (QString line : script.split(QLatin1Char('\n'))) {
        line.remove(trailingBlanks);
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        if (!line.endsWith(QLatin1Char(';'))) {
            current += line + QLatin1Char('\n');
            continue;
        }
        current += line.chopped(1);
        if (!current.trimmed().isEmpty())
            statements << current.trimmed();
        current.clear();
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

bool returnsRows(const QString &statement)
{
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*(\\w+)"));
    const QString word = firstWord.match(statement).captured(1).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH");
}

void printRows(Query &query, QTextStream &out)
{
    out << query.fieldNames().join(QLatin1Char('\t')) << '\n';
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList values;
        for (int column = 0; column < query.FieldCount(); ++column)
            values << query.Fields(column).AsString();
        out << values.join(QLatin1Char('\t')) << '\n';
    }
}

void run(HisConnection &connection, const QString &statement, QTextStream &out, QTextStream &err)
{
    bool isCommit = false;
    if (HisConnection::isTransactionText(statement, &isCommit)) {
        connection.exec(statement);
        return;
    }
    Query query(&connection);
    query.SetSQL(statement);
    if (returnsRows(statement)) {
        query.Open();
        printRows(query, out);
        query.Close();
    } else {
        query.ExecSQL();
        err << query.RowsAffected() << " row(s) changed\n";
    }
    connection.commit();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);

    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        out << kUsage;
        return 0;
    }
    const bool fromFile = args.size() == 3 && args.at(1) == QLatin1String("-f");
    if (args.size() != 2 && !fromFile) {
        err << kUsage;
        return 2;
    }
    const QString dbFile = args.at(0);
    if (!QFileInfo(dbFile).isFile()) {
        err << "hisdb-sql: no database file " << dbFile << '\n';
        return 2;
    }

    QStringList statements;
    if (fromFile) {
        QFile file(args.at(2));
        if (!file.open(QIODevice::ReadOnly)) {
            err << "hisdb-sql: cannot read " << args.at(2) << ": " << file.errorString() << '\n';
            return 2;
        }
        statements = splitScript(QString::fromUtf8(file.readAll()));
    } else {
        statements << args.at(1);
    }

    HisDb::install();
    HisConnection connection;
    QString current;
    try {
        connection.open(dbFile);
        for (const QString &statement : statements) {
            current = statement;
            run(connection, statement, out, err);
            out.flush();
        }
    } catch (const std::exception &e) {
        out.flush();
        err << "hisdb-sql: " << QString::fromUtf8(e.what()) << '\n';
        if (!current.isEmpty())
            err << "statement: " << current << '\n';
        if (connection.isOpen())
            connection.rollback();
        return 1;
    }
    return 0;
}
