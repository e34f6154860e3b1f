/*
 * Fills the window registry by calling each subsystem's registration in turn, starting with the
 * shell windows and ending with the ledger windows.
 */
#include "AllWindows.h"

#include "AssetWindows.h"
#include "LedgerWindows.h"
#include "MasterDataWindows.h"
#include "PrintingWindows.h"
#include "ShellWindows.h"
#include "StockWindows.h"
#include "WindowRegistry.h"

void RegisterAllWindows(WindowRegistry &registry)
{
    RegisterShellWindows(registry);
    RegisterPrintingWindows(registry);
    RegisterStockWindows(registry);
    RegisterMasterDataWindows(registry);
    RegisterAssetWindows(registry);
    RegisterLedgerWindows(registry);
}
