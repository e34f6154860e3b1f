#include "LedgerWindows.h"

#include "UnitZIZI_ZHEJIU_COMPUTE.h"
#include "WindowRegistry.h"

void RegisterLedgerWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmZIZI_ZHEJIU_COMPUTE>(QStringLiteral("TfrmZIZI_ZHEJIU_COMPUTE"));
}
