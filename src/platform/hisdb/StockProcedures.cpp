// Stored procedures of the stock documents: posting a receipt or an issue, cancelling those
// postings, rescaling a line's accessories, and the card-number function.
//
// Each runs in the caller's transaction and never commits. It locks its document first
// (ProcedureKit::lockRow), so the checks it makes still hold when it writes, and every status
// change repeats its status condition in the statement: a document posted meanwhile by another
// workstation is refused, not posted twice. A refusal changes nothing; the caller rolls back either way.

#include "HisDbInternal.h"

#include "AssetArithmetic.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "ProcedureKit.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "SequenceStore.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "StoreRoomUse.h"

#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

// Change lines dated inside a closed month-end period of their store are neither written nor
// removed: a posting dated today, or the cancel of a posting of that date, is refused. Empty when
// the date is open.
QString closedPeriod(HisConnection &db, const QVariant &store, const QString &date = QString())
{
    return HisDbInternal::closedPeriodRefusal(db, store,
                                              date.isEmpty() ? ProcedureKit::stampNow(db).date : date);
}

// Whether a cancel asks the months of depreciation as well as the closed ones: one that puts its
// records back where they stood in use before the posting (an issue, a return to the store, a
// transfer, a scrap) rewrites where they stood at the end of every month since, which the months
// already computed have charged.
enum class Depreciated { Ignored, Asked };

// The cancel's document: its store and the date its change lines carry.
QString closedPeriodOfDocument(HisConnection &db, const QString &sql, const QVariantHash &params,
                               Depreciated depreciated)
{
    Query query(&db);
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    for (int row = 0; row < query.RecordCount(); ++row) {
        const QString date = query.value(row, 1).toString();
        QString refusal = closedPeriod(db, query.value(row, 0), date);
        if (refusal.isEmpty() && depreciated == Depreciated::Asked)
            refusal = HisDbInternal::depreciatedPeriodRefusal(db, date);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

using Row = QVariantHash;

const QString StatusOpenText = QStringLiteral("1");
constexpr qint64 kLastCardSerial = AssetArithmetic::kMostCardsOfAnAsset; // four digits after the code
constexpr int kMaxCardNumberLength = 20;

std::vector<Row> selectRows(HisConnection &db, const QString &sql, const QVariantHash &params = {})
{
    Query query(&db);
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    std::vector<Row> rows;
    rows.reserve(query.RecordCount());
    const QStringList names = query.fieldNames();
    for (int r = 0; r < query.RecordCount(); ++r) {
        Row row;
        for (int c = 0; c < names.size(); ++c)
            row.insert(names.at(c), query.value(r, c));
        rows.push_back(row);
    }
    return rows;
}

qint64 numberParam(const ProcCall &call, const QString &name, const QString &procedure)
{
    bool ok = false;
    const qint64 value = TextUtil::delphiTrim(call.inText(name)).toLongLong(&ok);
    if (!ok)
        throw DbError(QStringLiteral("%1: %2 is not a number: '%3'").arg(procedure, name, call.inText(name)));
    return value;
}

QString text(const Row &row, const char *column)
{
    return row.value(QLatin1String(column)).toString();
}

bool isNull(const Row &row, const char *column)
{
    const QVariant value = row.value(QLatin1String(column));
    return value.isNull() || value.toString().isEmpty();
}

double number(const Row &row, const char *column)
{
    return row.value(QLatin1String(column)).toDouble();
}

using ProcedureKit::Stamp;
using ProcedureKit::stampNow;

// The stamp of a posting that moves records (an issue, a return to the store, a transfer): the
// database's time, never earlier than the last posted move of any of the records the statement
// `records` selects. A record's moves then come in the order they were posted when ordered by
// their stamps, whatever the clocks of the workstations that posted them say (the embedded
// engine's workstations keep their own; a program that moved its clock moves the server's too).
//
// The header of each move is read by its key for each of the records' lines, never joined with
// them: joined, a database that has not counted its rows yet walks the lines of every posted
// issue and return. The last stamp is the first in descending order (on the server an ordering
// of the stamps' bytes, where a MAX of texts runs a function for each line).
Stamp moveStamp(HisConnection &db, Stamp now, const QString &records, const QVariantHash &params)
{
    const QString last =
        ProcedureKit::firstValue(
            db,
            QStringLiteral(
                "SELECT S FROM (SELECT S FROM (SELECT (SELECT h.RZRQ00 || h.RZSJ00 FROM SB_RCK000 h "
                "WHERE h.RCKID0 = m.RCKID0 AND h.SHBZ00 = '2' AND h.DJLX00 IN ('3', '4')) S "
                "FROM SB_RCKMX0 m WHERE m.DAXXID IN (%1) UNION ALL SELECT t.DBSPRQ || t.DBSPSJ "
                "FROM SB_DB0000 t WHERE t.DAXXID IN (%1) AND t.DBDBZ0 = '2') ORDER BY S DESC NULLS LAST) "
                "WHERE ROWNUM = 1")
                .arg(records),
            params)
            .toString();
    if (last.size() == now.date.size() + now.time.size() && last > now.date + now.time)
        now = {last.left(now.date.size()), last.mid(now.date.size())};
    return now;
}

Stamp moveStamp(HisConnection &db, const QString &records, const QVariantHash &params)
{
    return moveStamp(db, stampNow(db), records, params);
}

// The system parameter of the database, or the default when it has no row.
QString systemParameter(HisConnection &db, const QString &name, const QString &defaultValue)
{
    const auto rows = selectRows(db, QStringLiteral("SELECT VALUE0 FROM XT_XTCS00 WHERE NAME00 = :NAME00"),
                                 {{QStringLiteral("NAME00"), name}});
    return rows.empty() ? defaultValue : text(rows.front(), "VALUE0");
}

// --- SP_SB_RKDSHRZ ----------------------------------------------------------------------------

const char *const kInsertRecord = R"SQL(
INSERT INTO SB_DA0000 (DAXXID, SYBZ00, FPH000, FPRQ00, HTH000, RCMXID, RCKID0, DAH000, DABH00,
    SBID00, SBMC00, JLDW00, GG0000, XH0000, SYNX00, SL0000, DJ0000, FJFY00, AZFY00, YZ0000,
    JCZL00, QCZJ00, SHJSZJ, YZJL00, LJZJ00, JZ0000, CJID00, GHDWID, CFDD00, SSBM00, KSSYSL,
    CGR000, YSR000, BGR000, XBJE00, ZCJE00, QTJFJE, FJBZ00, CCBH00, CCRQ00, RKRQ00, RKSJ00,
    RZRQ00, KCBZ00, XQBZ00, SYZT00, CGFS00, JDBZ00, LRRQ00, LRSJ00, LRR000, CKBH00, WXZCBZ,
    FJZD01, SFYX00)
VALUES (:DAXXID, '1', :FPH000, :FPRQ00, :HTH000, :RCMXID, :RCKID0, :DAH000, :DAH000,
    :SBID00, :SBMC00, :JLDW00, :GG0000, :XH0000, :SYNX00, 1, :DJ0000, 0, 0, :DJ0000,
    0, 0, :SHJSZJ, :YZJL00, 0, :DJ0000, :CJID00, :GHDWID, :CKBH00, NULL, 0,
    :CGR000, :YSR000, :BGR000, :XBJE00, :ZCJE00, :QTJFJE, :FJBZ00, :CCBH00, :CCRQ00, :RQ, :SJ,
    :RQ, '1', '2', '1', :CGFS00, '1', :RQ, :SJ, :LRR000, :CKBH00, :WXZCBZ,
    :FJZD01, 'Y')
)SQL";

const char *const kInsertRecordAccessory = R"SQL(
INSERT INTO SB_DAFJ00 (DAFJID, DAXXID, XLH000, SBID00, SBMC00, GG0000, XH0000, JLDW00, SL0000, DJ0000,
    ZJE000, CZY000, CZRQ00, CZSJ00, ZJBZ00)
VALUES (SQ_SB_DAFJ00_DAFJID.NEXTVAL, :DAXXID, :XLH000, :SBID00, :SBMC00, :GG0000, :XH0000, :JLDW00, :SL0000, :DJ0000,
    :ZJE000, :CZY000, :CZRQ00, :CZSJ00, '1')
)SQL";

// Receipt lines are checked before anything is written: a posting is all lines or none.
void checkReceiptLine(const Row &line, int lineNo, bool isAreaCategory)
{
    const QString name = text(line, "ZWPM00");
    if (isNull(line, "SBID00"))
        throw DbError(QStringLiteral("第%1条明细没有资产名称，不能审核！").arg(lineNo));
    const double quantity = number(line, "SL0000");
    if (!(quantity > 0) || (!isAreaCategory && quantity != std::floor(quantity)))
        throw DbError(QStringLiteral("资产“%1”的数量必须是大于0的整数，不能审核！").arg(name));
    if (!AssetArithmetic::quantityNumbered(quantity, isAreaCategory))
        throw DbError(AssetArithmetic::unnumberedQuantity(QStringLiteral("资产“%1”的数量").arg(name),
                                                          QString::number(quantity, 'g', 15)) +
                      QStringLiteral("不能审核！"));
    if (TextUtil::delphiTrim(text(line, "SBBH00")).isEmpty())
        throw DbError(QStringLiteral("资产“%1”没有资产编码，无法生成卡片号！").arg(name));
    // the price and its funds become each record's value and funds; the one record of an area
    // line takes them times the area
    const std::pair<const char *, const char *> amounts[] = {
        {"DJ0000", "单价"}, {"DJCZZJ", "财政资金"}, {"DJKJXM", "科教项目"}, {"DJQTZJ", "其他资金"}};
    for (const auto &[column, what] : amounts) {
        ProcedureKit::checkAmount(number(line, column), QLatin1String(column),
                                  QStringLiteral("资产“%1”的%2").arg(name, QString::fromUtf8(what)));
        if (isAreaCategory)
            ProcedureKit::checkAmount(quantity * number(line, column), QLatin1String(column),
                                      QStringLiteral("资产“%1”的%2")
                                          .arg(name, QLatin1String(column) == QLatin1String("DJ0000")
                                                         ? QStringLiteral("金额")
                                                         : QString::fromUtf8(what) + QStringLiteral("金额")));
    }
}

