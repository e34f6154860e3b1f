#include "RunApplication.h"

#include "ApplicationState.h"
#include "FormatSettings.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "ShellServices.h"
#include "SingleInstance.h"
#include "UnitDB.h"
#include "UnitLogin.h"
#include "UnitLoginLog.h"
#include "UnitMain.h"
#include "TextUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTimer>
#include <memory>

namespace {

// Off unless asked for (QT_LOGGING_RULES="ostrel.startup.info=true"): the moments of start-up,
// for timing it.
Q_LOGGING_CATEGORY(lcStartup, "ostrel.startup", QtWarningMsg)

// The first bytes of every file of the embedded database engine.
const QByteArray databaseHeader("SQLite format 3\0", 16);

// A database file, or a file that belongs to one (the sequence store "<db>-seq" and the
// journals "-wal", "-shm", "-journal" beside it): never a temporary file.
bool isDatabaseFile(const QFileInfo &file)
{
    for (const char *companion : {"-seq", "-wal", "-shm", "-journal"})
        if (QFileInfo::exists(file.filePath() + QLatin1String(companion)))
            return true;
    QFile f(file.filePath());
    return f.open(QIODevice::ReadOnly) && f.read(databaseHeader.size()) == databaseHeader;
}

// Step 3: the run's date and time formats.
void setRunFormats()
{
    FormatSettings &fs = formatSettings();
    fs.shortDateFormat = QStringLiteral("YYYY.MM.DD");
    fs.longDateFormat = QStringLiteral("YYYY.MM.DD");
    fs.dateSeparator = QLatin1Char('.');
    fs.timeSeparator = QLatin1Char(':');
    fs.shortTimeFormat = QStringLiteral("HH24:MI:SS");
}

// Step 6: another copy runs and only one is allowed.
void refuseSecondCopy(const SingleInstance &instance)
{
    MessageDialogs::Message m;
    m.caption = QStringLiteral("注意");
    m.text = QStringLiteral("应用程序正在运行!");
    m.icon = QMessageBox::Information;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
    if (!instance.activateRunningCopy())
        qCWarning(lcStartup) << "The running copy did not answer";
}

// Step 9: the session after a good login. False when the program must end at once.
bool prepareSession()
{
    if (ShellServices.ApplyUserSkin)
        ShellServices.ApplyUserSkin();
    if (LoginState.AutoLogin != QLatin1String("Y")) {
        if (ShellServices.CheckPasswordExpiry && !ShellServices.CheckPasswordExpiry()) {
            // The login record and the workstation were written at login: they are closed again,
            // or the workstation would stay marked as in use.
            ExitSystemLog();
            return false;
        }
        if (ShellServices.CheckSystemMessages)
            ShellServices.CheckSystemMessages(LoginState.SystemCode);
        if (ShellServices.InitMessageTimer)
            ShellServices.InitMessageTimer();
    }
    SetDllSessionParams();
    return true;
}

void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

SingleInstance *programInstance = nullptr;

} // namespace

SingleInstance *ProgramInstance()
{
    return programInstance;
}

void SetProgramInstance(SingleInstance *instance)
{
    programInstance = instance;
}

bool EraseTempFiles(const QString &folder, const QString &patterns)
{
    QList<QRegularExpression> matchers;
    for (const QString &pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        matchers << QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(TextUtil::delphiTrim(pattern)),
            QRegularExpression::CaseInsensitiveOption);
    bool allGone = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const bool matches =
            std::any_of(matchers.cbegin(), matchers.cend(), [&entry](const QRegularExpression &m) {
                return m.match(entry.fileName()).hasMatch();
            });
        if (!matches || !entry.isFile())
            continue;
        if (isDatabaseFile(entry)) {
            qCInfo(lcStartup) << "Kept database file" << entry.filePath();
            continue;
        }
        if (!QFile::remove(entry.filePath())) {
            qCWarning(lcStartup) << "Cannot delete" << entry.filePath();
            allGone = false;
        }
    }
    return allGone;
}

void RunApplication(const QString &programFolder)
{
    qCInfo(lcStartup) << "start-up";
    EraseTempFiles(programFolder, QStringLiteral("*.DB;*.MB"));
    if (ShellServices.CheckAutoUpdate &&
        ShellServices.CheckAutoUpdate(LoginState.SystemCode, 1, programFolder))
        return;

    // Freed in reverse order: the main window and its queries before the data module and its
    // connections.
    std::unique_ptr<TfrmDB> dataModule;
    std::unique_ptr<SingleInstance> instance;
    struct ClaimGuard
    {
        ~ClaimGuard() { SetProgramInstance(nullptr); }
    } claimGuard;
    std::unique_ptr<TfrmMain> mainWindow;
    try {
        setRunFormats();
        ReadLoginIni(programFolder);
        dataModule = std::make_unique<TfrmDB>();
        frmDB = dataModule.get();

        instance = std::make_unique<SingleInstance>(SystemTitle());
        if (!instance->claim() && LoginState.AllowMultiInstance != QLatin1String("Y")) {
            refuseSecondCopy(*instance);
            return;
        }
        SetProgramInstance(instance.get());

        LoginState.LoginOK = false;
        if (lcStartup().isInfoEnabled()) // runs once the login window's loop does, i.e. it shows
            QTimer::singleShot(0, [] { qCInfo(lcStartup) << "login window shown"; });
        ExecuteLogin();
        if (LoginState.LoginOK) {
            qCInfo(lcStartup) << "login accepted";
            if (!prepareSession())
                return;
            mainWindow = std::make_unique<TfrmMain>();
            if (ShellServices.CreateWindowTabBar)
                ShellServices.CreateWindowTabBar(*mainWindow);
        }

        if (!mainWindow || ApplicationTerminated())
            return;
        // The first showing's preparation runs here, so that its failure ends the start-up.
        mainWindow->FormShow();
        mainWindow->showMaximized();
        // The login window and the messages after it are gone: nothing would give the main window
        // the keyboard under a window manager whose keyboard follows the pointer.
        bringToFront(mainWindow.get());
        qCInfo(lcStartup) << "main window shown";
        QObject::connect(instance.get(), &SingleInstance::activationRequested, mainWindow.get(),
                         [window = mainWindow.get()] { bringToFront(window); });
        QObject::connect(mainWindow.get(), &TfrmMain::FormClosed, qApp, &QCoreApplication::quit);
        if (!ApplicationTerminated())
            QApplication::exec();
    } catch (const std::exception &e) {
        ShowErrorMessage(QStringLiteral("错误"),
                         QStringLiteral("初始化失败！") + QString::fromUtf8(e.what()));
        TerminateApplication(Ending::Failed);
    }
}
