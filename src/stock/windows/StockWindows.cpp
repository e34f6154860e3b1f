#include "StockWindows.h"

#include "UnitSB_CKDQR.h"
#include "UnitSB_CKDSH.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_RKDQR.h"
#include "UnitSB_RKDSH.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitSB_RKDSR.h"
#include "WindowRegistry.h"

void RegisterStockWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmSB_RKDSR>(QStringLiteral("TfrmSB_RKDSR"));
    registry.registerClass<TfrmSB_RKDSH>(QStringLiteral("TfrmSB_RKDSH"));
    registry.registerClass<TfrmSB_RKDQR>(QStringLiteral("TfrmSB_RKDQR"));
    registry.registerClass<TfrmSB_RKDSH_QX>(QStringLiteral("TfrmSB_RKDSH_QX"));
    registry.registerClass<TfrmSB_CKDSR>(QStringLiteral("TfrmSB_CKDSR"));
    registry.registerClass<TfrmSB_CKDSH>(QStringLiteral("TfrmSB_CKDSH"));
    registry.registerClass<TfrmSB_CKDQR>(QStringLiteral("TfrmSB_CKDQR"));
    registry.registerClass<TfrmSB_CKDSH_QX>(QStringLiteral("TfrmSB_CKDSH_QX"));
}
