#include "RegisterInvariants.h"

#include "AssetArithmetic.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "Query.h"
#include "StoredProc.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>
#include <vector>

// The states of a record, as the postings and events leave them in SB_DA0000:
// - in the register: SFYX00 'Y' (or empty) and no scrap date BFRQ00; SFYX00 'N' is scrapped,
//   disposed or returned to the supplier, 'G' retired by a card change or voided with its receipt;
// - in a store room: in the register with KCBZ00 '1' or '2', the room in CFDD00;
// - in use: in the register with KCBZ00 '3' (issued, transferred, or created in use), its using
//   departments the active rows (SYZT00 'Y') of SB_SYKS00, its main department SSBM00;
// - KCBZ00 '4' left the hospital (returned to the supplier), '5' voided by a cancelled receipt.

namespace {

using Rows = std::vector<QVariantList>;

Rows readRows(HisConnection &db, const QString &sql, const QVariantHash &params = {})
{
    Query q(&db);
    q.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    Rows rows;
    rows.reserve(size_t(q.RecordCount()));
    const int columns = q.FieldCount();
    for (int r = 0; r < q.RecordCount(); ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << q.value(r, c);
        rows.push_back(row);
    }
    return rows;
}

QString text(const QVariant &v);

QVariant firstValue(HisConnection &db, const QString &sql)
{
    const Rows rows = readRows(db, sql);
    return rows.empty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

QString text(const QVariant &v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double) // a number as its decimal reads, without the binary noise
        return QString::number(v.toDouble(), 'g', 12);
    return v.toString().trimmed();
}

QString money(qint64 cents)
{
    return QString::number(Money::fromCents(cents), 'f', 2);
}

// A record as the rules read it.
struct Record
{
    qint64 id = 0;
    QString card;
    bool inRegister = false;
    bool inStore = false;
    bool inUse = false;
    QString state;
    qint64 valueCents = 0;
    QVariant department;      // SSBM00
    QVariant place;           // CFDD00
    QString asset;            // SBID00
    QString assetName;        // SBMC00
    QString depreciates;      // SHJSZJ: '1' it depreciates, '2' it does not
    QVariant departmentCount; // KSSYSL

    // Where the record counts in the books, wholly: a record in store at its store room, one in use
    // at its department (its using departments' shares only apportion its depreciation); nowhere
    // when it is out of the register.
    QString countsAt() const { return inStore ? text(place) : inUse ? text(department) : QString(); }
};

// The records a check looks at: every record, or only those of a list (the records a step touched).
struct Scope
{
    std::optional<QList<qint64>> records;

    // " and COLUMN in (...)" for a scope of some records, else nothing.
    QString only(const QString &column) const
    {
        if (!records)
            return QString();
        QStringList ids;
        for (qint64 id : *records)
            ids << QString::number(id); // numbers the program holds, not typed
        return QStringLiteral(" and %1 in (%2) ")
            .arg(column, ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(',')));
    }
};

std::vector<Record> readRecords(HisConnection &db, const Scope &scope = {})
{
    std::vector<Record> records;
    for (const QVariantList &row :
         readRows(db, QStringLiteral("select DAXXID, DAH000, SFYX00, BFRQ00, KCBZ00, YZ0000, SSBM00, CFDD00, "
                                     "SBID00, SBMC00, SHJSZJ, KSSYSL from SB_DA0000 where 1 = 1 %1 "
                                     "order by DAXXID")
                          .arg(scope.only(QStringLiteral("DAXXID"))))) {
        Record r;
        r.id = row.at(0).toLongLong();
        r.card = text(row.at(1));
        const QString valid = text(row.at(2));
        const QString stock = text(row.at(4));
        r.inRegister = (valid.isEmpty() || valid == QLatin1String("Y")) && text(row.at(3)).isEmpty() &&
                       stock != QLatin1String("5") && stock != QLatin1String("4");
        r.inStore = r.inRegister && (stock == QLatin1String("1") || stock == QLatin1String("2"));
        r.inUse = r.inRegister && stock == QLatin1String("3");
        r.state = r.inUse     ? QStringLiteral("in use")
                  : r.inStore ? QStringLiteral("in store")
                  : valid == QLatin1String("G")
                      ? QStringLiteral("retired")
                      : QStringLiteral("out of the register (SFYX00 '%1', KCBZ00 '%2', BFRQ00 '%3')")
                            .arg(valid, stock, text(row.at(3)));
        r.valueCents = Money::toCents(row.at(5));
        r.department = row.at(6);
        r.place = row.at(7);
        r.asset = text(row.at(8));
        r.assetName = text(row.at(9));
        r.depreciates = text(row.at(10));
        r.departmentCount = row.at(11);
        records.push_back(r);
    }
    return records;
}

QString cardOf(const Record &r)
{
    return QStringLiteral("card %1 (DAXXID %2, %3)").arg(r.card).arg(r.id).arg(r.state);
}

// Amounts: every amount of a record and of its using departments lies within the limit of amounts
// (Money::kLimitCents), which the windows and procedures that take one keep; the sums of the other
// rules then stay exact in cents.
QStringList amountsInRange(HisConnection &db, const Scope &scope)
{
    static const char *const columns[] = {"DJ0000", "AZFY00", "FJFY00", "YZ0000", "QCZJ00",
                                          "LJZJ00", "JZ0000", "XBJE00", "ZCJE00", "QTJFJE"};
    QStringList select;
    for (const char *column : columns)
        select << QLatin1String(column);
    QStringList violations;
    const auto checkRows = [&violations](const Rows &rows, const QStringList &names, const QString &what) {
        for (const QVariantList &row : rows)
            for (int c = 1; c < row.size(); ++c)
                if (!row.at(c).isNull() && !Money::inRange(row.at(c).toDouble()))
                    violations << QStringLiteral("%1 %2: %3 %4 lies beyond the limit of amounts")
                                      .arg(what, text(row.at(0)), names.at(c - 1), text(row.at(c)));
    };
    checkRows(readRows(db, QStringLiteral("select DAXXID, %1 from SB_DA0000 where 1 = 1 %2")
                               .arg(select.join(QStringLiteral(", ")), scope.only(QStringLiteral("DAXXID")))),
              select, QStringLiteral("record DAXXID"));
    checkRows(readRows(db, QStringLiteral("select SYKSID, FTJE00 from SB_SYKS00 where 1 = 1 %1")
                               .arg(scope.only(QStringLiteral("DAXXID")))),
              {QStringLiteral("FTJE00")}, QStringLiteral("using department SYKSID"));
    return violations;
}

} // namespace

QStringList RegisterInvariants::check(HisConnection &connection)
{
    QStringList violations = amountsInRange(connection, {});
    if (!violations.isEmpty())
        return violations; // the sums of the other rules would not fit
    violations << checkUsingDepartments(connection);
    violations << checkLastMoves(connection);
    violations << checkSuspensionStates(connection);
    violations << checkStock(connection);
    violations << checkStoreBooks(connection);
    violations << checkDepreciation(connection);
    violations << checkChangeLines(connection);
    violations << checkReceiptLines(connection);
    violations << checkMonthEnd(connection);
    violations << checkClosedMonths(connection);
    violations << checkPostedWhereTheyStood(connection);
    violations << checkCategorySummary(connection);
    violations << checkLatestReports(connection);
    return violations;
}

// Using departments.
// - A record in use has active using-department rows; their percents add up to 100 and their
//   amounts (FTJE00) to the record's value to the cent; no department stands twice; its main
//   department SSBM00 is one of them; its count of using departments KSSYSL is their number.
// - A record in a store room, retired, scrapped, disposed, returned or voided has no active
//   using-department row (it is in use nowhere); one in a store room has no main department.
namespace {

QStringList usingDepartments(HisConnection &connection, const Scope &scope)
{
    QStringList violations;
    const std::vector<Record> records = readRecords(connection, scope);
    QHash<qint64, Rows> active;
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, BMBH00, SYBFB0, FTJE00 from SB_SYKS00 "
                                             "where SYZT00 = 'Y' %1 order by DAXXID, SYKSID")
                                  .arg(scope.only(QStringLiteral("DAXXID")))))
        active[row.at(0).toLongLong()].push_back(row);

    for (const Record &r : records) {
        const Rows departments = active.value(r.id);
        if (!r.inUse) {
            if (!departments.empty()) {
                QStringList names;
                for (const QVariantList &d : departments)
                    names << text(d.at(1));
                violations << QStringLiteral("%1 has active using departments %2")
                                  .arg(cardOf(r), names.join(QLatin1Char(',')));
            }
            if (r.inStore && !r.department.isNull())
                violations
                    << QStringLiteral("%1 has the using department %2").arg(cardOf(r), text(r.department));
            continue;
        }
        if (departments.empty()) {
            violations << QStringLiteral("%1 has no active using department").arg(cardOf(r));
            continue;
        }
        qint64 percent = 0; // hundredths of a percent
        qint64 amount = 0;
        QSet<QString> seen;
        bool mainSeen = false;
        for (const QVariantList &d : departments) {
            percent += Money::toCents(d.at(2));
            amount = Money::add(amount, Money::toCents(d.at(3)));
            const QString department = text(d.at(1));
            if (seen.contains(department))
                violations
                    << QStringLiteral("%1 lists the using department %2 twice").arg(cardOf(r), department);
            seen.insert(department);
            mainSeen = mainSeen || department == text(r.department);
        }
        if (percent != 10000)
            violations << QStringLiteral("%1: the percents of its using departments add up to %2, not 100")
                              .arg(cardOf(r), money(percent));
        if (amount != r.valueCents)
            violations << QStringLiteral(
                              "%1: the amounts of its using departments add up to %2, its value is %3")
                              .arg(cardOf(r), money(amount), money(r.valueCents));
        if (!mainSeen)
            violations << QStringLiteral("%1: its department %2 is none of its using departments")
                              .arg(cardOf(r), text(r.department));
        if (r.departmentCount.isNull() ||
            qint64(departments.size()) * 100 != Money::toCents(r.departmentCount))
            violations << QStringLiteral("%1 counts %2 using departments (KSSYSL), %3 are in force")
                              .arg(cardOf(r), text(r.departmentCount))
                              .arg(departments.size());
    }
    return violations;
}

} // namespace

QStringList RegisterInvariants::checkUsingDepartments(HisConnection &connection)
{
    return usingDepartments(connection, {});
}

// The last document that moved a record decides where it stands: after a posted issue or transfer
// the record is in use and the receiving department is one of its using departments; after a
// posted return to the store it is in that store room. Documents are ordered as they were booked
// (their booking numbers JZXH00), a record's moves being posted one after the other. Moves without
// a booking number (written straight into the tables) are ordered by their posting stamp (date and
// time), those of one second in the only order the register allows: an issue takes a record from
// the store, a transfer moves one in use, a return brings it back to the store.
namespace {

QStringList lastMoves(HisConnection &connection, const Scope &scope)
{
    QStringList violations;
    struct Move
    {
        QVariant booking; // JZXH00
        QString stamp;
        int rank = 0; // within one second: the issue, then the transfer, then the return
        qint64 order = 0;
        QString kind;
        QString to;
        QString document;
    };
    QHash<qint64, Move> last;
    auto consider = [&last](qint64 record, const Move &move) {
        auto it = last.find(record);
        const bool later = it == last.end() || (!it->booking.isNull() && !move.booking.isNull()
                                                    ? it->booking.toLongLong() < move.booking.toLongLong()
                                                    : std::tie(it->stamp, it->rank, it->order) <
                                                          std::tie(move.stamp, move.rank, move.order));
        if (later)
            last.insert(record, move);
    };
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral(
                      "select distinct m.DAXXID, h.DJLX00, h.SYBM00, h.CKBH00, h.RZRQ00, h.RZSJ00, "
                      "h.RCKID0, h.RCKDH0, h.JZXH00 from SB_RCKMX0 m, SB_RCK000 h where h.RCKID0 = m.RCKID0 "
                      "and h.SHBZ00 = '2' and h.DJLX00 in ('3', '4') and m.DAXXID is not null %1")
                      .arg(scope.only(QStringLiteral("m.DAXXID")))))
        consider(row.at(0).toLongLong(),
                 {row.at(8), text(row.at(4)) + text(row.at(5)), text(row.at(1)) == QLatin1String("3") ? 0 : 2,
                  row.at(6).toLongLong(), text(row.at(1)),
                  text(row.at(1)) == QLatin1String("3") ? text(row.at(2)) : text(row.at(3)),
                  text(row.at(7))});
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, XKSBH0, DBSPRQ, DBSPSJ, DBID00, DBDH00, JZXH00 "
                                             "from SB_DB0000 where DBDBZ0 = '2' %1")
                                  .arg(scope.only(QStringLiteral("DAXXID")))))
        consider(row.at(0).toLongLong(),
                 {row.at(6), text(row.at(2)) + text(row.at(3)), 1, row.at(4).toLongLong(),
                  QStringLiteral("7"), text(row.at(1)), text(row.at(5))});

    QHash<qint64, QSet<QString>> active;
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, BMBH00 from SB_SYKS00 where SYZT00 = 'Y' %1")
                                  .arg(scope.only(QStringLiteral("DAXXID")))))
        active[row.at(0).toLongLong()].insert(text(row.at(1)));

    for (const Record &r : readRecords(connection, scope)) {
        if (!r.inRegister)
            continue;
        const auto it = last.constFind(r.id);
        if (it == last.cend())
            continue;
        const Move &move = *it;
        if (move.kind == QLatin1String("4")) {
            if (!r.inStore || text(r.place) != move.to)
                violations << QStringLiteral("%1 at %2: its last move, the return to store %3, took it to %4")
                                  .arg(cardOf(r), text(r.place), move.document, move.to);
        } else if (!r.inUse || !active.value(r.id).contains(move.to)) {
            violations << QStringLiteral("%1 (departments %2): its last move, %3 %4, took it to %5")
                              .arg(cardOf(r), QStringList(active.value(r.id).values()).join(QLatin1Char(',')),
                                   move.kind == QLatin1String("3") ? QStringLiteral("the issue")
                                                                   : QStringLiteral("the transfer"),
                                   move.document, move.to);
        }
    }
    return violations;
}

} // namespace

QStringList RegisterInvariants::checkLastMoves(HisConnection &connection)
{
    return lastMoves(connection, {});
}

