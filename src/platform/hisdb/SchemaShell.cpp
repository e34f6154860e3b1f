// Schema of the application shell: the hospital and its systems, users and departments, module
// and department rights, parameters, logs, messages and staff cards.
//
// Types: ids and employee/department numbers INTEGER, other numbers NUMERIC, texts TEXT. System
// codes that the menus compare with blank-padded literals ('0 ', '+ ') are COLLATE RTRIM.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

// Every statement is CREATE … IF NOT EXISTS, so the script can run again on a database that
// already has the schema. An existing table, index or view is left as it is, and a column added
// here later does not reach a table that already exists. createServerObjects drops
// BM_BMBM00_PYSM00, BM_YGBM00_PYSM00 and BM_YGBM00_WBSM00 and makes them again under the same
// names with text_pattern_ops, so running this script after that keeps the server's versions. Each
// view either selects from one table unchanged or joins BM_BMBM00 with LEFT JOIN, so a message
// whose CZYKS0 matches no department still appears, with a NULL name.
const char *const kShellScript = R"SQL(
-- The hospital (one row in use, FLAG00 '0' or '1').
CREATE TABLE IF NOT EXISTS XT_YYXX00 (
    YYID00 TEXT,
    YYQC00 TEXT,
    YYJC00 TEXT,
    FLAG00 TEXT
);

-- The client systems of the hospital information system, one row per system code.
CREATE TABLE IF NOT EXISTS XT_YYXT00 (
    XTDM00 TEXT COLLATE RTRIM NOT NULL PRIMARY KEY,
    XTMC00 TEXT,
    DLFS00 TEXT,
    MMXSF0 TEXT,
    XTBB00 TEXT,
    BBXH00 TEXT,
    BMXZ00 TEXT
);

-- Schema accounts and the database version.
CREATE TABLE IF NOT EXISTS XT_DBMS00 (
    SJKYH0 TEXT,
    SYZT00 TEXT,
    SJKKL0 TEXT,
    SJKMM0 TEXT,
    DBBB00 TEXT
);

