// The declared lengths of the names in the stand-in database, held alike on both engines: a longer
// value is refused as the hospital database refuses it, naming the column ("ORA-12899: value too
// large for column ..."), before anything is written. The embedded engine takes a text of any
// length, and the server a name only as long as its indexes take; so each engine is given the same
// check, which a database made by an earlier version gets too when the schema is made again (the
// values it holds already stay as they are).

#include "HisDbInternal.h"

#include "ColumnLengths.h"
#include "HisConnection.h"

namespace {

struct DeclaredLength
{
    const char *table;
    const char *column;
    int length;
};

const DeclaredLength kLengths[] = {
    {"BM_BMBM00", "BMMC00", ColumnLengths::kName}, {"BM_SBBM00", "SBMC00", ColumnLengths::kName},
    {"BM_CJ0000", "CJMC00", ColumnLengths::kName}, {"SB_WDDW00", "WDDWMC", ColumnLengths::kName},
    {"BM_SBSCCJ", "SCCJZW", ColumnLengths::kName}, {"BM_SBLB00", "SBLBMC", ColumnLengths::kName},
    {"BM_SBTJLB", "TJLBMC", ColumnLengths::kName}, {"BM_GJBM00", "GJMC00", ColumnLengths::kName},
    {"BM_RCKLX0", "RCLXMC", ColumnLengths::kName}, {"BM_SYZT00", "SYZTMC", ColumnLengths::kName},
    {"BM_CGFS00", "CGFSMC", ColumnLengths::kName}, {"BM_WHQK00", "WHQKMC", ColumnLengths::kName},
    {"BM_ZDZH00", "ZDMC00", ColumnLengths::kName}, {"BM_SBKFB0", "KFBMMC", ColumnLengths::kName},
    {"SB_BMFLB0", "BMMC00", ColumnLengths::kName}, {"SB_BMFLB0", "BMLBMC", ColumnLengths::kName},
};

QString refusal(const DeclaredLength &declared)
{
    return QStringLiteral("ORA-12899: value too large for column \"%1\".\"%2\" (maximum: %3)")
        .arg(QLatin1String(declared.table), QLatin1String(declared.column))
        .arg(declared.length);
}

// The embedded engine: a trigger for the insert and one for an update of the column.
QString embeddedChecks(const DeclaredLength &d)
{
    const QString name = QStringLiteral("%1_%2_LENGTH").arg(QLatin1String(d.table), QLatin1String(d.column));
    const QString when = QStringLiteral("WHEN length(NEW.%1) > %2 BEGIN SELECT RAISE(ABORT, '%3'); END;\n")
                             .arg(QLatin1String(d.column))
                             .arg(d.length)
                             .arg(refusal(d));
    return QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_I BEFORE INSERT ON %2 %3"
                          "CREATE TRIGGER IF NOT EXISTS %1_U BEFORE UPDATE OF %4 ON %2 %3")
        .arg(name, QLatin1String(d.table), when, QLatin1String(d.column));
}

// The server: one trigger that calls its function only for a value too long. The function's name
// keeps the server's context of the failure out of the user's message, as the dialect's own do.
QString serverChecks(const DeclaredLength &d)
{
    const QString name =
        QStringLiteral("%1_%2_length").arg(QLatin1String(d.table), QLatin1String(d.column)).toLower();
    return QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2;\n"
                          "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OF %3 ON %2 FOR EACH ROW "
                          "WHEN (char_length(NEW.%3) > %4) EXECUTE FUNCTION ora_value_too_large('%5');\n")
        .arg(name, QLatin1String(d.table), QLatin1String(d.column))
        .arg(d.length)
        .arg(refusal(d));
}

} // namespace

void HisDbInternal::createLengthChecks(HisConnection &connection)
{
    QString script;
    if (connection.isServer())
        script = QStringLiteral(
            "CREATE OR REPLACE FUNCTION ora_value_too_large() RETURNS trigger LANGUAGE plpgsql AS $$\n"
            "BEGIN\n"
            "    RAISE EXCEPTION '%', TG_ARGV[0] USING ERRCODE = 'check_violation';\n"
            "END $$;\n");
    for (const DeclaredLength &declared : kLengths)
        script += connection.isServer() ? serverChecks(declared) : embeddedChecks(declared);
    connection.execScript(script);
}
