// File dialogs and the embedded database's locks: listing the data folder opens none of its files,
// so the locks the engine holds stay held while another workstation works on the database, and a
// file of the open database cannot be chosen to save or open.
#include "DatabaseFiles.h"
#include "FileDialog.h"
#include "HisConnection.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "WindowActivation.h"
#include "WindowSystemKeys.h"
#include "WindowWait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process that holds a lock conflicting with a write lock over the whole file, or 0 when none
// does. Asked from another process than the engine's (this test's second workstation) so that the
// engine's own locks are seen; the descriptor opened for asking is that process's own.
qint64 lockHolder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    struct flock query = {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    query.l_start = 0;
    query.l_len = 0;
    const int rc = ::fcntl(fd, F_GETLK, &query);
    ::close(fd);
    if (rc != 0)
        return -1;
    return query.l_type == F_UNLCK ? 0 : qint64(query.l_pid);
}

// The second workstation (--workstation PATH): tells who holds the main file and the shared
// memory file ("main <pid> shm <pid>"), then adds a row of its own and goes away, as a workstation
// that reads once and quits does (the last one to close writes the log back and removes it).
int runWorkstation(const QString &path)
{
    QTextStream out(stdout);
    out << "main " << lockHolder(path) << " shm " << lockHolder(path + QStringLiteral("-shm")) << '\n';
    try {
        HisConnection db;
        db.open(path);
        db.exec(QStringLiteral("insert into T_F values(2)"));
        db.commit();
        Query rows(&db);
        rows.SetSQL(QStringLiteral("select count(*) from T_F"));
        rows.Open();
        out << "rows " << rows.Fields(0).AsInteger() << '\n';
    } catch (const DbError &e) {
        out << "failed " << e.message() << '\n';
    }
    return 0;
}

QString runSecondWorkstation(const QString &path)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--workstation"), path});
    if (!process.waitForFinished(30000))
        return QStringLiteral("the second workstation did not finish");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

qint64 inode(const QString &path)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

int rowCount(HisConnection &db)
{
    Query q(&db);
    q.SetSQL(QStringLiteral("select count(*) from T_F"));
    q.Open();
    return int(q.Fields(0).AsInteger());
}

} // namespace

class TestFileDialog : public QObject
{
    Q_OBJECT

private slots:
    // The data folder is listed in a dialog (every file's kind and icon fetched) while the
    // database is open; meanwhile another workstation works on it and quits. The engine's locks
    // are held throughout, the log and shared memory files are the same ones afterwards, and
    // both workstations' rows are there for both.
    void listingTheDataFolderKeepsTheDatabaseLocks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hisdb.sqlite"));
        HisConnection db;
        db.open(path);
        db.execScript(QStringLiteral("CREATE TABLE T_F(ID INTEGER)"));
        db.commit();
        db.exec(QStringLiteral("insert into T_F values(1)"));
        db.commit();
        const qint64 walInode = inode(path + QStringLiteral("-wal"));
        const qint64 shmInode = inode(path + QStringLiteral("-shm"));
        QVERIFY(walInode > 0 && shmInode > 0);
        const QString held = QStringLiteral("main %1 shm %1").arg(QCoreApplication::applicationPid());

