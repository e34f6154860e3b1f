#pragma once

// Asset records in use for the event windows: the posted receipt's records put to use in the ward
// with an in-use date, a method, a rate and a residual value.
#include "../AssetFixture.h"

struct EventFixture : AssetFixture
{
    // Two records of a receipt in use in the ward (issued there) since the month given ("YYYYMM"); returns
    // them.
    QList<qint64> inUse(const QString &since = QStringLiteral("202301"), int units = 2)
    {
        const QList<qint64> ids = records(postedReceipt(QStringLiteral("HT-EV"), units, 12000));
        for (qint64 id : ids) {
            exec(QStringLiteral("update SB_DA0000 set SSBM00=:WARD, CFDD00=:WARD, KCBZ00='3', QYRQ00=:D, "
                                "RZRQ00=:D, SYZT00='2', SHJSZJ='1', "
                                "ZJFF00='31', SYNX00=10, JCZL00=5, YZJL00=0.79, LJZJ00=0, JZ0000=YZ0000, "
                                "XBJE00=YZ0000, QTJFJE=0, ZCJE00=0, LJCZZJ=0, LJKJXM=0, LJQTZJ=0, SFYX00='Y' "
                                "where DAXXID=:ID"),
                 {{QStringLiteral("WARD"), kWard},
                  {QStringLiteral("D"), since + QStringLiteral("15")},
                  {QStringLiteral("ID"), id}});
            exec(QStringLiteral(
                     "insert into SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, KSQYRQ) "
                     "values (SQ_SB_SYKS00_SYKSID.NEXTVAL, :ID, :WARD, 100, 12000, 'Y', :D)"),
                 {{QStringLiteral("WARD"), kWard},
                  {QStringLiteral("D"), since + QStringLiteral("15")},
                  {QStringLiteral("ID"), id}});
        }
        commit();
        return ids;
    }
};
