/*
 * Turns the tool's argument bytes into a list of checked steps and then runs them on one
 * connection. It decodes every argument as strict UTF-8, takes out the --bind options, and reads
 * and splits a script file. Each statement is parsed as either a procedure call or a plain
 * statement. All of this happens in the first try block, where any UsageError means status 2
 * before the database is opened. Then the connection is opened on a file or a server service.
 * Plain statements are each committed on their own. Calls run in a UnitOfWork that commits only
 * when the procedure does not refuse. Any exception prints the error and the failing statement,
 * rolls back and gives status 1.
 */
#include "HisDbSql.h"

#include "Gbk.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "Query.h"
#include "ServerService.h"
#include "StoredProc.h"
#include "UnitOfWork.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>

#include <exception>
#include <stdexcept>
#include <vector>

namespace {

// Printed on stdout for --help (status 0) and on stderr for a wrong number of arguments (status
// 2). The tests look in it for PGPASSWORD, "call PROCEDURE(:NAME, ...)" and "--bind NAME=VALUE".
const char *const kUsage =
    "usage: hisdb-sql DBFILE \"statement\"\n"
    "       hisdb-sql DBFILE -f FILE\n"
    "       hisdb-sql DBFILE \"call PROCEDURE(:NAME, ...)\" [--bind NAME=VALUE]...\n"
    "\n"
    "Runs statements written in the hospital database's dialect (dual, sysdate, decode, nvl,\n"
    "rownum, (+), SEQ.NextVal, ...) on the database file DBFILE, which must exist, or on the\n"
    "database server when DBFILE is a server service as Login.INI names one\n"
    "(\"pg:host=...;port=...;dbname=...;user=...\", or the server's socket folder).\n"
    "\n"
    "On a server, hisdb-sql logs in as the service's account. It takes no password on the command\n"
    "line (which every user of the computer can list): the account's password is read from the\n"
    "environment variable PGPASSWORD, else from the file ~/.pgpass (one line\n"
    "\"HOST:PORT:DBNAME:USER:PASSWORD\", readable by its owner only); an account the server lets in\n"
    "without a password needs neither.\n"
    "\n"
    "A statement that returns rows (it begins with SELECT or WITH) prints a header line of the\n"
    "column names and one line per row, the values separated by tabs (NULL prints as nothing).\n"
    "Any other statement is committed at once; the number of rows it changed goes to stderr.\n"
    "\n"
    "\"call PROCEDURE(:NAME, ...)\" runs a stored procedure of the stand-in database in one unit of\n"
    "work. Each :NAME is a parameter of the procedure, by its own name (AS_RCKID0, P_LSH, ...),\n"
    "and takes its value from --bind NAME=VALUE (a text; an empty VALUE is NULL). Without the list\n"
    "in parentheses every --bind is passed. The output parameters print as one row with a header\n"
    "line of their names. When the procedure refuses (a non-empty AS_YHMSG0 or RS_CWMS00) or\n"
    "fails, its message is printed, nothing it did is kept, and the status is 1.\n"
    "\n"
    "In FILE, a statement ends with a ';' at the end of a line; lines beginning with '--' are\n"
    "comments. A ';' inside a line belongs to the statement.\n"
    "\n"
    "Arguments and FILE must be UTF-8 text: other bytes are refused (status 2) and nothing is run.\n"
    "On the first failing statement the database's error is printed, the statement's work is\n"
    "rolled back, and hisdb-sql exits with status 1 (status 2 for a usage error).\n";

// A usage error: printed with the usage hint, status 2.
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Every caller in this file runs inside run's first try block, so the throw ends as a "hisdb-sql:
// " line and status 2, before the database is opened.
[[noreturn]] void usageError(const QString &message)
{
    throw UsageError(message.toStdString());
}

// Statements of a script: each ends with a ';' at the end of a line.
QStringList splitScript(const QString &script)
{
    // Trailing blanks are removed first, so a line ending in "; " or ";\r" still ends its
    // statement. Lines without a final ';' gather with their newline: "select 1\nfrom dual;" gives
    // "select 1\nfrom dual". Comment lines are dropped even in mid-statement. A lone ";" adds
    // nothing, and a last statement without ';' is still kept.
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
    // Leading blanks and '(' are skipped, so "(select ...)" and "  with ..." count as returning
    // rows. The word is upper-cased, so case does not matter.
    static const QRegularExpression firstWord(QStringLiteral("^[\\s(]*(\\w+)"));
    const QString word = firstWord.match(statement).captured(1).toUpper();
    return word == QLatin1String("SELECT") || word == QLatin1String("WITH");
}

void printRows(Query &query, QTextStream &out)
{
    // The header comes from the query's field names. Each row's values are joined by tabs in
    // column order.
    out << query.fieldNames().join(QLatin1Char('\t')) << '\n';
    for (query.First(); !query.Eof(); query.Next()) {
        QStringList values;
        for (int column = 0; column < query.FieldCount(); ++column)
            values << query.Fields(column).AsString();
        out << values.join(QLatin1Char('\t')) << '\n';
    }
}

void runStatement(HisConnection &connection, const QString &statement, QTextStream &out, QTextStream &err)
{
    bool isCommit = false;
    // Transaction-control text goes straight to exec and skips the commit below.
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
    // Each statement is committed as soon as it runs, so a later failure in the same script rolls
    // back only that later statement.
    connection.commit();
}

// "call NAME", "call NAME()" or "call NAME(:A, :B)".
struct Call
{
    // Upper-cased, so registry lookups do not depend on how the call was written.
    QString procedure;
    // Tells "call X", where every --bind is passed, from "call X()", where an empty list means any
    // --bind is refused as naming no parameter.
    bool listed = false; // the parameters are listed in parentheses
    QStringList params;  // upper case, without ':'
};

bool parseCall(const QString &statement, Call *call)
{
    // The name starts with a letter or '_' and may hold word characters, '$' and '#'. The list may
    // not contain parentheses, so "call X(f(1))" fails the shape. One trailing ';' is allowed.
    static const QRegularExpression shape(
        QStringLiteral("^\\s*call\\s+([A-Za-z_][\\w$#]*)\\s*(?:\\(([^()]*)\\))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Only statements whose first word is "call" are treated as calls; "callx ..." and all others
    // run as plain statements.
    static const QRegularExpression callWord(QStringLiteral("^\\s*call\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!callWord.match(statement).hasMatch())
        return false;
    const QRegularExpressionMatch m = shape.match(statement);
    // A statement that begins with call but has some other shape is refused outright, rather than
    // being sent to the database.
    if (!m.hasMatch())
        usageError(
            QStringLiteral("a call is written \"call PROCEDURE(:NAME, ...)\", not \"%1\"").arg(statement));
    call->procedure = m.captured(1).toUpper();
    // A start of -1 means group 2 did not take part. "()" still starts the group, with empty text,
    // so it counts as listed.
    call->listed = m.capturedStart(2) >= 0;
    static const QRegularExpression parameter(QStringLiteral("^:([A-Za-z_][\\w$#]*)$"));
    const QString list = m.captured(2).trimmed();
    // An empty list leaves params empty while listed stays true.
    if (list.isEmpty())
        return true;
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QRegularExpressionMatch p = parameter.match(item.trimmed());
        if (!p.hasMatch())
            usageError(
                QStringLiteral("the parameters of a call are written :NAME, not \"%1\"").arg(item.trimmed()));
        // Upper-cased to match the names takeBinds produces, so ":p_lsh" in a call matches "--bind
        // P_LSH=...".
        call->params << p.captured(1).toUpper();
    }
    return true;
}

// The procedure's parameters: those the call lists, each with its --bind, or every --bind.
QVariantHash callParams(const Call &call, const QVariantHash &binds)
{
    // Without a list, the binds pass unchecked, and the procedure sees every name given.
    if (!call.listed)
        return binds;
    QVariantHash params;
    for (const QString &name : call.params) {
        // Missing values are checked before extra binds, so a call missing one bind and given an
        // unknown one reports the missing one.
        if (!binds.contains(name))
            usageError(QStringLiteral("no value for :%1 (give --bind %1=VALUE)").arg(name));
        params.insert(name, binds.value(name));
    }
    // With "call SP_YK_GETPYWB(:P_HZ)" and binds P_HZ and X, X names no listed parameter and is
    // refused.
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        if (!call.params.contains(it.key()))
            usageError(QStringLiteral("--bind %1 names no parameter of the call").arg(it.key()));
    return params;
}

// Runs the procedure in one unit of work; returns the exit status.
int runCall(HisConnection &connection, const Call &call, QVariantHash params, QTextStream &out,
            QTextStream &err)
{
    // Returning before unit.commit() leaves the unit uncommitted, which is what the refusal path
    // relies on to keep none of the procedure's work.
    UnitOfWork unit(&connection);
    const QStringList outputs = ProcedureRegistry::call(call.procedure, connection, params).outputs;
    // The refusal is read from params after the call, where the procedure's output values are also
    // read back.
    const QString refusal = ProcedureRegistry::refusal(params);
    if (!refusal.isEmpty()) {
        err << "hisdb-sql: " << call.procedure << " refused: " << refusal << '\n';
        for (auto it = params.cbegin(); it != params.cend(); ++it) {
            const QString detail = it.value().toString();
            // Every parameter whose name ends in _SYSMSG and holds non-blank text adds a line, for
            // example "detail: T_TOOL holds it".
            if (it.key().endsWith(QLatin1String("_SYSMSG")) && !detail.trimmed().isEmpty())
                err << "detail: " << detail << '\n';
        }
        return 1; // the unit of work rolls back
    }
    unit.commit();
    // With no outputs, stdout stays empty and a note goes to stderr instead.
    if (outputs.isEmpty()) {
        err << call.procedure << " done; it has no output parameters\n";
        return 0;
    }
    QStringList values;
    for (const QString &name : outputs)
        values << Field::valueText(params.value(name));
    out << outputs.join(QLatin1Char('\t')) << '\n' << values.join(QLatin1Char('\t')) << '\n';
    return 0;
}

// The arguments as text; bytes that are not UTF-8 are refused.
QStringList decodeArguments(const QList<QByteArray> &arguments)
{
    // i + 1 numbers arguments from 1 with the database path first, so the second argument's bad
    // byte is reported as "argument 2".
    QStringList texts;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        try {
            texts << Gbk::decodeUtf8Strict(arguments.at(i));
        } catch (const Gbk::InvalidText &e) {
            throw UsageError(QStringLiteral("argument %1 is %2").arg(i + 1).arg(e.message()).toStdString());
        }
    }
    return texts;
}

// --bind NAME=VALUE options, taken out of the arguments.
QVariantHash takeBinds(QStringList &args)
{
    QVariantHash binds;
    // After a removal, i is not advanced, because the argument after the pair has moved into slot
    // i.
    for (qsizetype i = 0; i < args.size();) {
        if (args.at(i) != QLatin1String("--bind")) {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            usageError(QStringLiteral("--bind wants NAME=VALUE"));
        const QString bind = args.at(i + 1);
        const qsizetype eq = bind.indexOf(QLatin1Char('='));
        // Names are trimmed, upper-cased and stripped of one leading ':'. So ":p_lsh" and "P_LSH"
        // are one name, and "P_HZ=a" with "p_hz=b" is given twice. Without '=' the name is empty
        // and refused.
        QString name = eq < 0 ? QString() : bind.left(eq).trimmed().toUpper();
        if (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        if (name.isEmpty())
            usageError(QStringLiteral("--bind wants NAME=VALUE, not \"%1\"").arg(bind));
        if (binds.contains(name))
            usageError(QStringLiteral("--bind %1 is given twice").arg(name));
        // The value is everything after the first '=', so "A=b=c" binds A to "b=c".
        binds.insert(name, bind.mid(eq + 1));
        args.remove(i, 2);
    }
    return binds;
}

QStringList readScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        usageError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    try {
        // The whole file is decoded before splitting, so one bad byte anywhere refuses every
        // statement in it.
        return splitScript(Gbk::decodeUtf8Strict(file.readAll()));
    } catch (const Gbk::InvalidText &e) {
        usageError(QStringLiteral("%1 is %2").arg(path, e.message()));
    }
}

} // namespace

const char *HisDbSql::usage()
{
    return kUsage;
}

int HisDbSql::run(const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err)
{
    // Everything is read and checked before the database is opened: input that is refused
    // leaves it as it was.
    struct Step
    {
        QString statement;
        bool isCall = false;
        Call call;
        QVariantHash params;
    };
    std::vector<Step> steps;
    QString dbFile;
    try {
        QStringList args = decodeArguments(arguments);
        // Help is looked for only after decoding, so an argument that is not UTF-8 refuses the run
        // even with --help.
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            out << kUsage;
            return 0;
        }
        const QVariantHash binds = takeBinds(args);
        // The binds are already taken out at this point, so what remains must be the path and a
        // statement, or the path, -f and a file.
        const bool fromFile = args.size() == 3 && args.at(1) == QLatin1String("-f");
        if (args.size() != 2 && !fromFile) {
            err << kUsage;
            return 2;
        }
        dbFile = args.at(0);
        // A server service is not checked here; a file path must name an existing file, so no new
        // file is created.
        if (!ServerService::isService(dbFile) && !QFileInfo(dbFile).isFile())
            usageError(QStringLiteral("no database file %1").arg(dbFile));
        for (const QString &statement : fromFile ? readScript(args.at(2)) : QStringList{args.at(1)}) {
            Step step;
            step.statement = statement;
            step.isCall = parseCall(statement, &step.call);
            if (step.isCall)
                step.params = callParams(step.call, binds);
            steps.push_back(std::move(step));
        }
        // front() is reached only without -f, where exactly one statement makes exactly one step.
        if (!binds.isEmpty() && (fromFile || !steps.front().isCall))
            usageError(QStringLiteral("--bind goes with a call of a procedure"));
    } catch (const UsageError &e) {
        err << "hisdb-sql: " << QString::fromStdString(e.what()) << '\n';
        return 2;
    }

    HisDb::install();
    HisConnection connection;
    QString current;
    try {
        connection.open(dbFile);
        for (const Step &step : steps) {
            // Kept for the error line. It stays empty if opening fails, so no "statement:" line is
            // printed then.
            current = step.statement;
            if (!step.isCall) {
                runStatement(connection, step.statement, out, err);
            } else if (const int status = runCall(connection, step.call, step.params, out, err);
                       status != 0) {
                // A refused call stops the run at once; later steps do not run, and earlier
                // statements stay committed.
                return status;
            }
            // Flushing after each step puts a finished step's rows on stdout before any later
            // error appears on stderr.
            out.flush();
        }
    } catch (const std::exception &e) {
        out.flush();
        err << "hisdb-sql: " << QString::fromUtf8(e.what()) << '\n';
        if (!current.isEmpty())
            err << "statement: " << current << '\n';
        // Only an open connection is rolled back; a failed open has nothing to undo.
        if (connection.isOpen())
            connection.rollback();
        return 1;
    }
    return 0;
}
