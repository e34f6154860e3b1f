// Schema of the printing and report framework: the print templates (read by the template engine
// and, with their types, by the main window's report menu) and the integrated-report tables.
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
)SQL";

} // namespace

void HisDbInternal::createPrintingSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kPrintingScript));
}
