// Schema of the events in an asset's life: use figures, suspensions, repairs with their spare
// parts, quality-grade and depreciation-method changes, value changes, and the disposal columns of
// the scrap rows; the view of the asset cards that a repair can take its parts from.

#include "HisDbInternal.h"

#include "HisConnection.h"
#include "SequenceStore.h"

namespace {

const char *const kEventsScript = R"SQL(
-- Use figures of a record in its using department SYKS00 on the statistics date TJRQ00.
CREATE TABLE IF NOT EXISTS SB_SY0000 (
    SYID00 INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    SYKS00 INTEGER,
    TJRQ00 TEXT,
    SYCS00 NUMERIC,
    BZCS00 NUMERIC,
    SYSJ00 NUMERIC,
    BZSJ00 NUMERIC,
    SJXS00 TEXT,
    JFJE00 NUMERIC,
    CLXHJE NUMERIC,
    QTXHJE NUMERIC,
    TJR000 INTEGER,
    BZ0000 TEXT
);
CREATE INDEX IF NOT EXISTS SB_SY0000_DAXXID ON SB_SY0000 (DAXXID);

-- Suspension periods. TYBZ00: '1' active, '2' ended.
CREATE TABLE IF NOT EXISTS SB_TY0000 (
    TYID00 INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    SYKS00 INTEGER,
    TYKSRQ TEXT,
    TYKSSJ TEXT,
    TYJSRQ TEXT,
    TYJSSJ TEXT,
    TYYY00 TEXT,
    TYBZ00 TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT,
    BZ0000 TEXT
);
CREATE INDEX IF NOT EXISTS SB_TY0000_DAXXID ON SB_TY0000 (DAXXID);

-- Repairs; PJJE00 is the sum of the parts' amounts.
CREATE TABLE IF NOT EXISTS SB_WX0000 (
    WXID00 INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    SYBM00 INTEGER,
    SXRQ00 TEXT,
    SXSJ00 TEXT,
    SXYY00 TEXT,
    XFRQ00 TEXT,
    XFSJ00 TEXT,
    WXQK00 TEXT,
    WXR000 TEXT,
    ZXJE00 NUMERIC,
    ZXKS00 INTEGER,
    WXJE00 NUMERIC,
    WXDWID INTEGER,
    PJJE00 NUMERIC,
    HXCS00 NUMERIC,
    BZ0000 TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_WX0000_DAXXID ON SB_WX0000 (DAXXID);

-- Spare parts of a repair: from the catalogue (DAXXID 0 or NULL) or an asset card (its DAXXID).
CREATE TABLE IF NOT EXISTS SB_WXPJ00 (
    WXPJID INTEGER PRIMARY KEY,
    WXID00 INTEGER NOT NULL,
    SBID00 INTEGER,
    SBMC00 TEXT,
    GG0000 TEXT,
    XH0000 TEXT,
    JLDW00 TEXT,
    SL0000 NUMERIC,
    DJ0000 NUMERIC,
    ZJE000 NUMERIC,
    DAXXID INTEGER,
    CZY000 INTEGER
);
CREATE INDEX IF NOT EXISTS SB_WXPJ00_WXID00 ON SB_WXPJ00 (WXID00);

-- Quality-grade changes; TZCS00 counts the record's changes.
CREATE TABLE IF NOT EXISTS SB_ZLDJTZ (
    TZID00 INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    YZLDJ0 TEXT,
    XZLDJ0 TEXT,
    TZCS00 INTEGER,
    TZYY00 TEXT,
    BZ0000 TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT
);

-- Depreciation-method changes: old and new method code and monthly rate.
CREATE TABLE IF NOT EXISTS SB_ZJTZ00 (
    TZID00 INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    YZJFF0 TEXT,
    XZJFF0 TEXT,
    YZJL00 NUMERIC,
    XZJL00 NUMERIC,
    XNZJL0 NUMERIC,
    XGYY00 TEXT,
    BZ0000 TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT
);

-- Value changes: JDLB00 the code of the kind of change, old and new value, life and monthly rate.
-- TZLX00: '1' catch-up, '2' re-depreciation, '3' the new value a card change gave the asset (on the
-- new card, XGYY00 naming it).
CREATE TABLE IF NOT EXISTS SB_ZCZJTZ (
    ZJID00 INTEGER PRIMARY KEY,
    DAXXID INTEGER NOT NULL,
    JDLB00 TEXT,
    YYZ000 NUMERIC,
    XYZ000 NUMERIC,
    YSYNX0 NUMERIC,
    XGNX00 NUMERIC,
    YYZJL0 NUMERIC,
    XYZJL0 NUMERIC,
    YLJZJ0 NUMERIC,
    TZLX00 TEXT,
    XGYY00 TEXT,
    BZ0000 TEXT,
    CZY000 INTEGER,
    CZRQ00 TEXT,
    CZSJ00 TEXT
);
CREATE INDEX IF NOT EXISTS SB_ZCZJTZ_DAXXID ON SB_ZCZJTZ (DAXXID);

-- The valid asset cards as a repair's part lookup lists them.
CREATE VIEW IF NOT EXISTS VW_SB_DA0001 AS
    SELECT a.DAH000, a.SBMC00, b.PYSM00, b.WBSM00, a.JLDW00, a.SYNX00, a.DJ0000, a.GG0000, a.XH0000,
           a.SBID00, a.DAXXID, a.SL0000, a.CKBH00
      FROM SB_DA0000 a LEFT JOIN BM_SBBM00 b ON b.SBID00 = a.SBID00
     WHERE COALESCE(a.SFYX00, 'Y') = 'Y' AND a.BFRQ00 IS NULL;
)SQL";

// The disposal columns of the scrap rows: method, time, destination and the declaration's
// opinions, signatures and dates of eight offices; and CZCLBZ, 'Y' on the row a disposal wrote
// (posted at once, never entered as a scrap document), by which its cancel undoes the disposal.
const HisDbInternal::AddedColumn kDisposalColumns[] = {
    {"SB_BF0000", "BFSJ00", "TEXT"}, {"SB_BF0000", "BFFS00", "TEXT"}, {"SB_BF0000", "BFQX00", "TEXT"},
    {"SB_BF0000", "CZLY00", "TEXT"}, {"SB_BF0000", "CZLYQZ", "TEXT"}, {"SB_BF0000", "CZLYRQ", "TEXT"},
    {"SB_BF0000", "GLBM00", "TEXT"}, {"SB_BF0000", "GLBMQZ", "TEXT"}, {"SB_BF0000", "GLBMRQ", "TEXT"},
    {"SB_BF0000", "DWLD00", "TEXT"}, {"SB_BF0000", "DWLDQZ", "TEXT"}, {"SB_BF0000", "DWLDRQ", "TEXT"},
    {"SB_BF0000", "JDWY00", "TEXT"}, {"SB_BF0000", "JDWYQZ", "TEXT"}, {"SB_BF0000", "JDWYRQ", "TEXT"},
    {"SB_BF0000", "SWST00", "TEXT"}, {"SB_BF0000", "SWSTQZ", "TEXT"}, {"SB_BF0000", "SWSTRQ", "TEXT"},
    {"SB_BF0000", "GLJ000", "TEXT"}, {"SB_BF0000", "GLJ0QZ", "TEXT"}, {"SB_BF0000", "GLJ0RQ", "TEXT"},
    {"SB_BF0000", "SYBMYJ", "TEXT"}, {"SB_BF0000", "SYBMQZ", "TEXT"}, {"SB_BF0000", "SYBMRQ", "TEXT"},
    {"SB_BF0000", "CWBM00", "TEXT"}, {"SB_BF0000", "CWBMQZ", "TEXT"}, {"SB_BF0000", "CWBMRQ", "TEXT"},
    {"SB_BF0000", "CZCLBZ", "TEXT"},
};

// What the event queries and the history pages read of the changes: who changed them and when, the
// new method under its query name, the department of the record at the change.
const HisDbInternal::AddedColumn kChangeColumns[] = {
    {"SB_ZLDJTZ", "TZR000", "INTEGER"}, {"SB_ZLDJTZ", "TZRQ00", "TEXT"},
    {"SB_ZLDJTZ", "TZSJ00", "TEXT"},    {"SB_ZJTZ00", "XGZJFF", "TEXT"},
    {"SB_ZJTZ00", "SYBM00", "INTEGER"}, {"SB_ZJTZ00", "XGR000", "INTEGER"},
    {"SB_ZJTZ00", "XGRQ00", "TEXT"},    {"SB_ZJTZ00", "XGSJ00", "TEXT"},
    {"SB_ZCZJTZ", "SYKS00", "INTEGER"}, {"SB_ZCZJTZ", "XGR000", "INTEGER"},
    {"SB_ZCZJTZ", "XGRQ00", "TEXT"},    {"SB_ZCZJTZ", "XGSJ00", "TEXT"},
    {"SB_ZCZJTZ", "TZCS00", "INTEGER"},
};

// The filters of the asset and event queries: card numbers and dates of the records, the using
// departments, the events by record and date.
const char *const kQueryIndexes = R"SQL(
CREATE INDEX IF NOT EXISTS SB_DA0000_RZRQ00 ON SB_DA0000 (RZRQ00);
CREATE INDEX IF NOT EXISTS SB_DA0000_QYRQ00 ON SB_DA0000 (QYRQ00);
CREATE INDEX IF NOT EXISTS SB_DA0000_SBID00 ON SB_DA0000 (SBID00);
CREATE INDEX IF NOT EXISTS SB_SYKS00_BMBH00 ON SB_SYKS00 (BMBH00, SYZT00);
CREATE INDEX IF NOT EXISTS SB_SY0000_TJRQ00 ON SB_SY0000 (TJRQ00);
CREATE INDEX IF NOT EXISTS SB_TY0000_TYKSRQ ON SB_TY0000 (TYKSRQ);
CREATE INDEX IF NOT EXISTS SB_WX0000_SXRQ00 ON SB_WX0000 (SXRQ00);
CREATE INDEX IF NOT EXISTS SB_WX0000_XFRQ00 ON SB_WX0000 (XFRQ00);
CREATE INDEX IF NOT EXISTS SB_ZCZJTZ_XGRQ00 ON SB_ZCZJTZ (XGRQ00);
CREATE INDEX IF NOT EXISTS SB_ZJTZ00_DAXXID ON SB_ZJTZ00 (DAXXID);
CREATE INDEX IF NOT EXISTS SB_ZJTZ00_XGRQ00 ON SB_ZJTZ00 (XGRQ00);
CREATE INDEX IF NOT EXISTS SB_ZLDJTZ_DAXXID ON SB_ZLDJTZ (DAXXID);
CREATE INDEX IF NOT EXISTS SB_DAFJ00_CZRQ00 ON SB_DAFJ00 (CZRQ00);
CREATE INDEX IF NOT EXISTS SB_FK0000_FKRQ00 ON SB_FK0000 (FKRQ00);
CREATE INDEX IF NOT EXISTS SB_DB0000_DAXXID ON SB_DB0000 (DAXXID);
CREATE INDEX IF NOT EXISTS SB_DB0000_DBSPRQ ON SB_DB0000 (DBSPRQ);
CREATE INDEX IF NOT EXISTS SB_BF0000_DAXXID ON SB_BF0000 (DAXXID);
CREATE INDEX IF NOT EXISTS SB_BF0000_BFRQ00 ON SB_BF0000 (BFRQ00);
)SQL";

const char *const kEventSequences[] = {
    "SQ_SB_SY0000_SYID00", "SQ_SB_TY0000_TYID00", "SQ_SB_WX0000_WXID00", "SQ_SB_WXPJ00_WXPJID",
    "SQ_SB_ZLDJTZ_TZID00", "SQ_SB_ZJTZ00_TZID00", "SQ_SB_ZCZJTZ_ZJID00",
};

} // namespace

void HisDbInternal::createEventSchema(HisConnection &connection)
{
    connection.execScript(QString::fromUtf8(kEventsScript));
    HisDbInternal::addColumnsIfMissing(connection, kDisposalColumns);
    HisDbInternal::addColumnsIfMissing(connection, kChangeColumns);
    connection.execScript(QString::fromUtf8(kQueryIndexes));
    for (const char *name : kEventSequences)
        if (!connection.sequences().exists(QString::fromLatin1(name)))
            connection.sequences().create(QString::fromLatin1(name), 1);
}
