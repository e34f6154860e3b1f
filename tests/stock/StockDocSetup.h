#pragma once

// Set-up shared by the stock tests: the data module on a fresh database, the demo store, and
// stock documents written straight into the tables as an entry window leaves them.
#include "DataModuleFixture.h"
#include "HisConnection.h"
#include "HisDb.h"
#include "HisPublic.h"
#include "Query.h"
#include "StockDocRules.h"
#include "UnitDB.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace StockDocSetup {

// An accessory of a receipt line: asset name, count per main item, price.
struct Accessory
{
    int asset;
    double perUnit;
    double price;
};

// A receipt line: asset name, quantity, price and its accessories.
struct Line
{
    int asset;
    double quantity;
    double price;
    QList<Accessory> accessories = {};
};

// The header of an entered (open) document. Left empty, a value is stored as NULL.
struct Header
{
    StockDoc::Kind kind = StockDoc::Kind::Receipt;
    int type = 1;        // LXID00, a row of BM_RCKLX0
    int store = 0;       // CKBH00
    int keeper = 0;      // BGY000, who also entered it (LRR000)
    int responsible = 0; // CBR000: the buyer of a receipt, the receiver of an issue
    QVariant acceptor;   // YSR000
    QVariant department; // SYBM00
    QVariant jdbz;       // JDBZ00
    QVariant sfzfcg;     // SFZFCG
    QString date;        // DJRQ00, yyyyMMdd
};

// Inserts the header under a newly drawn id and number and commits; returns the id.
inline qint64 insertHeader(const Header &header)
{
    const qint64 id = StockDoc::drawDocumentId();
    const QString number = StockDoc::drawDocumentNumber(header.kind, header.store, QStringLiteral("N"));
    ExecSQLText(QStringLiteral(
                    "INSERT INTO SB_RCK000 (RCKID0,RCKDH0,LXID00,DJLX00,BGY000,CKBH00,CBR000,YSR000,SYBM00,"
                    "LRR000,DJRQ00,DJSJ00,CJID00,CGFS00,JDBZ00,SFZFCG) VALUES (:RCKID0,:RCKDH0,:LXID00,"
                    ":DJLX00,:BGY000,:CKBH00,:CBR000,:YSR000,:SYBM00,:LRR000,:DJRQ00,'10:00:00',1,'1',"
                    ":JDBZ00,:SFZFCG)"),
                {{QStringLiteral("RCKID0"), id},
                 {QStringLiteral("RCKDH0"), number},
                 {QStringLiteral("LXID00"), header.type},
                 {QStringLiteral("DJLX00"), StockDoc::kindCode(header.kind)},
                 {QStringLiteral("BGY000"), header.keeper},
                 {QStringLiteral("CKBH00"), header.store},
                 {QStringLiteral("CBR000"), header.responsible},
                 {QStringLiteral("YSR000"), header.acceptor},
                 {QStringLiteral("SYBM00"), header.department},
                 {QStringLiteral("LRR000"), header.keeper},
                 {QStringLiteral("DJRQ00"), header.date},
                 {QStringLiteral("JDBZ00"), header.jdbz},
                 {QStringLiteral("SFZFCG"), header.sfzfcg}});
    ExecSQLText(QStringLiteral("Commit"));
    return id;
}

// Appends the lines to the document and commits: each line takes its asset's name, unit,
// specification and model, supplier 1 and a five-year life; each accessory's quantity is its count
// per main item times the line's quantity.
inline void insertLines(qint64 id, const QList<Line> &lines)
{
    for (const Line &line : lines) {
        ExecSQLText(
            QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID,RCKID0,SBID00,ZWPM00,GG0000,XH0000,JLDW00,"
                           "SL0000,DJ0000,ZJE000,FJBZ00,CJID00,SYNX00,SHJSZJ) select "
                           "SQ_SB_RCKMX0_MXID00.NEXTVAL,:RCKID0,SBID00,SBMC00,GG0000,XH0000,JLDW00,"
                           ":SL0000,:DJ0000,:ZJE000,:FJBZ00,1,5,'1' from BM_SBBM00 where SBID00=:SBID00"),
            {{QStringLiteral("RCKID0"), id},
             {QStringLiteral("SBID00"), line.asset},
             {QStringLiteral("SL0000"), line.quantity},
             {QStringLiteral("DJ0000"), line.price},
             {QStringLiteral("ZJE000"), line.quantity * line.price},
             {QStringLiteral("FJBZ00"), line.accessories.isEmpty() ? "2" : "1"}});
        for (const Accessory &accessory : line.accessories)
            ExecSQLText(
                QStringLiteral("INSERT INTO SB_RCKFJ0 (FJMXID,RCMXID,RCKID0,SBID00,FJSBMC,JLDW00,DJSL00,"
                               "SL0000,DJ0000,ZJE000) select SQ_SB_RCKFJ0_FJMXID.NEXTVAL,"
                               "(select max(RCMXID) from SB_RCKMX0 where RCKID0=:RCKID0),:RCKID0,"
                               "SBID00,SBMC00,JLDW00,:DJSL00,:SL0000,:DJ0000,:ZJE000 "
                               "from BM_SBBM00 where SBID00=:SBID00"),
                {{QStringLiteral("RCKID0"), id},
                 {QStringLiteral("SBID00"), accessory.asset},
                 {QStringLiteral("DJSL00"), accessory.perUnit},
                 {QStringLiteral("SL0000"), accessory.perUnit * line.quantity},
                 {QStringLiteral("DJ0000"), accessory.price},
                 {QStringLiteral("ZJE000"), accessory.perUnit * line.quantity * accessory.price}});
    }
    ExecSQLText(QStringLiteral("Commit"));
}

