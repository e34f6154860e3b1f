#pragma once

#include "BoundStatement.h"

#include <QString>
#include <QVariant>

// The statements of the stock asset window: the receipts that match the filter, the records of
// a receipt with their manufacturer and supplier, and a record's accessory lines. Every filter
// value is bound.
namespace StoreAssetRules {

struct Filter
{
    QString number;    // 入库单号
    QString type;      // 入库类型 (name)
    QString store;     // 仓库名称
    QString buyer;     // 采购员 (name)
    QString acceptor;  // 验收员
    QString keeper;    // 保管员
    QString invoice;   // 发票号
    QString contract;  // 合同号
    QString assetName; // 资产名称
    QString supplier;  // 供货单位 (name)
};

// Receipts of every store, posted or not, with the names behind their people, type and store.
BoundStatement receiptStatement(const Filter &filter);
// The records of a receipt, records voided by a cancelled posting left out.
BoundStatement recordsStatement(const QVariant &receipt);
// The accessory lines of a record.
BoundStatement accessoriesStatement(const QVariant &record);

} // namespace StoreAssetRules
