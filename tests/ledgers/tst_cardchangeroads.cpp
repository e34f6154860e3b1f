// The roads a changed card takes after its change, on both engines: the new card stands where the
// old one stood. A monitor issued to 心内科 whose card is changed there goes back to the store by a
// return to store that reverses its issue line (offered by the return's lookup and card range, with
// the issue's number), is transferred and scrapped, and each posting is cancelled again; the issue of
// the old card is cancelled no more. A card changed in the store after a return is issued and
// returned to its supplier as before. The netted issue summary counts an asset issued and returned
// under two cards once. After every road the register's books agree.
#include "LedgerFixture.h"

#include "CardChangeRules.h"
#include "DbError.h"
#include "DocumentQueryRules.h"
#include "IssueEntryRules.h"
#include "RegisterInvariants.h"
#include "ReturnEntryRules.h"
#include "UnitOfWork.h"

#include <QtTest>

namespace {

constexpr int kBones = 302;

struct Fixture : LedgerFixture
{
    QStringList cards; // the receipt's two monitors
    qint64 issue = 0;  // their issue to 心内科

    // The two monitors received and issued to 心内科; the first changed there to the new card.
    void changedInUse(const QString &newCard = QStringLiteral("GH0001"))
    {
        cards = cardsOf(postedReceipt());
        issue = issued(cards);
        // the first card's issue line carries its lead, as the issue entry writes it
        exec(QStringLiteral(
                 "insert into SB_RCKFJ0 (FJMXID, RCMXID, SBID00, FJSBMC, DJSL00, SL0000, DJ0000, "
                 "ZJE000, CXBZ00) select SQ_SB_RCKFJ0_FJMXID.NEXTVAL, RCMXID, 1002, '导联线', 1, 1, "
                 "100, 100, 'Z' from SB_RCKMX0 where RCKID0 = :ID and DAXXID = :CARD"),
             {{QStringLiteral("ID"), issue}, {QStringLiteral("CARD"), id(cards.at(0))}});
        commit();
        changeCard(cards.at(0), newCard);
    }

    qint64 issued(const QStringList &numbers)
    {
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::Issue;
        header.type = 3;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = kWard;
        header.date = today();
        const qint64 id = StockDocSetup::insertHeader(header);
        StockDocSetup::insertIssueLines(id, numbers);
        const QString refusal = StockDoc::postIssue(id, kKeeper, kStore);
        if (!refusal.isEmpty())
            qFatal("issue refused: %s", qPrintable(refusal));
        return id;
    }

    void changeCard(const QString &card, const QString &newCard)
    {
        const CardChange::Outcome outcome =
            CardChange::change({{QStringLiteral("AD_DAXXID"), id(card)},
                                {QStringLiteral("AD_GHHDAB"), newCard},
                                {QStringLiteral("AS_SYBZ00"), QStringLiteral("1")},
                                {QStringLiteral("AD_LRR000"), kKeeper},
                                {QStringLiteral("AS_LRRQ00"), today()},
                                {QStringLiteral("AD_SSBM00"), QVariant()}});
        QVERIFY2(outcome.changed, qPrintable(outcome.refusal + outcome.detail));
    }

    static QString today() { return OracleFunctions::serverNow().toString(QStringLiteral("yyyyMMdd")); }

    qint64 id(const QString &card)
    {
        return value(QStringLiteral("select DAXXID from SB_DA0000 where DAH000 = :C"),
                     {{QStringLiteral("C"), card}})
            .toLongLong();
    }

    // Where the card stands: "KCBZ00:CFDD00:SSBM00:SFYX00".
    QString standing(const QString &card)
    {
        return Field::valueText(
            value(QStringLiteral(
                      "select KCBZ00||':'||nvl(CFDD00,0)||':'||nvl(SSBM00,0)||':'||SFYX00 from SB_DA0000 "
                      "where DAH000 = :C"),
                  {{QStringLiteral("C"), card}}));
    }