// SP_SB_RKDSHRZ: AS_RCKID0, AS_LRR000 (the user), AS_DLKS00 (the login store). Posts a receipt:
// status '2' with the review stamp and posting date, and one asset record per unit in the store,
// each with its card number, the unit's price as its value and the line's accessories. A line of
// the area category gives one record carrying the whole line: its area (FJZD01), its amount as the
// record's value and its funds times the area (AssetArithmetic::recordAmounts). Raises DbError
// when it refuses.
void spSbRkdshrz(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_RKDSHRZ");
    HisConnection &db = call.connection;
    const qint64 id = numberParam(call, QStringLiteral("AS_RCKID0"), proc);
    const qint64 user = numberParam(call, QStringLiteral("AS_LRR000"), proc);
    const qint64 store = numberParam(call, QStringLiteral("AS_DLKS00"), proc);

    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    const auto headers =
        selectRows(db,
                   QStringLiteral("SELECT DJLX00, SHBZ00, CKBH00, CBR000, YSR000, BGY000, CJID00, CGFS00 "
                                  "FROM SB_RCK000 WHERE RCKID0 = :RCKID0"),
                   {{QStringLiteral("RCKID0"), id}});
    if (headers.empty() || text(headers.front(), "DJLX00") != QLatin1String("1") ||
        (text(headers.front(), "SHBZ00") != QLatin1String("0") &&
         text(headers.front(), "SHBZ00") != QLatin1String("1")))
        throw DbError(QStringLiteral("该入库单不存在或已审核！"));
    const Row &header = headers.front();
    if (header.value(QStringLiteral("CKBH00")).toLongLong() != store)
        throw DbError(QStringLiteral("该入库单不是本库房的单据，不能审核！"));
    // the posting's one stamp, read after its lock
    const Stamp now = stampNow(db);
    if (const QString closed = closedPeriod(db, store, now.date); !closed.isEmpty())
        throw DbError(closed);

    const auto lines = selectRows(
        db,
        QStringLiteral("SELECT m.RCMXID, m.SBID00, m.ZWPM00, m.JLDW00, m.GG0000, m.XH0000, m.SYNX00, "
                       "m.SHJSZJ, m.WXZCBZ, m.SL0000, m.DJ0000, m.DJCZZJ, m.DJKJXM, m.DJQTZJ, "
                       "m.SCCJID, m.CJID00, m.FJBZ00, m.CCBH00, m.SCRQ00, m.FPH000, m.FPRQ00, "
                       "m.HTH000, b.SBBH00, b.SBLBID "
                       "FROM SB_RCKMX0 m, BM_SBBM00 b "
                       "WHERE b.SBID00(+) = m.SBID00 AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = 'Z' "
                       "ORDER BY m.RCMXID"),
        {{QStringLiteral("RCKID0"), id}});
    if (lines.empty())
        throw DbError(QStringLiteral("该入库单没有明细，不能审核！"));
    const QString areaCategory = systemParameter(db, QStringLiteral("SB_SlExperSBLB"), QStringLiteral("1"));
    auto isArea = [&areaCategory](const Row &line) {
        return AssetArithmetic::isAreaCategory(text(line, "SBLBID"), areaCategory);
    };
    for (size_t i = 0; i < lines.size(); ++i)
        checkReceiptLine(lines[i], int(i) + 1, isArea(lines[i]));

    const int posted =
        db.exec(QStringLiteral(
                    "UPDATE SB_RCK000 SET SHBZ00 = '2', SHR000 = :SHR000, SHRQ00 = :RQ, SHSJ00 = :SJ, "
                    "SHKS00 = :SHKS00, RZRQ00 = :RQ, RZSJ00 = :SJ, JDBZ00 = '1', JZXH00 = :JZXH00 "
                    "WHERE RCKID0 = :RCKID0 AND DJLX00 = '1' AND SHBZ00 IN ('0','1') AND CKBH00 = :SHKS00"),
                {{QStringLiteral("SHR000"), user},
                 {QStringLiteral("RQ"), now.date},
                 {QStringLiteral("SJ"), now.time},
                 {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
                 {QStringLiteral("SHKS00"), store},
                 {QStringLiteral("RCKID0"), id}});
    if (posted != 1)
        throw DbError(QStringLiteral("该入库单不存在或已审核！"));

    // What the posting writes is worked out line by line (each line's ids and card numbers drawn
    // in blocks) and written: all the records, then all their accessories, each kind one statement
    // prepared once.
    static const QStringList recordNames{
        QStringLiteral("DAXXID"), QStringLiteral("DAH000"), QStringLiteral("FPH000"),
        QStringLiteral("FPRQ00"), QStringLiteral("HTH000"), QStringLiteral("RCMXID"),
        QStringLiteral("RCKID0"), QStringLiteral("SBID00"), QStringLiteral("SBMC00"),
        QStringLiteral("JLDW00"), QStringLiteral("GG0000"), QStringLiteral("XH0000"),
        QStringLiteral("SYNX00"), QStringLiteral("DJ0000"), QStringLiteral("SHJSZJ"),
        QStringLiteral("YZJL00"), QStringLiteral("CJID00"), QStringLiteral("GHDWID"),
        QStringLiteral("CKBH00"), QStringLiteral("CGR000"), QStringLiteral("YSR000"),
        QStringLiteral("BGR000"), QStringLiteral("XBJE00"), QStringLiteral("QTJFJE"),
        QStringLiteral("ZCJE00"), QStringLiteral("FJBZ00"), QStringLiteral("CCBH00"),
        QStringLiteral("CCRQ00"), QStringLiteral("RQ"),     QStringLiteral("SJ"),
        QStringLiteral("CGFS00"), QStringLiteral("LRR000"), QStringLiteral("WXZCBZ"),
        QStringLiteral("FJZD01")};
    static const QStringList accessoryNames{
        QStringLiteral("DAXXID"), QStringLiteral("XLH000"), QStringLiteral("SBID00"),
        QStringLiteral("SBMC00"), QStringLiteral("GG0000"), QStringLiteral("XH0000"),
        QStringLiteral("JLDW00"), QStringLiteral("SL0000"), QStringLiteral("DJ0000"),
        QStringLiteral("ZJE000"), QStringLiteral("CZY000"), QStringLiteral("CZRQ00"),
        QStringLiteral("CZSJ00")};
    auto unitsOf = [&isArea](const Row &line) {
        return AssetArithmetic::recordsOfQuantity(number(line, "SL0000"), isArea(line));
    };
    qint64 allUnits = 0;
    for (const Row &line : lines)
        allUnits += unitsOf(line);
    const std::vector<qint64> recordIds =
        db.sequences().nextValues(QStringLiteral("SQ_SB_DA0000_DAXXID"), allUnits);
    // The accessories of every line in one read, and the card numbers of each asset-name code in
    // one draw, handed out line by line in the lines' order.
    std::map<qint64, std::vector<Row>> accessoriesOfLine;
    for (Row &accessory : selectRows(
             db,
             QStringLiteral("SELECT f.RCMXID, f.SBID00, f.FJSBMC, f.GG0000, f.XH0000, f.JLDW00, f.DJSL00, "
                            "f.DJ0000 FROM SB_RCKFJ0 f, SB_RCKMX0 m "
                            "WHERE m.RCMXID = f.RCMXID AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = 'Z' "
                            "AND f.CXBZ00 = 'Z' ORDER BY f.RCMXID, f.FJMXID"),
             {{QStringLiteral("RCKID0"), id}}))
        accessoriesOfLine[accessory.value(QStringLiteral("RCMXID")).toLongLong()].push_back(
            std::move(accessory));
    std::map<QString, int> unitsOfCode;
    for (const Row &line : lines)
        unitsOfCode[text(line, "SBBH00")] += unitsOf(line);
    std::map<QString, QStringList> cardsOfCode;
    for (const Row &line : lines) {
        const QString code = text(line, "SBBH00");
        if (!cardsOfCode.count(code))
            cardsOfCode[code] = HisDbInternal::nextCardNumbers(db, code, unitsOfCode[code]);
    }
    // The records go to their statement as they are made (on the server many to a statement,
    // written while the next are made); a unit's values are its line's with its id and card number.
    std::optional<HisConnection::Batch> insertRecords;
    qint64 recordsMade = 0;
    std::vector<QVariantList> recordAccessories;
    for (const Row &line : lines) {
        const std::vector<Row> &accessories =
            accessoriesOfLine[line.value(QStringLiteral("RCMXID")).toLongLong()];
        const int units = unitsOf(line);
        const bool area = isArea(line);
        const double quantity = number(line, "SL0000");
        AssetArithmetic::LinePrice price;
        price.price = number(line, "DJ0000");
        price.split = !isNull(line, "DJCZZJ") || !isNull(line, "DJKJXM") || !isNull(line, "DJQTZJ");
        price.fiscal = number(line, "DJCZZJ");
        price.science = number(line, "DJKJXM");
        price.other = number(line, "DJQTZJ");
        const AssetArithmetic::RecordAmounts amounts = AssetArithmetic::recordAmounts(quantity, price, area);
        const double life = number(line, "SYNX00");
        const bool depreciates = text(line, "SHJSZJ") == QLatin1String("1") && life > 0;
        // in the order of recordNames, from FPH000 on
        const QVariantList record{
            line.value(QStringLiteral("FPH000")),
            line.value(QStringLiteral("FPRQ00")),
            line.value(QStringLiteral("HTH000")),
            line.value(QStringLiteral("RCMXID")),
            id,
            line.value(QStringLiteral("SBID00")),
            line.value(QStringLiteral("ZWPM00")),
            line.value(QStringLiteral("JLDW00")),
            line.value(QStringLiteral("GG0000")),
            line.value(QStringLiteral("XH0000")),
            line.value(QStringLiteral("SYNX00")),
            Money::fromCents(amounts.value),
            line.value(QStringLiteral("SHJSZJ")),
            depreciates ? AssetArithmetic::storedMonthlyRate(life, 0) : 0.0,
            line.value(QStringLiteral("SCCJID")),
            isNull(line, "CJID00") ? header.value(QStringLiteral("CJID00"))
                                   : line.value(QStringLiteral("CJID00")),
            store,
            header.value(QStringLiteral("CBR000")),
            header.value(QStringLiteral("YSR000")),
            header.value(QStringLiteral("BGY000")),
            Money::fromCents(amounts.fiscal),
            Money::fromCents(amounts.science),
            Money::fromCents(amounts.other),
            line.value(QStringLiteral("FJBZ00")),
            // one serial number cannot belong to several units
            units == 1 ? line.value(QStringLiteral("CCBH00")) : QVariant(),
            line.value(QStringLiteral("SCRQ00")),
            now.date,
            now.time,
            header.value(QStringLiteral("CGFS00")),
            user,
            line.value(QStringLiteral("WXZCBZ")),
            area ? QVariant(QString::number(quantity, 'g', 15)) : QVariant(),
        };
        QStringList &cardNumbers = cardsOfCode[text(line, "SBBH00")];
        QVariantList values{QVariant(), QVariant()};
        values << record;
        for (int unit = 0; unit < units; ++unit) {
            const qint64 recordId = recordIds[size_t(recordsMade++)];
            values[0] = recordId;
            values[1] = cardNumbers.takeFirst();
            if (!insertRecords)
                insertRecords.emplace(db, QString::fromUtf8(kInsertRecord), recordNames, values);
            insertRecords->run(values);
            int lineNo = 0;
            for (const Row &accessory : accessories) {
                // the one record of an area line has the line's accessories whole
                const double perUnit = number(accessory, "DJSL00") * (area ? quantity : 1);
                const double accessoryPrice = number(accessory, "DJ0000");
                recordAccessories.push_back(
                    {recordId, ++lineNo, accessory.value(QStringLiteral("SBID00")),
                     accessory.value(QStringLiteral("FJSBMC")), accessory.value(QStringLiteral("GG0000")),
                     accessory.value(QStringLiteral("XH0000")), accessory.value(QStringLiteral("JLDW00")),
                     perUnit, accessoryPrice, Money::round(perUnit * accessoryPrice), user, now.date,
                     now.time});
            }
        }
    }
    if (insertRecords) {
        insertRecords->changed();
        insertRecords.reset();
    }
    if (!recordAccessories.empty()) {
        HisConnection::Batch insertAccessories(db, QString::fromUtf8(kInsertRecordAccessory), accessoryNames,
                                               recordAccessories.front());
        insertAccessories.expectRows(qint64(recordAccessories.size()));
        for (const QVariantList &values : recordAccessories)
            insertAccessories.run(values);
        insertAccessories.changed();
    }
}

// --- reviews of documents of SB_RCK000 ---------------------------------------------------------

// The inputs of a review that posts a document of SB_RCK000: AS_RCKID0, AS_SHR000 (the reviewer)
// and AS_SHKS00 (the store).
struct ReviewInputs
{
    qint64 id = 0;
    qint64 user = 0;
    qint64 store = 0;
};

ReviewInputs reviewInputs(const ProcCall &call, const QString &procedure)
{
    return {numberParam(call, QStringLiteral("AS_RCKID0"), procedure),
            numberParam(call, QStringLiteral("AS_SHR000"), procedure),
            numberParam(call, QStringLiteral("AS_SHKS00"), procedure)};
}

// A review that answers in RS_CWMS00: the answer is empty until the routine returned tells a
// refusal.
std::function<void(const QString &)> answerInMessage(ProcCall &call)
{
    call.out(QStringLiteral("RS_CWMS00"), QString());
    return [&call](const QString &message) { call.out(QStringLiteral("RS_CWMS00"), message); };
}

// The card lines of a document as the database sees them in one statement (the cards are not
// brought to the client one by one): the lines of the kind CXBZ00, the distinct cards they name,
// and the refusal of the first line, in the document's order, without a card, naming a card an
// earlier line names, or whose card fails `failing` (a condition on the card d; its parameters in
// `params`): the line's card number in `notAllowed`.
struct CardLines
{
    qint64 lines = 0;
    qint64 cards = 0;
    QString refusal;
};

CardLines cardLines(HisConnection &db, qint64 id, const QString &lineKind, const QString &failing,
                    QVariantHash params, const QString &notAllowed)
{
    params.insert(QStringLiteral("RCKID0"), id);
    params.insert(QStringLiteral("CXBZ00"), lineKind);
    const QString earlier = QStringLiteral("EXISTS (SELECT 1 FROM SB_RCKMX0 p WHERE p.RCKID0 = m.RCKID0 "
                                           "AND p.CXBZ00 = m.CXBZ00 AND p.DAXXID = m.DAXXID "
                                           "AND p.RCMXID < m.RCMXID)");
    // A line naming the card of an earlier line is looked for only in a document that names a
    // card twice: the search reads the document's lines again for each of its lines.
    const QString sql = QStringLiteral(
        "SELECT COUNT(*) AS LINES, COUNT(m.DAXXID) AS NAMED, COUNT(DISTINCT m.DAXXID) AS CARDS, "
        "MIN(CASE WHEN d.DAXXID IS NULL OR %1 OR %2 THEN m.RCMXID END) AS FIRST FROM SB_RCKMX0 m, "
        "SB_DA0000 d WHERE d.DAXXID(+) = m.DAXXID AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = :CXBZ00");
    auto state = ProcedureKit::firstRow(db, sql.arg(QStringLiteral("1 = 0"), failing), params);
    if (state && state->value(QStringLiteral("NAMED")).toLongLong() !=
                     state->value(QStringLiteral("CARDS")).toLongLong())
        state = ProcedureKit::firstRow(db, sql.arg(earlier, failing), params);
    CardLines lines;
    if (!state)
        return lines;
    lines.lines = state->value(QStringLiteral("LINES")).toLongLong();
    lines.cards = state->value(QStringLiteral("CARDS")).toLongLong();
    const QVariant first = state->value(QStringLiteral("FIRST"));
    if (first.isNull())
        return lines;
    params.insert(QStringLiteral("RCMXID"), first);
    const auto line = ProcedureKit::firstRow(
        db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM SB_RCKMX0 p WHERE p.RCKID0 = m.RCKID0 AND p.CXBZ00 = "
                       "m.CXBZ00 AND p.RCMXID <= m.RCMXID) AS POS, d.DAXXID AS CARDID, d.DAH000, CASE WHEN "
                       "%1 THEN 1 ELSE 0 END AS TWICE FROM SB_RCKMX0 m, SB_DA0000 d "
                       "WHERE d.DAXXID(+) = m.DAXXID AND m.RCMXID = :RCMXID")
            .arg(earlier),
        params);
    if (!line || isNull(*line, "CARDID"))
        lines.refusal = QStringLiteral("第%1条明细没有卡片").arg(line ? text(*line, "POS") : QString());
    else if (line->value(QStringLiteral("TWICE")).toInt() == 1)
        lines.refusal = QStringLiteral("卡片号%1重复").arg(text(*line, "DAH000"));
    else
        lines.refusal = notAllowed.arg(text(*line, "DAH000"));
    return lines;
}

// The records a document's posting or cancel changes, locked in ascending id order
// (ProcedureKit::lockRows) after the document and before it reads where they stand: a card change,
// a record save or a disposal of one of them that began first ends first, and one that comes later
// waits. The cards of a stock document's lines, of a transfer's rows, of a scrap document's rows.
void lockDocumentCards(HisConnection &db, qint64 id)
{
    ProcedureKit::lockRows(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"),
                           QStringLiteral("SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = :RCKID0"),
                           {{QStringLiteral("RCKID0"), id}});
}

void lockTransferCards(HisConnection &db, const QString &number)
{
    ProcedureKit::lockRows(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"),
                           QStringLiteral("SELECT DAXXID FROM SB_DB0000 WHERE DBDH00 = :DBDH00"),
                           {{QStringLiteral("DBDH00"), number}});
}

void lockScrapCards(HisConnection &db, const QString &number)
{
    ProcedureKit::lockRows(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"),
                           QStringLiteral("SELECT DAXXID FROM SB_BF0000 WHERE BFDH00 = :BFDH00"),
                           {{QStringLiteral("BFDH00"), number}});
}

