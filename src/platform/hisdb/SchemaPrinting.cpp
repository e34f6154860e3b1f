// Schema of the printing and report framework: the print templates (read by the template engine
// and, with their types, by the main window's report menu), the integrated-report tables and the
// spreadsheet reports.
//
// The menu statements and the integrated reports' tree name BZ0000, MKDM00 and MKWBMC without a
// table prefix next to these tables, and the report designer's tree names the report columns
// (BBMC00, MBMC00, SJLY00, ...) and XTMC00 without one next to XT_YYXT00 and XT_XTMK00: none of
// these tables may carry a column of another's name there.

#include "HisDbInternal.h"

#include "HisConnection.h"

namespace {

// Every statement is CREATE TABLE IF NOT EXISTS, and no step in this file adds columns to an
// existing table, so a column added here reaches only a newly made database. The T_ template
// tables have no key, so the schema accepts two rows with the same system code, template number
// and sequence. The BB_ detail tables are keyed on report id and XH0000, so a second parameter,
// statement piece or procedure parameter with a number already taken is refused. XT_BBCS00 does
// the same with BBCSXH within one report.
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

-- The pieces of a template, each row keyed by system code and template number. Positions and
-- sizes in tenths of a millimetre, font sizes in points, colours as 0x00BBGGRR; flags are texts
-- ("1" on).
CREATE TABLE IF NOT EXISTS T_CTLTEMP1 (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER
);
CREATE TABLE IF NOT EXISTS T_CTLLABEL (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_NameEG TEXT,
    F_Caption TEXT,
    F_Field TEXT,
    F_Print TEXT,
    F_Visual TEXT,
    F_FontName TEXT,
    F_FontSize NUMERIC,
    F_FontStyle TEXT,
    F_FontColor NUMERIC,
    F_HAlign TEXT,
    F_VAlign TEXT,
    F_Disperse TEXT,
    F_MulLine TEXT,
    F_Left NUMERIC,
    F_Top NUMERIC,
    F_Width NUMERIC,
    F_Height NUMERIC
);
CREATE TABLE IF NOT EXISTS T_CTLEDIT (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_NameEG TEXT,
    F_Field TEXT,
    F_Print TEXT,
    F_Visual TEXT,
    F_FontName TEXT,
    F_FontSize NUMERIC,
    F_FontStyle TEXT,
    F_FontColor NUMERIC,
    F_HAlign TEXT,
    F_VAlign TEXT,
    F_Disperse TEXT,
    F_Left NUMERIC,
    F_Top NUMERIC,
    F_Width NUMERIC,
    F_Height NUMERIC
);
CREATE TABLE IF NOT EXISTS T_CTLDATE (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_NameEG TEXT,
    F_Field TEXT,
    F_Print TEXT,
    F_Visual TEXT,
    F_FontName TEXT,
    F_FontSize NUMERIC,
    F_FontStyle TEXT,
    F_FontColor NUMERIC,
    F_Left NUMERIC,
    F_Top NUMERIC,
    F_Width NUMERIC,
    F_Height NUMERIC
);
CREATE TABLE IF NOT EXISTS T_CTLLINE (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_NameEG TEXT,
    F_Color NUMERIC,
    F_Print TEXT,
    F_Visual TEXT,
    F_Left NUMERIC,
    F_Top NUMERIC,
    F_Length NUMERIC,
    F_Direction NUMERIC,
    F_ThickNess NUMERIC
);
CREATE TABLE IF NOT EXISTS T_CTLGRID (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_NameEG TEXT,
    F_Sql TEXT,
    F_MasterField TEXT,
    F_Visual TEXT,
    F_Left NUMERIC,
    F_Top NUMERIC,
    F_Width NUMERIC,
    F_Height NUMERIC,
    F_FixHeight NUMERIC,
    F_DetailHeight NUMERIC,
    F_FixRows NUMERIC,
    F_Rows NUMERIC,
    F_FontName1 TEXT,
    F_FontSize1 NUMERIC,
    F_FontColor1 NUMERIC,
    F_FontStyle1 TEXT,
    F_FontName2 TEXT,
    F_FontSize2 NUMERIC,
    F_FontColor2 NUMERIC,
    F_FontStyle2 TEXT,
    F_FixColor NUMERIC,
    F_DetailColor NUMERIC,
    F_LineColor NUMERIC,
    F_BorderStyle NUMERIC,
    F_BorderColor NUMERIC,
    F_PrintHeader TEXT,
    F_PrintDetail TEXT,
    F_PrintColor TEXT,
    F_PrintVLine TEXT,
    F_PrintHLine TEXT,
    F_Interval NUMERIC,
    F_FillAll TEXT,
    F_Pack NUMERIC
);
CREATE TABLE IF NOT EXISTS T_CTLGRIDCOL (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_ColID NUMERIC,
    F_ColCaption TEXT,
    F_ColField TEXT,
    F_ColAlign TEXT,
    F_ColWidth NUMERIC,
    F_ColPageType TEXT,
    F_ColDataType TEXT,
    F_ColDataName TEXT,
    F_ColVisual TEXT,
    F_ColPrint TEXT,
    F_ColFixed TEXT
);
-- Query parameters of a template and the alternative detail statements its dialog offers.
CREATE TABLE IF NOT EXISTS T_SQLPARAMS (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_ParamID INTEGER,
    F_ParamName TEXT,
    F_EditType NUMERIC,
    F_ValueType NUMERIC,
    F_ComboStr TEXT
);
CREATE TABLE IF NOT EXISTS T_SQLLIST (
    F_SYSID TEXT,
    F_TEMPID INTEGER,
    F_Sequence INTEGER,
    F_NAMECN TEXT,
    F_SQL TEXT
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
-- Parameters of an integrated report: CSBJLX the editor kind, CSZLX0 the value type (1 text,
-- 2 number, 3 date), SFXTCS the source ('0' typed, '1' a login value, '2' the pre-processing
-- procedure's output), CSZSQL the choice statement or the login value's name.
CREATE TABLE IF NOT EXISTS BB_CSMX00 (
    BBID00 INTEGER NOT NULL,
    WBXH00 NUMERIC,
    XH0000 INTEGER NOT NULL,
    CSMC00 TEXT,
    CSWBMC TEXT,
    CSBJLX NUMERIC,
    CSZLX0 NUMERIC,
    CSZSQL TEXT,
    SFXTCS TEXT,
    NAME00 TEXT,
    PRIMARY KEY (BBID00, XH0000)
);
-- The report's statement in pieces, joined in the order of XH0000.
CREATE TABLE IF NOT EXISTS BB_SQL000 (
    BBID00 INTEGER NOT NULL,
    XH0000 INTEGER NOT NULL,
    SQL000 TEXT,
    PRIMARY KEY (BBID00, XH0000)
);
-- Parameters of the pre-processing procedure (OUTBZ0 'IN' an input; CSLX00 'CHAR' or 'NUMBER';
-- CSZ000 a constant or ':' and the name of a report parameter).
CREATE TABLE IF NOT EXISTS BB_YCLPCS (
    BBID00 INTEGER NOT NULL,
    XH0000 INTEGER NOT NULL,
    CSMC00 TEXT,
    OUTBZ0 TEXT,
    CSLX00 TEXT,
    CSZ000 TEXT,
    PRIMARY KEY (BBID00, XH0000)
);

-- Spreadsheet reports: the template workbook (BBMB00, a workbook document; SYBZ00 '1' when the
-- template is kept here, '0' when it is the file MBMC00 of the Templet folder), the statement of
-- the data rows, where the data begin and how many columns show. The number is typed by the
-- designer's user: one typed twice is refused.
CREATE TABLE IF NOT EXISTS XT_BBMC00 (
    BBXH00 NUMERIC NOT NULL PRIMARY KEY,
    BBMC00 TEXT,
    BBLX00 TEXT,
    BBMB00 BLOB,
    MBMC00 TEXT,
    SJLY00 TEXT,
    XSSJY0 TEXT,
    PXZD00 TEXT,
    QSBT00 NUMERIC,
    QSHS00 NUMERIC,
    QSLS00 NUMERIC,
    SYBZ00 TEXT,
    XSLS00 NUMERIC
);
-- Their parameters, numbered 0 to 20 within a report (CSLX00 'DATETIME', 'NUMBER', 'COMBOBOX' or
-- a text; SFGL00 '1' a choice list of the field XSZDDM of the statement SJLY00).
CREATE TABLE IF NOT EXISTS XT_BBCS00 (
    BBXH00 INTEGER NOT NULL,
    BBCSXH INTEGER NOT NULL,
    GCCSXH NUMERIC,
    CSMC00 TEXT,
    ZDDM00 TEXT,
    CSLX00 TEXT,
    MRZ000 TEXT,
    SFGL00 TEXT,
    XSZDDM TEXT,
    XSZDMC TEXT,
    SJLY00 TEXT,
    PRIMARY KEY (BBXH00, BBCSXH)
);
)SQL";

} // namespace

// Runs the whole printing script in one call. Every statement is conditional, so it can run again
// on a database that already has these tables. The script creates no views and names no table of
// the other schemas, so it does not depend on running before or after createMasterDataSchema.
void HisDbInternal::createPrintingSchema(HisConnection &connection)
{
    // A single call covers the whole script; no table here refers to another, so the order of the
    // statements within it does not matter.
    connection.execScript(QString::fromUtf8(kPrintingScript));
}
