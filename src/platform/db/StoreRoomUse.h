#pragma once

#include <QString>

// A department that is a store room's (bm_sbkfb0) takes no asset into use: the books of a store room
// hold only the assets in store there. The procedures that would put an asset into use there refuse
// it in these words, and a window that would save a document doing so refuses it the same way before
// anything is written.
namespace StoreRoomUse {

// The store rooms among the departments `departments` names (bound values such as ":SYBM00", or a
// subquery), with their names (BMMC00), the lowest number first.
inline QString roomsSql(const QString &departments)
{
    return QStringLiteral("SELECT NVL(b.BMMC00, k.KFBMMC) AS BMMC00 FROM bm_sbkfb0 k, BM_BMBM00 b WHERE "
                          "b.BMBH00(+) = k.KFBMBH AND k.KFBMBH IN (%1) ORDER BY k.KFBMBH")
        .arg(departments);
}

inline QString refusal(const QString &storeRoomName)
{
    return QStringLiteral("科室“%1”是库房，不能作为使用部门：库房的账只记在库的资产").arg(storeRoomName);
}

} // namespace StoreRoomUse
