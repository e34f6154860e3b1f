// The month's depreciation: the run over the register (SP_SB_DAXX00_KSSBTQ) and the depreciation of
// one newly created record (SP_SB_ZJJD00_TQZJ00). Both compute with the register's one rule
// (AssetArithmetic::monthlyDepreciationCents) in whole cents.
//
// They run in the caller's transaction and never commit. They take the write lock before they
// look, so that a month found without rows is still without rows when it is written: of two
// workstations running the same month one writes it, the other waits and is then refused.

#include "HisDbInternal.h"

#include "AssetArithmetic.h"
#include "DbError.h"
#include "HisConnection.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "ProcedureKit.h"
#include "ProcedureProgress.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A month of the depreciation rows.
struct Month
{
    int year = 0;
    int month = 0; // 1..12
    // "YYYYMM01": records booked before it depreciate in it.
    QString firstDay() const
    {
        return QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')) +
               QStringLiteral("01");
    }
    // "YYYYMM01" of the month after: the month's end, as the stamps of the using departments compare.
    QString end() const
    {
        return QStringLiteral("%1%2")
                   .arg(month == 12 ? year + 1 : year, 4, 10, QLatin1Char('0'))
                   .arg(month == 12 ? 1 : month + 1, 2, 10, QLatin1Char('0')) +
               QStringLiteral("01");
    }
    // Months counted from year 0, for the distance between two months.
    int serial() const { return year * 12 + month - 1; }
};

qint64 wholeNumber(const ProcCall &call, const QString &name, const QString &procedure)
{
    bool ok = false;
    const double value = TextUtil::delphiTrim(call.inText(name)).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value != std::floor(value))
        throw DbError(
            QStringLiteral("%1: %2 is not a whole number: '%3'").arg(procedure, name, call.inText(name)));
    return qint64(value);
}

bool monthHasRows(HisConnection &db, const Month &month)
{
    Query query(&db);
    query.SetSQL(QStringLiteral("select 1 from dual where exists (select TQYF00 from SB_GDZCZJ "
                                "where TQNF00 = :TQNF00 and TQYF00 = :TQYF00)"));
    query.setParam(QStringLiteral("TQNF00"), month.year);
    query.setParam(QStringLiteral("TQYF00"), month.month);
    query.Open();
    return !query.IsEmpty();
}

// Fund shares of an amount: the fiscal and the science-and-education parts in proportion to the
// record's funds, the other fund what they leave.
struct FundShares
{
    qint64 fiscal = 0;
    qint64 science = 0;
    qint64 other = 0;
};

qint64 proportion(qint64 amount, qint64 part, qint64 whole)
{
    if (whole <= 0 || part <= 0)
        return 0;
    const long double exact = (long double)amount * (long double)qMin(part, whole) / (long double)whole;
    return qint64(std::floor(exact + 0.5L));
}

FundShares fundShares(qint64 amount, qint64 value, qint64 fiscalFund, qint64 scienceFund)
{
    FundShares shares;
    shares.fiscal = proportion(amount, fiscalFund, value);
    shares.science = qMin(amount - shares.fiscal, proportion(amount, scienceFund, value));
    shares.other = amount - shares.fiscal - shares.science;
    return shares;
}

// A using department of a record: number and percent, in the order registered.
struct Department
{
    qint64 number = 0;
    double percent = 0;
};

// A row of a record's using departments as its stamps place it against the month: in force at the
// month's end, or ended within the month (when, for the last ones).
struct Use
{
    Department department;
    bool active = false;
    QString start; // "YYYYMMDDHH:MM:SS" of its start, empty for a row written before stamps were kept
    QString end;   // of its end, empty while in force (or for a row ended before stamps were kept)
    bool atEnd = false;
    QString endedInMonth; // the end's stamp of a row that ended within the month
};

