/*
 * Plans and writes the direct creation of asset records. Each unit of a department row's quantity
 * becomes a record of its own, unless fewer records than quantity rows are asked for: then the
 * records are shared among the departments by percent. save checks that the plan makes exactly the
 * requested count, apportions the amounts, and writes every record in one unit of work that may
 * run again; each record gets a sequence id and the next card and file numbers. The same file adds
 * manufacturers in a unit of work of their own, and holds the split dialog's enter and check
 * logic, which edits the rows in place.
 */
#include "DirectCreationRules.h"

#include "AssetArithmetic.h"
#include "AssetNumbers.h"
#include "AssetRecordRules.h"
#include "DbError.h"
#include "HisConnection.h"
#include "MaintenanceProc.h"
#include "ManufacturerRules.h"
#include "MasterDataSupport.h"
#include "Money.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitOfWork.h"
#include "OracleFunctions.h"

#include <QDateTime>

#include <cmath>

namespace {

using TextUtil::delphiTrim;

// A typed number; none when the text is empty or no number.
std::optional<double> typedNumber(const QString &text)
{
    bool ok = false;
    const double value = delphiTrim(text).toDouble(&ok);
    // Empty text, text that is no number, and infinite or NaN values all give none.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

double percentOfRow(const DirectCreation::DepartmentRow &row)
{
    // A missing or unreadable percent counts as 0.
    return typedNumber(row.percent).value_or(0);
}

// The number of records a row's quantity makes: q, q - 1, ... while above 0.
int unitsOfRow(const DirectCreation::DepartmentRow &row, bool areaCategory)
{
    // For area categories a blank quantity makes no records; any other quantity goes through
    // recordsOfQuantity in area mode.
    if (areaCategory)
        return AssetRecordRules::isBlank(row.quantity)
                   ? 0
                   : AssetArithmetic::recordsOfQuantity(typedNumber(row.quantity).value_or(0), true);
    const double quantity = typedNumber(row.quantity).value_or(0);
    if (quantity <= 0)
        return 0;
    // quantities come as "2.00" from the split dialog: read them to the cent
    const qint64 cents = Money::toCents(quantity);
    // Any fraction rounds up to one more record: "2.00" is 200 cents and gives 2; "2.01" is 201
    // cents and gives 3; "0.5" gives 1.
    return int((cents + 99) / 100);
}

void setRecordProcParams(StoredProc &proc, const QVariantHash &params)
{
    // Every key of the caller's hash is bound as given. writeCreatedRecords binds its per-record
    // parameters after this.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        proc.setParam(it.key(), it.value());
}

QString nowDate()
{
    // Dates and times come from the database server's clock, not from the workstation's.
    return OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd"));
}

QString nowTime()
{
    return OracleFunctions::serverNow().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

QVariantHash DirectCreation::creationDefaults()
{
    const QString today = nowDate();
    const QString now = nowTime();
    // The defaults include a quantity of 1, accumulated depreciation of 0, entry, issue and input
    // date and time set to now, and the operator and office of the login.
    return {{QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
            {QStringLiteral("AD_RCMXID"), 0},
            {QStringLiteral("AD_SL0000"), 1},
            {QStringLiteral("AD_LJZJ00"), 0},
            {QStringLiteral("AS_RKRQ00"), today},
            {QStringLiteral("AS_RKSJ00"), now},
            {QStringLiteral("AS_CKRQ00"), today},
            {QStringLiteral("AS_CKSJ00"), now},
            {QStringLiteral("AS_KCBZ00"), QStringLiteral("3")},
            {QStringLiteral("AD_SYZT00"), 2},
            {QStringLiteral("AS_JDBZ00"), QStringLiteral("2")},
            {QStringLiteral("AS_LRRQ00"), today},
            {QStringLiteral("AS_LRSJ00"), now},
            {QStringLiteral("AD_LRR000"), LoginState.CurUserID},
            {QStringLiteral("AS_CKBH00"), LoginState.CurDeptID},
            {QStringLiteral("AS_CZBZ00"), QStringLiteral("1")}};
}

std::optional<int> DirectCreation::recordCount(const QString &quantity, bool areaCategory)
{
    const std::optional<double> value = typedNumber(quantity);
    // An area category never returns none; text that is no number counts as 0.
    if (areaCategory)
        return AssetArithmetic::recordsOfQuantity(value.value_or(0), true);
    // Outside area categories the quantity must be a whole number from 1 to 1,000,000: "2.5", "0"
    // and "" all give none.
    if (!value || *value < 1 || *value > 1e6 || *value != std::floor(*value))
        return std::nullopt;
    return AssetArithmetic::recordsOfQuantity(*value, false);
}

QList<DirectCreation::DepartmentRow> DirectCreation::countedRows(const QList<DepartmentRow> &rows)
{
    QList<DepartmentRow> counted;
    // A row counts once its department number is filled, whatever its name or percent.
    for (const DepartmentRow &row : rows)
        if (!AssetRecordRules::isBlank(row.number))
            counted.append(row);
    return counted;
}

QString DirectCreation::checkDepartmentRows(const QList<DepartmentRow> &rows, bool inUse)
{
    const QList<DepartmentRow> counted = countedRows(rows);
    if (inUse && counted.isEmpty())
        return QStringLiteral(
            "提示:您所选择的使用状态是在用的,但系统无法匹配到对应的使用科室!请重新输入使用科室!");
    QList<double> percents;
    for (const DepartmentRow &row : counted)
        percents << percentOfRow(row);
    // With no counted rows and the record not in use, the percent check is skipped and the rows
    // pass.
    if (!counted.isEmpty() && !AssetArithmetic::percentsMakeWhole(percents))
        return QStringLiteral("科室的使用百分比的值累加后的和应该等于100!请重新输入!");
    return QString();
}

void DirectCreation::completeFirstRow(QList<DepartmentRow> &rows, const QString &quantity, bool areaCategory)
{
    // An empty list gets one blank row, so the first row always exists afterwards.
    if (rows.isEmpty())
        rows.append(DepartmentRow{});
    DepartmentRow &first = rows.first();
    const QString units = areaCategory ? QStringLiteral("1") : delphiTrim(quantity);
    // A blank percent on the first row becomes 100 with the whole quantity. A percent of exactly
    // 100 has its quantity refreshed. Any other percent leaves the row untouched. In area
    // categories the quantity is "1".
    if (AssetRecordRules::isBlank(first.percent)) {
        first.percent = QStringLiteral("100");
        first.quantity = units;
    } else if (percentOfRow(first) == 100) {
        first.quantity = units;
    }
}

QList<DirectCreation::PlannedRecord> DirectCreation::plan(const QList<DepartmentRow> &rows, int count,
                                                          bool areaCategory, const Amounts &amounts)
{
    int rowsWithQuantity = 0;
    for (const DepartmentRow &row : rows)
        if (!AssetRecordRules::isBlank(row.quantity) || areaCategory)
            ++rowsWithQuantity;
    // Example: a count of 1 with two rows that have a quantity makes one shared record. A count of
    // 3 with rows of 1 and 2 makes three unshared records. In area categories every row counts as
    // having a quantity.
    const bool shared = count < rowsWithQuantity;

    // The shares of a shared record: every row with a number and a percent, in order.
    QList<Share> sharedShares;
    if (shared) {
        QList<DepartmentRow> sharing;
        QList<double> percents;
        for (const DepartmentRow &row : rows)
            if (!AssetRecordRules::isBlank(row.number) && !AssetRecordRules::isBlank(row.percent)) {
                sharing << row;
                percents << percentOfRow(row);
            }
        // All four amounts are apportioned with the same percents, so each share's value and
        // funding parts belong to the same department.
        const QList<qint64> values = AssetArithmetic::apportionCents(amounts.value, percents);
        const QList<qint64> fiscal = AssetArithmetic::apportionCents(amounts.fiscal, percents);
        const QList<qint64> science = AssetArithmetic::apportionCents(amounts.science, percents);
        const QList<qint64> other = AssetArithmetic::apportionCents(amounts.other, percents);
        for (int i = 0; i < sharing.size(); ++i)
            sharedShares << Share{delphiTrim(sharing.at(i).number),
                                  percents.at(i),
                                  values.at(i),
                                  fiscal.at(i),
                                  science.at(i),
                                  other.at(i)};
    }

    QList<PlannedRecord> records;
    // Only the first count rows make records. Example: a count of 1 with rows "1" and "1" gives
    // one record from row 0. That record carries both rows' shares.
    for (int r = 0; r < count && r < rows.size(); ++r) {
        const DepartmentRow &row = rows.at(r);
        const int units = unitsOfRow(row, areaCategory);
        for (int u = 0; u < units; ++u) {
            PlannedRecord record;
            record.department = delphiTrim(row.number);
            record.shared = shared;
            // An unshared record takes the full amounts at 100 percent in its own department, and
            // so does every record a multi-unit row makes.
            record.shares = shared ? sharedShares
                                   : QList<Share>{Share{record.department, 100, amounts.value, amounts.fiscal,
                                                        amounts.science, amounts.other}};
            records << record;
        }
    }
    return records;
}

QString DirectCreation::checkRecordsOfRows(const QList<DepartmentRow> &rows, int count, bool areaCategory)
{
    // Empty amounts are enough here: only the number of planned records is compared.
    const qsizetype made = plan(rows, count, areaCategory, {}).size();
    if (made == count)
        return QString();
    return QStringLiteral("非法数据: 按各科室的数量将建立%1张卡片，应与设备总数量[%2]相等，请重新核对!")
        .arg(made)
        .arg(count);
}

DirectCreation::Numbers DirectCreation::nextNumbers(const Numbers &previous, const QString &assetCode,
                                                    bool drawEachCard)
{
    if (drawEachCard) {
        // When every card is drawn on its own, card and file numbers are the same value from
        // GetCardNo. Otherwise both advance by nextInSeries from the previous pair.
        const QString card = GetCardNo(delphiTrim(assetCode));
        return {card, card};
    }
    return {AssetRecordRules::nextInSeries(previous.card), AssetRecordRules::nextInSeries(previous.file)};
}

namespace {

// One attempt of DirectCreation::save inside its unit of work: every unit's record, accessory
// lines, using departments and depreciation; a refusal rolls the unit back. numbers ends at the
// last record's.
DirectCreation::Outcome writeCreatedRecords(const DirectCreation::Request &request,
                                            const QList<DirectCreation::PlannedRecord> &records,
                                            HisConnection *connection, UnitOfWork &unit,
                                            DirectCreation::Numbers &numbers)
{
    using namespace DirectCreation;
    Outcome attempt;
    // On a refusal the lambda rolls the unit back and copies both messages into attempt; the
    // caller then returns at once.
    auto refused = [&attempt, &unit](const MaintenanceOutcome &answer) {
        if (answer.accepted)
            return false;
        unit.rollback();
        attempt.message = answer.userMessage;
        attempt.detail = answer.systemMessage;
        return true;
    };
    // Each attempt starts again from the request's first numbers, so a rerun after a conflict
    // reuses the numbers but draws new ids.
    numbers = {request.firstCard, request.firstFile};
    for (int i = 0; i < records.size(); ++i) {
        const PlannedRecord &planned = records.at(i);
        if (i > 0)
            numbers = nextNumbers(numbers, request.assetCode, request.drawEachCard);

        Query next(connection);
        next.SetSQL(QStringLiteral(" select  SQ_SB_DA0000_DAXXID.nextval  NUM  from  dual"));
        next.Open();
        // The id is drawn before the record procedure, so the accessory and department calls can
        // refer to it.
        const qint64 id = next.FieldByName(QStringLiteral("NUM")).AsInteger();

        // The record comes first: its accessory lines and departments belong to it.
        StoredProc reg(connection, QStringLiteral("SP_SB_DAXX00_REG000"));
        setRecordProcParams(reg, request.record);
        reg.setParam(QStringLiteral("AD_DAXXID"), id);
        reg.setParam(QStringLiteral("AS_DAH000"), numbers.card);
        reg.setParam(QStringLiteral("AS_DABH00"), numbers.file);
        reg.setParam(QStringLiteral("AD_SSBM00"), planned.department);
        // A blank storage location falls back to the record's department.
        reg.setParam(QStringLiteral("AD_CFDD00"),
                     AssetRecordRules::isBlank(request.storage) ? planned.department : request.storage);
        // A shared record reports the number of rows with a department number; an unshared record
        // reports 1.
        reg.setParam(QStringLiteral("AD_KSSYSL"),
                     planned.shared ? countedRows(request.departments).size() : 1);
        // AS_FJBZ00 is "1" when the request has accessory lines and "2" when it has none.
        reg.setParam(QStringLiteral("AS_FJBZ00"),
                     request.accessories.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
        reg.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
        if (refused(ExecMaintenanceProc(reg)))
            return attempt;

        for (int line = 0; line < request.accessories.size(); ++line) {
            const AccessoryLine &a = request.accessories.at(line);
            StoredProc fj(connection, QStringLiteral("SP_SB_DAXX00_FJREG0"));
            fj.setParam(QStringLiteral("AD_DAFJID"), 0);
            fj.setParam(QStringLiteral("AD_DAXXID"), id);
            // Accessory lines are numbered from 1 in request order.
            fj.setParam(QStringLiteral("AD_XLH000"), line + 1);
            fj.setParam(QStringLiteral("AD_SBID00"), delphiTrim(a.catalogueId));
            fj.setParam(QStringLiteral("AS_SBMC00"), a.name);
            fj.setParam(QStringLiteral("AS_GG0000"), a.specification);
            fj.setParam(QStringLiteral("AS_XH0000"), a.model);
            fj.setParam(QStringLiteral("AS_JLDW00"), a.unit);
            // A blank quantity or price is passed as "0".
            fj.setParam(QStringLiteral("AD_SL0000"),
                        AssetRecordRules::isBlank(a.quantity) ? QStringLiteral("0") : delphiTrim(a.quantity));
            fj.setParam(QStringLiteral("AD_DJ0000"),
                        AssetRecordRules::isBlank(a.price) ? QStringLiteral("0") : delphiTrim(a.price));
            fj.setParam(QStringLiteral("AS_BZ0000"), a.remark);
            fj.setParam(QStringLiteral("AD_CZY000"), LoginState.CurUserID);
            fj.setParam(QStringLiteral("AS_CZRQ00"), nowDate());
            fj.setParam(QStringLiteral("AS_CZSJ00"), nowTime());
            fj.setParam(QStringLiteral("AS_ZJBZ00"), QStringLiteral("2"));
            fj.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("1"));
            if (refused(ExecMaintenanceProc(fj)))
                return attempt;
        }

        // A shared record gets one registration per share; an unshared record gets one for its own
        // department.
        for (const Share &share : planned.shares) {
            StoredProc ks(connection, QStringLiteral("SP_SB_DAXX00_KSSYDJ"));
            ks.setParam(QStringLiteral("AD_DAXXID"), id);
            ks.setParam(QStringLiteral("AD_BMBH00"), share.department);
            ks.setParam(QStringLiteral("AD_FTJE00"), Money::fromCents(share.value));
            ks.setParam(QStringLiteral("AD_SYBFB0"), share.percent);
            ks.setParam(QStringLiteral("AS_QYRQ00"), request.inUseDate);
            ks.setParam(QStringLiteral("AS_SFQCJD"), QStringLiteral("Y"));
            ks.setParam(QStringLiteral("AD_FTCZZJ"), Money::fromCents(share.fiscal));
            ks.setParam(QStringLiteral("AD_FTKJXM"), Money::fromCents(share.science));
            ks.setParam(QStringLiteral("AD_FTQTZJ"), Money::fromCents(share.other));
            ks.setParam(QStringLiteral("AD_CZY000"), LoginState.CurUserID);
            if (refused(ExecMaintenanceProc(ks)))
                return attempt;
        }

        if (request.depreciateAtOnce) {
            // The depreciation call runs only when depreciateAtOnce is set, after the record's
            // shares are registered.
            StoredProc tq(connection, QStringLiteral("SP_SB_ZJJD00_TQZJ00"));
            tq.setParam(QStringLiteral("AD_DAXXID"), id);
            tq.setParam(QStringLiteral("AD_TQR000"), LoginState.CurUserID);
            tq.ExecProc();
        }
        attempt.records << id;
    }
    // saved becomes true only after every planned record was written; any refusal returns earlier
    // with saved still false.
    attempt.saved = true;
    return attempt;
}

} // namespace

DirectCreation::Outcome DirectCreation::save(const Request &request, HisConnection *connection)
{
    Outcome outcome;
    // A count that the rows do not make is refused before any database work starts.
    outcome.message = checkRecordsOfRows(request.departments, request.count, request.areaCategory);
    if (!outcome.message.isEmpty())
        return outcome;
    const QList<PlannedRecord> records =
        plan(request.departments, request.count, request.areaCategory, request.amounts);
    // numbers is passed by reference into each attempt, so after the run it holds the last
    // record's card and file.
    Numbers numbers;
    try {
        // Run again after a conflict, from the first numbers and with new ids.
        outcome = UnitOfWork::run(
            [&](UnitOfWork &unit) {
                return writeCreatedRecords(request, records, connection, unit, numbers);
            },
            connection);
        if (!outcome.saved)
            return outcome;
        // The numbers a further asset of this window would start from.
        try {
            // A failure while preparing the following numbers is swallowed; the committed records
            // stay.
            const Numbers following = nextNumbers(numbers, request.assetCode, request.drawEachCard);
            outcome.nextCard = following.card;
            outcome.nextFile = following.file;
        } catch (const DbError &) {
            // preparing the next numbers is only a convenience; the save stands
        }
    } catch (const DbError &e) {
        // A DbError that escapes UnitOfWork::run is reported as an unsaved outcome with its
        // message and SQL.
        outcome.saved = false;
        outcome.message = e.message();
        outcome.detail = e.sql();
    }
    return outcome;
}

DirectCreation::AddedManufacturer
DirectCreation::addManufacturer(const QString &name, const QString &countryCode, const QString &countryName)
{
    AddedManufacturer added;
    try {
        UnitOfWork unit;
        // The code series first: the code proposed below is still free when it is written.
        HisConnection::defaultConnection()->claimCodes(QStringLiteral("BM_SBSCCJ"));
        QString pinyin;
        QString wubi;
        MasterData::PinyinWubi(delphiTrim(name), pinyin, wubi);
        Query query;
        query.SetSQL(QStringLiteral("select SCCJBH from bm_sbsccj order by SCCJBH"));
        query.Open();
        QStringList codes;
        // Every existing code is collected so that Manufacturer::NextCode can propose the next
        // one.
        for (query.First(); !query.Eof(); query.Next())
            codes << query.Fields(0).AsString();
        query.SetSQL(QStringLiteral("select SQ_BM_WZSCCJ_CJID00.NextVal CJID00 from dual"));
        query.Open();
        const qint64 id = query.FieldByName(QStringLiteral("CJID00")).AsInteger();
        query.SetSQL(QStringLiteral(
            " Insert into BM_SBSCCJ(CJID00,SCCJBH, SCCJZW, SCCJYW, PYSM00, WBSM00, ZFBZ00,GJBH00,GJMC00) "
            " Values(:CJID00,:SCCJBH, :SCCJZW, :SCCJYW, :PYSM00, :WBSM00, :ZFBZ00,:GJBH00,:GJMC00)"));
        query.setParam(QStringLiteral("CJID00"), id);
        query.setParam(QStringLiteral("SCCJBH"), Manufacturer::NextCode(codes));
        query.setParam(QStringLiteral("SCCJZW"), delphiTrim(name));
        query.setParam(QStringLiteral("SCCJYW"), QString());
        query.setParam(QStringLiteral("PYSM00"), pinyin);
        query.setParam(QStringLiteral("WBSM00"), wubi);
        query.setParam(QStringLiteral("ZFBZ00"), QStringLiteral("0"));
        const bool noCountry = AssetRecordRules::isBlank(countryCode);
        // A blank country code stores code "156" with the name "中国"; otherwise the typed code and
        // name are stored trimmed.
        query.setParam(QStringLiteral("GJBH00"), noCountry ? QStringLiteral("156") : delphiTrim(countryCode));
        query.setParam(QStringLiteral("GJMC00"),
                       noCountry ? QStringLiteral("中国") : delphiTrim(countryName));
        query.ExecSQL();
        unit.commit();
        added.id = id;
    } catch (const DbError &e) {
        // On a database error no id is returned, only the message.
        added.id.reset();
        added.error = e.message();
    }
    return added;
}

// --- the department split dialog -------------------------------------------------------------------

namespace {

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

const QString kNotANumber = QStringLiteral("系统要求您所输入是数值,请重新输入!");

} // namespace

// With a total above 1, only the percent column (2) acts: it sets that row's quantity from its
// percent. The quantity rounds up once all percents reach 100, and down before that. Example: a
// total of 3 with the first row's percent at 50 and the others blank gives floor(1.5), "1.00";
// once the second 50 makes 100, it gives ceil(1.5), "2.00". The 1e-9 keeps a value like
// 2.0000000001 from rounding up to 3.
QString DirectCreation::splitEnter(QList<DepartmentRow> &rows, int row, int column, double total)
{
    if (row < 0 || row >= rows.size())
        return QString();
    if (total > 1) {
        if (column != 2)
            return QString();
        double sum = 0;
        for (const DepartmentRow &r : rows) {
            if (AssetRecordRules::isBlank(r.percent))
                continue;
            const std::optional<double> p = typedNumber(r.percent);
            if (!p)
                return kNotANumber;
            sum += *p;
        }
        const std::optional<double> p = typedNumber(rows.at(row).percent);
        const double quantity = p.value_or(0) * total / 100;
        // toCents of the percent sum reaching 10000 means the percents add up to at least 100.00.
        const bool whole = Money::toCents(sum) >= 10000;
        rows[row].quantity = twoDecimals(whole ? std::ceil(quantity - 1e-9) : std::floor(quantity + 1e-9));
        return QString();
    }
    // With a total of 1 or less, blank fields of numbered rows become "0". Column 2 recomputes
    // quantities from percents; other columns recompute a percent shown as "0", "0.00" or "100"
    // from its quantity. Example: a total of 1 and a quantity of 0.25 turn a percent of "0" into
    // "25.00".
    for (DepartmentRow &r : rows) {
        if (AssetRecordRules::isBlank(r.number))
            continue;
        if (AssetRecordRules::isBlank(r.percent))
            r.percent = QStringLiteral("0");
        if (AssetRecordRules::isBlank(r.quantity))
            r.quantity = QStringLiteral("0");
        const std::optional<double> p = typedNumber(r.percent);
        const std::optional<double> q = typedNumber(r.quantity);
        if (!p || !q)
            return kNotANumber;
        if (column == 2) {
            r.quantity = twoDecimals(*p * total / 100);
        } else {
            const QString shown = delphiTrim(r.percent);
            if ((shown == QLatin1String("0") || shown == QLatin1String("0.00") ||
                 shown == QLatin1String("100")) &&
                total != 0)
                r.percent = twoDecimals(*q / total * 100);
        }
    }
    return QString();
}

DirectCreation::SplitProblem DirectCreation::checkSplit(QList<DepartmentRow> &rows, double total,
                                                        bool areaCategory)
{
    qint64 percentSum = 0; // in 1/10000 percent
    for (int i = 0; i < rows.size(); ++i) {
        DepartmentRow &r = rows[i];
        if (AssetRecordRules::isBlank(r.number))
            continue;
        if (AssetRecordRules::isBlank(r.percent))
            r.percent = QStringLiteral("0");
        const std::optional<double> p = typedNumber(r.percent);
        // The offending percent is cleared and the problem points at column 2 of its row; a zero
        // and a non-number get different messages.
        if (!p || *p == 0) {
            r.percent.clear();
            return {i, 2,
                    p ? QStringLiteral("系统要求您所输入是数值,同时该数值不能为零,请重新输入!")
                      : kNotANumber};
        }
        // With a total of exactly 1, each quantity is derived from its percent: 40 becomes "0.40".
        if (total == 1)
            r.quantity = twoDecimals(*p * total / 100);
        // Percents are summed as four-decimal integers, so 100 percent is 1000000.
        percentSum += Money::toFixed(*p, 4);
    }
    double quantitySum = 0;
    for (int i = 0; i < rows.size(); ++i) {
        DepartmentRow &r = rows[i];
        if (AssetRecordRules::isBlank(r.number))
            continue;
        if (AssetRecordRules::isBlank(r.quantity))
            r.quantity = QStringLiteral("0");
        const std::optional<double> q = typedNumber(r.quantity);
        // A zero or unreadable quantity is cleared and reported at column 3 of its row.
        if (!q || *q == 0) {
            r.quantity.clear();
            return {i, 3,
                    q ? QStringLiteral("系统要求您所输入是数量,同时该数量不能为零,请重新输入!")
                      : QStringLiteral("系统要求您所输入是数量,请重新输入!")};
        }
        quantitySum += *q;
    }
    // The percents make exactly 100 (or none were given, which the quantities then catch).
    if (percentSum != 0 && percentSum != 1000000)
        return {rows.isEmpty() ? 0 : int(rows.size()) - 1, 2,
                QStringLiteral("非法数据: 系统要求您所输入的百分比的累加值[%1]应等于100,请重新核对!")
                    .arg(QString::number(double(percentSum) / 10000, 'g', 12))};
    // Both sides are cut to whole numbers before comparing: quantities 1 and 2 against a total of
    // 3 give 3 == 3.
    if (qint64(total) != qint64(quantitySum + 1e-9))
        return {
            rows.isEmpty() ? 0 : int(rows.size()) - 1, 3,
            QStringLiteral("非法数据: 系统要求您所输入科室设备数量的累加值[%1]应等于设备总数量,请重新核对!")
                .arg(QString::number(quantitySum, 'g', 12))};
    // the records the rows make, as the save makes them
    if (const std::optional<int> count = recordCount(QString::number(total, 'g', 15), areaCategory))
        if (const QString refusal = checkRecordsOfRows(rows, *count, areaCategory); !refusal.isEmpty())
            return {rows.isEmpty() ? 0 : int(rows.size()) - 1, 3, refusal};
    return {};
}
