// The entry windows of returns, external transfers, scrapping and transfers typed as the store
// keeper types them: 增加, the date typed as written, Enter from field to field in the window's
// order with the people and departments picked through their lookups by their pinyin initials, the
// card typed into the asset-name cell's lookup, and 保存; then the review, the query and (for
// scrapping and transfers) the cancel find the document by a start date typed back a day, the
// review posts it and the cancel cancels it. What the windows show and what was saved are read
// back, and the books checked after each change of the register.
#include "StockWindowFixture.h"
#include "WindowDriver.h"

#include "RegisterInvariants.h"

#include <QDateTimeEdit>
#include <QStyleOptionComboBox>

#include <functional>

namespace {

// One field of the header as the user meets it after Enter: a date typed, a row picked in a lookup
// by what is typed, a text typed, or the first entry of a list taken with the Down key.
struct Step
{
    enum Kind { Date, Pick, Text, List };
    const char *control;
    Kind kind;
    QString text;
};

struct Case
{
    const char *window; // the name it opens by
    const char *add;    // its 增加 and 保存 buttons
    const char *save;
    QList<Step> head;      // from the date on
    const char *nameField; // the asset-name column, where the card is typed
    bool cardInUse;        // the card comes from 心内科, else from the store
    bool byIssue;          // the card is looked up by the issue that took it out, else by its number
    int boxes;             // the boxes the save shows (answered OK)
    // What was saved of the document the window shows, and what that must be ("{day}" the typed
    // date, "{card}" the card).
    std::function<QString(StockWindowFixture &, StockEntryForm *)> saved;
    QString expected;
    // Its review: the window, the answers to its posting's boxes; its query; the list's key.
    const char *review;
    QList<QMessageBox::StandardButton> answers;
    const char *query;
    const char *key;              // RCKID0, or the number of a document known by its number
    const char *numberEdit;       // that number's edit in the entry window
    const char *cancel = nullptr; // the window that cancels the posting, where it is of these kinds
    // The second confirmation of the posted document, and the answers to its stamp's boxes.
    const char *confirm = nullptr;
    QList<QMessageBox::StandardButton> stampAnswers = {};
};

QString savedCardDocument(StockWindowFixture &f, StockEntryForm *window, const QString &columns)
{
    return f
        .value(QStringLiteral("select ") + columns +
                   QStringLiteral("||'/'||d.DAH000 from SB_RCK000 r, SB_RCKMX0 m, SB_DA0000 d "
                                  "where r.RCKID0=:ID and m.RCKID0=r.RCKID0 and d.DAXXID=m.DAXXID"),
               {{QStringLiteral("ID"), window->CurrentId()}})
        .toString();
}

QString numberOf(StockEntryForm *window, const char *edit)
{
    return window->findChild<QLineEdit *>(QLatin1String(edit))->text();
}

// The keys of the documents a list window shows.
QStringList listedKeys(StockDocListForm *window, const char *key)
{
    QStringList keys;
    Query *list = window->QueryDJ;
    const int column = list->Active() ? list->fieldIndex(QLatin1String(key)) : -1;
    for (int row = 0; column >= 0 && row < list->RecordCount(); ++row)
        keys << list->value(row, column).toString();
    return keys;
}

// Types the list's start date, Enter, and asks for the list again.
void typeFrom(WindowDriver &ui, StockDocListForm *window, const QString &day)
{
    ui.setWindow(window);
    ui.focus("DtpQSRQ");
    ui.type(day);
    ui.enter();
    QCOMPARE(ui.textOf("DtpQSRQ"),
             QDate::fromString(day, QStringLiteral("yyyyMMdd")).toString(QStringLiteral("yyyy.MM.dd")));
    QTest::mouseClick(window->BtnRefresh, Qt::LeftButton);
}

// The applicant picked by the pinyin of another user lists nothing; taken back key by key and the
// keeper picked instead, the document is listed again.
void applicantFinds(WindowDriver &ui, StockDocListForm *window, const char *keyField, const QString &key)
{
    ui.setWindow(window);
    QCOMPARE(ui.pick("EditDJR", QStringLiteral("zly")), QString());
    QTest::mouseClick(window->BtnRefresh, Qt::LeftButton);
    QCOMPARE(listedKeys(window, keyField), QStringList());
    ui.focus("EditDJR");
    ui.key(Qt::Key_End);
    while (!ui.textOf("EditDJR").isEmpty()) // the name taken back, key by key
        ui.key(Qt::Key_Backspace);
    QCOMPARE(ui.pick(nullptr, QStringLiteral("kgy")), QString());
    QCOMPARE(ui.textOf("EditDJR"), QStringLiteral("库管员"));
    QTest::mouseClick(window->BtnRefresh, Qt::LeftButton);
    QCOMPARE(listedKeys(window, keyField), QStringList{key});
}

} // namespace

