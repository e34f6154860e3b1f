/*
 * Registers the ledger, summary and fund windows with the registry by their class names and
 * installs the change-lines opener. Two openers build windows from outside. OpenDepartmentLedger
 * opens the ledger as a 分科账, preset with an asset, department and period, and runs its query.
 * OpenChangeLines fills the change-lines window and shows it only when it found lines. Each uses
 * the main window's child when its class is registered there, and otherwise creates a standalone
 * window.
 */
#include "LedgerWindows.h"

#include "InputEditBDE.h"
#include "UnitMain.h"
#include "UnitZIZI_DATA00.h"
#include "UnitZIZI_DAXX00_ZJMXBB.h"
#include "UnitZIZI_FBZ000_PM0000.h"
#include "UnitZIZI_GDZCMX_INFO00.h"
#include "UnitZIZI_ReportShells.h"
#include "UnitZIZI_ZBGL00_FKFBZ.h"
#include "UnitZIZI_ZBGL00_FLZ000.h"
#include "UnitZIZI_PMHZB0_RBB000.h"
#include "UnitZIZI_XGJJ00_RBB000.h"
#include "UnitZIZI_XGJJFK_RBB000.h"
#include "UnitZIZI_YJTJ00.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"
#include "UnitZIZI_ZHEJIU_COMPUTE.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

void RegisterLedgerWindows(WindowRegistry &registry)
{
    // Registering the windows also points ChangeLines at OpenChangeLines.
    InstallChangeLinesOpener();
    registry.registerClass<TfrmZIZI_ZHEJIU_COMPUTE>(QStringLiteral("TfrmZIZI_ZHEJIU_COMPUTE"));
    registry.registerClass<TfrmZIZI_ZBGL00_ZCMXZ0>(QStringLiteral("TfrmZIZI_ZBGL00_ZCMXZ0"));
    registry.registerClass<TfrmZIZI_GDZCMX_INFO00>(QStringLiteral("TfrmZIZI_GDZCMX_INFO00"));
    registry.registerClass<TfrmZIZI_GDZCMX_BFINF0>(QStringLiteral("TfrmZIZI_GDZCMX_BFINF0"));
    registry.registerClass<TfrmZIZI_ZBGL00_FLZ000>(QStringLiteral("TfrmZIZI_ZBGL00_FLZ000"));
    registry.registerClass<TfrmZIZI_ZBGL00_FKFBZ>(QStringLiteral("TfrmZIZI_ZBGL00_FKFBZ"));
    registry.registerClass<TfrmZIZI_ZBGL00_FLFBZ>(QStringLiteral("TfrmZIZI_ZBGL00_FLFBZ"));
    registry.registerClass<TfrmZIZI_ZBGL00_FKFBZ_HZ>(QStringLiteral("TfrmZIZI_ZBGL00_FKFBZ_HZ"));
    registry.registerClass<TfrmZIZI_KCGL_ZCKC00>(QStringLiteral("TfrmZIZI_KCGL_ZCKC00"));
    registry.registerClass<TfrmZIZI_FBZ000_PM0000>(QStringLiteral("TfrmZIZI_FBZ000_PM0000"));
    registry.registerClass<TfrmZIZI_FBZ000_KS0000>(QStringLiteral("TfrmZIZI_FBZ000_KS0000"));
    registry.registerClass<TfrmZIZI_DAXX00_ZJMXBB>(QStringLiteral("TfrmZIZI_DAXX00_ZJMXBB"));
    registry.registerClass<TfrmZIZI_DAXX00_HZMXBB>(QStringLiteral("TfrmZIZI_DAXX00_HZMXBB"));
    // the windows laid out without work of their own
    registry.registerClass<TfrmZIZI_ZJTZDZ_RBB000>(QStringLiteral("TfrmZIZI_ZJTZDZ_RBB000"));
    registry.registerClass<TfrmZIZI_CGZXQK_RBB000>(QStringLiteral("TfrmZIZI_CGZXQK_RBB000"));
    registry.registerClass<TfrmZIZI_DATA00_Up0000>(QStringLiteral("TfrmZIZI_DATA00_Up0000"));
    registry.registerClass<TfrmZIZI_DATA00_Down00>(QStringLiteral("TfrmZIZI_DATA00_Down00"));
    registry.registerClass<TfrmZIZI_DATA00_SJZL00>(QStringLiteral("TfrmZIZI_DATA00_SJZL00"));
    registry.registerClass<TFrmZIZI_sjbf>(QStringLiteral("TFrmZIZI_sjbf"));
    // the increase and decrease summaries
    registry.registerClass<TfrmZIZI_PMHZB0_RBB000>(QStringLiteral("TfrmZIZI_PMHZB0_RBB000"));
    registry.registerClass<TfrmZIZI_XGJJFK_RBB000>(QStringLiteral("TfrmZIZI_XGJJFK_RBB000"));
    registry.registerClass<TfrmZIZI_KUICUN_RBB000>(QStringLiteral("TfrmZIZI_KUICUN_RBB000"));
    registry.registerClass<TfrmZIZI_YJTJ00>(QStringLiteral("TfrmZIZI_YJTJ00"));
    // the fund summary and the month-end closing
    registry.registerClass<TfrmZIZI_XGJJ00_RBB000>(QStringLiteral("TfrmZIZI_XGJJ00_RBB000"));
}

