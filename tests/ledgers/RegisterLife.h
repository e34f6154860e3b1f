#pragma once

// Random lives of assets: seeded sequences of the register's documents and events, each driven
// through the rules units and stored procedures the windows call, with the register's invariants
// (RegisterInvariants) checked after every step. A step kind can be switched on and off (the
// table kinds()); a life that breaks a rule reports the steps that led there.
//
// The clock is the program's: each step moves it on by twenty minutes, the step "next month" to
// the first working day of the next month, where the month just ended is depreciated.
//
// A long life need not read the whole register after every step: with setFullCheckEvery(n) a step
// checks the rules of the records it touched (and, after a depreciation run or a month-end, the
// depreciation or the month-end rows), the whole register every n-th step and at the end of run().
#include "../assets/AssetFixture.h"

#include "CardChangeRules.h"
#include "DepartmentListRules.h"
#include "DirectCreationRules.h"
#include "DisposalRules.h"
#include "FundRules.h"
#include "MaintenanceProc.h"
#include "RepairRules.h"
#include "StocktakeRules.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "RegisterInvariants.h"
#include "StoredProc.h"
#include "UnitOfWork.h"
#include "ValueChangeRules.h"

#include <QDateTime>
#include <QSet>

#include <functional>
#include <optional>
#include <random>

class RegisterLife
{
public:
    enum class Step {
        Receipt,
        DirectCreation,
        Issue,
        ReturnToStore,
        ReturnToSupplier,
        Transfer,
        SharedTransfer,
        ExternalTransfer,
        Scrap,
        DepartmentSplit,
        ValueChange,
        CardChangeInUse,
        CardChangeInStore,
        Disposal,
        GradeChange,
        MethodChange,
        Repair,
        Relocation,
        Stocktake,
        NextMonth,
        Depreciation,
        MonthEnd,
        CancelLast,
        CancelAny,
    };

    struct Kind
    {
        Step step;
        const char *name;
        int weight;
    };

    // Every step kind with its weight in a life.
    static const std::vector<Kind> &kinds()
    {
        static const std::vector<Kind> table = {
            {Step::Receipt, "receipt", 6},
            {Step::DirectCreation, "direct creation", 2},
            {Step::Issue, "issue", 8},
            {Step::ReturnToStore, "return to store", 3},
            {Step::ReturnToSupplier, "return to supplier", 2},
            {Step::Transfer, "transfer", 4},
            {Step::SharedTransfer, "transfer of a shared asset", 3},
            {Step::ExternalTransfer, "external transfer", 1},
            {Step::Scrap, "scrap", 2},
            {Step::DepartmentSplit, "department split", 3},
            {Step::ValueChange, "value change", 2},
            {Step::CardChangeInUse, "card change in use", 1},
            {Step::CardChangeInStore, "card change in store", 1},
            {Step::Disposal, "disposal", 1},
            {Step::GradeChange, "quality grade change", 1},
            {Step::MethodChange, "depreciation method change", 1},
            {Step::Repair, "repair with spare parts", 2},
            {Step::Relocation, "location apart from the using department", 2},
            {Step::Stocktake, "stocktake with gains and losses", 2},
            {Step::NextMonth, "next month", 2},
            {Step::Depreciation, "depreciation of the month before", 3},
            {Step::MonthEnd, "month-end", 2},
            {Step::CancelLast, "cancel of the last posting", 4},
            {Step::CancelAny, "cancel of an earlier posting", 2},
        };
        return table;
    }
    // The step kinds of the fixed lives and the long ones: every kind but those that still meet a
    // known fault (each switched on again once its fault is mended).
    static QSet<Step> everyStep()
    {
        QSet<Step> steps;
        for (const Kind &kind : kinds())
            steps.insert(kind.step);
        return steps;
    }
    // Every step kind but those that still meet a known fault, each named beside it.
    static QSet<Step> withoutKnownFaults() { return everyStep(); }
    static QString nameOf(Step step)
    {
        for (const Kind &k : kinds())
            if (k.step == step)
                return QString::fromLatin1(k.name);
        return QString();
    }

    RegisterLife(AssetFixture &fixture, quint32 seed, QSet<Step> enabled)
        : m_f(fixture), m_random(seed), m_enabled(std::move(enabled)), m_now(QDate(2025, 1, 6), QTime(9, 0))
    {
        setClock();
    }
    ~RegisterLife() { OracleFunctions::setServerClockOffsetMs(0); }

    // The steps taken so far, one line each.
    const QStringList &log() const { return m_log; }

    // Checks the whole register every n-th step only (1, the default: after every step); the other
    // steps check what they touched.
    void setFullCheckEvery(int steps) { m_fullEvery = std::max(steps, 1); }

    // Takes the steps in order (a fixed case): stops at the first that breaks a rule or finds
    // nothing to work on, and returns the log with the violations.
    QStringList runSequence(const QList<Step> &sequence)
    {
        for (int i = 0; i < sequence.size(); ++i) {
            const QStringList violations = step(sequence.at(i));
            if (!violations.isEmpty())
                return QStringList(m_log)
                       << QStringLiteral("--- violations after step %1:").arg(i + 1) << violations;
        }
        return {};
    }

