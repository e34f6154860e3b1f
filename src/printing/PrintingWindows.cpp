/*
 * Registers the report designer and integrated-report windows under their class names, so the main
 * window can open them.
 */
#include "PrintingWindows.h"

#include "UnitBB_FORM.h"
#include "UnitReportBuild.h"
#include "WindowRegistry.h"

void RegisterPrintingWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmReportBuild>(QStringLiteral("TfrmReportBuild"));
    registry.registerClass<TFrmBB_FORM>(QStringLiteral("TFrmBB_FORM"));
}
