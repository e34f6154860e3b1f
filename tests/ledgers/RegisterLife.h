#pragma once

// Random lives of assets: seeded sequences of the register's documents and events, each driven
// through the rules units and stored procedures the windows call, with the register's invariants
// (RegisterInvariants) checked after every step. A step kind can be switched on and off (the
// table kinds()); a life that breaks a rule reports the steps that led there.
//
// The clock is the program's: each step moves it on by twenty minutes, the step "next month" to
// the first working day of the next month. The step "depreciation" runs the months not yet run, so
// a month is often depreciated after events dated after its end.
//
// A long life need not read the whole register after every step: with setFullCheckEvery(n) a step
// checks the rules of the records it touched (and, after a depreciation run or a month-end, the
// depreciation or the month-end rows), the whole register every n-th step and at the end of run().
#include "../assets/AssetFixture.h"

#include "AssetArithmetic.h"
#include "AssetEditRules.h"
#include "AssetRecordRules.h"
#include "AttachmentRules.h"
#include "CardChangeRules.h"
#include "DepartmentListRules.h"
#include "DirectCreationRules.h"
#include "DisposalRules.h"
#include "FundRules.h"
#include "MaintenanceProc.h"
#include "MessageDialogs.h"
#include "PaymentRules.h"
#include "ReceiptEntryRules.h"
#include "RepairRules.h"
#include "StocktakeRules.h"
#include "Money.h"
#include "OracleFunctions.h"
#include "RecordAsLoaded.h"
#include "RegisterInvariants.h"
#include "StoredProc.h"
#include "UnitOfWork.h"
#include "UseRules.h"
#include "ValueChangeRules.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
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
        CardChangeNewValueInUse,
        CardChangeNewValueInStore,
        CardChangeCustodian,
        CardChangePriceLeft,
        CardChangeToDepartment,
        Disposal,
        DisposalInStore,
        RecordSaveInStore,
        RecordSaveToDepartment,
        RecordSaveElsewhere,
        DepartmentListInStore,
        ShareTransfer,
        ResplitTransfer,
        ResplitMove,
        GradeChange,
        MethodChange,
        Suspension,
        Repair,
        Relocation,
        Stocktake,
        NextMonth,
        Depreciation,
        LateRun,
        MonthEnd,
        MonthEndAfterAChange,
        CancelLast,
        CancelAny,
        AmountOutOfRange,
        WindowAfterAnotherChange,
        EnterDocument,
        PostEntered,
        BookingDate,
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
            {Step::CardChangeNewValueInUse, "card change in use with a new value", 1},
            {Step::CardChangeNewValueInStore, "card change in store with a new value", 1},
            {Step::CardChangeCustodian, "card change with a custodian picked", 1},
            {Step::CardChangePriceLeft, "card change of a revalued asset leaving its price", 1},
            {Step::CardChangeToDepartment, "card change to another department", 1},
            {Step::Disposal, "disposal", 1},
            {Step::DisposalInStore, "disposal of a record in store", 1},
            {Step::RecordSaveInStore, "record window's save of a record in store with a department", 1},
            {Step::RecordSaveToDepartment, "record window's save of a record in use with another department",
             1},
            {Step::RecordSaveElsewhere, "record window's save by a user at another department", 1},
            {Step::DepartmentListInStore, "using-department list of a record in store", 1},
            {Step::ShareTransfer, "transfer of one share of a shared asset", 2},
            {Step::ResplitTransfer, "re-split of a shared asset then a transfer", 2},
            {Step::ResplitMove, "re-split giving a shared asset another department", 1},
            {Step::GradeChange, "quality grade change", 1},
            {Step::MethodChange, "depreciation method change", 1},
            {Step::Suspension, "suspension of an asset in use, or the end of one", 2},
            {Step::Repair, "repair with spare parts", 2},
            {Step::Relocation, "location apart from the using department", 2},
            {Step::Stocktake, "stocktake with gains and losses", 2},
            {Step::NextMonth, "next month", 2},
            {Step::Depreciation, "depreciation of the months not yet run", 3},
            {Step::LateRun, "a month run late after an issue and a return to the store", 2},
            {Step::MonthEnd, "month-end", 2},
            {Step::MonthEndAfterAChange,
             "month-end with a 重新折旧 or a posting between the summary and 月结", 2},
            {Step::CancelLast, "cancel of the last posting", 4},
            {Step::CancelAny, "cancel of an earlier posting", 2},
            {Step::AmountOutOfRange, "an amount beyond the limit at a window that takes one", 1},
            {Step::WindowAfterAnotherChange, "a window saved after another workstation's change", 2},
            {Step::EnterDocument, "a document entered and left open", 3},
            {Step::PostEntered, "the posting of a document entered earlier", 3},
            {Step::BookingDate, "record window's save of a record created directly with another 入账日期", 1},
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
    // The step kinds that still meet a known fault, each with the fault in words.
    static const QHash<Step, QString> &knownFaults()
    {
        static const QHash<Step, QString> faults = {};
        return faults;
    }
    // Every step kind but those that still meet a known fault.
    static QSet<Step> withoutKnownFaults()
    {
        QSet<Step> steps = everyStep();
        for (auto it = knownFaults().cbegin(); it != knownFaults().cend(); ++it)
            steps.remove(it.key());
        return steps;
    }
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
                // every month the life went through, each report of it
                violations << RegisterInvariants::checkPeriods(m_f.db());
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

    // The postings and events that have a cancel (a life event's is its deletion in its window).
    enum class Cancellable {
        Receipt,
        Issue,
        ReturnToStore,
        ReturnToSupplier,
        Transfer,
        SharedTransfer,
        Scrap,
        Disposal,
        DisposalInStore,
        UseRecord,
        Repair,
        Attachment,
    };
    // What comes between a posting and its cancel: nothing, or the next month with the posting's
    // month depreciated, or closed, or the using departments of the posting's asset given anew.
    enum class Between { Nothing, Depreciation, MonthEnd, SharesGivenAnew };

    // The property of cancels. On the life as it stands, its months before the present one
    // depreciated: a posting or event of the kind on a record the step picks, what comes between,
    // and the cancel its window makes. A cancel that is done leaves the register as before the
    // posting (registerRows: the records, their using departments and shares, documents and events,
    // every change line and the stock; the depreciation rows of a month run between left out,
    // which the invariants hold against the cards); a refused one names why and leaves everything
    // as it was, and the invariants hold after it. None when the step found nothing to post,
    // else the log with the violations after it (empty when there are none).
    std::optional<QStringList> postAndCancel(Cancellable kind, Between between)
    {
        m_wholeRegister = true;
        QStringList violations;
        const auto logged = [this](const QString &what) {
            if (!what.isEmpty())
                m_log << QStringLiteral("%1 %2").arg(m_now.toString(QStringLiteral("yyyyMMdd HH:mm")), what);
        };
        const auto later = [this] {
            m_now = m_now.addSecs(20 * 60);
            setClock();
        };
        logged(depreciation());
        later();
        const QString month = m_now.toString(QStringLiteral("yyyyMM"));
        std::optional<LifeEvent> event;
        if (kind >= Cancellable::UseRecord) {
            event = lifeEvent(kind);
            if (!event)
                return std::nullopt;
            logged(event->done);
            if (!event->id)
                return std::nullopt;
        } else {
            const size_t postings = m_postings.size();
            const QString done = take(postingStep(kind), &violations);
            logged(done.isEmpty() ? QStringLiteral("nothing to post") : done);
            if (m_postings.size() == postings)
                return std::nullopt;
        }
        later();
        const bool nextMonthBetween = between == Between::Depreciation || between == Between::MonthEnd;
        if (nextMonthBetween)
            logged(nextMonth());
        if (between == Between::Depreciation)
            logged(depreciation());
        if (between == Between::MonthEnd)
            logged(monthEnd());
        if (between == Between::SharesGivenAnew) {
            const qint64 record = event ? event->record : m_postings.back().records.front();
            logged(
                split(rows(QStringLiteral("select DAXXID, DAH000, SSBM00 from SB_DA0000 where DAXXID = :ID"),
                           {{QStringLiteral("ID"), record}})
                          .front(),
                      true));
        }
        const QString monthsFrom = nextMonthBetween ? month : QString();
        if (event)
            logged(deleteLifeEvent(*event, &violations, monthsFrom));
        else
            logged(cancel(m_postings.size() - 1, &violations, monthsFrom));
        violations << RegisterInvariants::check(m_f.db());
        violations << closedMonthChanges(true);
        if (violations.isEmpty())
            return violations;
        return QStringList(m_log) << QStringLiteral("--- violations:") << violations;
    }

