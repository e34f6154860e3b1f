// The error dialog: collapsed and expanded detail, the user's note, saving into XT_ERROR0, printing.
#include "HisConnection.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SequenceStore.h"
#include "SysLogin.h"
#include "DataModuleFixture.h"
#include "UnitDB.h"
#include "UnitMessage.h"

#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Adds a read-back of every XT_ERROR0 row to the data-module fixture, so a test can check exactly
// what the dialog's save wrote.
struct DataModule : DataModuleFixture
{
    QList<QVariantList> errorRows()
    {
        // Reads through module.DBHis, the same connection whose transaction state
        // saveStoresTheReport checks afterwards.
        Query q(module.DBHis.get());
        q.SetSQL(QStringLiteral(
            "select E_ID00, E_YGBH, E_NAME, E_JSJ0, E_XTDM, E_MSG0 from XT_ERROR0 order by E_ID00"));
        q.Open();
        QList<QVariantList> rows;
        // Each row keeps its fields in select order, so index 0 is E_ID00, 1 the user number, 2
        // the user name, 3 the computer, 4 the system code and 5 E_MSG0.
        for (q.First(); !q.Eof(); q.Next()) {
            QVariantList row;
            for (int c = 0; c < q.FieldCount(); ++c)
                row << q.Fields(c).Value();
            rows << row;
        }
        return rows;
    }
};

// Finds the button by its object name. When no such button exists, QVERIFY2 fails the test with
// that name as the message and returns before any click.
void click(QDialog &dialog, const char *name)
{
    QPushButton *b = dialog.findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The user's note editor is looked up by object name on every call, so the pointer always reflects
// the dialog's current child.
QPlainTextEdit *note(QDialog &dialog)
{
    return dialog.findChild<QPlainTextEdit *>(QStringLiteral("mnoUser"));
}

} // namespace

