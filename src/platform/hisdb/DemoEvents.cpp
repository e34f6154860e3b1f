// The demo's events, so that every event query, the asset history pages and the disposal query list
// something: a use figure, a suspension, a repair with a spare part, a value change, a change of the
// depreciation method and of the quality grade, a transfer to 骨科 and back, and an instalment
// payment, all of the monitor in use in 心内科; and an old infusion pump of 骨科, disposed of last
// month. Skipped when the demo's use figure exists.

#include "HisDbInternal.h"

#include "HisConnection.h"

#include <QDate>

namespace {

// Written into the remark column of each event row that has one, and used by the check at the top
// of insertEventDemoRows to tell whether the events are already there.
const QString kEventRemark = QStringLiteral("演示事件");

// Formats a date as an eight-digit yyyyMMdd string, the form the date columns and document numbers
// here take.
QString ymdOf(const QDate &date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

void HisDbInternal::insertEventDemoRows(HisConnection &connection)
{
    // A valid value means a use row carrying the demo remark exists, so the events were inserted
    // on an earlier run and nothing is added again.
    if (demoValue(connection, QStringLiteral("SELECT 1 FROM SB_SY0000 WHERE BZ0000 = :BZ"),
                  {{QStringLiteral("BZ"), kEventRemark}})
            .isValid())
        return;
    // Picks the lowest-id active record of department 301. MIN returns one row even when nothing
    // matches, holding NULL, which is why both checks below are needed.
    const QVariant record = demoValue(
        connection, QStringLiteral("SELECT MIN(DAXXID) FROM SB_DA0000 WHERE SSBM00 = 301 AND SFYX00 = 'Y'"));
    if (!record.isValid() || record.isNull())
        return;
    const QDate today = QDate::currentDate();
    // The first day of last month. In January this gives 1 December of the previous year, so the
    // dates never fall in the current month.
    const QDate month = QDate(today.year(), today.month(), 1).addMonths(-1);
    // D1 is the 10th of last month and D2 the 15th, so a suspension, repair or transfer started on
    // D1 ends five days later on D2.
    const QString day = ymdOf(month.addDays(9));
    const QString later = ymdOf(month.addDays(14));
    // Bindings shared by most statements: the monitor's record, both dates and the remark.
    const QVariantHash common{{QStringLiteral("DAXXID"), record},
                              {QStringLiteral("D1"), day},
                              {QStringLiteral("D2"), later},
                              {QStringLiteral("BZ"), kEventRemark}};
    // Copies the shared bindings, adds an ID from the named sequence when one is given, runs the
    // statement and returns that ID. The ID is invalid when no sequence is given.
    const auto insert = [&connection, &common](const QString &sql, const char *sequence = nullptr) {
        QVariantHash params = common;
        if (sequence)
            params.insert(QStringLiteral("ID"), connection.nextVal(QLatin1String(sequence)));
        connection.exec(sql, params);
        return params.value(QStringLiteral("ID"));
    };

    insert(QStringLiteral(
               "INSERT INTO SB_SY0000 (SYID00, DAXXID, SYKS00, TJRQ00, SYCS00, BZCS00, SYSJ00, BZSJ00, "
               "SJXS00, JFJE00, CLXHJE, QTXHJE, TJR000, BZ0000) VALUES (:ID, :DAXXID, 301, :D1, 120, "
               "150, 240, 300, '0.8', 3600, 120, 30, 1012, :BZ)"),
           "SQ_SB_SY0000_SYID00");
    insert(QStringLiteral(
               "INSERT INTO SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYKSSJ, TYJSRQ, TYJSSJ, TYYY00, "
               "TYBZ00, CZY000, CZRQ00, CZSJ00, BZ0000) VALUES (:ID, :DAXXID, 301, :D1, '08:00:00', :D2, "
               "'17:00:00', '等待维修', '2', 1012, :D1, '08:10:00', :BZ)"),
           "SQ_SB_TY0000_TYID00");
    // The repair's id is kept because the spare-part line below must point at it through WXID00.
    const QVariant repair = insert(
        QStringLiteral("INSERT INTO SB_WX0000 (WXID00, DAXXID, SYBM00, SXRQ00, SXSJ00, SXYY00, XFRQ00, "
                       "XFSJ00, WXQK00, WXR000, ZXJE00, ZXKS00, WXJE00, WXDWID, PJJE00, HXCS00, BZ0000, "
                       "CZY000, CZRQ00, CZSJ00) VALUES (:ID, :DAXXID, 301, :D1, '09:00:00', '屏幕不亮', :D2, "
                       "'16:00:00', '已修复', '张工', 0, NULL, 350, 1, 80, 0, :BZ, 1012, :D2, '16:10:00')"),
        "SQ_SB_WX0000_WXID00");
    // One lead set at 80 makes a total of 80, matching the parts amount PJJE00 of 80 on the repair
    // above.
    connection.exec(
        QStringLiteral("INSERT INTO SB_WXPJ00 (WXPJID, WXID00, SBID00, SBMC00, GG0000, XH0000, JLDW00, "
                       "SL0000, DJ0000, ZJE000, DAXXID, CZY000) VALUES (:ID, :WXID00, 1002, '导联线', "
                       "'5导', '', '根', 1, 80, 80, 0, 1012)"),
        {{QStringLiteral("ID"), connection.nextVal(QStringLiteral("SQ_SB_WXPJ00_WXPJID"))},
         {QStringLiteral("WXID00"), repair}});
    // Copies the record's current value, life and depreciation as both old and new values. The row
    // inserts nothing if the record no longer exists.
    insert(QStringLiteral(
               "INSERT INTO SB_ZCZJTZ (ZJID00, DAXXID, JDLB00, YYZ000, XYZ000, YSYNX0, XGNX00, YYZJL0, "
               "XYZJL0, YLJZJ0, TZLX00, XGYY00, BZ0000, CZY000, CZRQ00, CZSJ00, SYKS00, XGR000, XGRQ00, "
               "XGSJ00, TZCS00) SELECT :ID, DAXXID, '41', YZ0000, YZ0000, SYNX00, SYNX00, YZJL00, YZJL00, "
               "LJZJ00, '1', '核对原值', :BZ, 1012, :D1, '08:30:00', 301, 1012, :D1, '08:30:00', 1 FROM "
               "SB_DA0000 WHERE DAXXID = :DAXXID"),
           "SQ_SB_ZCZJTZ_ZJID00"); // in 心内科, before the transfer to 骨科 that morning
    // The new figure in XNZJL0 is twelve times YZJL00: a YZJL00 of 100 gives 1200.
    insert(QStringLiteral(
               "INSERT INTO SB_ZJTZ00 (TZID00, DAXXID, YZJFF0, XZJFF0, YZJL00, XZJL00, XNZJL0, XGYY00, "
               "BZ0000, CZY000, CZRQ00, CZSJ00, XGZJFF, SYBM00, XGR000, XGRQ00, XGSJ00) SELECT :ID, "
               "DAXXID, '32', '31', YZJL00, YZJL00, YZJL00 * 12, '按年限折旧', :BZ, 1012, :D1, '10:30:00', "
               "'31', 301, 1012, :D1, '10:30:00' FROM SB_DA0000 WHERE DAXXID = :DAXXID"),
           "SQ_SB_ZJTZ00_TZID00");
    insert(QStringLiteral(
               "INSERT INTO SB_ZLDJTZ (TZID00, DAXXID, YZLDJ0, XZLDJ0, TZCS00, TZYY00, BZ0000, CZY000, "
               "CZRQ00, CZSJ00, TZR000, TZRQ00, TZSJ00) VALUES (:ID, :DAXXID, '二级', '一级', 1, '检定合格', "
               ":BZ, 1012, :D1, '11:00:00', 1012, :D1, '11:00:00')"),
           "SQ_SB_ZLDJTZ_TZID00");
    // To 骨科 for a fortnight and back, both posted.
    for (const auto &[from, to, date] : {std::tuple{301, 302, day}, std::tuple{302, 301, later}}) {
        // Runs twice: from 301 to 302 on D1 and back on D2. The document number is DB followed by
        // that date, so the two transfers get different numbers.
        connection.exec(
            QStringLiteral(
                "INSERT INTO SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, DBYY00, DBLRR0, DBLRRQ, "
                "DBLRSJ, DBSPR0, DBSPRQ, DBSPSJ, DBDBZ0) VALUES (:ID, :DBDH00, :DAXXID, :FROM, :TO, "
                "'借用', 1012, :DAY, '09:00:00', 1012, :DAY, '09:30:00', '2')"),
            {{QStringLiteral("ID"), connection.nextVal(QStringLiteral("SQ_SB_DB0000_DBID00"))},
             {QStringLiteral("DBDH00"), QStringLiteral("DB%1").arg(date)},
             {QStringLiteral("DAXXID"), record},
             {QStringLiteral("FROM"), from},
             {QStringLiteral("TO"), to},
             {QStringLiteral("DAY"), date}});
    }
    // Takes the record's contract number, or HT-DEMO-01 when the record has none.
    connection.exec(
        QStringLiteral("INSERT INTO SB_FK0000 (FKID00, HTH000, CJID00, FKRQ00, FKJE00, FKFSMC, CZY000, "
                       "CZRQ00, CZSJ00, BZ0000, DYBZ00) SELECT :ID, COALESCE(HTH000, 'HT-DEMO-01'), 1, "
                       ":D1, 12000, '转账', 1012, :D1, '14:00:00', :BZ, '0' FROM SB_DA0000 WHERE "
                       "DAXXID = :DAXXID"),
        [&] {
            // Starts from the shared bindings and adds a fresh ID from the payment sequence.
            QVariantHash p = common;
            p.insert(QStringLiteral("ID"), connection.nextVal(QStringLiteral("SQ_SB_FK0000_FKID00")));
            return p;
        }());

    // An infusion pump of 骨科 in its sixth year, disposed of last month.
    const QVariant pump = connection.nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
    // The card number comes from SP_SB_GetKPH000 applied to the code of asset 1003. It fills both
    // DAH000 and DABH00 below.
    const QVariant card = demoValue(
        connection, QStringLiteral("SELECT SP_SB_GetKPH000(SBBH00) FROM BM_SBBM00 WHERE SBID00 = 1003"));
    // Bought on 10 January six years back, against a six-year life in SYNX00.
    const QString bought = ymdOf(QDate(today.year() - 6, 1, 10));
    // The pump enters with value 8500, accumulated depreciation 8500 and net value 0, and is
    // placed in department 302.
    connection.exec(
        QStringLiteral("INSERT INTO SB_DA0000 (DAXXID, SYBZ00, RCMXID, DAH000, DABH00, SBID00, SBMC00, "
                       "JLDW00, GG0000, XH0000, SYNX00, SL0000, DJ0000, FJFY00, AZFY00, YZ0000, JCZL00, "
                       "QCZJ00, SHJSZJ, YZJL00, LJZJ00, JZ0000, GHDWID, CFDD00, SSBM00, KSSYSL, XBJE00, "
                       "ZCJE00, QTJFJE, FJBZ00, QYRQ00, RZRQ00, KCBZ00, SYZT00, JDBZ00, LRRQ00, CKBH00, "
                       "WXZCBZ, SFYX00, BFRQ00, ZJFF00) VALUES (:ID, '1', 0, :CARD, :CARD, 1003, '输液泵', "
                       "'台', 'ZNB-XD', 'B型', 6, 1, 8500, 0, 0, 8500, 0, 0, '1', 1.39, 8500, 0, 1, 302, "
                       "302, 1, 0, 8500, 0, '2', :BOUGHT, :BOUGHT, '3', '2', '2', :BOUGHT, 201, '0', 'Y', "
                       "NULL, '31')"),
        {{QStringLiteral("ID"), pump}, {QStringLiteral("CARD"), card}, {QStringLiteral("BOUGHT"), bought}});
    // in use by 骨科 until the disposal ended its use, as the disposal leaves it
    connection.exec(QStringLiteral("INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, "
                                   "KSQYRQ) VALUES (:SYKSID, :DAXXID, 302, 100, 8500, 'Y', :BOUGHT)"),
                    {{QStringLiteral("SYKSID"), connection.nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID"))},
                     {QStringLiteral("DAXXID"), pump},
                     {QStringLiteral("BOUGHT"), bought}});
    // A fixed disposal number. It also keys the value that disposalEndedBy derives for retiring
    // the pump at the end.
    const QString disposal = QStringLiteral("CZ0001");
    // Binds only its own parameters, with D1 set to the event day, because the shared bindings
    // describe the monitor, not the pump.
    connection.exec(
        QStringLiteral(
            "INSERT INTO SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, BFSJ00, BFFS00, BFQX00, "
            "JBR000, CZY000, CZRQ00, BFHYE0, HSJE00, CZLY00, CZLYQZ, CZLYRQ, SYBMYJ, SYBMQZ, SYBMRQ, CZCLBZ) "
            "VALUES (:ID, :BFDH00, :DAXXID, 302, '2', :D1, '15:00:00', '报废', '回收站', 2101, 1012, :D1, "
            "0, 200, '超过使用年限，无法修复', '孙主任', :D1, '同意处置', '孙主任', :D1, 'Y')"),
        {{QStringLiteral("ID"), connection.nextVal(QStringLiteral("SQ_SB_BF0000_BFID00"))},
         {QStringLiteral("BFDH00"), disposal},
         {QStringLiteral("DAXXID"), pump},
         {QStringLiteral("D1"), day}});
    // Runs last, once the pump, its use row and its disposal all exist, and retires the pump's
    // record on the event day.
    HisDbInternal::retireRecord(connection, pump.toLongLong(), day, HisDbInternal::disposalEndedBy(disposal));
}
