/*
 * Builds the signature footer for a grid print and prints the grid with it, signed with the
 * logged-in user's name and dated by the server's clock.
 */
#include "SignedGridPrint.h"

#include "SysLogin.h"
#include "SysUserParams.h"
#include "UnitPrintGrid.h"
#include "OracleFunctions.h"

QString GridSignatureFooter(const QString &userName, const QDate &date)
{
    // Only the value "1" picks 科室负责人; any other value keeps 审核人.
    const QString signer =
        Param_WZ_YYGXH == QLatin1String("1") ? QStringLiteral("科室负责人") : QStringLiteral("审核人");
    return signer + QStringLiteral(":_________    制表人: ") + userName + QStringLiteral("   制表时间:") +
           date.toString(QStringLiteral("yyyy-MM-dd"));
}

void PrintGridSigned(const DataGrid *grid, const QString &title, const QString &subtitle)
{
    PrintGrid(grid, title, subtitle,
              GridSignatureFooter(LoginState.CurUserName, OracleFunctions::serverNow().date()), QString());
}
