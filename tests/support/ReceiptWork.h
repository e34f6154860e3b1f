#pragma once

// Receipts entered and posted straight through the database, for the programs that run many of
// them (the server's benchmarks, the clients of the reliability test): the asset names they use,
// an open receipt of the store 201, and its posting (SP_SB_RKDSHRZ) followed by "Commit".

#include "HisConnection.h"
#include "StoredProc.h"

namespace ReceiptWork {

// Asset names of the category 专用设备: 1001 (code 02010001) with its accessory 1002, and one
// name of its own for each of `clients` clients (kClientAsset + n, codes 0203000n), so that each
// client draws its own card numbers. Commits.
constexpr int kClientAsset = 2000;

// The clients' own names alone, on a database that has the category and 1001 already (the demo's).
inline void insertClientAssetNames(HisConnection &db, int clients)
{
    for (int client = 1; client <= clients; ++client)
        db.exec(QStringLiteral("INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
                               "VALUES (:ID, :CODE, :NAME, '台', 2, 'Y')"),
                {{QStringLiteral("ID"), kClientAsset + client},
                 {QStringLiteral("CODE"), QStringLiteral("0203%1").arg(client, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("NAME"), QStringLiteral("输液泵%1").arg(client)}});
    db.commit();
}

inline void insertAssetNames(HisConnection &db, int clients)
{
    db.execScript(QStringLiteral(
        "INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (2, '02', '专用设备', 'Y');\n"
        "INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
        "VALUES (1001, '02010001', '心电监护仪', '台', 2, 'Y');\n"
        "INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
        "VALUES (1002, '02010002', '导联线', '根', 2, 'Y');\n"));
    insertClientAssetNames(db, clients);
}

// An open receipt of the store 201 with `lines` lines of `units` units of one asset name; with
// `accessory` each unit gets one lead (1002). Commits; returns the receipt's id.
inline qint64 enterReceipt(HisConnection &db, int lines, int units, int assetId, bool accessory = false)
{
    const qint64 id = db.nextVal(QStringLiteral("SQ_SB_RCK000_RCKID0"));
    db.exec(QStringLiteral(
                "INSERT INTO SB_RCK000 (RCKID0, RCKDH0, LXID00, DJLX00, CKBH00, LRR000, DJRQ00, SHBZ00) "
                "VALUES (:ID, :ID, 1, '1', 201, 1001, '20240105', '1')"),
            {{QStringLiteral("ID"), id}});
    for (int i = 0; i < lines; ++i) {
        const qint64 line = db.nextVal(QStringLiteral("SQ_SB_RCKMX0_MXID00"));
        db.exec(QStringLiteral(
                    "INSERT INTO SB_RCKMX0 (RCMXID, RCKID0, SBID00, ZWPM00, SL0000, DJ0000, ZJE000, FJBZ00) "
                    "VALUES (:L, :ID, :SBID00, '设备', :SL, 12000, :ZJE, :FJ)"),
                {{QStringLiteral("L"), line},
                 {QStringLiteral("ID"), id},
                 {QStringLiteral("SBID00"), assetId},
                 {QStringLiteral("SL"), units},
                 {QStringLiteral("ZJE"), 12000 * units},
                 {QStringLiteral("FJ"), accessory ? QStringLiteral("1") : QStringLiteral("0")}});
        if (accessory)
            db.exec(
                QStringLiteral("INSERT INTO SB_RCKFJ0 (FJMXID, RCMXID, SBID00, FJSBMC, DJSL00, SL0000, "
                               "DJ0000, ZJE000) VALUES (SQ_SB_RCKFJ0_FJMXID.NEXTVAL, :L, 1002, '导联线', 1, "
                               ":SL, 100, :ZJE)"),
                {{QStringLiteral("L"), line},
                 {QStringLiteral("SL"), units},
                 {QStringLiteral("ZJE"), 100 * units}});
    }
    db.commit();
    return id;
}

// Posts the receipt as the keeper 1001 of the store 201 and commits. Raises DbError when refused.
inline void postReceipt(HisConnection &db, qint64 id)
{
    StoredProc post(&db, QStringLiteral("SP_SB_RKDSHRZ"));
    post.setParam(QStringLiteral("AS_RCKID0"), QString::number(id));
    post.setParam(QStringLiteral("AS_LRR000"), QStringLiteral("1001"));
    post.setParam(QStringLiteral("AS_DLKS00"), QStringLiteral("201"));
    post.ExecProc();
    db.exec(QStringLiteral("Commit"));
}

} // namespace ReceiptWork
