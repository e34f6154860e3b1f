/*
 * Registers each master-data window class under a string equal to its class name, so the registry
 * can open the window by that name.
 */
#include "MasterDataWindows.h"

#include "UnitFrmZIZI_SBKF00_ZD0000.h"
#include "UnitSB_BMFLDY.h"
#include "UnitSB_BMLBDY.h"
#include "UnitSB_XMSBDY.h"
#include "UnitZIZI_BZFL00_ZD0000.h"
#include "UnitZIZI_CGML00_ZD0000.h"
#include "UnitZIZI_CJ0000_ZD0000.h"
#include "UnitZIZI_SCCJWH.h"
#include "UnitZIZI_WDDW00_ZD0000.h"
#include "UnitZIZI_ZCLB00_ZD0000.h"
#include "UnitZIZI_ZCPM00_YLZD00.h"
#include "UnitZIZI_ZCPM00_ZD0000.h"
#include "UnitZIZI_ZCPM00_ZD0000_EDIT.h"
#include "WindowRegistry.h"

// Windows are opened by these exact strings, capitals included, as in TFrmZIZI_SBKF00_ZD0000, so
// renaming a class means renaming its string too. A name that is not registered is reported by the
// main window instead of being opened. Each class is registered once.
void RegisterMasterDataWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmZIZI_ZCLB00_ZD0000>(QStringLiteral("TfrmZIZI_ZCLB00_ZD0000"));
    registry.registerClass<TfrmZIZI_CJ0000_ZD0000>(QStringLiteral("TfrmZIZI_CJ0000_ZD0000"));
    registry.registerClass<TfrmZIZI_WDDW00_ZD0000>(QStringLiteral("TfrmZIZI_WDDW00_ZD0000"));
    registry.registerClass<TfrmZIZI_ZCPM00_ZD0000>(QStringLiteral("TfrmZIZI_ZCPM00_ZD0000"));
    registry.registerClass<TfrmZIZI_ZCPM00_YLZD00>(QStringLiteral("TfrmZIZI_ZCPM00_YLZD00"));
    registry.registerClass<TfrmZIZI_ZCPM00_ZD0000_EDIT>(QStringLiteral("TfrmZIZI_ZCPM00_ZD0000_EDIT"));
    registry.registerClass<TfrmZIZI_BZFL00_ZD0000>(QStringLiteral("TfrmZIZI_BZFL00_ZD0000"));
    registry.registerClass<TfrmZIZI_SCCJWH>(QStringLiteral("TfrmZIZI_SCCJWH"));
    registry.registerClass<TFrmZIZI_SBKF00_ZD0000>(QStringLiteral("TFrmZIZI_SBKF00_ZD0000"));
    registry.registerClass<TfrmZIZI_CGML00_ZD0000>(QStringLiteral("TfrmZIZI_CGML00_ZD0000"));
    registry.registerClass<TfrmSB_XMSBDY>(QStringLiteral("TfrmSB_XMSBDY"));
    registry.registerClass<TfrmSB_BMLBDY>(QStringLiteral("TfrmSB_BMLBDY"));
    registry.registerClass<TfrmSB_BMFLDY>(QStringLiteral("TfrmSB_BMFLDY"));
}
