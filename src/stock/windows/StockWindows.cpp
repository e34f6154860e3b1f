/*
 * Registers every stock document window class with a WindowRegistry under a string that spells its
 * class name, so a window can later be created from that name alone. Each class comes from its own
 * UnitSB_ header included above. RegisterStockWindows adds one registration per class and does
 * nothing else. A new window therefore needs both its include here and its own registerClass line,
 * and its string should match the class spelling that callers use to open it.
 */
#include "StockWindows.h"

#include "UnitSB_BFDSH.h"
#include "UnitSB_BFDSR.h"
#include "UnitSB_CGDDY.h"
#include "UnitSB_CGJHSQ.h"
#include "UnitSB_CKDCX.h"
#include "UnitSB_CKDQR.h"
#include "UnitSB_CKDSH.h"
#include "UnitSB_CKDSH_QX.h"
#include "UnitSB_CKDSR.h"
#include "UnitSB_CKHZMXCX.h"
#include "UnitSB_BFDQR.h"
#include "UnitSB_DBDQR.h"
#include "UnitSB_BFDSH_QX.h"
#include "UnitSB_BFDCX.h"
#include "UnitSB_DBDCX.h"
#include "UnitSB_DBDLR.h"
#include "UnitSB_DBDSH.h"
#include "UnitSB_DBDSH_QX.h"
#include "UnitSB_THDQR.h"
#include "UnitSB_TKDQR.h"
#include "UnitSB_DYFKTZ.h"
#include "UnitSB_KCPD.h"
#include "UnitSB_KSWDDSH.h"
#include "UnitSB_KSWDDSQ.h"
#include "UnitSB_PDDY.h"
#include "UnitSB_PDSH.h"
#include "UnitSB_RKDCX.h"
#include "UnitSB_RKDFJ.h"
#include "UnitSB_RKDQR.h"
#include "UnitSB_RKDSH.h"
#include "UnitSB_RKDSH_QX.h"
#include "UnitSB_RKDSR.h"
#include "UnitSB_RKHZMXCX.h"
#include "UnitSB_THDCX.h"
#include "UnitSB_THDSH.h"
#include "UnitSB_TKDCX.h"
#include "UnitSB_THDSQ.h"
#include "UnitSB_TKDSH.h"
#include "UnitSB_TKDSQ.h"
#include "UnitSB_WDDCX.h"
#include "WindowRegistry.h"