// Marks an open document of the kind posted: status '2' with the reviewer, the store, the posting
// date and its booking number; 0 when it was posted meanwhile.
int postDocument(HisConnection &db, qint64 id, const QString &kind, qint64 user, qint64 store,
                 const Stamp &now)
{
    return db.exec(
        QStringLiteral("UPDATE SB_RCK000 SET SHBZ00 = '2', SHR000 = :SHR000, SHRQ00 = :RQ, SHSJ00 = :SJ, "
                       "SHKS00 = :SHKS00, RZRQ00 = :RQ, RZSJ00 = :SJ, JZXH00 = :JZXH00 "
                       "WHERE RCKID0 = :RCKID0 AND DJLX00 = :DJLX00 AND SHBZ00 = '1' AND CKBH00 = :SHKS00"),
        {{QStringLiteral("SHR000"), user},
         {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
         {QStringLiteral("RQ"), now.date},
         {QStringLiteral("SJ"), now.time},
         {QStringLiteral("SHKS00"), store},
         {QStringLiteral("RCKID0"), id},
         {QStringLiteral("DJLX00"), kind}});
}

// Runs a writing statement once for each line's values, as one batch (on the server many runs to a
// round trip), and raises the refusal with the card number of the first line whose run found no
// row: where the statement run line by line would have stopped.
void runForEachLine(HisConnection &db, const QString &sql, const QStringList &names,
                    const std::vector<Row> &lines, const std::function<QVariantList(const Row &)> &valuesOf,
                    const std::function<QString(const Row &)> &refusal)
{
    if (lines.empty())
        return;
    std::vector<int> changed(lines.size(), 0);
    {
        HisConnection::Batch batch(db, sql, names, valuesOf(lines.front()));
        for (size_t i = 0; i < lines.size(); ++i)
            batch.run(valuesOf(lines[i]), &changed[i]);
        batch.changed();
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (changed[i] != 1)
            throw DbError(refusal(lines[i]));
}

// The statement that changes all of a document's cards at once (`update`, where each card meets
// its condition), and the SELECT of the DAXXID of the document's cards that show what it writes
// (`shown`), with their parameters. `update` reaches the cards from the document's lines by their
// key: its conditions on a card's own columns are written so that no index of those columns can
// lead (NVL(c, ' ') = 'Y', c + 0 = :N), which a server that has not yet counted the table's rows
// would otherwise walk once for each of the document's lines.
struct DocumentCards
{
    QString update;
    QString shown;
    QVariantHash params;
};

// Changes the cards of the document's lines (their card in `cardColumn`) in one statement, and
// raises the refusal of the first line, in the document's order, whose card it did not change:
// the first whose card does not now show what it writes, where the statement run line by line
// would have stopped. A card another workstation has put in the same state meanwhile cannot be
// told from one changed here; when no card is left unchanged the first line is named. A document
// that names a card twice runs line by line (runForEachLine), its second line finding the row
// changed already, as before.
//
// The document's lines are read (`linesOf`) only where they are needed: to run a document that
// names a card twice line by line, and to name the line refused. `lineCount` and `cardCount` are
// the document's lines and the distinct cards they name.
void runForDocumentCards(HisConnection &db, const DocumentCards &cards, const char *cardColumn,
                         const QString &sql, const QStringList &names, qint64 lineCount, qint64 cardCount,
                         const std::function<std::vector<Row>()> &linesOf,
                         const std::function<QVariantList(const Row &)> &valuesOf,
                         const std::function<QString(const Row &)> &refusal)
{
    if (lineCount == 0)
        return;
    if (cardCount != lineCount)
        return runForEachLine(db, sql, names, linesOf(), valuesOf, refusal);
    if (db.exec(cards.update, cards.params) == lineCount)
        return;
    const std::vector<Row> lines = linesOf();
    QSet<qint64> shown;
    for (const Row &row : selectRows(db, cards.shown, cards.params))
        shown.insert(row.value(QStringLiteral("DAXXID")).toLongLong());
    for (const Row &line : lines)
        if (!shown.contains(line.value(QLatin1String(cardColumn)).toLongLong()))
            throw DbError(refusal(line));
    throw DbError(refusal(lines.front()));
}

void runForDocumentCards(HisConnection &db, const DocumentCards &cards, const char *cardColumn,
                         const QString &sql, const QStringList &names, const std::vector<Row> &lines,
                         const std::function<QVariantList(const Row &)> &valuesOf,
                         const std::function<QString(const Row &)> &refusal)
{
    QSet<qint64> named;
    for (const Row &line : lines)
        named.insert(line.value(QLatin1String(cardColumn)).toLongLong());
    runForDocumentCards(
        db, cards, cardColumn, sql, names, qint64(lines.size()), named.size(), [&lines] { return lines; },
        valuesOf, refusal);
}

// The refusal of a line that names its card number.
std::function<QString(const Row &)> naming(const QString &message)
{
    return [message](const Row &line) { return message.arg(text(line, "DAH000")); };
}

// A return's cards no longer in use end their using-department rows at the posting, marked with
// the document, in one statement over the document's lines of the kind CXBZ00.
void endUseOfDocumentCards(HisConnection &db, qint64 id, const QString &lineKind, const Stamp &now)
{
    db.exec(QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYDJID = :RCKID0, TYRQ00 = :TYRQ00, "
                           "TYSJ00 = :TYSJ00 WHERE SYZT00 = 'Y' AND DAXXID IN (SELECT m.DAXXID FROM "
                           "SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 AND m.CXBZ00 = :CXBZ00)"),
            {{QStringLiteral("RCKID0"), id},
             {QStringLiteral("CXBZ00"), lineKind},
             {QStringLiteral("TYRQ00"), now.date},
             {QStringLiteral("TYSJ00"), now.time}});
}

// The first card, in the document's order, of its lines of the kind CXBZ00 that has a suspension
// period still open (SB_TY0000 TYBZ00 '1', begun or yet to begin); empty when none has. Such a card
// does not leave its department for the store, nor go back there by a cancel, until the period has
// ended (资产停用处理): a card in store is in use nowhere, so no suspension would end with it, and the
// next issue would put it in use while the period is in force.
QString cardWithOpenSuspension(HisConnection &db, qint64 id, const QString &lineKind)
{
    const auto cards = selectRows(
        db,
        QStringLiteral("SELECT d.DAH000 FROM SB_RCKMX0 m, SB_DA0000 d WHERE d.DAXXID = m.DAXXID "
                       "AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = :CXBZ00 AND EXISTS (SELECT 1 FROM SB_TY0000 t "
                       "WHERE t.DAXXID = d.DAXXID AND t.TYBZ00 = '1') ORDER BY m.RCMXID"),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("CXBZ00"), lineKind}});
    return cards.empty() ? QString() : text(cards.front(), "DAH000");
}

// --- SP_SB_CKDSH ------------------------------------------------------------------------------

// SP_SB_CKDSH: AS_RCKID0, AS_SHR000 (operator), AS_SHKS00 (store); out RS_CWMS00. Posts an issue:
// every card leaves the store for the using department, with an active using-department row.
// Business refusals come back in RS_CWMS00 and change nothing.
void spSbCkdsh(ProcCall &call)
{
    HisConnection &db = call.connection;
    const auto [id, user, store] = reviewInputs(call, QStringLiteral("SP_SB_CKDSH"));
    const auto refuse = answerInMessage(call);

    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    lockDocumentCards(db, id);
    const auto headers = selectRows(
        db,
        QStringLiteral("SELECT DJLX00, SHBZ00, CKBH00, SYBM00, CBR000 FROM SB_RCK000 WHERE RCKID0 = :RCKID0"),
        {{QStringLiteral("RCKID0"), id}});
    if (headers.empty() || text(headers.front(), "DJLX00") != QLatin1String("3") ||
        text(headers.front(), "SHBZ00") != QLatin1String("1"))
        return refuse(QStringLiteral("该出库单不存在或已审核"));
    if (const QString closed = closedPeriod(db, store); !closed.isEmpty())
        return refuse(closed);
    const Row &header = headers.front();
    if (header.value(QStringLiteral("CKBH00")).toLongLong() != store)
        return refuse(QStringLiteral("该出库单不是本库房的单据"));
    if (isNull(header, "SYBM00") || isNull(header, "CBR000"))
        return refuse(QStringLiteral("该出库单没有领用科室或领用人"));
    const qint64 department = header.value(QStringLiteral("SYBM00")).toLongLong();
    if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(
            db, QStringLiteral(":SYBM00"), {{QStringLiteral("SYBM00"), department}});
        !storeRoom.isEmpty())
        return refuse(storeRoom);

    const auto lines = selectRows(
        db,
        QStringLiteral(
            "SELECT m.RCMXID, m.DAXXID, d.DAXXID AS CARDID, d.DAH000, d.KCBZ00, d.CFDD00, "
            "d.SFYX00, d.YZ0000, d.QYRQ00, d.CKRQ00, d.CKSJ00, d.XQBZ00 FROM SB_RCKMX0 m, SB_DA0000 d "
            "WHERE d.DAXXID(+) = m.DAXXID AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = 'Z' "
            "ORDER BY m.RCMXID"),
        {{QStringLiteral("RCKID0"), id}});
    if (lines.empty())
        return refuse(QStringLiteral("该出库单没有明细"));
    // each card still in this store (cardStandsAt)
    if (const QString refused =
            cardLines(db, id, QStringLiteral("Z"),
                      QStringLiteral("NOT ") +
                          HisDbInternal::cardStandsAt(QStringLiteral("d"), QStringLiteral(":CKBH00")),
                      {{QStringLiteral("CKBH00"), store}}, QStringLiteral("卡片号%1不在库，不能出库"))
                .refusal;
        !refused.isEmpty())
        return refuse(refused);

    const Stamp now = moveStamp(db, QStringLiteral("SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = :RCKID0"),
                                {{QStringLiteral("RCKID0"), id}});
    if (postDocument(db, id, QStringLiteral("3"), user, store, now) != 1)
        return refuse(QStringLiteral("该出库单不存在或已审核"));

    for (const Row &line : lines) {
        const QVariantHash params{{QStringLiteral("DAXXID"), line.value(QStringLiteral("CARDID"))},
                                  {QStringLiteral("SYBM00"), department},
                                  {QStringLiteral("CKBH00"), store},
                                  {QStringLiteral("RQ"), now.date},
                                  {QStringLiteral("SJ"), now.time}};
        const int moved = db.exec(
            QStringLiteral(
                "UPDATE SB_DA0000 SET KCBZ00 = '3', XQBZ00 = '1', SSBM00 = :SYBM00, CFDD00 = :SYBM00, "
                "KSSYSL = 1, SYZT00 = '2', CKRQ00 = :RQ, CKSJ00 = :SJ, QYRQ00 = NVL(QYRQ00, :RQ) "
                "WHERE DAXXID = :DAXXID AND SFYX00 = 'Y' AND KCBZ00 IN ('1','2') AND CFDD00 = :CKBH00"),
            params);
        if (moved != 1)
            throw DbError(QStringLiteral("卡片号%1不在库，不能出库").arg(text(line, "DAH000")));
        db.exec(
            QStringLiteral("INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, SYZT00, "
                           "KSQYRQ, DJRQ00, DJSJ00) VALUES (:SYKSID, :DAXXID, :BMBH00, 100, :FTJE00, 'Y', "
                           ":RQ, :RQ, :SJ)"),
            {{QStringLiteral("SYKSID"), db.nextVal(QStringLiteral("SQ_SB_SYKS00_SYKSID"))},
             {QStringLiteral("DAXXID"), line.value(QStringLiteral("CARDID"))},
             {QStringLiteral("RQ"), now.date},
             {QStringLiteral("SJ"), now.time},
             {QStringLiteral("BMBH00"), department},
             {QStringLiteral("FTJE00"), line.value(QStringLiteral("YZ0000"))}});
        // the in-use date the card had ('0' for none) and its issue stamps, for a cancel to give
        // back (a card change copies them from the card it replaces, whose issues are not its own)
        const QString inUseSince = text(line, "QYRQ00");
        const QString stamp = text(line, "XQBZ00");
        db.exec(QStringLiteral("UPDATE SB_RCKMX0 SET YQYRQ0 = :QYRQ00, YCKRQ0 = :CKRQ00, YCKSJ0 = :CKSJ00, "
                               "YXQBZ0 = :XQBZ00 WHERE RCMXID = :RCMXID"),
                {{QStringLiteral("QYRQ00"), inUseSince.isEmpty() ? QStringLiteral("0") : inUseSince},
                 {QStringLiteral("CKRQ00"), line.value(QStringLiteral("CKRQ00"))},
                 {QStringLiteral("CKSJ00"), line.value(QStringLiteral("CKSJ00"))},
                 {QStringLiteral("XQBZ00"), stamp.isEmpty() ? QStringLiteral("0") : stamp},
                 {QStringLiteral("RCMXID"), line.value(QStringLiteral("RCMXID"))}});
    }
}

// --- returns ----------------------------------------------------------------------------------

// The header of an open return of the kind in the store; empty with the refusal set when there is
// none.
std::optional<Row> openReturnHeader(ProcCall &call, HisConnection &db, qint64 id, const QString &kind,
                                    qint64 store, const QString &name,
                                    const std::function<void(const QString &)> &refuse)
{
    const auto headers = selectRows(
        db, QStringLiteral("SELECT DJLX00, SHBZ00, CKBH00, SYBM00 FROM SB_RCK000 WHERE RCKID0 = :RCKID0"),
        {{QStringLiteral("RCKID0"), id}});
    Q_UNUSED(call);
    if (headers.empty() || text(headers.front(), "DJLX00") != kind ||
        text(headers.front(), "SHBZ00") != StatusOpenText) {
        refuse(QStringLiteral("该%1不存在或已审核").arg(name));
        return std::nullopt;
    }
    if (headers.front().value(QStringLiteral("CKBH00")).toLongLong() != store) {
        refuse(QStringLiteral("该%1不是本库房的单据").arg(name));
        return std::nullopt;
    }
    return headers.front();
}

// The cards of a document's lines of the kind CXBZ00 (a return's reversal lines '-') with where
// they stand.
std::vector<Row> cardsOfLines(HisConnection &db, qint64 id, const QString &lineKind = QStringLiteral("-"))
{
    return selectRows(
        db,
        QStringLiteral("SELECT m.RCMXID, d.DAXXID AS CARDID, d.DAH000, d.KCBZ00, d.CFDD00, d.SSBM00, "
                       "d.SFYX00 FROM SB_RCKMX0 m, SB_DA0000 d WHERE d.DAXXID(+) = m.DAXXID "
                       "AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = :CXBZ00 ORDER BY m.RCMXID"),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("CXBZ00"), lineKind}});
}

// SP_SB_THDSH: AS_RCKID0, AS_SHR000, AS_SHKS00; out RS_CWMS00. Posts a return to supplier: each
// card leaves the store and the register (KCBZ00 '4' returned to its supplier, SFYX00 'N', no
// place), refused unless every card is still in this store. Each step is one statement over the
// document's lines, whatever their number.
void spSbThdsh(ProcCall &call)
{
    HisConnection &db = call.connection;
    const auto [id, user, store] = reviewInputs(call, QStringLiteral("SP_SB_THDSH"));
    const auto refuse = answerInMessage(call);

    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    lockDocumentCards(db, id);
    if (!openReturnHeader(call, db, id, QStringLiteral("2"), store, QStringLiteral("退货单"), refuse))
        return;
    const Stamp now = stampNow(db);
    if (const QString closed = closedPeriod(db, store, now.date); !closed.isEmpty())
        return refuse(closed);
    // each card still in this store (cardStandsAt)
    const CardLines lines = cardLines(
        db, id, QStringLiteral("-"),
        QStringLiteral("NOT ") + HisDbInternal::cardStandsAt(QStringLiteral("d"), QStringLiteral(":CKBH00")),
        {{QStringLiteral("CKBH00"), store}}, QStringLiteral("卡片号%1不在库，不能退货"));
    if (lines.lines == 0)
        return refuse(QStringLiteral("该退货单没有明细"));
    if (!lines.refusal.isEmpty())
        return refuse(lines.refusal);
    if (postDocument(db, id, QStringLiteral("2"), user, store, now) != 1)
        return refuse(QStringLiteral("该退货单不存在或已审核"));
    runForDocumentCards(
        db,
        {QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '4', SFYX00 = 'N', CFDD00 = NULL "
                        "WHERE DAXXID IN (SELECT m.DAXXID FROM SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 "
                        "AND m.CXBZ00 = '-') AND NVL(SFYX00, ' ') = 'Y' AND NVL(KCBZ00, ' ') "
                        "IN ('1','2') AND CFDD00 + 0 = :CKBH00"),
         QStringLiteral("SELECT d.DAXXID FROM SB_DA0000 d WHERE d.DAXXID IN (SELECT m.DAXXID FROM "
                        "SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-') AND d.KCBZ00 = '4' "
                        "AND d.SFYX00 = 'N' AND d.CFDD00 IS NULL"),
         {{QStringLiteral("RCKID0"), id}, {QStringLiteral("CKBH00"), store}}},
        "CARDID",
        QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '4', SFYX00 = 'N', CFDD00 = NULL "
                       "WHERE DAXXID = :DAXXID AND SFYX00 = 'Y' AND KCBZ00 IN ('1','2') "
                       "AND CFDD00 = :CKBH00"),
        {QStringLiteral("DAXXID"), QStringLiteral("CKBH00")}, lines.lines, lines.cards,
        [&db, id = id] { return cardsOfLines(db, id); },
        [store = store](const Row &line) {
            return QVariantList{line.value(QStringLiteral("CARDID")), store};
        },
        naming(QStringLiteral("卡片号%1不在库，不能退货")));
}

