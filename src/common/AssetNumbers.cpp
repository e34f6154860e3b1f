/*
 * Works out numbers for asset records. It gets a monthly depreciation rate from AssetArithmetic,
 * warning and giving 0 when none can be computed. It asks the database for the next card number,
 * and it adds one to a numeric text while keeping its zero padding.
 */
#include "AssetNumbers.h"

#include "AssetArithmetic.h"
#include "MessageDialogs.h"
#include "NumberText.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <limits>

double GetMonthDepreciationRate(double residualRate, double years)
{
    if (const std::optional<double> rate = AssetArithmetic::monthlyRatePercent(years, residualRate))
        return *rate;
    MessageDialogs::Message m;
    m.caption = QStringLiteral("严重警告");
    m.text = QStringLiteral("系统无法计算出月折旧率的值,请核对您所输入的项目是否正确!");
    m.icon = QMessageBox::Question;
    m.buttons = QMessageBox::Ok;
    MessageDialogs::ask(m);
    return 0;
}

QString GetCardNo(const QString &assetCode)
{
    if (TextUtil::delphiTrim(assetCode).isEmpty())
        return QString();
    // A blank code has already returned, so only a real lookup needs the data module.
    if (!frmDB)
        throw std::logic_error("The data module frmDB has not been created");
    Query &query = *frmDB->qryGeneral;
    query.Close();
    query.SetSQL(QStringLiteral(" select  SP_SB_GetKPH000(:CODE) KPH000  from  dual "));
    query.setParam(QStringLiteral("CODE"), assetCode);
    query.Open();
    const QString cardNo = TextUtil::delphiTrim(query.FieldByName(QStringLiteral("KPH000")).AsString());
    query.Close();
    return cardNo;
}

QString IncNumStr(const QString &text)
{
    if (TextUtil::delphiTrim(text).isEmpty())
        return QString();
    qint64 value = 0;
    // At the largest qint64 the text comes back unchanged, because adding one would overflow.
    if (!NumberText::tryStrToInt64(text, &value) || value == std::numeric_limits<qint64>::max())
        return text;
    // The padding keeps at least the old width: "0099" becomes 100 and is padded to "0100", while
    // "999" becomes "1000", one longer.
    return QString::number(value + 1).rightJustified(text.size(), QLatin1Char('0'));
}