Q_DECLARE_METATYPE(Case)

class TestTypedEntries : public QObject
{
    Q_OBJECT
private slots:
    void entryIsTyped_data();
    void entryIsTyped();
};

void TestTypedEntries::entryIsTyped_data()
{
    QTest::addColumn<Case>("entry");
    const QString day; // the date a row types is the day before today
    QTest::newRow("退货单输入") << Case{
        "frmSB_THDSQ",
        "BtnAdd",
        "BtnSave",
        {{"DtpDJRQ", Step::Date, day}, {"CmbCKLX", Step::List, {}}, {"EditBGR", Step::Pick, "kgy"}},
        "ZWPM00",
        false,
        false,
        0,
        [](StockWindowFixture &f, StockEntryForm *w) {
            return savedCardDocument(f, w, QStringLiteral("r.DJRQ00||'/'||r.BGY000"));
        },
        QStringLiteral("{day}/1002/{card}"),
        "frmSB_THDSH",
        {QMessageBox::Yes, QMessageBox::No},
        "frmSB_THDCX",
        "RCKID0",
        nullptr,
        nullptr,
        "frmSB_THDQR",
        {QMessageBox::Yes, QMessageBox::No}};
    QTest::newRow("退库单输入") << Case{
        "frmSB_TKDSQ",
        "BtnAdd",
        "BtnSave",
        {{"DtpDJRQ", Step::Date, day},
         {"EditLYR", Step::Pick, "zly"},
         {"EditLYKS", Step::Pick, "xnk"},
         {"CmbCKLX", Step::List, {}},
         {"EditBGR", Step::Pick, "kgy"}},
        "ZWPM00",
        true,
        true,
        0,
        [](StockWindowFixture &f, StockEntryForm *w) {
            return savedCardDocument(f, w, QStringLiteral("r.DJRQ00||'/'||r.CBR000||'/'||r.SYBM00"));
        },
        QStringLiteral("{day}/2001/301/{card}"),
        "frmSB_TKDSH",
        {QMessageBox::Yes, QMessageBox::No},
        "frmSB_TKDCX",
        "RCKID0",
        nullptr,
        nullptr,
        "frmSB_TKDQR",
        {QMessageBox::Yes, QMessageBox::No}};
    QTest::newRow("外调单申请") << Case{
        "frmSB_KSWDDSQ",
        "BtnAdd",
        "BtnSave",
        {{"DtpDJRQ", Step::Date, day},
         {"CmbCKLX", Step::List, {}},
         {"EditLYKS", Step::Text, {}},
         {"EditLYR", Step::Text, {}},
         {"EcmbCKDW", Step::Text, "Nanfang"},
         {"EditBGR", Step::Pick, "kgy"},
         {"EdtCWYJ", Step::Text, "ok"}},
        "ZWPM00",
        false,
        false,
        0,
        [](StockWindowFixture &f, StockEntryForm *w) {
            return savedCardDocument(f, w,
                                     QStringLiteral("r.DJRQ00||'/'||r.BGY000||'/'||r.BZ0000||'/'||(select "
                                                    "WDDWMC from SB_WDDW00 where WDDWID=r.CJID00)"));
        },
        QStringLiteral("{day}/1002/ok/Nanfang/{card}"),
        "frmSB_KSWDDSH",
        {QMessageBox::Yes, QMessageBox::No},
        "frmSB_WDDCX",
        "RCKID0",
        nullptr};
    QTest::newRow("报废单输入") << Case{
        "frmSB_BFDSR",
        "TBtnAdd",
        "TBtnSave",
        {{"DtpDJRQ", Step::Date, day},
         {"EditFZR", Step::Pick, "zly"},
         {"EditBFKS", Step::Pick, "xnk"},
         {"EditBMYJ", Step::Text, "ok"},
         {"EditYSR", Step::Pick, "wys"},
         {"EditCWYJ", Step::Text, "ok"}},
        "SBMC00",
        true,
        false,
        1,
        [](StockWindowFixture &f, StockEntryForm *w) {
            return f
                .value(QStringLiteral("select b.BFRQ00||'/'||b.SYKSBH||'/'||d.DAH000 from "
                                      "SB_BF0000 b, SB_DA0000 d where b.BFDH00=:N and "
                                      "d.DAXXID=b.DAXXID"),
                       {{QStringLiteral("N"), numberOf(w, "EditBFDH")}})
                .toString();
        },
        QStringLiteral("{day}/301/{card}"),
        "frmSB_BFDSH",
        {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No},
        "frmSB_BFDCX",
        "BFDH00",
        "EditBFDH",
        "frmSB_BFDSH_QX",
        "frmSB_BFDQR",
        {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No}};
    QTest::newRow("调拨单输入") << Case{
        "frmSB_DBDLR",
        "TBtnAdd",
        "TBtnSave",
        {{"DtpDJRQ", Step::Date, day},
         {"EditDCKS", Step::Pick, "xnk"},
         {"EditDCFZ", Step::Pick, "zly"},
         {"EditDBYY", Step::Text, "ok"},
         {"EditDRKS", Step::Pick, "gk"},
         {"EditDRFZ", Step::Pick, "szr"},
         {"EditBGR", Step::Pick, "zbg"}},
        "SBMC00",
        true,
        false,
        1,
        [](StockWindowFixture &f, StockEntryForm *w) {
            return f
                .value(QStringLiteral("select t.DBLRRQ||'/'||t.YKSBH0||'/'||t.XKSBH0||'/'||"
                                      "t.XBGR00||'/'||d.DAH000 from SB_DB0000 t, SB_DA0000 d "
                                      "where t.DBDH00=:N and d.DAXXID=t.DAXXID"),
                       {{QStringLiteral("N"), numberOf(w, "EditDBDH")}})
                .toString();
        },
        QStringLiteral("{day}/301/302/2102/{card}"),
        "frmSB_DBDSH",
        {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No},
        "frmSB_DBDCX",
        "DBDH00",
        "EditDBDH",
        "frmSB_DBDSH_QX",
        "frmSB_DBDQR",
        {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No}};
}