// Each registerClass call ties a type, given as the template argument, to the string beside it. A
// misspelled class fails to compile, but a misspelled string still compiles and registers the
// class under that wrong name, so a caller asking for the right name would not find it. The
// registry is taken by reference, so every registration lands in the caller's own registry object.
void RegisterStockWindows(WindowRegistry &registry)
{
    // The RKD windows come first: input, review, confirmation and the QX review window. The CKD
    // group below follows the same four-step pattern under its own prefix.
    registry.registerClass<TfrmSB_RKDSR>(QStringLiteral("TfrmSB_RKDSR"));
    registry.registerClass<TfrmSB_RKDSH>(QStringLiteral("TfrmSB_RKDSH"));
    registry.registerClass<TfrmSB_RKDQR>(QStringLiteral("TfrmSB_RKDQR"));
    registry.registerClass<TfrmSB_RKDSH_QX>(QStringLiteral("TfrmSB_RKDSH_QX"));
    registry.registerClass<TfrmSB_CKDSR>(QStringLiteral("TfrmSB_CKDSR"));
    registry.registerClass<TfrmSB_CKDSH>(QStringLiteral("TfrmSB_CKDSH"));
    registry.registerClass<TfrmSB_CKDQR>(QStringLiteral("TfrmSB_CKDQR"));
    registry.registerClass<TfrmSB_CKDSH_QX>(QStringLiteral("TfrmSB_CKDSH_QX"));
    // THD and TKD pairs follow, each with SQ, SH and CX windows. Their QR windows are registered
    // further down.
    registry.registerClass<TfrmSB_THDSQ>(QStringLiteral("TfrmSB_THDSQ"));
    registry.registerClass<TfrmSB_TKDSQ>(QStringLiteral("TfrmSB_TKDSQ"));
    registry.registerClass<TfrmSB_THDSH>(QStringLiteral("TfrmSB_THDSH"));
    registry.registerClass<TfrmSB_TKDSH>(QStringLiteral("TfrmSB_TKDSH"));
    registry.registerClass<TfrmSB_THDCX>(QStringLiteral("TfrmSB_THDCX"));
    registry.registerClass<TfrmSB_TKDCX>(QStringLiteral("TfrmSB_TKDCX"));
    // CGJHSQ, CGDDY and RKDFJ stand apart from the document groups. The CX and HZMXCX query
    // windows for RKD and CKD follow them.
    registry.registerClass<TfrmSB_CGJHSQ>(QStringLiteral("TfrmSB_CGJHSQ"));
    registry.registerClass<TfrmSB_CGDDY>(QStringLiteral("TfrmSB_CGDDY"));
    registry.registerClass<TfrmSB_RKDFJ>(QStringLiteral("TfrmSB_RKDFJ"));
    registry.registerClass<TfrmSB_RKDCX>(QStringLiteral("TfrmSB_RKDCX"));
    registry.registerClass<TfrmSB_CKDCX>(QStringLiteral("TfrmSB_CKDCX"));
    registry.registerClass<TfrmSB_RKHZMXCX>(QStringLiteral("TfrmSB_RKHZMXCX"));
    registry.registerClass<TfrmSB_CKHZMXCX>(QStringLiteral("TfrmSB_CKHZMXCX"));
    registry.registerClass<TfrmSB_DYFKTZ>(QStringLiteral("TfrmSB_DYFKTZ"));
    // The BFD, KCPD, PD and DBD windows are interleaved here rather than grouped by prefix. The
    // registration order has no effect visible in this code; only the name of each registration
    // matters.
    registry.registerClass<TfrmSB_BFDSR>(QStringLiteral("TfrmSB_BFDSR"));
    registry.registerClass<TfrmSB_KCPD>(QStringLiteral("TfrmSB_KCPD"));
    registry.registerClass<TfrmSB_PDSH>(QStringLiteral("TfrmSB_PDSH"));
    registry.registerClass<TfrmSB_PDDY>(QStringLiteral("TfrmSB_PDDY"));
    registry.registerClass<TfrmSB_DBDSH>(QStringLiteral("TfrmSB_DBDSH"));
    registry.registerClass<TfrmSB_BFDSH>(QStringLiteral("TfrmSB_BFDSH"));
    registry.registerClass<TfrmSB_DBDQR>(QStringLiteral("TfrmSB_DBDQR"));
    registry.registerClass<TfrmSB_DBDCX>(QStringLiteral("TfrmSB_DBDCX"));
    registry.registerClass<TfrmSB_BFDCX>(QStringLiteral("TfrmSB_BFDCX"));
    registry.registerClass<TfrmSB_DBDSH_QX>(QStringLiteral("TfrmSB_DBDSH_QX"));
    registry.registerClass<TfrmSB_BFDSH_QX>(QStringLiteral("TfrmSB_BFDSH_QX"));
    registry.registerClass<TfrmSB_BFDQR>(QStringLiteral("TfrmSB_BFDQR"));
    registry.registerClass<TfrmSB_THDQR>(QStringLiteral("TfrmSB_THDQR"));
    registry.registerClass<TfrmSB_TKDQR>(QStringLiteral("TfrmSB_TKDQR"));
    registry.registerClass<TfrmSB_DBDLR>(QStringLiteral("TfrmSB_DBDLR"));
    registry.registerClass<TfrmSB_KSWDDSQ>(QStringLiteral("TfrmSB_KSWDDSQ"));
    registry.registerClass<TfrmSB_KSWDDSH>(QStringLiteral("TfrmSB_KSWDDSH"));
    // WDDCX is the last registration. The KSWDD pair is registered just above it.
    registry.registerClass<TfrmSB_WDDCX>(QStringLiteral("TfrmSB_WDDCX"));
}
