/*
 * Lists and changes the custodian (BGR000) of sb_da0000 records for one office and storage
 * location. The update selects its records with the same inner joins and filters as the list
 * (kListedRecords). The list's extra tables are outer-joined and filter nothing, so the update
 * reaches the same records the list shows.
 */
#include "CustodianChangeRules.h"

#include "Query.h"
#include "UnitOfWork.h"

namespace {

// The records of the list: valid, with a catalogue entry and a category, of the office at the
// location.
const char *const kListedRecords = " from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C "
                                   " where A.sbid00=B.sbid00 and B.SBLBID=C.SBLBID and A.SFYX00='Y' "
                                   " and a.CKBH00=:CKBH00 and a.CFDD00=:CFDD00";

} // namespace

QString CustodianChange::listSql()
{
    return QStringLiteral(
        "select  F.SYZTMC,E.BMMC00,C.SBLBMC,G.ZWXM00,A.*  from  sb_da0000 A,bm_sbbm00 B,bm_sblb00 C,"
        "bm_bmbm00 E,BM_SYZT00 F,BM_YGBM00 G "
        " where A.sbid00=B.sbid00 and B.SBLBID=C.SBLBID and A.SYZT00 = F.SYZT00(+) and A.SFYX00='Y' and  "
        "A.SSBM00 = E.BMBH00(+) and A.BGR000 = G.YGBH00(+) "
        " and a.CKBH00=:CKBH00 and a.CFDD00=:CFDD00 order by A.DAH000");
}

int CustodianChange::setCustodian(qint64 office, const QVariant &location, const QVariant &custodian,
                                  HisConnection *connection)
{
    // The lambda builds and binds a fresh query on every call, so a retry by UnitOfWork::run
    // repeats the whole update from scratch.
    return UnitOfWork::run(
        [&] {
            Query update(connection);
            // The DAXXID subquery keeps only records that have a catalogue entry and a category,
            // matching the inner joins of listSql.
            update.SetSQL(
                QStringLiteral(" update sb_da0000 set BGR000=:BGR000 where DAXXID in (select A.DAXXID") +
                QLatin1String(kListedRecords) + QLatin1Char(')'));
            update.setParam(QStringLiteral("BGR000"), custodian);
            update.setParam(QStringLiteral("CKBH00"), office);
            update.setParam(QStringLiteral("CFDD00"), location);
            update.ExecSQL();
            // The affected row count becomes the value that UnitOfWork::run returns, and so the
            // function's result.
            return update.RowsAffected();
        },
        connection);
}
