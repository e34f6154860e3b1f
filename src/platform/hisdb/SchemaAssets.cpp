// Schema of the asset register: the asset record with every column the record windows load,
// show and pass, its using departments, its accessories, and the instalment payments of purchase
// contracts.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

// Each table and index is created only when it is absent, so on a database that has them already
// the script changes nothing: a table made before the record windows keeps the columns it had, and
// the added columns come from kAddedColumns instead.
const char *const kAssetsScript = R"SQL(
-- The asset record, one row per physical asset. JCZL00 is the residual value as a percentage of
-- YZ0000; ZJFF00, CGFS00, WHQK00 and JDLB00 are codes of their name lists, JJYT00 the name of the
-- economic use; LJCZZJ, LJKJXM and LJQTZJ the accumulated depreciation of the fiscal, science and
-- education, and other funds. KCBZ00: '1'/'2' in a store room, '3' issued for
-- use, '5' voided by a cancelled receipt. XQBZ00: '2' never issued, '1' issued at least once.
-- SFYX00: 'Y' in the register, 'N' scrapped, 'G' left out of every list. YDAXID: on a record that
-- a card change entered, the first record of the asset (the one the first card change retired), so
-- that the asset's value changes under its earlier cards go along with it.
CREATE TABLE IF NOT EXISTS SB_DA0000 (
    DAXXID INTEGER PRIMARY KEY,
    SYBZ00 TEXT,
    FPH000 TEXT,
    FPRQ00 TEXT,
    HTH000 TEXT,
    RCMXID INTEGER,
    RCKID0 INTEGER,
    DAH000 TEXT,
    DABH00 TEXT,
    SBID00 INTEGER,
    SBMC00 TEXT,
    JLDW00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    SYNX00 NUMERIC,
    SL0000 NUMERIC,
    DJ0000 NUMERIC,
    FJFY00 NUMERIC,
    AZFY00 NUMERIC,
    YZ0000 NUMERIC,
    JCZL00 NUMERIC,
    QCZJ00 NUMERIC,
    SHJSZJ TEXT,
    YZJL00 NUMERIC,
    LJZJ00 NUMERIC,
    JZ0000 NUMERIC,
    CJID00 INTEGER,
    GHDWID INTEGER,
    CFDD00 INTEGER,
    SSBM00 INTEGER,
    KSSYSL NUMERIC,
    CGR000 INTEGER,
    YSR000 INTEGER,
    BGR000 INTEGER,
    XBJE00 NUMERIC,
    ZCJE00 NUMERIC,
    QTJFJE NUMERIC,
    FJBZ00 TEXT,
    CCBH00 TEXT,
    CCRQ00 TEXT,
    RKRQ00 TEXT,
    RKSJ00 TEXT,
    CKRQ00 TEXT,
    CKSJ00 TEXT,
    QYRQ00 TEXT,
    RZRQ00 TEXT,
    KCBZ00 TEXT,
    XQBZ00 TEXT,
    SYZT00 TEXT,
    CGFS00 TEXT,
    JDBZ00 TEXT,
    LRRQ00 TEXT,
    LRSJ00 TEXT,
    LRR000 INTEGER,
    CKBH00 INTEGER,
    WXZCBZ TEXT,
    SFYX00 TEXT,
    ZJFF00 TEXT,
    ZLDJ00 TEXT,
    JJYT00 TEXT,
    WHQK00 TEXT,
    JDLB00 TEXT,
    ZDMJ00 NUMERIC,
    GZYQBZ TEXT,
    JLYQBZ TEXT,
    BXQ000 TEXT,
    AZRQ00 TEXT,
    YSRQ00 TEXT,
    YJQK00 TEXT,
    SJZL00 TEXT,
    JSGG00 TEXT,
    ZCLY00 TEXT,
    FJZD00 TEXT,
    FJZD01 TEXT,
    FJZD02 TEXT,
    FJZD03 TEXT,
    FJZD04 TEXT,
    FJZD05 TEXT,
    FJZD06 TEXT,
    FJZD07 TEXT,
    FJZD08 TEXT,
    FJZD09 TEXT,
    FJZD10 TEXT,
    BZ0000 TEXT,
    BFRQ00 TEXT,
    LJCZZJ NUMERIC,
    LJKJXM NUMERIC,
    LJQTZJ NUMERIC,
    YDAXID INTEGER
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_DA0000_DAH000 ON SB_DA0000 (DAH000);
CREATE INDEX IF NOT EXISTS SB_DA0000_RCKID0 ON SB_DA0000 (RCKID0);
CREATE INDEX IF NOT EXISTS SB_DA0000_RCMXID ON SB_DA0000 (RCMXID);

-- Using departments of a record; only rows with SYZT00 'Y' count. KSQYRQ is the date the
-- department took the asset into use; FTCZZJ, FTKJXM and FTQTZJ its shares of the three funds.
-- A row is one period of a share: DJRQ00 and DJSJ00 stamp the moment the row came into force,
-- TYRQ00 and TYSJ00 the moment it ended; a share that changes ends its row and starts another, and
-- a cancel that puts a row in force again clears its end. So the rows tell which departments held
-- a record, and by which shares, at any past moment (a month's end for its depreciation). A row
-- written without them counts as in force from the start, and one ended without them as ended
-- before anything the history is asked about.
CREATE TABLE IF NOT EXISTS SB_SYKS00 (
    SYKSID INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    BMBH00 INTEGER,
    SYBFB0 NUMERIC,
    FTJE00 NUMERIC,
    SYZT00 TEXT,
    KSQYRQ TEXT,
    FTCZZJ NUMERIC,
    FTKJXM NUMERIC,
    FTQTZJ NUMERIC,
    DJRQ00 TEXT,
    DJSJ00 TEXT,
    TYRQ00 TEXT,
    TYSJ00 TEXT
);
-- By record, with what the lists of departments in use read (state, row, department, share), so
-- that a list of every record in use finds its departments in the index alone, in row order.
CREATE INDEX IF NOT EXISTS SB_SYKS00_DAXXID ON SB_SYKS00 (DAXXID, SYZT00, SYKSID, BMBH00, SYBFB0, FTJE00);

-- Accessories of a record, numbered per record by XLH000, with who wrote the line and when.
-- ZJBZ00: '1' came with a stock document, '2' added directly.
CREATE TABLE IF NOT EXISTS SB_DAFJ00 (
    DAFJID INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    XLH000 INTEGER,
    SBID00 INTEGER,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    SL0000 NUMERIC,
    DJ0000 NUMERIC,
    ZJE000 NUMERIC,
    BZ0000 TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT,
    ZJBZ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_DAFJ00_DAXXID ON SB_DAFJ00 (DAXXID);

-- Instalment payments of a purchase contract (HTH000, the contract number of the receipt lines).
-- DYBZ00 '1' once the payment notice left the preview.
CREATE TABLE IF NOT EXISTS SB_FK0000 (
    FKID00 INTEGER PRIMARY KEY,
    HTH000 TEXT NOT NULL,
    CJID00 INTEGER,
    FKRQ00 TEXT,
    FKJE00 NUMERIC,
    FKFSMC TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT,
    BZ0000 TEXT,
    DYBZ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_FK0000_HTH000 ON SB_FK0000 (HTH000);
)SQL";

// Columns that a database made before the record windows lacks.
const HisDbInternal::AddedColumn kAddedColumns[] = {
    {"SB_DA0000", "ZJFF00", "TEXT"},    {"SB_DA0000", "ZLDJ00", "TEXT"},
    {"SB_DA0000", "JJYT00", "TEXT"},    {"SB_DA0000", "WHQK00", "TEXT"},
    {"SB_DA0000", "JDLB00", "TEXT"},    {"SB_DA0000", "ZDMJ00", "NUMERIC"},
    {"SB_DA0000", "GZYQBZ", "TEXT"},    {"SB_DA0000", "JLYQBZ", "TEXT"},
    {"SB_DA0000", "BXQ000", "TEXT"},    {"SB_DA0000", "AZRQ00", "TEXT"},
    {"SB_DA0000", "YSRQ00", "TEXT"},    {"SB_DA0000", "YJQK00", "TEXT"},
    {"SB_DA0000", "SJZL00", "TEXT"},    {"SB_DA0000", "JSGG00", "TEXT"},
    {"SB_DA0000", "ZCLY00", "TEXT"},    {"SB_DA0000", "FJZD00", "TEXT"},
    {"SB_DA0000", "FJZD01", "TEXT"},    {"SB_DA0000", "FJZD02", "TEXT"},
    {"SB_DA0000", "FJZD03", "TEXT"},    {"SB_DA0000", "FJZD04", "TEXT"},
    {"SB_DA0000", "FJZD05", "TEXT"},    {"SB_DA0000", "FJZD06", "TEXT"},
    {"SB_DA0000", "FJZD07", "TEXT"},    {"SB_DA0000", "FJZD08", "TEXT"},
    {"SB_DA0000", "FJZD09", "TEXT"},    {"SB_DA0000", "FJZD10", "TEXT"},
    {"SB_DA0000", "BZ0000", "TEXT"},    {"SB_DA0000", "BFRQ00", "TEXT"},
    {"SB_DA0000", "LJCZZJ", "NUMERIC"}, {"SB_DA0000", "LJKJXM", "NUMERIC"},
    {"SB_DA0000", "LJQTZJ", "NUMERIC"}, {"SB_SYKS00", "KSQYRQ", "TEXT"},
    {"SB_SYKS00", "FTCZZJ", "NUMERIC"}, {"SB_SYKS00", "FTKJXM", "NUMERIC"},
    {"SB_SYKS00", "FTQTZJ", "NUMERIC"}, {"SB_DAFJ00", "CZY000", "INTEGER"},
    {"SB_DAFJ00", "CZRQ00", "TEXT"},    {"SB_DAFJ00", "CZSJ00", "TEXT"},
    {"SB_DAFJ00", "ZJBZ00", "TEXT"},    {"SB_DA0000", "YDAXID", "INTEGER"},
    {"SB_SYKS00", "DJRQ00", "TEXT"},    {"SB_SYKS00", "DJSJ00", "TEXT"},
    {"SB_SYKS00", "TYRQ00", "TEXT"},    {"SB_SYKS00", "TYSJ00", "TEXT"},
};

// Counters of the primary keys of the four tables above, one per table, named after the table and
// its key column; each is created starting at 1 when the schema is built.
const char *const kAssetSequences[] = {
    "SQ_SB_DA0000_DAXXID",
    "SQ_SB_SYKS00_SYKSID",
    "SQ_SB_DAFJ00_DAFJID",
    "SQ_SB_FK0000_FKID00",
};

} // namespace

// Builds the asset schema on a new database, or brings an older one up to date; it can be run on
// every start, since each step only adds what is missing.
void HisDbInternal::createAssetsSchema(HisConnection &connection)
{
    // On an older database this skips the tables that exist, so SB_DA0000, SB_SYKS00 and SB_DAFJ00
    // may still lack the columns listed in kAddedColumns after it.
    connection.execScript(QString::fromUtf8(kAssetsScript));
    // Adds each listed column its table lacks. It must run after the script, which creates the
    // tables it alters, and before any statement that names those columns.
    HisDbInternal::addColumnsIfMissing(connection, kAddedColumns);
    // The YDAXID index comes only after the column is sure to exist: in the script it would name a
    // column that an older SB_DA0000, left unchanged there, does not have.
    connection.execScript(
        QStringLiteral("CREATE INDEX IF NOT EXISTS SB_DA0000_YDAXID ON SB_DA0000 (YDAXID);"));
    // A counter is created only when none exists by that name, so one that has already handed out
    // keys is not touched here and keeps its value; a new one starts at 1.
    for (const char *name : kAssetSequences)
        if (!connection.sequences().exists(QString::fromLatin1(name)))
            connection.sequences().create(QString::fromLatin1(name), 1);
}