// Places the rows against the month ("YYYYMM01" of its first day and of the month after). A record
// created directly after the month's end with a booking date before it stood at the departments it
// was created with from that date, as its creation line says, though their rows are stamped at its
// creation: the rows it had before any of its rows ended count as begun before the month's end.
void placeUses(std::vector<Use> &uses, const QString &monthStart, const QString &monthEnd,
               bool createdAfterEnd)
{
    QString firstEnd;
    if (createdAfterEnd)
        for (const Use &u : uses)
            if (!u.end.isEmpty() && (firstEnd.isEmpty() || u.end < firstEnd))
                firstEnd = u.end;
    for (Use &u : uses) {
        const bool created = createdAfterEnd && (firstEnd.isEmpty() || u.start < firstEnd);
        const bool startedBefore = created || u.start.isEmpty() || u.start < monthEnd;
        u.atEnd = startedBefore && (u.active || (!u.end.isEmpty() && u.end >= monthEnd));
        if (startedBefore && !u.end.isEmpty() && u.end >= monthStart && u.end < monthEnd)
            u.endedInMonth = u.end;
    }
}

// Percents of the departments scaled to add up to 100, so that the shares add up to the amount
// even where the registered percents do not.
QList<double> wholePercents(const std::vector<Department> &departments)
{
    double sum = 0;
    for (const Department &d : departments)
        sum += d.percent;
    QList<double> percents;
    for (const Department &d : departments)
        percents << (sum > 0 ? d.percent / sum * 100 : 100.0 / double(departments.size()));
    return percents;
}

// The records that may depreciate: booked before the month, and in the register, scrapped from the
// month on, or in use at a department in the month (a row that ended in it or later: retired,
// returned or moved on since). Which departments it is charged to, if any, is decided where this
// list meets their rows (depreciateMonth). For a record created directly (the asset's first record),
// the first day its use was stamped (a row without a stamp: "0").
const char *const kCandidates = R"SQL(
select d.DAXXID, d.YZ0000, d.YZJL00, d.JCZL00, d.SYNX00, d.LJZJ00, d.XBJE00, d.QTJFJE,
       d.LJCZZJ, d.LJKJXM, d.LJQTZJ, d.RZRQ00, d.SFYX00, nvl(d.YDAXID, d.DAXXID),
       case when d.JDBZ00 = '2' and d.YDAXID is null
            then (select min(nvl(s.DJRQ00, '0')) from SB_SYKS00 s where s.DAXXID = d.DAXXID) end
)SQL";
const char *const kCandidateIds = R"SQL(
select d.DAXXID
)SQL";
const char *const kCandidateRows = R"SQL(
  from SB_DA0000 d
 where d.SHJSZJ = '1' and d.RZRQ00 < :MONTHSTART
   and (nvl(d.SFYX00, 'Y') = 'Y' or (d.SFYX00 = 'N' and d.BFRQ00 >= :MONTHSTART)
        or exists (select 1 from SB_SYKS00 s where s.DAXXID = d.DAXXID and s.TYRQ00 >= :MONTHSTART))
)SQL";

// The using-department rows that may have held a record in the month: in force now, or ended in
// the month or later.
const char *const kDepartments = R"SQL(
select s.DAXXID, s.BMBH00, s.SYBFB0, s.SYZT00, s.DJRQ00, s.DJSJ00, s.TYRQ00, s.TYSJ00
  from SB_SYKS00 s, SB_DA0000 d
 where d.DAXXID = s.DAXXID and d.SHJSZJ = '1' and d.RZRQ00 < :MONTHSTART
   and (s.SYZT00 = 'Y' or s.TYRQ00 >= :MONTHSTART)
)SQL";

// A card change after the month's end leaves the month with the card it retired, which the asset
// had then: the cards that came after it (each took its accumulated values as they stood) take the
// month's amount too, so that the card in use goes on from where the asset stands.
const char *const kUpdateLaterCards = R"SQL(
update SB_DA0000 set LJZJ00 = nvl(LJZJ00, 0) + :LJZJ00, JZ0000 = nvl(YZ0000, 0) - nvl(LJZJ00, 0) - :LJZJ00,
       LJCZZJ = nvl(LJCZZJ, 0) + :LJCZZJ, LJKJXM = nvl(LJKJXM, 0) + :LJKJXM, LJQTZJ = nvl(LJQTZJ, 0) + :LJQTZJ
 where YDAXID = :YDAXID and DAXXID > :DAXXID
)SQL";

const char *const kInsertRow = R"SQL(
insert into SB_GDZCZJ (DAXXID, TQNF00, TQYF00, TQKS00, TQYZ00, BYZJE0, BYBTJE, LJZJJE, ZJHJZ0, TQBZ00,
                       TQR000, TQRQ00, TQSJ00)