// SP_SB_KSWDDSH: AS_RCKID0, AS_SHR000, AS_SHKS00; out RS_CWMS00. Posts an external transfer
// (kind '5' of a type of kind '6'): each card leaves the hospital as a returned one does (KCBZ00
// '4', SFYX00 'N', no place), its using-department rows ended by this document. Refused for a type
// of another kind, in a closed month-end period, and unless every card is still valid and stands
// where the document takes it from (its applying department SYBM00: in use there, or in the store
// when the department is the store).
void spSbKswddsh(ProcCall &call)
{
    HisConnection &db = call.connection;
    const auto [id, user, store] = reviewInputs(call, QStringLiteral("SP_SB_KSWDDSH"));
    const auto refuse = answerInMessage(call);

    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    lockDocumentCards(db, id);
    const auto header =
        openReturnHeader(call, db, id, QStringLiteral("5"), store, QStringLiteral("外调单"), refuse);
    if (!header)
        return;
    if (selectRows(db,
                   QStringLiteral("SELECT 1 FROM SB_RCK000 a, BM_RCKLX0 lx WHERE lx.RCLXID = a.LXID00 "
                                  "AND lx.RCKBZ0 = '6' AND a.RCKID0 = :RCKID0"),
                   {{QStringLiteral("RCKID0"), id}})
            .empty())
        return refuse(QStringLiteral("该外调单的类型不是外调类型"));
    const Stamp now = stampNow(db);
    // its change lines are dated today at the store
    if (const QString closed = closedPeriod(db, store, now.date); !closed.isEmpty())
        return refuse(closed);
    const CardLines lines =
        cardLines(db, id, QStringLiteral("Z"), QStringLiteral("NVL(d.SFYX00, ' ') <> 'Y'"), {},
                  QStringLiteral("卡片号%1已不在册，不能外调"));
    if (lines.lines == 0)
        return refuse(QStringLiteral("该外调单没有明细"));
    if (!lines.refusal.isEmpty())
        return refuse(lines.refusal);
    // each card still where the document takes it from: in use at the applying department, or in
    // the store when that is the store itself (cardStandsAt), for its change line leaves from there
    if (const QString moved =
            cardLines(db, id, QStringLiteral("Z"),
                      QStringLiteral("NOT ") +
                          HisDbInternal::cardStandsAt(QStringLiteral("d"), QStringLiteral(":SYBM00")),
                      {{QStringLiteral("SYBM00"), header->value(QStringLiteral("SYBM00"))}},
                      QStringLiteral("卡片号%1已不在申请科室，不能外调"))
                .refusal;
        !moved.isEmpty())
        return refuse(moved);
    if (postDocument(db, id, QStringLiteral("5"), user, store, now) != 1)
        return refuse(QStringLiteral("该外调单不存在或已审核"));
    runForDocumentCards(
        db,
        {QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '4', SFYX00 = 'N', CFDD00 = NULL "
                        "WHERE DAXXID IN (SELECT m.DAXXID FROM SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 "
                        "AND m.CXBZ00 = 'Z') AND SFYX00 = 'Y'"),
         QStringLiteral("SELECT d.DAXXID FROM SB_DA0000 d WHERE d.DAXXID IN (SELECT m.DAXXID FROM "
                        "SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 AND m.CXBZ00 = 'Z') AND d.KCBZ00 = '4' "
                        "AND d.SFYX00 = 'N' AND d.CFDD00 IS NULL"),
         {{QStringLiteral("RCKID0"), id}}},
        "CARDID",
        QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '4', SFYX00 = 'N', CFDD00 = NULL "
                       "WHERE DAXXID = :DAXXID AND SFYX00 = 'Y'"),
        {QStringLiteral("DAXXID")}, lines.lines, lines.cards,
        [&db, id = id] { return cardsOfLines(db, id, QStringLiteral("Z")); },
        [](const Row &line) { return QVariantList{line.value(QStringLiteral("CARDID"))}; },
        naming(QStringLiteral("卡片号%1已不在册，不能外调")));
    endUseOfDocumentCards(db, id, QStringLiteral("Z"), now);
}

// Where the reversal lines of a return to store stand, worked out by the database in one
// statement (the cards are not brought to the client one by one): the lines, the distinct cards
// they name, and the first line, in the document's order, whose card no longer stands in use at
// the department (none, no longer valid, or standing elsewhere: cardStandsAt).
struct ReturnToStoreLines
{
    qint64 lines = 0;
    qint64 cards = 0;
    QVariant firstOutside; // its RCMXID; NULL when every card stands there
};

ReturnToStoreLines returnToStoreLines(HisConnection &db, qint64 id, const QVariant &department)
{
    const auto row = ProcedureKit::firstRow(
        db,
        QStringLiteral("SELECT COUNT(*) AS LINES, COUNT(DISTINCT m.DAXXID) AS CARDS, "
                       "MIN(CASE WHEN d.DAXXID IS NULL OR NOT %1 THEN m.RCMXID END) AS OUTSIDE "
                       "FROM SB_RCKMX0 m, SB_DA0000 d "
                       "WHERE d.DAXXID(+) = m.DAXXID AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-'")
            .arg(HisDbInternal::cardStandsAt(QStringLiteral("d"), QStringLiteral(":SYBM00"))),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("SYBM00"), department.toLongLong()}});
    ReturnToStoreLines state;
    if (row) {
        state.lines = row->value(QStringLiteral("LINES")).toLongLong();
        state.cards = row->value(QStringLiteral("CARDS")).toLongLong();
        state.firstOutside = row->value(QStringLiteral("OUTSIDE"));
    }
    return state;
}

// SP_SB_TKDSH: AS_RCKID0, AS_SHR000, AS_SHKS00. Posts a return to store: each card comes back into
// the store (KCBZ00 '1', CFDD00 the store, no department, nothing in use, status '1'), its active
// using-department rows ended by this document (TYDJID); XQBZ00 stays '1'. Refused (a database
// error) unless every card still stands in the document's department, and for a card with a
// suspension period still open (cardWithOpenSuspension). Each step is one statement over the
// document's lines, whatever their number.
void spSbTkdsh(ProcCall &call)
{
    HisConnection &db = call.connection;
    const auto [id, user, store] = reviewInputs(call, QStringLiteral("SP_SB_TKDSH"));
    QString refusal;
    const auto refuse = [&refusal](const QString &message) { refusal = message; };

    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    lockDocumentCards(db, id);
    const auto header =
        openReturnHeader(call, db, id, QStringLiteral("4"), store, QStringLiteral("退库单"), refuse);
    if (!header)
        throw DbError(refusal);
    const QVariant department = header->value(QStringLiteral("SYBM00"));
    const ReturnToStoreLines lines = returnToStoreLines(db, id, department);
    const Stamp stamp = stampNow(db);
    if (const QString closed = closedPeriod(db, store, stamp.date); !closed.isEmpty())
        throw DbError(closed);
    if (lines.lines == 0)
        throw DbError(QStringLiteral("该退库单没有明细"));
    const QString notThere = QStringLiteral("卡片号%1已不在申请科室，不能退库");
    if (!lines.firstOutside.isNull())
        throw DbError(notThere.arg(
            ProcedureKit::firstValue(db,
                                     QStringLiteral("SELECT d.DAH000 FROM SB_RCKMX0 m, SB_DA0000 d "
                                                    "WHERE d.DAXXID(+) = m.DAXXID AND m.RCMXID = :RCMXID"),
                                     {{QStringLiteral("RCMXID"), lines.firstOutside}})
                .toString()));
    if (const QString card = cardWithOpenSuspension(db, id, QStringLiteral("-")); !card.isEmpty())
        throw DbError(
            QStringLiteral("卡片号%1还有未结束的停用记录，请先在资产停用处理中结束后再退库！").arg(card));
    const Stamp now =
        moveStamp(db, stamp, QStringLiteral("SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = :RCKID0"),
                  {{QStringLiteral("RCKID0"), id}});
    if (postDocument(db, id, QStringLiteral("4"), user, store, now) != 1)
        throw DbError(QStringLiteral("该退库单不存在或已审核"));
    // where each card was kept, for a cancel to give back
    db.exec(QStringLiteral("UPDATE SB_RCKMX0 SET YCFDD0 = (SELECT d.CFDD00 FROM SB_DA0000 d "
                           "WHERE d.DAXXID = SB_RCKMX0.DAXXID) WHERE RCKID0 = :RCKID0 AND CXBZ00 = '-'"),
            {{QStringLiteral("RCKID0"), id}});
    runForDocumentCards(
        db,
        {QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '1', CFDD00 = :CKBH00, SSBM00 = NULL, "
                        "KSSYSL = 0, SYZT00 = '1' WHERE DAXXID IN (SELECT m.DAXXID FROM SB_RCKMX0 m "
                        "WHERE m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-') AND NVL(KCBZ00, ' ') = '3' "
                        "AND SSBM00 + 0 = :SYBM00 AND NVL(SFYX00, ' ') = 'Y'"),
         QStringLiteral("SELECT d.DAXXID FROM SB_DA0000 d WHERE d.DAXXID IN (SELECT m.DAXXID FROM "
                        "SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-') AND d.KCBZ00 = '1' "
                        "AND d.CFDD00 = :CKBH00 AND d.SSBM00 IS NULL AND d.KSSYSL = 0 "
                        "AND d.SYZT00 = '1'"),
         {{QStringLiteral("RCKID0"), id},
          {QStringLiteral("CKBH00"), store},
          {QStringLiteral("SYBM00"), department}}},
        "CARDID",
        QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '1', CFDD00 = :CKBH00, SSBM00 = NULL, "
                       "KSSYSL = 0, SYZT00 = '1' WHERE DAXXID = :DAXXID AND KCBZ00 = '3' "
                       "AND SSBM00 = :SYBM00 AND SFYX00 = 'Y'"),
        {QStringLiteral("DAXXID"), QStringLiteral("CKBH00"), QStringLiteral("SYBM00")}, lines.lines,
        lines.cards, [&db, id = id] { return cardsOfLines(db, id); },
        [store = store, &department](const Row &line) {
            return QVariantList{line.value(QStringLiteral("CARDID")), store, department};
        },
        naming(notThere));
    endUseOfDocumentCards(db, id, QStringLiteral("-"), now);
}

// --- cancelling -------------------------------------------------------------------------------

// The header of a posting being cancelled: open again, without review, posting, stamp and booking
// number.
int reopenDocument(HisConnection &db, qint64 id, const QString &kind)
{
    return db.exec(
        QStringLiteral("UPDATE SB_RCK000 SET SHBZ00 = '1', SHR000 = NULL, SHRQ00 = NULL, SHSJ00 = NULL, "
                       "SHKS00 = NULL, RZRQ00 = NULL, RZSJ00 = NULL, QRRQ00 = NULL, QRSJ00 = NULL, "
                       "QRR000 = NULL, JZXH00 = NULL WHERE RCKID0 = :RCKID0 AND DJLX00 = :DJLX00 AND "
                       "SHBZ00 = '2'"),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("DJLX00"), kind}});
}

Row postedHeader(HisConnection &db, qint64 id, const QString &kind, const QString &refusal)
{
    const auto headers =
        selectRows(db,
                   QStringLiteral("SELECT CKBH00, SYBM00, RZRQ00, RZSJ00 FROM SB_RCK000 "
                                  "WHERE RCKID0 = :RCKID0 AND DJLX00 = :DJLX00 AND SHBZ00 = '2'"),
                   {{QStringLiteral("RCKID0"), id}, {QStringLiteral("DJLX00"), kind}});
    if (headers.empty())
        throw DbError(refusal);
    return headers.front();
}

// SP_SB_RKDSH_QX: AS_RCKID0, AS_CKLX00 ('1'), ad_CZY000. Cancels the posting of a receipt while
// none of its assets has moved on or changed its value: the records are voided and the receipt is
// open again.
void spSbRkdshQx(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_RKDSH_QX");
    HisConnection &db = call.connection;
    const qint64 id = numberParam(call, QStringLiteral("AS_RCKID0"), proc);
    const QString kind = TextUtil::delphiTrim(call.inText(QStringLiteral("AS_CKLX00")));
    if (kind != QLatin1String("1"))
        throw DbError(QStringLiteral("%1: AS_CKLX00 must be '1', not '%2'").arg(proc, kind));

    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    ProcedureKit::lockRows(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"),
                           QStringLiteral("SELECT DAXXID FROM SB_DA0000 WHERE RCKID0 = :RCKID0"),
                           {{QStringLiteral("RCKID0"), id}});
    const Row header = postedHeader(db, id, kind, QStringLiteral("该入库单不存在或未审核，不能取消审核！"));
    if (const QString closed = closedPeriod(db, header.value(QStringLiteral("CKBH00")),
                                            header.value(QStringLiteral("RZRQ00")).toString());
        !closed.isEmpty())
        throw DbError(closed);
    const auto moved = selectRows(
        db,
        QStringLiteral(
            "SELECT d.DAH000 FROM SB_DA0000 d WHERE d.RCKID0 = :RCKID0 AND NVL(d.KCBZ00,' ') <> '5' "
            "AND (NVL(d.KCBZ00,' ') NOT IN ('1','2') OR NVL(d.CFDD00,-1) <> :CKBH00 "
            "OR d.SSBM00 IS NOT NULL OR NVL(d.SFYX00,' ') <> 'Y' OR NVL(d.LJZJ00,0) <> 0 "
            "OR EXISTS (SELECT 1 FROM SB_SYKS00 s WHERE s.DAXXID = d.DAXXID AND s.SYZT00 = 'Y') "
            "OR EXISTS (SELECT 1 FROM SB_RCKMX0 m WHERE m.DAXXID = d.DAXXID) "
            // a value change booked at the store stands with its record: voided, the record would
            // leave the change behind on a card the books no longer count
            "OR EXISTS (SELECT 1 FROM SB_ZCZJTZ z WHERE z.DAXXID = d.DAXXID))"),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("CKBH00"), header.value(QStringLiteral("CKBH00"))}});
    if (!moved.empty())
        throw DbError(QStringLiteral("该入库单的资产已出库或已变动，不能取消审核！"));
    if (reopenDocument(db, id, kind) != 1)
        throw DbError(QStringLiteral("该入库单不存在或未审核，不能取消审核！"));
    db.exec(QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '5', SFYX00 = 'G' "
                           "WHERE RCKID0 = :RCKID0 AND NVL(KCBZ00,' ') <> '5'"),
            {{QStringLiteral("RCKID0"), id}});
}

