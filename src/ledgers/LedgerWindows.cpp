#include "LedgerWindows.h"

#include "InputEditBDE.h"
#include "UnitMain.h"
#include "UnitZIZI_GDZCMX_INFO00.h"
#include "UnitZIZI_ZBGL00_ZCMXZ0.h"
#include "UnitZIZI_ZHEJIU_COMPUTE.h"
#include "WindowRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>

void RegisterLedgerWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmZIZI_ZHEJIU_COMPUTE>(QStringLiteral("TfrmZIZI_ZHEJIU_COMPUTE"));
    registry.registerClass<TfrmZIZI_ZBGL00_ZCMXZ0>(QStringLiteral("TfrmZIZI_ZBGL00_ZCMXZ0"));
    registry.registerClass<TfrmZIZI_GDZCMX_INFO00>(QStringLiteral("TfrmZIZI_GDZCMX_INFO00"));
    registry.registerClass<TfrmZIZI_GDZCMX_BFINF0>(QStringLiteral("TfrmZIZI_GDZCMX_BFINF0"));
}

namespace {

void preset(TfrmZIZI_ZBGL00_ZCMXZ0 &ledger, const LedgerPreset &p)
{
    ledger.SetLedgerMode(QStringLiteral("分科账"));
    ledger.edZCDM00->setText(p.asset);
    ledger.edGG0000->setEditText(p.specification);
    ledger.edXH0000->setEditText(p.model);
    ledger.edKSMC00->setText(p.department);
    ledger.ckByRQ->setChecked(true);
    ledger.ckByRQClick();
    ledger.edFromDate->setDate(p.from);
    ledger.edToDate->setDate(p.to);
    ledger.BtnQueryClick();
}

} // namespace

QWidget *OpenDepartmentLedger(const LedgerPreset &p)
{
    if (frmMain && frmMain->Registry().isRegistered(QStringLiteral("TfrmZIZI_ZBGL00_ZCMXZ0")))
        return frmMain->OpenChild(QStringLiteral("TfrmZIZI_ZBGL00_ZCMXZ0"), [&p](QWidget *window) {
            preset(*static_cast<TfrmZIZI_ZBGL00_ZCMXZ0 *>(window), p);
        });
    auto *ledger = new TfrmZIZI_ZBGL00_ZCMXZ0;
    preset(*ledger, p);
    ledger->show();
    return ledger;
}

QWidget *OpenChangeLines(const ChangeLinesRequest &request)
{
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
    if (inMain)
        frmMain->ShowChild(window);
    else
        window->show();
    return window;
}
