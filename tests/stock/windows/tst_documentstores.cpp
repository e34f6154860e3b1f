// Scrap and transfer documents entered at one store room (二号库房) for cards another store issued
// (设备库房), with the stores not kept apart: each belongs to the store room that entered it. Its entry
// shows it whole after the save and finds it again by its number, its review there lists it with every
// row (with the stores kept apart too, where the other store no longer sees it), and its posting keeps
// the books. On both engines.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "RegisterInvariants.h"
#include "UnitSB_BFDSH.h"
#include "UnitSB_BFDSR.h"
#include "UnitSB_DBDLR.h"
#include "UnitSB_DBDSH.h"

namespace {

constexpr int kOtherStore = 202;

const QStringList kWardRow{QStringLiteral("心内科"), QStringLiteral("0301"), QStringLiteral("xnk"),
                           QStringLiteral("xnk"), QStringLiteral("301")};
const QStringList kBoneRow{QStringLiteral("骨科"), QStringLiteral("0302"), QStringLiteral("gk"),
                           QStringLiteral("gk"), QStringLiteral("302")};
const QStringList kWardHead{QStringLiteral("赵领用"), QStringLiteral("男"), QStringLiteral("LY01"),
                            QStringLiteral("2001")};
const QStringList kAcceptor{QStringLiteral("王验收"), QStringLiteral("女"), QStringLiteral("YS01"),
                            QStringLiteral("1012")};
const QStringList kBoneHead{QStringLiteral("孙主任"), QStringLiteral("男"), QStringLiteral("GK01"),
                            QStringLiteral("2101")};
const QStringList kBoneKeeper{QStringLiteral("周保管"), QStringLiteral("女"), QStringLiteral("GK02"),
                              QStringLiteral("2102")};

struct Fixture : StockWindowFixture, WindowDriver, Boxes
{
    QStringList cards;

    // Two monitors that 设备库房 received and issued to 心内科; the keeper then works at 二号库房, a
    // store room of its own, with the stores not kept apart.
    Fixture()
    {
        cards = issuedCards();
        exec(QStringLiteral("insert into BM_BMBM00 (BMBH00, BMMC00, BH0000, FLAG00, PYSM00) "
                            "values (202, '二号库房', '0202', '1', 'ehkf')"));
        exec(QStringLiteral("insert into bm_sbkfb0 (SXH000, KFBMBH, KFBMMC, TSQLSH) "
                            "values ('2', 202, '二号库房', '0')"));
        commit();
        Param_SB_KCDWSFFK = QStringLiteral("N");
        atStore(kOtherStore);
    }
    ~Fixture() { Param_SB_KCDWSFFK = QStringLiteral("N"); }

    static void atStore(int store) { LoginState.CurDeptID = store; }

    // The document's store as its views give it: the header's, then each row's.
    QStringList stores(const QString &header, const QString &rowsView, const char *numberColumn,
                       const QString &number)
    {
        const QVariantHash params{{QStringLiteral("N"), number}};
        QStringList found =
            rows(QStringLiteral("select CKBH00 from %1 where %2=:N").arg(header, QLatin1String(numberColumn)),
                 params);
        found << rows(QStringLiteral("select CKBH00 from %1 where %2=:N order by DAH000")
                          .arg(rowsView, QLatin1String(numberColumn)),
                      params);
        return found;
    }

    // The numbers a review lists and the rows it shows of the first, after a rebuild.
    static QStringList listed(StockDocListForm *review, const char *key)
    {
        review->RefreshList();
        QStringList numbers;
        Query *query = review->QueryDJ;
        for (int row = 0; query->Active() && row < query->RecordCount(); ++row)
            numbers << query->value(row, query->fieldIndex(QLatin1String(key))).toString();
        if (!numbers.isEmpty())
            numbers << QString::number(review->DBGridMX->rowCount());
        return numbers;
    }

    // Posts the review's current document, not printing it: the boxes shown, "caption|text".
    QStringList post(StockDocListForm *review)
    {
        const qsizetype before = shown().size();
        yes();
        ok();
        no();
        QTest::mouseClick(review->BtnAction, Qt::LeftButton);
        QStringList texts;
        for (const MessageDialogs::Message &m : shown().mid(before))
            texts << m.caption + QLatin1Char('|') + m.text;
        return texts;
    }