void TestTypedEntries::entryIsTyped()
{
    QFETCH(Case, entry);
    StockWindowFixture f;
    LoginState.CurDeptName = QStringLiteral("设备库房");
    const QStringList cards = f.cardsOf(f.postedReceipt());
    const qint64 issue = f.issue({cards.last()});
    QVERIFY(StockDoc::postIssue(issue, kKeeper, kStore).isEmpty());
    // Posted at the day's start: moves stamped within one second cannot be told apart.
    f.exec(QStringLiteral("update SB_RCK000 set RZSJ00='00:00:00' where RCKID0=:ID"),
           {{QStringLiteral("ID"), issue}});
    f.commit();
    const QString card = entry.cardInUse ? cards.last() : cards.first();
    const QDate day = StockWindowFixture::today().addDays(-1);
    const QString typedDay = day.toString(QStringLiteral("yyyyMMdd"));

    // The demo site looks people and departments up by their pinyin initials ("拼音首码").
    const struct PinyinLookups
    {
        TSRMValue kept = DefaultLookupInputField;
        PinyinLookups() { DefaultLookupInputField = svPYM; }
        ~PinyinLookups() { DefaultLookupInputField = kept; }
    } pinyin;
    auto *window = f.open<StockEntryForm>(QLatin1String(entry.window));
    QVERIFY(window);
    struct Driver : WindowDriver, Boxes
    {
    } ui;
    ui.setWindow(window);
    ui.focus(entry.add);
    ui.click(entry.add);
    WAIT_COMPARE(ui.focusedName(), QStringLiteral("DtpDJRQ"));

    for (const Step &step : entry.head) {
        WAIT_COMPARE(ui.focusedName(), QLatin1String(step.control));
        switch (step.kind) {
        case Step::Date:
            ui.type(typedDay);
            ui.enter();
            break;
        case Step::Pick:
            QCOMPARE(ui.pick(nullptr, step.text), QString());
            break;
        case Step::Text:
            ui.type(step.text);
            ui.enter();
            break;
        case Step::List: {
            // Enter moved the keyboard there as Tab does, so the list is drawn with its focus
            // frame: the user sees where the next key goes.
            QStyleOptionComboBox shown;
            shown.initFrom(ui.find<QWidget>(step.control));
            QVERIFY(shown.state.testFlags(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange));
            ui.key(Qt::Key_Down);
            QVERIFY(!ui.textOf(step.control).isEmpty());
            ui.enter();
            break;
        }
        }
    }
    QCOMPARE(ui.find<QDateTimeEdit>("DtpDJRQ")->date(), day);
    QVERIFY(ui.textOf("DtpDJRQ").startsWith(day.toString(QStringLiteral("yyyy.MM.dd"))));

    // Enter past the header lands on the asset name, where the card is typed into its lookup.
    WAIT_COMPARE(ui.focusedName(), QStringLiteral("DbgEhZSB"));
    QCOMPARE(ui.grid()->currentColumn(), ui.column(entry.nameField));
    QCOMPARE(ui.pick(nullptr, entry.byIssue ? f.numberOf(issue) : card), QString());
    QCOMPARE(ui.rowCount(), 1);
    QCOMPARE(ui.shownInView(ui.grid(), 0, ui.column(entry.nameField)), QStringLiteral("心电监护仪"));
    QCOMPARE(ui.cellText(0, "DAH000"), card);

    ui.ok(entry.boxes);
    ui.click(entry.save);
    QCOMPARE(ui.pending(), 0);
    // A saved document shows in browse mode; one known by its number in its own shown mode.
    QCOMPARE(window->Mode(), entry.numberEdit ? 7 : int(StockEntryForm::ModeBrowse));
    QCOMPARE(entry.saved(f, window), QString(entry.expected)
                                         .replace(QLatin1String("{day}"), typedDay)
                                         .replace(QLatin1String("{card}"), card));
    const QString key =
        entry.numberEdit ? numberOf(window, entry.numberEdit) : QString::number(window->CurrentId());

    // The review lists today's documents: the start date typed back a day finds it, and it is posted.
    auto *review = f.open<StockDocListForm>(QLatin1String(entry.review));
    QVERIFY(review);
    QVERIFY(!listedKeys(review, entry.key).contains(key));
    typeFrom(ui, review, typedDay);
    QCOMPARE(listedKeys(review, entry.key), QStringList{key});
    QVERIFY(review->QueryDJ->Locate(QLatin1String(entry.key), key));
    for (QMessageBox::StandardButton answer : entry.answers)
        ui.answer(answer);
    QTest::mouseClick(review->BtnAction, Qt::LeftButton);
    QCOMPARE(ui.pending(), 0);
    QVERIFY(!listedKeys(review, entry.key).contains(key));
    QVERIFY(!f.db().inTransaction());
    const QStringList broken = RegisterInvariants::check(f.db());
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));

    // The query finds it the same way.
    auto *query = f.open<StockDocListForm>(QLatin1String(entry.query));
    QVERIFY(query);
    typeFrom(ui, query, typedDay);
    QVERIFY(listedKeys(query, entry.key).contains(key));

    // Its second confirmation finds it by the dates typed (an end typed before the start is put
    // right) and by its applicant, and stamps it: it leaves the list, stamped by the keeper.
    if (entry.confirm) {
        auto *confirm = f.open<StockDocListForm>(QLatin1String(entry.confirm));
        QVERIFY(confirm);
        QVERIFY(!listedKeys(confirm, entry.key).contains(key));
        typeFrom(ui, confirm, typedDay);
        ui.ok();
        ui.focus("DtpZZRQ");
        ui.type(day.addDays(-1).toString(QStringLiteral("yyyyMMdd")));
        ui.enter();
        QCOMPARE(ui.lastText(), QStringLiteral("终止日期不能小于起始日期!"));
        QCOMPARE(ui.find<QDateTimeEdit>("DtpZZRQ")->date(), day);
        QTest::mouseClick(confirm->BtnRefresh, Qt::LeftButton);
        QCOMPARE(listedKeys(confirm, entry.key), QStringList{key});
        if (confirm->EditDJR)
            applicantFinds(ui, confirm, entry.key, key);
        QVERIFY(confirm->QueryDJ->Locate(QLatin1String(entry.key), key));
        for (QMessageBox::StandardButton answer : entry.stampAnswers)
            ui.answer(answer);
        QTest::mouseClick(confirm->BtnAction, Qt::LeftButton);
        QCOMPARE(ui.pending(), 0);
        QCOMPARE(listedKeys(confirm, entry.key), QStringList());
        const QString table =
            QLatin1String(entry.key) == QLatin1String("RCKID0")   ? QStringLiteral("SB_RCK000")
            : QLatin1String(entry.key) == QLatin1String("DBDH00") ? QStringLiteral("SB_DB0000")
                                                                  : QStringLiteral("SB_BF0000");
        QCOMPARE(f.value(QStringLiteral("select QRR000||'/'||length(QRRQ00) from %1 where %2=:K")
                             .arg(table, QLatin1String(entry.key)),
                         {{QStringLiteral("K"), key}})
                     .toString(),
                 QStringLiteral("%1/8").arg(kKeeper));
        const QStringList afterStamp = RegisterInvariants::check(f.db());
        QVERIFY2(afterStamp.isEmpty(), qPrintable(afterStamp.join(QLatin1Char('\n'))));
    }
    if (!entry.cancel)
        return;

    // Its cancel finds it the same way (a transfer also by who entered it) and cancels it.
    auto *cancel = f.open<StockDocListForm>(QLatin1String(entry.cancel));
    QVERIFY(cancel);
    typeFrom(ui, cancel, typedDay);
    QCOMPARE(listedKeys(cancel, entry.key), QStringList{key});
    if (cancel->EditDJR)
        applicantFinds(ui, cancel, entry.key, key);
    QVERIFY(cancel->QueryDJ->Locate(QLatin1String(entry.key), key));
    ui.yes();
    ui.ok();
    QTest::mouseClick(cancel->BtnAction, Qt::LeftButton);
    QCOMPARE(ui.pending(), 0);
    QCOMPARE(listedKeys(cancel, entry.key), QStringList());
    const QStringList afterCancel = RegisterInvariants::check(f.db());
    QVERIFY2(afterCancel.isEmpty(), qPrintable(afterCancel.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTypedEntries)
#include "tst_typedentries.moc"
