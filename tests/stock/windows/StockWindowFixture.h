#pragma once

// The demo store on a fresh database (one connection), the store keeper logged in to it, and the
// main window shown with the stock windows registered, so that windows open by name as from the
// menus. Documents are set up at the data level.
#include "../StockDocSetup.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "NumberedEntryForm.h"
#include "OracleFunctions.h"
#include "Query.h"
#include "Session.h"
#include "ShellServices.h"
#include "StockDocListForm.h"
#include "StockDocRules.h"
#include "StockWindows.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SysUserParams.h"
#include "UnitDB.h"
#include "UnitMain.h"
#include "WindowDriver.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QPushButton>
#include <QtTest>

#include <memory>

constexpr int kStore = 201;
constexpr int kWard = 301;
constexpr int kKeeper = 1002;
constexpr int kBuyer = 1011;
constexpr int kReceiver = 2001;

struct StockWindowFixture : StockDocSetup::DataFixture
{
    std::unique_ptr<TfrmMain> main;

    StockWindowFixture()
    {
        StockDocSetup::insertDemoStore(db());
        // An asset name whose code leaves no room for a card number: its posting fails midway.
        exec(QStringLiteral("insert into BM_SBBM00 (SBID00, SBBH00, SBMC00, JLDW00, SBLBID, SFYX00) "
                            "values (1099, '0201000300000000099', '超长编码设备', '台', 2, 'Y')"));
        commit();
        loginAs(kKeeper, kStore, QStringLiteral("库管员"));
        LoginState.HospitalID = QStringLiteral("990001");
        ShellServices.RegisterWindowClasses = RegisterStockWindows;
        main = std::make_unique<TfrmMain>();
        main->show();
        if (!WindowWait::activate(main.get()))
            qWarning("the main window did not become active");
    }
    ~StockWindowFixture()
    {
        main.reset();
        ShellServices.RegisterWindowClasses = {};
        forgetSession();
    }

    // A row of XT_XTCS00, read through the system parameters as the windows read them.
    void systemParam(const QString &name, const QString &value) { setSystemParam(name, value); }
    // The confirm-step switches as the main window splits them after a login.
    void confirmSteps(const QString &value)
    {
        Param_SB_RKDQR = value;
        FillMainParamValues();
    }

    template <typename Window> Window *open(const QString &name)
    {
        main->OpenFormByName(name);
        return qobject_cast<Window *>(main->FindChildWindow(name));
    }

    static QDate today() { return OracleFunctions::serverNow().date(); }

    // An entered document of the kind (type: receipts 1, issues 3, returns to store 5), committed.
    qint64 document(StockDoc::Kind kind, const QDate &date = today())
    {
        const bool receipt = kind == StockDoc::Kind::Receipt;
        StockDocSetup::Header header;
        header.kind = kind;
        header.type = receipt ? 1 : kind == StockDoc::Kind::Issue ? 3 : 5;
        header.store = kStore;
        header.keeper = kKeeper;
        header.responsible = receipt ? kBuyer : kReceiver;
        header.department = receipt ? QVariant() : QVariant(kWard);
        header.jdbz = receipt ? QVariant() : QVariant(QStringLiteral("1"));
        header.date = date.toString(QStringLiteral("yyyyMMdd"));
        return StockDocSetup::insertHeader(header);
    }

    qint64 receipt(const QList<StockDocSetup::Line> &lines, const QDate &date = today())
    {
        const qint64 id = document(StockDoc::Kind::Receipt, date);
        StockDocSetup::insertLines(id, lines);
        return id;
    }

    // Two monitors with a lead each; posted, their cards are 020100010001 and ...0002.
    qint64 postedReceipt(const QDate &date = today())
    {
        const qint64 id = receipt({{1001, 2, 12000, {{1002, 1, 100}}}}, date);
        StockDoc::postReceipt(id, kKeeper, kStore);
        return id;
    }

    // An issue of the given cards, entered and committed.
    qint64 issue(const QStringList &cards, const QDate &date = today())
    {
        const qint64 id = document(StockDoc::Kind::Issue, date);
        StockDocSetup::insertIssueLines(id, cards);
        return id;
    }