private:
    static Step postingStep(Cancellable kind)
    {
        switch (kind) {
        case Cancellable::Receipt:
            return Step::Receipt;
        case Cancellable::Issue:
            return Step::Issue;
        case Cancellable::ReturnToStore:
            return Step::ReturnToStore;
        case Cancellable::ReturnToSupplier:
            return Step::ReturnToSupplier;
        case Cancellable::Transfer:
            return Step::Transfer;
        case Cancellable::SharedTransfer:
            return Step::SharedTransfer;
        case Cancellable::Scrap:
            return Step::Scrap;
        case Cancellable::Disposal:
            return Step::Disposal;
        default:
            return Step::DisposalInStore;
        }
    }

    // A use figure, repair or attachment line added to a record in use through its dialog, to be
    // deleted through the same dialog: its id (0 when refused), the record and the rows before.
    struct LifeEvent
    {
        Cancellable kind = Cancellable::UseRecord;
        qint64 id = 0;
        qint64 record = 0;
        QString done;
        RegisterInvariants::Snapshot before;
        RepairRules::Repair repair;
        AttachmentRules::Line line;
        UseRules::UseRow use;
    };
    std::optional<LifeEvent> lifeEvent(Cancellable kind)
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return std::nullopt;
        touch(card.at(0));
        LifeEvent e;
        e.kind = kind;
        e.record = card.at(0).toLongLong();
        e.before = postingRows({e.record});
        const QString cardNumber = card.at(1).toString();
        if (kind == Cancellable::Repair) {
            e.repair = repairOf(e.record, card.at(2).toLongLong());
            if (!RepairRules::save(e.repair, QStringLiteral("1")))
                e.done = QStringLiteral("repair of %1 refused").arg(cardNumber);
            else
                e.id = e.repair.repair;
        } else {
            StoredProc proc(&m_f.db());
            if (kind == Cancellable::UseRecord) {
                e.use.record = e.record;
                e.use.department = card.at(2).toLongLong();
                e.use.date = today();
                e.use.times = QString::number(1 + below(20));
                e.use.timeUnit = QStringLiteral("小时");
                e.use.charged = QString::number(below(5000));
                UseRules::setUseParams(proc, e.use);
            } else {
                e.line.record = e.record;
                e.line.number = QString::number(AttachmentRules::proposedLineNumber(e.record));
                e.line.catalogueId = QStringLiteral("1002");
                e.line.name = QStringLiteral("导联线");
                e.line.specification = QStringLiteral("3导");
                e.line.model = QStringLiteral("A");
                e.line.unit = QStringLiteral("根");
                e.line.price = QStringLiteral("120.50");
                e.line.quantity = QString::number(1 + below(3));
                AttachmentRules::setProcParams(proc, e.line);
            }
            proc.setParam(QStringLiteral("as_CZBZ00"), QStringLiteral("1"));
            if (const QString answer = runProc(proc); !answer.isEmpty()) {
                e.done = QStringLiteral("%1 of %2 refused: %3").arg(lifeEventName(kind), cardNumber, answer);
                return e;
            }
            e.id = m_f.value(kind == Cancellable::UseRecord
                                 ? QStringLiteral("select max(SYID00) from SB_SY0000 where DAXXID = :ID")
                                 : QStringLiteral("select max(DAFJID) from SB_DAFJ00 where DAXXID = :ID"),
                             {{QStringLiteral("ID"), e.record}})
                       .toLongLong();
        }
        if (e.id)
            e.done = QStringLiteral("%1 %2 of %3").arg(lifeEventName(kind)).arg(e.id).arg(cardNumber);
        return e;
    }
    static QString lifeEventName(Cancellable kind)
    {
        return kind == Cancellable::UseRecord ? QStringLiteral("use figure")
               : kind == Cancellable::Repair  ? QStringLiteral("repair")
                                              : QStringLiteral("attachment");
    }
    // The event deleted in its dialog (删除): the record's rows as before it, or, refused, as they stood.
    QString deleteLifeEvent(LifeEvent &e, QStringList *violations, const QString &monthsFrom)
    {
        touch(e.record);
        const auto standing = postingRows({e.record});
        QString refusal;
        if (e.kind == Cancellable::Repair) {
            if (!RepairRules::save(e.repair, QStringLiteral("3")))
                refusal = QStringLiteral("refused");
        } else {
            StoredProc proc(&m_f.db());
            if (e.kind == Cancellable::UseRecord) {
                e.use.row = e.id;
                UseRules::setUseParams(proc, e.use);
            } else {
                e.line.line = e.id;
                AttachmentRules::setProcParams(proc, e.line);
            }
            proc.setParam(QStringLiteral("as_CZBZ00"), QStringLiteral("3"));
            refusal = runProc(proc);
        }
        const QString what = QStringLiteral("deletion of the %1 %2").arg(lifeEventName(e.kind)).arg(e.id);
        if (!refusal.isEmpty()) {
            *violations << RegisterInvariants::compare(standing, postingRows({e.record}),
                                                       QStringLiteral("refused ") + what);
            return QStringLiteral("%1 refused: %2").arg(what, refusal);
        }
        *violations << RegisterInvariants::compare(withoutMonthsFrom(e.before, monthsFrom),
                                                   withoutMonthsFrom(postingRows({e.record}), monthsFrom),
                                                   what);
        return what;
    }
    // A repair of the record sent an hour ago and repaired now, with a part or two.
    RepairRules::Repair repairOf(qint64 record, qint64 department)
    {
        RepairRules::Repair r;
        r.record = record;
        r.department = department;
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
        return r;
    }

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
    // Documents entered and left open, posted by a later step after what came between.
    struct OpenDocument
    {
        StockDoc::Kind kind;
        QVariant key;
        QList<qint64> records;
        QString description;
        bool cancellable;
    };
    std::vector<OpenDocument> m_open;
    bool m_lastIsFresh = false;   // the last step was the posting at the back of m_postings
    bool m_wholeRegister = false; // cancels held against the register, not only the records' rows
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
    // 是否计提 of the card change to another department, "是" and "否" by turns
    bool m_cardChangeFlag = false;
    // the window an amount beyond the limit is typed at next
    int m_amountWindow = 0;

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

    // Records in use at more than one department.
    static QString sharedCards()
    {
        return QStringLiteral(
            "select d.DAXXID, d.DAH000, d.SSBM00, d.CFDD00, d.YZ0000 from SB_DA0000 d where "
            "d.KCBZ00 = '3' and d.SFYX00 = 'Y' and d.BFRQ00 is null and d.DAH000 "
            "like 'L%' and (select count(*) from SB_SYKS00 s where s.DAXXID = "
            "d.DAXXID and s.SYZT00 = 'Y') > 1 order by d.DAXXID");
    }
    // The active shares of a record: department -> "percent % amount".
    QMap<int, QString> activeShares(const QVariant &record)
    {
        QMap<int, QString> shares;
        for (const QVariantList &row :
             rows(QStringLiteral("select BMBH00, SYBFB0, FTJE00 from SB_SYKS00 where DAXXID = :ID and "
                                 "SYZT00 = 'Y' order by SYKSID"),
                  {{QStringLiteral("ID"), record}}))
            shares[row.at(0).toInt()] += QStringLiteral("%1 % %2")
                                             .arg(row.at(1).toDouble())
                                             .arg(Money::toCents(row.at(2)) / 100.0, 0, 'f', 2);
        return shares;
    }
    static QString sharesText(const QMap<int, QString> &shares)
    {
        QStringList parts;
        for (auto it = shares.cbegin(); it != shares.cend(); ++it)
            parts << QStringLiteral("%1: %2").arg(it.key()).arg(it.value());
        return parts.join(QStringLiteral(", "));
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
        case Step::CardChangeNewValueInUse:
            done = cardChangeAnew(true, CardChangeKind::NewPrice, violations);
            break;
        case Step::CardChangeNewValueInStore:
            done = cardChangeAnew(false, CardChangeKind::NewPrice, violations);
            break;
        case Step::CardChangeCustodian:
            done = cardChangeAnew(chance(50), CardChangeKind::Custodian, violations);
            break;
        case Step::CardChangePriceLeft:
            done = cardChangeAnew(true, CardChangeKind::PriceLeft, violations);
            break;
        case Step::CardChangeToDepartment:
            done = cardChangeAnew(true, CardChangeKind::Department, violations);
            break;
        case Step::Disposal:
            done = disposal(true);
            break;
        case Step::DisposalInStore:
            done = disposal(false);
            break;
        case Step::RecordSaveInStore:
            done = recordSaveInStore(violations);
            break;
        case Step::RecordSaveToDepartment:
            done = recordSaveToDepartment(violations);
            break;
        case Step::RecordSaveElsewhere:
            done = recordSaveElsewhere(violations);
            break;
        case Step::DepartmentListInStore:
            done = departmentListInStore(violations);
            break;
        case Step::ShareTransfer:
            done = shareTransfer(violations);
            break;
        case Step::ResplitTransfer:
            done = resplit(false, violations);
            break;
        case Step::ResplitMove:
            done = resplit(true, violations);
            break;
        case Step::GradeChange:
            done = gradeChange();
            break;
        case Step::MethodChange:
            done = methodChange();
            break;
        case Step::Suspension:
            done = suspension();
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
        case Step::LateRun:
            done = lateRun();
            break;
        case Step::MonthEnd:
            done = monthEnd();
            break;
        case Step::MonthEndAfterAChange:
            done = monthEndAfterAChange(violations);
            break;
        case Step::CancelLast:
            done = fresh ? cancel(m_postings.size() - 1, violations) : QString();
            break;
        case Step::CancelAny:
            done = m_postings.empty() ? QString() : cancel(size_t(below(int(m_postings.size()))), nullptr);
            break;
        case Step::AmountOutOfRange:
            done = amountOutOfRange(violations);
            break;
        case Step::WindowAfterAnotherChange:
            done = windowAfterAnotherChange(violations);
            break;
        case Step::EnterDocument:
            done = enterDocument();
            break;
        case Step::PostEntered:
            done = postEnteredDocument();
            break;
        case Step::BookingDate:
            done = bookingDate(violations);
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
        const auto before = postingRows({});
        StockDoc::postReceipt(id, kKeeper, kStore);
        // the cards of the life are told apart by their numbers
        m_f.exec(QStringLiteral("update SB_DA0000 set DAH000 = 'L' || DAH000 where RCKID0 = :ID"),
                 {{QStringLiteral("ID"), id}});
        m_f.commit();
        touchReceipt(id);
        remember(StockDoc::Kind::Receipt, id, {}, before, QStringLiteral("receipt %1").arg(id));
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
        const qint64 id = enterIssue(numbers, to);
        const auto before = postingRows(records);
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

    // An issue of the cards to the department, entered; its id.
    qint64 enterIssue(const QStringList &cards, int to)
    {
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::Issue;
        header.type = 3;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = kReceiver;
        header.department = to;
        header.date = today();
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertIssueLines(id, cards);
        return id;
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
    };
    QString postCardDocument(const CardDocument &doc, const QVariantList &card)
    {
        const qint64 id = enterCardDocument(doc, card);
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = postingRows(records);
        touch(records);
        const QString refusal = postEntered(doc.kind, id);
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
    // The document of one card, entered and committed; its id.
    qint64 enterCardDocument(const CardDocument &doc, const QVariantList &card)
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
        return id;
    }

    // Posts an entered document of the kind as its review window does: its refusal, or "" once
    // posted. The postings that refuse by raising (a transfer, a scrap document, a return to the
    // store) are refused in the error's words; the others answer in words, and raise only for a
    // failure.
    QString postEntered(StockDoc::Kind kind, const QVariant &key)
    {
        if (kind == StockDoc::Kind::Issue)
            return StockDoc::postIssue(key.toLongLong(), kKeeper, kStore);
        if (kind != StockDoc::Kind::Transfer && kind != StockDoc::Kind::Scrapping &&
            kind != StockDoc::Kind::ReturnToStore)
            return StockDoc::postReturn(kind, key.toLongLong(), kKeeper, kStore);
        try {
            if (kind == StockDoc::Kind::Transfer)
                StockDoc::postTransfer(key.toString(), kKeeper);
            else if (kind == StockDoc::Kind::Scrapping)
                // on its scrap date, as the review passes the listed document's
                StockDoc::postScrap(
                    key.toString(),
                    m_f.value(QStringLiteral("select min(BFRQ00) from SB_BF0000 where BFDH00 = :DH"),
                              {{QStringLiteral("DH"), key}})
                        .toString(),
                    kKeeper);
            else
                return StockDoc::postReturn(kind, key.toLongLong(), kKeeper, kStore);
        } catch (const DbError &e) {
            return e.message();
        }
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
                              card.at(4), QStringLiteral("return to store"), true},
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
                              QVariant(), QStringLiteral("return to supplier"), true},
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
                              QVariant(), QStringLiteral("external transfer"), false},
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
            shared ? anyRow(sharedCards())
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
        QString refusal;
        const QString number = postTransfer(card, to, &refusal);
        if (number.isEmpty())
            return refusal;
        return QStringLiteral("transfer %1 of %2%3 from %4 to %5, posted")
            .arg(number, card.at(1).toString(), shared ? QStringLiteral(" (shared)") : QString(),
                 card.at(2).toString())
            .arg(to);
    }

    // Enters a transfer of the asset (DAXXID, DAH000, SSBM00) from its department to `to` as the
    // transfer window does (the out department and keeper the asset lookup gives), posts it and
    // keeps it for a cancel. Returns its number, or "" with the refusal in words.
    QString postTransfer(const QVariantList &card, int to, QString *refusal)
    {
        const QString number = enterTransfer(card, to);
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = postingRows(records);
        touch(records);
        if (const QString refused = postEntered(StockDoc::Kind::Transfer, number); !refused.isEmpty()) {
            *refusal =
                QStringLiteral("transfer %1 of %2 refused: %3").arg(number, card.at(1).toString(), refused);
            return QString();
        }
        remember(StockDoc::Kind::Transfer, number, records, before,
                 QStringLiteral("transfer %1").arg(number));
        return number;
    }
    // The transfer of the asset from its department to `to`, entered as the transfer window enters
    // it; its number.
    QString enterTransfer(const QVariantList &card, int to)
    {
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
        return number;
    }

    QString scrap()
    {
        const QVariantList card = anyRow(QStringLiteral(
            "select DAXXID, DAH000, SSBM00 from vm_SB_BFDA00 where DAH000 like 'L%' order by DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString number = enterScrap(card);
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = postingRows(records);
        touch(records);
        if (const QString refused = postEntered(StockDoc::Kind::Scrapping, number); !refused.isEmpty())
            return QStringLiteral("scrap %1 of %2 refused: %3").arg(number, card.at(1).toString(), refused);
        remember(StockDoc::Kind::Scrapping, number, records, before, QStringLiteral("scrap %1").arg(number));
        return QStringLiteral("scrap %1 of %2, posted").arg(number, card.at(1).toString());
    }
    // A scrap document of the asset (DAXXID, DAH000, SSBM00) at its department, or at the store for
    // one in store, entered; its number.
    QString enterScrap(const QVariantList &card)
    {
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
        return number;
    }

    // A document of one card entered and left open, for a later step to post (PostEntered) after
    // whatever came between: of a card in use, a scrap at its department, a transfer to another
    // one, an external transfer from it or a return to the store; of a card in store, an issue, a
    // return to the supplier, a scrap or an external transfer from the store.
    QString enterDocument()
    {
        const bool inUse = chance(50);
        const QVariantList found = anyRow(inUse ? inUseCards() : inStoreCards());
        if (found.isEmpty())
            return QString();
        // DAXXID, DAH000 and the department it is taken from (none from the store)
        const QVariantList card{found.at(0), found.at(1), inUse ? found.at(2) : QVariant()};
        touch(card.at(0));
        const QVariantHash ofCard{{QStringLiteral("ID"), card.at(0)}};
        const int choice = below(4);
        OpenDocument doc{StockDoc::Kind::Scrapping, QVariant(), {card.at(0).toLongLong()}, QString(), true};
        if (choice == 0) {
            // a card stands on one scrap document at a time
            if (!rows(QStringLiteral("select 1 from SB_BF0000 where DAXXID = :ID"), ofCard).empty())
                return QString();
            doc.key = enterScrap(card);
            doc.description = QStringLiteral("scrap %1").arg(doc.key.toString());
        } else if (choice == 1 && inUse) {
            int to = department();
            while (to == card.at(2).toInt())
                to = department();
            doc.kind = StockDoc::Kind::Transfer;
            doc.key = enterTransfer(card, to);
            doc.description = QStringLiteral("transfer %1 to %2").arg(doc.key.toString()).arg(to);
        } else if (choice == 2) {
            // a card stands on one external transfer
            if (!rows(QStringLiteral("select 1 from SB_RCKMX0 m, SB_RCK000 h where h.RCKID0 = m.RCKID0 and "
                                     "h.DJLX00 = '5' and m.DAXXID = :ID"),
                      ofCard)
                     .empty())
                return QString();
            doc.kind = StockDoc::Kind::ExternalTransfer;
            doc.cancellable = false;
            doc.key = enterCardDocument({doc.kind, 9, kReceiver, inUse ? card.at(2) : QVariant(kStore), false,
                                         QVariant(), QVariant(), QStringLiteral("external transfer"), false},
                                        card);
            doc.description = QStringLiteral("external transfer %1").arg(doc.key.toString());
        } else if (inUse) {
            const QVariantList issued = anyRow(
                QStringLiteral("select SJMXID, CKDH00 from VW_SB_SYDA00 where DAXXID = :ID and SJMXID is "
                               "not null and CKBH00 = 201"),
                ofCard);
            if (issued.isEmpty())
                return QString();
            doc.kind = StockDoc::Kind::ReturnToStore;
            doc.key = enterCardDocument({doc.kind, 5, kReceiver, card.at(2), true, issued.at(0), issued.at(1),
                                         QStringLiteral("return to store"), true},
                                        card);
            doc.description = QStringLiteral("return to store %1").arg(doc.key.toString());
        } else if (choice == 1) {
            doc.kind = StockDoc::Kind::Issue;
            doc.key = enterIssue({card.at(1).toString()}, department());
            doc.description = QStringLiteral("issue %1").arg(doc.key.toString());
        } else {
            doc.kind = StockDoc::Kind::ReturnToSupplier;
            doc.key = enterCardDocument({doc.kind, 4, kBuyer, QVariant(), true, QVariant(), QVariant(),
                                         QStringLiteral("return to supplier"), true},
                                        card);
            doc.description = QStringLiteral("return to supplier %1").arg(doc.key.toString());
        }
        m_open.push_back(doc);
        return QStringLiteral("%1 of %2 (%3) entered")
            .arg(doc.description, card.at(1).toString(),
                 inUse ? QStringLiteral("in use at %1").arg(card.at(2).toString())
                       : QStringLiteral("in store"));
    }

    // Posts one of the documents entered earlier: refused by name where its card no longer stands
    // where the document takes it from (the invariants then find no posting that took a card from
    // elsewhere).
    QString postEnteredDocument()
    {
        if (m_open.empty())
            return QString();
        const size_t index = size_t(below(int(m_open.size())));
        const OpenDocument doc = m_open.at(index);
        m_open.erase(m_open.begin() + qint64(index));
        touch(doc.records);
        const auto before = postingRows(doc.records);
        if (const QString refusal = postEntered(doc.kind, doc.key); !refusal.isEmpty())
            return QStringLiteral("posting of %1 entered earlier refused: %2").arg(doc.description, refusal);
        if (doc.cancellable)
            remember(doc.kind, doc.key, doc.records, before, doc.description);
        return QStringLiteral("posting of %1 entered earlier").arg(doc.description);
    }

    // The record window's save of a record created directly with another 入账日期 (its creation
    // line's date; a record not yet depreciated), any day of the life: refused with the month named
    // where the date it had or the one given lies in a closed month of its store, or before one;
    // else where a month already depreciated lies between the two (the record would lack its rows,
    // or have rows of a month it was not booked in); else where the date is not before the record's
    // first other change line (its creation comes first).
    QString bookingDate(QStringList *violations)
    {
        const QVariantList card = anyRow(QStringLiteral(
            "select d.DAXXID, d.DAH000, d.RZRQ00, d.CKBH00 from SB_DA0000 d where d.JDBZ00 = '2' and "
            "d.YDAXID is null and d.SFYX00 = 'Y' and d.BFRQ00 is null and d.DAH000 like 'LZJ%' and not "
            "exists (select 1 from SB_GDZCZJ z where z.DAXXID = d.DAXXID) order by d.DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const auto closedOn = [this, &card](const QString &day) {
            return !rows(QStringLiteral("select 1 from SB_YJHZB0 where LX0000 = '1' and CKBH00 = :CK and "
                                        "JCJSRQ >= :D"),
                         {{QStringLiteral("CK"), card.at(3)}, {QStringLiteral("D"), day}})
                        .empty();
        };
        const QDate first(2025, 1, 1);
        const QString date =
            first.addDays(below(int(first.daysTo(m_now.date())) + 1)).toString(QStringLiteral("yyyyMMdd"));
        const QString had = card.at(2).toString();
        if (date == had)
            return QString();
        // a month depreciated after the earlier date's month, up to the later date's
        const bool crossesDepreciated =
            !rows(QStringLiteral("select 1 from SB_GDZCZJ where TQNF00 * 100 + TQYF00 > :FROM and "
                                 "TQNF00 * 100 + TQYF00 <= :TO"),
                  {{QStringLiteral("FROM"), std::min(had, date).left(6).toInt()},
                   {QStringLiteral("TO"), std::max(had, date).left(6).toInt()}})
                 .empty();
        const QString firstOtherLine = m_f.value(QStringLiteral("select min(RZRQ00) from VW_SB_GDZCMX where "
                                                                "DAXXID = :ID and DJLX00 <> 9"),
                                                 {{QStringLiteral("ID"), card.at(0)}})
                                           .toString();
        StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_REG000"));
        proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("2"));
        proc.setParam(QStringLiteral("AD_DAXXID"), card.at(0));
        proc.setParam(QStringLiteral("AS_RZRQ00"), date);
        proc.setParam(QStringLiteral("AD_LRR000"), kKeeper);
        const QString refusal = runProc(proc);
        const QString expected = closedOn(had) || closedOn(date) ? QStringLiteral("已做过月结")
                                 : crossesDepreciated            ? QStringLiteral("的折旧已经计算过")
                                 : !firstOtherLine.isEmpty() && date >= firstOtherLine
                                     ? QStringLiteral("入账日期不能改到该日或以后")
                                     : QString();
        if (expected.isEmpty() ? !refusal.isEmpty() : !refusal.contains(expected))
            *violations << QStringLiteral("the booking date of %1 from %2 to %3 (first other change line "
                                          "%4): expected %5, answered \"%6\"")
                               .arg(card.at(1).toString(), had, date, firstOtherLine,
                                    expected.isEmpty() ? QStringLiteral("no refusal")
                                                       : QStringLiteral("\"%1\"").arg(expected),
                                    refusal);
        return refusal.isEmpty()
                   ? QStringLiteral("booking date of %1 from %2 to %3").arg(card.at(1).toString(), had, date)
                   : QStringLiteral("booking date of %1 from %2 to %3 refused: %4")
                         .arg(card.at(1).toString(), had, date, refusal);
    }

    // Cancels a posting; right after the posting, every row it touched must be as before it (rows
    // of the months from `monthsFrom` on, "YYYYMM", left out: a month run since). A refused cancel
    // says why and leaves every row as it was.
    QString cancel(size_t index, QStringList *violations, const QString &monthsFrom = QString())
    {
        if (index >= m_postings.size())
            return QString();
        const Posting posting = m_postings.at(index);
        touch(posting.records);
        if (posting.kind == StockDoc::Kind::Receipt)
            touchReceipt(posting.key);
        const auto standing = violations ? postingRows(posting.records) : RegisterInvariants::Snapshot();
        try {
            StockDoc::cancelPosting(posting.kind, posting.key, kKeeper);
        } catch (const DbError &e) {
            if (violations) {
                *violations << RegisterInvariants::compare(
                    standing, postingRows(posting.records),
                    QStringLiteral("refused cancel of %1").arg(posting.description));
                if (e.message().trimmed().isEmpty())
                    *violations << QStringLiteral("the cancel of %1 was refused without a reason")
                                       .arg(posting.description);
            }
            return QStringLiteral("cancel of %1 refused: %2").arg(posting.description, e.message());
        }
        m_postings.erase(m_postings.begin() + qint64(index));
        if (violations && !posting.before.tables.isEmpty())
            *violations << RegisterInvariants::compare(
                withoutMonthsFrom(posting.before, monthsFrom),
                withoutMonthsFrom(postingRows(posting.records), monthsFrom),
                QStringLiteral("cancel of %1").arg(posting.description));
        return QStringLiteral("cancel of %1").arg(posting.description);
    }

    // The rows a posting's cancel is held against: the records' rows, or, for the property of
    // cancels (postAndCancel), the register as the records stand in it.
    RegisterInvariants::Snapshot postingRows(const QList<qint64> &records)
    {
        return m_wholeRegister ? RegisterInvariants::registerRows(m_f.db(), records)
                               : RegisterInvariants::recordRows(m_f.db(), records);
    }
    // The snapshot without what a depreciation run of the months from `month` ("YYYYMM") on
    // writes: those months' rows and the records' accumulated amounts.
    static RegisterInvariants::Snapshot withoutMonthsFrom(RegisterInvariants::Snapshot snapshot,
                                                          const QString &month)
    {
        if (month.isEmpty())
            return snapshot;
        QHash<QString, QString> &rows = snapshot.tables[QStringLiteral("SB_GDZCZJ")];
        for (auto it = rows.begin(); it != rows.end();) {
            // keyed DAXXID/TQNF00/TQYF00/...
            const QStringList key = it.key().split(QLatin1Char('/'));
            const int of = key.value(1).toInt() * 100 + key.value(2).toInt();
            it = of >= month.toInt() ? rows.erase(it) : std::next(it);
        }
        static const QStringList accumulated{QStringLiteral("LJZJ00="), QStringLiteral("JZ0000="),
                                             QStringLiteral("LJCZZJ="), QStringLiteral("LJKJXM="),
                                             QStringLiteral("LJQTZJ=")};
        for (QString &record : snapshot.tables[QStringLiteral("SB_DA0000")]) {
            QStringList columns = record.split(QLatin1Char('|'));
            columns.removeIf([](const QString &column) {
                return std::any_of(accumulated.cbegin(), accumulated.cend(),
                                   [&column](const QString &name) { return column.startsWith(name); });
            });
            record = columns.join(QLatin1Char('|'));
        }
        return snapshot;
    }

    // --- events of the register ---

    // Splits an asset in use between its department and another one (60/40 or 50/50).
    QString split()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        return split(card, false);
    }
    // The using departments of the asset in use (DAXXID, DAH000, SSBM00) given anew: its department
    // and another one, in the record window's list, or with `listAlone` by the list's own 确定,
    // apart from a save of the record.
    QString split(const QVariantList &card, bool listAlone)
    {
        touch(card.at(0));
        int other = department();
        while (other == card.at(2).toInt())
            other = department();
        const QString first = QString::number(chance(50) ? 60 : 50);
        const QString second = QString::number(100 - first.toInt());
        const QList<DepartmentListRules::Row> list{{card.at(2).toString(), QStringLiteral("主"), first},
                                                   {QString::number(other), QStringLiteral("次"), second}};
        const AssetEditRules::SaveOutcome outcome =
            listAlone ? saveListAlone(card.at(0), list) : saveWithList(card.at(0), list);
        if (!outcome.saved)
            return QStringLiteral("split of %1 refused: %2").arg(card.at(1).toString(), outcome.message);
        return QStringLiteral("split of %1: %2 %3 %, %4 %5 %")
            .arg(card.at(1).toString(), card.at(2).toString(), first)
            .arg(other)
            .arg(second);
    }

    // The value change window's fields for a new value, the whole change carried by other funds.
    ValueChangeRules::ValueChange valueChangeTo(qint64 record, const QString &value)
    {
        ValueChangeRules::ValueChange change;
        change.record = record;
        change.kind = rows(QStringLiteral("select MC0000 from VW_SB_ZDLBZD order by 1"))
                          .front()
                          .at(0)
                          .toString()
                          .trimmed();
        change.life = QStringLiteral("5");
        change.value = value;
        change.monthlyRate = 1.67;
        change.reason = QStringLiteral("调整");
        change.fiscal = QStringLiteral("0");
        change.science = QStringLiteral("0");
        change.other = value;
        return change;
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
        const ValueChangeRules::ValueChange change =
            valueChangeTo(card.at(0).toLongLong(), QString::number(Money::fromCents(value), 'f', 2));
        const bool redepreciate = chance(30);
        StoredProc proc(&m_f.db(), redepreciate ? QStringLiteral("SP_SB_DAXX00_YZBDDZ")
                                                : QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
        ValueChangeRules::setValueChangeParams(proc, change, redepreciate);
        const MaintenanceAnswer answer = runProc(proc);
        if (!answer.isEmpty())
            return QStringLiteral("value change of %1 refused: %2").arg(card.at(1).toString(), answer);
        return QStringLiteral("value change of %1 to %2%3")
            .arg(card.at(1).toString(), change.value,
                 redepreciate ? QStringLiteral(" (again from the start)") : QString());
    }

    using MaintenanceAnswer = QString;
    // Runs a maintenance procedure in its own unit of work: "" committed, else the refusal (rolled back).
    // `withCall` runs in the same unit after an accepted call, as RunMaintenanceProc runs it.
    MaintenanceAnswer runProc(StoredProc &proc, const std::function<void()> &withCall = {})
    {
        try {
            UnitOfWork unit(&m_f.db());
            const MaintenanceOutcome outcome = ExecMaintenanceProc(proc);
            if (!outcome.accepted) {
                unit.rollback();
                return outcome.userMessage.isEmpty() ? QStringLiteral("refused") : outcome.userMessage;
            }
            if (withCall)
                withCall();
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

    // A card change as the window makes it: the old record as the window loads it, the asset value
    // (price and costs with what value changes gave the asset), net value, funds and monthly rate
    // recalculated from the price. The user types a new price, or leaves it and picks a keeper in
    // the employee lookup, or leaves it on an asset whose value a value change has made other than
    // price and costs: its new card keeps the value. A record in store keeps its place and takes no
    // department. Or the user picks another 使用部门 for a record in use, single or shared (now and
    // then one of the departments it shares), and 是否计提 "是" and "否" by turns: the new card stands
    // there, as a transfer moves the old one.
    enum class CardChangeKind { NewPrice, Custodian, PriceLeft, Department };
    QString cardChangeAnew(bool inUse, CardChangeKind kind, QStringList *violations)
    {
        // a move to another department takes a shared record half the time, when there is one
        QVariantList card =
            kind == CardChangeKind::Department && chance(50) ? anyRow(sharedCards()) : QVariantList();
        if (card.isEmpty())
            card = anyRow(
                kind != CardChangeKind::PriceLeft
                    ? (inUse ? inUseCards() : inStoreCards())
                    : QStringLiteral("select DAXXID, DAH000 from SB_DA0000 where KCBZ00 in ('1', '2', "
                                     "'3') and SFYX00 = 'Y' and BFRQ00 is null and DAH000 like 'L%' and "
                                     "YZ0000 <> DJ0000 + coalesce(AZFY00, 0) + coalesce(FJFY00, 0) "
                                     "order by DAXXID"));
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        Query old(&m_f.db());
        old.SetSQL(CardChange::oldRecordSql());
        old.setParam(QStringLiteral("DAXXID"), card.at(0));
        old.Open();
        auto field = [&old](const char *name) {
            return Field::valueText(old.value(0, old.fieldNames().indexOf(QLatin1String(name))));
        };
        using namespace AssetRecordRules;
        // a new price: up to a fifth less or a third more
        const qint64 oldPrice = cents(field("DJ0000"));
        const QString price =
            kind != CardChangeKind::NewPrice
                ? field("DJ0000")
                : plainNumber(std::max<qint64>(oldPrice + oldPrice * (below(54) - 20) / 100, 100));
        // blank costs are typed as 0 (the window needs them filled)
        const QString installation = field("AZFY00").isEmpty() ? QStringLiteral("0") : field("AZFY00");
        const QString additional = field("FJFY00").isEmpty() ? QStringLiteral("0") : field("FJFY00");
        const QString value = CardChange::assetValue(
            price, installation, additional,
            CardChange::revaluationCents(field("YZ0000"), field("DJ0000"), installation, additional));
        const QString accumulated = field("LJZJ00").isEmpty() ? QStringLiteral("0") : field("LJZJ00");
        const Funds funds = balanceFunds(value, {field("XBJE00"), field("ZCJE00"), field("QTJFJE")});
        const QDate inUseDate = QDate::fromString(field("QYRQ00"), QStringLiteral("yyyyMMdd")).isValid()
                                    ? QDate::fromString(field("QYRQ00"), QStringLiteral("yyyyMMdd"))
                                    : m_now.date();
        QString rate = QStringLiteral("0.00");
        bool depreciates = field("SHJSZJ") == QLatin1String("1");
        QVariant department = field("SSBM00").isEmpty() ? QVariant() : QVariant(field("SSBM00"));
        if (kind == CardChangeKind::Department) {
            depreciates = (m_cardChangeFlag = !m_cardChangeFlag);
            QList<int> shared;
            for (const int d : activeShares(card.at(0)).keys())
                if (d != field("SSBM00").toInt())
                    shared << d;
            int to = this->department();
            while (to == field("SSBM00").toInt())
                to = this->department();
            if (!shared.isEmpty() && chance(50))
                to = shared.at(below(int(shared.size())));
            department = to;
        }
        if (depreciates) {
            CardChange::Values values;
            values.assetValue = value;
            values.residual = field("JCZL00");
            values.years = field("SYNX00");
            values.depreciates = true;
            values.inUseDate = inUseDate;
            values.today = m_now.date();
            rate = CardChange::recalc(values, [](double residualRate, double years) {
                       return AssetArithmetic::monthlyRatePercent(years, residualRate).value_or(0);
                   }).rate;
            if (cents(rate) == 0)
                return QStringLiteral("card change of %1 to %2 refused by the window: no monthly rate")
                    .arg(card.at(1).toString(), value);
        }
        QVariant keeper;
        QString keeperName;
        if (kind == CardChangeKind::Custodian) {
            const QVariantList picked = employeePick();
            keeper = picked.at(3);
            keeperName = picked.at(0).toString();
        }
        const QString number = QStringLiteral("LGH%1").arg(++m_serial, 6, 10, QLatin1Char('0'));
        auto orNull = [](const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        QVariantHash params{
            {QStringLiteral("AD_DAXXID"), card.at(0)},
            {QStringLiteral("AD_GHHDAB"), number},
            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
            {QStringLiteral("AD_SL0000"), 1},
            {QStringLiteral("AD_DJ0000"), price},
            {QStringLiteral("AD_AZFY00"), installation},
            {QStringLiteral("AD_FJFY00"), additional},
            {QStringLiteral("AD_YZ0000"), value},
            {QStringLiteral("AD_JCZL00"), field("JCZL00")},
            {QStringLiteral("AD_QCZJ00"), field("QCZJ00").isEmpty() ? QStringLiteral("0") : field("QCZJ00")},
            {QStringLiteral("AD_SHJSZJ"), depreciates ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("AS_ZJFFMC"), field("ZJFFMC")},
            {QStringLiteral("AD_YZJL00"), rate},
            {QStringLiteral("AD_LJZJ00"), accumulated},
            {QStringLiteral("AD_JZ0000"), netValue(value, accumulated)},
            {QStringLiteral("AD_CFDD00"), orNull(field("CFDD00"))},
            {QStringLiteral("AD_SSBM00"), department},
            {QStringLiteral("AD_BGR000"), keeper},
            {QStringLiteral("AD_XBJE00"), funds.fiscal},
            {QStringLiteral("AD_ZCJE00"), funds.other},
            {QStringLiteral("AD_QTJFJE"), funds.science},
            {QStringLiteral("AS_QYRQ00"), inUseDate.toString(QStringLiteral("yyyyMMdd"))},
            {QStringLiteral("AS_LRRQ00"), today()},
            {QStringLiteral("AD_LRR000"), kKeeper}};
        const CardChange::Outcome outcome = CardChange::change(params);
        touch(outcome.newId);
        if (!outcome.refusal.isEmpty())
            return QStringLiteral("card change of %1 to %2 refused: %3")
                .arg(card.at(1).toString(), value, outcome.refusal);
        const auto changed =
            rows(QStringLiteral("select YZ0000, BGR000, SSBM00, SHJSZJ from SB_DA0000 where DAXXID = :ID"),
                 {{QStringLiteral("ID"), outcome.newId}})
                .front();
        if (kind == CardChangeKind::Department &&
            (changed.at(2).toString() != department.toString() ||
             changed.at(3).toString() != (depreciates ? QLatin1String("1") : QLatin1String("2"))))
            *violations << QStringLiteral(
                               "card change of %1 to %2 at %3, 是否计提 %4: the new card stands at %5, "
                               "SHJSZJ %6")
                               .arg(card.at(1).toString(), number, department.toString(),
                                    depreciates ? QStringLiteral("是") : QStringLiteral("否"),
                                    changed.at(2).toString(), changed.at(3).toString());
        if (kind == CardChangeKind::PriceLeft && Money::toCents(changed.at(0)) != cents(field("YZ0000")))
            *violations << QStringLiteral("card change of %1 to %2, its price left: the asset was worth %3, "
                                          "its new card %4")
                               .arg(card.at(1).toString(), number, field("YZ0000"),
                                    fixed2(Money::toCents(changed.at(0))));
        if (kind == CardChangeKind::Custodian && changed.at(1).toString() != keeper.toString())
            *violations << QStringLiteral("card change of %1 to %2: %3 was picked as the keeper, the new "
                                          "card names %4")
                               .arg(card.at(1).toString(), number, keeper.toString(),
                                    changed.at(1).toString());
        return QStringLiteral("card change of %1 (%2) to %3 at %4%5")
            .arg(card.at(1).toString(), inUse ? QStringLiteral("in use") : QStringLiteral("in store"), number,
                 value,
                 kind == CardChangeKind::Custodian ? QStringLiteral(", kept by %1").arg(keeperName)
                 : kind == CardChangeKind::Department
                     ? QStringLiteral(", from %1 to %2, 是否计提 %3")
                           .arg(field("SSBM00"), department.toString(),
                                depreciates ? QStringLiteral("是") : QStringLiteral("否"))
                     : QString());
    }

    // A row of the employee lookup, in its order: name, sex, badge, number, pinyin and wubi codes.
    QVariantList employeePick()
    {
        return anyRow(QStringLiteral(
            "select ZWXM00, XB0000, XKH000, YGBH00, PYSM00, WBSM00 from vw_SB_YGBM00 order by YGBH00"));
    }

    // A disposal from the event hub (处置情况处理), which lists the store's records in use and in store
    // alike: the window passes the record's department (none, 0, for one in store), a destination, a
    // handler picked in the employee lookup and a method of its list.
    QString disposal(bool inUse)
    {
        const QVariantList card = anyRow(inUse ? inUseCards() : inStoreCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        DisposalRules::Disposal d;
        d.record = card.at(0).toLongLong();
        d.department = inUse ? card.at(2).toLongLong() : 0;
        d.number = QStringLiteral("LCZ%1").arg(++m_serial, 5, 10, QLatin1Char('0'));
        d.method = QStringLiteral("出售");
        d.date = today();
        d.time = m_now.toString(QStringLiteral("HH:mm:ss"));
        d.destination = QStringLiteral("外单位");
        d.handler = QString::number(kBuyer);
        d.balance = QStringLiteral("0");
        d.recovered = QStringLiteral("0");
        StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_CZCL00"));
        DisposalRules::setDisposalParams(proc, d);
        const QList<qint64> records{d.record};
        const auto before = postingRows(records);
        const QString answer = runProc(proc);
        if (!answer.isEmpty())
            return QStringLiteral("disposal of %1 refused: %2").arg(card.at(1).toString(), answer);
        // 取消报废单审核 lists it among the posted scrap documents, and cancels it
        remember(StockDoc::Kind::Scrapping, d.number, records, before,
                 QStringLiteral("disposal %1").arg(d.number));
        return QStringLiteral("disposal %1 of %2%3")
            .arg(d.number, card.at(1).toString(), inUse ? QString() : QStringLiteral(" (in store)"));
    }

    // The record window of a record in store (库存信息修改 → 修改): the window offers it no using
    // department (only an issue puts it into use) and saves it as loaded. A save that names a
    // department all the same, as another workstation's window might, is refused and leaves nothing.
    QString recordSaveInStore(QStringList *violations)
    {
        const QVariantList card = anyRow(inStoreCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        const int to = department();
        AssetEditRules::SaveRequest request = recordWindowSave(card.at(0), QString::number(to));
        request.registerDepartment = true;
        const AssetEditRules::SaveOutcome named = AssetEditRules::save(request);
        if (named.saved)
            return QStringLiteral("record window's save of %1 (in store) with department %2")
                .arg(card.at(1).toString())
                .arg(to);
        *violations << RegisterInvariants::compare(
            before, RegisterInvariants::recordRows(m_f.db(), records),
            QStringLiteral("refused save of %1").arg(card.at(1).toString()));
        const AssetEditRules::SaveOutcome plain =
            AssetEditRules::save(recordWindowSave(card.at(0), QString()));
        return QStringLiteral("record window's save of %1 (in store): with department %2 refused (%3), "
                              "without %4")
            .arg(card.at(1).toString())
            .arg(to)
            .arg(named.message,
                 plain.saved ? QStringLiteral("saved") : QStringLiteral("refused: ") + plain.message);
    }

    // The record window of a record in use (the hub's 在用资产修改), another 使用部门 picked and saved:
    // the record moves there whole, as a transfer moves it (a shared one given up its split), and
    // stands there alone.
    QString recordSaveToDepartment(QStringList *violations)
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        int to = department();
        while (to == card.at(2).toInt())
            to = department();
        AssetEditRules::SaveRequest request = recordWindowSave(card.at(0), QString::number(to));
        request.registerDepartment = true;
        request.endOtherDepartments = activeShares(card.at(0)).size() > 1;
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
        if (!outcome.saved)
            return QStringLiteral("record window's save of %1 with department %2 refused: %3")
                .arg(card.at(1).toString())
                .arg(to)
                .arg(outcome.message);
        const QMap<int, QString> after = activeShares(card.at(0));
        const QString department =
            Field::valueText(m_f.value(QStringLiteral("select SSBM00 from SB_DA0000 where DAXXID = :ID"),
                                       {{QStringLiteral("ID"), card.at(0)}}));
        if (department != QString::number(to) || after.keys() != QList<int>{to})
            *violations << QStringLiteral("record window's save of %1 with department %2: it stands at %3, "
                                          "its shares are %4")
                               .arg(card.at(1).toString())
                               .arg(to)
                               .arg(department, sharesText(after));
        // the department's use starts with the move, not at the record's in-use date: on the day
        // the move was entered and posted, one reading of the clock (whatever the life's clock says)
        const QString start = Field::valueText(
            m_f.value(QStringLiteral("select max(KSQYRQ) from SB_SYKS00 where DAXXID = :ID and SYZT00 = 'Y'"),
                      {{QStringLiteral("ID"), card.at(0)}}));
        const auto moves = rows(
            QStringLiteral("select DBLRRQ, DBSPRQ from SB_DB0000 where DAXXID = :ID and DBDH00 like 'XG:%' "
                           "order by DBID00 desc"),
            {{QStringLiteral("ID"), card.at(0)}});
        const QVariantList move =
            moves.empty() ? QVariantList{QStringLiteral("none"), QStringLiteral("none")} : moves.front();
        if (start != move.at(1).toString() || move.at(0).toString() != move.at(1).toString())
            *violations << QStringLiteral(
                               "record window's save of %1 with department %2: its use there starts "
                               "%3, the move was entered %4 and posted %5")
                               .arg(card.at(1).toString())
                               .arg(to)
                               .arg(start, move.at(0).toString(), move.at(1).toString());
        return QStringLiteral("record window's save of %1 (in use at %2) with department %3")
            .arg(card.at(1).toString(), card.at(2).toString())
            .arg(to);
    }

    // The record window's save of a record left as loaded, by a user logged in at another department
    // (设备科 or a ward), the caller naming that department as the store: the record keeps its store,
    // its place and its department (a record moves between stores only by a stock document).
    QString recordSaveElsewhere(QStringList *violations)
    {
        QVariantList card = anyRow(chance(50) ? inStoreCards() : inUseCards());
        if (card.isEmpty())
            card = anyRow(inStoreCards());
        if (card.isEmpty())
            card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QString where =
            QStringLiteral("select CKBH00, CFDD00, SSBM00 from SB_DA0000 where DAXXID = :ID");
        const QVariantHash id{{QStringLiteral("ID"), card.at(0)}};
        const QVariantList before = rows(where, id).front();
        const int at = QList<int>{101, 301, 302}.at(below(3));
        const int loggedIn = LoginState.CurDeptID;
        LoginState.CurDeptID = at;
        const QString department = Field::valueText(before.at(2));
        AssetEditRules::SaveRequest request = recordWindowSave(card.at(0), department);
        request.params.insert(QStringLiteral("AS_CKBH00"), at);
        // the window registers the department it shows, unless the record is split over several
        request.registerDepartment = !department.isEmpty() && activeShares(card.at(0)).size() <= 1;
        const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(request);
        LoginState.CurDeptID = loggedIn;
        const QVariantList after = rows(where, id).front();
        auto shown = [](const QVariantList &row) {
            return QStringLiteral("store %1, place %2, department %3")
                .arg(Field::valueText(row.at(0)), Field::valueText(row.at(1)), Field::valueText(row.at(2)));
        };
        if (shown(after) != shown(before))
            *violations << QStringLiteral("record window's save of %1 at %2: %3 before, %4 after")
                               .arg(card.at(1).toString())
                               .arg(at)
                               .arg(shown(before), shown(after));
        return QStringLiteral("record window's save of %1 by a user at %2: %3")
            .arg(card.at(1).toString())
            .arg(at)
            .arg(outcome.saved ? QStringLiteral("saved") : QStringLiteral("refused: ") + outcome.message);
    }

    // The record window of a record in store, its using departments given in the list ("...",
    // one department or two), then saved or cancelled (取消); the window offers neither, but a save
    // with them is refused and a cancel writes nothing: either leaves the record's rows as they were.
    QString departmentListInStore(QStringList *violations)
    {
        const QVariantList card = anyRow(inStoreCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QList<qint64> records{card.at(0).toLongLong()};
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        const int first = department();
        int second = department();
        while (second == first)
            second = department();
        const QList<DepartmentListRules::Row> list =
            chance(50) ? QList<DepartmentListRules::Row>{{QString::number(first), QStringLiteral("主"),
                                                          QStringLiteral("100")}}
                       : QList<DepartmentListRules::Row>{
                             {QString::number(first), QStringLiteral("主"), QStringLiteral("60")},
                             {QString::number(second), QStringLiteral("次"), QStringLiteral("40")}};
        const bool save = chance(50);
        QString answer = QStringLiteral("cancelled");
        if (save) {
            const AssetEditRules::SaveOutcome outcome = saveWithList(card.at(0), list);
            answer = outcome.saved ? QStringLiteral("saved") : QStringLiteral("refused: ") + outcome.message;
        }
        if (answer != QLatin1String("saved"))
            *violations << RegisterInvariants::compare(
                before, RegisterInvariants::recordRows(m_f.db(), records),
                QStringLiteral("%1 of %2")
                    .arg(save ? QStringLiteral("refused save") : QStringLiteral("cancel"),
                         card.at(1).toString()));
        return QStringLiteral("using-department list of %1 (in store), %2 department(s): %3")
            .arg(card.at(1).toString())
            .arg(list.size())
            .arg(answer);
    }

    // The record window's save after its using departments were given in the list ("..."): the
    // record as loaded, its department the one it has while the list names it, else the list's first
    // (as the window shows it), the list registered with the save.
    AssetEditRules::SaveOutcome saveWithList(const QVariant &record,
                                             const QList<DepartmentListRules::Row> &list)
    {
        const QString department = DepartmentListRules::departmentAfter(
            list,
            Field::valueText(m_f.value(QStringLiteral("select SSBM00 from SB_DA0000 where DAXXID = :ID"),
                                       {{QStringLiteral("ID"), record}})));
        AssetEditRules::SaveRequest request = recordWindowSave(record, department);
        request.departmentList = list;
        return AssetEditRules::save(request);
    }

    // The list registered by its window's 确定 (a unit of work of its own), with the record's in-use
    // date and value.
    AssetEditRules::SaveOutcome saveListAlone(const QVariant &record,
                                              const QList<DepartmentListRules::Row> &list)
    {
        const QVariantList card =
            rows(QStringLiteral("select QYRQ00, YZ0000 from SB_DA0000 where DAXXID = :ID"),
                 {{QStringLiteral("ID"), record}})
                .front();
        try {
            const MaintenanceOutcome outcome = UnitOfWork::run([&](UnitOfWork &unit) {
                MaintenanceOutcome answer = DepartmentListRules::registerList(
                    record.toLongLong(), Field::valueText(card.at(0)), list, Money::toCents(card.at(1)));
                if (!answer.accepted)
                    unit.rollback();
                return answer;
            });
            return {outcome.accepted, outcome.userMessage, outcome.systemMessage};
        } catch (const DbError &e) {
            return {false, e.message(), e.sql()};
        }
    }

    // What the record window saves of a record left as loaded but for its using department: the
    // record procedure's parameters (a NULL one keeps its column, as the fields the window writes
    // back unchanged) and the in-use date and value the department is registered with.
    AssetEditRules::SaveRequest recordWindowSave(const QVariant &record, const QString &department)
    {
        Query loaded(&m_f.db());
        loaded.SetSQL(AssetEditRules::loadSql());
        loaded.setParam(QStringLiteral("lvDAXXID"), record);
        loaded.Open();
        auto field = [&loaded](const char *name) {
            return Field::valueText(loaded.value(0, loaded.fieldNames().indexOf(QLatin1String(name))));
        };
        QHash<QString, QString> row;
        for (int c = 0; c < loaded.FieldCount(); ++c)
            row.insert(loaded.fieldNames().at(c), Field::valueText(loaded.value(0, c)));
        // an empty date shows, and is saved, as today
        auto date = [&](const char *name) { return field(name).isEmpty() ? today() : field(name); };
        using namespace AssetRecordRules;
        const QString accumulated = field("LJZJ00").isEmpty() ? QStringLiteral("0") : field("LJZJ00");
        AssetEditRules::SaveRequest request;
        request.record = record.toLongLong();
        request.params = {
            {QStringLiteral("AD_DAXXID"), record},
            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
            {QStringLiteral("AD_RCMXID"), 0},
            {QStringLiteral("AS_DAH000"), field("DAH000")},
            {QStringLiteral("AD_SL0000"), 1},
            {QStringLiteral("AD_DJ0000"), field("DJ0000")},
            {QStringLiteral("AD_YZ0000"), field("YZ0000")},
            {QStringLiteral("AD_LJZJ00"), accumulated},
            {QStringLiteral("AD_JZ0000"), plainNumber(cents(field("YZ0000")) - cents(accumulated))},
            {QStringLiteral("AD_CFDD00"), field("CFDD00")},
            {QStringLiteral("AS_QYRQ00"), date("QYRQ00")},
            {QStringLiteral("AS_RZRQ00"), date("RZRQ00")},
            {QStringLiteral("AD_SSBM00"), department},
            {QStringLiteral("AD_KSSYSL"), QVariant()},
            {QStringLiteral("AD_SYZT00"), department.isEmpty() ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("AS_LRRQ00"), today()},
            {QStringLiteral("AS_LRSJ00"), m_now.toString(QStringLiteral("HH:mm:ss"))},
            {QStringLiteral("AD_LRR000"), kKeeper},
            {QStringLiteral("AS_CKBH00"), field("CKBH00")},
            {QStringLiteral("AS_CZBZ00"), QStringLiteral("2")},
            {RecordAsLoaded::kParameter, RecordAsLoaded::text(row)}};
        request.department = department;
        request.previousDepartment = field("SSBM00");
        request.inUseDate = date("QYRQ00");
        request.value = field("YZ0000");
        return request;
    }

    // The card change as its window passes it once the card is picked and its values are left: the
    // record as it stands, then the new card's fields filled from it (vw_SB_DAJBXX).
    QVariantHash pickedCardChange(const QVariant &record)
    {
        const QString loaded = RecordAsLoaded::read(record.toLongLong(), &m_f.db());
        Query old(&m_f.db());
        old.SetSQL(CardChange::oldRecordSql());
        old.setParam(QStringLiteral("DAXXID"), record);
        old.Open();
        auto field = [&old](const char *name) {
            return Field::valueText(old.value(0, old.fieldNames().indexOf(QLatin1String(name))));
        };
        auto orZero = [](const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; };
        QVariantHash params{
            {QStringLiteral("AD_DAXXID"), record},
            {QStringLiteral("AD_GHHDAB"), QStringLiteral("LGH%1").arg(++m_serial, 6, 10, QLatin1Char('0'))},
            {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
            {QStringLiteral("AD_SL0000"), 1},
            {QStringLiteral("AD_SHJSZJ"),
             field("SHJSZJ") == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("2")},
            {QStringLiteral("AS_ZJFFMC"), field("ZJFFMC")},
            {QStringLiteral("AS_QYRQ00"), field("QYRQ00").isEmpty() ? today() : field("QYRQ00")},
            {QStringLiteral("AS_LRRQ00"), today()},
            {QStringLiteral("AD_LRR000"), kKeeper},
            {RecordAsLoaded::kParameter, loaded}};
        for (const char *column : {"DJ0000", "AZFY00", "FJFY00", "YZ0000", "JCZL00", "QCZJ00", "YZJL00",
                                   "LJZJ00", "JZ0000", "XBJE00", "ZCJE00", "QTJFJE"})
            params.insert(QStringLiteral("AD_") + QLatin1String(column), orZero(field(column)));
        for (const char *column : {"CFDD00", "SSBM00"})
            params.insert(QStringLiteral("AD_") + QLatin1String(column), field(column));
        return params;
    }

    // A window opened on a record in use, the record window (在用信息修改 → 修改(E)) to save a note
    // or the card change with the card picked and its values left; before it saves, another
    // workstation changes the record: its value (增值、销减处理), its department or its note (another
    // record window), or runs the months not yet depreciated. A save over a value it writes that
    // changed meanwhile is refused by what changed and writes nothing (the record's rows as the other
    // change left them); any other saves, the card change going on from the accumulated depreciation
    // the record has then.
    QString windowAfterAnotherChange(QStringList *violations)
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        const QVariant record = card.at(0);
        touch(record);
        const QVariantHash id{{QStringLiteral("ID"), record}};
        const bool cardChange = chance(50);
        QVariantHash change;
        AssetEditRules::SaveRequest save;
        const QString note = QStringLiteral("L备注%1").arg(++m_serial);
        if (cardChange) {
            change = pickedCardChange(record);
        } else {
            save = recordWindowSave(record, Field::valueText(card.at(2)));
            save.params.insert(QStringLiteral("AS_BZ0000"), note);
            // the department it shows registered whole, unless the record is split (none was picked)
            save.registerDepartment = activeShares(record).size() <= 1;
        }
        // another workstation's change, and whether it changed what the window writes
        QString other;
        bool written = false;
        const QString accumulated = QStringLiteral("select LJZJ00 from SB_DA0000 where DAXXID = :ID");
        switch (below(4)) {
        case 0: {
            const qint64 value = Money::toCents(card.at(3)) + 1000 + below(200000);
            StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
            ValueChangeRules::setValueChangeParams(
                proc, valueChangeTo(record.toLongLong(), QString::number(Money::fromCents(value), 'f', 2)),
                false);
            const QString refusal = runProc(proc);
            written = refusal.isEmpty();
            other = QStringLiteral("a value change to %1%2")
                        .arg(Money::fromCents(value), 0, 'f', 2)
                        .arg(refusal.isEmpty() ? QString() : QStringLiteral(" (refused: %1)").arg(refusal));
            break;
        }
        case 1:
        case 2: {
            const bool move = below(2) == 0;
            int to = department();
            while (to == card.at(2).toInt())
                to = department();
            StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_REG000"));
            proc.setParam(QStringLiteral("AD_DAXXID"), record);
            proc.setParam(QStringLiteral("AS_CZBZ00"), QStringLiteral("2"));
            proc.setParam(QStringLiteral("AD_LRR000"), kKeeper);
            if (move)
                proc.setParam(QStringLiteral("AD_SSBM00"), to);
            else
                // a note of its own, so that it changes the record's even where it saved one before
                proc.setParam(QStringLiteral("AS_BZ0000"),
                              QStringLiteral("另一工作站的备注%1").arg(++m_serial));
            const QString refusal = runProc(proc);
            // the card change takes the note from the record as it stands
            written = refusal.isEmpty() && (move || !cardChange);
            other = (move ? QStringLiteral("a move to %1").arg(to) : QStringLiteral("a note saved")) +
                    (refusal.isEmpty() ? QString() : QStringLiteral(" (refused: %1)").arg(refusal));
            break;
        }
        default: {
            const QVariant was = m_f.value(accumulated, id);
            other = depreciation();
            // the card change goes on from the record's accumulated depreciation
            written = !cardChange && Money::toCents(m_f.value(accumulated, id)) != Money::toCents(was);
            if (other.isEmpty())
                other = QStringLiteral("no month to depreciate");
            break;
        }
        }
        const QList<qint64> records{record.toLongLong()};
        const auto before = RegisterInvariants::recordRows(m_f.db(), records);
        QString refusal;
        QString detail;
        if (cardChange) {
            const CardChange::Outcome outcome = CardChange::change(change);
            touch(outcome.newId);
            refusal = outcome.refusal;
            detail = outcome.detail;
        } else {
            const AssetEditRules::SaveOutcome outcome = AssetEditRules::save(save);
            refusal = outcome.saved ? QString() : outcome.message;
            detail = outcome.detail;
        }
        const QString window =
            cardChange ? QStringLiteral("card change") : QStringLiteral("record window's save");
        const QString done =
            QStringLiteral("%1 of %2 after %3: %4")
                .arg(window, card.at(1).toString(), other,
                     refusal.isEmpty() ? QStringLiteral("saved") : QStringLiteral("refused: ") + refusal);
        if (!refusal.isEmpty())
            *violations << RegisterInvariants::compare(
                before, RegisterInvariants::recordRows(m_f.db(), records),
                QStringLiteral("refused %1 of %2").arg(window, card.at(1).toString()));
        if (written && refusal.isEmpty())
            *violations << QStringLiteral("%1 of %2 saved over %3").arg(window, card.at(1).toString(), other);
        if (!written && RecordAsLoaded::isChangedRefusal(detail))
            *violations << QStringLiteral("%1 of %2 refused after %3, which changed nothing it writes: %4")
                               .arg(window, card.at(1).toString(), other, refusal);
        if (!cardChange && refusal.isEmpty() &&
            Field::valueText(
                m_f.value(QStringLiteral("select BZ0000 from SB_DA0000 where DAXXID = :ID"), id)) != note)
            *violations << QStringLiteral("record window's save of %1: its note is not %2")
                               .arg(card.at(1).toString(), note);
        return done;
    }

    // One share of a shared asset moves: the transfer takes the share of its department (the one
    // the transfer window's asset lookup gives) to a department that holds none. Every other share
    // stays as it was; the moved one keeps its percent and amount.
    QString shareTransfer(QStringList *violations)
    {
        const QVariantList card = anyRow(sharedCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const QMap<int, QString> before = activeShares(card.at(0));
        QList<int> free;
        for (int d : {301, 302, 101})
            if (!before.contains(d))
                free << d;
        if (free.isEmpty())
            return QString();
        const int to = free.at(below(int(free.size())));
        QString refusal;
        const QString number = postTransfer(card, to, &refusal);
        if (number.isEmpty())
            return refusal;
        QMap<int, QString> expected = before;
        expected.insert(to, expected.take(card.at(2).toInt()));
        const QMap<int, QString> after = activeShares(card.at(0));
        if (after != expected)
            *violations << QStringLiteral("transfer %1 of %2 from %3 to %4: its shares were %5, are %6, "
                                          "should be %7")
                               .arg(number, card.at(1).toString(), card.at(2).toString())
                               .arg(to)
                               .arg(sharesText(before), sharesText(after), sharesText(expected));
        return QStringLiteral("transfer %1 of the share of %2 in %3 to %4, posted")
            .arg(number, card.at(1).toString(), card.at(2).toString())
            .arg(to);
    }

    // A shared asset's using departments given anew in the list, then the asset transferred from
    // its department. The list holds two or three departments; the asset's department stays first,
    // or with `move` another department comes first: the asset keeps its department while the list
    // still names it, else it moves to the first, booked as a transfer.
    QString resplit(bool move, QStringList *violations)
    {
        const QVariantList card = anyRow(sharedCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        const int main = card.at(2).toInt();
        QList<int> others;
        for (int d : {301, 302, 101})
            if (d != main)
                others << d;
        std::shuffle(others.begin(), others.end(), m_random);
        QList<int> departments{main};
        departments << others;
        if (move)
            std::swap(departments[0], departments[1 + below(2)]);
        const QStringList percents =
            chance(50) ? QStringList{QStringLiteral("50"), QStringLiteral("30"), QStringLiteral("20")}
                       : QStringList{QStringLiteral("70"), QStringLiteral("30")};
        if (percents.size() == 2 && !move && chance(50))
            departments.removeAt(1); // the second department of the two gives way to the third
        QList<DepartmentListRules::Row> list;
        for (int i = 0; i < percents.size(); ++i)
            list << DepartmentListRules::Row{QString::number(departments.at(i)),
                                             QStringLiteral("科室%1").arg(i + 1), percents.at(i)};
        const qint64 record = card.at(0).toLongLong();
        if (const AssetEditRules::SaveOutcome outcome = saveWithList(card.at(0), list); !outcome.saved)
            return QStringLiteral("re-split of %1 refused: %2").arg(card.at(1).toString(), outcome.message);
        QStringList shares;
        for (const DepartmentListRules::Row &row : list)
            shares << row.department + QLatin1Char(' ') + row.percent + QStringLiteral(" %");
        const QString resplit = QStringLiteral("re-split of %1: %2")
                                    .arg(card.at(1).toString(), shares.join(QStringLiteral(", ")));
        // the whole register after the list when every step checks it, else the record
        for (const QString &violation : m_fullEvery == 1
                                            ? RegisterInvariants::check(m_f.db())
                                            : RegisterInvariants::checkRecords(m_f.db(), {record}))
            *violations << QStringLiteral("after the %1: %2").arg(resplit, violation);
        const QVariant department =
            m_f.value(QStringLiteral("select SSBM00 from SB_DA0000 where DAXXID = :ID"),
                      {{QStringLiteral("ID"), record}});
        int to = this->department();
        while (to == department.toInt())
            to = this->department();
        QString refusal;
        const QString number = postTransfer({card.at(0), card.at(1), department}, to, &refusal);
        return QStringLiteral("%1; %2").arg(resplit, number.isEmpty()
                                                         ? refusal
                                                         : QStringLiteral("transfer %1 from %2 to %3, posted")
                                                               .arg(number, department.toString())
                                                               .arg(to));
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

    // 资产停用处理 of an asset in use: a period from about today for a few days added, or, while it
    // has one open, that period ended (restored once begun, else changed to begin and end today);
    // then the list's refresh that follows the dialog brings the use state up to date.
    QString suspension()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        SuspensionRules::Period period;
        period.record = card.at(0).toLongLong();
        period.department = card.at(2).toLongLong();
        period.reason = QStringLiteral("检修");
        const QVariantList open = anyRow(
            QStringLiteral("select TYID00, TYKSRQ, TYKSSJ from SB_TY0000 where DAXXID = :ID and TYBZ00 = '1' "
                           "order by TYID00"),
            {{QStringLiteral("ID"), card.at(0)}});
        const bool ending = !open.isEmpty() && chance(60);
        QString what;
        if (ending) {
            const bool begun = Field::valueText(open.at(1)) <= today();
            period.period = open.at(0).toLongLong();
            period.startDate = begun ? Field::valueText(open.at(1)) : today();
            period.startTime = begun ? Field::valueText(open.at(2)) : QStringLiteral("00:00:00");
            period.endDate = today();
            period.endTime = m_now.toString(QStringLiteral("HH:mm:ss"));
            what = QStringLiteral("end of the suspension %1 of %2 (%3)")
                       .arg(open.at(0).toString(), card.at(1).toString(),
                            begun ? QStringLiteral("restored") : QStringLiteral("not begun"));
        } else {
            const QDate start = m_now.date().addDays(below(5) - 2);
            period.startDate = start.toString(QStringLiteral("yyyyMMdd"));
            period.startTime = QStringLiteral("08:00:00");
            period.endDate = start.addDays(1 + below(5)).toString(QStringLiteral("yyyyMMdd"));
            period.endTime = QStringLiteral("18:00:00");
            what = QStringLiteral("suspension of %1 from %2 to %3")
                       .arg(card.at(1).toString(), period.startDate, period.endDate);
        }
        StoredProc proc(&m_f.db());
        SuspensionRules::setPeriodParams(proc, period);
        proc.setParam(QStringLiteral("as_CZBZ00"), ending ? QStringLiteral("2") : QStringLiteral("1"));
        // the dialog writes the use state with the period, in one unit of work
        QString state;
        if (const QString answer =
                runProc(proc, [&] { state = SuspensionRules::refreshState(period.record, today()); });
            !answer.isEmpty())
            return QStringLiteral("%1 refused: %2").arg(what, answer);
        return QStringLiteral("%1, its state %2").arg(what, state);
    }

    QString repair()
    {
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty())
            return QString();
        touch(card.at(0));
        RepairRules::Repair r = repairOf(card.at(0).toLongLong(), card.at(2).toLongLong());
        if (!RepairRules::save(r, QStringLiteral("1")))
            return QStringLiteral("repair of %1 refused").arg(card.at(1).toString());
        return QStringLiteral("repair of %1 with %2 leads")
            .arg(card.at(1).toString(), r.parts.front().quantity);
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

    // An amount beyond the limit typed at one of the windows that take an amount: the window's check
    // refuses it naming the limit, and the procedure it would call, or the posting of a document that
    // held it, refuses it as a column of fixed precision does. Nothing is written.
    QString amountOutOfRange(QStringList *violations)
    {
        const QString amount =
            QStringList{QStringLiteral("1e20"), QStringLiteral("100000000000000000000"),
                        QStringLiteral("10000000000"), QStringLiteral("1000000000000000.01")}
                .at(below(4));
        // the windows by turns, so that a few such steps try every one
        const char *const windows[] = {"receipt", "card change", "value change", "direct creation",
                                       "repair",  "payment",     "stocktake"};
        const QString window = QLatin1String(windows[m_amountWindow++ % 7]);
        const QVariantList card = anyRow(inUseCards());
        if (card.isEmpty() && (window == QLatin1String("card change") ||
                               window == QLatin1String("value change") || window == QLatin1String("repair")))
            return QString();
        static const char *const tables[] = {"SB_DA0000", "SB_DAFJ00", "SB_SYKS00", "VW_SB_GDZCMX",
                                             "SB_ZCZJTZ", "SB_WX0000", "SB_WXPJ00", "SB_FK0000",
                                             "SB_RCK000", "SB_RCKMX0"};
        const auto counts = [this] {
            QStringList all;
            for (const char *table : tables)
                all << QStringLiteral("%1 %2")
                           .arg(QLatin1String(table))
                           .arg(m_f.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)))
                                    .toLongLong());
            return all.join(QStringLiteral(", "));
        };
        const QList<qint64> records =
            card.isEmpty() ? QList<qint64>() : QList<qint64>{card.at(0).toLongLong()};
        const QString countsBefore = counts();
        const auto rowsBefore = RegisterInvariants::recordRows(m_f.db(), records);
        touch(records);
        QString checked; // the window's message
        QString refused; // what the procedure or posting answered
        if (window == QLatin1String("receipt")) {
            const double price = amount.toDouble();
            checked =
                ReceiptEntry::checkLine({{QStringLiteral("ZWPM00"), QStringLiteral("心电监护仪")},
                                         {QStringLiteral("SL0000"), 1.0},
                                         {QStringLiteral("DJ0000"), price},
                                         {QStringLiteral("ZJE000"), ReceiptEntry::amountOf(1.0, price)}},
                                        {})
                    .message;
            StockDocSetup::Header header;
            header.store = kStore;
            header.keeper = kKeeper;
            header.responsible = kBuyer;
            header.date = today();
            const qint64 id = StockDocSetup::insertHeader(header);
            StockDocSetup::insertLines(id, {{1001, 1.0, price}});
            try {
                StockDoc::postReceipt(id, kKeeper, kStore);
            } catch (const DbError &e) {
                refused = e.message();
            }
            // the document the window would not have saved goes again
            m_f.exec(QStringLiteral("delete from SB_RCKMX0 where RCKID0 = :ID"),
                     {{QStringLiteral("ID"), id}});
            m_f.exec(QStringLiteral("delete from SB_RCK000 where RCKID0 = :ID"),
                     {{QStringLiteral("ID"), id}});
            m_f.commit();
        } else if (window == QLatin1String("card change") || window == QLatin1String("direct creation")) {
            checked = AssetRecordRules::checkAmounts({{QStringLiteral("edGRJ000"), amount}}).message;
            QVariantHash params{{QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                                {QStringLiteral("AD_SL0000"), 1},
                                {QStringLiteral("AD_DJ0000"), amount},
                                {QStringLiteral("AD_AZFY00"), 0},
                                {QStringLiteral("AD_FJFY00"), 0},
                                {QStringLiteral("AD_YZ0000"), amount},
                                {QStringLiteral("AD_JZ0000"), amount},
                                {QStringLiteral("AD_SHJSZJ"), QStringLiteral("2")}};
            if (window == QLatin1String("card change")) {
                params.insert(QStringLiteral("AD_DAXXID"), card.at(0));
                params.insert(QStringLiteral("AD_GHHDAB"),
                              QStringLiteral("LGH%1").arg(++m_serial, 6, 10, QLatin1Char('0')));
                refused = CardChange::change(params).refusal;
            } else {
                DirectCreation::Request r;
                r.record = DirectCreation::creationDefaults();
                for (auto it = params.cbegin(); it != params.cend(); ++it)
                    r.record.insert(it.key(), it.value());
                r.record.insert(QStringLiteral("AD_SBID00"), 1001);
                r.record.insert(QStringLiteral("AS_SBMC00"), QStringLiteral("心电监护仪"));
                r.assetCode = QStringLiteral("02010001");
                r.firstCard = QStringLiteral("LZJ%1").arg(++m_serial, 6, 10, QLatin1Char('0'));
                r.firstFile = r.firstCard;
                r.departments = {
                    {QString::number(department()), QString(), QStringLiteral("100"), QStringLiteral("1")}};
                r.inUseDate = today();
                refused = DirectCreation::save(r, &m_f.db()).message;
            }
        } else if (window == QLatin1String("value change")) {
            const ValueChangeRules::ValueChange change = valueChangeTo(card.at(0).toLongLong(), amount);
            checked = ValueChangeRules::checkAmounts(change).message;
            StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_ZCZJTZ"));
            ValueChangeRules::setValueChangeParams(proc, change, chance(30));
            refused = runProc(proc);
        } else if (window == QLatin1String("repair")) {
            checked = RepairRules::checkCosts(QStringLiteral("0"), amount).message;
            RepairRules::Repair r;
            r.record = card.at(0).toLongLong();
            r.department = card.at(2).toLongLong();
            r.sentDate = r.repairedDate = today();
            r.sentTime = m_now.addSecs(-3600).toString(QStringLiteral("HH:mm:ss"));
            r.repairedTime = m_now.toString(QStringLiteral("HH:mm:ss"));
            r.reason = QStringLiteral("故障");
            r.result = QStringLiteral("修复");
            r.ownCost = QStringLiteral("0");
            r.externalCost = amount;
            // the save tells the user why in its error dialog
            MessageDialogs::Script script;
            QString shown;
            script.handleDialog([&shown](QDialog &dialog) {
                for (const QLabel *label : dialog.findChildren<QLabel *>())
                    shown += label->text();
                for (const QPlainTextEdit *text : dialog.findChildren<QPlainTextEdit *>())
                    shown += text->toPlainText();
                dialog.accept();
            });
            if (!RepairRules::save(r, QStringLiteral("1")))
                refused = shown;
        } else if (window == QLatin1String("payment")) {
            checked = PaymentRules::amountFault(amount);
            PaymentRules::Payment payment;
            payment.contract = QStringLiteral("LHT%1").arg(++m_serial);
            payment.supplierId = QStringLiteral("1");
            payment.date = today();
            payment.amount = amount;
            payment.method = QStringLiteral("转账");
            StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_FQFKQK"));
            PaymentRules::setProcParams(proc, payment);
            proc.setParam(QStringLiteral("as_CZBZ00"), QStringLiteral("1"));
            refused = runProc(proc);
        } else {
            // the stocktake's lines are the window's own rows: its check is all that stands
            checked = Stocktake::countedAmountFault(amount.toDouble());
            refused = checked;
        }
        if (!checked.contains(Money::limitText()))
            *violations << QStringLiteral("the %1 window took %2: \"%3\"").arg(window, amount, checked);
        if (!refused.contains(Money::limitText()))
            *violations << QStringLiteral("the %1's procedure took %2: \"%3\"").arg(window, amount, refused);
        if (counts() != countsBefore)
            *violations << QStringLiteral("the %1 refusing %2 wrote rows: %3, before %4")
                               .arg(window, amount, counts(), countsBefore);
        *violations << RegisterInvariants::compare(rowsBefore,
                                                   RegisterInvariants::recordRows(m_f.db(), records),
                                                   QStringLiteral("the %1 refusing %2").arg(window, amount));
        return QStringLiteral("%1 refusing %2").arg(window, amount);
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

    // The months not yet depreciated, oldest first, up to the month before the present one, each
    // run once in a unit of work of its own: a month the life went past without its run is run
    // after the events of the months since (its records scrapped, moved or changed after its end).
    // A month before the latest one that has rows is not run any more.
    QString depreciation()
    {
        const QDate present(m_now.date().year(), m_now.date().month(), 1);
        QDate month(2025, 1, 1); // the life's first
        const QVariant latest =
            m_f.value(QStringLiteral("select max(TQNF00 * 12 + TQYF00 - 1) from SB_GDZCZJ"));
        if (!latest.isNull())
            month = std::max(month, QDate(latest.toInt() / 12, latest.toInt() % 12 + 1, 1).addMonths(1));
        QStringList done;
        for (; month < present; month = month.addMonths(1)) {
            if (m_depreciated.contains(month))
                continue;
            const QDate run = month.addMonths(1);
            QVariantHash params{{QStringLiteral("AD_TQNF00"), run.year()},
                                {QStringLiteral("AD_TQYF00"), run.month()},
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
            done << month.toString(QStringLiteral("yyyyMM")) +
                        (refusal.isEmpty() ? QString() : QStringLiteral(" refused: ") + refusal);
        }
        return done.isEmpty() ? QString()
                              : QStringLiteral("depreciation of %1").arg(done.join(QStringLiteral(", ")));
    }

    // The month just ended run late: a card in store issued and a card in use returned to the store
    // after its end, then the months not yet run, so that the month meets records that went into
    // use, or left it, after it ended (charged only where they stood in it).
    QString lateRun()
    {
        const QDate ended = QDate(m_now.date().year(), m_now.date().month(), 1).addMonths(-1);
        if (ended < QDate(2025, 1, 1) || m_depreciated.contains(ended))
            return QString();
        QStringList done;
        for (const QString &posted : {issue(), returnToStore()})
            if (!posted.isEmpty())
                done << posted;
        const QString run = depreciation();
        // the run came after the postings: a cancel of them is an earlier posting's
        m_lastIsFresh = false;
        done << (run.isEmpty() ? QStringLiteral("no month left to run") : run);
        return done.join(QStringLiteral("; "));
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

    // 月结 of the month before the present one from its fund summary, with another workstation's
    // 重新折旧 of a record the month depreciated, or a posting, between the summary and the click: the
    // closing closes only on the figures shown, so a change of them closes nothing and the summary is
    // shown again, on which the month closes.
    QString monthEndAfterAChange(QStringList *violations)
    {
        const QDate previous = QDate(m_now.date().year(), m_now.date().month(), 1).addMonths(-1);
        const QString month = previous.toString(QStringLiteral("yyyyMM"));
        for (const ClosedMonth &closed : m_closed)
            if (closed.month == month)
                return QString();
        const FundRules::YearMonth ym{previous.year(), previous.month()};
        // the summary needs the month's depreciation rows (the window runs the month first)
        if (!FundRules::MonthDepreciated(ym))
            return QString();
        const FundRules::MonthFunds shown = FundRules::MonthFundRows(ym, kStore);
        if (!shown.refusal.isEmpty())
            return QStringLiteral("fund summary of %1 refused: %2").arg(month, shown.refusal);
        QString between;
        const QVariantList record =
            chance(60)
                ? anyRow(QStringLiteral("select distinct d.DAXXID, d.DAH000, d.YZ0000 from SB_GDZCZJ g, "
                                        "SB_DA0000 d where g.DAXXID = d.DAXXID and g.TQNF00 = :Y and "
                                        "g.TQYF00 = :M and d.SFYX00 = 'Y' and d.BFRQ00 is null and "
                                        "d.KCBZ00 = '3' and d.DAH000 like 'L%' order by d.DAXXID"),
                         {{QStringLiteral("Y"), ym.year}, {QStringLiteral("M"), ym.month}})
                : QVariantList();
        if (!record.isEmpty()) {
            touch(record.at(0));
            m_touchedDepreciation = true;
            StoredProc proc(&m_f.db(), QStringLiteral("SP_SB_DAXX00_YZBDDZ"));
            ValueChangeRules::setValueChangeParams(
                proc,
                valueChangeTo(record.at(0).toLongLong(),
                              QString::number(Money::fromCents(Money::toCents(record.at(2))), 'f', 2)),
                true);
            const MaintenanceAnswer answer = runProc(proc);
            between = QStringLiteral("重新折旧 of %1%2")
                          .arg(record.at(1).toString(),
                               answer.isEmpty() ? QString() : QStringLiteral(" refused: ") + answer);
        } else {
            between = m_open.empty() ? issue() : postEnteredDocument();
            if (between.isEmpty())
                between = QStringLiteral("nothing");
        }
        const bool changed = !FundRules::SameFigures(shown.rows, FundRules::MonthFundRows(ym, kStore).rows);
        m_touchedMonthEnd = true;
        FundRules::ClosingOutcome outcome =
            FundRules::CloseMonth(ym, kStore, kKeeper, FundRules::ShownSummary{shown.rows});
        const bool refused = outcome.result == FundRules::ClosingOutcome::Result::FiguresChanged;
        if (refused != changed)
            *violations << QStringLiteral("月结 of %1 after %2, its figures %3, answered %4: %5")
                               .arg(month, between,
                                    changed ? QStringLiteral("changed") : QStringLiteral("as shown"))
                               .arg(int(outcome.result))
                               .arg(outcome.message);
        if (refused) {
            // the summary shown again, and closed on
            outcome = FundRules::CloseMonth(
                ym, kStore, kKeeper, FundRules::ShownSummary{FundRules::MonthFundRows(ym, kStore).rows});
        }
        if (outcome.result != FundRules::ClosingOutcome::Result::Closed)
            return QStringLiteral("month-end of %1 after %2 not done: %3")
                .arg(month, between, outcome.message);
        m_closed.push_back({month, RegisterInvariants::monthRows(m_f.db(), month)});
        return QStringLiteral("month-end of %1 after %2%3")
            .arg(month, between, refused ? QStringLiteral(", its summary shown again") : QString());
    }
};