values (:DAXXID, :TQNF00, :TQYF00, :TQKS00, :TQYZ00, :BYZJE0, 0, :LJZJJE, :ZJHJZ0, '1',
        :TQR000, :TQRQ00, :TQSJ00)
)SQL";

const char *const kUpdateRecord = R"SQL(
update SB_DA0000 set LJZJ00 = :LJZJ00, JZ0000 = :JZ0000, LJCZZJ = :LJCZZJ, LJKJXM = :LJKJXM,
       LJQTZJ = :LJQTZJ
 where DAXXID = :DAXXID
)SQL";

// A record that may depreciate in the month, as read, with its active departments.
struct Candidate
{
    qint64 id = 0;
    qint64 valueCents = 0;      // its value now
    qint64 valueAtEndCents = 0; // the value the month is charged at: the one it had at the month's end
    double rate = 0;            // monthly rate and life at the month's end
    double residualPercent = 0;
    double lifeYears = 0;
    qint64 accumulatedCents = 0;
    qint64 fiscalFundCents = 0;
    qint64 scienceFundCents = 0;
    qint64 fiscalCents = 0; // accumulated depreciation of each fund
    qint64 scienceCents = 0;
    qint64 otherCents = 0;
    int bookedSerial = INT_MIN; // month of booking, INT_MIN when not a date
    qint64 asset = 0;           // the asset's first record (YDAXID), itself for a first card
    bool retiredByCardChange = false;
    size_t firstDepartment = 0;
    size_t departments = 0;
};

// The stamp of a row's start or end, "YYYYMMDDHH:MM:SS"; empty when the row has none.
QString stampOf(const QVariant &date, const QVariant &time)
{
    const QString day = TextUtil::delphiTrim(date.toString());
    return day.isEmpty() ? QString() : day + TextUtil::delphiTrim(time.toString());
}

// The departments a record is charged to for the month, from its rows: those that held it at the
// month's end, whatever happened since; for one that left use within the month (scrapped, returned,
// disposed of), those that held it last. A record that stood in a store room at the month's end, and
// at no department in the month, is charged nothing, however soon after it went into use. A card
// retired by a card change takes only what held it at the month's end: a change within the month
// passes the month to the new card.
std::vector<Department> chargedShares(const std::vector<Use> &uses, bool retiredByCardChange)
{
    std::vector<Department> chosen;
    for (const Use &u : uses)
        if (u.atEnd)
            chosen.push_back(u.department);
    if (!chosen.empty() || retiredByCardChange)
        return chosen;
    QString last;
    for (const Use &u : uses)
        last = qMax(last, u.endedInMonth);
    if (!last.isEmpty())
        for (const Use &u : uses)
            if (u.endedInMonth == last)
                chosen.push_back(u.department);
    return chosen;
}

// The month of its booking, counted as Month::serial() counts, from "YYYYMMDD...".
int bookedSerial(const QString &booked)
{
    bool yearOk = false;
    bool monthOk = false;
    const int year = booked.left(4).toInt(&yearOk);
    const int month = booked.mid(4, 2).toInt(&monthOk);
    return yearOk && monthOk && month >= 1 && month <= 12 ? year * 12 + month - 1 : INT_MIN;
}

// What a record that has changed since the month's end was at its end: the value, life and monthly
// rate before the first value change booked after it (SB_ZCZJTZ), the rate before the first change
// of its depreciation method (SB_ZJTZ00) where that came first; and whether it was re-depreciated
// since.
struct AtMonthEnd
{
    std::optional<qint64> valueCents;
    std::optional<double> lifeYears;
    std::optional<double> rate;
    bool redepreciated = false;
};

// A change booked after the month's end, with what the record was before it.
struct LaterChange
{
    QString stamp;    // "YYYYMMDDHH:MM:SS"
    QVariant booking; // JZXH00, NULL for a change written straight into the table
    qint64 id = 0;
    std::optional<qint64> valueCents;
    std::optional<double> lifeYears;
    std::optional<double> rate;
};

