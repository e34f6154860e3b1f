#pragma once

#include <QString>

#include <functional>

class QWidget;
class TfrmZIZI_DAXX00_EDIT00;
class WindowRegistry;

// Registers the asset register's windows for opening by name.
void RegisterAssetWindows(WindowRegistry &registry);

// Entry routines through which the asset windows open one another.

// A record in its modification window (the variant for records that do not depreciate when
// nonDepreciating), in the mode given, after prepare; modal. Returns the window's result.
int EditAssetRecord(qint64 record, const QString &mode, bool nonDepreciating, QWidget *parent,
                    const std::function<void(TfrmZIZI_DAXX00_EDIT00 &)> &prepare = {});

// The using departments of a record (modal); true when the list was registered and committed.
bool EditUsingDepartments(qint64 record, const QString &inUseDate, QWidget *parent);

// What the attachment list shows of its record above the lines.
struct AttachmentHeader
{
    QString card;
    QString name;
    QString specification;
    QString model;
    QString unit;
    QString department;
    QString life;
    QString status;
    QString value;
};
// The accessories of a record (modal); viewOnly hides the adding, changing and deleting buttons.
void ShowRecordAttachments(qint64 record, const AttachmentHeader &header, bool viewOnly, QWidget *parent);

// The instalment payments of a contract (modal).
void ShowContractPayments(const QString &contract, QWidget *parent);
