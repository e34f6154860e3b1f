#include "StockWindows.h"

#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDSR.h"
#include "WindowRegistry.h"

void RegisterStockWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmSB_RKDSR>(QStringLiteral("TfrmSB_RKDSR"));
    registry.registerClass<TfrmSB_CKDSR>(QStringLiteral("TfrmSB_CKDSR"));
}