namespace {

void preset(TfrmZIZI_ZBGL00_ZCMXZ0 &ledger, const LedgerPreset &p)
{
    // The mode is set before the fields are filled, and the query runs last on the preset
    // conditions.
    ledger.SetLedgerMode(QStringLiteral("分科账"));
    ledger.edZCDM00->setText(p.asset);
    ledger.edGG0000->setEditText(p.specification);
    ledger.edXH0000->setEditText(p.model);
    ledger.edKSMC00->setText(p.department);
    ledger.ckByRQ->setChecked(true);
    // ckByRQClick is called directly after setChecked, because changing the check in code does not
    // emit clicked.
    ledger.ckByRQClick();
    ledger.edFromDate->setDate(p.from);
    ledger.edToDate->setDate(p.to);
    ledger.BtnQueryClick();
}

} // namespace

QWidget *OpenDepartmentLedger(const LedgerPreset &p)
{
    // A null main window or an unregistered class falls back to a standalone window; otherwise the
    // preset is applied through OpenChild's callback on the child it opens.
    if (frmMain && frmMain->Registry().isRegistered(QStringLiteral("TfrmZIZI_ZBGL00_ZCMXZ0")))
        return frmMain->OpenChild(QStringLiteral("TfrmZIZI_ZBGL00_ZCMXZ0"), [&p](QWidget *window) {
            preset(*static_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(window), p);
        });
    // The standalone ledger has no parent and is shown on its own.
    auto *ledger = new TfrmZIZI_ZBGL00_ZCMXZ0;
    preset(*ledger, p);
    ledger->show();
    return ledger;
}

QWidget *OpenChangeLines(const ChangeLinesRequest &request)
{
    // Scrapping lines use TfrmZIZI_GDZCMX_BFINF0, handled through a TfrmZIZI_GDZCMX_INFO00
    // pointer.
    const QString className =
        request.scrap ? QStringLiteral("TfrmZIZI_GDZCMX_BFINF0") : QStringLiteral("TfrmZIZI_GDZCMX_INFO00");
    const bool inMain = frmMain && frmMain->Registry().isRegistered(className);
    TfrmZIZI_GDZCMX_INFO00 *window = nullptr;
    if (inMain)
        window = qobject_cast<TfrmZIZI_GDZCMX_INFO00 *>(frmMain->CreateChild(className));
    else if (request.scrap)
        window = new TfrmZIZI_GDZCMX_BFINF0;
    else
        window = new TfrmZIZI_GDZCMX_INFO00;
    if (!window)
        return nullptr;
    // The captions, name and period must be set before ShowDetails, which runs on the window as
    // filled.
    window->Label1->setText(request.nameCaption);
    window->edGDZCMC->setText(request.name);
    window->edFromRQ->setText(request.fromDate);
    window->edFromSJ->setText(request.fromTime);
    window->edToRQ00->setText(request.toDate);
    window->edToSJ00->setText(request.toTime);
    window->qrlbBZ0000->setText(request.columnLabel);
    // A window that found nothing is discarded here, never shown: no caller holds a freed window.
    if (!window->ShowDetails(request.conditions)) {
        delete window;
        return nullptr;
    }
    // A window from the main window is shown as its child; a standalone one is shown by itself.
    if (inMain)
        frmMain->ShowChild(window);
    else
        window->show();
    return window;
}

void InstallChangeLinesOpener()
{
    ChangeLines::SetOpener(&OpenChangeLines);
}