// Suspensions. A record's use state follows its suspension periods (SB_TY0000): a valid record is
// suspended (SYZT00 '3') only while one of its periods is open (TYBZ00 '1'), and in use (SYZT00
// '2') only while none of its open periods was in force on the day it was written (CZRQ00: begun
// by then and ending later), for the refresh of the state that follows every such write would have
// suspended it. A period that begins after it was written leaves the record in use until the first
// refresh on or after that day. A valid record that is in use nowhere (in a store room) has no open
// period: none would end with its department's use, and an issue would put it in use with the
// period in force. A record retired by a card change or disposed of keeps what it had (its open
// periods went with the asset to its new card) and is not looked at.
namespace {

QStringList suspensionStates(HisConnection &connection, const Scope &scope)
{
    QStringList violations;
    const QString open = QStringLiteral("from SB_TY0000 t where t.DAXXID = d.DAXXID and t.TYBZ00 = '1'");
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select d.DAXXID, d.DAH000, d.SYZT00, (select min(t.TYID00) %1), (select "
                            "min(t.TYID00) %1 and t.TYKSRQ <= t.CZRQ00 and (t.TYJSRQ > t.CZRQ00 or "
                            "t.TYJSRQ is null)) from SB_DA0000 d where coalesce(d.SFYX00, 'Y') = 'Y' and "
                            "d.BFRQ00 is null and (d.SYZT00 in ('2', '3') or exists (select 1 %1)) %2 "
                            "order by d.DAXXID")
                 .arg(open, scope.only(QStringLiteral("d.DAXXID"))))) {
        const QString card = QStringLiteral("card %1 (DAXXID %2)").arg(text(row.at(1)), text(row.at(0)));
        const QString state = text(row.at(2));
        if (state == QLatin1String("3") && row.at(3).isNull())
            violations
                << QStringLiteral("%1 is suspended (SYZT00 '3') but has no open suspension period").arg(card);
        if (state == QLatin1String("2") && !row.at(4).isNull())
            violations << QStringLiteral("%1 is in use (SYZT00 '2') but its open suspension period TYID00 %2 "
                                         "was in force when it was written")
                              .arg(card, text(row.at(4)));
        if (state != QLatin1String("2") && state != QLatin1String("3"))
            violations << QStringLiteral("%1 is in use nowhere (SYZT00 '%2') but has the open suspension "
                                         "period TYID00 %3")
                              .arg(card, state, text(row.at(3)));
    }
    return violations;
}

} // namespace

QStringList RegisterInvariants::checkSuspensionStates(HisConnection &connection)
{
    return suspensionStates(connection, {});
}

// The stock: the cards in each store room (in the register, KCBZ00 '1' or '2', counted by their
// room CFDD00) are what the stock queries count: the assets in store (VW_KC_ZCKCS00, by store,
// count and amount, their value) and the stock that the issue takes from (vw_SB_DA0000_HZ, by room,
// count and count times price). A card in store stands in a store room,
// and that room is the store that keeps it (CKBH00, by which the assets in store list it).
QStringList RegisterInvariants::checkStock(HisConnection &connection)
{
    QStringList violations;
    struct Stock
    {
        qint64 count = 0;
        qint64 cents = 0;
    };
    QMap<QString, Stock> cards;  // at their price
    QMap<QString, Stock> values; // at their value
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral(
                      "select CFDD00, DJ0000, CKBH00, DAH000, DAXXID, YZ0000 from SB_DA0000 where KCBZ00 "
                      "in ('1', '2') and coalesce(SFYX00, 'Y') = 'Y' and BFRQ00 is null"))) {
        Stock &s = cards[text(row.at(0))];
        ++s.count;
        s.cents = Money::add(s.cents, Money::toCents(row.at(1)));
        Stock &v = values[text(row.at(0))];
        ++v.count;
        v.cents = Money::add(v.cents, Money::toCents(row.at(5)));
        if (text(row.at(2)) != text(row.at(0)))
            violations << QStringLiteral(
                              "card %1 (DAXXID %2, in store) stands in %3 but is kept by %4 (CKBH00)")
                              .arg(text(row.at(3)), text(row.at(4)), text(row.at(0)), text(row.at(2)));
    }
    QSet<QString> rooms;
    for (const QVariantList &row : readRows(connection, QStringLiteral("select KFBMBH from bm_sbkfb0")))
        rooms.insert(text(row.at(0)));
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        if (!rooms.contains(it.key()))
            violations << QStringLiteral("%1 cards in store stand in %2, which is no store room")
                              .arg(it.value().count)
                              .arg(it.key().isEmpty() ? QStringLiteral("no place") : it.key());

    auto compareWith = [&](const QString &what, const QString &sql, const QMap<QString, Stock> &held) {
        QMap<QString, Stock> listed;
        for (const QVariantList &row : readRows(connection, sql)) {
            Stock &s = listed[text(row.at(0))];
            s.count += qint64(row.at(1).toDouble());
            s.cents = Money::add(s.cents, Money::toCents(row.at(2)));
        }
        QSet<QString> places(rooms);
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            places.insert(it.key());
        for (auto it = listed.cbegin(); it != listed.cend(); ++it)
            places.insert(it.key());
        for (const QString &place : places) {
            const Stock c = held.value(place);
            const Stock l = listed.value(place);
            if (c.count != l.count || c.cents != l.cents)
                violations << QStringLiteral("store %1: the cards in store are %2 / %3, %4 lists %5 / %6")
                                  .arg(place)
                                  .arg(c.count)
                                  .arg(money(c.cents), what)
                                  .arg(l.count)
                                  .arg(money(l.cents));
        }
    };
    compareWith(QStringLiteral("the assets in store (VW_KC_ZCKCS00)"),
                QStringLiteral("select CKBH00, sum(KCSL00), sum(JE0000) from VW_KC_ZCKCS00 group by CKBH00"),
                values);
    compareWith(QStringLiteral("the stock to issue (vw_SB_DA0000_HZ)"),
                QStringLiteral("select CFDD00, sum(KCSL00), sum(KCSL00 * DJ0000) from vw_SB_DA0000_HZ "
                               "group by CFDD00"),
                cards);
    return violations;
}

namespace {

// The change lines of the assets (VW_SB_GDZCMX), each asset's in the order they were booked
// (JZXH00; those of an asset whose lines are not all numbered, by their stamps; the creation of a
// record created directly first, though a move of its booking date books it anew; the two lines of
// a move leave before they arrive). An asset is its first record and the cards a card change entered
// on it (YDAXID): the lines of its cards follow each other. A scope of records limits them to the
// assets of those records (all of their cards).
struct AssetLine
{
    qint64 asset = 0;
    QString card;
    int kind = 0;
    QString place;
    double quantity = 0;
    QVariant booking;
    QString stamp; // "YYYYMMDDHH:MM:SS"
    QString document;
};
QMap<qint64, std::vector<AssetLine>> assetLines(HisConnection &connection, const Scope &scope = {})
{
    QString cards;
    if (scope.records) {
        QList<qint64> ids;
        for (const QVariantList &row :
             readRows(connection,
                      QStringLiteral("select DAXXID from SB_DA0000 where nvl(YDAXID, DAXXID) in (select "
                                     "nvl(YDAXID, DAXXID) from SB_DA0000 where 1 = 1 %1)")
                          .arg(scope.only(QStringLiteral("DAXXID")))))
            ids << row.at(0).toLongLong();
        cards = Scope{ids}.only(QStringLiteral("l.DAXXID"));
    }
    QMap<qint64, std::vector<AssetLine>> lines;
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral(
                      "select nvl(d.YDAXID, d.DAXXID), d.DAH000, l.DJLX00, l.BDKS00, l.SL0000, l.JZXH00, "
                      "l.RZRQ00 || l.RZSJ00, l.RCKDH0, l.RCKID0 from VW_SB_GDZCMX l, SB_DA0000 d "
                      "where d.DAXXID = l.DAXXID %1")
                      .arg(cards))) {
        AssetLine line;
        line.asset = row.at(0).toLongLong();
        line.card = text(row.at(1));
        line.kind = row.at(2).toInt();
        line.place = text(row.at(3));
        line.quantity = row.at(4).toDouble();
        line.booking = row.at(5);
        line.stamp = text(row.at(6));
        line.document = text(row.at(7)).isEmpty() ? text(row.at(8)) : text(row.at(7));
        lines[line.asset].push_back(line);
    }
    for (std::vector<AssetLine> &history : lines) {
        const bool numbered = std::all_of(history.cbegin(), history.cend(),
                                          [](const AssetLine &l) { return !l.booking.isNull(); });
        std::stable_sort(history.begin(), history.end(), [numbered](const AssetLine &a, const AssetLine &b) {
            // a creation is its asset's first line, booked anew when its date moves
            if ((a.kind == 9) != (b.kind == 9))
                return a.kind == 9;
            if (numbered && a.booking.toLongLong() != b.booking.toLongLong())
                return a.booking.toLongLong() < b.booking.toLongLong();
            if (!numbered && a.stamp != b.stamp)
                return a.stamp < b.stamp;
            if (!numbered && a.booking.toLongLong() != b.booking.toLongLong())
                return a.booking.toLongLong() < b.booking.toLongLong();
            return a.quantity < b.quantity; // a move leaves before it arrives
        });
    }
    return lines;
}

} // namespace

// Depreciation.
// - At most one row per record, department, month and kind of row.
// - A month's rows add up to the record: their accumulated amounts (LJZJJE) to the record's
//   accumulated depreciation after the month, their values (TQYZ00) to the value it had at the
//   month's end (its value now, or the value before the first value change booked after the
//   month's end, SB_ZCZJTZ.YYZ000), each row's net value (ZJHJZ0) its value less its accumulated
//   amount, and each department's row carries its share of the value and of the accumulated amount
//   alike (to a cent a row). The record's accumulated depreciation after a month is the one after
//   its month before with rows plus the month's amounts, or the month's amounts alone after a
//   re-depreciation between the two runs (by their stamps); after its latest month it is the
//   record's LJZJ00, unless a re-depreciation came since.
// - Net value JZ0000 = value − accumulated, never below the residual value (JCZL00 percent of the
//   value) once the record has depreciated.
// - Each month that has depreciation rows (computed, or closed since) covers every record that was
//   in use at its end: a record booked before the month that depreciates (SHJSZJ '1', a value, a
//   monthly rate and a life) and had something left to depreciate before it, one of whose using
//   departments' rows was in force at the month's end (begun before it, DJRQ00/DJSJ00, or without
//   that stamp) and is in force still or has ended since (TYRQ00/TYSJ00: scrapped, disposed of,
//   returned, moved, changed to a new card after the month), has rows of the month, one charged to
//   that row's department. (A cancel that would put a row back in force as though it had never
//   ended is refused once a month since has been computed. A re-depreciation since deleted the
//   rows.)
// - An asset is depreciated under one card a month: no two records of one asset (the first record
//   YDAXID and the cards a card change entered on it) have rows of the same month.
// - A month charges a record only where it stood in the month by its change lines: where it stood
//   at the month's end, or the department it left within the month; never a record that stood in a
//   store room at the month's end and at no department in it, whenever the month was run.
namespace {

// "YYYYMM01" of the month after the given one: its end, as the stamps compare.
QString monthEndStamp(int year, int month)
{
    return QStringLiteral("%1%2")
               .arg(month == 12 ? year + 1 : year, 4, 10, QLatin1Char('0'))
               .arg(month == 12 ? 1 : month + 1, 2, 10, QLatin1Char('0')) +
           QStringLiteral("01");
}

// A stamp "YYYYMMDDHH:MM:SS" of a date and a time column; empty without a date.
QString stampOf(const QVariant &date, const QVariant &time)
{
    return text(date).isEmpty() ? QString() : text(date) + text(time);
}

// A change of a record's value (SB_ZCZJTZ: the value, life and rate before it; a re-depreciation
// restarts its depreciation) or of its method (SB_ZJTZ00: the rate before it).
struct RecordChange
{
    QString stamp;
    qint64 booking = 0;
    qint64 id = 0;
    bool method = false;
    bool restarts = false;
    std::optional<qint64> value;
    std::optional<double> life;
    std::optional<double> rate;
};
// Each record's changes in the order of their booking.
using RecordChanges = QHash<qint64, std::vector<RecordChange>>;

RecordChanges recordChanges(HisConnection &connection, const Scope &scope)
{
    auto optionalNumber = [](const QVariant &v) {
        return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble());
    };
    RecordChanges changes;
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, CZRQ00, CZSJ00, JZXH00, ZJID00, YYZ000, YSYNX0, "
                                             "YYZJL0, TZLX00 from SB_ZCZJTZ where CZRQ00 is not null %1")
                                  .arg(scope.only(QStringLiteral("DAXXID")))))
        changes[row.at(0).toLongLong()].push_back(
            {stampOf(row.at(1), row.at(2)), row.at(3).toLongLong(), row.at(4).toLongLong(), false,
             text(row.at(8)) == QLatin1String("2"),
             row.at(5).isNull() ? std::optional<qint64>() : std::optional<qint64>(Money::toCents(row.at(5))),
             optionalNumber(row.at(6)), optionalNumber(row.at(7))});
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, CZRQ00, CZSJ00, TZID00, YZJL00 from SB_ZJTZ00 "
                                             "where CZRQ00 is not null %1")
                                  .arg(scope.only(QStringLiteral("DAXXID")))))
        changes[row.at(0).toLongLong()].push_back({stampOf(row.at(1), row.at(2)), 0, row.at(3).toLongLong(),
                                                   true, false, std::nullopt, std::nullopt,
                                                   optionalNumber(row.at(4))});
    for (auto &list : changes)
        std::sort(list.begin(), list.end(), [](const RecordChange &a, const RecordChange &b) {
            return std::tie(a.stamp, a.booking, a.id) < std::tie(b.stamp, b.booking, b.id);
        });
    return changes;
}