    // Takes one step of an enabled kind that has something to work on, checks the invariants and
    // returns the violations (with the step that led to them).
    QStringList step(std::optional<Step> only = std::nullopt)
    {
        std::vector<Step> steps;
        std::vector<int> weights;
        for (const Kind &k : kinds())
            if (m_enabled.contains(k.step)) {
                steps.push_back(k.step);
                weights.push_back(k.weight);
            }
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        m_touched.clear();
        m_touchedDepreciation = false;
        m_touchedMonthEnd = false;
        QString done;
        QStringList changeViolations;
        if (only) {
            m_enabled.insert(*only);
            done = take(*only, &changeViolations);
            if (done.isEmpty())
                return {QStringLiteral("the step \"%1\" found nothing to work on").arg(nameOf(*only))};
        }
        for (int attempt = 0; attempt < 20 && done.isEmpty(); ++attempt)
            done = take(steps.at(size_t(pick(m_random))), &changeViolations);
        m_log << QStringLiteral("%1 %2").arg(m_now.toString(QStringLiteral("yyyyMMdd HH:mm")), done);
        QStringList violations = changeViolations;
        ++m_steps;
        const bool full = only || m_fullEvery == 1 || m_steps % m_fullEvery == 0;
        if (full) {
            violations << RegisterInvariants::check(m_f.db());
            m_lastFull = m_steps;
        } else {
            violations << RegisterInvariants::checkRecords(
                m_f.db(), QList<qint64>(m_touched.cbegin(), m_touched.cend()));
            if (m_touchedDepreciation)
                violations << RegisterInvariants::checkDepreciation(m_f.db());
            if (m_touchedMonthEnd)
                violations << RegisterInvariants::checkMonthEnd(m_f.db());
        }
        // the closed months: the latest after every step, all of them every tenth step (and at the
        // end of a life), each a pass over the change lines; in a long life all of them with each
        // check of the whole register
        violations << closedMonthChanges(only || (m_fullEvery == 1 ? m_steps % 10 == 0 : full));
        m_now = m_now.addSecs(20 * 60);
        setClock();
        return violations;
    }

    // Runs the steps; stops at the first step that breaks a rule and returns its violations after
    // the log of the steps.
    QStringList run(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int lastFull = m_lastFull;
            QStringList violations = step();
            if (i == count - 1) {
                if (m_lastFull != m_steps)
                    violations << RegisterInvariants::check(m_f.db());
                violations << closedMonthChanges(true);
            }
            if (!violations.isEmpty())
                return QStringList(m_log)
                       << QStringLiteral("--- violations after step %1%2:")
                              .arg(i + 1)
                              .arg(m_fullEvery == 1 ? QString()
                                                    : QStringLiteral(" (the whole register last agreed "
                                                                     "after step %1)")
                                                          .arg(lastFull))
                       << violations;
        }
        return {};
    }

