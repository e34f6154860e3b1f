#pragma once

#include <QString>

// Numbers the asset windows fill into an asset record.

// Monthly depreciation rate in percent, (1 - residualRate) / (years * 12) * 100, unrounded; the
// residual rate is a fraction (5 % is 0.05). When it cannot be computed (a service life of 0, an
// overflow) the box "系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!" is shown and the result
// is 0.
double GetMonthDepreciationRate(double residualRate, double years);

// The next card number of an asset code, from the database function SP_SB_GetKPH000 (run on
// frmDB->qryGeneral, closed afterwards), trimmed. A blank code gives "" without asking the
// database. Raises DbError.
QString GetCardNo(const QString &assetCode);

// The numeric text plus one, padded on the left with "0" to its length: "0099" gives "0100",
// "999" gives "1000". A blank text gives ""; a text that is no whole number comes back unchanged.
QString IncNumStr(const QString &text);
