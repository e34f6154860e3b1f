#pragma once

class WindowRegistry;

// The windows of the report framework that the main window opens by name: the report designer
// (TfrmReportBuild) and the integrated reports (TFrmBB_FORM).
void RegisterPrintingWindows(WindowRegistry &registry);