// The first of a record's changes in the order they were booked: by their booking numbers, or by
// their stamps where one of them has none (written straight into the table). Two workstations'
// clocks, or a clock set back, may stamp a later booking earlier.
const LaterChange *firstBooked(const std::vector<LaterChange> &changes)
{
    const bool numbered = std::all_of(changes.cbegin(), changes.cend(),
                                      [](const LaterChange &c) { return !c.booking.isNull(); });
    const LaterChange *first = nullptr;
    for (const LaterChange &c : changes) {
        const auto key = [numbered](const LaterChange &x) {
            return std::make_tuple(numbered ? QString() : x.stamp, x.booking.toLongLong(), x.id);
        };
        if (!first || key(c) < key(*first))
            first = &c;
    }
    return first;
}

QHash<qint64, AtMonthEnd> changedSince(HisConnection &db, const Month &month, qint64 onlyRecord)
{
    const QString recordCondition = onlyRecord > 0 ? QStringLiteral(" and DAXXID = :DAXXID") : QString();
    QVariantHash params{{QStringLiteral("MONTHEND"), month.end()}};
    if (onlyRecord > 0)
        params.insert(QStringLiteral("DAXXID"), onlyRecord);
    auto optionalNumber = [](const QVariant &v) {
        return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble());
    };
    QHash<qint64, AtMonthEnd> changed;
    QHash<qint64, std::vector<LaterChange>> valueChanges;
    {
        HisConnection::Reader rows(db,
                                   QStringLiteral("select DAXXID, CZRQ00, CZSJ00, JZXH00, ZJID00, YYZ000, "
                                                  "YSYNX0, YYZJL0, TZLX00 from SB_ZCZJTZ where CZRQ00 >= "
                                                  ":MONTHEND") +
                                       recordCondition,
                                   params);
        while (rows.next()) {
            const qint64 id = rows.integer(0);
            if (TextUtil::delphiTrim(rows.value(8).toString()) == QLatin1String("2"))
                changed[id].redepreciated = true;
            valueChanges[id].push_back({stampOf(rows.value(1), rows.value(2)), rows.value(3), rows.integer(4),
                                        rows.value(5).isNull()
                                            ? std::optional<qint64>()
                                            : std::optional<qint64>(Money::toCents(rows.value(5))),
                                        optionalNumber(rows.value(6)), optionalNumber(rows.value(7))});
        }
    }
    QHash<qint64, QString> firstValueStamp;
    for (auto it = valueChanges.cbegin(); it != valueChanges.cend(); ++it) {
        const LaterChange *first = firstBooked(it.value());
        AtMonthEnd &at = changed[it.key()];
        at.valueCents = first->valueCents;
        at.lifeYears = first->lifeYears;
        at.rate = first->rate;
        firstValueStamp.insert(it.key(), first->stamp);
    }
    // a change of method (no booking number) by its stamp, where it came before the first value
    // change
    QHash<qint64, LaterChange> firstMethodChange;
    HisConnection::Reader rows(
        db,
        QStringLiteral(
            "select DAXXID, CZRQ00, CZSJ00, TZID00, YZJL00 from SB_ZJTZ00 where CZRQ00 >= :MONTHEND") +
            recordCondition,
        params);
    while (rows.next()) {
        const qint64 id = rows.integer(0);
        const LaterChange change{stampOf(rows.value(1), rows.value(2)),
                                 QVariant(),
                                 rows.integer(3),
                                 std::nullopt,
                                 std::nullopt,
                                 std::nullopt};
        const auto first = firstMethodChange.constFind(id);
        if (first != firstMethodChange.cend() &&
            !(std::tie(change.stamp, change.id) < std::tie(first.value().stamp, first.value().id)))
            continue;
        const auto value = firstValueStamp.constFind(id);
        if (value != firstValueStamp.cend() && !(change.stamp < value.value()))
            continue;
        firstMethodChange.insert(id, change);
        changed[id].rate = optionalNumber(rows.value(4));
    }
    return changed;
}

