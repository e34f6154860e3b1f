// Seeded random lives of assets through the documents and events of the register, the register's
// invariants checked after every step (RegisterLife, RegisterInvariants).
#include "RegisterLife.h"

#include <QtTest>

Q_DECLARE_METATYPE(QList<RegisterLife::Step>)

using Step = RegisterLife::Step;

class TestRegisterLife : public QObject
{
    Q_OBJECT
private slots:
    void fixedSeeds_data();
    void fixedSeeds();
    void fixedCases_data();
    void fixedCases();
};

void TestRegisterLife::fixedSeeds_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("steps");
    for (quint32 seed = 1; seed <= 4; ++seed)
        QTest::addRow("seed %u", seed) << seed << 100;
}

void TestRegisterLife::fixedSeeds()
{
    QFETCH(quint32, seed);
    QFETCH(int, steps);
    AssetFixture f;
    RegisterLife life(f, seed, RegisterLife::withoutKnownFaults());
    const QStringList failure = life.run(steps);
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure.join(QLatin1Char('\n'))));
}

// The shortest lives that once broke a rule, each kept as it was found.
void TestRegisterLife::fixedCases_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<quint32>("seed");
    // the using departments' amounts did not follow a value change
    QTest::newRow("value change of an asset in use")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ValueChange} << 1u;
    // cancelling a return to store set the department count to 1 for a shared asset
    QTest::newRow("cancelled return to store of a shared asset")
        << QList<Step>{Step::Receipt, Step::Issue, Step::DepartmentSplit, Step::ReturnToStore,
                       Step::CancelLast}
        << 1u;
    // cancelling an issue cleared the dates of an earlier issue of the card
    QTest::newRow("cancelled second issue of a card")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ReturnToStore, Step::Issue, Step::CancelLast} << 1u;
    // a transfer's change lines took the asset's present value, a value change's the present
    // department, so a later change rewrote a closed month
    QTest::newRow("value change after a closed month's transfer")
        << QList<Step>{Step::Receipt,   Step::Issue,    Step::Transfer,
                       Step::NextMonth, Step::MonthEnd, Step::ValueChange}
        << 1u;
    // cancelling a return to store put the asset at its department, not where it was kept
    QTest::newRow("cancelled return to store of an asset kept elsewhere")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Relocation, Step::ReturnToStore, Step::CancelLast}
        << 1u;
    // a revalued asset came back to the store at its price, the change left behind at the department
    QTest::newRow("return to store of a revalued asset, scrapped")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ValueChange, Step::ReturnToStore, Step::Scrap} << 1u;
    // an issue could be cancelled after transfers had moved the card away and back
    QTest::newRow("cancelled issue of a card transferred away and back")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Transfer, Step::Transfer, Step::CancelAny} << 24u;
    QTest::newRow("transfer after a closed month's value change")
        << QList<Step>{Step::Receipt,   Step::Issue,    Step::ValueChange,
                       Step::NextMonth, Step::MonthEnd, Step::Transfer}
        << 1u;
    // a card change added its new record to the receipt's line, which split a closed month's
    // receipt lines over one record more
    QTest::newRow("card change in use after a closed month's receipt")
        << QList<Step>{Step::Receipt, Step::Issue, Step::NextMonth, Step::MonthEnd, Step::CardChangeInUse}
        << 1u;
    QTest::newRow("card change in store after a closed month's receipt, then issued")
        << QList<Step>{Step::Receipt, Step::NextMonth, Step::MonthEnd, Step::CardChangeInStore, Step::Issue}
        << 1u;
    // a return to supplier of a month left open could be cancelled after a later month was closed,
    // so the next closing opened at other figures than that month had closed at
    QTest::newRow("cancel of a return to supplier of an open month before a closed one")
        << QList<Step>{Step::Receipt,  Step::ReturnToSupplier, Step::NextMonth, Step::NextMonth,
                       Step::MonthEnd, Step::CancelAny,        Step::NextMonth, Step::MonthEnd}
        << 1u;
    // cancelling an issue took the in-use date away from a card that had it before the issue (the
    // card change gave it), because the issue was posted on that same day
    QTest::newRow("cancelled issue of a card changed in store the same day")
        << QList<Step>{Step::Receipt, Step::CardChangeInStore, Step::Issue, Step::CancelLast} << 2u;
    // a transfer to a department that held a share already left the department count at two, which
    // the cancel of a later return to store set to the one department it gave back
    QTest::newRow("cancelled return to store after a shared transfer joined the shares")
        << QList<Step>{Step::Receipt,        Step::Issue,         Step::DepartmentSplit,
                       Step::SharedTransfer, Step::ReturnToStore, Step::CancelLast}
        << 4u;
    // an external transfer took the card's price out of the books, not its value: a value change of
    // the record a card change replaced stayed in the category summary
    QTest::newRow("external transfer of a card changed after a value change")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ValueChange, Step::CardChangeInUse,
                       Step::ExternalTransfer}
        << 3u;
    // a card change of an asset back in the store after a value change: the store's lines held its
    // price with the change, the new card its price alone (the change stayed with the old card)
    QTest::newRow("card change in store of an asset returned after a value change")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ValueChange, Step::ReturnToStore,
                       Step::CardChangeInStore}
        << 1u;
    // a value change lowered the value of an asset depreciated in full below its accumulated
    // depreciation: its net value went negative
    QList<Step> depreciatedInFull{Step::Receipt, Step::Issue};
    for (int month = 0; month < 62; ++month)
        depreciatedInFull << Step::NextMonth << Step::Depreciation;
    QTest::newRow("value lowered below the accumulated depreciation")
        << (depreciatedInFull << Step::ValueChange) << 5u;
    // an issue could be cancelled after a value change of its asset: the store took the asset back at
    // a value its change lines never brought there
    QTest::newRow("cancelled issue of a revalued asset")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ValueChange, Step::CancelAny} << 5u;
    // a transfer could be cancelled after its asset had gone back to the store and been issued again
    // to the same department: the cancel took it to the transfer's out department
    QTest::newRow("cancelled transfer of an asset returned and issued again")
        << QList<Step>{Step::Receipt,       Step::Issue, Step::Transfer,
                       Step::ReturnToStore, Step::Issue, Step::CancelAny}
        << 12u;
    // a card change in store copies the issue stamps of the card it replaces; cancelling the new
    // card's issue cleared them and marked the card never issued, the card it replaced having
    // been issued before
    QTest::newRow("cancelled issue of a card changed in store after a return")
        << QList<Step>{Step::Receipt,           Step::Issue, Step::ReturnToStore,
                       Step::CardChangeInStore, Step::Issue, Step::CancelLast}
        << 1u;
    // a card change of a directly created record gave its new card a creation line of its own and
    // left the old card's out of the ledgers only: the summaries counted the asset twice, and a
    // closed month took the new card's creation line
    QTest::newRow("card change in use of a directly created record")
        << QList<Step>{Step::DirectCreation, Step::CardChangeInUse} << 1u;
    QTest::newRow("card change of a directly created record revalued in a closed month")
        << QList<Step>{Step::DirectCreation, Step::ValueChange, Step::NextMonth, Step::MonthEnd,
                       Step::CardChangeInUse}
        << 1u;
    // the creation line of a directly created record stood at its present department: a transfer
    // moved it there, besides its own lines
    QTest::newRow("transfer of a directly created record")
        << QList<Step>{Step::DirectCreation, Step::Transfer} << 1u;
    // a transfer could be cancelled after a value change of its asset: the using departments took
    // back their amounts of the value before the change
    QTest::newRow("cancelled transfer of a revalued asset")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Transfer, Step::ValueChange, Step::CancelAny} << 6u;
    // a card changed in store at a new price: the assets in store listed it at its receipt line's
    // price, the stock the issue takes from at its own
    QTest::newRow("card change in store at a new price")
        << QList<Step>{Step::Receipt, Step::CardChangeNewValueInStore} << 1u;
    // the list of a shared asset named another department first: the asset's department changed
    // without a change line, so the department's books lost it before the transfer that followed
    QTest::newRow("re-split giving a shared asset another department")
        << QList<Step>{Step::Receipt, Step::Issue, Step::DepartmentSplit, Step::ResplitMove} << 1u;
    // the record window gave an asset in use another department without a change line, and the
    // department of its last move was none of its using departments any more
    QTest::newRow("record window's save of an asset in use with another department")
        << QList<Step>{Step::Receipt, Step::Issue, Step::RecordSaveToDepartment} << 1u;
    // a card change passed price and costs as the asset's value: a value change before it was lost
    QTest::newRow("card change of a revalued asset leaving its price")
        << QList<Step>{Step::Receipt, Step::Issue, Step::ValueChange, Step::CardChangePriceLeft} << 1u;
    // a card change stored 1e20 and the sums wrapped; every window that takes an amount, by turns,
    // refuses one beyond the limit and writes nothing
    QTest::newRow("an amount beyond the limit at every window")
        << QList<Step>{Step::Receipt,          Step::Issue,
                       Step::AmountOutOfRange, Step::AmountOutOfRange,
                       Step::AmountOutOfRange, Step::AmountOutOfRange,
                       Step::AmountOutOfRange, Step::AmountOutOfRange,
                       Step::AmountOutOfRange}
        << 1u;
    // the record window moved an asset in use with its department's use dated from its first issue
    QTest::newRow("record window's save of an asset in use with another department a month on")
        << QList<Step>{Step::Receipt, Step::Issue, Step::NextMonth, Step::RecordSaveToDepartment} << 1u;
    // a return to store, and the cancel of an issue, took a suspended asset back to the store with
    // its suspension period open; the record window's save of it in use ended its suspension, the
    // period still in force
    QTest::newRow("return to store of a suspended asset")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Suspension, Step::ReturnToStore} << 1u;
    QTest::newRow("cancelled issue of a suspended asset")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Suspension, Step::CancelAny} << 3u;
    QTest::newRow("record window's save of a suspended asset with another department")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Suspension, Step::RecordSaveToDepartment} << 1u;
    // a month's run left out a record scrapped after the month's end, and charged one moved since
    // to the department it went to, from that department's accumulated amount
    QTest::newRow("scrap after a month's end, before its run")
        << QList<Step>{Step::Receipt,   Step::Issue, Step::NextMonth,
                       Step::NextMonth, Step::Scrap, Step::Depreciation}
        << 1u;
    QTest::newRow("transfer after a month's end, before its run")
        << QList<Step>{Step::Receipt,   Step::Issue,    Step::NextMonth,
                       Step::NextMonth, Step::Transfer, Step::Depreciation}
        << 1u;
    QTest::newRow("card change after a month's end, before its run")
        << QList<Step>{Step::Receipt,      Step::Issue,       Step::NextMonth,       Step::NextMonth,
                       Step::Depreciation, Step::NextMonth,   Step::CardChangeInUse, Step::Depreciation,
                       Step::NextMonth,    Step::Depreciation}
        << 1u;
    // a month's rows of a record moved since its month before went on from the new department's
    // own months, not from the record's accumulated depreciation
    QTest::newRow("transfer between two months' runs")
        << QList<Step>{Step::Receipt,      Step::Issue,    Step::NextMonth, Step::NextMonth,
                       Step::Depreciation, Step::Transfer, Step::NextMonth, Step::Depreciation}
        << 1u;
    // a month run after a value change made since its end was charged at the new value; after a
    // re-depreciation it took the record again from nothing
    QTest::newRow("value change after a month's end, before its run")
        << QList<Step>{Step::Receipt,   Step::Issue,       Step::NextMonth,
                       Step::NextMonth, Step::ValueChange, Step::Depreciation}
        << 2u;
    QTest::newRow("re-depreciation after a month's end, before its run")
        << QList<Step>{Step::Receipt,   Step::Issue,       Step::NextMonth,
                       Step::NextMonth, Step::ValueChange, Step::Depreciation}
        << 1u;
    // a re-depreciation deleted the rows of a closed month
    QTest::newRow("re-depreciation after a closed month")
        << QList<Step>{Step::Receipt,   Step::Issue,        Step::NextMonth,
                       Step::NextMonth, Step::Depreciation, Step::MonthEnd,
                       Step::NextMonth, Step::Depreciation, Step::ValueChange}
        << 1u;
    // a scrap and an external transfer entered for a card in use posted after a transfer and a return
    // to the store had moved it: their change lines took it from a department where it was no more
    const QList<Step> enteredThenMoved{Step::Receipt,  Step::Issue,         Step::EnterDocument,
                                       Step::Transfer, Step::ReturnToStore, Step::PostEntered};
    QTest::newRow("scrap posted after its card moved") << enteredThenMoved << 6u;
    QTest::newRow("external transfer posted after its card moved") << enteredThenMoved << 3u;
    // the record window saved a record with the user's department as its store
    QTest::newRow("record window's save by a user at another department")
        << QList<Step>{Step::Receipt, Step::RecordSaveElsewhere, Step::Issue, Step::RecordSaveElsewhere}
        << 1u;
    // a record window and a card change saved what they had read over another workstation's value
    // change, move or depreciation run: the value went back, the month was lost from the card
    const QList<Step> windowsAfterOthers{Step::Receipt,
                                         Step::Issue,
                                         Step::NextMonth,
                                         Step::NextMonth,
                                         Step::WindowAfterAnotherChange,
                                         Step::WindowAfterAnotherChange,
                                         Step::WindowAfterAnotherChange,
                                         Step::WindowAfterAnotherChange,
                                         Step::WindowAfterAnotherChange,
                                         Step::WindowAfterAnotherChange};
    for (const quint32 seed : {1u, 2u, 3u})
        QTest::addRow("windows saved after another workstation's change, seed %u", seed)
            << windowsAfterOthers << seed;
    // another workstation saved the note the record had already: the life took the window's save
    // after it for a save over a change
    QTest::newRow("windows saved after another workstation's same note")
        << QList<Step>{Step::Receipt, Step::Issue, Step::WindowAfterAnotherChange,
                       Step::WindowAfterAnotherChange}
        << 7u;
    // the cancel of a disposal (取消报废单审核) made the record valid again but left the using
    // departments the disposal had ended: a record in use nowhere
    QTest::newRow("cancelled disposal of an asset in use")
        << QList<Step>{Step::Receipt, Step::Issue, Step::Disposal, Step::CancelLast} << 1u;
    // a transfer could be cancelled after the month it was posted in had been depreciated: the month
    // charged the department the cancel took the asset from
    QTest::newRow("cancelled transfer of a month already depreciated")
        << QList<Step>{Step::Receipt,   Step::Issue,        Step::NextMonth, Step::Transfer,
                       Step::NextMonth, Step::Depreciation, Step::CancelAny}
        << 4u;
    // the 入账日期 of a record created directly could move after its first transfer, and back before
    // a month already depreciated without it; moved back before its transfer, its creation, booked
    // anew, was taken for a line after the transfer
    QTest::newRow("booking date moved after the record's transfer")
        << QList<Step>{Step::DirectCreation, Step::Transfer, Step::NextMonth, Step::BookingDate} << 1u;
    QTest::newRow("booking date moved before the record's transfer")
        << QList<Step>{Step::DirectCreation, Step::Transfer, Step::BookingDate} << 4u;
    // 月结 closed a month on the fund rows its summary had shown before another workstation's
    // 重新折旧 of a record the month depreciated: the stored figures were no longer the month's rows
    QTest::newRow("month-end after a 重新折旧 between the summary and the closing")
        << QList<Step>{Step::Receipt,   Step::Issue,        Step::NextMonth,
                       Step::NextMonth, Step::Depreciation, Step::MonthEndAfterAChange}
        << 1u;
    // a scrap document entered in a month and posted after the month's closing on its scrap date
    // took its record out of the closed month
    QTest::newRow("scrap entered in a closed month, posted after the closing")
        << QList<Step>{Step::Receipt,   Step::Issue,    Step::EnterDocument,
                       Step::NextMonth, Step::MonthEnd, Step::PostEntered}
        << 6u;
    QTest::newRow("booking date moved back before a month already depreciated")
        << QList<Step>{Step::Receipt,   Step::Issue,        Step::NextMonth,  Step::DirectCreation,
                       Step::NextMonth, Step::Depreciation, Step::BookingDate}
        << 2u;
    // a month run after its end charged a card in store all the month to the department an issue
    // after the month's end took it to
    QTest::newRow("issue after a month's end, before its run")
        << QList<Step>{Step::Receipt, Step::NextMonth, Step::NextMonth, Step::LateRun} << 1u;
    // a transfer of one share could be cancelled after the shares were given anew: the rows it had
    // ended came back beside the new ones, the out department's among them twice
    QTest::newRow("cancelled share transfer after the shares were given anew")
        << QList<Step>{Step::Receipt,       Step::Issue,           Step::DepartmentSplit,
                       Step::ShareTransfer, Step::DepartmentSplit, Step::CancelAny}
        << 21u;
}

void TestRegisterLife::fixedCases()
{
    QFETCH(QList<Step>, steps);
    QFETCH(quint32, seed);
    for (const Step step : steps)
        if (RegisterLife::knownFaults().contains(step))
            QSKIP(qPrintable(QStringLiteral("still meets a known fault: ") +
                             RegisterLife::knownFaults().value(step)));
    AssetFixture f;
    RegisterLife life(f, seed, {});
    const QStringList failure = life.runSequence(steps);
    if (!failure.isEmpty())
        QFAIL(qPrintable(failure.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestRegisterLife)
#include "tst_registerlife.moc"