class TestUnitMessage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot. Every saved error row carries these login values: user 1001, its
    // name, computer ws-01 and system G, which saveStoresTheReport compares column by column.
    void init()
    {
        LoginState = LoginRecord();
        LoginState.SystemCode = QStringLiteral("G");
        LoginState.CurUserID = 1001;
        LoginState.CurUserName = QStringLiteral("演示管理员");
        LoginState.ComputerName = QStringLiteral("ws-01");
    }

    // The dialog opens collapsed at 336 by 143 with the detail memo hidden and OK as the default,
    // focused button; each click on btnDetails toggles the height between 143 and 286 and flips
    // the arrows in its caption.
    void detailOpensAndCloses()
    {
        TfrmMessage dialog;
        dialog.setMessage(QStringLiteral("保存失败"), QStringLiteral("detail"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.size(), QSize(336, 143));
        QVERIFY(!dialog.memoMsgDetails->isVisible());
        QVERIFY(dialog.btnOK->isDefault());
        QCOMPARE(dialog.focusWidget(), dialog.btnOK);

        click(dialog, "btnDetails");
        QCOMPARE(dialog.height(), 286);
        QVERIFY(dialog.memoMsgDetails->isVisible());
        QCOMPARE(dialog.btnDetails->text(), QStringLiteral("<<<详细情况"));
        QCOMPARE(note(dialog)->toPlainText(), QStringLiteral("建议："));

        click(dialog, "btnDetails");
        QCOMPARE(dialog.height(), 143);
        QCOMPARE(dialog.btnDetails->text(), QStringLiteral("详细情况>>>"));
        // Expanding a second time must not prepend the seeded note text again.
        click(dialog, "btnDetails");
        QCOMPARE(note(dialog)->toPlainText(), QStringLiteral("建议：")); // not added twice

        // A typed note is kept.
        note(dialog)->setPlainText(QStringLiteral("我的说明"));
        // A collapse and re-expand cycle leaves a typed note untouched; only an unchanged note
        // would be reseeded.
        click(dialog, "btnDetails");
        click(dialog, "btnDetails");
        QCOMPARE(note(dialog)->toPlainText(), QStringLiteral("我的说明"));

        // Escape closes the dialog even from inside the note.
        click(dialog, "btnDetails");
        note(dialog)->setFocus();
        // The key goes to the note editor, not the dialog, so the test proves Escape is not
        // swallowed by the plain-text edit.
        QTest::keyClick(note(dialog), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // ShowErrorMessage runs the dialog modally; the scripted handler acts inside it, saving twice
    // and then closing with OK.
    void saveStoresTheReport()
    {
        DataModule dm;
        MessageDialogs::Script script;
        script.handleDialog([](QDialog &dialog) {
            // The note still holds only its seeded text here, so E_MSG0 of the first row is the
            // detail alone.
            click(dialog, "btnSave"); // blank note: the detail alone
            click(dialog, "btnDetails");
            // The quote, semicolon and double dash must reach E_MSG0 verbatim, as the check on
            // rows[1][5] requires.
            note(dialog)->setPlainText(QStringLiteral("建议：O'Brien; -- 说明"));
            click(dialog, "btnSave"); // and again, with the note
            QVERIFY(dialog.isVisible());
            click(dialog, "btnOK");
        });
        // pending() 0 shows that the handler consumed the dialog; an empty messages() list shows
        // that neither save raised a message box.
        ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("审核出错！"), QStringLiteral("ORA-00001"));
        QCOMPARE(script.pending(), 0);
        QCOMPARE(script.messages().size(), 0);

        // The stored detail is the message, then CRLF, then the detail argument.
        const QString detail = QStringLiteral("审核出错！\r\nORA-00001");
        const QList<QVariantList> rows = dm.errorRows();
        QCOMPARE(rows.size(), 2);
        // Each save draws its own E_ID00, so two saves give two distinct rows rather than one
        // overwrite.
        QVERIFY(rows[0][0] != rows[1][0]);
        QCOMPARE(rows[0][1].toInt(), 1001);
        QCOMPARE(rows[0][2].toString(), QStringLiteral("演示管理员"));
        QCOMPARE(rows[0][3].toString(), QStringLiteral("ws-01"));
        QCOMPARE(rows[0][4].toString(), QStringLiteral("G"));
        QCOMPARE(rows[0][5].toString(), detail);
        // A non-blank note is stored first, followed by "\n\r" and then the same detail.
        QCOMPARE(rows[1][5].toString(), QStringLiteral("建议：O'Brien; -- 说明\n\r") + detail);
        QVERIFY(!dm.module.DBHis->inTransaction()); // committed
    }

    // The insert into T_WORK stays uncommitted while the error is saved. After the rollback the
    // error row survives and T_WORK is empty, so the save must not commit the caller's open work.
    void saveDoesNotCommitTheFailedWork()
    {
        DataModule dm;
        dm.db().execScript(QStringLiteral("CREATE TABLE T_WORK(ID INTEGER)"));
        dm.db().commit();
        ExecSQLText(
            QStringLiteral("insert into T_WORK values(1)")); // the unit that failed, not rolled back yet

        TfrmMessage dialog;
        dialog.setMessage(QStringLiteral("密码修改失败"), QString());
        dialog.btnSaveClick();
        // The rollback is sent as SQL text through the same helper that ran the insert.
        ExecSQLText(QStringLiteral("RollBack"));

        QCOMPARE(dm.errorRows().size(), 1);
        Query q(dm.module.DBHis.get());
        q.SetSQL(QStringLiteral("select count(*) N from T_WORK"));
        q.Open();
        QCOMPARE(q.FieldByName(QStringLiteral("N")).AsInteger(), 0);
    }

    // With XT_ERROR0 dropped, the save fails. One scripted OK answers the resulting critical box,
    // and the dialog stays open.
    void failedSaveIsReportedAndTheDialogStays()
    {
        DataModule dm;
        dm.db().execScript(QStringLiteral("DROP TABLE XT_ERROR0"));
        dm.db().commit();
        MessageDialogs::Script script;
        script.answer(QMessageBox::Ok);
        TfrmMessage dialog;
        dialog.setMessage(QStringLiteral("x"), QString());
        dialog.show();
        click(dialog, "btnSave");
        QVERIFY(dialog.isVisible());
        QCOMPARE(script.messages().size(), 1);
        QCOMPARE(script.messages().first().icon, QMessageBox::Critical);
        // The engine's words, naming the table, are the box's detail; the box says it in Chinese.
        QVERIFY(script.messages().first().detail.contains(QStringLiteral("XT_ERROR0"), Qt::CaseInsensitive));
        // The box's main text must contain no Latin letter, so the engine's message appears only
        // in its detail.
        QVERIFY(!script.messages().first().text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
        // The failed save leaves no open transaction behind.
        QVERIFY(!dm.module.DBHis->inTransaction());
    }

    // Printing is redirected to a PDF file in a temporary directory; the poppler tools pdfinfo and
    // pdftotext then read back its size and text.
    void printsTheDetailToPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("detail.pdf"));
        CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
        CurrentPrinter().setOutputFileName(pdf);

        TfrmMessage dialog;
        dialog.setMessage(QStringLiteral("ORA-01400: cannot insert NULL"), QStringLiteral("second line"));
        dialog.show();
        click(dialog, "btnPrint");
        QVERIFY(QFileInfo(pdf).size() > 0);

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished());
        const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
        // pdfinfo reports sizes in points; 150 mm is 150 / 25.4 × 72 ≈ 425.2 pt, so the pattern
        // accepts 425 with any decimals in both dimensions.
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(infoText));
        // 150 mm square
        QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+425(\\.\\d+)? x 425"))),
                 qPrintable(infoText));

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished());
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("ORA-01400: cannot insert NULL")), qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("second line")), qPrintable(printed));
    }
};

QTEST_MAIN(TestUnitMessage)
#include "tst_unitmessage.moc"