// Depreciates the month: every record that depreciates in it (or only the one given), one row per
// active department, and the record's accumulated values once. Returns the records depreciated.
// The records and their departments are read first, side by side in record order, and only then
// written, so that no read is pending on a table while it is changed.
int depreciateMonth(HisConnection &db, const Month &month, qint64 user, qint64 onlyRecord)
{
    const QString recordCondition = onlyRecord > 0 ? QStringLiteral(" and d.DAXXID = :DAXXID ") : QString();
    QVariantHash params{{QStringLiteral("MONTHSTART"), month.firstDay()}};
    if (onlyRecord > 0)
        params.insert(QStringLiteral("DAXXID"), onlyRecord);
    // The records that have changed since the month's end, as they were at its end: a month run
    // late is charged as a run at its end would have charged it, the changes since coming after it.
    const QHash<qint64, AtMonthEnd> atMonthEnd = changedSince(db, month, onlyRecord);
    std::vector<Candidate> candidates;
    std::vector<Department> departments;
    {
        HisConnection::Reader records(db,
                                      QString::fromUtf8(kCandidates) + QString::fromUtf8(kCandidateRows) +
                                          recordCondition + QStringLiteral(" order by d.DAXXID"),
                                      params);
        HisConnection::Reader active(db,
                                     QString::fromUtf8(kDepartments) + recordCondition +
                                         QStringLiteral(" order by s.DAXXID, s.SYKSID"),
                                     params);
        const QString monthStart = month.firstDay();
        const QString monthEnd = month.end();
        std::vector<Use> uses;
        bool moreDepartments = active.next();
        while (records.next()) {
            Candidate c;
            c.id = records.integer(0);
            c.retiredByCardChange = TextUtil::delphiTrim(records.value(12).toString()) == QLatin1String("G");
            c.asset = records.integer(13);
            uses.clear();
            while (moreDepartments && active.integer(0) < c.id)
                moreDepartments = active.next();
            while (moreDepartments && active.integer(0) == c.id) {
                Use u;
                u.department = {active.integer(1), active.value(2).toDouble()};
                u.active = TextUtil::delphiTrim(active.value(3).toString()) == QLatin1String("Y");
                u.start = stampOf(active.value(4), active.value(5));
                u.end = u.active ? QString() : stampOf(active.value(6), active.value(7));
                uses.push_back(std::move(u));
                moreDepartments = active.next();
            }
            // a record created directly whose use was first stamped after the month's end
            const QString firstUse = TextUtil::delphiTrim(records.value(14).toString());
            placeUses(uses, monthStart, monthEnd,
                      c.asset == c.id && !firstUse.isEmpty() && firstUse >= monthEnd);
            const AtMonthEnd at = atMonthEnd.value(c.id);
            // A re-depreciation since the month's end started the record's depreciation again: it
            // would have deleted the month's row, had the month been run at its end.
            if (at.redepreciated)
                continue;
            c.firstDepartment = departments.size();
            for (const Department &d : chargedShares(uses, c.retiredByCardChange))
                departments.push_back(d);
            c.departments = departments.size() - c.firstDepartment;
            if (c.departments == 0)
                continue;
            c.valueCents = Money::toCents(records.value(1));
            c.valueAtEndCents = at.valueCents.value_or(c.valueCents);
            c.rate = at.rate.value_or(records.value(2).toDouble());
            c.residualPercent = records.value(3).toDouble();
            c.lifeYears = at.lifeYears.value_or(records.value(4).toDouble());
            c.accumulatedCents = Money::toCents(records.value(5));
            c.fiscalFundCents = Money::toCents(records.value(6));
            c.scienceFundCents = Money::toCents(records.value(7));
            c.fiscalCents = Money::toCents(records.value(8));
            c.scienceCents = Money::toCents(records.value(9));
            c.otherCents = Money::toCents(records.value(10));
            c.bookedSerial = bookedSerial(records.value(11).toString());
            candidates.push_back(c);
        }
    }
    const ProcedureKit::Stamp now = ProcedureKit::stampNow(db);
    const QString &date = now.date;
    const QString &time = now.time;
    // The rows are written as they are computed, the records' new values after the last row: runs
    // of one statement in a row go to the server many to a statement.
    HisConnection::Batch rows(db, QString::fromUtf8(kInsertRow),
                              {QStringLiteral("DAXXID"), QStringLiteral("TQNF00"), QStringLiteral("TQYF00"),
                               QStringLiteral("TQKS00"), QStringLiteral("TQYZ00"), QStringLiteral("BYZJE0"),
                               QStringLiteral("LJZJJE"), QStringLiteral("ZJHJZ0"), QStringLiteral("TQR000"),
                               QStringLiteral("TQRQ00"), QStringLiteral("TQSJ00")},
                              {qint64(0), 0, 0, qint64(0), 0.0, 0.0, 0.0, 0.0, user, date, time});
    HisConnection::Batch updates(db, QString::fromUtf8(kUpdateRecord),
                                 {QStringLiteral("DAXXID"), QStringLiteral("LJZJ00"),
                                  QStringLiteral("JZ0000"), QStringLiteral("LJCZZJ"),
                                  QStringLiteral("LJKJXM"), QStringLiteral("LJQTZJ")},
                                 {qint64(0), 0.0, 0.0, 0.0, 0.0, 0.0});

    // The month of its life a record is in: read only for a record booked so long ago that this
    // month could be the last of its life (its first depreciated month comes after its booking).
    Query first(&db);
    first.SetSQL(
        QStringLiteral("select min(TQNF00 * 12 + TQYF00 - 1) from SB_GDZCZJ where DAXXID = :DAXXID"));
    auto monthOfLife = [&](const Candidate &c) {
        const qint64 sinceBooking =
            c.bookedSerial == INT_MIN ? INT_MAX : qint64(month.serial()) - c.bookedSerial;
        if (sinceBooking < AssetArithmetic::lifeMonths(c.lifeYears))
            return 1; // not at the end of its life, whichever month it began in
        first.setParam(QStringLiteral("DAXXID"), c.id);
        first.Open();
        const QVariant serial = first.value(0, 0);
        return serial.isNull() ? 1 : month.serial() - serial.toInt() + 1;
    };

    // A record's accumulated values after the month, in cents.
    struct RecordValues
    {
        qint64 id = 0;
        qint64 accumulated = 0;
        qint64 net = 0;
        qint64 fiscal = 0;
        qint64 science = 0;
        qint64 other = 0;
    };
    std::vector<RecordValues> records;
    records.reserve(candidates.size());
    // the month's amounts of a card that a card change retired, for the cards after it
    struct LaterCards
    {
        qint64 retired = 0;
        qint64 asset = 0;
        qint64 amount = 0;
        FundShares funds;
    };
    std::vector<LaterCards> laterCards;

    const int total = int(candidates.size());
    std::vector<Department> active;
    for (int r = 0; r < total; ++r) {
        if ((r & 511) == 0)
            ProcedureProgress::report(r, total);
        const Candidate &c = candidates[size_t(r)];
        AssetArithmetic::DepreciationInput input;
        input.valueCents = c.valueAtEndCents;
        input.monthlyRate = c.rate;
        input.residualPercent = c.residualPercent;
        input.lifeYears = c.lifeYears;
        input.accumulatedCents = c.accumulatedCents;
        input.monthOfLife = monthOfLife(c);
        // charged as at the month's end, but never below what the record's value now keeps: a value
        // lowered since had to keep the depreciation taken and the residual
        const qint64 amount =
            qMin(AssetArithmetic::monthlyDepreciationCents(input),
                 c.valueCents - AssetArithmetic::residualCents(c.valueCents, c.residualPercent) -
                     c.accumulatedCents);
        if (amount <= 0)
            continue;

        // Each department's row carries its share of the month's amount, of the value and of the
        // record's accumulated depreciation after the month, so that the month's rows add up to
        // the record wherever its shares were before.
        const qint64 accumulated = c.accumulatedCents + amount;
        active.assign(departments.begin() + qint64(c.firstDepartment),
                      departments.begin() + qint64(c.firstDepartment + c.departments));
        const QList<double> percents = wholePercents(active);
        const QList<qint64> amounts = AssetArithmetic::apportionCents(amount, percents);
        const QList<qint64> values = AssetArithmetic::apportionCents(c.valueAtEndCents, percents);
        const QList<qint64> shares = AssetArithmetic::apportionCents(accumulated, percents);
        for (size_t d = 0; d < active.size(); ++d) {
            const int i = int(d);
            rows.run({c.id, month.year, month.month, active[d].number, Money::fromCents(values.at(i)),
                      Money::fromCents(amounts.at(i)), Money::fromCents(shares.at(i)),
                      Money::fromCents(values.at(i) - shares.at(i)), user, date, time});
        }
        // the funds and the net value as the record stands now
        const FundShares funds = fundShares(amount, c.valueCents, c.fiscalFundCents, c.scienceFundCents);
        records.push_back({c.id, accumulated, c.valueCents - accumulated, c.fiscalCents + funds.fiscal,
                           c.scienceCents + funds.science, c.otherCents + funds.other});
        if (c.retiredByCardChange)
            laterCards.push_back({c.id, c.asset, amount, funds});
    }
    for (const RecordValues &r : records)
        updates.run({r.id, Money::fromCents(r.accumulated), Money::fromCents(r.net),
                     Money::fromCents(r.fiscal), Money::fromCents(r.science), Money::fromCents(r.other)});
    for (const LaterCards &later : laterCards)
        db.exec(QString::fromUtf8(kUpdateLaterCards),
                {{QStringLiteral("DAXXID"), later.retired},
                 {QStringLiteral("YDAXID"), later.asset},
                 {QStringLiteral("LJZJ00"), Money::fromCents(later.amount)},
                 {QStringLiteral("LJCZZJ"), Money::fromCents(later.funds.fiscal)},
                 {QStringLiteral("LJKJXM"), Money::fromCents(later.funds.science)},
                 {QStringLiteral("LJQTZJ"), Money::fromCents(later.funds.other)}});
    ProcedureProgress::report(total, total);
    return updates.changed();
}