        QString during;
        QStringList listed;
        MessageDialogs::Script script;
        script.handleDialog([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            QVERIFY(files);
            files->setViewMode(QFileDialog::Detail);
            auto *model = files->findChild<QFileSystemModel *>();
            QVERIFY(model);
            const QModelIndex folder = model->index(dir.path());
            // listed, with every entry's kind and icon fetched
            QTRY_VERIFY(model->rowCount(folder) >= 6);
            QTRY_VERIFY([&] {
                for (int row = 0; row < model->rowCount(folder); ++row) {
                    const QModelIndex entry = model->index(row, 0, folder);
                    if (model->data(entry.siblingAtColumn(2)).toString().isEmpty() ||
                        model->data(entry, Qt::DecorationRole).isNull())
                        return false;
                }
                return true;
            }());
            for (int row = 0; row < model->rowCount(folder); ++row)
                listed << model->fileName(model->index(row, 0, folder));
            during = runSecondWorkstation(path);
            files->reject();
        });
        QCOMPARE(FileDialog::openFileName(nullptr, QStringLiteral("打开报表"), QString(), dir.path()),
                 QString());
        listed.sort();
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("hisdb.sqlite"), QStringLiteral("hisdb.sqlite-seq"),
                              QStringLiteral("hisdb.sqlite-seq-shm"), QStringLiteral("hisdb.sqlite-seq-wal"),
                              QStringLiteral("hisdb.sqlite-shm"), QStringLiteral("hisdb.sqlite-wal")}));
        QCOMPARE(during, held + QStringLiteral("\nrows 2"));

        // this workstation sees the other's row and writes on; the next one sees everything
        QCOMPARE(rowCount(db), 2);
        db.exec(QStringLiteral("insert into T_F values(3)"));
        db.commit();
        QCOMPARE(inode(path + QStringLiteral("-wal")), walInode);
        QCOMPARE(inode(path + QStringLiteral("-shm")), shmInode);
        QCOMPARE(runSecondWorkstation(path), held + QStringLiteral("\nrows 4"));
        QCOMPARE(rowCount(db), 4);
    }

    // A file of the open database is refused where the user chooses it (the dialog stays open,
    // nothing is written); any other name is taken. The dialog starts in the documents folder,
    // not in the working folder (the data folder when the client was started in it).
    void filesOfTheOpenDatabaseCannotBeChosen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("main file") << QStringLiteral("hisdb.sqlite");
        QTest::newRow("log") << QStringLiteral("hisdb.sqlite-wal");
        QTest::newRow("shared memory") << QStringLiteral("hisdb.sqlite-shm");
        QTest::newRow("journal (not there yet)") << QStringLiteral("hisdb.sqlite-journal");
        QTest::newRow("sequence store's log") << QStringLiteral("hisdb.sqlite-seq-wal");
        QTest::newRow("link to the main file") << QStringLiteral("link.pdf");
    }

    void filesOfTheOpenDatabaseCannotBeChosen()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hisdb.sqlite"));
        QVERIFY(QFile::link(path, dir.filePath(QStringLiteral("link.pdf"))));
        const QString working = QDir::currentPath();
        QDir::setCurrent(dir.path());
        auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
        HisConnection db;
        db.open(path);
        const QString chosen = dir.filePath(name);
        QVERIFY(DatabaseFiles::isOpenDatabaseFile(chosen));

        MessageDialogs::Script script;
        QString startFolder;
        bool stayedOpen = false;
        script.handleDialog([&](QDialog &dialog) {
            auto *files = qobject_cast<QFileDialog *>(&dialog);
            QVERIFY(files);
            startFolder = files->directory().absolutePath();
            files->selectFile(chosen);
            QMetaObject::invokeMethod(files, "accept");
            stayedOpen = files->isVisible();
            files->selectFile(dir.filePath(QStringLiteral("报表.pdf")));
            QMetaObject::invokeMethod(files, "accept");
        });
        script.answer(QMessageBox::Ok);
        QCOMPARE(FileDialog::saveFileName(nullptr, QStringLiteral("存为PDF"), QStringLiteral("报表.pdf"),
                                          QStringLiteral("PDF 文件 (*.pdf)")),
                 dir.filePath(QStringLiteral("报表.pdf")));
        QVERIFY(stayedOpen);
        QCOMPARE(script.messages().size(), 1);
        QVERIFY2(script.messages().first().text.contains(QStringLiteral("数据库文件")),
                 qPrintable(script.messages().first().text));
        QCOMPARE(startFolder, QDir(FileDialog::defaultFolder()).absolutePath());
        QVERIFY(startFolder != QDir(dir.path()).absolutePath());

        // closed, the database's files are ordinary files again
        db.close();
        QVERIFY(!DatabaseFiles::isOpenDatabaseFile(chosen));
    }

    // A folder's whole path typed with no pause into the name field (系统数据备份's "数据保存为 ",
    // 存为PDF, 打印到文件 and every export) and Enter: the dialog opens that folder. The name's completer
    // opens its list under the field at the first "/" (a list that belongs to no window: the completer
    // has no parent, and the dialog is modal), and every key typed after it reaches the list and the
    // field as the toolkit gives them. Escape closes the list, and Escape again the dialog.
    void aTypedFolderOpensAndEscapeClosesTheDialog()
    {
        WatchWindows(); // as the main window has (before the first key: it sees the keys first)
        if (!WindowSystemKeys::available())
            QSKIP("keys typed through the window system: the display lane only");
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("backup")));
        const QString folder = QDir(dir.filePath(QStringLiteral("backup"))).absolutePath();
        MessageDialogs::Script script;
        script.showReal();
        QString opened;
        bool listOpen = false;
        bool closedByEscape = false;
        // (The dialog runs modally: the keys are typed from its own loop.)
        const auto typist = WindowSystemKeys::whenAFileDialogTakesKeys([&](QFileDialog *files) {
            WindowSystemKeys::typePathAhead(folder + QLatin1Char('\r'));
            WindowSystemKeys::waitForKeys();
            WindowWait::until([&] { return files->directory().absolutePath() == folder; },
                              QStringLiteral("the typed folder opened"));
            opened = files->directory().absolutePath();
            WindowSystemKeys::typeAhead(QStringLiteral("/"));
            listOpen = WindowWait::until([] { return QApplication::activePopupWidget() != nullptr; },
                                         QStringLiteral("the name completer's list open again"));
            WindowSystemKeys::keyAhead(Qt::Key_Escape);
            WindowSystemKeys::keyAhead(Qt::Key_Escape);
            WindowSystemKeys::waitForKeys();
            closedByEscape = WindowWait::until([files] { return !files->isVisible(); },
                                               QStringLiteral("the dialog closed"));
            if (files->isVisible()) // the test goes on whatever the keys did
                files->reject();
        });
        QCOMPARE(FileDialog::saveFileName(nullptr, QStringLiteral("数据保存为 "), QStringLiteral("ZIZI.DMP"),
                                          QString()),
                 QString());
        QVERIFY(listOpen);
        QCOMPARE(opened, folder);
        QVERIFY(closedByEscape);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--workstation") == 0) {
        QCoreApplication app(argc, argv);
        return runWorkstation(app.arguments().at(2));
    }
    QApplication app(argc, argv);
    TestFileDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_filedialog.moc"