-- Departments.
CREATE TABLE IF NOT EXISTS BM_BMBM00 (
    BMBH00 INTEGER PRIMARY KEY,
    BMMC00 TEXT,
    BH0000 TEXT,
    BMXZ00 TEXT,
    FLAG00 TEXT,
    YYID00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
-- Department lookups search the input code by prefix.
CREATE INDEX IF NOT EXISTS BM_BMBM00_PYSM00 ON BM_BMBM00 (PYSM00);

-- Employees (the users).
CREATE TABLE IF NOT EXISTS BM_YGBM00 (
    YGBH00 INTEGER PRIMARY KEY,
    XKH000 TEXT,
    ZWXM00 TEXT,
    XB0000 TEXT,
    BMBH00 INTEGER,
    CZBZ00 TEXT,
    YHKL00 TEXT,
    YHKL01 TEXT,
    DLMM00 TEXT,
    MMQRRQ TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
-- The columns lookups search (by prefix, so an index serves them).
CREATE INDEX IF NOT EXISTS BM_YGBM00_XKH000 ON BM_YGBM00 (XKH000);
CREATE INDEX IF NOT EXISTS BM_YGBM00_ZWXM00 ON BM_YGBM00 (ZWXM00);
CREATE INDEX IF NOT EXISTS BM_YGBM00_PYSM00 ON BM_YGBM00 (PYSM00);
CREATE INDEX IF NOT EXISTS BM_YGBM00_WBSM00 ON BM_YGBM00 (WBSM00);

-- Modules of the systems and the rights on them.
CREATE TABLE IF NOT EXISTS XT_XTMK00 (
    XTDM00 TEXT COLLATE RTRIM,
    MKDM00 TEXT,
    MKNBMC TEXT,
    MKWBMC TEXT,
    BZ0000 TEXT,
    BBXH00 INTEGER -- a spreadsheet report listed under the module's system (XT_BBMC00)
);
CREATE TABLE IF NOT EXISTS XT_YHMKQX (
    XTDM00 TEXT COLLATE RTRIM,
    MKDM00 TEXT,
    YGBH00 INTEGER
);
CREATE VIEW IF NOT EXISTS VW_XT_YHMKQX AS
    SELECT XTDM00, MKDM00, YGBH00 FROM XT_YHMKQX;

-- Departments a user may log in to, in the order of PLXH00.
CREATE TABLE IF NOT EXISTS XT_YHBMQX (
    XTDM00 TEXT COLLATE RTRIM,
    YGBH00 INTEGER,
    BMBH00 INTEGER,
    PLXH00 NUMERIC
);
CREATE VIEW IF NOT EXISTS VW_XT_YHBMQX AS
    SELECT XTDM00, YGBH00, BMBH00, PLXH00 FROM XT_YHBMQX;

-- Groups: the modules of a group on a system, and the groups of a user.
CREATE TABLE IF NOT EXISTS XT_ZBQX00 (
    XTDM00 TEXT COLLATE RTRIM,
    ZBDM00 TEXT,
    MKDM00 TEXT
);
CREATE TABLE IF NOT EXISTS XT_YHZB00 (
    YGBH00 INTEGER,
    ZBDM00 TEXT
);
CREATE VIEW IF NOT EXISTS VW_XT_YHZB00 AS
    SELECT YGBH00, ZBDM00 FROM XT_YHZB00;

-- Parameters: of the systems (SYXT00 '999' or a comma list of system codes) and of the users.
CREATE TABLE IF NOT EXISTS XT_XTCS00 (
    NAME00 TEXT,
    VALUE0 TEXT,
    SYXT00 TEXT
);
CREATE INDEX IF NOT EXISTS XT_XTCS00_NAME00 ON XT_XTCS00 (NAME00);
CREATE TABLE IF NOT EXISTS XT_YHCS00 (
    YGBH00 INTEGER,
    NAME00 TEXT,
    VALUE0 TEXT,
    BZ0000 TEXT
);

-- Database connections and logins.
CREATE TABLE IF NOT EXISTS XT_XTLJ00 (
    IP0000 TEXT,
    XTDM00 TEXT,
    PROGRAM TEXT,
    SID000 INTEGER,
    SERIAL INTEGER,
    LJRQ00 TEXT,
    LJSJ00 TEXT,
    BZ0000 TEXT
);
CREATE TABLE IF NOT EXISTS XT_XTRZ00 (
    LSH000 INTEGER PRIMARY KEY,
    YGBH00 INTEGER,
    DLJSJ0 TEXT,
    XTDM00 TEXT,
    JCID00 TEXT,
    BZ0000 TEXT,
    DLKS00 INTEGER,
    TCRQ00 TEXT,
    TCSJ00 TEXT
);

-- Workstations, service windows and the operation log.
CREATE TABLE IF NOT EXISTS XT_SQIPDZ (
    IP0000 TEXT,
    JQBH00 INTEGER,
    ZT0000 TEXT
);
CREATE TABLE IF NOT EXISTS BM_CKBM00 (
    BMBH00 INTEGER,
    CKBH00 INTEGER,
    CKMC00 TEXT,
    ZT0000 TEXT,
    FLAG00 TEXT,
    JQBH00 INTEGER
);
CREATE TABLE IF NOT EXISTS XT_XTCZRZ (
    CZID00 INTEGER PRIMARY KEY,
    CZTable TEXT,
    CZLX00 NUMERIC,
    CZRYBM INTEGER,
    CZNR00 TEXT,
    DATAID INTEGER
);

-- Error reports saved from the error dialog.
CREATE TABLE IF NOT EXISTS XT_ERROR0 (
    E_ID00 INTEGER PRIMARY KEY,
    E_YGBH INTEGER,
    E_NAME TEXT,
    E_JSJ0 TEXT,
    E_XTDM TEXT,
    E_MSG0 TEXT
);

-- Grid layouts per user, department, system, window and grid.
CREATE TABLE IF NOT EXISTS XT_ZDYLXS (
    YGBH00 INTEGER,
    BMBH00 INTEGER,
    DLXTMC TEXT,
    CTMC00 TEXT,
    DBGRIN TEXT,
    LS0000 NUMERIC,
    SFXS00 TEXT,
    FLDNME TEXT,
    CPTNNE TEXT,
    WIDTH00 NUMERIC
);
CREATE INDEX IF NOT EXISTS XT_ZDYLXS_KEY ON XT_ZDYLXS (YGBH00, BMBH00, DLXTMC, CTMC00, DBGRIN, LS0000);

-- System messages (XTDM00 '-1' for every system; JSKSBH a comma list of receiving departments,
-- NULL for all), the two views the client reads them through, and the read log.
CREATE TABLE IF NOT EXISTS XT_XTXX00 (
    XH0000 INTEGER PRIMARY KEY,
    XTDM00 TEXT,
    YXQ000 TEXT,
    TITLE0 TEXT,
    XXNR00 TEXT,
    XXNR01 BLOB,
    FOOTER TEXT,
    CZYKS0 INTEGER,
    CZRQ00 TEXT,
    XXXZ00 TEXT,
    JSKSBH TEXT
);
CREATE VIEW IF NOT EXISTS vw_bm_SystemMessage AS
    SELECT a.XH0000, a.XTDM00, a.YXQ000, a.TITLE0, a.XXNR00, a.XXNR01, a.FOOTER, a.CZYKS0,
           b.BMMC00 AS CZYBM0, a.CZRQ00, a.XXXZ00, a.JSKSBH
      FROM XT_XTXX00 a LEFT JOIN BM_BMBM00 b ON b.BMBH00 = a.CZYKS0;
CREATE VIEW IF NOT EXISTS vw_ht_xttsxx AS
    SELECT a.XH0000, a.XTDM00, b.BMMC00 AS CZYKSM, a.CZRQ00, a.XXNR00, a.YXQ000, a.XXXZ00, a.JSKSBH
      FROM XT_XTXX00 a LEFT JOIN BM_BMBM00 b ON b.BMBH00 = a.CZYKS0;
CREATE TABLE IF NOT EXISTS XT_YHXXRZ (
    ID0000 INTEGER PRIMARY KEY,
    XH0000 INTEGER,
    XTDM00 TEXT,
    JSKSBH INTEGER,
    JSYGBH INTEGER,
    JSRQ00 TEXT,
    JSSJ00 TEXT
);
-- The poll asks, for every valid message, whether this user read it in this department.
CREATE INDEX IF NOT EXISTS XT_YHXXRZ_READ ON XT_YHXXRZ (XH0000, JSYGBH, JSKSBH);

-- General dictionary (the message viewer's font and colour).
CREATE TABLE IF NOT EXISTS BM_TYZD00 (
    ZDMC00 TEXT,
    MC0000 TEXT,
    BZ0000 TEXT
);

-- IC cards: card kinds, issued cards, accepted hospital codes, patients.
CREATE TABLE IF NOT EXISTS IC_KLDM00 (
    KLDH00 TEXT,
    KLLB00 TEXT,
    KHQZBH TEXT,
    SYBZ00 TEXT
);
CREATE TABLE IF NOT EXISTS IC_YHXX00 (
    ICKH00 TEXT,
    ICKNBH TEXT,
    YGBH00 INTEGER,
    BRID00 INTEGER,
    KMH000 TEXT,
    ZT0000 TEXT,
    ICKMM0 TEXT
);
CREATE TABLE IF NOT EXISTS IC_YYID00 (
    YYID00 TEXT
);
CREATE TABLE IF NOT EXISTS BM_BRXXB0 (
    BRID00 INTEGER,
    YBID00 TEXT
);
)SQL";

// These sequences are made beside the script's tables through the connection's sequence store, not
// inside the script. Each name is SQ_ followed by the name of a table in the script and then a
// column name. The loop below makes one sequence per entry, in array order, so a table that takes
// its numbers the same way needs its name added here.
const char *const kShellSequences[] = {
    "SQ_XT_XTRZ00_LSH000",
    "SQ_XT_ERROR0_E_ID00",
    "SQ_XT_XTCZRZ_ID0000",
    "SQ_XT_YHXXRZ_ID0000",
};

} // namespace

// The script runs first, and the sequences are made only after execScript has returned. Nothing
// here checks what already exists: calling this again relies on the script's IF NOT EXISTS
// statements and on whatever the sequence store's create does with a name it already holds.
void HisDbInternal::createShellSchema(HisConnection &connection)
{
    // The script is decoded from UTF-8 into one QString and handed whole to execScript, which runs
    // its many statements in order. Each table comes before the indexes and views that name it, so
    // reordering the script can break a later statement.
    connection.execScript(QString::fromUtf8(kShellScript));
    // The sequence names are plain ASCII, so Latin-1 decoding gives the same text. Every name is
    // created with the same second argument, 1.
    for (const char *name : kShellSequences)
        connection.sequences().create(QString::fromLatin1(name), 1);
}
