#pragma once

#include <QString>
#include <QStringList>

// The outside parties of the equipment office: suppliers (BM_CJ0000) and external units
// (SB_WDDW00), kept by one window class on two descriptions.
namespace Party {

struct Description
{
    QString caption;
    QString table;
    QString idField;
    QString codeField;
    QString nameField;
    QString procedure;
    QString idParam;   // AD_CJID00 / AD_WDDWID
    QString codeParam; // AS_CJBH00 / AS_WDDWBH
    QString nameParam; // AS_CJMC00 / AS_WDDWMC
    // The code is never typed: the proposal stands, and the procedure numbers a new unit itself.
    bool codeReadOnly = false;
};

const Description &Suppliers();
const Description &ExternalUnits();

// The list statement: the valid rows ordered by code.
QString ListSql(const Description &party);
// The statement of the codes the proposal looks at (valid rows).
QString CodesSql(const Description &party);

// The proposed code of a new party: the largest code of digits only, plus one, at least four
// digits ("0012" gives "0013", "9999" gives "10000"); codes with other characters ("ZD0003",
// "A12") take no part; with none the proposal is "0001".
QString NextCode(const QStringList &codes);

// The countries of the country combo (trimmed GJMC00 of every row, valid or not). Raises DbError.
QStringList Countries();

} // namespace Party