// SP_SB_DAXX00_KSSBTQ: AD_TQNF00, AD_TQYF00, AD_TQR000 (the operator). Depreciates the month
// before the one passed: (2024, 3) writes February 2024, (2024, 1) December 2023 and (2024, 13)
// December 2024, so that a caller passing the current month and one passing a report month plus
// one (13 after December) both mean the month just ended. A month that has rows already is refused.
void spDepreciationRun(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_DAXX00_KSSBTQ");
    HisConnection &db = call.connection;
    const qint64 year = wholeNumber(call, QStringLiteral("AD_TQNF00"), proc);
    const qint64 month = wholeNumber(call, QStringLiteral("AD_TQYF00"), proc);
    const qint64 user = wholeNumber(call, QStringLiteral("AD_TQR000"), proc);
    if (year < 1900 || year > 9999)
        throw DbError(QStringLiteral("折旧年份[%1]不正确！").arg(year));
    if (month < 1 || month > 13)
        throw DbError(QStringLiteral("折旧月份[%1]不正确！").arg(month));
    const Month target = month == 1 ? Month{int(year) - 1, 12} : Month{int(year), int(month) - 1};

    // of two workstations running the month, the second finds the first one's rows (the closing's
    // name first, as every procedure that takes a month's)
    ProcedureKit::shareName(db, HisDbInternal::closingLockName());
    ProcedureKit::lockName(db, HisDbInternal::monthLockName(target.year, target.month));
    if (HisDbInternal::depreciationMonthClosed(db, target.year, target.month))
        throw DbError(
            QStringLiteral("%1年%2月已做过月结，不能再计算折旧！").arg(target.year).arg(target.month));
    if (monthHasRows(db, target))
        throw DbError(
            QStringLiteral("%1年%2月的折旧已经计算过，不能重复计算！").arg(target.year).arg(target.month));
    // The records it writes, in ascending id order as every procedure takes them, before it reads
    // their values: a record another workstation is changing is depreciated on the value it leaves.
    ProcedureKit::lockRows(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"),
                           QString::fromUtf8(kCandidateIds) + QString::fromUtf8(kCandidateRows),
                           {{QStringLiteral("MONTHSTART"), target.firstDay()}});
    depreciateMonth(db, target, user, 0);
}