    // The cards of 心内科 the return to store offers, "card:issue number" each.
    QStringList offeredForReturn()
    {
        return rows(QStringLiteral("select DAH000||':'||CKDH00 from VW_SB_SYDA00 a where ") +
                        ReturnEntry::storeReturnCardCondition() + QStringLiteral(" order by DAH000"),
                    {{QStringLiteral("SSBM00"), kWard}, {QStringLiteral("CKBH00"), kStore}});
    }

    // A return to store of the card from 心内科 as its entry window writes it (the line reversing the
    // issue line the window finds) and posted; the refusal, empty when posted. Gives its id.
    QString returnToStore(const QString &card, qint64 *document)
    {
        const QStringList found =
            rows(ReturnEntry::storeReturnRangeSql().replace(QStringLiteral("select *"),
                                                            QStringLiteral("select DAXXID||':'||CKDH00")),
                 {{QStringLiteral("QSKPH"), card},
                  {QStringLiteral("ZZKPH"), card},
                  {QStringLiteral("SSBM00"), kWard},
                  {QStringLiteral("CKBH00"), kStore}});
        if (found.size() != 1)
            return QStringLiteral("the card range finds %1").arg(found.join(QLatin1Char(',')));
        const QString issueNumber = found.front().section(QLatin1Char(':'), 1);
        const QVariant issueLine = ReturnEntry::issueLineOf(issueNumber, id(card));
        if (issueLine.isNull())
            return QStringLiteral("no issue line of %1 on %2").arg(card, issueNumber);
        StockDocSetup::Header header;
        header.kind = StockDoc::Kind::ReturnToStore;
        header.type = 5;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = 2001;
        header.department = kWard;
        header.date = today();
        *document = StockDocSetup::insertHeader(header);
        exec(
            QStringLiteral("insert into SB_RCKMX0 (RCMXID, RCKID0, DAXXID, SBID00, ZWPM00, SL0000, DJ0000, "
                           "ZJE000, CXBZ00, CXMXID, CKDH00) select SQ_SB_RCKMX0_MXID00.NEXTVAL, :ID, DAXXID, "
                           "SBID00, SBMC00, -1, DJ0000, -DJ0000, '-', :LINE, :ISSUE from SB_DA0000 "
                           "where DAH000 = :C"),
            {{QStringLiteral("ID"), *document},
             {QStringLiteral("LINE"), issueLine},
             {QStringLiteral("ISSUE"), issueNumber},
             {QStringLiteral("C"), card}});
        commit();
        ReturnEntry::copyIssueLineAccessories(*document);
        commit();
        try {
            return StockDoc::postReturn(StockDoc::Kind::ReturnToStore, *document, kKeeper, kStore);
        } catch (const DbError &e) {
            return e.message();
        }
    }