// The first of the value changes after a month's end in the order they were booked (their booking
// numbers JZXH00; their stamps where one has none, written straight into the table), whatever
// their stamps say of each other; the first change of method (which has no booking number) by its
// stamp.
std::pair<const RecordChange *, const RecordChange *> firstChangesAfter(const std::vector<RecordChange> &list,
                                                                        const QString &end)
{
    bool numbered = true;
    for (const RecordChange &c : list)
        if (!c.method && c.stamp >= end && c.booking == 0)
            numbered = false;
    const RecordChange *firstValue = nullptr;
    const RecordChange *firstMethod = nullptr;
    for (const RecordChange &c : list) { // in the order of their stamps
        if (c.stamp < end)
            continue;
        if (c.method && !firstMethod)
            firstMethod = &c;
        if (!c.method && (!firstValue || (numbered && c.booking < firstValue->booking)))
            firstValue = &c;
    }
    return {firstValue, firstMethod};
}

// What a record was at a month's end (its stamp "YYYYMM01" of the month after), as the month's run
// charges it: its value, life and rate now unless changed since; the first value change booked
// after the end (in the order of booking) gives back its value, life and rate before it, the first
// change of method its rate when that came earlier.
struct AtEnd
{
    qint64 value = 0;
    double life = 0;
    double rate = 0;
};
AtEnd atMonthEnd(const RecordChanges &changes, qint64 record, const QString &end, AtEnd now)
{
    const auto found = changes.constFind(record);
    if (found == changes.cend())
        return now;
    const auto [firstValue, firstMethod] = firstChangesAfter(*found, end);
    if (firstValue) {
        now.value = firstValue->value.value_or(now.value);
        now.life = firstValue->life.value_or(now.life);
        now.rate = firstValue->rate.value_or(now.rate);
    }
    if (firstMethod && (!firstValue || firstMethod->stamp < firstValue->stamp))
        now.rate = firstMethod->rate.value_or(now.rate);
    return now;
}

QStringList monthsCoverTheirUse(HisConnection &connection, const Scope &scope, const RecordChanges &changes)
{
    QStringList violations;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select nvl(d.YDAXID, d.DAXXID), g.TQNF00, g.TQYF00, count(distinct g.DAXXID) "
                            "from SB_GDZCZJ g, SB_DA0000 d where d.DAXXID = g.DAXXID and "
                            "nvl(g.TQBZ00, '1') <> '3' %1 group by nvl(d.YDAXID, d.DAXXID), g.TQNF00, "
                            "g.TQYF00 having count(distinct g.DAXXID) > 1")
                 .arg(scope.only(QStringLiteral("d.DAXXID")))))
        violations << QStringLiteral("the asset of DAXXID %1 is depreciated under %2 cards in %3/%4")
                          .arg(text(row.at(0)), text(row.at(3)), text(row.at(1)), text(row.at(2)));

    struct Month
    {
        int year = 0;
        int month = 0;
    };
    std::vector<Month> months;
    for (const QVariantList &row : readRows(
             connection, QStringLiteral("select distinct TQNF00, TQYF00 from SB_GDZCZJ where nvl(TQBZ00, "
                                        "'1') <> '3' order by TQNF00, TQYF00")))
        months.push_back({row.at(0).toInt(), row.at(1).toInt()});
    if (months.empty())
        return violations;

    // each record's months: their departments and amounts
    QHash<qint64, QMap<int, QPair<QSet<QString>, qint64>>> charged;
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, TQNF00 * 12 + TQYF00 - 1, TQKS00, "
                                             "nvl(BYZJE0, 0) + nvl(BYBTJE, 0) from SB_GDZCZJ where "
                                             "nvl(TQBZ00, '1') <> '3' %1")
                                  .arg(scope.only(QStringLiteral("DAXXID"))))) {
        auto &month = charged[row.at(0).toLongLong()][row.at(1).toInt()];
        month.first.insert(text(row.at(2)));
        month.second += Money::toCents(row.at(3));
    }
    // the day of a re-depreciation of each record, the latest
    QHash<qint64, QString> redepreciated;
    for (const QVariantList &row : readRows(
             connection, QStringLiteral("select DAXXID, max(CZRQ00) from SB_ZCZJTZ where TZLX00 = '2' %1 "
                                        "group by DAXXID")
                             .arg(scope.only(QStringLiteral("DAXXID")))))
        redepreciated.insert(row.at(0).toLongLong(), text(row.at(1)));

    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select s.DAXXID, d.DAH000, s.BMBH00, s.DJRQ00, s.DJSJ00, s.TYRQ00, s.TYSJ00, "
                            "d.RZRQ00, d.YZ0000, d.YZJL00, d.JCZL00, d.SYNX00, d.LJZJ00 from SB_SYKS00 s, "
                            "SB_DA0000 d where d.DAXXID = s.DAXXID and (s.SYZT00 = 'Y' or s.TYRQ00 is not "
                            "null) and d.SHJSZJ = '1' %1 order by s.DAXXID, s.SYKSID")
                 .arg(scope.only(QStringLiteral("s.DAXXID"))))) {
        const qint64 id = row.at(0).toLongLong();
        const QString began = text(row.at(3)).isEmpty() ? QString() : text(row.at(3)) + text(row.at(4));
        // a row in force now has not ended: after every month's end
        const QString ended =
            text(row.at(5)).isEmpty() ? QStringLiteral("9") : text(row.at(5)) + text(row.at(6));
        const QString booked = text(row.at(7));
        const AtEnd now{Money::toCents(row.at(8)), row.at(11).toDouble(), row.at(9).toDouble()};
        const qint64 residualNow = AssetArithmetic::residualCents(now.value, row.at(10).toDouble());
        const auto &months_ = charged.value(id);
        for (const Month &m : months) {
            // as the month's run charges it: at what the record was at the month's end
            const AtEnd at = atMonthEnd(changes, id, monthEndStamp(m.year, m.month), now);
            if (at.value <= 0 || !(at.rate > 0) || AssetArithmetic::lifeMonths(at.life) <= 0)
                continue;
            const qint64 residual = AssetArithmetic::residualCents(at.value, row.at(10).toDouble());
            const QString start = QStringLiteral("%1%2")
                                      .arg(m.year, 4, 10, QLatin1Char('0'))
                                      .arg(m.month, 2, 10, QLatin1Char('0')) +
                                  QStringLiteral("01");
            const QString end = monthEndStamp(m.year, m.month);
            if (booked.isEmpty() || booked >= start || !(began.isEmpty() || began < end) || ended < end)
                continue;
            if (redepreciated.contains(id) && redepreciated.value(id) >= end)
                continue;
            const int serial = m.year * 12 + m.month - 1;
            qint64 since = 0; // the amounts of the month and after
            for (auto it = months_.lowerBound(serial); it != months_.cend(); ++it)
                since += it->second;
            const qint64 before = Money::toCents(row.at(12)) - since;
            if (at.value - residual - before <= 0 || now.value - residualNow - before <= 0)
                continue;
            const QString useRow = ended == QLatin1String("9") ? QStringLiteral("its row in force still")
                                                               : QStringLiteral("its row ended ") + ended;
            const auto it = months_.constFind(serial);
            if (it == months_.cend())
                violations << QStringLiteral("card %1 (DAXXID %2) was in use at department %3 at the end of "
                                             "%4/%5 (%6), but the month has no row of it")
                                  .arg(text(row.at(1)))
                                  .arg(id)
                                  .arg(text(row.at(2)))
                                  .arg(m.year)
                                  .arg(m.month)
                                  .arg(useRow);
            else if (!it->first.contains(text(row.at(2))))
                violations << QStringLiteral("card %1 (DAXXID %2) was in use at department %3 at the end of "
                                             "%4/%5 (%6), but the month charged %7")
                                  .arg(text(row.at(1)))
                                  .arg(id)
                                  .arg(text(row.at(2)))
                                  .arg(m.year)
                                  .arg(m.month)
                                  .arg(useRow, QStringList(it->first.cbegin(), it->first.cend())
                                                   .join(QLatin1Char(',')));
        }
    }
    return violations;
}

QStringList monthsAddUpToTheRecord(HisConnection &connection, const Scope &scope,
                                   const RecordChanges &changes)
{
    struct Row
    {
        QString department;
        qint64 value = 0;
        qint64 accumulated = 0;
        qint64 net = 0;
    };
    struct Month
    {
        int year = 0;
        int month = 0;
        QString run; // the stamp of the run that wrote it
        qint64 value = 0;
        qint64 amount = 0;
        qint64 accumulated = 0;
        std::vector<Row> rows;
    };
    QHash<qint64, QMap<int, Month>> months;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, nvl(BYZJE0, 0) + nvl(BYBTJE, 0), "
                            "LJZJJE, ZJHJZ0, TQRQ00, TQSJ00 from SB_GDZCZJ where nvl(TQBZ00, '1') <> '3' %1")
                 .arg(scope.only(QStringLiteral("DAXXID"))))) {
        Month &m = months[row.at(0).toLongLong()][row.at(1).toInt() * 12 + row.at(2).toInt() - 1];
        m.year = row.at(1).toInt();
        m.month = row.at(2).toInt();
        m.run = qMax(m.run, stampOf(row.at(8), row.at(9)));
        const Row r{text(row.at(3)), Money::toCents(row.at(4)), Money::toCents(row.at(6)),
                    Money::toCents(row.at(7))};
        m.value += r.value;
        m.amount += Money::toCents(row.at(5));
        m.accumulated += r.accumulated;
        m.rows.push_back(r);
    }
    if (months.isEmpty())
        return {};

    // whether a re-depreciation lies between two stamps: 0 none, 1 strictly between, 2 at either end
    auto restartBetween = [&changes](qint64 record, const QString &from, const QString &to) {
        int found = 0;
        for (const RecordChange &c : changes.value(record))
            if (c.restarts && c.stamp >= from && (to.isEmpty() || c.stamp <= to))
                found = std::max(found, c.stamp == from || c.stamp == to ? 2 : 1);
        return found;
    };

    QStringList violations;
    for (const QVariantList &record : readRows(
             connection, QStringLiteral("select DAXXID, DAH000, YZ0000, LJZJ00 from SB_DA0000 where 1 = 1 "
                                        "%1 order by DAXXID")
                             .arg(scope.only(QStringLiteral("DAXXID"))))) {
        const qint64 id = record.at(0).toLongLong();
        const auto found = months.constFind(id);
        if (found == months.cend())
            continue;
        const QString card = QStringLiteral("card %1 (DAXXID %2)").arg(text(record.at(1))).arg(id);
        const Month *before = nullptr;
        for (const Month &m : *found) {
            const QString month = QStringLiteral("%1, %2/%3").arg(card).arg(m.year).arg(m.month);
            const qint64 value =
                atMonthEnd(changes, id, monthEndStamp(m.year, m.month), {Money::toCents(record.at(2)), 0, 0})
                    .value;
            if (m.value != value)
                violations << QStringLiteral("%1: its rows' values add up to %2, the record's value at the "
                                             "month's end was %3")
                                  .arg(month, money(m.value), money(value));
            for (const Row &r : m.rows) {
                if (r.net != r.value - r.accumulated)
                    violations << QStringLiteral(
                                      "%1, department %2: net value %3, but value %4 − accumulated "
                                      "%5")
                                      .arg(month, r.department, money(r.net), money(r.value),
                                           money(r.accumulated));
                // its share of the accumulated amount is its share of the value, to a cent a row
                const __int128 off = __int128(r.accumulated) * m.value - __int128(m.accumulated) * r.value;
                if (m.value > 0 && (off < 0 ? -off : off) > __int128(m.value) * qint64(m.rows.size()))
                    violations << QStringLiteral(
                                      "%1, department %2: accumulated %3 of %4 for a value of %5 of "
                                      "%6, not its share")
                                      .arg(month, r.department, money(r.accumulated), money(m.accumulated),
                                           money(r.value), money(m.value));
            }
            if (before) {
                const int restart = restartBetween(id, before->run, m.run);
                const qint64 goesOn = before->accumulated + m.amount;
                if (!(restart != 1 && m.accumulated == goesOn) &&
                    !(restart != 0 && m.accumulated == m.amount))
                    violations << QStringLiteral(
                                      "%1: its rows' accumulated amounts add up to %2, the record's "
                                      "after %3/%4 was %5 and the month's amounts are %6%7")
                                      .arg(month, money(m.accumulated))
                                      .arg(before->year)
                                      .arg(before->month)
                                      .arg(money(before->accumulated), money(m.amount),
                                           restart ? QStringLiteral(" (re-depreciated between the runs)")
                                                   : QString());
            }
            before = &m;
        }
        if (before && restartBetween(id, before->run, QString()) == 0 &&
            before->accumulated != Money::toCents(record.at(3)))
            violations << QStringLiteral("%1: its rows of %2/%3, its latest month, add up to an accumulated "
                                         "%4, the record's is %5")
                              .arg(card)
                              .arg(before->year)
                              .arg(before->month)
                              .arg(money(before->accumulated), money(Money::toCents(record.at(3))));
    }
    return violations;
}

