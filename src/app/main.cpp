#include "AssetWindows.h"
#include "Ciphers.h"
#include "HisApplication.h"
#include "HisDb.h"
#include "ServerService.h"
#include "LedgerWindows.h"
#include "MasterDataWindows.h"
#include "PrintingWindows.h"
#include "ReportFonts.h"
#include "RunApplication.h"
#include "ShellServices.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "Unit_Tpl_Preview.h"
#include "WindowRegistry.h"
#include "hisPrivate.h"

#include <QCoreApplication>
#include <QTextStream>
#include <exception>

namespace {

// The working windows of the subsystems, registered for opening by name: each subsystem adds
// its registration function here as its windows come.
void registerWindowClasses(WindowRegistry &registry)
{
    RegisterShellWindows(registry);
    RegisterPrintingWindows(registry);
    RegisterStockWindows(registry);
    RegisterMasterDataWindows(registry);
    RegisterAssetWindows(registry);
    RegisterLedgerWindows(registry);
}

// `ostrel --init-db DIR`: the demo database, its users and the workstation's files in DIR.
// `ostrel --init-db SERVICE [--empty]`: the schema on the database server, with the demo rows
// unless --empty.
int initDatabase(const QString &dir, bool empty)
{
    try {
        HisDb::install();
        HisDb::DemoPasswordForms forms;
        forms.hashUserPassword = [](qint64 employee, const QString &password) {
            return HashUserPassword(employee, password);
        };
        forms.encryptSalted = [](const QString &salt, const QString &text) {
            return EncryptSalted(salt, text);
        };
        if (ServerService::isService(dir))
            HisDb::createServerDatabase(dir, empty, forms);
        else if (empty)
            throw std::runtime_error("--empty goes with a database server's service");
        else
            HisDb::createDemoDatabase(dir, forms);
    } catch (const std::exception &e) {
        QTextStream(stderr) << "ostrel: " << QString::fromUtf8(e.what()) << '\n';
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The database tool needs no windows (and no display).
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--init-db") != 0)
            continue;
        QCoreApplication tool(argc, argv);
        const bool empty = i + 2 < argc && qstrcmp(argv[i + 2], "--empty") == 0;
        if (i + 1 >= argc || (i + 2 < argc && !empty)) {
            QTextStream(stderr) << "usage: ostrel --init-db DIR\n"
                                   "       ostrel --init-db SERVICE [--empty]\n";
            return 2;
        }
        return initDatabase(QString::fromLocal8Bit(argv[i + 1]), empty);
    }

    HisApplication app(argc, argv);
    InitSysEnvironment();
    // The windows name Windows fonts (宋体 and the like), resolved as on the printed pages.
    ReportFonts::install();
    HisDb::install();
    ShellServices.RegisterWindowClasses = registerWindowClasses;
    InstallShellServices(ShellServices);
    ShellServices.ShowTemplatePreview = [](int templateId) { ShowTemplatePreview(templateId); };
    RunApplication();
    return 0;
}
