// Schema of master data: the code lists that the documents and records name (store rooms, document
// types, suppliers, external units, manufacturers, purchase methods, asset and statistics
// categories, countries, use statuses, conditions, report categories, the generic lists), the
// asset-name catalogue with its summary and standard classes, the purchase catalogue, and the
// mappings of service items, departments and report categories; with the lookup views and name
// lists the windows of every subsystem read.
//
// The tables the stock documents created first keep their original columns; the columns the
// dictionary windows add are in kAddedColumns, added to a database made before them as well.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "Query.h"
#include "SequenceStore.h"

#include <QHash>

namespace {

// Every statement here is CREATE ... IF NOT EXISTS, so rerunning the script on an existing
// database leaves its tables as they are. A column written into a CREATE TABLE reaches only new
// databases; an existing one gets it only through kAddedColumns. The unique indexes on supplier
// and external-unit codes cover only rows with SFYX00 'Y'. A voided row may therefore share its
// code with a valid one, but two valid rows may not.
const char *const kMasterDataTables = R"SQL(
-- Equipment store rooms: the departments that may enter stock documents.
CREATE TABLE IF NOT EXISTS bm_sbkfb0 (
    SXH000 TEXT PRIMARY KEY,
    KFBMBH INTEGER,
    KFBMMC TEXT,
    TSQLSH TEXT
);

-- Document types; RCKBZ0 is the category (1 receipt, 2 issue, 3 return to supplier,
-- 4 return to store, 5 purchase, 6 external transfer).
CREATE TABLE IF NOT EXISTS BM_RCKLX0 (
    RCLXID INTEGER PRIMARY KEY,
    RCLXBH TEXT,
    RCLXMC TEXT,
    RCKBZ0 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE VIEW IF NOT EXISTS vw_SB_RCKLX0 AS
    SELECT RCLXID, RCLXMC, RCKBZ0 FROM BM_RCKLX0 WHERE SFYX00 = 'Y';

-- Suppliers.
CREATE TABLE IF NOT EXISTS BM_CJ0000 (
    CJID00 INTEGER PRIMARY KEY,
    CJBH00 TEXT,
    CJMC00 TEXT,
    GJBH00 TEXT,
    GJMC00 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
-- A code belongs to one valid supplier: two workstations adding at once cannot both keep it.
CREATE UNIQUE INDEX IF NOT EXISTS BM_CJ0000_CJBH00 ON BM_CJ0000 (CJBH00) WHERE SFYX00 = 'Y';

-- Manufacturers.
CREATE TABLE IF NOT EXISTS BM_SBSCCJ (
    CJID00 INTEGER PRIMARY KEY,
    SCCJBH TEXT,
    SCCJZW TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT,
    ZDTJBZ TEXT
);

-- Purchase methods.
CREATE TABLE IF NOT EXISTS BM_CGFS00 (
    CGFS00 TEXT PRIMARY KEY,
    CGFSMC TEXT,
    CGFSBH TEXT,
    SFYX00 TEXT
);

-- Asset categories and the asset-name catalogue (SBBH00 is the code card numbers start with).
CREATE TABLE IF NOT EXISTS BM_SBLB00 (
    SBLBID INTEGER PRIMARY KEY,
    SBLBBH TEXT,
    SBLBMC TEXT,
    SFYX00 TEXT
);
CREATE TABLE IF NOT EXISTS BM_SBBM00 (
    SBID00 INTEGER PRIMARY KEY,
    SBBH00 TEXT,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    SYLX00 NUMERIC,
    CKDJ00 NUMERIC,
    SBLBID INTEGER,
    TJLBID INTEGER,
    WXZCBZ TEXT,
    SFYX00 TEXT,
    FLAG00 TEXT,
    ZJBZ00 TEXT,
    CKBH00 INTEGER,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IF NOT EXISTS BM_SBBM00_PYSM00 ON BM_SBBM00 (PYSM00);

-- Purchase plans and their lines; CGJHBZ '0' open, '1' called up into a receipt. CGLXID is the
-- plan's purchase kind, which a receipt maps onto its own type of the same id.
CREATE TABLE IF NOT EXISTS SB_CGJH00 (
    CGJHID INTEGER PRIMARY KEY,
    CGLXID INTEGER,
    CGJHDH TEXT,
    CGKSBH INTEGER,
    CGJHR0 INTEGER,
    CGJHRQ TEXT,
    CGJHSJ TEXT,
    CGQRR0 INTEGER,
    CGQRRQ TEXT,
    CGQRSJ TEXT,
    CGJHBZ TEXT DEFAULT '0',
    CKBH00 INTEGER,
    BZ0000 TEXT
);
CREATE TABLE IF NOT EXISTS SB_CGJHMX (
    CGMXID INTEGER PRIMARY KEY,
    CGJHID INTEGER,
    SBID00 INTEGER,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    SL0000 NUMERIC,
    DJ0000 NUMERIC,
    CJID00 INTEGER,
    YTID00 TEXT,
    XXYT00 TEXT,
    DHBM00 INTEGER,
    LXR000 TEXT,
    LXDH00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_CGJHMX_CGJHID ON SB_CGJHMX (CGJHID);
-- The open plans: the plan window and the receipt's plan picker list CGJHBZ '0'.
CREATE INDEX IF NOT EXISTS SB_CGJH00_CGJHBZ ON SB_CGJH00 (CGJHBZ, CGJHRQ);

-- Statistics categories (CKBMBH: the owning store, 0 shared; SYNX00: service life in years).
CREATE TABLE IF NOT EXISTS BM_SBTJLB (
    TJLBID INTEGER PRIMARY KEY,
    TJLBBH TEXT,
    TJLBMC TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT,
    SYNX00 NUMERIC,
    CKBMBH INTEGER
);

-- Countries, use statuses, conditions and report categories (kept in the equipment office's own
-- schema qv_sb, which the embedded database does not separate).
CREATE TABLE IF NOT EXISTS BM_GJBM00 (
    GJID00 INTEGER PRIMARY KEY,
    GJBH00 TEXT,
    GJMC00 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE TABLE IF NOT EXISTS BM_SYZT00 (
    SYZT00 INTEGER PRIMARY KEY,
    SYZTBH TEXT,
    SYZTMC TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE TABLE IF NOT EXISTS BM_WHQK00 (
    WHQK00 INTEGER PRIMARY KEY,
    WHQKBH TEXT,
    WHQKMC TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE TABLE IF NOT EXISTS sb_BMLB00 (
    BH0000 INTEGER PRIMARY KEY,
    LBBH00 TEXT,
    LBMC00 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);

-- The generic code lists: one row per list (ZDBZ00 its letter or digit, ZDBZMC its caption) and
-- their entries, told apart by ZDBZ00.
CREATE TABLE IF NOT EXISTS BM_ZDZHLB (
    ZDBZ00 TEXT PRIMARY KEY,
    ZDBZMC TEXT
);
CREATE TABLE IF NOT EXISTS BM_ZDZH00 (
    ZDID00 INTEGER PRIMARY KEY,
    ZDBH00 TEXT,
    ZDMC00 TEXT,
    ZDBZ00 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IF NOT EXISTS BM_ZDZH00_ZDBZ00 ON BM_ZDZH00 (ZDBZ00, ZDBH00);

-- External units, the receiving parties of external transfers.
CREATE TABLE IF NOT EXISTS SB_WDDW00 (
    WDDWID INTEGER PRIMARY KEY,
    WDDWBH TEXT,
    WDDWMC TEXT,
    GJBH00 TEXT,
    GJMC00 TEXT,
    LXRXM0 TEXT,
    LXDH00 TEXT,
    KHYH00 TEXT,
    YHZH00 TEXT,
    LXDZ00 TEXT,
    SZDQMC TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT,
    SFYX00 TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_WDDW00_WDDWBH ON SB_WDDW00 (WDDWBH) WHERE SFYX00 = 'Y';

-- Summary classes of the asset names and the standard classification (LBID00 is a text whose
-- prefixes make the tree: 1, 10, 101, 11, 2).
CREATE TABLE IF NOT EXISTS BM_FLBM00 (
    FLSBID INTEGER PRIMARY KEY,
    SBBH00 TEXT,
    SBMC00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE INDEX IF NOT EXISTS BM_FLBM00_SBBH00 ON BM_FLBM00 (SBBH00);
CREATE INDEX IF NOT EXISTS BM_FLBM00_PYSM00 ON BM_FLBM00 (PYSM00);
CREATE INDEX IF NOT EXISTS BM_FLBM00_WBSM00 ON BM_FLBM00 (WBSM00);
CREATE TABLE IF NOT EXISTS SB_SBLBB0 (
    LBID00 TEXT PRIMARY KEY,
    LBMC00 TEXT
);

-- The purchase catalogue: pairs of asset name and purchase method.
CREATE TABLE IF NOT EXISTS SB_CGMU00 (
    CGMUID INTEGER PRIMARY KEY,
    SBID00 INTEGER,
    CGFS00 TEXT
);
CREATE VIEW IF NOT EXISTS VW_SB_CGMU00 AS
    SELECT m.CGMUID, m.SBID00, b.SBBH00, b.SBMC00, m.CGFS00, f.CGFSMC
      FROM SB_CGMU00 m
      LEFT JOIN BM_SBBM00 b ON b.SBID00 = m.SBID00
      LEFT JOIN BM_CGFS00 f ON f.CGFS00 = m.CGFS00;

-- Service items (diagnosis and treatment items of the hospital's charging) and the equipment that
-- performs them per department, with the share of each equipment in the item.
CREATE TABLE IF NOT EXISTS BM_ZLXM00 (
    ZLXMID INTEGER PRIMARY KEY,
    ZLXMBH TEXT,
    ZLXMJC TEXT,
    DW0000 TEXT,
    SFYX00 TEXT,
    PYSM00 TEXT,
    WBSM00 TEXT
);
CREATE VIEW IF NOT EXISTS VW_ZIZI_ZLZD00 AS
    SELECT ZLXMID, ZLXMBH, ZLXMJC, DW0000, PYSM00, WBSM00 FROM BM_ZLXM00 WHERE SFYX00 = 'Y';
CREATE TABLE IF NOT EXISTS SB_SBXMDY (
    LSH000 INTEGER PRIMARY KEY,
    KSBH00 INTEGER,
    ZLXMID INTEGER,
    ZLXMJC TEXT,
    SBID00 INTEGER,
    SBMC00 TEXT,
    BL0000 NUMERIC,
    BZ0000 TEXT
);
CREATE INDEX IF NOT EXISTS SB_SBXMDY_KSBH00 ON SB_SBXMDY (KSBH00, ZLXMID);

-- The report category of each department (one row per department).
CREATE TABLE IF NOT EXISTS sb_bmflb0 (
    bmbh00 INTEGER,
    bmmc00 TEXT,
    BH0000 INTEGER,
    BMLBMC TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS sb_bmflb0_bmbh00 ON sb_bmflb0 (bmbh00);

)SQL";

// Views, made once the tables have their added columns.
const char *const kMasterDataViews = R"SQL(
-- The lookup views of the entry windows: employees, departments, suppliers, manufacturers and
-- asset names, each with the input codes the lookups match on.
CREATE VIEW IF NOT EXISTS vw_SB_YGBM00 AS
    SELECT YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00, WBSM00 FROM BM_YGBM00;
CREATE VIEW IF NOT EXISTS vw_SB_BMBM00 AS
    SELECT BMBH00, BH0000, BMMC00, BMXZ00, FLAG00, PYSM00, WBSM00 FROM BM_BMBM00;
CREATE VIEW IF NOT EXISTS VW_SB_CJ0000 AS
    SELECT CJID00, CJBH00, CJMC00, GJBH00, GJMC00, PYSM00, WBSM00 FROM BM_CJ0000 WHERE SFYX00 = 'Y';
-- A manufacturer entered in its dictionary window carries no SFYX00; a voided one (ZFBZ00 '1') is
-- no longer offered.
CREATE VIEW IF NOT EXISTS VW_BM_SBSCCJ AS
    SELECT CJID00, SCCJBH, SCCJZW, PYSM00, WBSM00, ZDTJBZ FROM BM_SBSCCJ
     WHERE IFNULL(SFYX00, 'Y') = 'Y' AND IFNULL(ZFBZ00, '0') <> '1';
CREATE VIEW IF NOT EXISTS vw_SB_SBBM00 AS
    SELECT b.SBID00, b.SBBH00, b.SBMC00, b.GG0000, b.XH0000, b.JLDW00, b.SYLX00, b.CKDJ00,
           b.SBLBID, l.SBLBMC AS SBLBMC, b.TJLBID, b.WXZCBZ, b.SFYX00, b.FLAG00, b.ZJBZ00,
           b.CKBH00, b.PYSM00, b.WBSM00
      FROM BM_SBBM00 b
      LEFT JOIN BM_SBLB00 l ON l.SBLBID = b.SBLBID;

-- Categories and statistics categories with their store (CKBH00, 0 shared by all stores).
CREATE VIEW IF NOT EXISTS VW_BM_SBLB00 AS
    SELECT SBLBID, SBLBBH, SBLBMC, IFNULL(CKBMBH, 0) AS CKBH00, PYSM00, WBSM00
      FROM BM_SBLB00 WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_SBLB00 AS
    SELECT SBLBID, SBLBBH, SBLBMC, IFNULL(CKBMBH, 0) AS CKBH00, PYSM00, WBSM00
      FROM BM_SBLB00 WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_BM_SBTJLB AS
    SELECT TJLBID, TJLBBH, TJLBMC, SYNX00, IFNULL(CKBMBH, 0) AS CKBH00, PYSM00, WBSM00
      FROM BM_SBTJLB WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_SBTJLB AS
    SELECT TJLBID, TJLBBH, TJLBMC, SYNX00, IFNULL(CKBMBH, 0) AS CKBH00, PYSM00, WBSM00
      FROM BM_SBTJLB WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_GJBM00 AS
    SELECT GJID00, GJBH00, GJMC00, PYSM00, WBSM00 FROM BM_GJBM00 WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_BMLB00 AS
    SELECT BH0000, LBBH00, LBMC00, PYSM00, WBSM00 FROM sb_BMLB00 WHERE SFYX00 = 'Y';

-- Every listed department with its report category (none yet: empty).
CREATE VIEW IF NOT EXISTS vw_sb_bmflb0_new AS
    SELECT b.BMBH00 AS BMBH00, b.BMMC00 AS BMMC00, f.BH0000 AS BH0000, f.BMLBMC AS BMLBMC
      FROM BM_BMBM00 b LEFT JOIN sb_bmflb0 f ON f.bmbh00 = b.BMBH00
     WHERE b.FLAG00 = '1';

-- Departments and asset names of the service-item mapping (equipment: leaves of the catalogue).
CREATE VIEW IF NOT EXISTS VW_ZIZI_KSBM00 AS
    SELECT BMBH00, BMMC00, BH0000, PYSM00, WBSM00 FROM BM_BMBM00 WHERE FLAG00 = '1';
CREATE VIEW IF NOT EXISTS VW_ZIZI_SBBM00 AS
    SELECT SBID00, SBBH00, SBMC00, SBGFMC, GG0000, XH0000, JLDW00, PYSM00, WBSM00
      FROM BM_SBBM00 WHERE SFYX00 = 'Y' AND IFNULL(FLAG00, '0') = '0';

-- Department lookups: every listed department, and the store rooms.
CREATE VIEW IF NOT EXISTS VW_SB_SYBMBM AS
    SELECT BMMC00, BH0000, PYSM00, WBSM00, BMBH00 FROM BM_BMBM00 WHERE FLAG00 = '1';
CREATE VIEW IF NOT EXISTS VW_SB_CKBMBM AS
    SELECT b.BMMC00, b.BH0000, b.PYSM00, b.WBSM00, b.BMBH00
      FROM BM_BMBM00 b WHERE b.BMBH00 IN (SELECT KFBMBH FROM bm_sbkfb0);

-- Name lists (ID0000, MC0000, with the code and the input codes for lookups).
CREATE VIEW IF NOT EXISTS VW_SB_FKFSZD AS
    SELECT ZDID00 AS ID0000, ZDMC00 AS MC0000, ZDBH00 AS BH0000, PYSM00, WBSM00
      FROM BM_ZDZH00 WHERE ZDBZ00 = '5' AND SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_JJYTZD AS
    SELECT ZDID00 AS ID0000, ZDMC00 AS MC0000, ZDBH00 AS BH0000, PYSM00, WBSM00
      FROM BM_ZDZH00 WHERE ZDBZ00 = '6' AND SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_ZJFFZD AS
    SELECT ZDID00 AS ID0000, ZDMC00 AS MC0000, ZDBH00 AS BH0000, PYSM00, WBSM00
      FROM BM_ZDZH00 WHERE ZDBZ00 = '8' AND SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_ZDLBZD AS
    SELECT ZDID00 AS ID0000, ZDMC00 AS MC0000, ZDBH00 AS BH0000, PYSM00, WBSM00
      FROM BM_ZDZH00 WHERE ZDBZ00 = 'A' AND SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_CZLBZD AS
    SELECT ZDID00 AS ID0000, ZDMC00 AS MC0000, ZDBH00 AS BH0000, PYSM00, WBSM00
      FROM BM_ZDZH00 WHERE ZDBZ00 = 'D' AND SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_CGLBZD AS
    SELECT CGFS00 AS ID0000, CGFSMC AS MC0000, CGFSBH AS BH0000, PYSM00, WBSM00
      FROM BM_CGFS00 WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_WHQKZD AS
    SELECT WHQK00 AS ID0000, WHQKMC AS MC0000, WHQKBH AS BH0000, PYSM00, WBSM00
      FROM BM_WHQK00 WHERE SFYX00 = 'Y';
CREATE VIEW IF NOT EXISTS VW_SB_SYZTZD AS
    SELECT SYZT00 AS ID0000, SYZTMC AS MC0000, SYZTBH AS BH0000, PYSM00, WBSM00
      FROM BM_SYZT00 WHERE SFYX00 = 'Y';

CREATE VIEW IF NOT EXISTS vw_SB_CGJH00 AS
    SELECT p.*, fs.CGFSMC AS CGLXMC, ks.BMMC00 AS CGKSMC, jhr.ZWXM00 AS JHRXM0, qrr.ZWXM00 AS QRRXM0
      FROM SB_CGJH00 p
      LEFT JOIN BM_CGFS00 fs ON fs.CGFS00 = CAST(p.CGLXID AS TEXT)
      LEFT JOIN BM_BMBM00 ks ON ks.BMBH00 = p.CGKSBH
      LEFT JOIN BM_YGBM00 jhr ON jhr.YGBH00 = p.CGJHR0
      LEFT JOIN BM_YGBM00 qrr ON qrr.YGBH00 = p.CGQRR0;
CREATE VIEW IF NOT EXISTS vw_SB_CGJHMX AS
    SELECT m.*, cj.CJMC00 AS CJMC00, dh.BMMC00 AS DHBMMC,
           CASE m.YTID00 WHEN '1' THEN '科研' WHEN '2' THEN '医疗' WHEN '3' THEN '教学' END AS YTMC00
      FROM SB_CGJHMX m
      LEFT JOIN BM_CJ0000 cj ON cj.CJID00 = m.CJID00
      LEFT JOIN BM_BMBM00 dh ON dh.BMBH00 = m.DHBM00;
)SQL";

// Columns the dictionary windows read and write in tables that the stock documents created first
// (and BM_BMBM00 of the shell): added to a database that lacks them.
const struct
{
    // The table to alter. columnsOf formats it into a statement unquoted, so it must be a plain
    // table name that exists before addMissingColumns runs. BM_BMBM00 is not created by this
    // file's scripts, so it has to be there already.
    const char *table;
    // The column to add, spelled as the names columnsOf returns, since addMissingColumns compares
    // the two exactly.
    const char *column;
    // The SQL type written after the column name in ALTER TABLE ... ADD COLUMN. The entries use
    // only INTEGER, TEXT and NUMERIC, type names that both the embedded engine and the server
    // accept.
    const char *type;
} kAddedColumns[] = {
    {"BM_SBLB00", "CKBMBH", "INTEGER"}, {"BM_SBLB00", "PYSM00", "TEXT"},
    {"BM_SBLB00", "WBSM00", "TEXT"},    {"BM_CGFS00", "PYSM00", "TEXT"},
    {"BM_CGFS00", "WBSM00", "TEXT"},    {"BM_CJ0000", "LXRXM0", "TEXT"},
    {"BM_CJ0000", "LXDH00", "TEXT"},    {"BM_CJ0000", "KHYH00", "TEXT"},
    {"BM_CJ0000", "YHZH00", "TEXT"},    {"BM_CJ0000", "LXDZ00", "TEXT"},
    {"BM_CJ0000", "SZDQMC", "TEXT"},    {"BM_SBSCCJ", "SCCJYW", "TEXT"},
    {"BM_SBSCCJ", "ZFBZ00", "TEXT"},    {"BM_SBSCCJ", "SX0000", "TEXT"},
    {"BM_SBSCCJ", "GJBH00", "INTEGER"}, {"BM_SBSCCJ", "GJMC00", "TEXT"},
    {"BM_SBBM00", "SBGFMC", "TEXT"},    {"BM_SBBM00", "GJBM00", "TEXT"},
    {"BM_SBBM00", "FLSBID", "INTEGER"}, {"BM_SBBM00", "LBID00", "TEXT"},
    {"BM_SBBM00", "BZ0000", "TEXT"},    {"BM_SBBM00", "GDCB00", "NUMERIC"},
    {"BM_SBBM00", "XYYC00", "NUMERIC"}, {"BM_SBBM00", "BDBL00", "NUMERIC"},
    {"BM_SBBM00", "RGTZ00", "NUMERIC"}, {"BM_BMBM00", "KSFLBH", "TEXT"},
};

// Indexes over added columns, made once the columns exist. The catalogue's tree and numbering
// read ranges of codes; the code is the catalogue's key.
const char *const kAddedIndexes = R"SQL(
CREATE UNIQUE INDEX IF NOT EXISTS BM_SBBM00_SBBH00 ON BM_SBBM00 (SBBH00);
CREATE INDEX IF NOT EXISTS BM_SBBM00_SBLBID ON BM_SBBM00 (SBLBID, TJLBID);
)SQL";

// Sequences of the dictionaries, above the ids of the demo rows.
const struct
{
    // The sequence name as the connection's sequence store knows it; it is created only when
    // exists() reports it missing.
    const char *name;
    // The first value of a newly made sequence, above the ids the demo rows use (for example 10000
    // for SQ_BM_SBBM00_SBID00). An existing sequence is never reset to it, so raising a start here
    // changes only new databases.
    qint64 start;
} kMasterDataSequences[] = {
    {"SQ_BM_CJ0000_CJID00", 100}, {"SQ_BM_WZSCCJ_CJID00", 100}, {"SQ_BM_SBBM00_SBID00", 10000},
    {"SQ_SB_CGJH00_CGJHID", 100}, {"SQ_SB_CGJHMX_CGMXID", 100}, {"SQ_SB_WDDW00_ID0000", 100},
    {"SQ_BM_SBBM00_SBBMBH0", 1},  {"SQ_SB_SBXMDY_LSH000", 1},   {"SQ_SB_CGMU00_CGMUID", 100},
    {"SQ_BM_SBLB00_SBLBID", 100}, {"SQ_BM_SBTJLB_TJLBID", 100}, {"SQ_BM_GJBM00_GJID00", 1000},
    {"SQ_BM_RCKLX0_RCLXID", 100}, {"SQ_BM_SYZT00_SYZT00", 100}, {"SQ_BM_CGFS00_CGFS00", 100},
    {"SQ_BM_WHQK00_WHQK00", 100}, {"SQ_SB_BMLB00_BH0000", 100}, {"SQ_BM_ZDZH00_ZDID00", 1000},
};

// The columns of a table, upper case.
QStringList columnsOf(HisConnection &connection, const QString &table)
{
    // The query is opened only for its field names; no row is read from it.
    Query query(&connection);
    // The condition 1=0 matches no row, so the statement returns the table's column set without
    // fetching any data. The table name goes in unquoted, and the only caller passes names from
    // kAddedColumns.
    query.SetSQL(QStringLiteral("select * from %1 where 1=0").arg(table));
    // Opening runs the statement, and fieldNames then lists the columns of its empty result.
    query.Open();
    return query.fieldNames();
}

// Brings every table named in kAddedColumns up to the full column set, issuing one ALTER TABLE for
// each entry that is missing. Reading a table's columns costs a query, so it happens once per
// table however many entries name it: BM_SBBM00 has nine entries but is read once. An entry whose
// column is already there is skipped, whether it came from the CREATE TABLE or an earlier run, so
// this step can run on every schema creation.
void addMissingColumns(HisConnection &connection)
{
    // Column lists per table, read from the database once and then kept in step with the columns
    // this loop adds.
    QHash<QString, QStringList> known;
    for (const auto &added : kAddedColumns) {
        const QString table = QString::fromLatin1(added.table);
        // On the first entry for a table its columns are read now; later entries for the same
        // table use the cached list.
        if (!known.contains(table))
            known.insert(table, columnsOf(connection, table));
        const QString column = QString::fromLatin1(added.column);
        // If the column is already present nothing is done, so a database that has it gets no
        // ALTER for it.
        if (known.value(table).contains(column))
            continue;
        // The statement carries no IF NOT EXISTS, so adding a column that is already there would
        // be refused by the engine. The check above is what lets this run on a database that
        // already has the column.
        connection.execScript(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QLatin1String(added.type)));
        // Keeps the cache equal to the table's real columns, so a later entry naming the same
        // table and column is skipped rather than added twice.
        known[table].append(column);
    }
}

} // namespace

// Builds or completes the master-data schema on either engine, and every step can be repeated on a
// database that already has it. The order matters: tables first, then missing columns, then the
// indexes and views that name those columns, then the sequences.
void HisDbInternal::createMasterDataSchema(HisConnection &connection)
{
    // Creates only the tables and indexes that are missing; tables that exist keep their current
    // columns.
    connection.execScript(QString::fromUtf8(kMasterDataTables));
    // This runs before the indexes and views because some views name added columns: VW_BM_SBSCCJ
    // reads ZFBZ00, VW_BM_SBLB00 reads CKBMBH and VW_ZIZI_SBBM00 reads SBGFMC. A database made
    // before those columns lacks them until this step.
    addMissingColumns(connection);
    // BM_SBBM00_SBBH00 is unique. If existing rows already share an SBBH00, the engine refuses to
    // build the index.
    connection.execScript(QString::fromUtf8(kAddedIndexes));
    // CREATE VIEW IF NOT EXISTS leaves an existing view untouched, so a changed definition here
    // reaches only databases that do not have that view yet. These views also read BM_YGBM00 and
    // BM_BMBM00, which no script in this file creates, so those tables must already exist.
    connection.execScript(QString::fromUtf8(kMasterDataViews));
    // Only missing sequences are created, so a sequence that is already handing out ids keeps its
    // current value.
    for (const auto &sequence : kMasterDataSequences)
        if (!connection.sequences().exists(QString::fromLatin1(sequence.name)))
            connection.sequences().create(QString::fromLatin1(sequence.name), sequence.start);
}