// Cancels the posting of an issue while every card is still where the issue put it, with no value
// change since and no suspension period open (cardWithOpenSuspension).
void cancelIssue(HisConnection &db, qint64 id)
{
    const QString kind = QStringLiteral("3");
    const Row header = postedHeader(db, id, kind, QStringLiteral("该出库单不存在或未审核，不能取消审核！"));
    const QVariantHash params{{QStringLiteral("RCKID0"), id},
                              {QStringLiteral("SYBM00"), header.value(QStringLiteral("SYBM00"))},
                              {QStringLiteral("CKBH00"), header.value(QStringLiteral("CKBH00"))},
                              {QStringLiteral("RZRQ00"), header.value(QStringLiteral("RZRQ00"))}};
    QVariantHash movedParams = params;
    movedParams.insert(QStringLiteral("POSTED"), header.value(QStringLiteral("RZRQ00")).toString() +
                                                     header.value(QStringLiteral("RZSJ00")).toString());
    const auto reversed =
        selectRows(db,
                   QStringLiteral("SELECT 1 FROM SB_RCKMX0 r WHERE r.CXBZ00 = '-' "
                                  "AND r.CXMXID IN (SELECT RCMXID FROM SB_RCKMX0 WHERE RCKID0 = :RCKID0)"),
                   {{QStringLiteral("RCKID0"), id}});
    const auto moved = selectRows(
        db,
        QStringLiteral(
            "SELECT d.DAH000 FROM SB_RCKMX0 m, SB_DA0000 d "
            "WHERE d.DAXXID = m.DAXXID AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = 'Z' "
            "AND (NVL(d.KCBZ00,' ') <> '3' OR NVL(d.SSBM00,-1) <> :SYBM00 OR NVL(d.SFYX00,' ') <> 'Y' "
            "OR EXISTS (SELECT 1 FROM SB_RCKMX0 l WHERE l.DAXXID = d.DAXXID "
            "AND l.RCKID0 <> m.RCKID0 AND l.RCMXID > m.RCMXID) "
            // a transfer posted since moved it on, even when a later one brought it back
            "OR EXISTS (SELECT 1 FROM SB_DB0000 t WHERE t.DAXXID = d.DAXXID AND t.DBDBZ0 = '2' "
            "AND t.DBSPRQ || NVL(t.DBSPSJ, '00:00:00') >= :POSTED) "
            // a value change since was booked at the department: the store would take the asset
            // back at a value its lines never brought there
            "OR EXISTS (SELECT 1 FROM SB_ZCZJTZ z WHERE z.DAXXID = d.DAXXID AND z.CZRQ00 IS NOT NULL "
            "AND z.CZRQ00 || NVL(z.CZSJ00, '00:00:00') >= :POSTED))"),
        movedParams);
    if (!reversed.empty() || !moved.empty())
        throw DbError(QStringLiteral("该出库单的资产已退库或已变动，不能取消审核！"));
    if (const QString card = cardWithOpenSuspension(db, id, QStringLiteral("Z")); !card.isEmpty())
        throw DbError(
            QStringLiteral("卡片号%1还有未结束的停用记录，请先在资产停用处理中结束后再取消审核！").arg(card));
    if (reopenDocument(db, id, kind) != 1)
        throw DbError(QStringLiteral("该出库单不存在或未审核，不能取消审核！"));
    const QString cardsOfIssue = QStringLiteral(
        "(SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = :RCKID0 AND CXBZ00 = 'Z' AND DAXXID IS NOT NULL)");
    // The rows in force are the ones the posting added (a card in a store room has none, and
    // nothing has moved the cards since): they go, and the card's using departments are those it
    // had before the issue.
    db.exec(QStringLiteral("DELETE FROM SB_SYKS00 WHERE SYZT00 = 'Y' AND DAXXID IN ") + cardsOfIssue,
            {{QStringLiteral("RCKID0"), id}});
    // The issue line keeps what the card had before the issue: its in-use date (YQYRQ0, '0' for
    // none) and its issue stamps (YCKRQ0, YCKSJ0, YXQBZ0, '0' for no XQBZ00). A line posted before
    // it kept them has none; the card then takes the stamps of its latest other posted issue, if
    // any, and XQBZ00 stays '1' while such an issue is in force.
    const QString ofLine = QStringLiteral(
        " FROM SB_RCKMX0 l WHERE l.RCKID0 = :RCKID0 AND l.DAXXID = d.DAXXID AND l.CXBZ00 = 'Z')");
    const QString stampsKept =
        QStringLiteral("(SELECT MAX(l.YXQBZ0)") + ofLine + QStringLiteral(" IS NOT NULL");
    const QString otherIssue = QStringLiteral(
        " FROM SB_RCKMX0 l, SB_RCK000 h WHERE h.RCKID0 = l.RCKID0 AND l.DAXXID = d.DAXXID AND h.DJLX00 = '3' "
        "AND h.SHBZ00 = '2' AND h.RCKID0 <> :RCKID0");
    const QString otherIssueLine = otherIssue + QStringLiteral(" AND l.CXBZ00 = 'Z'");
    db.exec(
        QStringLiteral("UPDATE SB_DA0000 d SET KCBZ00 = '1', CFDD00 = :CKBH00, SSBM00 = NULL, KSSYSL = 0, "
                       "SYZT00 = '1', CKRQ00 = CASE WHEN ") +
            stampsKept + QStringLiteral(" THEN (SELECT MAX(l.YCKRQ0)") + ofLine +
            QStringLiteral(" ELSE (SELECT MAX(h.RZRQ00)") + otherIssueLine +
            QStringLiteral(") END, CKSJ00 = CASE WHEN ") + stampsKept +
            QStringLiteral(" THEN (SELECT MAX(l.YCKSJ0)") + ofLine +
            QStringLiteral(" ELSE (SELECT MAX(h.RZSJ00)") + otherIssueLine +
            QStringLiteral(" AND h.RZRQ00 = (SELECT MAX(h2.RZRQ00) FROM SB_RCKMX0 l2, SB_RCK000 h2 "
                           "WHERE h2.RCKID0 = l2.RCKID0 AND l2.DAXXID = d.DAXXID AND h2.DJLX00 = '3' "
                           "AND h2.SHBZ00 = '2' AND l2.CXBZ00 = 'Z' AND h2.RCKID0 <> :RCKID0)) END, "
                           // an issue posted before the in-use date was kept leaves the date
                           // while another posted issue put it there
                           "QYRQ00 = CASE WHEN (SELECT MAX(l.YQYRQ0)") +
            ofLine +
            QStringLiteral(" IS NOT NULL THEN (SELECT DECODE(MAX(l.YQYRQ0), '0', NULL, MAX(l.YQYRQ0))") +
            ofLine + QStringLiteral(" WHEN EXISTS (SELECT 1") + otherIssue +
            QStringLiteral(") THEN QYRQ00 ELSE DECODE(QYRQ00, :RZRQ00, NULL, QYRQ00) END, "
                           "XQBZ00 = CASE WHEN ") +
            stampsKept + QStringLiteral(" THEN (SELECT DECODE(MAX(l.YXQBZ0), '0', NULL, MAX(l.YXQBZ0))") +
            ofLine + QStringLiteral(" WHEN EXISTS (SELECT 1") + otherIssue +
            QStringLiteral(") THEN '1' ELSE '2' END WHERE DAXXID IN ") + cardsOfIssue,
        params);
    db.exec(QStringLiteral("UPDATE SB_RCKMX0 SET YQYRQ0 = NULL, YCKRQ0 = NULL, YCKSJ0 = NULL, YXQBZ0 = NULL "
                           "WHERE RCKID0 = :RCKID0"),
            {{QStringLiteral("RCKID0"), id}});
}

// Cancels the posting of a return to supplier while every card is still as the posting left it
// (returned, on no later line): back in the store and the register.
void cancelSupplierReturn(HisConnection &db, qint64 id)
{
    const QString kind = QStringLiteral("2");
    const Row header = postedHeader(db, id, kind, QStringLiteral("该退货单不存在或未审核，不能取消审核！"));
    const auto moved = selectRows(
        db,
        QStringLiteral(
            "SELECT d.DAH000 FROM SB_RCKMX0 m, SB_DA0000 d WHERE d.DAXXID = m.DAXXID "
            "AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-' AND (NVL(d.KCBZ00,' ') <> '4' "
            "OR NVL(d.SFYX00,' ') <> 'N' OR EXISTS (SELECT 1 FROM SB_RCKMX0 l WHERE l.DAXXID = d.DAXXID "
            "AND l.RCKID0 <> m.RCKID0 AND l.RCMXID > m.RCMXID))"),
        {{QStringLiteral("RCKID0"), id}});
    if (!moved.empty())
        throw DbError(QStringLiteral("该退货单的资产已变动，不能取消审核！"));
    if (reopenDocument(db, id, kind) != 1)
        throw DbError(QStringLiteral("该退货单不存在或未审核，不能取消审核！"));
    db.exec(
        QStringLiteral("UPDATE SB_DA0000 SET KCBZ00 = '1', SFYX00 = 'Y', CFDD00 = :CKBH00 WHERE DAXXID IN "
                       "(SELECT DAXXID FROM SB_RCKMX0 WHERE RCKID0 = :RCKID0 AND CXBZ00 = '-')"),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("CKBH00"), header.value(QStringLiteral("CKBH00"))}});
}

// Cancels the posting of a return to store while every card is still in the store, on no later
// line: back in the department, its using-department rows that this return ended in force again.
void cancelStoreReturn(HisConnection &db, qint64 id)
{
    const QString kind = QStringLiteral("4");
    const Row header = postedHeader(db, id, kind, QStringLiteral("该退库单不存在或未审核，不能取消审核！"));
    const auto moved = selectRows(
        db,
        QStringLiteral("SELECT d.DAH000 FROM SB_RCKMX0 m, SB_DA0000 d WHERE d.DAXXID = m.DAXXID "
                       "AND m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-' AND (NVL(d.KCBZ00,' ') <> '1' "
                       "OR NVL(d.CFDD00,-1) <> :CKBH00 OR d.SSBM00 IS NOT NULL OR NVL(d.SFYX00,' ') <> 'Y' "
                       "OR EXISTS (SELECT 1 FROM SB_RCKMX0 l WHERE l.DAXXID = d.DAXXID "
                       "AND l.RCKID0 <> m.RCKID0 AND l.RCMXID > m.RCMXID))"),
        {{QStringLiteral("RCKID0"), id}, {QStringLiteral("CKBH00"), header.value(QStringLiteral("CKBH00"))}});
    if (!moved.empty())
        throw DbError(QStringLiteral("该退库单的资产已变动，不能取消审核！"));
    // a department made a store room since takes nothing back into use
    if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(
            db,
            QStringLiteral("SELECT SYBM00 FROM SB_RCK000 WHERE RCKID0 = :RCKID0 UNION SELECT BMBH00 FROM "
                           "SB_SYKS00 WHERE TYDJID = :RCKID0"),
            {{QStringLiteral("RCKID0"), id}});
        !storeRoom.isEmpty())
        throw DbError(storeRoom);
    if (reopenDocument(db, id, kind) != 1)
        throw DbError(QStringLiteral("该退库单不存在或未审核，不能取消审核！"));
    const QVariantHash params{{QStringLiteral("RCKID0"), id},
                              {QStringLiteral("SYBM00"), header.value(QStringLiteral("SYBM00"))}};
    // back where it was kept before the return (its department when that is not known)
    db.exec(QStringLiteral(
                "UPDATE SB_DA0000 d SET KCBZ00 = '3', SSBM00 = :SYBM00, CFDD00 = NVL((SELECT MAX(m.YCFDD0) "
                "FROM SB_RCKMX0 m WHERE m.RCKID0 = :RCKID0 AND m.CXBZ00 = '-' AND m.DAXXID = d.DAXXID), "
                ":SYBM00), KSSYSL = 1, SYZT00 = '2' WHERE DAXXID IN (SELECT DAXXID FROM SB_RCKMX0 WHERE "
                "RCKID0 = :RCKID0 AND CXBZ00 = '-')"),
            params);
    // the lines as entered, until a posting notes again where each card was kept
    db.exec(QStringLiteral("UPDATE SB_RCKMX0 SET YCFDD0 = NULL WHERE RCKID0 = :RCKID0 AND CXBZ00 = '-'"),
            params);
    db.exec(QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'Y', TYDJID = NULL, TYRQ00 = NULL, TYSJ00 = NULL "
                           "WHERE TYDJID = :RCKID0"),
            params);
    // the department count of each card is that of its using departments in force again
    db.exec(
        QStringLiteral("UPDATE SB_DA0000 d SET KSSYSL = (SELECT COUNT(*) FROM SB_SYKS00 s WHERE s.DAXXID = "
                       "d.DAXXID AND s.SYZT00 = 'Y') WHERE DAXXID IN (SELECT DAXXID FROM SB_RCKMX0 WHERE "
                       "RCKID0 = :RCKID0 AND CXBZ00 = '-')"),
        params);
}

// The share columns of a using-department row that a transfer moves between departments.
const char *const kShareColumns[] = {"SYBFB0", "FTJE00", "FTCZZJ", "FTKJXM", "FTQTZJ"};

// A share column's value plus or minus another: percents to four places, amounts in cents.
QVariant shiftedShare(const char *column, const QVariant &value, const QVariant &by, int sign)
{
    if (qstrcmp(column, "SYBFB0") == 0)
        return std::round((value.toDouble() + sign * by.toDouble()) * 1e4) / 1e4;
    if (value.isNull() && by.isNull())
        return QVariant();
    return Money::fromCents(Money::toCents(value) + sign * Money::toCents(by));
}

// The department count of a transfer's records: their using departments in force.
void countUsingDepartments(HisConnection &db, const QString &number)
{
    db.exec(
        QStringLiteral("UPDATE SB_DA0000 d SET KSSYSL = (SELECT COUNT(*) FROM SB_SYKS00 s WHERE s.DAXXID = "
                       "d.DAXXID AND s.SYZT00 = 'Y') WHERE DAXXID IN (SELECT t.DAXXID FROM SB_DB0000 t "
                       "WHERE t.DBDH00 = :DBDH00)"),
        {{QStringLiteral("DBDH00"), number}});
}

