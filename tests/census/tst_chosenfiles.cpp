// Every place that writes a file on a path the user chose, tried with the open database's own files:
// the path typed into each road's file dialog, a name the writer completes (".pdf", ".QR", ".vts",
// ".xlsx") into the database's, the print dialog's output file in every spelling, and the names
// that come from the settings or a report's row. Each is refused where it is chosen or where it is
// written, the refusal is shown, and the database is as it was: its files the same ones with the same
// bytes, the shared connection still answering, and a new connection opening it.
//
// How a new writer joins the census: it asks DatabaseFiles::refusal(path) before it opens the file
// and fails with that text; its file gets a line in writtenFiles() (everyWriterIsListed finds every
// place in src/ that writes, removes or prints to a file, and fails on one it does not know) and its
// road a row below, in the table of the file dialogs' roads when the user chooses the file there.
#include "../printing/ReportFixture.h"
#include "DataGrid.h"
#include "DatabaseFiles.h"
#include "F1Book.h"
#include "F1BookFile.h"
#include "GridReport.h"
#include "HisPublic.h"
#include "IniFile.h"
#include "MessageDialogs.h"
#include "OracleFunctions.h"
#include "PrintDialog.h"
#include "ReportPreviewDialog.h"
#include "ReportRenderer.h"
#include "SysLogin.h"
#include "TemplateFixture.h"
#include "TestServer.h"
#include "UnitBB_FORM.h"
#include "UnitMZSF_PreviewSFRBB.h"
#include "UnitPrintGrid.h"
#include "UnitReportBuild.h"
#include "UnitRpZBPreview.h"
#include "UnitSB_PDSH.h"
#include "Unit_Tpl_Preview.h"
#include "WindowDriver.h"
#include "WindowSystemKeys.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <sys/stat.h>

using ReportFixture::Fixture;

namespace {

// A file of the database as it stands: which file it is, its size and the digest of its bytes. The
// digest is taken by a child process: a descriptor of this process on the file would drop the
// engine's locks as it closes.
struct FileState
{
    qint64 inode = -1;
    qint64 size = -1;
    QByteArray digest;
    bool operator==(const FileState &) const = default;
};

FileState stateOf(const QString &path)
{
    FileState state;
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return state;
    state.inode = qint64(st.st_ino);
    state.size = qint64(st.st_size);
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    sum.waitForFinished(-1);
    state.digest = sum.readAllStandardOutput().left(64);
    return state;
}

ReportDocument onePage()
{
    ReportDocument document;
    document.setTitle(QStringLiteral("清单"));
    document.addPage().addText(QRectF(200, 200, 1600, 300), QStringLiteral("第1页内容"), TextStyle());
    return document;
}

// The census on the demo database (the reports, the templates' Templet folder in a workstation
// folder of its own), with a folder elsewhere for the links a user may make to the database.
struct Census : Fixture, Boxes
{
    QTemporaryDir elsewhere;
    QList<QPair<QString, FileState>> before;

    Census()
    {
        AppPath = workstation.path() + QLatin1Char('/');
        CurrentPrinter().setOutputFileName(QString());
        remember();
    }
    ~Census()
    {
        CurrentPrinter().setOutputFileName(QString());
        AppPath.clear();
    }

    QString file(const QString &suffix = QString()) const { return database.path() + suffix; }
    // A link in the folder elsewhere to the database's main file.
    QString linkToTheDatabase(const QString &name) const
    {
        const QString link = QDir(elsewhere.path()).filePath(name);
        if (!QFile::link(file(), link))
            qFatal("no link %s", qPrintable(link));
        return link;
    }

