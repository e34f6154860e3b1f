// Database functions of the hospital database that the client calls inside SQL.

#include "HisDbInternal.h"

#include "ChineseInitials.h"
#include "DbError.h"

#include <sqlite3.h>

#include <exception>

namespace {

using Coder = QString (*)(const QString &);

// One text argument, one text result; NULL in gives NULL, and an empty result is NULL as in the
// hospital's database.
template <Coder coder> void textFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    try {
        const QByteArray result = coder(QString::fromUtf8(text)).toUtf8();
        if (result.isEmpty())
            sqlite3_result_null(context);
        else
            sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void addFunction(sqlite3 *db, const char *name, void (*function)(sqlite3_context *, int, sqlite3_value **))
{
    const int rc = sqlite3_create_function_v2(db, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              function, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("cannot register the function %1: %2")
                          .arg(QLatin1String(name), QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

void HisDbInternal::registerFunctions(sqlite3 *db)
{
    addFunction(db, "SF_YJ_GETPYSM", textFunction<ChineseInitials::pinyin>);
    addFunction(db, "SF_YJ_GETWBSM", textFunction<ChineseInitials::wubi>);
}