// A posted transfer hands the out department's share of each asset to the in department: the out
// department's rows end with the transfer's mark, and their share goes to a new row of the in
// department in force from the posting, which also takes over the share of the row the in
// department held (that row ends with the mark too, and the new one keeps its KSQYRQ): a share is
// never changed in place, so that the rows still tell what each department held before. The other
// departments' shares stay where they are. The rows in use of the document's assets are read
// once and worked out row by row of the document, as each would find them after the rows before;
// then what changed is written, each kind of change in one batch.
void passSharesToInDepartments(HisConnection &db, const QString &number, const std::vector<Row> &transferRows,
                               const Stamp &now)
{
    struct Use
    {
        QVariant id; // invalid for a row made by this posting, until its id is drawn
        qint64 department = 0;
        QVariantList shares; // in the order of kShareColumns
        QVariant since;      // KSQYRQ
        bool active = true;
        bool ended = false; // ended by this posting
        bool made = false;  // made by this posting, written with its shares
    };
    std::vector<Use> uses; // of every asset, by SYKSID; rows made by this posting after them
    QHash<qint64, std::vector<size_t>> usesOfAsset;
    const auto active = selectRows(
        db,
        QStringLiteral(
            "SELECT s.SYKSID, s.DAXXID, s.BMBH00, s.SYBFB0, s.FTJE00, s.FTCZZJ, s.FTKJXM, s.FTQTZJ, s.KSQYRQ "
            "FROM SB_SYKS00 s WHERE s.SYZT00 = 'Y' AND s.DAXXID IN (SELECT t.DAXXID FROM "
            "SB_DB0000 t WHERE t.DBDH00 = :DBDH00) ORDER BY s.SYKSID"),
        {{QStringLiteral("DBDH00"), number}});
    for (const Row &row : active) {
        Use use{row.value(QStringLiteral("SYKSID")),
                row.value(QStringLiteral("BMBH00")).toLongLong(),
                {},
                row.value(QStringLiteral("KSQYRQ"))};
        for (const char *column : kShareColumns)
            use.shares << row.value(QLatin1String(column));
        usesOfAsset[row.value(QStringLiteral("DAXXID")).toLongLong()].push_back(uses.size());
        uses.push_back(std::move(use));
    }
    std::vector<std::pair<qint64, size_t>> made; // asset, row made by this posting
    for (const Row &transfer : transferRows) {
        const qint64 asset = transfer.value(QStringLiteral("DAXXID")).toLongLong();
        const qint64 from = transfer.value(QStringLiteral("YKSBH0")).toLongLong();
        const qint64 to = transfer.value(QStringLiteral("XKSBH0")).toLongLong();
        std::vector<size_t> out;
        std::optional<size_t> target;
        for (const size_t u : usesOfAsset.value(asset)) {
            if (uses[u].active && uses[u].department == from)
                out.push_back(u);
            if (uses[u].active && uses[u].department == to && !target)
                target = u;
        }
        for (const size_t u : out) {
            uses[u].active = false;
            uses[u].ended = true;
            QVariantList shares = uses[u].shares;
            QVariant since = now.date;
            if (target) {
                Use &held = uses[*target];
                for (int c = 0; c < int(std::size(kShareColumns)); ++c)
                    shares[c] = shiftedShare(kShareColumns[c], held.shares[c], shares[c], 1);
                if (held.made) { // a row of this posting takes this share too
                    held.shares = shares;
                    continue;
                }
                held.active = false;
                held.ended = true;
                since = held.since;
            }
            target = uses.size();
            uses.push_back({QVariant(), to, shares, since, true, false, true});
            usesOfAsset[asset].push_back(*target);
            made.emplace_back(asset, *target);
        }
    }
    if (!made.empty()) {
        const std::vector<qint64> ids =
            db.sequences().nextValues(QStringLiteral("SQ_SB_SYKS00_SYKSID"), qint64(made.size()));
        static const QStringList names{
            QStringLiteral("SYKSID"), QStringLiteral("DAXXID"), QStringLiteral("BMBH00"),
            QStringLiteral("SYBFB0"), QStringLiteral("FTJE00"), QStringLiteral("FTCZZJ"),
            QStringLiteral("FTKJXM"), QStringLiteral("FTQTZJ"), QStringLiteral("KSQYRQ"),
            QStringLiteral("DJRQ00"), QStringLiteral("DJSJ00")};
        std::vector<QVariantList> inserts;
        for (size_t i = 0; i < made.size(); ++i) {
            Use &use = uses[made[i].second];
            use.id = ids[i];
            inserts.push_back(QVariantList{use.id, made[i].first, use.department} << use.shares << use.since
                                                                                  << now.date << now.time);
        }
        HisConnection::Batch insert(
            db,
            QStringLiteral("INSERT INTO SB_SYKS00 (SYKSID, DAXXID, BMBH00, SYBFB0, FTJE00, FTCZZJ, FTKJXM, "
                           "FTQTZJ, SYZT00, KSQYRQ, DJRQ00, DJSJ00) VALUES (:SYKSID, :DAXXID, :BMBH00, "
                           ":SYBFB0, :FTJE00, :FTCZZJ, :FTKJXM, :FTQTZJ, 'Y', :KSQYRQ, :DJRQ00, :DJSJ00)"),
            names, inserts.front());
        for (const QVariantList &values : inserts)
            insert.run(values);
        insert.changed();
    }
    std::vector<QVariantList> ends;
    for (const Use &use : uses)
        if (use.ended)
            ends.push_back({HisDbInternal::transferEndedBy(number), now.date, now.time, use.id});
    if (!ends.empty()) {
        HisConnection::Batch end(
            db,
            QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYDH00 = :TYDH00, TYRQ00 = "
                           ":TYRQ00, TYSJ00 = :TYSJ00 WHERE SYKSID = :SYKSID"),
            {QStringLiteral("TYDH00"), QStringLiteral("TYRQ00"), QStringLiteral("TYSJ00"),
             QStringLiteral("SYKSID")},
            ends.front());
        for (const QVariantList &values : ends)
            end.run(values);
        end.changed();
    }
}

// What a transfer's posting did to the using departments of one asset (passSharesToInDepartments):
// the rows it ended, by its mark, and the one row it made for the in department with their shares.
struct PassedShare
{
    std::vector<Row> ended;
    QVariant made; // SYKSID; none when the posting ended no row
};

// The share the posting of `document` passed for the asset of its row `transfer` (DAXXID, XKSBH0,
// DAH000), while its cancel can still give back exactly what the posting found: the row it made is
// the asset's newest, in force at the in department, registered at the moment the posting ended the
// others, with the shares of the rows it ended. Refused when the use was registered anew since (the list
// given again): its rows would stand beside those given back, or take the place of the one the posting made.
PassedShare passedShare(HisConnection &db, const QString &document, const Row &transfer)
{
    PassedShare passed;
    const QVariantHash asset{{QStringLiteral("DAXXID"), transfer.value(QStringLiteral("DAXXID"))}};
    passed.ended = selectRows(
        db,
        QStringLiteral("SELECT SYKSID, SYBFB0, FTJE00, TYRQ00, TYSJ00 FROM SB_SYKS00 WHERE DAXXID = "
                       ":DAXXID AND TYDH00 = :TYDH00 AND SYZT00 = 'N' ORDER BY SYKSID"),
        {{QStringLiteral("DAXXID"), asset.value(QStringLiteral("DAXXID"))},
         {QStringLiteral("TYDH00"), HisDbInternal::transferEndedBy(document)}});
    if (passed.ended.empty())
        return passed;
    qint64 percentUnits = 0;
    qint64 cents = 0;
    for (const Row &row : passed.ended) {
        percentUnits += Money::toFixed(number(row, "SYBFB0"), 4);
        cents += Money::toCents(row.value(QStringLiteral("FTJE00")));
    }
    const auto newest = selectRows(
        db,
        QStringLiteral("SELECT SYKSID, BMBH00, SYZT00, SYBFB0, FTJE00, DJRQ00, DJSJ00 FROM SB_SYKS00 "
                       "WHERE SYKSID = (SELECT MAX(SYKSID) FROM SB_SYKS00 WHERE DAXXID = :DAXXID)"),
        asset);
    const bool madeByPosting = !newest.empty() && text(newest.front(), "SYZT00") == QLatin1String("Y") &&
                               newest.front().value(QStringLiteral("BMBH00")).toLongLong() ==
                                   transfer.value(QStringLiteral("XKSBH0")).toLongLong() &&
                               text(newest.front(), "DJRQ00") == text(passed.ended.front(), "TYRQ00") &&
                               text(newest.front(), "DJSJ00") == text(passed.ended.front(), "TYSJ00") &&
                               Money::toFixed(number(newest.front(), "SYBFB0"), 4) == percentUnits &&
                               Money::toCents(newest.front().value(QStringLiteral("FTJE00"))) == cents;
    if (!madeByPosting)
        throw DbError(QStringLiteral("卡片号%1的使用科室在调拨后已重新登记，不能取消审核！")
                          .arg(text(transfer, "DAH000")));
    passed.made = newest.front().value(QStringLiteral("SYKSID"));
    return passed;
}

// Undoes passSharesToInDepartments for one asset: the row the posting made goes, and each row it
// ended is in force again, as if it had never ended.
void takeShareBack(HisConnection &db, const PassedShare &passed)
{
    if (passed.ended.empty())
        return;
    db.exec(QStringLiteral("DELETE FROM SB_SYKS00 WHERE SYKSID = :SYKSID"),
            {{QStringLiteral("SYKSID"), passed.made}});
    for (const Row &row : passed.ended)
        db.exec(
            QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'Y', TYDH00 = NULL, TYRQ00 = NULL, TYSJ00 = NULL "
                           "WHERE SYKSID = :SYKSID"),
            {{QStringLiteral("SYKSID"), row.value(QStringLiteral("SYKSID"))}});
}

// Cancels the posting of a transfer while every asset still stands where it took it, with no later
// transfer or scrap row, no return to the store posted since (after which a new issue may bring it
// back to the same department), no value change and no use registered anew since: back to the out
// department with its keeper, its location before the posting and the using-department rows as they
// were, the transfer entered again.
void cancelTransfer(HisConnection &db, const QString &number)
{
    const auto rows = selectRows(
        db,
        QStringLiteral(
            "SELECT t.DBID00, t.DAXXID, t.YKSBH0, t.XKSBH0, t.YBGR00, t.YCFDD0, t.DBDBZ0, d.DAH000, "
            "d.SSBM00, d.SFYX00, d.BFRQ00, (SELECT COUNT(*) FROM SB_DB0000 l WHERE l.DAXXID = t.DAXXID "
            "AND l.DBID00 > t.DBID00 AND l.DBDBZ0 = '2') + (SELECT COUNT(*) FROM SB_RCKMX0 m, SB_RCK000 h "
            "WHERE m.DAXXID = t.DAXXID AND h.RCKID0 = m.RCKID0 AND h.SHBZ00 = '2' AND h.DJLX00 = '4' "
            "AND h.RZRQ00 || NVL(h.RZSJ00, '00:00:00') >= t.DBSPRQ || NVL(t.DBSPSJ, '00:00:00')) "
            // a value change since was booked at the in department, and the using departments'
            // amounts the cancel would give back are those of the value before it
            "+ (SELECT COUNT(*) FROM SB_ZCZJTZ z WHERE z.DAXXID = t.DAXXID AND z.CZRQ00 IS NOT NULL "
            "AND z.CZRQ00 || NVL(z.CZSJ00, '00:00:00') >= t.DBSPRQ || NVL(t.DBSPSJ, '00:00:00')) AS LATER, "
            "(SELECT COUNT(*) FROM SB_BF0000 b "
            "WHERE b.DAXXID = t.DAXXID) AS SCRAPPED FROM SB_DB0000 t, SB_DA0000 d "
            "WHERE d.DAXXID(+) = t.DAXXID AND t.DBDH00 = :DBDH00 ORDER BY t.DBID00"),
        {{QStringLiteral("DBDH00"), number}});
    if (rows.empty() || text(rows.front(), "DBDBZ0") != QLatin1String("2"))
        throw DbError(QStringLiteral("该调拨单不存在或未审核，不能取消审核！"));
    for (const Row &row : rows) {
        // a move that a change of the record booked stands with that change
        const bool inPlace = !HisDbInternal::bookedByRecordChange(number) &&
                             text(row, "SFYX00") == QLatin1String("Y") && isNull(row, "BFRQ00") &&
                             row.value(QStringLiteral("SSBM00")).toLongLong() ==
                                 row.value(QStringLiteral("XKSBH0")).toLongLong() &&
                             row.value(QStringLiteral("LATER")).toInt() == 0 &&
                             row.value(QStringLiteral("SCRAPPED")).toInt() == 0;
        if (!inPlace)
            throw DbError(
                QStringLiteral("卡片号%1已调拨、报废或变动，不能取消审核！").arg(text(row, "DAH000")));
    }
    std::vector<PassedShare> shares;
    for (const Row &row : rows)
        shares.push_back(passedShare(db, number, row));
    // an out department made a store room since takes nothing back into use
    if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(
            db, QStringLiteral("SELECT YKSBH0 FROM SB_DB0000 WHERE DBDH00 = :DBDH00"),
            {{QStringLiteral("DBDH00"), number}});
        !storeRoom.isEmpty())
        throw DbError(storeRoom);
    const int reopened =
        db.exec(QStringLiteral("UPDATE SB_DB0000 SET DBDBZ0 = '1', DBSPR0 = NULL, DBSPRQ = NULL, "
                               "DBSPSJ = NULL, QRRQ00 = NULL, QRSJ00 = NULL, QRR000 = NULL, YCFDD0 = NULL, "
                               "JZXH00 = NULL "
                               "WHERE DBDH00 = :DBDH00 AND DBDBZ0 = '2'"),
                {{QStringLiteral("DBDH00"), number}});
    if (reopened != int(rows.size()))
        throw DbError(QStringLiteral("该调拨单不存在或未审核，不能取消审核！"));
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows.at(i);
        const QVariantHash params{{QStringLiteral("DAXXID"), row.value(QStringLiteral("DAXXID"))},
                                  {QStringLiteral("YKSBH0"), row.value(QStringLiteral("YKSBH0"))},
                                  {QStringLiteral("YBGR00"), row.value(QStringLiteral("YBGR00"))},
                                  {QStringLiteral("CFDD00"), isNull(row, "YCFDD0")
                                                                 ? row.value(QStringLiteral("YKSBH0"))
                                                                 : row.value(QStringLiteral("YCFDD0"))}};
        db.exec(QStringLiteral("UPDATE SB_DA0000 SET SSBM00 = :YKSBH0, CFDD00 = :CFDD00, BGR000 = :YBGR00 "
                               "WHERE DAXXID = :DAXXID"),
                params);
        takeShareBack(db, shares.at(i));
    }
    countUsingDepartments(db, number);
}