// Each month's rows of a record charge it only where it stood in that month, as the asset's change
// lines tell (in the order booked, those dated before the month's end): at the department where it
// stood at the month's end, or, for one that left use within the month (returned, scrapped,
// disposed of), at the department it left. A record that stood in a store room at the month's end,
// or nowhere, and at no department in the month is charged nothing, however soon after the month
// it went into use and whenever the month was run. (A department counts the record wholly, and is
// one of its using departments, whose shares the month's rows follow.) An asset of which the books
// have no line (written straight into the tables) is not compared; one whose first line brings it
// nowhere stood, before it, where that line finds it.
QStringList monthsChargedWhereTheyStood(HisConnection &connection, const Scope &scope)
{
    QHash<qint64, QMap<int, QSet<QString>>> charged; // record -> month -> departments
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, TQNF00 * 12 + TQYF00 - 1, TQKS00 from SB_GDZCZJ "
                                             "where nvl(TQBZ00, '1') <> '3' %1")
                                  .arg(scope.only(QStringLiteral("DAXXID")))))
        charged[row.at(0).toLongLong()][row.at(1).toInt()].insert(text(row.at(2)));
    if (charged.isEmpty())
        return {};
    QSet<QString> storeRooms;
    for (const QVariantList &row : readRows(connection, QStringLiteral("select KFBMBH from bm_sbkfb0")))
        storeRooms.insert(text(row.at(0)));
    const QMap<qint64, std::vector<AssetLine>> lines = assetLines(connection, scope);

    QStringList violations;
    for (const QVariantList &record : readRows(
             connection, QStringLiteral("select DAXXID, nvl(YDAXID, DAXXID), DAH000 from SB_DA0000 where "
                                        "1 = 1 %1 order by DAXXID")
                             .arg(scope.only(QStringLiteral("DAXXID"))))) {
        const auto months = charged.constFind(record.at(0).toLongLong());
        const auto history = lines.constFind(record.at(1).toLongLong());
        if (months == charged.cend() || history == lines.cend())
            continue;
        for (auto m = months->cbegin(); m != months->cend(); ++m) {
            const int year = m.key() / 12;
            const int month = m.key() % 12 + 1;
            const QString start = QStringLiteral("%1%2")
                                      .arg(year, 4, 10, QLatin1Char('0'))
                                      .arg(month, 2, 10, QLatin1Char('0')) +
                                  QStringLiteral("01");
            const QString end = monthEndStamp(year, month);
            // a record written into the register without the line that brought it in stood where
            // its first line finds it
            std::optional<QString> at;
            if (history->front().quantity <= 0)
                at = history->front().place;
            auto apply = [&at](const AssetLine &line) {
                if (line.quantity < 0)
                    at.reset();
                else if (line.quantity > 0)
                    at = line.place;
            };
            for (const AssetLine &line : *history)
                if (line.stamp.left(8) < start)
                    apply(line);
            auto atDepartment = [&at, &storeRooms] { return at && !storeRooms.contains(*at); };
            std::optional<QString> lastDepartment = atDepartment() ? at : std::nullopt;
            for (const AssetLine &line : *history)
                if (line.stamp.left(8) >= start && line.stamp.left(8) < end) {
                    apply(line);
                    if (atDepartment())
                        lastDepartment = at;
                }
            const QStringList departments(m->cbegin(), m->cend());
            const QString what = QStringLiteral("card %1 (DAXXID %2), %3/%4 charged at %5")
                                     .arg(text(record.at(2)), text(record.at(0)))
                                     .arg(year)
                                     .arg(month)
                                     .arg(departments.join(QLatin1Char(',')));
            if (atDepartment()) {
                if (!m->contains(*at))
                    violations << QStringLiteral("%1: it stood at %2 at the month's end, by its change lines")
                                      .arg(what, *at);
            } else if (lastDepartment) {
                if (!m->contains(*lastDepartment))
                    violations << QStringLiteral("%1: it left %2 within the month, by its change lines")
                                      .arg(what, *lastDepartment);
            } else {
                violations << QStringLiteral("%1: it stood %2 at the month's end and at no department in the "
                                             "month, by its change lines")
                                  .arg(what, at ? QStringLiteral("in store room %1").arg(*at)
                                                : QStringLiteral("nowhere"));
            }
        }
    }
    return violations;
}

QStringList depreciation(HisConnection &connection, const Scope &scope)
{
    QStringList violations;
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select DAXXID, TQKS00, TQNF00, TQYF00, TQBZ00, count(*) from SB_GDZCZJ "
                                 "where 1 = 1 %1 group by DAXXID, TQKS00, TQNF00, TQYF00, TQBZ00 "
                                 "having count(*) > 1")
                      .arg(scope.only(QStringLiteral("DAXXID")))))
        violations << QStringLiteral("DAXXID %1 has %2 depreciation rows for department %3 in %4/%5")
                          .arg(text(row.at(0)), text(row.at(5)), text(row.at(1)), text(row.at(2)),
                               text(row.at(3)));

    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select DAXXID, DAH000, YZ0000, LJZJ00, JZ0000, JCZL00, SFYX00, BFRQ00, "
                                 "KCBZ00 from SB_DA0000 where 1 = 1 %1 order by DAXXID")
                      .arg(scope.only(QStringLiteral("DAXXID"))))) {
        const qint64 id = row.at(0).toLongLong();
        const QString card = QStringLiteral("card %1 (DAXXID %2)").arg(text(row.at(1))).arg(id);
        const QString valid = text(row.at(6));
        const bool inRegister = (valid.isEmpty() || valid == QLatin1String("Y")) &&
                                text(row.at(7)).isEmpty() && text(row.at(8)) != QLatin1String("5");
        const qint64 value = Money::toCents(row.at(2));
        const qint64 accumulated = Money::toCents(row.at(3));
        if (inRegister && !row.at(4).isNull() && Money::toCents(row.at(4)) != value - accumulated)
            violations << QStringLiteral("%1: net value %2, but value %3 − accumulated %4 = %5")
                              .arg(card, money(Money::toCents(row.at(4))), money(value), money(accumulated),
                                   money(value - accumulated));
        if (inRegister && accumulated > 0) {
            const qint64 residual = Money::toCents(double(value) * row.at(5).toDouble() / 10000.0);
            if (value - accumulated < residual)
                violations << QStringLiteral("%1: net value %2 below its residual value %3")
                                  .arg(card, money(value - accumulated), money(residual));
        }
    }
    const RecordChanges changes = recordChanges(connection, scope);
    violations << monthsAddUpToTheRecord(connection, scope, changes);
    violations << monthsCoverTheirUse(connection, scope, changes);
    violations << monthsChargedWhereTheyStood(connection, scope);
    return violations;
}

} // namespace

QStringList RegisterInvariants::checkDepreciation(HisConnection &connection)
{
    return depreciation(connection, {});
}

QStringList RegisterInvariants::checkRecords(HisConnection &connection, const QList<qint64> &records)
{
    const Scope scope{records};
    QStringList violations = amountsInRange(connection, scope);
    if (!violations.isEmpty())
        return violations;
    violations << usingDepartments(connection, scope);
    violations << lastMoves(connection, scope);
    violations << suspensionStates(connection, scope);
    violations << depreciation(connection, scope);
    return violations;
}

// The change lines (VW_SB_GDZCMX), which every ledger and summary adds up (a summary's closing is
// its opening plus the period's lines, so the closing up to now is the sum of every line), agree
// with the cards by the one rule of places: a record counts wholly at one place, a record in store
// at its store room (CFDD00), one in use at its department (SSBM00; a shared asset counted once,
// at its department, its using departments' shares apportioning only its depreciation). At each
// place the quantity of its lines is the number of records counted there and their amount the
// records' value (YZ0000): the lines carry the value an asset had when it moved, and every change
// of its value (a value change, a card change that gave it a new value) is a line where it counted
// then. For the whole hospital, the quantity of every line is the number of records in the
// register. Every line has a place that has a name (the department reports list places by name).
// The ledgers and the cross-tabs leave out the lines of records off the books (SFYX00 'G'), which
// therefore add up to nothing at each place.
QStringList RegisterInvariants::checkChangeLines(HisConnection &connection)
{
    QStringList violations;
    for (const QVariantList &row : readRows(
             connection, QStringLiteral("select BDKS00, sum(SL0000), sum(ZJE000) from VW_SB_GDZCMX where "
                                        "SFYX00 = 'G' group by BDKS00")))
        if (Money::toCents(row.at(1)) != 0 || Money::toCents(row.at(2)) != 0)
            violations << QStringLiteral(
                              "%1: the ledgers leave out change lines of %2 units, %3 (SFYX00 'G')")
                              .arg(text(row.at(0)), money(Money::toCents(row.at(1))),
                                   money(Money::toCents(row.at(2))));
    for (const QVariantList &row : readRows(
             connection, QStringLiteral("select DJLX00, count(*), min(DAH000), min(BDKS00) from VW_SB_GDZCMX "
                                        "where BDKSMC is null group by DJLX00")))
        violations << QStringLiteral("%1 change lines of kind %2 have a place without a name (%3), card %4 "
                                     "among them: the department reports leave them out")
                          .arg(text(row.at(1)), text(row.at(0)),
                               text(row.at(3)).isEmpty() ? QStringLiteral("none") : text(row.at(3)),
                               text(row.at(2)));
    QSet<QString> rooms;
    for (const QVariantList &row : readRows(connection, QStringLiteral("select KFBMBH from bm_sbkfb0")))
        rooms.insert(text(row.at(0)));
    struct Figures
    {
        qint64 quantity = 0; // hundredths
        qint64 cents = 0;
    };
    QMap<QString, Figures> lines;
    qint64 total = 0;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select BDKS00, sum(SL0000), sum(ZJE000) from VW_SB_GDZCMX group by BDKS00"))) {
        Figures &f = lines[text(row.at(0))];
        f.quantity += Money::toCents(row.at(1));
        f.cents = Money::add(f.cents, Money::toCents(row.at(2)));
        total += Money::toCents(row.at(1));
    }
    QMap<QString, Figures> cards;
    qint64 inRegister = 0;
    for (const Record &r : readRecords(connection)) {
        if (!r.inRegister)
            continue;
        inRegister += 100;
        if (r.inStore || r.inUse) {
            Figures &f = cards[r.countsAt()];
            f.quantity += 100;
            f.cents = Money::add(f.cents, r.valueCents);
        }
    }
    QSet<QString> places;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        places.insert(it.key());
    for (auto it = cards.cbegin(); it != cards.cend(); ++it)
        places.insert(it.key());
    for (const QString &place : places) {
        const Figures l = lines.value(place);
        const Figures c = cards.value(place);
        const QString what = rooms.contains(place) ? QStringLiteral("store") : QStringLiteral("department");
        if (l.quantity != c.quantity)
            violations << QStringLiteral("%1 %2: its change lines add up to %3 units, %4 records stand there")
                              .arg(what, place, money(l.quantity), money(c.quantity));
        else if (l.cents != c.cents)
            violations << QStringLiteral(
                              "%1 %2: its change lines add up to %3, the records there are worth %4")
                              .arg(what, place, money(l.cents), money(c.cents));
    }
    if (total != inRegister)
        violations << QStringLiteral("the change lines add up to %1 units, the register holds %2 records")
                          .arg(money(total), money(inRegister));
    return violations;
}

// Receipt lines: every posted receipt line (kind '1', posted, a line 'Z') brought in records
// worth exactly its amount ZJE000, as its document, its print and its payment notice say: a line of
// units one record per unit at its price, a line of the area category one record of the whole
// line. The line's records are those its posting made: of the line (RCMXID), not voided by a
// cancelled posting (KCBZ00 not '5'), not made by a card change (which gives the new card the line
// too, YDAXID set). Each counts at the value it was made with: a record's value changes afterwards
// only by its value changes (SB_ZCZJTZ, from YYZ000 to XYZ000; the new value a card change gives is
// booked on the new card, and the card it retired keeps the value it had), so that is its value
// now less those changes. A record of the line scrapped, returned or retired since still counts.
QStringList RegisterInvariants::checkReceiptLines(HisConnection &connection)
{
    QHash<qint64, qint64> changed; // record -> the sum of its value changes, in cents
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select DAXXID, YYZ000, XYZ000 from SB_ZCZJTZ where CZRQ00 is not null")))
        changed[row.at(0).toLongLong()] += Money::toCents(row.at(2)) - Money::toCents(row.at(1));
    struct Made
    {
        qint64 cents = 0;
        QStringList cards;
    };
    QHash<qint64, Made> made; // receipt line -> its records
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select RCMXID, DAXXID, DAH000, YZ0000 from SB_DA0000 where RCMXID is "
                                 "not null and RCMXID <> 0 and nvl(KCBZ00, ' ') <> '5' and YDAXID is "
                                 "null order by DAXXID"))) {
        Made &m = made[row.at(0).toLongLong()];
        m.cents += Money::toCents(row.at(3)) - changed.value(row.at(1).toLongLong());
        m.cards << text(row.at(2));
    }
    QStringList violations;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select m.RCMXID, h.RCKDH0, m.ZWPM00, m.SL0000, m.ZJE000 from SB_RCK000 h, "
                            "SB_RCKMX0 m where m.RCKID0 = h.RCKID0 and h.DJLX00 = '1' and h.SHBZ00 = '2' "
                            "and m.CXBZ00 = 'Z' order by m.RCMXID"))) {
        const Made m = made.value(row.at(0).toLongLong());
        const qint64 amount = Money::toCents(row.at(4));
        if (m.cents != amount)
            violations
                << QStringLiteral("receipt %1, line %2 (%3, quantity %4): its amount is %5, the records "
                                  "it made (%6) were worth %7 when made")
                       .arg(text(row.at(1)), text(row.at(0)), text(row.at(2)), text(row.at(3)), money(amount),
                            m.cards.isEmpty() ? QStringLiteral("none") : m.cards.join(QLatin1Char(',')),
                            money(m.cents));
    }
    return violations;
}

// The reports of a period, run as their windows run them (the stand-in procedures with the
// windows' inputs, their rows read back from the statistics work table as the windows read them),
// each against the register by the one rule of places:
// - 固定资产增减汇总表 (SP_SB_DAXX00_ZJHZB0, every row) and 固定资产分科增减汇总表
//   (SP_SB_DAXX00_ZJHZFK, every department; of all assets, and of the depreciating ones (计提) and
//   the others (不计提) apart): every row opens, takes its increase and
//   decrease and closes (opening + increase − decrease = closing, count and amount); the categories
//   add up their asset names, the grand totals their rows; the hospital's total opens and closes
//   the same in both (a line without a place falls out of the department summary only);
// - 固定资产明细账（分科） (SP_SB_DAXX00_MXZ000 for each department of the department summary):
//   it opens and closes where the department summary's row does, each line's balance is the one
//   before it with the line's increase and decrease, each month's total adds up its lines;
// - the distribution by department (SP_SB_DAXX00_KSFBZ0, every asset name in every place): the
//   balance of each place and asset name at the end of the period;
// - 计提修购基金分类分科汇总表 (SP_SB_DAXX00_XGJJBB by department) of each month of the period that
//   has depreciation rows: each department's row is its depreciation rows of the month (by the
//   using departments' shares, the one place where the shares count), the groups and "合计" add up
//   their rows, the net value is the value less the accumulated depreciation;
// - 资产库存查询 (VW_KC_ZCKCS00, by the name of its store) lists at each store room what the
//   department summary closes at there, when the period ends with the latest change line or later;
// - when the period ends with the latest change line or later, the closings are the register:
//   each place (department or store room, by name) closes at the records counted there (in the
//   summary of 计提 or 不计提 those whose card says so, SHJSZJ '1' or '2'), each asset name and
//   category at its records in the register, their number and their value (YZ0000).
namespace {

struct Flow
{
    qint64 quantity[4] = {0, 0, 0, 0}; // hundredths: opening, increase, decrease (a size), closing
    qint64 cents[4] = {0, 0, 0, 0};