// SP_SB_ZJJD00_TQZJ00: AD_DAXXID, AD_TQR000. A record created after the latest month was run
// takes its depreciation of that month, when it depreciates in it and has no row of it yet.
// A record id of 0 or less names no record: refused, since the month's run reads it as "every
// record" and would depreciate the whole month again.
void spDepreciateNewRecord(ProcCall &call)
{
    const QString proc = QStringLiteral("SP_SB_ZJJD00_TQZJ00");
    HisConnection &db = call.connection;
    const qint64 record = wholeNumber(call, QStringLiteral("AD_DAXXID"), proc);
    const qint64 user = wholeNumber(call, QStringLiteral("AD_TQR000"), proc);
    if (record <= 0)
        throw DbError(QStringLiteral("档案ID[%1]不正确，不能计提新增档案的折旧！").arg(record));

    db.startTransaction();
    Query latest(&db);
    latest.SetSQL(QStringLiteral("select max(TQNF00 * 12 + TQYF00 - 1) from SB_GDZCZJ"));
    latest.Open();
    if (latest.IsEmpty() || latest.value(0, 0).isNull())
        return;
    const int serial = latest.value(0, 0).toInt();
    const Month month{serial / 12, serial % 12 + 1};
    ProcedureKit::shareName(db, HisDbInternal::closingLockName());
    ProcedureKit::lockName(db, HisDbInternal::monthLockName(month.year, month.month));
    ProcedureKit::lockRow(db, QStringLiteral("SB_DA0000"), QStringLiteral("DAXXID"), record);
    Query own(&db);
    own.SetSQL(QStringLiteral("select 1 from SB_GDZCZJ where DAXXID = :DAXXID and TQNF00 = :TQNF00 "
                              "and TQYF00 = :TQYF00"));
    own.setParam(QStringLiteral("DAXXID"), record);
    own.setParam(QStringLiteral("TQNF00"), month.year);
    own.setParam(QStringLiteral("TQYF00"), month.month);
    own.Open();
    if (!own.IsEmpty())
        return;
    depreciateMonth(db, month, user, record);
}

} // namespace