// Cancels the posting of a scrap document while every record is still retired by it (no disposal
// or other change since): valid again, its using-department rows that the scrapping ended in force
// again, the document entered again. A disposal (a row marked CZCLBZ 'Y', which 资产处置处理 stores
// posted at once) is undone the same way, with the rows its own mark ended; its row goes, for it was
// never entered as a document: the record stands as it did before the disposal.
void cancelScrap(HisConnection &db, const QString &number)
{
    const auto rows = selectRows(
        db,
        QStringLiteral(
            "SELECT b.BFID00, b.DAXXID, b.BFRQ00 AS ROWDATE, b.BFDBZ0, b.CZCLBZ, d.DAH000, d.SFYX00, "
            "d.BFRQ00 FROM SB_BF0000 b, SB_DA0000 d WHERE d.DAXXID(+) = b.DAXXID AND b.BFDH00 = :BFDH00 "
            "ORDER BY b.BFID00"),
        {{QStringLiteral("BFDH00"), number}});
    if (rows.empty() || text(rows.front(), "BFDBZ0") != QLatin1String("2"))
        throw DbError(QStringLiteral("该报废单不存在或未审核，不能取消审核！"));
    for (const Row &row : rows)
        if (text(row, "SFYX00") != QLatin1String("N") || text(row, "BFRQ00") != text(row, "ROWDATE"))
            throw DbError(QStringLiteral("卡片号%1已处置或变动，不能取消审核！").arg(text(row, "DAH000")));
    const QVariantHash marks{{QStringLiteral("BFDH00"), number},
                             {QStringLiteral("BF"), HisDbInternal::scrapEndedBy(number)},
                             {QStringLiteral("CZ"), HisDbInternal::disposalEndedBy(number)}};
    // a department made a store room since takes nothing back into use
    if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(
            db,
            QStringLiteral(
                "SELECT d.SSBM00 FROM SB_DA0000 d, SB_BF0000 b WHERE d.DAXXID = b.DAXXID AND "
                "b.BFDH00 = :BFDH00 AND d.KCBZ00 = '3' UNION SELECT s.BMBH00 FROM SB_SYKS00 s, "
                "SB_BF0000 b WHERE s.DAXXID = b.DAXXID AND b.BFDH00 = :BFDH00 AND s.TYDH00 IN (:BF, :CZ)"),
            marks);
        !storeRoom.isEmpty())
        throw DbError(storeRoom);
    const int reopened =
        db.exec(QStringLiteral("UPDATE SB_BF0000 SET BFDBZ0 = '1', SHR000 = NULL, SHRQ00 = NULL, "
                               "SHSJ00 = NULL, QRRQ00 = NULL, QRSJ00 = NULL, QRR000 = NULL, JZXH00 = NULL "
                               "WHERE BFDH00 = :BFDH00 AND BFDBZ0 = '2' AND NVL(CZCLBZ, 'N') <> 'Y'"),
                {{QStringLiteral("BFDH00"), number}});
    const int undone = db.exec(QStringLiteral("DELETE FROM SB_BF0000 WHERE BFDH00 = :BFDH00 AND BFDBZ0 = '2' "
                                              "AND CZCLBZ = 'Y'"),
                               {{QStringLiteral("BFDH00"), number}});
    if (reopened + undone != int(rows.size()))
        throw DbError(QStringLiteral("该报废单不存在或未审核，不能取消审核！"));
    for (const Row &row : rows) {
        const bool disposal = text(row, "CZCLBZ") == QLatin1String("Y");
        const QVariantHash params{{QStringLiteral("DAXXID"), row.value(QStringLiteral("DAXXID"))},
                                  {QStringLiteral("TYDH00"), disposal ? marks.value(QStringLiteral("CZ"))
                                                                      : marks.value(QStringLiteral("BF"))}};
        db.exec(QStringLiteral("UPDATE SB_DA0000 SET BFRQ00 = NULL, SFYX00 = 'Y' WHERE DAXXID = :DAXXID"),
                params);
        db.exec(
            QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'Y', TYDH00 = NULL, TYRQ00 = NULL, TYSJ00 = NULL "
                           "WHERE DAXXID = :DAXXID AND TYDH00 = :TYDH00"),
            params);
    }
}

// SP_SB_CKDSH_QX: AS_RCKID0 (the id; for transfers and scrap the number), AS_CKLX00, ad_CZY000.
// Cancels the posting of an issue ('3'), a return to supplier ('2') or to store ('4'), a transfer
// ('5') or a scrap document ('6'): undoes what the posting did and opens the document again, or
// refuses (a database error) once an asset has moved on.
void spSbCkdshQx(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_CKDSH_QX");
    HisConnection &db = call.connection;
    const QString kind = TextUtil::delphiTrim(call.inText(QStringLiteral("AS_CKLX00")));
    const QString key = TextUtil::delphiTrim(call.inText(QStringLiteral("AS_RCKID0")));
    if (kind == QLatin1String("5") || kind == QLatin1String("6")) {
        if (key.isEmpty())
            throw DbError(QStringLiteral("%1: AS_RCKID0 is empty").arg(proc));
        ProcedureKit::lockRow(
            db, kind == QLatin1String("5") ? QStringLiteral("SB_DB0000") : QStringLiteral("SB_BF0000"),
            kind == QLatin1String("5") ? QStringLiteral("DBDH00") : QStringLiteral("BFDH00"), key);
        if (kind == QLatin1String("5"))
            lockTransferCards(db, key);
        else
            lockScrapCards(db, key);
        const QString closed = closedPeriodOfDocument(
            db,
            kind == QLatin1String("5")
                ? QStringLiteral(
                      "SELECT d.CKBH00, t.DBSPRQ FROM SB_DB0000 t, SB_DA0000 d WHERE d.DAXXID = t.DAXXID "
                      "AND t.DBDH00 = :DH AND t.DBDBZ0 = '2'")
                : QStringLiteral(
                      "SELECT d.CKBH00, NVL(b.SHRQ00, b.BFRQ00) FROM SB_BF0000 b, SB_DA0000 d WHERE "
                      "d.DAXXID = b.DAXXID AND b.BFDH00 = :DH AND b.BFDBZ0 = '2'"),
            {{QStringLiteral("DH"), key}}, Depreciated::Asked);
        if (!closed.isEmpty())
            throw DbError(closed);
        if (kind == QLatin1String("5"))
            cancelTransfer(db, key);
        else
            cancelScrap(db, key);
        return;
    }
    if (kind != QLatin1String("2") && kind != QLatin1String("3") && kind != QLatin1String("4"))
        throw DbError(
            QStringLiteral("%1: cancelling documents of kind '%2' is not available").arg(proc, kind));
    const qint64 id = numberParam(call, QStringLiteral("AS_RCKID0"), proc);
    ProcedureKit::lockRow(db, QStringLiteral("SB_RCK000"), QStringLiteral("RCKID0"), id);
    lockDocumentCards(db, id);
    // a record returned to its supplier goes back to the store, where no month charges it
    if (const QString closed = closedPeriodOfDocument(
            db, QStringLiteral("SELECT CKBH00, RZRQ00 FROM SB_RCK000 WHERE RCKID0 = :ID"),
            {{QStringLiteral("ID"), id}},
            kind == QLatin1String("2") ? Depreciated::Ignored : Depreciated::Asked);
        !closed.isEmpty())
        throw DbError(closed);
    if (kind == QLatin1String("3"))
        cancelIssue(db, id);
    else if (kind == QLatin1String("2"))
        cancelSupplierReturn(db, id);
    else
        cancelStoreReturn(db, id);
}

// SP_SB_GXRCKFJ0: AS_RCMXID, AS_SL0000. The line's accessory rows follow its new quantity.
void spSbGxrckfj0(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_GXRCKFJ0");
    HisConnection &db = call.connection;
    const qint64 line = numberParam(call, QStringLiteral("AS_RCMXID"), proc);
    bool ok = false;
    const double quantity = TextUtil::delphiTrim(call.inText(QStringLiteral("AS_SL0000"))).toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("%1: AS_SL0000 is not a number: '%2'")
                          .arg(proc, call.inText(QStringLiteral("AS_SL0000"))));
    const auto rows = selectRows(db,
                                 QStringLiteral("SELECT FJMXID, DJSL00, DJ0000 FROM SB_RCKFJ0 "
                                                "WHERE RCMXID = :RCMXID AND CXBZ00 = 'Z'"),
                                 {{QStringLiteral("RCMXID"), line}});
    for (const Row &row : rows) {
        const double total = number(row, "DJSL00") * quantity;
        db.exec(
            QStringLiteral("UPDATE SB_RCKFJ0 SET SL0000 = :SL0000, ZJE000 = :ZJE000 WHERE FJMXID = :FJMXID"),
            {{QStringLiteral("SL0000"), total},
             {QStringLiteral("ZJE000"), Money::round(total * number(row, "DJ0000"))},
             {QStringLiteral("FJMXID"), row.value(QStringLiteral("FJMXID"))}});
    }
}

// Previous and next of the documents known by their number: I_<number> (may be empty), I_CXFX00
// (1 previous, 2 next); O_<number>: the number before or after it in number order, or, from no
// number, the last or the first; empty when there is none. SP_SB_BFDCX0 walks the scrap documents,
// SP_SB_DBDCX0 the transfers.
void stepByNumber(ProcCall &call, const QString &proc, const QString &table, const QString &column)
{
    const QString number = TextUtil::delphiTrim(call.inText(QStringLiteral("I_") + column));
    const qint64 direction = numberParam(call, QStringLiteral("I_CXFX00"), proc);
    if (direction != 1 && direction != 2)
        throw DbError(QStringLiteral("%1: I_CXFX00 must be 1 or 2, not %2").arg(proc).arg(direction));
    const bool previous = direction == 1;
    // table and column are the procedure's own names
    QString sql = QStringLiteral("SELECT %1(%2) FROM %3")
                      .arg(previous ? QStringLiteral("MAX") : QStringLiteral("MIN"), column, table);
    QVariantHash params;
    if (!number.isEmpty()) {
        sql += QStringLiteral(" WHERE %1 %2 :NUMBER")
                   .arg(column, previous ? QStringLiteral("<") : QStringLiteral(">"));
        params.insert(QStringLiteral("NUMBER"), number);
    }
    const auto rows = selectRows(call.connection, sql, params);
    call.out(QStringLiteral("O_") + column,
             rows.empty() ? QString() : rows.front().begin().value().toString());
}

void spSbBfdcx0(ProcCall &call)
{
    stepByNumber(call, QStringLiteral("SP_SB_BFDCX0"), QStringLiteral("SB_BF0000"), QStringLiteral("BFDH00"));
}

void spSbDbdcx0(ProcCall &call)
{
    stepByNumber(call, QStringLiteral("SP_SB_DBDCX0"), QStringLiteral("SB_DB0000"), QStringLiteral("DBDH00"));
}

// --- transfers and scrapping -------------------------------------------------------------------

// SP_SB_DBDSH0: AS_DBDH00 (the transfer number), AD_SHR000 (the reviewer). Posts a transfer
// (HisDbInternal::postTransfer).
void spSbDbdsh0(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_DBDSH0");
    const QString number = TextUtil::delphiTrim(call.inText(QStringLiteral("AS_DBDH00")));
    const qint64 user = numberParam(call, QStringLiteral("AD_SHR000"), proc);
    if (number.isEmpty())
        throw DbError(QStringLiteral("调拨单号不能为空！"));
    HisDbInternal::postTransfer(call.connection, number, user);
}

