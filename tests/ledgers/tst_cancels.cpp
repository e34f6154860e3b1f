// A cancel puts back what its posting changed: every posting and life event that has a cancel,
// posted on a record of a seeded random life and cancelled, right away or in the next month after
// its month's depreciation or its month-end (a transfer also after its asset's shares were given
// anew), leaves the register as before the posting, or is refused with a reason and leaves
// everything as it was (RegisterLife::postAndCancel).
#include "RegisterLife.h"

#include <QtTest>

Q_DECLARE_METATYPE(RegisterLife::Cancellable)
Q_DECLARE_METATYPE(RegisterLife::Between)

using Cancellable = RegisterLife::Cancellable;
using Between = RegisterLife::Between;

class TestCancels : public QObject
{
    Q_OBJECT
private slots:
    void cancelPutsBackWhatItsPostingChanged_data();
    void cancelPutsBackWhatItsPostingChanged();
};

void TestCancels::cancelPutsBackWhatItsPostingChanged_data()
{
    QTest::addColumn<Cancellable>("kind");
    QTest::addColumn<Between>("between");
    QTest::addColumn<quint32>("seed");
    const std::pair<Cancellable, const char *> kinds[] = {
        {Cancellable::Receipt, "receipt"},
        {Cancellable::Issue, "issue"},
        {Cancellable::ReturnToStore, "return to store"},
        {Cancellable::ReturnToSupplier, "return to supplier"},
        {Cancellable::Transfer, "transfer"},
        {Cancellable::SharedTransfer, "transfer of a shared asset"},
        {Cancellable::Scrap, "scrap"},
        {Cancellable::Disposal, "disposal"},
        {Cancellable::DisposalInStore, "disposal of a record in store"},
        {Cancellable::UseRecord, "use figure"},
        {Cancellable::Repair, "repair"},
        {Cancellable::Attachment, "attachment"},
    };
    const std::pair<Between, const char *> betweens[] = {
        {Between::Nothing, "at once"},
        {Between::Depreciation, "after its month's depreciation"},
        {Between::MonthEnd, "after its month-end"},
    };
    quint32 seed = 0;
    for (const auto &[kind, kindName] : kinds)
        for (const auto &[between, betweenName] : betweens)
            QTest::addRow("%s, %s", kindName, betweenName) << kind << between << ++seed;
    // a transfer's cancel gave back the rows its posting had ended beside those the list had
    // registered since
    QTest::newRow("transfer of a shared asset, after its shares were given anew")
        << Cancellable::SharedTransfer << Between::SharesGivenAnew << 1u;
}

void TestCancels::cancelPutsBackWhatItsPostingChanged()
{
    QFETCH(Cancellable, kind);
    QFETCH(Between, between);
    QFETCH(quint32, seed);
    // a life short enough to stay quick, which ends with cards in store and in use (one of them
    // shared, for its transfer), and another where it had nothing to post on all the same
    using Step = RegisterLife::Step;
    const QList<Step> ready =
        kind == Cancellable::SharedTransfer
            ? QList<Step>{Step::Receipt, Step::Issue, Step::DepartmentSplit, Step::Receipt}
            : QList<Step>{Step::Receipt, Step::Issue, Step::Receipt};
    for (quint32 attempt = 0; attempt < 2; ++attempt) {
        AssetFixture f;
        RegisterLife life(f, seed + 1000 * attempt, RegisterLife::withoutKnownFaults());
        life.setFullCheckEvery(1000); // each step checks the records it touched
        for (int step = 0; step < 8 + ready.size(); ++step) {
            const QStringList violations = step < 8 ? life.step() : life.step(ready.at(step - 8));
            if (!violations.isEmpty())
                QFAIL(qPrintable((QStringList(life.log()) << violations).join(QLatin1Char('\n'))));
        }
        const std::optional<QStringList> failure = life.postAndCancel(kind, between);
        if (!failure)
            continue;
        if (!failure->isEmpty())
            QFAIL(qPrintable(failure->join(QLatin1Char('\n'))));
        return;
    }
    QFAIL("two lives had nothing to post on");
}

QTEST_MAIN(TestCancels)
#include "tst_cancels.moc"
