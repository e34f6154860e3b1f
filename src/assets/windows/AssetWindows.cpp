#include "AssetWindows.h"

#include "MessageDialogs.h"
#include "Unit_SBGL_ghkp.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_FJGL00.h"
#include "UnitZIZI_DAXX00_FQFK00.h"
#include "UnitZIZI_DAXX00_KCJDCL.h"
#include "UnitZIZI_DAXX00_SYBM00_LIST00.h"
#include "WindowRegistry.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

void RegisterAssetWindows(WindowRegistry &registry)
{
    registry.registerClass<TfrmZIZI_DAXX00_EDIT00>(QStringLiteral("TfrmZIZI_DAXX00_EDIT00"));
    registry.registerClass<Tfrm_SBGL_ghkp>(QStringLiteral("Tfrm_SBGL_ghkp"));
    registry.registerClass<TfrmZIZI_DAXX00_EDIT01>(QStringLiteral("TfrmZIZI_DAXX00_EDIT01"));
    registry.registerClass<TfrmZIZI_DAXX00_KCJDCL>(QStringLiteral("TfrmZIZI_DAXX00_KCJDCL"));
    registry.registerClass<TfrmZIZI_DAXX00_FJGL00>(QStringLiteral("TfrmZIZI_DAXX00_FJGL00"));
    registry.registerClass<TfrmZIZI_DAXX00_FQFK00>(QStringLiteral("TfrmZIZI_DAXX00_FQFK00"));
    registry.registerClass<TfrmZIZI_DAXX00_SYBM00_LIST00>(QStringLiteral("TfrmZIZI_DAXX00_SYBM00_LIST00"));
}

int EditAssetRecord(qint64 record, const QString &mode, bool nonDepreciating, QWidget *parent,
                    const std::function<void(TfrmZIZI_DAXX00_EDIT00 &)> &prepare)
{
    std::unique_ptr<TfrmZIZI_DAXX00_EDIT00> window(nonDepreciating ? new TfrmZIZI_DAXX00_EDIT01(parent)
                                                                   : new TfrmZIZI_DAXX00_EDIT00(parent));
    window->SetMode(mode);
    window->LoadRecord(record);
    if (prepare)
        prepare(*window);
    return MessageDialogs::execDialog(*window);
}

bool EditUsingDepartments(qint64 record, const QString &inUseDate, QWidget *parent)
{
    TfrmZIZI_DAXX00_SYBM00_LIST00 window(parent);
    window.LoadDepartments(record);
    window.SetInUseDate(inUseDate);
    return MessageDialogs::execDialog(window) == QDialog::Accepted;
}

void ShowRecordAttachments(qint64 record, const AttachmentHeader &header, bool viewOnly, QWidget *parent)
{
    TfrmZIZI_DAXX00_FJGL00 window(parent);
    window.SetRecord(record);
    if (viewOnly)
        for (QPushButton *button : {window.BtnAdd, window.BtnEdit, window.BtnDelete})
            button->hide();
    window.edDAH000->setText(header.card);
    window.edZCMC00->setText(header.name);
    window.edGG0000->setText(header.specification);
    window.edXH0000->setText(header.model);
    window.edJLDW00->setText(header.unit);
    window.edSYBMMC->setText(header.department);
    window.edSYNX00->setText(header.life);
    window.edSYZT00->setText(header.status);
    window.edYZ0000->setText(header.value);
    MessageDialogs::execDialog(window);
}

void ShowContractPayments(const QString &contract, QWidget *parent)
{
    TfrmZIZI_DAXX00_FQFK00 window(parent);
    window.SetContract(contract);
    MessageDialogs::execDialog(window);
}