// SP_SB_BFDSH0: AD_BFDH00 (the scrap number), AD_BFRQ00 (the scrap date), ad_CZY000. Posts a scrap
// document: every row '1' -> '2' with who posted it and when; each record is retired on the scrap
// date. Refused (a database error) for a record already retired or no longer valid, or no longer
// at the department its row takes it from (SYKSBH).
void spSbBfdsh0(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_BFDSH0");
    HisConnection &db = call.connection;
    const QString number = TextUtil::delphiTrim(call.inText(QStringLiteral("AD_BFDH00")));
    const QString date = TextUtil::delphiTrim(call.inText(QStringLiteral("AD_BFRQ00")));
    const qint64 user = numberParam(call, QStringLiteral("ad_CZY000"), proc);
    if (number.isEmpty())
        throw DbError(QStringLiteral("报废单号不能为空！"));
    if (QDate::fromString(date, QStringLiteral("yyyyMMdd")).isValid() == false)
        throw DbError(QStringLiteral("%1: AD_BFRQ00 is not a date 'YYYYMMDD': '%2'").arg(proc, date));

    ProcedureKit::lockRow(db, QStringLiteral("SB_BF0000"), QStringLiteral("BFDH00"), number);
    lockScrapCards(db, number);
    const auto rows =
        selectRows(db,
                   QStringLiteral("SELECT b.BFID00, b.DAXXID, b.BFDBZ0, d.DAH000, d.SFYX00, d.BFRQ00 "
                                  "FROM SB_BF0000 b, SB_DA0000 d WHERE d.DAXXID(+) = b.DAXXID "
                                  "AND b.BFDH00 = :BFDH00 ORDER BY b.BFID00"),
                   {{QStringLiteral("BFDH00"), number}});
    if (rows.empty())
        throw DbError(QStringLiteral("报废单%1不存在！").arg(number));
    // The change line is dated on the posting day, and the record leaves the register on the scrap
    // date: neither may lie in a closed month of its store, or before one.
    for (const Row &store :
         selectRows(db,
                    QStringLiteral("SELECT DISTINCT d.CKBH00 FROM SB_BF0000 b, SB_DA0000 d "
                                   "WHERE d.DAXXID = b.DAXXID AND b.BFDH00 = :DH"),
                    {{QStringLiteral("DH"), number}}))
        if (const QString closed = HisDbInternal::closedPeriodRefusal(
                db, store.value(QStringLiteral("CKBH00")), QStringList{stampNow(db).date, date});
            !closed.isEmpty())
            throw DbError(closed);
    for (const Row &row : rows) {
        if (text(row, "BFDBZ0") != StatusOpenText)
            throw DbError(QStringLiteral("报废单%1已审核，不能再审核！").arg(number));
        if (text(row, "SFYX00") != QLatin1String("Y") || !isNull(row, "BFRQ00"))
            throw DbError(QStringLiteral("卡片号%1已报废或已处置，不能审核！").arg(text(row, "DAH000")));
    }
    // Each record still where its row takes it from: its change line leaves the books at the row's
    // department (SYKSBH), which the record must count at (cardStandsAt), not where a transfer, a
    // return or an issue has put it since the document was entered.
    if (const auto card = HisDbInternal::firstCardNotStanding(
            db,
            QStringLiteral("SELECT b.BFID00 AS ORD, b.DAXXID, b.SYKSBH AS PLACE FROM SB_BF0000 b "
                           "WHERE b.BFDH00 = :BFDH00 AND b.SYKSBH IS NOT NULL"),
            {{QStringLiteral("BFDH00"), number}}))
        throw DbError(QStringLiteral("卡片号%1已不在报废科室，不能审核！").arg(*card));
    const Stamp now = stampNow(db);
    const int posted =
        db.exec(QStringLiteral("UPDATE SB_BF0000 SET BFDBZ0 = '2', SHR000 = :SHR000, SHRQ00 = :RQ, "
                               "SHSJ00 = :SJ, JZXH00 = :JZXH00 WHERE BFDH00 = :BFDH00 AND BFDBZ0 = '1'"),
                {{QStringLiteral("SHR000"), user},
                 {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
                 {QStringLiteral("RQ"), now.date},
                 {QStringLiteral("SJ"), now.time},
                 {QStringLiteral("BFDH00"), number}});
    if (posted != int(rows.size()))
        throw DbError(QStringLiteral("报废单%1已审核，不能再审核！").arg(number));
    // Each record retires (HisDbInternal::retireRecord, for all the document's records at once).
    runForDocumentCards(
        db,
        {QStringLiteral("UPDATE SB_DA0000 SET BFRQ00 = :BFRQ00, SFYX00 = 'N' WHERE DAXXID IN "
                        "(SELECT b.DAXXID FROM SB_BF0000 b WHERE b.BFDH00 = :BFDH00) "
                        "AND COALESCE(SFYX00, 'Y') = 'Y' AND BFRQ00 IS NULL"),
         QStringLiteral("SELECT d.DAXXID FROM SB_DA0000 d WHERE d.DAXXID IN (SELECT b.DAXXID FROM "
                        "SB_BF0000 b WHERE b.BFDH00 = :BFDH00) AND d.BFRQ00 = :BFRQ00 AND d.SFYX00 = 'N'"),
         {{QStringLiteral("BFDH00"), number}, {QStringLiteral("BFRQ00"), date}}},
        "DAXXID",
        QStringLiteral("UPDATE SB_DA0000 SET BFRQ00 = :BFRQ00, SFYX00 = 'N' "
                       "WHERE DAXXID = :DAXXID AND COALESCE(SFYX00, 'Y') = 'Y' AND BFRQ00 IS NULL"),
        {QStringLiteral("DAXXID"), QStringLiteral("BFRQ00")}, rows,
        [&date](const Row &row) {
            return QVariantList{row.value(QStringLiteral("DAXXID")).toLongLong(), date};
        },
        [](const Row &row) {
            return QStringLiteral("资产档案%1不存在或已报废！")
                .arg(row.value(QStringLiteral("DAXXID")).toLongLong());
        });
    db.exec(QStringLiteral("UPDATE SB_SYKS00 SET SYZT00 = 'N', TYDH00 = :TYDH00, TYRQ00 = :TYRQ00, "
                           "TYSJ00 = :TYSJ00 WHERE SYZT00 = 'Y' AND DAXXID IN (SELECT b.DAXXID FROM "
                           "SB_BF0000 b WHERE b.BFDH00 = :BFDH00)"),
            {{QStringLiteral("TYDH00"), HisDbInternal::scrapEndedBy(number)},
             {QStringLiteral("BFDH00"), number},
             {QStringLiteral("TYRQ00"), now.date},
             {QStringLiteral("TYSJ00"), now.time}});
}

// SP_SB_GetKPH000(code) inside SQL.
void cardNumberFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *connection = static_cast<HisConnection *>(sqlite3_user_data(context));
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    try {
        const QString code = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
        const QByteArray result = HisDbInternal::nextCardNumber(*connection, code).toUtf8();
        sqlite3_result_text(context, result.constData(), int(result.size()), SQLITE_TRANSIENT);
    } catch (const DbError &e) {
        sqlite3_result_error(context, e.message().toUtf8().constData(), -1);
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

QString HisDbInternal::cardStandsAt(const QString &card, const QString &place)
{
    return QStringLiteral("(CASE WHEN NVL(%1.SFYX00, ' ') = 'Y' AND %1.BFRQ00 IS NULL AND "
                          "CASE WHEN NVL(%1.KCBZ00, ' ') IN ('1', '2') THEN %1.CFDD00 ELSE %1.SSBM00 END "
                          "= %2 THEN 1 ELSE 0 END = 1)")
        .arg(card, place);
}

std::optional<QString> HisDbInternal::firstCardNotStanding(HisConnection &db, const QString &lines,
                                                           const QVariantHash &params)
{
    // each line reaches its card by its key
    const auto first = ProcedureKit::firstRow(
        db,
        QStringLiteral("SELECT DAH000 FROM (SELECT l.ORD, (SELECT d.DAH000 FROM SB_DA0000 d WHERE d.DAXXID = "
                       "l.DAXXID) AS DAH000 FROM (%1) l WHERE NOT EXISTS (SELECT 1 FROM SB_DA0000 d WHERE "
                       "d.DAXXID = l.DAXXID AND %2) ORDER BY l.ORD) WHERE ROWNUM = 1")
            .arg(lines, cardStandsAt(QStringLiteral("d"), QStringLiteral("l.PLACE"))),
        params);
    if (!first)
        return std::nullopt;
    return text(*first, "DAH000");
}

QString HisDbInternal::storeRoomInUseRefusal(HisConnection &db, const QString &departments,
                                             const QVariantHash &params)
{
    const auto rooms = selectRows(db, StoreRoomUse::roomsSql(departments), params);
    if (rooms.empty())
        return QString();
    return StoreRoomUse::refusal(text(rooms.front(), "BMMC00"));
}

// Posts a transfer: every row '1' -> '2' with the reviewer and the review date and time; each asset
// moves to the in department (SSBM00, CFDD00), takes the in keeper, and the out department's share
// of its use passes to the in department (passSharesToInDepartments). Refused (a database error)
// unless every asset still stands in the out department.
void HisDbInternal::postTransfer(HisConnection &db, const QString &number, qint64 user, const Stamp *at)
{
    ProcedureKit::lockRow(db, QStringLiteral("SB_DB0000"), QStringLiteral("DBDH00"), number);
    lockTransferCards(db, number);
    const auto rows = selectRows(
        db,
        QStringLiteral(
            "SELECT t.DBID00, t.DAXXID, t.YKSBH0, t.XKSBH0, t.XBGR00, t.DBDBZ0, d.DAH000, d.SSBM00, "
            "d.CFDD00, d.SFYX00, d.BFRQ00 FROM SB_DB0000 t, SB_DA0000 d WHERE d.DAXXID(+) = t.DAXXID "
            "AND t.DBDH00 = :DBDH00 ORDER BY t.DBID00"),
        {{QStringLiteral("DBDH00"), number}});
    if (rows.empty())
        throw DbError(QStringLiteral("调拨单%1不存在！").arg(number));
    if (const QString closed =
            closedPeriodOfDocument(db,
                                   QStringLiteral("SELECT d.CKBH00, '' FROM SB_DB0000 t, SB_DA0000 d WHERE "
                                                  "d.DAXXID = t.DAXXID AND t.DBDH00 = :DH"),
                                   {{QStringLiteral("DH"), number}}, Depreciated::Ignored);
        !closed.isEmpty())
        throw DbError(closed);
    for (const Row &row : rows)
        if (text(row, "DBDBZ0") != StatusOpenText)
            throw DbError(QStringLiteral("调拨单%1已审核或已作废，不能再审核！").arg(number));
    // each asset still in use at its row's out department
    if (const auto card = HisDbInternal::firstCardNotStanding(
            db,
            QStringLiteral("SELECT t.DBID00 AS ORD, t.DAXXID, t.YKSBH0 AS PLACE FROM SB_DB0000 t "
                           "WHERE t.DBDH00 = :DBDH00"),
            {{QStringLiteral("DBDH00"), number}}))
        throw DbError(QStringLiteral("卡片号%1已不在调出科室，不能审核！").arg(*card));
    if (const QString storeRoom = HisDbInternal::storeRoomInUseRefusal(
            db, QStringLiteral("SELECT XKSBH0 FROM SB_DB0000 WHERE DBDH00 = :DBDH00"),
            {{QStringLiteral("DBDH00"), number}});
        !storeRoom.isEmpty())
        throw DbError(storeRoom);

    const Stamp now = moveStamp(db, at ? *at : stampNow(db),
                                QStringLiteral("SELECT DAXXID FROM SB_DB0000 WHERE DBDH00 = :DBDH00"),
                                {{QStringLiteral("DBDH00"), number}});
    const int posted = db.exec(QStringLiteral("UPDATE SB_DB0000 SET DBDBZ0 = '2', DBSPR0 = :DBSPR0, "
                                              "DBSPRQ = :RQ, DBSPSJ = :SJ, JZXH00 = :JZXH00 "
                                              "WHERE DBDH00 = :DBDH00 AND DBDBZ0 = '1'"),
                               {{QStringLiteral("DBSPR0"), user},
                                {QStringLiteral("JZXH00"), ProcedureKit::bookingNumber(db)},
                                {QStringLiteral("RQ"), now.date},
                                {QStringLiteral("SJ"), now.time},
                                {QStringLiteral("DBDH00"), number}});
    if (posted != int(rows.size()))
        throw DbError(QStringLiteral("调拨单%1已审核或已作废，不能再审核！").arg(number));
    // each card takes the in department and keeper of its own row of the transfer
    const QString rowOfCard =
        QStringLiteral("FROM SB_DB0000 t WHERE t.DBDH00 = :DBDH00 AND t.DAXXID = d.DAXXID)");
    runForDocumentCards(
        db,
        {QStringLiteral("UPDATE SB_DA0000 d SET SSBM00 = (SELECT t.XKSBH0 %1, CFDD00 = (SELECT t.XKSBH0 %1, "
                        "BGR000 = (SELECT t.XBGR00 %1 WHERE DAXXID IN (SELECT t.DAXXID FROM SB_DB0000 t "
                        "WHERE t.DBDH00 = :DBDH00) AND SSBM00 = (SELECT t.YKSBH0 %1")
             .arg(rowOfCard),
         QStringLiteral("SELECT d.DAXXID FROM SB_DA0000 d, SB_DB0000 t WHERE t.DAXXID = d.DAXXID "
                        "AND t.DBDH00 = :DBDH00 AND d.SSBM00 = t.XKSBH0 AND d.CFDD00 = t.XKSBH0"),
         {{QStringLiteral("DBDH00"), number}}},
        "DAXXID",
        QStringLiteral("UPDATE SB_DA0000 SET SSBM00 = :XKSBH0, CFDD00 = :XKSBH0, "
                       "BGR000 = :XBGR00 WHERE DAXXID = :DAXXID AND SSBM00 = :YKSBH0"),
        {QStringLiteral("DAXXID"), QStringLiteral("YKSBH0"), QStringLiteral("XKSBH0"),
         QStringLiteral("XBGR00")},
        rows,
        [](const Row &row) {
            return QVariantList{row.value(QStringLiteral("DAXXID")), row.value(QStringLiteral("YKSBH0")),
                                row.value(QStringLiteral("XKSBH0")), row.value(QStringLiteral("XBGR00"))};
        },
        naming(QStringLiteral("卡片号%1已不在调出科室，不能审核！")));
    // where each stood, for a cancel
    HisConnection::Batch stoodAt(
        db, QStringLiteral("UPDATE SB_DB0000 SET YCFDD0 = :YCFDD0 WHERE DBID00 = :DBID00"),
        {QStringLiteral("YCFDD0"), QStringLiteral("DBID00")},
        {rows.front().value(QStringLiteral("CFDD00")), rows.front().value(QStringLiteral("DBID00"))});
    for (const Row &row : rows)
        stoodAt.run({row.value(QStringLiteral("CFDD00")), row.value(QStringLiteral("DBID00"))});
    stoodAt.changed();
    passSharesToInDepartments(db, number, rows, now);
    // a share that joined the in department's own leaves one department fewer
    countUsingDepartments(db, number);
}

// The counter of a code lives in the sequence store, so a number is never handed out twice; a
// number already on a record (entered by hand) is skipped.
QString HisDbInternal::nextCardNumber(HisConnection &connection, const QString &assetCode)
{
    const QString code = TextUtil::delphiTrim(assetCode);
    if (code.isEmpty())
        throw DbError(QStringLiteral("SP_SB_GetKPH000: the asset-name code is empty"));
    if (code.size() + 4 > kMaxCardNumberLength)
        throw DbError(
            QStringLiteral("SP_SB_GetKPH000: the asset-name code '%1' is too long for a card number")
                .arg(code));
    const QString counter = QStringLiteral("SP_SB_GetKPH000$") + code;
    SequenceStore &sequences = connection.sequences();
    sequences.create(counter, 1);
    for (;;) {
        const qint64 serial = sequences.nextVal(counter);
        if (serial > kLastCardSerial)
            throw DbError::engine(
                DbError::Kind::Exhausted,
                QStringLiteral("SP_SB_GetKPH000: the card numbers of code %1 are used up").arg(code));
        const QString cardNo = code + QString::number(serial).rightJustified(4, QLatin1Char('0'));
        if (selectRows(connection, QStringLiteral("SELECT 1 FROM SB_DA0000 WHERE DAH000 = :DAH000"),
                       {{QStringLiteral("DAH000"), cardNo}})
                .empty())
            return cardNo;
    }
}

QStringList HisDbInternal::nextCardNumbers(HisConnection &connection, const QString &assetCode, int count)
{
    QStringList cards;
    if (count <= 0)
        return cards;
    // The first through the function itself: it checks the code and makes the code's counter
    // when it is missing, as each engine does.
    const QString code = TextUtil::delphiTrim(assetCode);
    const auto first =
        selectRows(connection, QStringLiteral("SELECT SP_SB_GetKPH000(:CODE) AS DAH000 FROM DUAL"),
                   {{QStringLiteral("CODE"), code}});
    cards << text(first.front(), "DAH000");
    const QString counter = QStringLiteral("SP_SB_GetKPH000$") + code;
    while (cards.size() < count) {
        const std::vector<qint64> serials = connection.sequences().nextValues(counter, count - cards.size());
        auto cardOf = [&code](qint64 serial) {
            return code + QString::number(serial).rightJustified(4, QLatin1Char('0'));
        };
        // numbers already on a record (entered by hand) are skipped
        QSet<QString> used;
        if (serials.front() <= kLastCardSerial) {
            const auto rows = selectRows(
                connection,
                QStringLiteral("SELECT DAH000 FROM SB_DA0000 WHERE DAH000 >= :LOW AND DAH000 <= :HIGH"),
                {{QStringLiteral("LOW"), cardOf(serials.front())},
                 {QStringLiteral("HIGH"), cardOf(std::min(serials.back(), kLastCardSerial))}});
            for (const Row &row : rows)
                used.insert(text(row, "DAH000"));
        }
        for (const qint64 serial : serials) {
            if (serial > kLastCardSerial)
                throw DbError::engine(
                    DbError::Kind::Exhausted,
                    QStringLiteral("SP_SB_GetKPH000: the card numbers of code %1 are used up").arg(code));
            const QString card = cardOf(serial);
            if (!used.contains(card))
                cards << card;
        }
    }
    return cards;
}

void HisDbInternal::registerStockProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_RKDSHRZ"), spSbRkdshrz);
    ProcedureRegistry::add(QStringLiteral("SP_SB_CKDSH"), spSbCkdsh);
    ProcedureRegistry::add(QStringLiteral("SP_SB_RKDSH_QX"), spSbRkdshQx);
    ProcedureRegistry::add(QStringLiteral("SP_SB_CKDSH_QX"), spSbCkdshQx);
    ProcedureRegistry::add(QStringLiteral("SP_SB_GXRCKFJ0"), spSbGxrckfj0);
    ProcedureRegistry::add(QStringLiteral("SP_SB_BFDCX0"), spSbBfdcx0);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DBDCX0"), spSbDbdcx0);
    ProcedureRegistry::add(QStringLiteral("SP_SB_DBDSH0"), spSbDbdsh0);
    ProcedureRegistry::add(QStringLiteral("SP_SB_THDSH"), spSbThdsh);
    ProcedureRegistry::add(QStringLiteral("SP_SB_TKDSH"), spSbTkdsh);
    ProcedureRegistry::add(QStringLiteral("SP_SB_KSWDDSH"), spSbKswddsh);
    ProcedureRegistry::add(QStringLiteral("SP_SB_BFDSH0"), spSbBfdsh0);
}

void HisDbInternal::registerStockFunctions(HisConnection &connection)
{
    const int rc = sqlite3_create_function_v2(connection.handle(), "SP_SB_GetKPH000", 1, SQLITE_UTF8,
                                              &connection, cardNumberFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw DbError(QStringLiteral("cannot register the function SP_SB_GetKPH000: %1")
                          .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}