    // The cancel's refusal, empty when cancelled.
    QString cancel(StockDoc::Kind kind, const QVariant &key)
    {
        try {
            StockDoc::cancelPosting(kind, key, kKeeper);
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }

    void booksAgree(const char *after)
    {
        const QStringList broken = RegisterInvariants::check(db());
        QVERIFY2(broken.isEmpty(),
                 qPrintable(QLatin1String(after) + QStringLiteral(": ") + broken.join(QLatin1Char('\n'))));
    }
};

} // namespace

class TestCardChangeRoads : public QObject
{
    Q_OBJECT
private slots:
    void changedCardGoesBackToTheStore();
    void changedCardWithAnOpenSuspensionIsRefusedByName();
    void changedCardIsTransferredAndScrapped();
    void cardChangedInTheStoreIsIssuedOrReturnedToItsSupplier();
    void nettedIssueSummaryCountsTheAssetOnce();
};

// The return's lookup and range offer the new card with the issue that put the asset in 心内科; its
// line reverses that issue line (the issue line's accessories mirrored); posted, cancelled and
// posted again, the books agree. The old card's issue is no longer cancelled.
void TestCardChangeRoads::changedCardGoesBackToTheStore()
{
    Fixture f;
    f.changedInUse();
    const QString issueNumber = f.numberOf(f.issue);
    QCOMPARE(f.offeredForReturn(), (QStringList{f.cards.at(1) + QLatin1Char(':') + issueNumber,
                                                QStringLiteral("GH0001:") + issueNumber}));

    qint64 back = 0;
    const QList<qint64> records{f.id(QStringLiteral("GH0001"))};
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(f.db(), records);
    QCOMPARE(f.returnToStore(QStringLiteral("GH0001"), &back), QString());
    QCOMPARE(f.standing(QStringLiteral("GH0001")), QStringLiteral("1:201:0:Y"));
    // the line reverses the old card's issue line, with its accessory
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKMX0 r, SB_RCKMX0 i where r.RCKID0 = :ID and "
                                    "r.CXMXID = i.RCMXID and i.RCKID0 = :ISSUE and i.DAXXID = :OLD"),
                     {{QStringLiteral("ID"), back},
                      {QStringLiteral("ISSUE"), f.issue},
                      {QStringLiteral("OLD"), f.id(f.cards.at(0))}}),
             1);
    QCOMPARE(f.count(QStringLiteral("select count(*) from SB_RCKFJ0 a, SB_RCKMX0 m where a.RCMXID = m.RCMXID "
                                    "and m.RCKID0 = :ID and a.CXBZ00 = '-'"),
                     {{QStringLiteral("ID"), back}}),
             1);
    QCOMPARE(f.offeredForReturn(), QStringList{f.cards.at(1) + QLatin1Char(':') + issueNumber});
    f.booksAgree("the return posted");

    // the issue of the old card stands: the asset it put in use goes on under another card
    QCOMPARE(f.cancel(StockDoc::Kind::Issue, f.issue),
             QStringLiteral("该出库单的资产已退库或已变动，不能取消审核！"));

    QCOMPARE(f.cancel(StockDoc::Kind::ReturnToStore, back), QString());
    QCOMPARE(f.standing(QStringLiteral("GH0001")), QStringLiteral("3:301:301:Y"));
    QVERIFY2(RegisterInvariants::compare(before, RegisterInvariants::recordRows(f.db(), records),
                                         QStringLiteral("the cancel of the return"))
                 .isEmpty(),
             "the cancel leaves the card as before the posting");
    f.booksAgree("the return cancelled");

    QCOMPARE(StockDoc::postReturn(StockDoc::Kind::ReturnToStore, back, kKeeper, kStore), QString());
    QCOMPARE(f.standing(QStringLiteral("GH0001")), QStringLiteral("1:201:0:Y"));
    f.booksAgree("the return posted again");
    // in the store it is issued again as a card returned there
    QCOMPARE(f.rows(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                    IssueEntry::cardLookupCondition(kStore) + QStringLiteral(" order by DAH000")),
             QStringList{QStringLiteral("GH0001")});
}

// The asset suspended under its old card is suspended under the new one: its return to store is
// refused by the card's number, and nothing moves.
void TestCardChangeRoads::changedCardWithAnOpenSuspensionIsRefusedByName()
{
    Fixture f;
    f.cards = f.cardsOf(f.postedReceipt());
    f.issue = f.issued(f.cards);
    f.exec(QStringLiteral("insert into SB_TY0000 (TYID00, DAXXID, SYKS00, TYKSRQ, TYKSSJ, TYJSRQ, TYJSSJ, "
                          "TYYY00, TYBZ00, CZY000, CZRQ00, CZSJ00) values (1, :ID, 301, :D, '08:00:00', "
                          "'20991231', '18:00:00', '检修', '1', 1002, :D, '08:00:00')"),
           {{QStringLiteral("ID"), f.id(f.cards.at(0))}, {QStringLiteral("D"), Fixture::today()}});
    f.exec(QStringLiteral("update SB_DA0000 set SYZT00 = '3' where DAXXID = :ID"),
           {{QStringLiteral("ID"), f.id(f.cards.at(0))}});
    f.commit();
    f.changeCard(f.cards.at(0), QStringLiteral("GH0002"));
    qint64 back = 0;
    QCOMPARE(f.returnToStore(QStringLiteral("GH0002"), &back),
             QStringLiteral("卡片号GH0002还有未结束的停用记录，请先在资产停用处理中结束后再退库！"));
    QCOMPARE(f.standing(QStringLiteral("GH0002")), QStringLiteral("3:301:301:Y"));
    QCOMPARE(f.status(back), QStringLiteral("1"));
    f.booksAgree("the refused return");
}