    // The review of the kind at each store, with the stores not kept apart and kept apart: what it
    // lists ("number", "rows shown").
    template <typename Review> void reviewsFind(const char *name, const char *key, const QString &number)
    {
        const QStringList whole{number, QStringLiteral("2")};
        auto *review = open<Review>(QLatin1String(name));
        QVERIFY(review);
        QCOMPARE(listed(review, key), whole);
        Param_SB_KCDWSFFK = QStringLiteral("Y");
        QCOMPARE(listed(review, key), whole);
        atStore(kStore); // the store that issued the cards has no part in it
        QCOMPARE(listed(review, key), QStringList());
        Param_SB_KCDWSFFK = QStringLiteral("N");
        QCOMPARE(listed(review, key), whole);
        atStore(kOtherStore);
    }
};

} // namespace

class TestDocumentStores : public QObject
{
    Q_OBJECT
private slots:
    void scrapBelongsToTheStoreThatEnteredIt();
    void browsingStepsOverTheStoresOwnDocuments();
    void transferBelongsToTheStoreThatEnteredIt();
};

void TestDocumentStores::scrapBelongsToTheStoreThatEnteredIt()
{
    Fixture f;
    auto *entry = f.open<TfrmSB_BFDSR>(QStringLiteral("frmSB_BFDSR"));
    QVERIFY(entry);
    f.setWindow(entry);
    f.click("TBtnAdd");
    f.choose("EditFZR", kWardHead);
    f.choose("EditBFKS", kWardRow);
    f.choose("EditYSR", kAcceptor);
    const QString number = entry->EditBFDH->text();
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditDAK", f.cards.first()), QString());
    enterCardRange(f, entry, f.cards.last(), f.cards.last());
    QCOMPARE(f.rowCount(), 2);
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.lastText(), QStringLiteral("报废设备输入成功！"));
    // shown again from the views, whole
    QCOMPARE(entry->Mode(), int(StockEntryForm::ModeShown));
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cellText(0, "DAH000"), f.cards.first());
    QCOMPARE(f.cellText(1, "DAH000"), f.cards.last());
    QCOMPARE(f.textOf("EditBFKS"), QStringLiteral("心内科"));
    QCOMPARE(f.stores(QStringLiteral("vm_SB_BFD000"), QStringLiteral("vm_SB_BFMX00"), "BFDH00", number),
             (QStringList{QStringLiteral("202"), QStringLiteral("202"), QStringLiteral("202")}));
    // and found again by its number
    f.click("TBtnRefresh");
    QCOMPARE(f.rowCount(), 0);
    f.typeInto("EditBFDH", number);
    f.enter();
    QCOMPARE(f.rowCount(), 2);

    f.reviewsFind<TfrmSB_BFDSH>("frmSB_BFDSH", "BFDH00", number);
    auto *review = f.open<TfrmSB_BFDSH>(QStringLiteral("frmSB_BFDSH"));
    QCOMPARE(f.post(review).value(1), SystemTitle() + "|该报废单的审核成功！");
    QCOMPARE(f.rows(QStringLiteral("select distinct BFDBZ0 from SB_BF0000 where BFDH00=:N"),
                    {{QStringLiteral("N"), number}}),
             QStringList{QStringLiteral("2")});
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());
}

// 上一单 and 下一单 step over the documents of the login store only, whatever numbers other stores drew
// between them: from an empty window 上一单 shows the store's last document, never another store's with
// an empty head and no rows (a transfer another user of the store entered is reached, and shown empty).
void TestDocumentStores::browsingStepsOverTheStoresOwnDocuments()
{
    Fixture f;
    const auto drawn = [&f](const char *table, const char *number, int store) {
        f.exec(QStringLiteral("insert into SB_DJHCK0 (DJBM00, DJH000, CKBH00) values (:T, :N, :S)"),
               {{QStringLiteral("T"), QLatin1String(table)},
                {QStringLiteral("N"), QLatin1String(number)},
                {QStringLiteral("S"), store}});
    };
    int id = 900;
    for (const auto &[number, store] : {std::pair{"CZ0001", kStore},
                                        {"CZ0002", kOtherStore},
                                        {"CZ0003", kStore},
                                        {"CZ0004", kOtherStore},
                                        {"CZ0005", kStore}}) {
        f.exec(QStringLiteral(
                   "insert into SB_BF0000 (BFID00, BFDH00, SYKSBH, BFDBZ0) values (:ID, :N, 301, '1')"),
               {{QStringLiteral("ID"), ++id}, {QStringLiteral("N"), QLatin1String(number)}});
        drawn("SB_BF0000", number, store);
    }
    // transfers: another store's, the keeper's own, and another user's at the keeper's store
    for (const auto &[number, store, user] : {std::tuple{"DB0001", kStore, kKeeper},
                                              {"DB0002", kOtherStore, kKeeper},
                                              {"DB0003", kOtherStore, 1001}}) {
        f.exec(QStringLiteral("insert into SB_DB0000 (DBID00, DBDH00, YKSBH0, XKSBH0, DBLRR0, DBDBZ0) "
                              "values (:ID, :N, 301, 302, :U, '1')"),
               {{QStringLiteral("ID"), ++id},
                {QStringLiteral("N"), QLatin1String(number)},
                {QStringLiteral("U"), user}});
        drawn("SB_DB0000", number, store);
    }
    f.commit();

    // each step: the number shown and the department of its head
    const auto walk = [&f](QWidget *entry, QLineEdit *number, const char *department,
                           const QStringList &keys) {
        f.setWindow(entry);
        QStringList seen;
        for (const QString &key : keys) {
            f.click(key == QLatin1String("<") ? "TBtnSYD" : "TBtnXYD");
            seen << number->text() + QLatin1Char('/') + f.textOf(department);
        }
        return seen;
    };
    auto *scrap = f.open<TfrmSB_BFDSR>(QStringLiteral("frmSB_BFDSR"));
    QVERIFY(scrap);
    QCOMPARE(walk(scrap, scrap->EditBFDH, "EditBFKS", {"<", "<", "<", ">", ">"}),
             (QStringList{"CZ0004/心内科", "CZ0002/心内科", "/", "CZ0002/心内科", "CZ0004/心内科"}));
    auto *transfer = f.open<TfrmSB_DBDLR>(QStringLiteral("frmSB_DBDLR"));
    QVERIFY(transfer);
    QCOMPARE(walk(transfer, transfer->EditDBDH, "EditDCKS", {"<", "<", "<", ">"}),
             (QStringList{"DB0003/", "DB0002/心内科", "/", "DB0002/心内科"}));
}