// Appends one line per card (by card number) to the issue and commits.
inline void insertIssueLines(qint64 id, const QStringList &cards)
{
    for (const QString &card : cards)
        ExecSQLText(
            QStringLiteral("INSERT INTO SB_RCKMX0 (RCMXID,RCKID0,DAXXID,SBID00,ZWPM00,SL0000,DJ0000,"
                           "ZJE000,CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL,:RCKID0,DAXXID,SBID00,"
                           "SBMC00,1,DJ0000,DJ0000,(select RCKDH0 from SB_RCK000 where RCKID0=:RCKID0) "
                           "from SB_DA0000 where DAH000=:DAH000"),
            {{QStringLiteral("RCKID0"), id}, {QStringLiteral("DAH000"), card}});
    ExecSQLText(QStringLiteral("Commit"));
}

// Store 201 设备库房 with its keeper 1001 (KG01 张保管), ward 301 心内科 with 2001 (LY01 赵领用), the
// receipt and issue types 1 and 2, supplier 1, purchase method '1', categories 1 and 2, and the
// asset names 1001 心电监护仪, 1002 导联线 and 1003 库房用地; committed.
inline void insertStoreCodes(HisConnection &db)
{
    db.execScript(QString::fromUtf8(R"SQL(
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00) VALUES (201, '设备库房', '0201', '1');
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00) VALUES (301, '心内科', '0301', '1');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('1', 201, '设备库房', '0');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) VALUES (1001, 'KG01', '张保管', 201, '1');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00) VALUES (2001, 'LY01', '赵领用', 301, '1');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (1, '01', '采购入库', '1', 'Y');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (2, '02', '领用出库', '2', 'Y');
INSERT INTO BM_CJ0000 (CJID00, CJBH00, CJMC00, SFYX00) VALUES (1, '1', '华东医疗器械有限公司', 'Y');
INSERT INTO BM_CGFS00 (CGFS00, CGFSMC, CGFSBH, SFYX00) VALUES ('1', '公开招标', '01', 'Y');
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (1, '01', '土地、房屋及构筑物', 'Y');
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (2, '02', '专用设备', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SBLBID, SFYX00)
    VALUES (1001, '02010001', '心电监护仪', 'BSM-2301', 'A型', '台', 2, 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00)
    VALUES (1002, '02010002', '导联线', '根', 2, 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00)
    VALUES (1003, '01010001', '库房用地', '平方米', 1, 'Y');
)SQL"));
    db.commit();
}

// The code lists of the entry windows' tests on two stores: stores 201 设备库房 and 202 二号库房 with
// their store rows, ward 301 心内科, the keeper 1001 (KG01 张保管), the receipt and issue types 1 and
// 2, purchase method '1', category 2 专用设备 and the asset names 1001 心电监护仪 and 1002 导联线;
// then the test's own rows (each table's rows stay in the order written); committed.
inline void insertTwoStoreCodes(HisConnection &db, const char *ownRows)
{
    db.execScript(QString::fromUtf8(R"SQL(
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) VALUES (201, '设备库房', '0201', '1', 'sbkf');
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) VALUES (202, '二号库房', '0202', '1', 'ehkf');
INSERT INTO BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) VALUES (301, '心内科', '0301', '1', 'xnk');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('1', 201, '设备库房', '0');
INSERT INTO bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) VALUES ('2', 202, '二号库房', '0');
INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00)
    VALUES (1001, 'KG01', '张保管', '男', 201, '1', 'zbg');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (1, '01', '采购入库', '1', 'Y');
INSERT INTO BM_RCKLX0 (RCLXID, RCLXBH, RCLXMC, RCKBZ0, SFYX00) VALUES (2, '02', '领用出库', '2', 'Y');
INSERT INTO BM_CGFS00 (CGFS00, CGFSMC, CGFSBH, SFYX00) VALUES ('1', '公开招标', '01', 'Y');
INSERT INTO BM_SBLB00 (SBLBID, SBLBBH, SBLBMC, SFYX00) VALUES (2, '02', '专用设备', 'Y');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, GG0000, XH0000, JLDW00, SBLBID, SFYX00, PYSM00)
    VALUES (1001, '02010001', '心电监护仪', 'BSM-2301', 'A型', '台', 2, 'Y', 'xdjhy');
INSERT INTO BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00, PYSM00)
    VALUES (1002, '02010002', '导联线', '根', 2, 'Y', 'dlx');
)SQL"));
    db.execScript(QString::fromUtf8(ownRows));
    db.commit();
}

// The demo rows with the store's keeper KG01 (1002, 库管员, store 201), committed.
inline void insertDemoStore(HisConnection &db)
{
    HisDb::insertDemoRows(db);
    db.exec(QStringLiteral("insert into BM_YGBM00 (YGBH00, XKH000, ZWXM00, XB0000, BMBH00, CZBZ00, PYSM00) "
                           "values (1002, 'KG01', '库管员', '男', 201, '1', 'kgy')"));
    db.commit();
}

// The data module on a fresh database (one connection), with the stock documents' questions.
struct DataFixture : DataModuleFixture
{
    QString status(qint64 id)
    {
        return value(QStringLiteral("select SHBZ00 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    QString numberOf(qint64 id)
    {
        return value(QStringLiteral("select RCKDH0 from SB_RCK000 where RCKID0=:ID"),
                     {{QStringLiteral("ID"), id}})
            .toString();
    }
    // The valid asset records a receipt created.
    int recordsOf(qint64 receipt)
    {
        return count(QStringLiteral("select count(*) from SB_DA0000 where RCKID0=:ID and SFYX00='Y'"),
                     {{QStringLiteral("ID"), receipt}});
    }
};

} // namespace StockDocSetup
