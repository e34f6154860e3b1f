#include "StockWindows.h"

#include "WindowRegistry.h"

void RegisterStockWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry);
}
