#include "Ciphers.h"
#include "HisDb.h"

#include <QApplication>
#include <QTextStream>
#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int initAt = args.indexOf(QStringLiteral("--init-db"));
    if (initAt >= 0) {
        if (initAt + 1 >= args.size()) {
            QTextStream(stderr) << "usage: ostrel --init-db DIR\n";
            return 2;
        }
        try {
            HisDb::install();
            HisDb::DemoPasswordForms forms;
            forms.hashUserPassword = [](qint64 employee, const QString &password) {
                return HashUserPassword(employee, password);
            };
            forms.encryptSalted = [](const QString &salt, const QString &text) {
                return EncryptSalted(salt, text);
            };
            HisDb::createDemoDatabase(args.at(initAt + 1), forms);
        } catch (const std::exception &e) {
            QTextStream(stderr) << "ostrel: " << QString::fromUtf8(e.what()) << '\n';
            return 1;
        }
        return 0;
    }
    return 0;
}
