// Schema of the asset register: the asset record, its using departments and its accessories.
// Here are the columns that posting and cancelling stock documents write and read; the record
// windows add the rest of the record.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

const char *const kAssetsScript = R"SQL(
-- The asset record, one row per physical asset. KCBZ00: '1'/'2' in a store room, '3' issued for
-- use, '5' voided by a cancelled receipt. XQBZ00: '2' never issued, '1' issued at least once.
-- SFYX00: 'Y' in the register, 'N' scrapped, 'G' left out of every list.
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
    SFYX00 TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS SB_DA0000_DAH000 ON SB_DA0000 (DAH000);
CREATE INDEX IF NOT EXISTS SB_DA0000_RCKID0 ON SB_DA0000 (RCKID0);

-- Using departments of a record; only rows with SYZT00 'Y' count.
CREATE TABLE IF NOT EXISTS SB_SYKS00 (
    SYKSID INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    BMBH00 INTEGER,
    SYBFB0 NUMERIC,
    FTJE00 NUMERIC,
    SYZT00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_SYKS00_DAXXID ON SB_SYKS00 (DAXXID);

-- Accessories of a record, numbered per record by XLH000.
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
    BZ0000 TEXT
);
CREATE INDEX IF NOT EXISTS SB_DAFJ00_DAXXID ON SB_DAFJ00 (DAXXID);
)SQL";

} // namespace

void HisDbInternal::createAssetsSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kAssetsScript));
    connection.sequences().create(QStringLiteral("SQ_SB_DA0000_DAXXID"), 1);
}