    // The state to compare with afterwards (after what the test set up has been committed).
    void remember()
    {
        before.clear();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-seq")})
            before << qMakePair(file(suffix), stateOf(file(suffix)));
    }
    // Empty when the database is as it was and still works; else what is wrong.
    QString unchanged()
    {
        for (const auto &[path, state] : before)
            if (stateOf(path) != state)
                return QStringLiteral("%1 changed").arg(path);
        try {
            const int reports = count(QStringLiteral("select count(*) from XT_BBMC00"));
            HisConnection second;
            second.open(file());
            if (firstValue(second, QStringLiteral("select count(*) from XT_BBMC00")).toInt() != reports)
                return QStringLiteral("another connection reads other rows");
        } catch (const DbError &e) {
            return QStringLiteral("the database no longer works: ") + e.message();
        }
        return QString();
    }

    // The refusal shown last: the text of a box, or the message and details of the error dialog
    // noted in dialogText.
    QString dialogText;
    void expectRefusalIn(bool errorDialog)
    {
        if (!errorDialog) {
            ok();
            return;
        }
        script.handleDialog([this](QDialog &dialog) {
            for (const char *name : {"MemoMsg", "memoMsgDetails"})
                if (auto *text = dialog.findChild<QPlainTextEdit *>(QLatin1String(name)))
                    dialogText += text->toPlainText() + QLatin1Char('\n');
            dialog.accept();
        });
    }
    bool refusalShown() const
    {
        const QString refusal = QStringLiteral("是程序正在使用的数据库文件");
        return dialogText.contains(refusal) || (!shown().isEmpty() && shown().last().text.contains(refusal));
    }
    // Empty when the refusal was shown, every answer queued was taken and the database is as it was;
    // else what is wrong.
    QString refusedAndUnchanged()
    {
        if (!refusalShown())
            return QStringLiteral("no refusal shown: ") + dialogText + lastText();
        if (pending() != 0)
            return QStringLiteral("%1 answers left for boxes that did not come").arg(pending());
        return unchanged();
    }
};

// Types the path into the file dialog's name field and Enter, as the user does: through the window
// system on a display (the path with no pause), key by key offscreen.
void typeIntoFileDialog(QDialog &dialog, const QString &path)
{
    auto *files = qobject_cast<QFileDialog *>(&dialog);
    QVERIFY(files);
    WindowDriver driver(files);
    auto *name = driver.find<QLineEdit>("fileNameEdit");
    driver.focus(name);
    if (WindowSystemKeys::available()) {
        QVERIFY(WindowSystemKeys::typePathAhead(path + QLatin1Char('\r')));
        WindowSystemKeys::waitForKeys();
        return;
    }
    name->selectAll();
    WindowDriver::type(path);
    WindowDriver::enter();
}

// A road to a file dialog: opens its window as the user does and, at the command that opens the
// dialog, calls choose (which queues the answers for the dialog and what follows it) and gives the
// command.
using Road = std::function<void(Census &, const std::function<void()> &choose)>;

void trigger(QWidget *window, const char *action)
{
    QAction *a = window->findChild<QAction *>(QLatin1String(action));
    QVERIFY2(a, action);
    a->trigger();
}

// A result grid of two rows, as a statistics window hands it to its report page.
struct ResultGrid
{
    Query query;
    DataGrid grid;
    ResultGrid()
    {
        query.SetSQL(QStringLiteral("select '设备1' NAME, 1.5 AMOUNT from dual union all "
                                    "select '设备2', 2.5 from dual"));
        query.Open();
        grid.setQuery(&query);
        grid.setColumns({GridColumn(QStringLiteral("NAME"), QStringLiteral("名称"), 200),
                         GridColumn(QStringLiteral("AMOUNT"), QStringLiteral("金额"), 100)});
    }
};

// The statistics report page's preview with its exports.
void reportPageExport(Census &c, const char *action, const std::function<void()> &choose)
{
    ResultGrid grid;
    auto *page = new TfrmMZSF_PreviewSFRBB;
    CreateReportFromDBGridEh(&grid.grid, &page->QuickRep1, &page->ColumnHeaderBand1, &page->DetailBand1,
                             page->QRLabel1, QStringLiteral("设备统计表"));
    c.script.handleDialog([&](QDialog &preview) {
        choose();
        trigger(&preview, action);
        preview.reject();
    });
    page->Preview();
    page->close();
}

// The grid printing window over a small grid.
struct GridPrint
{
    ResultGrid grid;
    DataGridPrintSource source{&grid.grid};
    TfrmPrintGrid window;
    GridPrint()
    {
        window.GridData = TGridData{QStringLiteral("设备清单"), QString(), QString(), QString(), &source};
        window.Fill();
        window.show();
    }
};

QTreeWidgetItem *itemNamed(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

struct RoadRow
{
    const char *name;
    Road road;
    // The suffix the writer adds to a name without it, and whether its failure is the error dialog
    // (else a box); no suffix: the name is written as chosen.
    QString suffix;
    bool errorDialog = true;
};

QList<RoadRow> fileDialogRoads()
{
    return {
        {"打印预览 存为PDF",
         [](Census &, const std::function<void()> &choose) {
             ReportPreviewDialog preview;
             preview.setDocument(onePage());
             preview.show();
             choose();
             trigger(&preview, "savePdfAction");
         },
         QStringLiteral(".pdf"), false},
        {"打印预览 打印 输出文件\"...\"",
         [](Census &c, const std::function<void()> &choose) {
             ReportPreviewDialog preview;
             preview.setDocument(onePage());
             preview.show();
             c.script.handleDialog([&](QDialog &dialog) {
                 WindowDriver print(&dialog);
                 choose();
                 print.click("browseButton");
                 print.click("cancelButton");
             });
             trigger(&preview, "printAction");
         },
         QString()},
        {"模板预览 结果导出",
         [](Census &, const std::function<void()> &choose) {
             TFrm_Tpl_Preview preview;
             preview.show();
             choose();
             QTest::mouseClick(preview.TlBtnExport, Qt::LeftButton);
         },
         QStringLiteral(".vts")},
        {"表格打印 保存",
         [](Census &, const std::function<void()> &choose) {
             GridPrint print;
             choose();
             QTest::mouseClick(print.window.findChild<QToolButton *>(QStringLiteral("ToolBtnSave")),
                               Qt::LeftButton);
         },
         QStringLiteral(".vts")},
        {"报表设计 另存为",
         [](Census &, const std::function<void()> &choose) {
             TfrmReportBuild designer;
             designer.show();
             choose();
             trigger(&designer, "mnuSaveAs");
         },
         QStringLiteral(".vts")},
        {"集成报表 导出工作簿",
         [](Census &c, const std::function<void()> &choose) {
             c.exec(QStringLiteral("insert into BB_FR3BB0 (BBID00, BBNAME, MBLX00, ZT0000, BBBH00, SQLLX0) "
                                   "values (25, '报表25', 1, '0', 25, 0)"));
             c.exec(QStringLiteral("insert into BB_SQL000 (BBID00, XH0000, SQL000) "
                                   "values (25, 1, 'select 1 A from dual')"));
             c.exec(
                 QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, BZ0000) values ('0', '0@25', '1')"));
             c.commit();
             c.remember();
             c.login(0);
             TFrmBB_FORM window;
             window.show();
             QTreeWidgetItem *report = itemNamed(window.Treereport, QStringLiteral("报表25"));
             QVERIFY(report);
             window.TreereportClick(report);
             c.script.handleDialog([&](QDialog &preview) {
                 choose();
                 trigger(&preview, "exportXlsxAction");
                 preview.reject();
             });
             window.BitBtn1Click();
         },
         QStringLiteral(".xlsx")},
        {"账簿预览 保存报表",
         [](Census &, const std::function<void()> &choose) {
             QPointer<TfrmRpZBPreview> preview = ShowRpZBPreview(onePage());
             choose();
             trigger(preview, "ToolBtnSave");
             if (preview)
                 preview->close();
         },
         QStringLiteral(".QR")},
        {"统计报表 导出文本",
         [](Census &c, const std::function<void()> &choose) {
             reportPageExport(c, "exportTextAction", choose);
         },
         QString()},
        {"统计报表 导出CSV",
         [](Census &c, const std::function<void()> &choose) {
             reportPageExport(c, "exportCsvAction", choose);
         },
         QString()},
    };
}

// Every file of src/ that writes, removes or prints to a file, with the number of such places in
// it: those that take a path the user chose (a dialog's choice, a folder of the settings, a name
// in a report's row) ask DatabaseFiles::refusal first; the others write the program's own files.
struct WrittenFile
{
    const char *file;
    int places;
    bool chosenPath;
    const char *what;
};

QList<WrittenFile> writtenFiles()
{
    return {
        {"platform/report/ReportRenderer.cpp", 5, true, "存为PDF, and every print to a file"},
        {"platform/report/ReportPagesFile.cpp", 3, true, "the ledgers' pages saved as \".QR\""},
        {"platform/report/PrintDialog.cpp", 2, true, "the print dialog's output file"},
        {"platform/report/PdfTextMap.cpp", 2, false,
         "rewrites the PDF a print has just written to its file, which the print checked"},
        {"platform/sheet/F1BookFile.cpp", 2, true, "workbooks saved and exported"},
        {"platform/sheet/F1Xlsx.cpp", 3, true, "xlsx workbooks saved and exported"},
        {"platform/sheet/F1Print.cpp", 1, true, "a sheet printed to a file"},
        {"printing/UnitMZSF_PreviewSFRBB.cpp", 2, true, "the statistics report's text and CSV"},
        {"printing/SheetReport.cpp", 2, true, "the report designer's templates, by a report's template name"},
        {"stock/windows/StocktakeRules.cpp", 2, true,
         "the stocktake's finance file, in the settings' folder"},
        {"shell/UnitMessage.cpp", 1, true, "the error dialog's details printed"},
        {"platform/os/IniFile.cpp", 3, false, "the program's and the workstation's INI files"},
        {"platform/hisdb/HisDb.cpp", 2, false, "--init-db: a new database and its Login.INI"},
        {"shell/HisPublic.cpp", 1, false, "the error log in the working folder"},
        {"shell/UnitLogin.cpp", 1, false, "the version error log in the working folder"},
        {"shell/SysLogin.cpp", 1, false, "the test version's marker"},
        {"shell/UnitICCard.cpp", 6, false, "the card reader's interface files"},
        {"shell/UnitAutoUpdate.cpp", 3, false, "the update's file list in the program folder"},
        {"shell/update/UpdateFiles.cpp", 9, false, "the program's files replaced by an update"},
        {"shell/mainwin/RunApplication.cpp", 1, false, "the start-up clean-up of the working folder"},
        {"updater/main.cpp", 1, false, "the updater's log"},
    };
}

} // namespace

class TestChosenFiles : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (TestServer::serverChosen() &&
            QTest::currentTestFunction() != QLatin1String("nothingToRefuseOnTheServer"))
            QSKIP("the server's database has no file on this workstation");
    }

    // Every place in src/ that writes, removes or prints to a file is listed, and those of a chosen
    // path ask the one check.
    void everyWriterIsListed()
    {
        static const QRegularExpression writes(QStringLiteral(
            R"(QSaveFile \w+\(|(QIODevice|QFile)::(WriteOnly|ReadWrite|Append)|workbook_new\()"
            R"(|QFile::(copy|rename|remove|link)\(|\.(copy|rename|remove)\(\)|begin\(&?printer\))"
            R"(|setOutputFileName\(|QPdfWriter \w+\()"));
        const QString src = TestDatabase::sourceDir() + QStringLiteral("/src/");
        QHash<QString, int> found;
        QHash<QString, bool> asksTheCheck;
        QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            int places = 0;
            for (auto match = writes.globalMatch(text); match.hasNext(); match.next())
                ++places;
            if (places == 0)
                continue;
            found[path.mid(src.size())] = places;
            asksTheCheck[path.mid(src.size())] = text.contains(QLatin1String("DatabaseFiles::refusal("));
        }
        QStringList wrong;
        for (const WrittenFile &listed : writtenFiles()) {
            const QString name = QLatin1String(listed.file);
            if (found.take(name) != listed.places)
                wrong << QStringLiteral("%1: the places that write are no longer %2")
                             .arg(name)
                             .arg(listed.places);
            else if (listed.chosenPath && !asksTheCheck.value(name))
                wrong << QStringLiteral("%1 writes a chosen path without DatabaseFiles::refusal").arg(name);
        }
        for (auto f = found.cbegin(); f != found.cend(); ++f)
            wrong << QStringLiteral("%1 writes in %2 places the census does not know")
                         .arg(f.key())
                         .arg(f.value());
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The database's files typed into each road's file dialog: the dialog says why and stays open.
    void typedIntoTheFileDialog_data()
    {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("suffix");
        const QList<RoadRow> roads = fileDialogRoads();
        for (int road = 0; road < roads.size(); ++road) {
            QTest::addRow("%s: the database", roads.at(road).name) << road << QString();
            QTest::addRow("%s: its log", roads.at(road).name) << road << QStringLiteral("-wal");
        }
        QTest::addRow("%s: its sequence store", roads.first().name) << 0 << QStringLiteral("-seq");
    }
    void typedIntoTheFileDialog()
    {
        QFETCH(int, road);
        QFETCH(QString, suffix);
        Census c;
        const QString typed = c.file(suffix);
        bool stayedOpen = false;
        const auto choose = [&] {
            c.script.handleDialog([&](QDialog &dialog) {
                typeIntoFileDialog(dialog, typed);
                stayedOpen = dialog.isVisible();
                if (dialog.isVisible())
                    dialog.reject();
            });
            c.ok(); // the refusal
        };
        fileDialogRoads().at(road).road(c, choose);
        QVERIFY2(stayedOpen, "the file dialog took the database's file");
        const QString wrong = c.refusedAndUnchanged();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A name the writer completes with its suffix, where a file of that name leads to the database:
    // the dialog takes the name, the writer refuses the file and says why.
    void completedByTheWriter_data()
    {
        QTest::addColumn<int>("road");
        const QList<RoadRow> roads = fileDialogRoads();
        for (int road = 0; road < roads.size(); ++road)
            if (!roads.at(road).suffix.isEmpty())
                QTest::addRow("%s", roads.at(road).name) << road;
    }
    void completedByTheWriter()
    {
        QFETCH(int, road);
        const RoadRow row = fileDialogRoads().at(road);
        Census c;
        const QString link = c.linkToTheDatabase(QStringLiteral("chosen") + row.suffix);
        const QString typed = QDir(c.elsewhere.path()).filePath(QStringLiteral("chosen"));
        bool closed = false;
        const auto choose = [&] {
            c.script.handleDialog([&](QDialog &dialog) {
                typeIntoFileDialog(dialog, typed);
                closed = !dialog.isVisible();
                if (dialog.isVisible())
                    dialog.reject();
            });
            c.expectRefusalIn(row.errorDialog);
        };
        row.road(c, choose);
        QVERIFY2(closed, "the file dialog refused the name");
        const QString wrong = c.refusedAndUnchanged();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // The print dialog's output file, typed in any spelling of the database's files: the print dialog
    // says why, keeps the keyboard in the field and prints nothing.
    void printDialogOutputFile_data()
    {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("spelling");
        // {folder}/{file}: the database; {up}: the name of its folder
        QTest::newRow("打印预览: the database") << false << QStringLiteral("{folder}/{file}");
        QTest::newRow("打印预览: its log") << false << QStringLiteral("{folder}/{file}-wal");
        QTest::newRow("打印预览: its shared memory") << false << QStringLiteral("{folder}/{file}-shm");
        QTest::newRow("打印预览: the sequence store's journal")
            << false << QStringLiteral("{folder}/{file}-seq-journal");
        QTest::newRow("打印预览: ./") << false << QStringLiteral("{folder}/./{file}");
        QTest::newRow("打印预览: ..") << false << QStringLiteral("{folder}/../{up}/{file}");
        QTest::newRow("打印预览: a link") << false << QStringLiteral("link");
        QTest::newRow("表格打印: the database") << true << QStringLiteral("{folder}/{file}");
    }
    void printDialogOutputFile()
    {
        QFETCH(bool, sheet);
        QFETCH(QString, spelling);
        Census c;
        const QFileInfo database(c.file());
        const QString typed = spelling == QLatin1String("link")
                                  ? c.linkToTheDatabase(QStringLiteral("link.pdf"))
                                  : QString(spelling)
                                        .replace(QStringLiteral("{folder}"), database.path())
                                        .replace(QStringLiteral("{file}"), database.fileName())
                                        .replace(QStringLiteral("{up}"), database.dir().dirName());
        bool stayed = false;
        QString focusAfter;
        c.script.handleDialog([&](QDialog &dialog) {
            QVERIFY(qobject_cast<PrintDialog *>(&dialog));
            WindowDriver print(&dialog);
            auto *destination = print.find<QComboBox>("destinationBox");
            if (destination->currentText() != PrintDialog::fileEntryName()) {
                print.focus(destination);
                WindowDriver::key(Qt::Key_End);
            }
            QCOMPARE(destination->currentText(), PrintDialog::fileEntryName());
            print.focus("outputFileEdit");
            WindowDriver::key(Qt::Key_A, Qt::ControlModifier);
            WindowDriver::type(typed);
            WindowDriver::enter();
            stayed = dialog.isVisible();
            focusAfter = WindowDriver::focusedName();
            print.click("cancelButton");
        });
        c.ok(); // the refusal
        if (sheet) {
            GridPrint print;
            QTest::mouseClick(print.window.findChild<QToolButton *>(QStringLiteral("ToolBtnPrint")),
                              Qt::LeftButton);
        } else {
            ReportPreviewDialog preview;
            preview.setDocument(onePage());
            preview.show();
            trigger(&preview, "printAction");
            QVERIFY(!preview.hasOutput());
        }
        QVERIFY2(stayed, "the print dialog took the database's file");
        QCOMPARE(focusAfter, QStringLiteral("outputFileEdit"));
        const QString wrong = c.refusedAndUnchanged();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Names that come from elsewhere than a dialog: the finance file's folder in the settings, a
    // report's template name in the Templet folder, the program's printer set to print to a file.
    void namesFromTheSettingsAndTheRows_data()
    {
        QTest::addColumn<QString>("place");
        for (const char *place : {"盘点审核 接口文件", "报表设计 保存", "模板预览 打印所有", "错误信息 打印"})
            QTest::newRow(place) << QString::fromUtf8(place);
    }
    void namesFromTheSettingsAndTheRows()
    {
        QFETCH(QString, place);
        Census c;
        if (place == QLatin1String("盘点审核 接口文件")) {
            c.linkToTheDatabase(QStringLiteral("盘点盈亏汇总接口.txt"));
            IniFile ini(QDir(c.workstation.path()).filePath(QStringLiteral("Login.INI")));
            ini.writeString(QStringLiteral("other"), QStringLiteral("PDJKWJML"), c.elsewhere.path());
            const QString today = OracleFunctions::serverNow().date().toString(QStringLiteral("yyyyMMdd"));
            c.exec(QStringLiteral("insert into SB_KCPD00 (KCPDID, PDDH00, CKBH00, PDRQ00, PDBZ00) "
                                  "values (1, 'PD0001', 301, :D, '1')"),
                   {{QStringLiteral("D"), today}});
            c.commit();
            c.remember();
            TfrmSB_PDSH review;
            review.show();
            review.RefreshList();
            QCOMPARE(review.CurrentId(), 1);
            c.yes(); // 是否生成财务接口文件?
            c.expectRefusalIn(true);
            QTest::mouseClick(review.TBtnJKWJ, Qt::LeftButton);
        } else if (place == QLatin1String("报表设计 保存")) {
            // The Templet folder is a link to the database's folder, and the report's template is
            // named as the database.
            QVERIFY(QFile::link(QFileInfo(c.file()).path(), AppPath + QStringLiteral("Templet")));
            QByteArray stored = F1BookFile::toDocument(F1Sheet(), F1FileBookTemplate);
            c.exec(QStringLiteral("insert into XT_BBMC00 (BBXH00, BBMC00, BBMB00, MBMC00, XSSJY0, QSBT00, "
                                  "QSHS00, QSLS00, SYBZ00, XSLS00) values (2, '新模板', :B, :T, "
                                  "'select 1 A from dual', 1, 3, 1, '1', 0)"),
                   {{QStringLiteral("B"), stored}, {QStringLiteral("T"), QFileInfo(c.file()).fileName()}});
            c.exec(QStringLiteral("insert into XT_XTMK00 (XTDM00, MKDM00, BBXH00) values ('G', 'BB2', 2)"));
            c.commit();
            c.remember();
            TfrmReportBuild designer;
            designer.show();
            QTreeWidgetItem *report = itemNamed(designer.TreeView1, QStringLiteral("新模板"));
            QVERIFY(report);
            designer.TreeView1->setCurrentItem(report);
            designer.F1Book1->SetTextSRC(1, 1, 1, QStringLiteral("改过"));
            c.expectRefusalIn(true);
            designer.SaveClick();
            QCOMPARE(c.value(QStringLiteral("select BBMB00 from XT_BBMC00 where BBXH00=2")).toByteArray(),
                     stored);
        } else if (place == QLatin1String("模板预览 打印所有")) {
            TemplateFixture::addTemplate(c.db(), 901, QStringLiteral("标签"), QString());
            TemplateFixture::addLabel(c.db(), 901, 1, QStringLiteral("标签"), QString(),
                                      QRect(100, 100, 1800, 100));
            c.commit();
            c.remember();
            CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
            CurrentPrinter().setOutputFileName(c.file());
            c.script.handleDialog([&](QDialog &dialog) {
                static_cast<TFrm_Tpl_Preview &>(dialog).actPrintAll->trigger();
                dialog.reject();
            });
            c.expectRefusalIn(true);
            QVERIFY(ShowTemplatePreview(901));
        } else {
            CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
            CurrentPrinter().setOutputFileName(c.file());
            c.script.handleDialog([](QDialog &dialog) {
                QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnPrint")),
                                  Qt::LeftButton);
                dialog.accept();
            });
            c.ok(); // 打印时出错！
            ShowErrorMessage(QStringLiteral("提示"), QStringLiteral("出错了"),
                             QStringLiteral("第一行\n第二行"));
        }
        const QString wrong = c.refusedAndUnchanged();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // On the database server no file of the workstation is the database: nothing is refused, a file
    // named as the embedded database is would be written like any other.
    void nothingToRefuseOnTheServer()
    {
        if (!TestServer::serverChosen())
            QSKIP("the server copy's case");
        Fixture f;
        QTemporaryDir dir;
        const QString named = dir.filePath(HisDb::defaultDatabaseFileName());
        QVERIFY(!DatabaseFiles::isOpenDatabaseFile(named));
        QString error;
        QVERIFY2(ReportRenderer::writePdf(onePage(), named, &error), qPrintable(error));
        QVERIFY(QFileInfo(named).size() > 0);
    }
};

QTEST_MAIN(TestChosenFiles)
#include "tst_chosenfiles.moc"