// The new card is offered to the transfer and the scrap entries as the card of its department;
// each posting is cancelled back to where the card stood. A transfer of the old card, posted before
// the change, is cancelled no more: the card it moved was changed since.
void TestCardChangeRoads::changedCardIsTransferredAndScrapped()
{
    Fixture f;
    f.cards = f.cardsOf(f.postedReceipt());
    f.issue = f.issued(f.cards);
    const auto transfer = [&f](const QString &card, const QString &number, int from, int to) {
        f.exec(
            QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, DAXXID, YKSBH0, XKSBH0, YBGR00, XBGR00, "
                           "DBDBZ0, DBLRR0, DBLRRQ, DBLRSJ) select SQ_SB_DB0000_DBID00.NEXTVAL, :DH, "
                           "DAXXID, :FROM, :TO, BGR000, 2102, '1', :USER, :RQ, '10:00:00' from SB_DA0000 "
                           "where DAH000 = :C"),
            {{QStringLiteral("DH"), number},
             {QStringLiteral("C"), card},
             {QStringLiteral("FROM"), from},
             {QStringLiteral("TO"), to},
             {QStringLiteral("USER"), kKeeper},
             {QStringLiteral("RQ"), Fixture::today()}});
        f.commit();
        StockDoc::postTransfer(number, kKeeper);
    };
    transfer(f.cards.at(0), QStringLiteral("DB0001"), kWard, kBones);
    f.changeCard(f.cards.at(0), QStringLiteral("GH0003"));
    QCOMPARE(f.cancel(StockDoc::Kind::Transfer, QStringLiteral("DB0001")),
             QStringLiteral("卡片号%1已调拨、报废或变动，不能取消审核！").arg(f.cards.at(0)));

    QCOMPARE(f.rows(QStringLiteral("select DAH000 from vw_SB_DBDA00 where SSBM00 = :D"),
                    {{QStringLiteral("D"), kBones}}),
             QStringList{QStringLiteral("GH0003")});
    transfer(QStringLiteral("GH0003"), QStringLiteral("DB0002"), kBones, kWard);
    QCOMPARE(f.standing(QStringLiteral("GH0003")), QStringLiteral("3:301:301:Y"));
    QCOMPARE(f.departments(f.id(QStringLiteral("GH0003"))), QStringList{QStringLiteral("301:100:12000.00")});
    f.booksAgree("the transfer of the new card");
    QCOMPARE(f.cancel(StockDoc::Kind::Transfer, QStringLiteral("DB0002")), QString());
    QCOMPARE(f.standing(QStringLiteral("GH0003")), QStringLiteral("3:302:302:Y"));
    QCOMPARE(f.departments(f.id(QStringLiteral("GH0003"))), QStringList{QStringLiteral("302:100:12000.00")});
    f.booksAgree("the transfer cancelled");

    QCOMPARE(f.rows(QStringLiteral("select DAH000 from vm_SB_BFDA00 where SSBM00 = :D"),
                    {{QStringLiteral("D"), kBones}}),
             QStringList{QStringLiteral("GH0003")});
    f.exec(
        QStringLiteral("insert into SB_BF0000 (BFID00, BFDH00, DAXXID, SYKSBH, BFDBZ0, BFRQ00, CZY000, "
                       "CZRQ00) select SQ_SB_BF0000_BFID00.NEXTVAL, 'BF0001', DAXXID, 302, '1', :RQ, :USER, "
                       ":RQ from SB_DA0000 where DAH000 = 'GH0003'"),
        {{QStringLiteral("RQ"), Fixture::today()}, {QStringLiteral("USER"), kKeeper}});
    f.commit();
    StockDoc::postScrap(QStringLiteral("BF0001"), Fixture::today(), kKeeper);
    QCOMPARE(f.standing(QStringLiteral("GH0003")), QStringLiteral("3:302:302:N"));
    f.booksAgree("the scrap of the new card");
    QCOMPARE(f.cancel(StockDoc::Kind::Scrapping, QStringLiteral("BF0001")), QString());
    QCOMPARE(f.standing(QStringLiteral("GH0003")), QStringLiteral("3:302:302:Y"));
    QCOMPARE(f.departments(f.id(QStringLiteral("GH0003"))), QStringList{QStringLiteral("302:100:12000.00")});
    f.booksAgree("the scrap cancelled");
}