private:
    QStringList closedMonthChanges(bool all)
    {
        QStringList violations;
        for (size_t i = all ? 0 : std::max<size_t>(m_closed.size(), 1) - 1; i < m_closed.size(); ++i)
            violations << RegisterInvariants::compare(
                m_closed.at(i).rows, RegisterInvariants::monthRows(m_f.db(), m_closed.at(i).month),
                QStringLiteral("closed month %1").arg(m_closed.at(i).month));
        return violations;
    }

    static constexpr int kStore = 201;
    static constexpr int kKeeper = 1002;
    static constexpr int kBuyer = 1011;
    static constexpr int kReceiver = 2001;
    static constexpr int kInKeeper = 2102;

    struct Posting
    {
        StockDoc::Kind kind;
        QVariant key;
        QList<qint64> records;
        RegisterInvariants::Snapshot before;
        QString description;
    };
    struct ClosedMonth
    {
        QString month;
        RegisterInvariants::Snapshot rows;
    };

    AssetFixture &m_f;
    std::mt19937 m_random;
    QSet<Step> m_enabled;
    QDateTime m_now;
    QStringList m_log;
    std::vector<Posting> m_postings; // cancellable, in posting order
    bool m_lastIsFresh = false;      // the last step was the posting at the back of m_postings
    std::vector<ClosedMonth> m_closed;
    QSet<QDate> m_depreciated;
    int m_serial = 0;
    int m_steps = 0;
    int m_fullEvery = 1;
    int m_lastFull = 0;
    // what the present step touched: its records, and whether it ran the depreciation or a month-end
    QSet<qint64> m_touched;
    bool m_touchedDepreciation = false;
    bool m_touchedMonthEnd = false;

    void setClock() { OracleFunctions::setServerClockOffsetMs(QDateTime::currentDateTime().msecsTo(m_now)); }
    QString today() const { return m_now.toString(QStringLiteral("yyyyMMdd")); }
    int below(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_random)); }
    bool chance(int percent) { return below(100) < percent; }
    int department() { return QList<int>{301, 302, 101}.at(below(3)); }

    // Rows of a statement as lists of values.
    std::vector<QVariantList> rows(const QString &sql, const QVariantHash &params = {})
    {
        Query q(&m_f.db());
        q.SetSQL(sql);
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.Open();
        std::vector<QVariantList> result;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QVariantList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.value(r, c);
            result.push_back(row);
        }
        return result;
    }
    // A random row of a statement, or an empty list.
    QVariantList anyRow(const QString &sql, const QVariantHash &params = {})
    {
        const auto all = rows(sql, params);
        return all.empty() ? QVariantList() : all.at(size_t(below(int(all.size()))));
    }

    static QString inUseCards()
    {
        return QStringLiteral("select DAXXID, DAH000, SSBM00, YZ0000 from SB_DA0000 where KCBZ00 = '3' and "
                              "SFYX00 = 'Y' and BFRQ00 is null and SSBM00 is not null and DAH000 like 'L%' "
                              "order by DAXXID");
    }
    static QString inStoreCards()
    {
        return QStringLiteral(
            "select DAXXID, DAH000, RCMXID, DJ0000 from SB_DA0000 where KCBZ00 in ('1', '2') "
            "and SFYX00 = 'Y' and BFRQ00 is null and CFDD00 = 201 and DAH000 like 'L%' "
            "order by DAXXID");
    }

    void touch(const QVariant &record) { m_touched.insert(record.toLongLong()); }
    void touch(const QList<qint64> &records)
    {
        for (qint64 record : records)
            m_touched.insert(record);
    }
    // The records of a receipt, and those that card changes entered on its lines.
    void touchReceipt(const QVariant &receipt)
    {
        for (const QVariantList &row :
             rows(QStringLiteral("select DAXXID from SB_DA0000 where RCKID0 = :ID or RCMXID in "
                                 "(select RCMXID from SB_RCKMX0 where RCKID0 = :ID)"),
                  {{QStringLiteral("ID"), receipt}}))
            touch(row.at(0));
    }

    void remember(StockDoc::Kind kind, const QVariant &key, const QList<qint64> &records,
                  const RegisterInvariants::Snapshot &before, const QString &description)
    {
        touch(records);
        m_postings.push_back({kind, key, records, before, description});
        m_lastIsFresh = true;
    }

    QString take(Step step, QStringList *violations)
    {
        if (!m_enabled.contains(step))
            return QString();
        const bool fresh = m_lastIsFresh;
        m_lastIsFresh = false;
        QString done;
        switch (step) {
        case Step::Receipt:
            done = receipt();
            break;
        case Step::DirectCreation:
            done = directCreation();
            break;
        case Step::Issue:
            done = issue();
            break;
        case Step::ReturnToStore:
            done = returnToStore();
            break;
        case Step::ReturnToSupplier:
            done = returnToSupplier();
            break;
        case Step::Transfer:
            done = transfer(false);
            break;
        case Step::SharedTransfer:
            done = transfer(true);
            break;
        case Step::ExternalTransfer:
            done = externalTransfer();
            break;
        case Step::Scrap:
            done = scrap();
            break;
        case Step::DepartmentSplit:
            done = split();
            break;
        case Step::ValueChange:
            done = valueChange();
            break;
        case Step::CardChangeInUse:
            done = cardChange(true);
            break;
        case Step::CardChangeInStore:
            done = cardChange(false);
            break;
        case Step::Disposal:
            done = disposal();
            break;
        case Step::GradeChange:
            done = gradeChange();
            break;
        case Step::MethodChange:
            done = methodChange();
            break;
        case Step::Repair:
            done = repair();
            break;
        case Step::Relocation:
            done = relocation();
            break;
        case Step::Stocktake:
            done = stocktake(violations);
            break;
        case Step::NextMonth:
            done = nextMonth();
            break;
        case Step::Depreciation:
            done = depreciation();
            break;
        case Step::MonthEnd:
            done = monthEnd();
            break;
        case Step::CancelLast:
            done = fresh ? cancel(m_postings.size() - 1, violations) : QString();
            break;
        case Step::CancelAny:
            done = m_postings.empty() ? QString() : cancel(size_t(below(int(m_postings.size()))), nullptr);
            break;
        }
        if (done.isEmpty())
            m_lastIsFresh = fresh;
        return done;
    }

    // --- documents ---

    QString receipt()
    {
        StockDocSetup::Header header;
        header.type = 1;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kBuyer;
        header.date = today();
        const qint64 id = StockDocSetup::insertHeader(header);
        const int units = 1 + below(3);
        const double price = double(100000 + below(2000000)) / 100.0;
        StockDocSetup::insertLines(id, {{1001, double(units), price}});
        StockDoc::postReceipt(id, kKeeper, kStore);
        // the cards of the life are told apart by their numbers
        m_f.exec(QStringLiteral("update SB_DA0000 set DAH000 = 'L' || DAH000 where RCKID0 = :ID"),
                 {{QStringLiteral("ID"), id}});
        m_f.commit();
        touchReceipt(id);
        remember(StockDoc::Kind::Receipt, id, {}, {}, QStringLiteral("receipt %1").arg(id));
        return QStringLiteral("receipt %1 of %2 at %3, posted").arg(id).arg(units).arg(price, 0, 'f', 2);
    }

    // A record created directly in use at a department, booked today (not cancellable: no posting).
    QString directCreation()
    {
        const int at = department();
        const qint64 valueCents = 100000 + below(2000000);
        const QString value = QString::number(Money::fromCents(valueCents), 'f', 2);
        DirectCreation::Request r;
        r.record = DirectCreation::creationDefaults();
        for (const char *date : {"AS_RKRQ00", "AS_CKRQ00", "AS_LRRQ00", "AS_RZRQ00", "AS_QYRQ00"})
            r.record.insert(QLatin1String(date), today());
        for (const char *time : {"AS_RKSJ00", "AS_CKSJ00", "AS_LRSJ00"})
            r.record.insert(QLatin1String(time), m_now.toString(QStringLiteral("HH:mm:ss")));
        const QVariantHash card{{QStringLiteral("AD_SBID00"), 1001},
                                {QStringLiteral("AS_SBMC00"), QStringLiteral("心电监护仪")},
                                {QStringLiteral("AS_GG0000"), QStringLiteral("BSM-2301")},
                                {QStringLiteral("AS_XH0000"), QStringLiteral("A型")},
                                {QStringLiteral("AS_JLDW00"), QStringLiteral("台")},
                                {QStringLiteral("AD_SYNX00"), 5},
                                {QStringLiteral("AD_DJ0000"), value},
                                {QStringLiteral("AD_AZFY00"), 0},
                                {QStringLiteral("AD_FJFY00"), 0},
                                {QStringLiteral("AD_YZ0000"), value},
                                {QStringLiteral("AD_JZ0000"), value},
                                {QStringLiteral("AD_JCZL00"), 0},
                                {QStringLiteral("AD_QCZJ00"), 0},
                                {QStringLiteral("AD_SHJSZJ"), QStringLiteral("1")},
                                {QStringLiteral("AS_ZJFFMC"), QStringLiteral("平均年限法")},
                                {QStringLiteral("AD_YZJL00"), 1.67},
                                {QStringLiteral("AS_JJYT00"), QStringLiteral("医疗")},
                                {QStringLiteral("AS_WHQK00"), QString()},
                                {QStringLiteral("AS_CGFS00"), QString()},
                                {QStringLiteral("AS_JDLBMC"), QStringLiteral("购入")},
                                {QStringLiteral("AD_XBJE00"), 0},
                                {QStringLiteral("AD_QTJFJE"), 0},
                                {QStringLiteral("AD_ZCJE00"), value}};
        for (auto it = card.cbegin(); it != card.cend(); ++it)
            r.record.insert(it.key(), it.value());
        r.assetCode = QStringLiteral("02010001");
        r.firstCard = QStringLiteral("LZJ%1").arg(++m_serial, 6, 10, QLatin1Char('0'));
        r.firstFile = r.firstCard;
        r.departments = {{QString::number(at), QString(), QStringLiteral("100"), QStringLiteral("1")}};
        r.inUseDate = today();
        r.amounts = {valueCents, 0, 0, valueCents};
        const DirectCreation::Outcome outcome = DirectCreation::save(r, &m_f.db());
        touch(outcome.records);
        if (!outcome.saved)
            return QStringLiteral("direct creation of %1 refused: %2").arg(r.firstCard, outcome.message);
        return QStringLiteral("direct creation of %1 at %2 worth %3").arg(r.firstCard).arg(at).arg(value);
    }

    QString issue()
    {
        auto cards = rows(inStoreCards());
        if (cards.empty())
            return QString();
        std::shuffle(cards.begin(), cards.end(), m_random);
        cards.resize(size_t(1 + below(std::min<int>(3, int(cards.size())))));
        QStringList numbers;
        QList<qint64> records;
        for (const QVariantList &c : cards) {
            numbers << c.at(1).toString();
            records << c.at(0).toLongLong();
        }
        const int to = department();
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::Issue;
        header.type = 3;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kReceiver;
        header.department = to;
        header.date = today();
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertIssueLines(id, numbers);
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        touch(records);
        const QString refusal = StockDoc::postIssue(id, kKeeper, kStore);
        if (!refusal.isEmpty())
            return QStringLiteral("issue %1 of %2 to %3 refused: %4")
                .arg(id)
                .arg(numbers.join(QLatin1Char(',')))
                .arg(to)
                .arg(refusal);
        remember(StockDoc::Kind::Issue, id, records, before, QStringLiteral("issue %1").arg(id));
        return QStringLiteral("issue %1 of %2 to %3, posted")
            .arg(id)
            .arg(numbers.join(QLatin1Char(',')))
            .arg(to);
    }

    // A document of one card (the returns and the external transfer): its header, its line taken
    // from the card, and its posting; the card's rows are taken before the posting so that a cancel
    // can be compared with them. Returns the refusal in words, or an empty text once posted.
    struct CardDocument
    {
        StockDoc::Kind kind;
        int type;
        int responsible;
        QVariant department;
        bool outOfStore;    // the line takes the card out of the store (quantity -1, flag '-')
        QVariant issueLine; // a return to store names the issue's line and number it returns
        QVariant issueNumber;
        QString label;
        bool cancellable;
        bool refusedByError; // the posting may refuse by raising (a return to store of a card moved on)
    };
    QString postCardDocument(const CardDocument &doc, const QVariantList &card)
    {
        StockDocSetup::Header header;
        header.kind = doc.kind;
        header.type = doc.type;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = doc.responsible;
        header.department = doc.department;
        header.date = today();
        const qint64 id = StockDocSetup::insertHeader(header);
        const QString quantity = doc.outOfStore ? QStringLiteral("-1, DJ0000, -DJ0000, '-'")
                                                : QStringLiteral("1, DJ0000, DJ0000, 'Z'");
        m_f.exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00, CXMXID, CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, "
                           "DAXXID, SBID00, SBMC00, %1, nvl(:LINE, RCMXID), :ISSUE from SB_DA0000 "
                           "where DAXXID = :DAXXID")
                .arg(quantity),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("LINE"), doc.issueLine},
             {QStringLiteral("ISSUE"), doc.issueNumber},
             {QStringLiteral("DAXXID"), card.at(0)}});
        m_f.commit();
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        touch(records);
        QString refusal;
        try {
            refusal = StockDoc::postReturn(doc.kind, id, kKeeper, kStore);
        } catch (const DbError &e) {
            if (!doc.refusedByError)
                throw;
            refusal = e.message();
        }
        if (!refusal.isEmpty())
            return QStringLiteral("%1 %2 of %3 refused: %4")
                .arg(doc.label)
                .arg(id)
                .arg(card.at(1).toString(), refusal);
        // an external transfer is not cancelled (the cancel procedure has no kind for it)
        if (doc.cancellable)
            remember(doc.kind, id, records, before, QStringLiteral("%1 %2").arg(doc.label).arg(id));
        return QString();
    }

    QString returnToStore()
    {
        const QVariantList card = anyRow(QStringLiteral(
            "select a.DAXXID, a.DAH000, a.SSBM00, a.SJMXID, a.CKDH00, a.DJ0000 from VW_SB_SYDA00 a "
            "where a.DAH000 like 'L%' and a.SJMXID is not null and a.CKBH00 = 201 order by a.DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString refusal =
            postCardDocument({StockDoc::Kind::ReturnToStore, 5, kReceiver, card.at(2), true, card.at(3),
                              card.at(4), QStringLiteral("return to store"), true, true},
                             card);
        if (!refusal.isEmpty())
            return refusal;
        return QStringLiteral("return to store of %1 from %2, posted")
            .arg(card.at(1).toString(), card.at(2).toString());
    }

    QString returnToSupplier()
    {
        const QVariantList card = anyRow(inStoreCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString refusal =
            postCardDocument({StockDoc::Kind::ReturnToSupplier, 4, kBuyer, QVariant(), true, QVariant(),
                              QVariant(), QStringLiteral("return to supplier"), true, false},
                             card);
        return refusal.isEmpty()
                   ? QStringLiteral("return to supplier of %1, posted").arg(card.at(1).toString())
                   : refusal;
    }

    QString externalTransfer()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString refusal =
            postCardDocument({StockDoc::Kind::ExternalTransfer, 9, kReceiver, card.at(2), false, QVariant(),
                              QVariant(), QStringLiteral("external transfer"), false, false},
                             card);
        return refusal.isEmpty()
                   ? QStringLiteral("external transfer of %1, posted").arg(card.at(1).toString())
                   : refusal;
    }

    // A transfer of one asset from its department (or, for a shared one, from one of its using
    // departments) to another department.
    QString transfer(bool shared)
    {
        const QVariantList card =
            shared ? anyRow(QStringLiteral(
                         "select d.DAXXID, d.DAH000, d.SSBM00, d.CFDD00 from SB_DA0000 d where "
                         "d.KCBZ00 = '3' and d.SFYX00 = 'Y' and d.BFRQ00 is null and d.DAH000 "
                         "like 'L%' and (select count(*) from SB_SYKS00 s where s.DAXXID = "
                         "d.DAXXID and s.SYZT00 = 'Y') > 1 order by d.DAXXID"))
                   : anyRow(QStringLiteral(
                         "select d.DAXXID, d.DAH000, d.SSBM00, d.CFDD00 from SB_DA0000 d where "
                         "d.KCBZ00 = '3' and d.SFYX00 = 'Y' and d.BFRQ00 is null and d.DAH000 "
                         "like 'L%' and (select count(*) from SB_SYKS00 s where s.DAXXID = "
                         "d.DAXXID and s.SYZT00 = 'Y') = 1 order by d.DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        int to = department();
        while (to == card.at(2).toInt())
            to = department();
        const QString number = QStringLiteral("LDB%1").arg(++m_serial, 5, 10, QLatin1Char('0'));
        // the entry takes the asset's keeper as the out keeper
        m_f.exec(
            QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YBGR00, XBGR00, "
                           "DBDBZ0, DBLRR0, DBLRRQ, DBLRSJ) select SQ_SB_DB0000_DBID00.NEXTVAL, :DH, DAXXID, "
                           ":FROM, :TO, BGR000, :KEEPER, '1', :USER, :RQ, '10:00:00' from SB_DA0000 "
                           "where DAXXID = :DAXXID"),
            {{QStringLiteral("DH"), number},
             {QStringLiteral("DAXXID"), card.at(0)},
             {QStringLiteral("FROM"), card.at(2)},
             {QStringLiteral("TO"), to},
             {QStringLiteral("KEEPER"), kInKeeper},
             {QStringLiteral("USER"), kKeeper},
             {QStringLiteral("RQ"), today()}});
        m_f.commit();
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        touch(records);
        try {
            StockDoc::postTransfer(number, kKeeper);
        } catch (const DbError &e) {
            return QStringLiteral("transfer %1 of %2 refused: %3")
                .arg(number, card.at(1).toString(), e.message());
        }
        remember(StockDoc::Kind::Transfer, number, records, before,
                 QStringLiteral("transfer %1").arg(number));
        return QStringLiteral("transfer %1 of %2%3 from %4 to %5, posted")
            .arg(number, card.at(1).toString(), shared ? QStringLiteral(" (shared)") : QString(),
                 card.at(2).toString())
            .arg(to);
    }

    QString scrap()
    {
        const QVariantList card = anyRow(QStringLiteral(
            "select DAXXID, DAH000, SSBM00 from vm_SB_BFDA00 where DAH000 like 'L%' order by DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString number = QStringLiteral("LBF%1").arg(++m_serial, 5, 10, QLatin1Char('0'));
        m_f.exec(QStringLiteral(
                     "insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, CZY000, "
                     "CZRQ00) values (SQ_SB_BF0000_BFID00.NEXTVAL, :DH, :DAXXID, :DEPT, '1', :RQ, :USER, "
                     ":RQ)"),
                 {{QStringLiteral("DH"), number},
                  {QStringLiteral("DAXXID"), card.at(0)},
                  {QStringLiteral("DEPT"), card.at(2).isNull() ? QVariant(kStore) : card.at(2)},
                  {QStringLiteral("USER"), kKeeper},
                  {QStringLiteral("RQ"), today()}});
        m_f.commit();
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        touch(records);
        try {
            StockDoc::postScrap(number, today(), kKeeper);
        } catch (const DbError &e) {
            return QStringLiteral("scrap %1 of %2 refused: %3")
                .arg(number, card.at(1).toString(), e.message());
        }
        remember(StockDoc::Kind::Scrapping, number, records, before, QStringLiteral("scrap %1").arg(number));
        return QStringLiteral("scrap %1 of %2, posted").arg(number, card.at(1).toString());
    }

    // Cancels a posting; right after the posting, every row it touched must be as before it.
    QString cancel(size_t index, QStringList *violations)
    {
        if (index >= m_postings.size())
            return QString();
        const Posting posting = m_postings.at(index);
        touch(posting.records);
        if (posting.kind == StockDoc::Kind::Receipt)
            touchReceipt(posting.key);
        try {
            StockDoc::cancelPosting(posting.kind, posting.key, kKeeper);
        } catch (const DbError &e) {
            return QStringLiteral("cancel of %1 refused: %2").arg(posting.description, e.message());
        }
        m_postings.erase(m_postings.begin() + qint64(index));
        if (violations && !posting.records.isEmpty()) {
            RegisterInvariants::Snapshot after = RegisterInvariants::recordRows(m_f.db(), posting.records);
            // using-department rows the posting added and the cancel ended stay, ended
            QHash<QString, QString> &departments = after.tables[QStringLiteral("SB_SYKS00")];
            for (auto it = departments.begin(); it != departments.end();)
                if (!posting.before.tables.value(QStringLiteral("SB_SYKS00")).contains(it.key()) &&
                    it.value().contains(QStringLiteral("SYZT00=N")))
                    it = departments.erase(it);
                else
                    ++it;
            *violations << RegisterInvariants::compare(
                posting.before, after, QStringLiteral("cancel of %1").arg(posting.description));
        }
        return QStringLiteral("cancel of %1").arg(posting.description);
    }

    // --- events of the register ---

    // Splits an asset in use between its department and another one (60/40 or 50/50).
    QString split()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        int other = department();
        while (other == card.at(2).toInt())
            other = department();
        const QString first = QString::number(chance(50) ? 60 : 50);
        const QString second = QString::number(100 - first.toInt());
        const QList<DepartmentListRules::Row> list{{card.at(2).toString(), QStringLiteral("主"), first},
                                                   {QString::number(other), QStringLiteral("次"), second}};
        const qint64 record = card.at(0).toLongLong();
        if (!DepartmentListRules::save(record, today(), list, Money::toCents(card.at(3))))
            return QStringLiteral("split of %1 refused").arg(card.at(1).toString());
        return QStringLiteral("split of %1: %2 %3 %, %4 %5 %")
            .arg(card.at(1).toString(), card.at(2).toString(), first)
            .arg(other)
            .arg(second);
    }

    QString valueChange()
    {
        const QVariantList card =
            anyRow(QStringLiteral("select DAXXID, DAH000, YZ0000, SYNX00, YZJL00 from SB_DA0000 where SFYX00 "
                                  "= 'Y' and BFRQ00 is null "
                                  "and KCBZ00 = '3' and DAH000 like 'L%' order by DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const qint64 value = Money::toCents(card.at(2)) + (chance(70) ? 1 : -1) * (1000 + below(200000));
        if (value <= 0)
            return QString();
        ValueChangeRules::ValueChange change;
        change.record = card.at(0).toLongLong();
        change.kind = rows(QStringLiteral("select MC0000 from VW_SB_ZDLBZD order by 1"))
                          .front()
                          .at(0)
                          .toString()
                          .trimmed();
        change.life = QStringLiteral("5");
        change.value = QString::number(Money::fromCents(value), 'f', 2);
        change.monthlyRate = 1.67;
        change.reason = QStringLiteral("调整");
        change.fiscal = QStringLiteral("0");
        change.science = QStringLiteral("0");
        change.other = change.value;
        const bool redepreciate = chance(30);
        StoredProc proc(&m_f.db(), redepreciate ? QStringLiteral("SP_SB_DAXX00_YZBDDZ")
                                                : QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
        ValueChangeRules::setValueChangeParams(proc, change, redepreciate);
        const MaintenanceAnswer answer = runProc(proc);
        if (!answer.isEmpty())
            return QStringLiteral("value change of %1 refused: %2").arg(card.at(1).toString(), answer);
        // a re-depreciation deletes the record's monthly rows, those of closed months too
        if (redepreciate)
            for (ClosedMonth &closed : m_closed) {
                QHash<QString, QString> &rows = closed.rows.tables[QStringLiteral("SB_GDZCZJ")];
                for (auto it = rows.begin(); it != rows.end();)
                    it = it.key().startsWith(card.at(0).toString() + QLatin1Char('/')) ? rows.erase(it)
                                                                                       : std::next(it);
            }
        return QStringLiteral("value change of %1 to %2%3")
            .arg(card.at(1).toString(), change.value,
                 redepreciate ? QStringLiteral(" (again from the start)") : QString());
    }

    using MaintenanceAnswer = QString;
    // Runs a maintenance procedure in its own unit of work: "" committed, else the refusal (rolled back).
    MaintenanceAnswer runProc(StoredProc &proc)
    {
        try {
            UnitOfWork unit(&m_f.db());
            const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
            if (!outcome.accepted) {
                unit.rollback();
                return outcome.userMessage.isEmpty() ? QStringLiteral("refused") : outcome.userMessage;
            }
            unit.commit();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }

    QString cardChange(bool inUse)
    {
        const QVariantList card = anyRow(inUse ? inUseCards() : inStoreCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const qint64 newId = m_f.db().nextVal(QStringLiteral("SQ_SB_DA0000_DAXXID"));
        const QString number = QStringLiteral("LGH%1").arg(++m_serial, 6, 10, QLatin1Char('0'));
        const auto old =
            rows(QStringLiteral(
                     "select DJ0000, CFDD00, SSBM00, YZ0000, JZ0000 from SB_DA0000 where DAXXID = :ID"),
                 {{QStringLiteral("ID"), card.at(0)}})
                .front();
        QVariantHash params{{QStringLiteral("AD_DAXXID"), card.at(0)},
                            {QStringLiteral("AD_GHHDAI"), newId},
                            {QStringLiteral("AD_GHHDAB"), number},
                            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                            {QStringLiteral("AD_SL0000"), 1},
                            {QStringLiteral("AD_DJ0000"), old.at(0)},
                            {QStringLiteral("AD_AZFY00"), 0},
                            {QStringLiteral("AD_FJFY00"), 0},
                            // as the window fills them: the old card's value and net value
                            {QStringLiteral("AD_YZ0000"), old.at(3)},
                            {QStringLiteral("AD_JZ0000"), old.at(4)},
                            {QStringLiteral("AD_JCZL00"), 0},
                            {QStringLiteral("AD_QCZJ00"), 0},
                            {QStringLiteral("AD_SHJSZJ"), QStringLiteral("1")},
                            {QStringLiteral("AD_CFDD00"), old.at(1)},
                            {QStringLiteral("AD_SSBM00"), inUse ? old.at(2) : QVariant(301)},
                            {QStringLiteral("AS_QYRQ00"), today()},
                            {QStringLiteral("AS_LRRQ00"), today()},
                            {QStringLiteral("AD_LRR000"), kKeeper}};
        const CardChange::Outcome outcome = CardChange::change(params);
        touch(outcome.newId);
        if (!outcome.refusal.isEmpty())
            return QStringLiteral("card change of %1 refused: %2")
                .arg(card.at(1).toString(), outcome.refusal);
        return QStringLiteral("card change of %1 (%2) to %3")
            .arg(card.at(1).toString(), inUse ? QStringLiteral("in use") : QStringLiteral("in store"),
                 number);
    }

    QString disposal()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        DisposalRules::Disposal d;
        d.record = card.at(0).toLongLong();
        d.department = card.at(2).toLongLong();
        d.number = QStringLiteral("LCZ%1").arg(++m_serial, 5, 10, QLatin1Char('0'));
        d.method = QStringLiteral("出售");
        d.date = today();
        d.time = m_now.toString(QStringLiteral("HH:mm:ss"));
        d.balance = QStringLiteral("0");
        d.recovered = QStringLiteral("0");
        StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_CZCL00"));
        DisposalRules::setDisposalParams(proc, d);
        const QString answer = runProc(proc);
        if (!answer.isEmpty())
            return QStringLiteral("disposal of %1 refused: %2").arg(card.at(1).toString(), answer);
        return QStringLiteral("disposal %1 of %2").arg(d.number, card.at(1).toString());
    }

    QString gradeChange()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString grade =
            QStringList{QStringLiteral("一级品"), QStringLiteral("二级品"), QStringLiteral("三级品")}.at(
                below(3));
        StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_ZLDJTZ"));
        ValueChangeRules::setGradeParams(proc, card.at(0).toLongLong(), grade, QStringLiteral("鉴定"),
                                         QString());
        const QString answer = runProc(proc);
        return answer.isEmpty()
                   ? QStringLiteral("grade of %1 to %2").arg(card.at(1).toString(), grade)
                   : QStringLiteral("grade change of %1 refused: %2").arg(card.at(1).toString(), answer);
    }

    QString methodChange()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString method = rows(QStringLiteral("select MC0000 from VW_SB_ZJFFZD order by 1"))
                                   .front()
                                   .at(0)
                                   .toString()
                                   .trimmed();
        const double annual = ValueChangeRules::annualRatePercent(5 + below(6), 0).value_or(20);
        StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_ZJTZCL"));
        ValueChangeRules::setMethodParams(proc, card.at(0).toLongLong(), method, annual,
                                          QStringLiteral("调整"), QString());
        const QString answer = runProc(proc);
        return answer.isEmpty()
                   ? QStringLiteral("method of %1 to %2 at %3 %")
                         .arg(card.at(1).toString(), method)
                         .arg(annual)
                   : QStringLiteral("method change of %1 refused: %2").arg(card.at(1).toString(), answer);
    }

    QString repair()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        RepairRules::Repair r;
        r.record = card.at(0).toLongLong();
        r.department = card.at(2).toLongLong();
        r.sentDate = today();
        r.sentTime = m_now.addSecs(-3600).toString(QStringLiteral("HH:mm:ss"));
        r.repairedDate = today();
        r.repairedTime = m_now.toString(QStringLiteral("HH:mm:ss"));
        r.reason = QStringLiteral("故障");
        r.result = QStringLiteral("修复");
        r.ownCost = QStringLiteral("0");
        r.externalCost = QString::number(below(500));
        r.reRepairs = QStringLiteral("0");
        RepairRules::Part part;
        part.catalogueId = QStringLiteral("1002");
        part.name = QStringLiteral("导联线");
        part.unit = QStringLiteral("根");
        part.quantity = QString::number(1 + below(3));
        part.price = QStringLiteral("100");
        r.parts = {part};
        if (!RepairRules::save(r, QStringLiteral("1")))
            return QStringLiteral("repair of %1 refused").arg(card.at(1).toString());
        return QStringLiteral("repair of %1 with %2 leads").arg(card.at(1).toString(), part.quantity);
    }

    // The asset stays with its using department but is kept elsewhere (the record window's 存放地).
    QString relocation()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        int place = department();
        while (place == card.at(2).toInt())
            place = department();
        StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_REG000"));
        proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("2"));
        proc.setParam(QStringLiteral("AD_DAXXID"), card.at(0));
        proc.setParam(QStringLiteral("AD_CFDD00"), place);
        const QString answer = runProc(proc);
        return answer.isEmpty()
                   ? QStringLiteral("%1 kept at %2").arg(card.at(1).toString()).arg(place)
                   : QStringLiteral("location of %1 refused: %2").arg(card.at(1).toString(), answer);
    }

    // A stocktake of a store room or department, reviewed: its book lines are the cards kept there,
    // some counted missing and one found beyond them; it leaves the register as it was.
    QString stocktake(QStringList *violations)
    {
        const int place = QList<int>{kStore, 301, 302, 101}.at(below(4));
        Stocktake::RegisterConditions conditions;
        conditions.byDepartment = true;
        conditions.department = place;
        Query book(&m_f.db());
        OpenStatement(book, Stocktake::registerLines(conditions));
        auto cell = [&book](int row, const char *column) {
            return book.value(row, book.fieldNames().indexOf(QString::fromLatin1(column)));
        };
        QList<qint64> records;
        for (int r = 0; r < book.RecordCount(); ++r)
            if (cell(r, "ZFBZ00").toInt() == 1)
                records << cell(r, "DAXXID").toLongLong();
        const int kept = m_f.value(QStringLiteral("select count(*) from SB_DA0000 where CFDD00 = :P and "
                                                  "coalesce(SFYX00, 'Y') = 'Y' and BFRQ00 is null"),
                                   {{QStringLiteral("P"), place}})
                             .toInt();
        if (kept != records.size())
            *violations << QStringLiteral("the stocktake of %1 books %2 cards, %3 are kept there")
                               .arg(place)
                               .arg(records.size())
                               .arg(kept);
        Stocktake::Header header;
        header.id = m_f.db().nextVal(QStringLiteral("SQ_SB_KCPD00_KCPDID"));
        header.number = QStringLiteral("LPD%1").arg(++m_serial, 5, 10, QLatin1Char('0'));
        header.department = place;
        header.date = today();
        header.time = m_now.toString(QStringLiteral("HH:mm:ss"));
        header.counter = kKeeper;
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        touch(records);
        int missing = 0;
        UnitOfWork::run(
            [&] {
                Stocktake::insertHeader(header);
                for (int r = 0; r < book.RecordCount(); ++r) {
                    const int counted = chance(15) ? 0 : 1;
                    missing += 1 - counted;
                    m_f.exec(QStringLiteral(
                                 "insert into SB_KCPDMX (PDMXID, KCPDID, PDXH00, DAH000, SBID00, SBMC00, "
                                 "LXBZ00, DJ0000, ZMSL00, ZMJE00, SJSL00, SJJE00, YKSL00, YKJE00) values "
                                 "(SQ_SB_KCPDMX_PDMXID.NEXTVAL, :ID, :XH, :DAH, :SBID, :MC, :LX, :DJ, 1, "
                                 ":DJ, :SJ, :SJJE, :YK, :YKJE)"),
                             {{QStringLiteral("ID"), header.id},
                              {QStringLiteral("XH"), cell(r, "PDXH00")},
                              {QStringLiteral("DAH"), cell(r, "DAH000")},
                              {QStringLiteral("SBID"), cell(r, "SBID00")},
                              {QStringLiteral("MC"), cell(r, "SBMC00")},
                              {QStringLiteral("LX"), cell(r, "ZFBZ00").toString()},
                              {QStringLiteral("DJ"), cell(r, "YZ0000")},
                              {QStringLiteral("SJ"), counted},
                              {QStringLiteral("SJJE"), counted * cell(r, "YZ0000").toDouble()},
                              {QStringLiteral("YK"), counted - 1},
                              {QStringLiteral("YKJE"), (counted - 1) * cell(r, "YZ0000").toDouble()}});
                }
                m_f.exec(
                    QStringLiteral(
                        "insert into SB_KCPDMX (PDMXID, KCPDID, DAH000, SBID00, SBMC00, LXBZ00, DJ0000, "
                        "ZMSL00, ZMJE00, SJSL00, SJJE00, YKSL00, YKJE00) values "
                        "(SQ_SB_KCPDMX_PDMXID.NEXTVAL, :ID, :DAH, 1001, '心电监护仪', '1', 500, 0, 0, "
                        "1, 500, 1, 500)"),
                    {{QStringLiteral("ID"), header.id}, {QStringLiteral("DAH"), Stocktake::SurplusCard}});
            },
            &m_f.db());
        UnitOfWork::run([&] { Stocktake::review(header.id, kKeeper, today(), header.time); }, &m_f.db());
        *violations << RegisterInvariants::compare(before, RegisterInvariants::recordRows(m_f.db(), records),
                                                   QStringLiteral("stocktake %1").arg(header.number));
        return QStringLiteral("stocktake %1 of %2: %3 cards booked, %4 missing, 1 found")
            .arg(header.number)
            .arg(place)
            .arg(records.size())
            .arg(missing);
    }

    // --- months ---

    // The clock moves to the next month's first working morning.
    QString nextMonth()
    {
        const QDate next = QDate(m_now.date().year(), m_now.date().month(), 1).addMonths(1);
        m_now = QDateTime(next.addDays(1), QTime(8, 0));
        setClock();
        return QStringLiteral("next month %1").arg(next.toString(QStringLiteral("yyyyMM")));
    }

    // The month before the present one is depreciated, once.
    QString depreciation()
    {
        const QDate month = QDate(m_now.date().year(), m_now.date().month(), 1).addMonths(-1);
        if (m_depreciated.contains(month))
            return QString();
        QVariantHash params{{QStringLiteral("AD_TQNF00"), m_now.date().year()},
                            {QStringLiteral("AD_TQYF00"), m_now.date().month()},
                            {QStringLiteral("AD_TQR000"), kKeeper}};
        QString refusal;
        m_touchedDepreciation = true;
        try {
            UnitOfWork unit(&m_f.db());
            ProcedureRegistry::call(QStringLiteral("SP_SB_DAXX00_KSSBTQ"), m_f.db(), params);
            unit.commit();
        } catch (const DbError &e) {
            refusal = e.message();
        }
        m_depreciated.insert(month);
        return QStringLiteral("depreciation of %1%2")
            .arg(month.toString(QStringLiteral("yyyyMM")),
                 refusal.isEmpty() ? QString() : QStringLiteral(" refused: ") + refusal);
    }

    // Closes the store's month before the present one, when it is not closed yet.
    QString monthEnd()
    {
        const QDate previous = QDate(m_now.date().year(), m_now.date().month(), 1).addMonths(-1);
        const QString month = previous.toString(QStringLiteral("yyyyMM"));
        for (const ClosedMonth &closed : m_closed)
            if (closed.month == month)
                return QString();
        FundRules::YearMonth ym{previous.year(), previous.month()};
        m_touchedMonthEnd = true;
        const FundRules::ClosingOutcome outcome = FundRules::CloseMonth(ym, kStore, kKeeper, {});
        if (outcome.result != FundRules::ClosingOutcome::Result::Closed)
            return QStringLiteral("month-end of %1 not done: %2").arg(month, outcome.message);
        m_closed.push_back({month, RegisterInvariants::monthRows(m_f.db(), month)});
        return QStringLiteral("month-end of %1").arg(month);
    }
};