    void add(const Flow &o)
    {
        for (int i = 0; i < 4; ++i) {
            quantity[i] += o.quantity[i];
            cents[i] = Money::add(cents[i], o.cents[i]);
        }
    }
    QString at(int i) const { return QStringLiteral("%1 / %2").arg(money(quantity[i]), money(cents[i])); }
    bool same(int i, const Flow &o, int j) const
    {
        return quantity[i] == o.quantity[j] && cents[i] == o.cents[j];
    }
};

// opening + increase − decrease = closing; reported in words under `what`.
void checkFlow(const Flow &f, const QString &what, QStringList &violations)
{
    if (f.quantity[0] + f.quantity[1] - f.quantity[2] != f.quantity[3] ||
        f.cents[0] + f.cents[1] - f.cents[2] != f.cents[3])
        violations << QStringLiteral("%1: closes at %2, but opens at %3 with %4 more and %5 less")
                          .arg(what, f.at(3), f.at(0), f.at(1), f.at(2));
}

// The flow of a row read as the summaries read it: XM0001 ... XM0008 (the decrease as a size).
Flow flowOf(const QVariantList &row, int first)
{
    Flow f;
    for (int i = 0; i < 4; ++i) {
        f.quantity[i] = Money::toCents(row.at(first + 2 * i));
        f.cents[i] = Money::toCents(row.at(first + 2 * i + 1));
    }
    return f;
}

struct Counted
{
    qint64 quantity = 0; // hundredths
    qint64 cents = 0;
    void add(qint64 value)
    {
        quantity += 100;
        cents = Money::add(cents, value);
    }
    QString text() const { return QStringLiteral("%1 / %2").arg(money(quantity), money(cents)); }
};

// The register as the reports count it, now.
struct RegisterFigures
{
    QMap<QString, Counted> places;                      // by the place's name
    QMap<QString, QMap<QString, Counted>> placesOfFlag; // by SHJSZJ, then by the place's name
    QMap<QString, Counted> assets;                      // by asset name id (SBID00)
    QMap<QString, Counted> categories;                  // by category name
    QMap<QString, Counted> placeAssets;                 // by place name + '|' + asset name (SBMC00)
    Counted total;
    QStringList unnamed; // places with records but no name
    // 资产库存查询 (VW_KC_ZCKCS00) by the name of its store, at every store room (VW_SB_CKBMBM)
    QMap<QString, Counted> storeRoomsListed;
};

RegisterFigures registerFigures(HisConnection &db)
{
    RegisterFigures figures;
    QHash<QString, QString> names;
    for (const QVariantList &row : readRows(db, QStringLiteral("select BMBH00, BMMC00 from BM_BMBM00")))
        names.insert(text(row.at(0)), text(row.at(1)));
    QHash<QString, QString> categoryOf;
    for (const QVariantList &row :
         readRows(db, QStringLiteral("select M.SBID00, N.SBLBMC from BM_SBBM00 M, BM_SBLB00 N where "
                                     "M.SBLBID = N.SBLBID")))
        categoryOf.insert(text(row.at(0)), text(row.at(1)));
    for (const Record &r : readRecords(db)) {
        if (!r.inRegister)
            continue;
        figures.total.add(r.valueCents);
        figures.assets[r.asset].add(r.valueCents);
        if (categoryOf.contains(r.asset))
            figures.categories[categoryOf.value(r.asset)].add(r.valueCents);
        if (!r.inStore && !r.inUse)
            continue;
        const QString place = names.value(r.countsAt());
        if (place.isEmpty()) {
            figures.unnamed << QStringLiteral("%1 at %2").arg(cardOf(r), r.countsAt());
            continue;
        }
        figures.places[place].add(r.valueCents);
        figures.placesOfFlag[r.depreciates][place].add(r.valueCents);
        figures.placeAssets[place + QLatin1Char('|') + r.assetName].add(r.valueCents);
    }
    for (const QVariantList &row : readRows(db, QStringLiteral("select BMMC00 from VW_SB_CKBMBM")))
        figures.storeRoomsListed.insert(text(row.at(0)), Counted());
    for (const QVariantList &row : readRows(
             db,
             QStringLiteral("select CKBH00, sum(KCSL00), sum(JE0000) from VW_KC_ZCKCS00 group by CKBH00"))) {
        Counted &c = figures.storeRoomsListed[names.value(text(row.at(0)), text(row.at(0)))];
        c.quantity += Money::toCents(row.at(1));
        c.cents += Money::toCents(row.at(2));
    }
    return figures;
}

// Runs a statistics procedure with its window's inputs; its run id, or a violation.
std::optional<QVariant> runReport(HisConnection &db, const QString &procedure, QVariantHash params,
                                  const QString &what, QStringList &violations)
{
    try {
        ProcedureRegistry::call(procedure, db, params);
    } catch (const DbError &e) {
        violations << QStringLiteral("%1 fails: %2").arg(what, e.message());
        return std::nullopt;
    }
    const QString refusal = text(params.value(QStringLiteral("AS_YHMSG0")));
    if (!refusal.isEmpty()) {
        violations << QStringLiteral("%1 refuses: %2").arg(what, refusal);
        return std::nullopt;
    }
    return params.value(QStringLiteral("AD_ID0000"));
}

QVariantHash periodInputs(const QString &from, const QString &to)
{
    return {{QStringLiteral("AS_KSRQ00"), from},
            {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")},
            {QStringLiteral("AS_JSRQ00"), to},
            {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")}};
}

// Compares a closing with the register's figures, when the register is the period's close.
void compareClosing(const Flow &f, const Counted &c, const QString &what, QStringList &violations)
{
    if (f.quantity[3] != c.quantity || f.cents[3] != c.cents)
        violations
            << QStringLiteral("%1: closes at %2, the register holds %3 there").arg(what, f.at(3), c.text());
}

// The category summary of the period (every row); its grand total's flow.
std::optional<Flow> categorySummary(HisConnection &db, const QString &period, const QVariantHash &inputs,
                                    const RegisterFigures *now, QStringList &violations)
{
    const QString what = QStringLiteral("固定资产增减汇总表 %1").arg(period);
    QVariantHash params = inputs;
    params.insert(QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产"));
    params.insert(QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产"));
    params.insert(QStringLiteral("AS_XSLBBZ"), QStringLiteral("0"));
    params.insert(QStringLiteral("AS_CKBH00"), -1);
    const auto run = runReport(db, QStringLiteral("SP_SB_DAXX00_ZJHZB0"), params, what, violations);
    if (!run)
        return std::nullopt;
    // the rows as the window reads them
    const Rows rows =
        readRows(db,
                 QStringLiteral(
                     " select BZ0000,MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,abs(XM0006) "
                     "XM0006,XM0007,XM0008,XM0010,abs(XM0012) XM0012,abs(XM0014) XM0014,abs(XM0016) XM0016  "
                     "from BM_SBTJ00_TEMP   where  ID0000 =:lvID0000  order by  BZ0000,XM0010 "),
                 {{QStringLiteral("lvID0000"), *run}});
    std::optional<Flow> total;
    Flow categoriesTotal;
    QMap<QString, Flow> namesOfCategory; // by BZ0000
    QMap<QString, std::pair<QString, Flow>> categories;
    for (const QVariantList &row : rows) {
        const QString name = text(row.at(1));
        const QString id = text(row.at(10));
        const Flow f = flowOf(row, 2);
        const QString line = QStringLiteral("%1, %2").arg(what, name);
        checkFlow(f, line, violations);
        if (Money::toCents(row.at(11)) + Money::toCents(row.at(12)) + Money::toCents(row.at(13)) !=
            f.cents[2])
            violations << QStringLiteral(
                              "%1: its decrease %2 is not its scrapping, returns and other decreases")
                              .arg(line, money(f.cents[2]));
        if (text(row.at(0)) == QStringLiteral("总计")) {
            total = f;
            if (now)
                compareClosing(f, now->total, line, violations);
        } else if (id == QLatin1String("0")) {
            categories.insert(text(row.at(0)), {name, f});
            categoriesTotal.add(f);
            if (now)
                compareClosing(f, now->categories.value(name), line, violations);
        } else {
            namesOfCategory[text(row.at(0))].add(f);
            if (now)
                compareClosing(f, now->assets.value(id), line, violations);
        }
    }
    for (auto it = categories.cbegin(); it != categories.cend(); ++it)
        for (int i = 0; i < 4; ++i)
            if (!it->second.same(i, namesOfCategory.value(it.key()), i)) {
                violations << QStringLiteral("%1, %2: its asset names add up to %3, the category reads %4")
                                  .arg(what, it->first, namesOfCategory.value(it.key()).at(i),
                                       it->second.at(i));
                break;
            }
    if (total && !(total->same(0, categoriesTotal, 0) && total->same(3, categoriesTotal, 3)))
        violations << QStringLiteral("%1: 总计 opens at %2 and closes at %3, its categories at %4 and %5")
                          .arg(what, total->at(0), total->at(3), categoriesTotal.at(0),
                               categoriesTotal.at(3));
    if (now && rows.empty() && now->total.quantity != 0)
        violations << QStringLiteral("%1 has no rows, the register holds %2").arg(what, now->total.text());
    if (now)
        for (auto it = now->assets.cbegin(); it != now->assets.cend(); ++it) {
            bool listed = false;
            for (const QVariantList &row : rows)
                listed = listed || text(row.at(10)) == it.key();
            if (!listed)
                violations << QStringLiteral("%1 lists no asset name %2, the register holds %3 of it")
                                  .arg(what, it.key(), it->text());
        }
    return total;
}

// The department ledger of one department: opens and closes with the department summary's row,
// every balance carried on.
void departmentLedger(HisConnection &db, const QString &period, const QString &from, const QString &to,
                      const QString &department, const Flow &summary, QStringList &violations)
{
    const QString what = QStringLiteral("固定资产明细账（分科） %1 of %2").arg(period, department);
    QVariantHash params{{QStringLiteral("AS_KSMC00"), department},
                        {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_GG0000"), QStringLiteral("所有规格")},
                        {QStringLiteral("AS_XH0000"), QStringLiteral("所有型号")},
                        {QStringLiteral("AS_KSRQ00"), from},
                        {QStringLiteral("AS_JSRQ00"), to},
                        {QStringLiteral("AS_CKBH00"), -1},
                        {QStringLiteral("AS_TJLB00"), QStringLiteral("1")}};
    const auto run = runReport(db, QStringLiteral("SP_SB_DAXX00_MXZ000"), params, what, violations);
    if (!run)
        return;
    const Rows rows =
        readRows(db,
                 QStringLiteral("select CZRQ00, MC0000, XM0001, XM0002, XM0003, XM0004, XM0005, XM0006 from "
                                "BM_SBTJ00_TEMP A where ID0000 = :lvID0000 order by CZRQ00, XM0007, BZ0000"),
                 {{QStringLiteral("lvID0000"), *run}});
    qint64 quantity = 0, cents = 0;
    qint64 monthIn[2] = {0, 0}, monthOut[2] = {0, 0};
    bool opened = false;
    for (const QVariantList &row : rows) {
        const QString name = text(row.at(1));
        const qint64 in[2] = {Money::toCents(row.at(2)), Money::toCents(row.at(3))};
        const qint64 out[2] = {Money::toCents(row.at(4)), Money::toCents(row.at(5))};
        const qint64 balance[2] = {Money::toCents(row.at(6)), Money::toCents(row.at(7))};
        const QString line = QStringLiteral("%1, %2 %3").arg(what, text(row.at(0)), name);
        if (name == QStringLiteral("期初结存")) {
            opened = true;
            quantity = balance[0];
            cents = balance[1];
            if (quantity != summary.quantity[0] || cents != summary.cents[0])
                violations << QStringLiteral("%1: opens at %2 / %3, 固定资产分科增减汇总表 at %4")
                                  .arg(line, money(quantity), money(cents), summary.at(0));
            continue;
        }
        if (name == QStringLiteral("本月合计")) {
            if (in[0] != monthIn[0] || in[1] != monthIn[1] || out[0] != monthOut[0] || out[1] != monthOut[1])
                violations << QStringLiteral(
                                  "%1: %2 / %3 more and %4 / %5 less, its lines %6 / %7 and %8 / %9")
                                  .arg(line, money(in[0]), money(in[1]), money(out[0]), money(out[1]),
                                       money(monthIn[0]), money(monthIn[1]), money(monthOut[0]),
                                       money(monthOut[1]));
            monthIn[0] = monthIn[1] = monthOut[0] = monthOut[1] = 0;
        } else if (name != QStringLiteral("本年累计")) {
            quantity += in[0] - out[0];
            cents = Money::add(cents, in[1] - out[1]);
            monthIn[0] += in[0];
            monthIn[1] += in[1];
            monthOut[0] += out[0];
            monthOut[1] += out[1];
        }
        if (balance[0] != quantity || balance[1] != cents)
            violations << QStringLiteral(
                              "%1: its balance %2 / %3, the balance before it with its change %4 / %5")
                              .arg(line, money(balance[0]), money(balance[1]), money(quantity), money(cents));
    }
    if (!opened && (summary.quantity[0] != 0 || summary.cents[0] != 0 || summary.quantity[3] != 0 ||
                    summary.cents[3] != 0))
        violations << QStringLiteral("%1 has no rows, 固定资产分科增减汇总表 opens at %2 and closes at %3")
                          .arg(what, summary.at(0), summary.at(3));
    else if (quantity != summary.quantity[3] || cents != summary.cents[3])
        violations << QStringLiteral("%1: closes at %2 / %3, 固定资产分科增减汇总表 at %4")
                          .arg(what, money(quantity), money(cents), summary.at(3));
}

// The department summary of the period (every department) of every asset (mode "0"), with each
// department's ledger, or of the depreciating assets ("1", 计提) or the others ("2", 不计提), each
// closing at the records of its kind (SHJSZJ) counted at each place.
void departmentSummary(HisConnection &db, const QString &period, const QString &from, const QString &to,
                       const QString &mode, const std::optional<Flow> &hospital, const RegisterFigures *now,
                       QStringList &violations)
{
    const bool all = mode == QLatin1String("0");
    const QString what = QStringLiteral("固定资产分科增减汇总表 %1%2")
                             .arg(period, all                          ? QString()
                                          : mode == QLatin1String("1") ? QStringLiteral(" 计提")
                                                                       : QStringLiteral(" 不计提"));
    const QMap<QString, Counted> places = !now  ? QMap<QString, Counted>()
                                          : all ? now->places
                                                : now->placesOfFlag.value(mode);
    QVariantHash params = periodInputs(from, to);
    params.insert(QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室"));
    params.insert(QStringLiteral("AS_SFJTBZ"), mode);
    params.insert(QStringLiteral("AS_CKBH00"), -1);
    const auto run = runReport(db, QStringLiteral("SP_SB_DAXX00_ZJHZFK"), params, what, violations);
    if (!run)
        return;
    const Rows rows = readRows(
        db,
        QStringLiteral(" select rtrim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                       "abs(XM0006) XM0006,XM0007,XM0008  from BM_SBTJ00_TEMP   where  ID0000 =:lvID0000 "
                       " order by  MC0000 "),
        {{QStringLiteral("lvID0000"), *run}});
    Flow departments;
    std::optional<Flow> total;
    QSet<QString> listed;
    for (const QVariantList &row : rows) {
        const QString name = text(row.at(0));
        const Flow f = flowOf(row, 1);
        checkFlow(f, QStringLiteral("%1, %2").arg(what, name), violations);
        if (name == QStringLiteral("总计")) {
            total = f;
            continue;
        }
        listed.insert(name);
        departments.add(f);
        if (now)
            compareClosing(f, places.value(name), QStringLiteral("%1, %2").arg(what, name), violations);
        if (all)
            departmentLedger(db, period, from, to, name, f, violations);
        if (all && now && now->storeRoomsListed.contains(name)) {
            const Counted listed = now->storeRoomsListed.value(name);
            if (f.quantity[3] != listed.quantity || f.cents[3] != listed.cents)
                violations << QStringLiteral("%1, %2: closes at %3, 资产库存查询 lists %4 there")
                                  .arg(what, name, f.at(3), listed.text());
        }
    }
    if (total)
        for (int i = 0; i < 4; ++i)
            if (!total->same(i, departments, i)) {
                violations << QStringLiteral("%1: 总计 reads %2, its departments add up to %3")
                                  .arg(what, total->at(i), departments.at(i));
                break;
            }
    const Flow whole = total.value_or(Flow());
    if (all && hospital && !(whole.same(0, *hospital, 0) && whole.same(3, *hospital, 3)))
        violations << QStringLiteral("%1: 总计 opens at %2 and closes at %3, 固定资产增减汇总表 at %4 and %5")
                          .arg(what, whole.at(0), whole.at(3), hospital->at(0), hospital->at(3));
    if (now) {
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            if (!listed.contains(it.key()))
                violations
                    << QStringLiteral("%1 lists no %2, where %3 stand").arg(what, it.key(), it->text());
        if (all)
            for (auto it = now->storeRoomsListed.cbegin(); it != now->storeRoomsListed.cend(); ++it)
                if (!listed.contains(it.key()) && it->quantity != 0)
                    violations << QStringLiteral("%1 lists no %2, where 资产库存查询 lists %3")
                                      .arg(what, it.key(), it->text());
        if (all)
            for (const QString &unnamed : now->unnamed)
                violations << QStringLiteral("%1 cannot list %2: the place has no name").arg(what, unnamed);
    }
}

// The distribution by department from the first change to the period's end: each place's asset
// names at the register's count.
void distribution(HisConnection &db, const QString &to, const RegisterFigures &now, QStringList &violations)
{
    const QString what = QStringLiteral("the distribution by department up to %1").arg(to);
    QVariantHash params{{QStringLiteral("AS_KSMC00"), QStringLiteral("所有科室")},
                        {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_KSRQ00"), QStringLiteral("19000101")},
                        {QStringLiteral("AS_JSRQ00"), to},
                        {QStringLiteral("AS_XSLX00"), QStringLiteral("3")},
                        {QStringLiteral("AS_CKBH00"), -1}};
    const auto run = runReport(db, QStringLiteral("SP_SB_DAXX00_KSFBZ0"), params, what, violations);
    if (!run)
        return;
    QMap<QString, qint64> balances; // place|asset name -> the balance of its last period
    for (const QVariantList &row :
         readRows(db,
                  QStringLiteral("select BZ0000, MC0000, XM0003 from BM_SBTJ00_TEMP where ID0000 = :ID "
                                 "order by BZ0000, MC0000, CZRQ00"),
                  {{QStringLiteral("ID"), *run}}))
        balances.insert(text(row.at(0)) + QLatin1Char('|') + text(row.at(1)), Money::toCents(row.at(2)));
    QSet<QString> keys;
    for (auto it = balances.cbegin(); it != balances.cend(); ++it)
        keys.insert(it.key());
    for (auto it = now.placeAssets.cbegin(); it != now.placeAssets.cend(); ++it)
        keys.insert(it.key());
    for (const QString &key : keys)
        if (balances.value(key) != now.placeAssets.value(key).quantity)
            violations << QStringLiteral("%1, %2: %3 units, the register holds %4")
                              .arg(what, QString(key).replace(QLatin1Char('|'), QStringLiteral(", ")),
                                   money(balances.value(key)), money(now.placeAssets.value(key).quantity));
}

// The fund summary by department of a depreciated month: each department's row is its depreciation
// rows of the month (by share), the groups and the total add up.
// A month's depreciation rows as the fund summary adds them up, by department charged: value,
// accrual, catch-up, accumulated and net value, in cents.
using Fund = std::array<qint64, 5>;
QMap<QString, Fund> monthFunds(HisConnection &db, int year, int month)
{
    QMap<QString, Fund> funds;
    for (const QVariantList &row :
         readRows(db,
                  QStringLiteral(
                      "select D.TQKS00, sum(coalesce(D.TQYZ00, 0)), sum(coalesce(D.BYZJE0, 0)), "
                      "sum(coalesce(D.BYBTJE, 0)), sum(coalesce(D.LJZJJE, 0)), sum(coalesce(D.ZJHJZ0, 0)) "
                      "from SB_GDZCZJ D, SB_DA0000 A where A.DAXXID = D.DAXXID and D.TQNF00 = :Y and "
                      "D.TQYF00 = :M and A.SHJSZJ = '1' and substr(A.RZRQ00, 1, 6) <= :NY and "
                      "coalesce(D.TQBZ00, '1') <> '3' group by D.TQKS00"),
                  {{QStringLiteral("Y"), year},
                   {QStringLiteral("M"), month},
                   {QStringLiteral("NY"),
                    QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'))}})) {
        Fund f;
        for (int i = 0; i < 5; ++i)
            f[size_t(i)] = Money::toCents(row.at(1 + i));
        funds.insert(text(row.at(0)), f);
    }
    return funds;
}

QString fundText(const Fund &f)
{
    return QStringLiteral("%1 | %2 | %3 | %4 | %5")
        .arg(money(f[0]), money(f[1]), money(f[2]), money(f[3]), money(f[4]));
}

void fundSummary(HisConnection &db, int year, int month, QStringList &violations)
{
    const QString what = QStringLiteral("计提修购基金分类分科汇总表 %1-%2").arg(year).arg(month);
    QVariantHash params{{QStringLiteral("AD_CKBH00"), -1},
                        {QStringLiteral("AD_TQNF00"), year},
                        {QStringLiteral("AD_TQYF00"), month},
                        {QStringLiteral("AS_TJFS00"), QStringLiteral("0")},
                        {QStringLiteral("AS_XSFS00"), QStringLiteral("0")},
                        {QStringLiteral("AS_SBMC00"), QString()}};
    const auto run = runReport(db, QStringLiteral("SP_SB_DAXX00_XGJJBB"), params, what, violations);
    if (!run)
        return;
    // value, accrual, catch-up, accumulated, net value, in cents
    auto fundOf = [](const QVariantList &row, int first) {
        Fund f;
        for (int i = 0; i < 5; ++i)
            f[size_t(i)] = Money::toCents(row.at(first + i));
        return f;
    };
    auto add = [](Fund &a, const Fund &b) {
        for (size_t i = 0; i < 5; ++i)
            a[i] += b[i];
    };
    const QMap<QString, Fund> expected = monthFunds(db, year, month);
    // the rows as the window reads them, in its order
    const Rows rows =
        readRows(db,
                 QStringLiteral("select MC0000, BMBH00, XM0003, XM0004, XM0005, XM0006, XM0007, BZ0000 from "
                                "BM_SBTJ00_TEMP a where ID0000 = :lvID0000 order by CZRQ00, BMBH00"),
                 {{QStringLiteral("lvID0000"), *run}});
    Fund group{}, all{};
    QSet<QString> listed;
    for (const QVariantList &row : rows) {
        const QString name = text(row.at(0));
        const Fund f = fundOf(row, 2);
        const QString line = QStringLiteral("%1, %2").arg(what, name);
        if (f[4] != f[0] - f[3])
            violations << QStringLiteral("%1: net value %2, value %3 less accumulated %4")
                              .arg(line, money(f[4]), money(f[0]), money(f[3]));
        if (name == QStringLiteral("合计")) {
            if (f != all)
                violations << QStringLiteral("%1 reads %2, its departments add up to %3")
                                  .arg(line, fundText(f), fundText(all));
            continue;
        }
        if (row.at(1).isNull()) { // a group's subtotal
            if (f != group)
                violations << QStringLiteral("%1 reads %2, its departments add up to %3")
                                  .arg(line, fundText(f), fundText(group));
            group = {};
            continue;
        }
        const QString department = text(row.at(1));
        listed.insert(department);
        add(group, f);
        add(all, f);
        if (f != expected.value(department))
            violations << QStringLiteral("%1 reads %2, the month's depreciation rows of the department %3")
                              .arg(line, fundText(f), fundText(expected.value(department)));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        if (!listed.contains(it.key()))
            violations << QStringLiteral(
                              "%1 lists no department %2, whose depreciation rows of the month are %3")
                              .arg(what, it.key(), fundText(it.value()));
}

} // namespace

QStringList RegisterInvariants::checkReports(HisConnection &connection, const QString &from,
                                             const QString &to)
{
    QStringList violations;
    const QString period = QStringLiteral("%1-%2").arg(from, to);
    // the register is the period's close when no change line comes after it
    const QString latest =
        text(firstValue(connection, QStringLiteral("select max(RZRQ00) from VW_SB_GDZCMX")));
    std::optional<RegisterFigures> now;
    if (latest <= to)
        now = registerFigures(connection);
    const RegisterFigures *current = now ? &*now : nullptr;
    const std::optional<Flow> hospital =
        categorySummary(connection, period, periodInputs(from, to), current, violations);
    for (const char *mode : {"0", "1", "2"})
        departmentSummary(connection, period, from, to, QLatin1String(mode), hospital, current, violations);
    if (now)
        distribution(connection, to, *now, violations);
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select distinct TQNF00, TQYF00 from SB_GDZCZJ where TQNF00 * 100 + TQYF00 "
                                 "between :F and :T order by TQNF00, TQYF00"),
                  {{QStringLiteral("F"), from.left(6).toInt()}, {QStringLiteral("T"), to.left(6).toInt()}}))
        fundSummary(connection, row.at(0).toInt(), row.at(1).toInt(), violations);
    return violations;
}

namespace {

// The months of the change lines and the depreciation rows, first to last ("YYYYMM").
QStringList reportMonths(HisConnection &db)
{
    const Rows rows = readRows(db, QStringLiteral("select min(RZRQ00), max(RZRQ00) from VW_SB_GDZCMX"));
    QString first = rows.empty() ? QString() : text(rows.front().at(0)).left(6);
    QString last = rows.empty() ? QString() : text(rows.front().at(1)).left(6);
    for (const QVariantList &row :
         readRows(db, QStringLiteral(
                          "select min(TQNF00 * 100 + TQYF00), max(TQNF00 * 100 + TQYF00) from SB_GDZCZJ"))) {
        const QString firstDepreciated = text(row.at(0));
        const QString lastDepreciated = text(row.at(1));
        if (!firstDepreciated.isEmpty() && (first.isEmpty() || firstDepreciated < first))
            first = firstDepreciated;
        if (!lastDepreciated.isEmpty() && (last.isEmpty() || lastDepreciated > last))
            last = lastDepreciated;
    }
    QStringList months;
    if (first.isEmpty())
        return months;
    for (QDate month = QDate::fromString(first + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
         month.isValid() && month.toString(QStringLiteral("yyyyMM")) <= last; month = month.addMonths(1))
        months << month.toString(QStringLiteral("yyyyMM"));
    return months;
}

QString lastDayOf(const QString &yearMonth)
{
    const QDate first = QDate::fromString(yearMonth + QStringLiteral("01"), QStringLiteral("yyyyMMdd"));
    return first.addDays(first.daysInMonth() - 1).toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

QStringList RegisterInvariants::checkLatestReports(HisConnection &connection)
{
    const QStringList months = reportMonths(connection);
    if (months.isEmpty())
        return checkReports(connection, QStringLiteral("19000101"), QStringLiteral("19000101"));
    QStringList violations =
        checkReports(connection, months.last() + QStringLiteral("01"), lastDayOf(months.last()));
    // the fund summary of the latest depreciated month, when that lies before
    const QString depreciated =
        text(firstValue(connection, QStringLiteral("select max(TQNF00 * 100 + TQYF00) from SB_GDZCZJ")));
    if (!depreciated.isEmpty() && depreciated < months.last())
        fundSummary(connection, depreciated.left(4).toInt(), depreciated.mid(4, 2).toInt(), violations);
    return violations;
}

QStringList RegisterInvariants::checkPeriods(HisConnection &connection)
{
    QStringList violations;
    const QStringList months = reportMonths(connection);
    for (const QString &month : months)
        violations << checkReports(connection, month + QStringLiteral("01"), lastDayOf(month));
    return violations;
}

// The stores' summary of the store rooms (VW_SB_CKBMBM), over all time (资产库存查询 against the
// department books at every store room is part of the reports of a period, checkReports):
// - 库存固定资产变动表 (SP_SB_DAXX00_KCZCBD), with the store left blank (every store room) and for
//   each store room by its name: every row opens, takes its increase and decrease and closes; its
//   asset names close at the records in store there, by asset name (SBMC00), and its 总计 at all of
//   them, their number and their value (YZ0000). A department is no store: nothing in use counts.
QStringList RegisterInvariants::checkStoreBooks(HisConnection &connection)
{
    QStringList violations;
    const QString from = QStringLiteral("19000101");
    const QString to = QStringLiteral("99991231");
    QMap<QString, QString> rooms; // number -> name
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select BMBH00, BMMC00 from VW_SB_CKBMBM")))
        rooms.insert(text(row.at(0)), text(row.at(1)));
    QMap<QString, QMap<QString, Counted>> inStore; // store number ("" for every store room) -> asset name
    for (const Record &r : readRecords(connection)) {
        if (!r.inStore || !rooms.contains(text(r.place)))
            continue;
        for (const QString &store : {QString(), text(r.place)}) {
            inStore[store][r.assetName].add(r.valueCents);
            inStore[store][QStringLiteral("总计")].add(r.valueCents);
        }
    }

    // the store summary, blank and for each store room
    QStringList stores{QString()};
    for (auto room = rooms.cbegin(); room != rooms.cend(); ++room)
        stores << room.key();
    for (const QString &store : stores) {
        const QString what = QStringLiteral("库存固定资产变动表 of %1")
                                 .arg(store.isEmpty() ? QStringLiteral("所有科室") : rooms.value(store));
        QVariantHash inputs = periodInputs(from, to);
        inputs.insert(QStringLiteral("AS_CKMC00"),
                      store.isEmpty() ? QStringLiteral("所有科室") : rooms.value(store));
        const auto run =
            runReport(connection, QStringLiteral("SP_SB_DAXX00_KCZCBD"), inputs, what, violations);
        if (!run)
            continue;
        const QMap<QString, Counted> held = inStore.value(store);
        QSet<QString> named;
        for (const QVariantList &row :
             readRows(connection,
                      QStringLiteral(
                          " select rtrim(MC0000) MC0000,XM0001,XM0002,XM0003,XM0004,abs(XM0005) XM0005,"
                          "abs(XM0006) XM0006,XM0007,XM0008  from BM_SBTJ00_TEMP   where  ID0000 =:lvID0000 "
                          " order by  MC0000 "),
                      {{QStringLiteral("lvID0000"), *run}})) {
            const QString name = text(row.at(0));
            const Flow f = flowOf(row, 1);
            named.insert(name);
            checkFlow(f, QStringLiteral("%1, %2").arg(what, name), violations);
            compareClosing(f, held.value(name), QStringLiteral("%1, %2").arg(what, name), violations);
        }
        for (auto it = held.cbegin(); it != held.cend(); ++it)
            if (!named.contains(it.key()))
                violations << QStringLiteral("%1 lists no %2, of which %3 are in store")
                                  .arg(what, it.key(), it->text());
    }
    return violations;
}

// The category summary (SP_SB_DAXX00_ZJHZB0) of every asset in every store, over all time: each
// row closes at its opening plus its increase less its decrease, the decrease is its scrapping,
// returns and other decreases, and the grand total closes at the records in the register, their
// number and their value.
QStringList RegisterInvariants::checkCategorySummary(HisConnection &connection)
{
    QStringList violations;
    QVariantHash params{{QStringLiteral("AS_ZCLBMC"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_ZCMC00"), QStringLiteral("所有资产")},
                        {QStringLiteral("AS_XSLBBZ"), QStringLiteral("0")},
                        {QStringLiteral("AS_CKBH00"), -1},
                        {QStringLiteral("AS_KSRQ00"), QStringLiteral("19000101")},
                        {QStringLiteral("AS_KSSJ00"), QStringLiteral("00:00:00")},
                        {QStringLiteral("AS_JSRQ00"), QStringLiteral("99991231")},
                        {QStringLiteral("AS_JSSJ00"), QStringLiteral("23:59:59")}};
    ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_ZJHZB0"), connection, params);
    if (!params.value(QStringLiteral("AS_YHMSG0")).toString().isEmpty())
        return {QStringLiteral("the category summary refuses: %1")
                    .arg(params.value(QStringLiteral("AS_YHMSG0")).toString())};
    qint64 quantity = 0, cents = 0;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select MC0000, XM0010, XM0001, XM0002, XM0003, XM0004, XM0005, XM0006, XM0007, "
                            "XM0008, XM0012, XM0014, XM0016 from BM_SBTJ00_TEMP where ID0000 = :ID"),
             {{QStringLiteral("ID"), params.value(QStringLiteral("AD_ID0000"))}})) {
        const QString what = QStringLiteral("category summary, %1").arg(text(row.at(0)));
        qint64 f[11];
        for (int i = 0; i < 11; ++i)
            f[i] = Money::toCents(row.at(i + 2));
        // the decrease is stored negative
        if (f[0] + f[2] + f[4] != f[6] || f[1] + f[3] + f[5] != f[7])
            violations << QStringLiteral("%1: closes at %2 / %3, but opens at %4 / %5 with %6 / %7 more and "
                                         "%8 / %9 less")
                              .arg(what, money(f[6]), money(f[7]), money(f[0]), money(f[1]), money(f[2]),
                                   money(f[3]), money(-f[4]), money(-f[5]));
        if (f[8] + f[9] + f[10] != f[5])
            violations << QStringLiteral(
                              "%1: its decrease %2 is not its scrapping, returns and other decreases")
                              .arg(what, money(-f[5]));
        if (text(row.at(0)) == QStringLiteral("总计") && row.at(1).toLongLong() == 0) {
            quantity = f[6];
            cents = f[7];
        }
    }
    qint64 records = 0, value = 0;
    for (const Record &r : readRecords(connection))
        if (r.inRegister) {
            records += 100;
            value = Money::add(value, r.valueCents);
        }
    if (quantity != records || cents != value)
        violations << QStringLiteral("the category summary closes at %1 units, %2; the register holds %3 "
                                     "records worth %4")
                          .arg(money(quantity), money(cents), money(records), money(value));
    return violations;
}

// The month-end summaries (SB_YJHZB0, LX0000 '1': a store's closed period by category): each row
// closes at its opening plus its increase less its decrease (stored as a size), the decrease is its
// scrapping, returns and other decreases, and a store's next closed period opens where the one
// before closed, row by row. The fund rows a closing stored (LX0000 '0') total (合计) at the month's
// depreciation rows as the fund summary adds them up (which add up to the records).
QStringList RegisterInvariants::checkMonthEnd(HisConnection &connection)
{
    QStringList violations;
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select CKBH00, TQNF00, TQYF00, YZ0000, BYZJE0, BYBTJE, LJZJ00, JZ0000 "
                                 "from SB_YJHZB0 where LX0000 = '0' and rtrim(XMMC00) = '合计'"))) {
        Fund stored;
        for (int i = 0; i < 5; ++i)
            stored[size_t(i)] = Money::toCents(row.at(3 + i));
        Fund rows{};
        for (const Fund &f : monthFunds(connection, row.at(1).toInt(), row.at(2).toInt()))
            for (size_t i = 0; i < 5; ++i)
                rows[i] += f[i];
        if (stored != rows)
            violations << QStringLiteral(
                              "month-end of store %1 of %2/%3 stored the funds' total %4, the month's "
                              "depreciation rows add up to %5")
                              .arg(text(row.at(0)), text(row.at(1)), text(row.at(2)), fundText(stored),
                                   fundText(rows));
    }
    // store -> period start (and period start "~closing") -> row name -> opening (closing)
    QMap<QString, QMap<QString, QMap<QString, qint64>>> openings;
    for (const QVariantList &row :
         readRows(connection,
                  QStringLiteral("select CKBH00, JCKSRQ, XMMC00, SQJC00, BQZJ00, BQJS00, BFJS00, THJS00, "
                                 "QTJS00, BQJC00 from SB_YJHZB0 where LX0000 = '1' and SQJC00 is not null "
                                 "order by CKBH00, JCKSRQ"))) {
        const QString what = QStringLiteral("month-end of store %1 from %2, %3")
                                 .arg(text(row.at(0)), text(row.at(1)), text(row.at(2)));
        const qint64 opening = Money::toCents(row.at(3));
        const qint64 closing = Money::toCents(row.at(9));
        if (opening + Money::toCents(row.at(4)) - Money::toCents(row.at(5)) != closing)
            violations << QStringLiteral("%1: closes at %2, but opens at %3 with %4 more and %5 less")
                              .arg(what, money(closing), money(opening), money(Money::toCents(row.at(4))),
                                   money(Money::toCents(row.at(5))));
        if (Money::toCents(row.at(6)) + Money::toCents(row.at(7)) + Money::toCents(row.at(8)) !=
            Money::toCents(row.at(5)))
            violations << QStringLiteral(
                              "%1: its decrease %2 is not its scrapping, returns and other decreases")
                              .arg(what, money(Money::toCents(row.at(5))));
        openings[text(row.at(0))][text(row.at(1))][text(row.at(2))] = opening;
        openings[text(row.at(0))][text(row.at(1)) + QStringLiteral("~closing")][text(row.at(2))] = closing;
    }
    for (auto store = openings.cbegin(); store != openings.cend(); ++store) {
        QStringList periods;
        for (const QString &key : store->keys())
            if (!key.endsWith(QStringLiteral("~closing")))
                periods << key;
        periods.sort();
        for (int i = 1; i < periods.size(); ++i) {
            // only periods that follow each other: the next month's first day
            const QDate previous = QDate::fromString(periods.at(i - 1), QStringLiteral("yyyyMMdd"));
            if (previous.addMonths(1).toString(QStringLiteral("yyyyMMdd")) != periods.at(i))
                continue;
            const QMap<QString, qint64> before = store->value(periods.at(i - 1) + QStringLiteral("~closing"));
            const QMap<QString, qint64> after = store->value(periods.at(i));
            for (auto row = before.cbegin(); row != before.cend(); ++row)
                if (after.contains(row.key()) && after.value(row.key()) != row.value())
                    violations << QStringLiteral(
                                      "month-end of store %1 from %2, %3: opens at %4, the month before "
                                      "closed at %5")
                                      .arg(store.key(), periods.at(i), row.key(),
                                           money(after.value(row.key())), money(row.value()));
        }
    }
    violations << checkClosingFigures(connection);
    return violations;
}

// A closing stores the fund rows of its month as the month's depreciation rows give them: its rows
// (LX0000 '0') are the fund summary by department of the month, row for row, its departments grouped
// by their nature or by their reporting category as the window showed them.
QStringList RegisterInvariants::checkClosingFigures(HisConnection &connection)
{
    QStringList violations;
    // a fund row as "name: value | accrual | catch-up | accumulated | net value"
    auto lines = [&connection](const QString &sql, const QVariantHash &params) {
        QStringList found;
        for (const QVariantList &row : readRows(connection, sql, params)) {
            Fund f;
            for (int i = 0; i < 5; ++i)
                f[size_t(i)] = Money::toCents(row.at(1 + i));
            found << QStringLiteral("%1: %2").arg(text(row.at(0)), fundText(f));
        }
        found.sort();
        return found;
    };
    for (const QVariantList &closing :
         readRows(connection, QStringLiteral("select distinct CKBH00, TQNF00, TQYF00 from SB_YJHZB0 where "
                                             "LX0000 = '0' order by CKBH00, TQNF00, TQYF00"))) {
        const QVariantHash month{{QStringLiteral("CK"), closing.at(0)},
                                 {QStringLiteral("Y"), closing.at(1)},
                                 {QStringLiteral("M"), closing.at(2)}};
        const QString what = QStringLiteral("month-end of store %1 of %2/%3")
                                 .arg(text(closing.at(0)), text(closing.at(1)), text(closing.at(2)));
        const QStringList stored =
            lines(QStringLiteral("select XMMC00, YZ0000, BYZJE0, BYBTJE, LJZJ00, JZ0000 from SB_YJHZB0 where "
                                 "LX0000 = '0' and CKBH00 = :CK and TQNF00 = :Y and TQYF00 = :M"),
                  month);
        QStringList byNature;
        bool same = false;
        for (const char *display : {"0", "1"}) {
            QVariantHash params{{QStringLiteral("AD_CKBH00"), closing.at(0)},
                                {QStringLiteral("AD_TQNF00"), closing.at(1)},
                                {QStringLiteral("AD_TQYF00"), closing.at(2)},
                                {QStringLiteral("AS_TJFS00"), QStringLiteral("0")},
                                {QStringLiteral("AS_XSFS00"), QLatin1String(display)},
                                {QStringLiteral("AS_SBMC00"), QString()}};
            const auto run = runReport(connection, QStringLiteral("SP_SB_DAXX00_XGJJBB"), params,
                                       QStringLiteral("the fund summary of the %1").arg(what), violations);
            if (!run)
                break;
            const QStringList summary = lines(
                QStringLiteral("select MC0000, XM0003, XM0004, XM0005, XM0006, XM0007 from BM_SBTJ00_TEMP "
                               "where ID0000 = :ID"),
                {{QStringLiteral("ID"), *run}});
            same = summary == stored;
            if (same)
                break;
            if (byNature.isEmpty())
                byNature = summary;
        }
        if (same || byNature.isEmpty())
            continue;
        QStringList onlyStored, onlyRows;
        for (const QString &line : stored)
            if (!byNature.contains(line))
                onlyStored << line;
        for (const QString &line : byNature)
            if (!stored.contains(line))
                onlyRows << line;
        violations << QStringLiteral("%1 stored the fund rows %2; the month's depreciation rows give %3")
                          .arg(what, onlyStored.join(QStringLiteral("; ")),
                               onlyRows.join(QStringLiteral("; ")));
    }
    return violations;
}

namespace {

QString rowText(const QStringList &names, const QVariantList &row, const QSet<QString> &ignored)
{
    QStringList parts;
    for (int c = 0; c < names.size(); ++c)
        if (!ignored.contains(names.at(c).toUpper()))
            parts << names.at(c).toUpper() + QLatin1Char('=') + text(row.at(c));
    return parts.join(QLatin1Char('|'));
}

void addTable(HisConnection &db, RegisterInvariants::Snapshot &snapshot, const QString &table,
              const QString &sql, const QVariantHash &params, const QStringList &keyColumns,
              const QSet<QString> &ignored)
{
    Query q(&db);
    q.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.Open();
    QStringList names;
    for (int c = 0; c < q.FieldCount(); ++c)
        names << q.fieldNames().at(c);
    QList<int> keys;
    for (const QString &k : keyColumns)
        for (int c = 0; c < names.size(); ++c)
            if (names.at(c).compare(k, Qt::CaseInsensitive) == 0)
                keys << c;
    QHash<QString, QString> &rows = snapshot.tables[table];
    for (int r = 0; r < q.RecordCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < names.size(); ++c)
            row << q.value(r, c);
        QStringList key;
        for (int c : keys)
            key << text(row.at(c));
        QString k = key.join(QLatin1Char('/'));
        const QString content = rowText(names, row, ignored);
        if (keys.isEmpty()) // rows without a key: the row itself, counted
            k = content;
        int n = 1;
        QString unique = k;
        while (rows.contains(unique))
            unique = k + QStringLiteral("#%1").arg(++n);
        rows.insert(unique, content);
    }
}

QString idList(const QList<qint64> &records)
{
    QStringList ids;
    for (qint64 id : records)
        ids << QString::number(id); // numbers the program holds, not typed
    return ids.isEmpty() ? QStringLiteral("-1") : ids.join(QLatin1Char(','));
}

} // namespace

RegisterInvariants::Snapshot RegisterInvariants::recordRows(HisConnection &connection,
                                                            const QList<qint64> &records,
                                                            const QStringList &ignored)
{
    Snapshot s;
    QSet<QString> skip;
    for (const QString &c : ignored)
        skip.insert(c.toUpper());
    const QString ids = idList(records);
    addTable(connection, s, QStringLiteral("SB_DA0000"),
             QStringLiteral("select * from SB_DA0000 where DAXXID in (%1)").arg(ids), {},
             {QStringLiteral("DAXXID")}, skip);
    addTable(connection, s, QStringLiteral("SB_SYKS00"),
             QStringLiteral("select * from SB_SYKS00 where DAXXID in (%1)").arg(ids), {},
             {QStringLiteral("SYKSID")}, skip);
    addTable(connection, s, QStringLiteral("SB_GDZCZJ"),
             QStringLiteral("select * from SB_GDZCZJ where DAXXID in (%1)").arg(ids), {},
             {QStringLiteral("DAXXID"), QStringLiteral("TQNF00"), QStringLiteral("TQYF00"),
              QStringLiteral("TQKS00"), QStringLiteral("TQBZ00")},
             skip);
    return s;
}

RegisterInvariants::Snapshot RegisterInvariants::registerRows(HisConnection &connection,
                                                              const QList<qint64> &records,
                                                              const QStringList &ignored)
{
    Snapshot s = recordRows(connection, records, ignored);
    QSet<QString> skip;
    for (const QString &c : ignored)
        skip.insert(c.toUpper());
    const QString ids = idList(records);
    const struct
    {
        const char *table;
        const char *key;
        const char *rows; // %1: the records
    } ofRecords[] = {
        {"SB_DB0000", "DBID00", "select * from SB_DB0000 where DAXXID in (%1)"},
        {"SB_BF0000", "BFID00", "select * from SB_BF0000 where DAXXID in (%1)"},
        {"SB_RCKMX0", "RCMXID", "select * from SB_RCKMX0 where DAXXID in (%1)"},
        {"SB_SY0000", "SYID00", "select * from SB_SY0000 where DAXXID in (%1)"},
        {"SB_TY0000", "TYID00", "select * from SB_TY0000 where DAXXID in (%1)"},
        {"SB_WX0000", "WXID00", "select * from SB_WX0000 where DAXXID in (%1)"},
        {"SB_WXPJ00", "WXPJID",
         "select p.* from SB_WXPJ00 p where p.WXID00 in (select w.WXID00 from SB_WX0000 w where w.DAXXID "
         "in (%1))"},
        {"SB_DAFJ00", "DAFJID", "select * from SB_DAFJ00 where DAXXID in (%1)"},
    };
    for (const auto &t : ofRecords)
        addTable(connection, s, QLatin1String(t.table), QString::fromLatin1(t.rows).arg(ids), {},
                 {QLatin1String(t.key)}, skip);
    addTable(connection, s, QStringLiteral("VW_SB_GDZCMX"), QStringLiteral("select * from VW_SB_GDZCMX"), {},
             {QStringLiteral("DJLX00"), QStringLiteral("RCKID0"), QStringLiteral("DAXXID"),
              QStringLiteral("BDKS00")},
             skip);
    addTable(connection, s, QStringLiteral("VW_KC_ZCKCS00"), QStringLiteral("select * from VW_KC_ZCKCS00"),
             {}, {}, skip);
    addTable(connection, s, QStringLiteral("vw_SB_DA0000_HZ"),
             QStringLiteral("select * from vw_SB_DA0000_HZ"), {}, {}, skip);
    return s;
}

RegisterInvariants::Snapshot RegisterInvariants::monthRows(HisConnection &connection,
                                                           const QString &yearMonth)
{
    Snapshot s;
    const QVariantHash month{{QStringLiteral("YM"), yearMonth + QLatin1Char('%')}};
    addTable(connection, s, QStringLiteral("VW_SB_GDZCMX"),
             QStringLiteral("select DJLX00, RCKID0, BDKS00, DAXXID, SL0000, ZJE000, RZRQ00 from VW_SB_GDZCMX "
                            "where RZRQ00 like :YM"),
             month, {}, {});
    addTable(connection, s, QStringLiteral("SB_GDZCZJ"),
             QStringLiteral("select * from SB_GDZCZJ where TQNF00 = :Y and TQYF00 = :M"),
             {{QStringLiteral("Y"), yearMonth.left(4).toInt()},
              {QStringLiteral("M"), yearMonth.mid(4, 2).toInt()}},
             {QStringLiteral("DAXXID"), QStringLiteral("TQKS00"), QStringLiteral("TQBZ00")}, {});
    addTable(connection, s, QStringLiteral("SB_YJHZB0"),
             QStringLiteral("select * from SB_YJHZB0 where TQNF00 = :Y and TQYF00 = :M"),
             {{QStringLiteral("Y"), yearMonth.left(4).toInt()},
              {QStringLiteral("M"), yearMonth.mid(4, 2).toInt()}},
             {}, {});
    return s;
}

QStringList RegisterInvariants::compare(const Snapshot &before, const Snapshot &after, const QString &what)
{
    QStringList differences;
    QStringList tables = before.tables.keys();
    for (const QString &t : after.tables.keys())
        if (!tables.contains(t))
            tables << t;
    tables.sort();
    for (const QString &table : tables) {
        const QHash<QString, QString> b = before.tables.value(table);
        const QHash<QString, QString> a = after.tables.value(table);
        QStringList keys = b.keys();
        for (const QString &k : a.keys())
            if (!b.contains(k))
                keys << k;
        keys.sort();
        for (const QString &key : keys) {
            if (!a.contains(key))
                differences
                    << QStringLiteral("%1: %2 row %3 is gone (was %4)").arg(what, table, key, b.value(key));
            else if (!b.contains(key))
                differences
                    << QStringLiteral("%1: %2 row %3 is new (%4)").arg(what, table, key, a.value(key));
            else if (a.value(key) != b.value(key)) {
                const QStringList was = b.value(key).split(QLatin1Char('|'));
                const QStringList is = a.value(key).split(QLatin1Char('|'));
                QStringList changed;
                for (int i = 0; i < std::min(was.size(), is.size()); ++i)
                    if (was.at(i) != is.at(i))
                        changed << was.at(i) + QStringLiteral(" -> ") + is.at(i).section(QLatin1Char('='), 1);
                differences << QStringLiteral("%1: %2 row %3 changed: %4")
                                   .arg(what, table, key, changed.join(QStringLiteral(", ")));
            }
        }
    }
    return differences;
}

namespace {

// The words of a change line's kind (DJLX00).
QString lineKindName(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("receipt");
    case 2:
        return QStringLiteral("return to the supplier");
    case 3:
        return QStringLiteral("issue");
    case 4:
        return QStringLiteral("return to the store");
    case 5:
        return QStringLiteral("external transfer");
    case 7:
        return QStringLiteral("transfer");
    case 8:
        return QStringLiteral("scrapping or disposal");
    case 9:
        return QStringLiteral("creation");
    case 11:
        return QStringLiteral("value change");
    default:
        return QStringLiteral("change of kind %1").arg(kind);
    }
}

} // namespace

// Where each posting took its cards from. Every change line that takes an asset from a place (a
// decrease: an issue and a return to the supplier from the store, a return to the store, a transfer
// and an external transfer from a department, a scrapping or disposal from the department of its
// row) or changes its value there (a value change) is at the place where the asset counted just
// before it, as its earlier lines put it, in the order they were booked (JZXH00; the two lines of a
// move leave before they arrive; an asset whose lines are not all numbered is ordered by their
// stamps; the creation of a record created directly comes first, though a move of its booking date
// books it anew): no document was posted, and no value booked, where the card no longer stood. A line that
// brings an asset in (a receipt, a creation, the arriving side of a move) finds it counted nowhere.
// An asset is its first record and the cards a card change entered on it (YDAXID): the lines of its
// cards follow each other. The place where its lines leave an asset in the register is where its
// newest card counts now.
QStringList RegisterInvariants::checkPostedWhereTheyStood(HisConnection &connection)
{
    const QMap<qint64, std::vector<AssetLine>> lines = assetLines(connection);
    // where the newest card of each asset counts now
    QMap<qint64, const Record *> newest;
    const std::vector<Record> records = readRecords(connection);
    QMap<qint64, qint64> assetOf;
    for (const QVariantList &row :
         readRows(connection, QStringLiteral("select DAXXID, nvl(YDAXID, DAXXID) from SB_DA0000")))
        assetOf.insert(row.at(0).toLongLong(), row.at(1).toLongLong());
    for (const Record &r : records) {
        const qint64 asset = assetOf.value(r.id, r.id);
        if (!newest.contains(asset) || newest.value(asset)->id < r.id)
            newest.insert(asset, &r);
    }

    QStringList violations;
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        std::optional<QString> at; // where the asset counts, as its lines so far put it
        for (const AssetLine &line : it.value()) {
            const QString what =
                QStringLiteral("card %1: the %2 %3 of %4")
                    .arg(line.card, lineKindName(line.kind), line.document, line.stamp.left(8));
            if (line.quantity <= 0) {
                if (at != line.place)
                    violations << QStringLiteral("%1 %2 at %3, where it %4")
                                      .arg(what,
                                           line.quantity < 0 ? QStringLiteral("takes it from")
                                                             : QStringLiteral("books its value"),
                                           line.place,
                                           at ? QStringLiteral("no longer stood (it counted at %1)").arg(*at)
                                              : QStringLiteral("counted nowhere"));
                if (line.quantity < 0)
                    at.reset();
            } else {
                if (at)
                    violations << QStringLiteral("%1 brings it to %2 while it counted at %3")
                                      .arg(what, line.place, *at);
                at = line.place;
            }
        }
        const Record *card = newest.value(it.key());
        if (card && card->inRegister && at != card->countsAt())
            violations << QStringLiteral("%1: its change lines leave it at %2, it counts at %3")
                              .arg(cardOf(*card), at.value_or(QStringLiteral("no place")), card->countsAt());
    }
    return violations;
}

// Closed months: no change line dated in a store's closed month, or before it, was booked after the
// month's closing (a closed month changes no more, by whichever road): the closing's booking number
// (SB_YJJZ00.JZXH00) is above the number of every change line of the store (CKBH00) dated up to the
// month's end (JCJSRQ). A closing or a line without a number is compared by its stamp.
QStringList RegisterInvariants::checkClosedMonths(HisConnection &connection)
{
    QStringList violations;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral(
                 "select c.CKBH00, c.TQNF00, c.TQYF00, l.DJLX00, l.RCKDH0, l.RCKID0, l.DAH000, l.RZRQ00, "
                 "l.JZXH00, c.JZXH00 from SB_YJJZ00 c, VW_SB_GDZCMX l where c.JCJSRQ is not null and "
                 "l.CKBH00 = c.CKBH00 and l.RZRQ00 <= c.JCJSRQ and (l.JZXH00 > c.JZXH00 or ((l.JZXH00 is "
                 "null or c.JZXH00 is null) and l.RZRQ00 || nvl(l.RZSJ00, '00:00:00') > c.CZRQ00 || "
                 "nvl(c.CZSJ00, '00:00:00'))) order by c.CKBH00, c.TQNF00, c.TQYF00, l.JZXH00")))
        violations << QStringLiteral("store %1 closed %2-%3 (booking %4), yet card %5 has a %6 %7 dated %8 "
                                     "booked after it (booking %9)")
                          .arg(text(row.at(0)), text(row.at(1)), text(row.at(2)), text(row.at(9)),
                               text(row.at(6)), lineKindName(row.at(3).toInt()),
                               text(row.at(4)).isEmpty() ? text(row.at(5)) : text(row.at(4)), text(row.at(7)),
                               text(row.at(8)));
    violations << checkClosedScrapDates(connection);
    return violations;
}

// A scrapped or disposed record leaves the register on its scrap date (its BFRQ00), by which the reports
// of a month count it: a posting booked after a store's closing takes no record of the store out of
// that month or an earlier one.
QStringList RegisterInvariants::checkClosedScrapDates(HisConnection &connection)
{
    QStringList violations;
    for (const QVariantList &row : readRows(
             connection,
             QStringLiteral("select c.CKBH00, c.TQNF00, c.TQYF00, c.JZXH00, d.DAH000, b.BFDH00, d.BFRQ00, "
                            "b.JZXH00 from SB_YJJZ00 c, SB_BF0000 b, SB_DA0000 d where c.JCJSRQ is not null "
                            "and b.BFDBZ0 = '2' and d.DAXXID = b.DAXXID and d.CKBH00 = c.CKBH00 and d.BFRQ00 "
                            "<= c.JCJSRQ and b.JZXH00 > c.JZXH00 order by c.CKBH00, c.TQNF00, c.TQYF00, "
                            "b.JZXH00")))
        violations << QStringLiteral(
                          "store %1 closed %2-%3 (booking %4), yet card %5 left the register by %6 "
                          "on %7, booked after it (booking %8)")
                          .arg(text(row.at(0)), text(row.at(1)), text(row.at(2)), text(row.at(3)),
                               text(row.at(4)), text(row.at(5)), text(row.at(6)), text(row.at(7)));
    return violations;
}