void TestDocumentStores::transferBelongsToTheStoreThatEnteredIt()
{
    Fixture f;
    auto *entry = f.open<TfrmSB_DBDLR>(QStringLiteral("frmSB_DBDLR"));
    QVERIFY(entry);
    f.setWindow(entry);
    f.click("TBtnAdd");
    f.choose("EditDCKS", kWardRow);
    f.choose("EditDCFZ", kWardHead);
    f.choose("EditDRKS", kBoneRow);
    f.choose("EditDRFZ", kBoneHead);
    f.choose("EditBGR", kBoneKeeper);
    f.typeInto("EditDBYY", QStringLiteral("ksdz"));
    const QString number = entry->EditDBDH->text();
    QCOMPARE(f.chooseInCell(-1, "SBMC00", "EditDAK", f.cards.first()), QString());
    enterCardRange(f, entry, f.cards.last(), f.cards.last());
    QCOMPARE(f.rowCount(), 2);
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(entry->Mode(), int(StockEntryForm::ModeShown));
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(f.cellText(1, "DAH000"), f.cards.last());
    QCOMPARE(f.textOf("EditDRKS"), QStringLiteral("骨科"));
    QCOMPARE(f.stores(QStringLiteral("vw_SB_DB0000"), QStringLiteral("VW_SB_DBMX00"), "DBDH00", number),
             (QStringList{QStringLiteral("202"), QStringLiteral("202"), QStringLiteral("202")}));
    // modified at the store that entered it: the head goes into every row
    f.click("TBtnEdit");
    f.focus("EditDBYY");
    f.key(Qt::Key_A, Qt::ControlModifier); // what the reason held is typed over
    f.type(QStringLiteral("sbtp"));
    f.ok();
    f.click("TBtnSave");
    QCOMPARE(f.rows(QStringLiteral("select distinct DBYY00 from SB_DB0000 where DBDH00=:N"),
                    {{QStringLiteral("N"), number}}),
             QStringList{QStringLiteral("sbtp")});
    f.click("TBtnRefresh");
    f.typeInto("EditDBDH", number);
    f.enter();
    QCOMPARE(f.rowCount(), 2);

    f.reviewsFind<TfrmSB_DBDSH>("frmSB_DBDSH", "DBDH00", number);
    auto *review = f.open<TfrmSB_DBDSH>(QStringLiteral("frmSB_DBDSH"));
    QCOMPARE(f.post(review).value(1), SystemTitle() + "|调拨单审核成功！");
    QCOMPARE(f.rows(QStringLiteral("select SSBM00 from SB_DA0000 where DAH000 in (:A, :B)"),
                    {{QStringLiteral("A"), f.cards.first()}, {QStringLiteral("B"), f.cards.last()}}),
             (QStringList{QStringLiteral("302"), QStringLiteral("302")}));
    QCOMPARE(RegisterInvariants::check(f.db()), QStringList());
}

QTEST_MAIN(TestDocumentStores)
#include "tst_documentstores.moc"
