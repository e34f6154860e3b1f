#include "StockDocPrint.h"

#include "HisPublic.h"

// Placeholders until the document layouts land.
void PrintReceiptDoc(const QString &id, int mode)
{
    Q_UNUSED(mode);
    ShowInfo(QStringLiteral("入库单 %1").arg(id));
}

void PrintIssueDoc(const QString &id, int mode)
{
    Q_UNUSED(mode);
    ShowInfo(QStringLiteral("出库单 %1").arg(id));
}
