// Schema of the printing and report framework: the template and integrated-report tables that
// the main window's menus read at login.
//
// The menu statements name BZ0000, MKDM00 and MKWBMC without a table prefix next to these tables,
// so none of them may carry a column of those names.

#include "HisDbInternal.h"

#include "HisConnection.h"

namespace {

const char *const kPrintingScript = R"SQL(
-- Print templates (page sizes in millimetres) and their types.
CREATE TABLE IF NOT EXISTS T_CTLTEMP (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_NameCn TEXT,
    F_Sql TEXT,
    F_Width NUMERIC,
    F_Height NUMERIC,
    F_Orientation NUMERIC,
    F_DataSrc NUMERIC,
    F_Model NUMERIC,
    F_ModelColCount NUMERIC,
    F_ModelRowCount NUMERIC,
    F_MENUSHOW NUMERIC,
    F_Pack NUMERIC,
    F_Zoom REAL,
    F_Color NUMERIC,
    F_BorderColor NUMERIC,
    F_ModelDirect NUMERIC,
    F_TEMPTYPE INTEGER
);
CREATE TABLE IF NOT EXISTS T_TEMPTYPE (
    F_SYSID TEXT,
    F_TYPEID INTEGER,
    F_TYPENAME TEXT
);

-- Integrated reports (ZT0000 '0' in use) and their types.
CREATE TABLE IF NOT EXISTS BB_FR3BB0 (
    BBID00 INTEGER PRIMARY KEY,
    BBNAME TEXT,
    MBLX00 INTEGER,
    ZT0000 TEXT,
    BBBH00 NUMERIC,
    bbdata BLOB,
    SQLLX0 NUMERIC,
    YCLPRO TEXT
);
CREATE TABLE IF NOT EXISTS BB_MBLX00 (
    MBLX00 INTEGER PRIMARY KEY,
    MBMC00 TEXT,
    MBBH00 NUMERIC
);
)SQL";

} // namespace

void HisDbInternal::createPrintingSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kPrintingScript));
}
