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
            HisDb::createDemoDatabase(args.at(initAt + 1));
        } catch (const std::exception &e) {
            QTextStream(stderr) << "ostrel: " << QString::fromUtf8(e.what()) << '\n';
            return 1;
        }
        return 0;
    }
    return 0;
}