// A card returned to the store and changed there is the store's card as before: the issue's lookup
// and its batch input offer it, and so does the return to supplier; issued, its issue is cancelled
// back into the store. The return of the old card is cancelled no more.
void TestCardChangeRoads::cardChangedInTheStoreIsIssuedOrReturnedToItsSupplier()
{
    Fixture f;
    f.cards = f.cardsOf(f.postedReceipt());
    f.issue = f.issued({f.cards.at(0)});
    qint64 back = 0;
    QCOMPARE(f.returnToStore(f.cards.at(0), &back), QString());
    f.changeCard(f.cards.at(0), QStringLiteral("GH0004"));
    QCOMPARE(f.standing(QStringLiteral("GH0004")), QStringLiteral("1:201:0:Y"));
    // the return of the old card stands: the card it brought back was changed since
    QCOMPARE(f.cancel(StockDoc::Kind::ReturnToStore, back),
             QStringLiteral("该退库单的资产已变动，不能取消审核！"));

    const QStringList both{f.cards.at(1), QStringLiteral("GH0004")};
    QCOMPARE(f.rows(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                    IssueEntry::cardLookupCondition(kStore) + QStringLiteral(" order by DAH000")),
             both);
    QCOMPARE(f.rows(QStringLiteral("select DAH000 from vw_SB_DA0000 a where 1=1 ") +
                        IssueEntry::batchStockCondition() + QStringLiteral(" order by DAH000"),
                    {{QStringLiteral("CKBH00"), kStore}, {QStringLiteral("RCKID0"), 0}}),
             both);
    QCOMPARE(f.rows(QStringLiteral("select DAH000 from vw_SB_DA0000 a where ") +
                        ReturnEntry::supplierReturnCardCondition() + QStringLiteral(" order by DAH000"),
                    {{QStringLiteral("CKBH00"), kStore}, {QStringLiteral("RCKID0"), 0}}),
             both);

    const QList<qint64> records{f.id(QStringLiteral("GH0004"))};
    const RegisterInvariants::Snapshot before = RegisterInvariants::recordRows(f.db(), records);
    const qint64 again = f.issued({QStringLiteral("GH0004")});
    QCOMPARE(f.standing(QStringLiteral("GH0004")), QStringLiteral("3:301:301:Y"));
    f.booksAgree("the new card issued");
    QCOMPARE(f.cancel(StockDoc::Kind::Issue, again), QString());
    QVERIFY2(RegisterInvariants::compare(before, RegisterInvariants::recordRows(f.db(), records),
                                         QStringLiteral("the cancel of the issue"))
                 .isEmpty(),
             "the cancel leaves the card as before the issue");
    f.booksAgree("the issue cancelled");
}

// An asset issued and returned to the store within the period drops out of the netted issue
// summary, also when its card was changed in between.
void TestCardChangeRoads::nettedIssueSummaryCountsTheAssetOnce()
{
    Fixture f;
    f.changedInUse();
    qint64 back = 0;
    QCOMPARE(f.returnToStore(QStringLiteral("GH0001"), &back), QString());
    DocumentQuery::Filter filter;
    filter.from = OracleFunctions::serverNow().date();
    filter.to = filter.from;
    filter.loginStore = kStore;
    Query summary;
    OpenStatement(summary, DocumentQuery::issueSummary(filter, true));
    double quantity = 0;
    int rows = 0;
    for (summary.First(); !summary.Eof(); summary.Next(), ++rows)
        quantity += summary.FieldByName(QStringLiteral("SL0000")).AsFloat();
    // the second monitor stays in 心内科: its issue alone counts
    QCOMPARE(quantity, 1.0);
    QCOMPARE(rows, 1);
}

QTEST_MAIN(TestCardChangeRoads)
#include "tst_cardchangeroads.moc"