    // The card numbers of the records a receipt brought in, in order.
    QStringList cardsOf(qint64 receipt)
    {
        return rows(QStringLiteral("select DAH000 from SB_DA0000 where RCKID0=:ID order by DAH000"),
                    {{QStringLiteral("ID"), receipt}});
    }

    // Two monitors received and issued to 心内科, both posted: their card numbers.
    QStringList issuedCards()
    {
        const QStringList cards = cardsOf(postedReceipt());
        if (!StockDoc::postIssue(issue(cards), kKeeper, kStore).isEmpty())
            qFatal("issue refused");
        return cards;
    }

    // A month-end period of the store that closes the dates from first to last.
    void closePeriod(const QDate &first, const QDate &last)
    {
        exec(QStringLiteral("insert into SB_YJHZB0 (CKBH00,JCKSRQ,JCJSRQ,LX0000) values (201,:F,:L,'1')"),
             {{QStringLiteral("F"), first.toString(QStringLiteral("yyyyMMdd"))},
              {QStringLiteral("L"), last.toString(QStringLiteral("yyyyMMdd"))}});
        commit();
    }
};

// The card range typed into a numbered entry window, taken in as Enter in the last card does.
inline void enterCardRange(WindowDriver &ui, NumberedEntryForm *entry, const QString &first,
                           const QString &last)
{
    ui.find<QLineEdit>("EditQSKPH")->setText(first);
    ui.find<QLineEdit>("EditZZKPH")->setText(last);
    entry->EditZZKPHKeyDown();
}

// The documents a list window shows, as the ids of its rows.
inline QList<qint64> listedIds(StockDocListForm *window)
{
    QList<qint64> ids;
    Query *query = window->QueryDJ;
    if (!query->Active())
        return ids;
    const int column = query->fieldIndex(QStringLiteral("RCKID0"));
    for (int row = 0; row < query->RecordCount(); ++row)
        ids << query->value(row, column).toLongLong();
    return ids;
}

// Moves the list to the document.
inline void selectDocument(StockDocListForm *window, qint64 id)
{
    QVERIFY(window->QueryDJ->Locate(QStringLiteral("RCKID0"), id));
    QCOMPARE(window->CurrentId(), id);
}

// Presses the list window's action button with the answers queued; returns the boxes shown.
inline QList<MessageDialogs::Message> pressAction(StockDocListForm *window,
                                                  const QList<QMessageBox::StandardButton> &answers)
{
    MessageDialogs::Script script;
    for (QMessageBox::StandardButton answer : answers)
        script.answer(answer);
    QTest::mouseClick(window->BtnAction, Qt::LeftButton);
    if (script.pending() != 0)
        qWarning("answers left over: %d", script.pending());
    return script.messages();
}

// The same press; the texts of the boxes shown.
inline QStringList press(StockDocListForm *window, const QList<QMessageBox::StandardButton> &answers)
{
    QStringList texts;
    for (const MessageDialogs::Message &m : pressAction(window, answers))
        texts << m.text;
    return texts;
}

// The same press; the boxes shown as "caption|text" each.
inline QStringList pressShown(StockDocListForm *window, const QList<QMessageBox::StandardButton> &answers)
{
    QStringList texts;
    for (const MessageDialogs::Message &m : pressAction(window, answers))
        texts << m.caption + QLatin1Char('|') + m.text;
    return texts;
}

// The error dialog's caption and message, from a press that shows it.
struct ErrorDialog
{
    QString caption;
    QString message;
};

inline ErrorDialog pressIntoErrorDialog(StockDocListForm *window,
                                        const QList<QMessageBox::StandardButton> &answers)
{
    ErrorDialog seen;
    MessageDialogs::Script script;
    for (QMessageBox::StandardButton answer : answers)
        script.answer(answer);
    script.handleDialog([&seen](QDialog &dialog) {
        seen.caption = dialog.windowTitle();
        seen.message = dialog.findChild<QPlainTextEdit *>(QStringLiteral("memoMsgDetails"))->toPlainText();
        dialog.reject();
    });
    QTest::mouseClick(window->BtnAction, Qt::LeftButton);
    return seen;
}