bool HisDbInternal::depreciationMonthClosed(HisConnection &connection, int year, int month)
{
    return ProcedureKit::firstRow(
               connection, QStringLiteral("select 1 from SB_YJHZB0 where LX0000 = '1' and JCJSRQ >= :RQ"),
               {{QStringLiteral("RQ"), Month{year, month}.firstDay()}})
        .has_value();
}

QString HisDbInternal::firstDepreciatedMonth(HisConnection &connection, const QString &from,
                                             const QString &to)
{
    // by the index of the months (TQNF00, TQYF00): the first year from the given one on, then the
    // first month of it, a seek each, however many rows the months hold
    const int fromYear = from.left(4).toInt();
    const int fromMonth = from.mid(4, 2).toInt();
    const QVariant sameYear = ProcedureKit::firstValue(
        connection, QStringLiteral("select min(TQYF00) from SB_GDZCZJ where TQNF00 = :Y and TQYF00 >= :M"),
        {{QStringLiteral("Y"), fromYear}, {QStringLiteral("M"), fromMonth}});
    Month first{fromYear, sameYear.toInt()};
    if (sameYear.isNull()) {
        const QVariant year = ProcedureKit::firstValue(
            connection, QStringLiteral("select min(TQNF00) from SB_GDZCZJ where TQNF00 > :Y"),
            {{QStringLiteral("Y"), fromYear}});
        if (year.isNull())
            return QString();
        first = {year.toInt(),
                 ProcedureKit::firstValue(
                     connection, QStringLiteral("select min(TQYF00) from SB_GDZCZJ where TQNF00 = :Y"),
                     {{QStringLiteral("Y"), year}})
                     .toInt()};
    }
    const QString month = first.firstDay().left(6);
    if (!to.isEmpty() && month > to.left(6))
        return QString();
    return month;
}

QString HisDbInternal::depreciatedPeriodRefusal(HisConnection &connection, const QString &date)
{
    const QString day = TextUtil::delphiTrim(date).left(8);
    if (day.size() < 6)
        return QString();
    const QString month = firstDepreciatedMonth(connection, day);
    if (month.isEmpty())
        return QString();
    return QStringLiteral("%1年%2月的折旧已经计算过，不能再变动该月%3的资产！")
        .arg(month.left(4), month.mid(4, 2), month == day.left(6) ? QString() : QStringLiteral("以前"));
}

void HisDbInternal::registerDepreciationProcedures()
{
    ProcedureRegistry::add(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), spDepreciationRun);
    ProcedureRegistry::add(QStringLiteral("SP_SB_ZJJD00_TQZJ00"), spDepreciateNewRecord);
}
