#pragma once

#include "DepartmentListRules.h"
#include "QueryCondition.h"

#include <QString>
#include <QVariantHash>

#include <functional>
#include <optional>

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

// The using departments of a record (modal), as its record window edits them: the list shows
// *departments when it holds one (edited earlier and not saved yet), else the record's. True after
// OK, with the checked list in *departments; nothing is written (the record's save registers it).
// viewOnly only shows the list.
bool EditUsingDepartments(qint64 record, const QString &inUseDate, bool viewOnly,
                          std::optional<QList<DepartmentListRules::Row>> *departments, QWidget *parent);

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

// What the event hub hands an event window of a record: its list row (column -> value) and, for a
// value change, the months already depreciated.
struct AssetEventRecord
{
    QVariantHash row;
    int monthsDepreciated = 0;
};
// The event window of the hub's mode for the record, filled from its row and shown modally
// ("资产使用处理", "资产停用处理", "资产维修处理", "质量等级调整", "折旧方法调整", "资产处置处理",
// "增值、销减处理"; the modification and attachment windows through EditAssetRecord and
// ShowRecordAttachments). Returns the window's result: Accepted when the hub should refresh.
int ShowAssetEvent(const QString &mode, const AssetEventRecord &record, QWidget *parent);

// The asset query's condition dialog (modal); true with its conditions on the alias x after OK.
bool AskAssetConditions(QWidget *parent, QueryConditions *conditions);

// A listed disposal in the disposal window captioned "资产处置处理-修改", filled from its row of the
// disposal query (the record's and the scrap row's columns); modal. Returns the window's result.
int EditDisposal(const QVariantHash &row, QWidget *parent);
