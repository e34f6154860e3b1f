// The menus, the actions and the toolbar of the main window, as designed. Entries that name an
// action are governed by the user's module rights (BuildMenuByRights); the others are plain
// entries, available whenever their menu is.

#include "UnitMain.h"

#include "RunProgram.h"
#include "SysUserParams.h"
#include "UnitMenuRights.h"

#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

using Handler = std::function<void()>;
using Prepare = std::function<void(QWidget *)>;

// Turns a UTF-8 literal into a QString. The captions and modes in this file are Chinese literals,
// so a Latin-1 conversion would garble them.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Calls a method that a window class of another subsystem declares Q_INVOKABLE with one text
// argument (SetMode, SetLedgerMode, SetDictKind).
Prepare callWith(const char *method, const char *argument)
{
    // Only the two literal pointers are captured, so the prepare function stays valid after
    // CreateMenus returns. DirectConnection makes the call run at once on the window before it is
    // shown. A class without that invokable method ends the opening with a std::logic_error naming
    // the class and method.
    return [method, argument](QWidget *window) {
        // The QString made by text() lives until the end of this full expression, which covers the
        // synchronous call.
        if (!QMetaObject::invokeMethod(window, method, Qt::DirectConnection, Q_ARG(QString, text(argument))))
            throw std::logic_error(
                QStringLiteral("%1 has no method %2")
                    .arg(QLatin1String(window->metaObject()->className()), QLatin1String(method))
                    .toStdString());
    };
}

} // namespace

// Must run before CreateToolBar: the toolbar looks up S_SDXT, S_Exit and the governed actions by
// the names that AddAction registers here. The helper lambdas only build handlers; no window is
// opened until an entry is triggered.
void TfrmMain::CreateMenus()
{
    // --- how entries open their windows ---
    auto byName = [this](const char *name) -> Handler {
        // The name is resolved only on triggering, so OpenFormByName decides then whether to show
        // an open window or create "T" + name.
        return [this, name] { OpenFormByName(text(name)); };
    };
    // The prepare function is copied into the handler. An empty one makes OpenChild just create
    // and show the window.
    auto direct = [this](const char *className, Prepare prepare = {}) -> Handler {
        return [this, className, prepare] { OpenChild(text(className), prepare); };
    };
    // Opens a separate top-level window that stays over the main window, not a child window.
    auto own = [this](const char *className) -> Handler {
        return [this, className] { OpenWindow(text(className)); };
    };
    // The dialog's result is dropped; these entries only show the modal window.
    auto modal = [this](const char *className) -> Handler {
        return [this, className] { OpenModal(text(className)); };
    };
    // A window already open with the first argument as its caption is reused. Entries with the
    // same class but different captions therefore get separate windows, as the ledger entries do.
    auto byCaption = [this](const char *caption, const char *className, Prepare prepare = {}) -> Handler {
        return [this, caption, className, prepare] {
            OpenChildByCaption(text(caption), text(className), prepare);
        };
    };
    // With the kind's confirmation step on, the review entry opens the second-step window.
    auto reviewEntry = [this](int kind, const char *ifConfirmed, const char *otherwise) -> Handler {
        // The switch is read each time the entry is triggered, not when the menu is built, so a
        // changed SB_RKDQR value applies at once. Example: kind 0 with Param_SB_RKDQR_List[0] ==
        // "Y" opens frmSB_RKDQR, otherwise frmSB_RKDSH.
        return [this, kind, ifConfirmed, otherwise] {
            OpenFormByName(text(Param_SB_RKDQR_List[kind] == QLatin1String("Y") ? ifConfirmed : otherwise));
        };
    };
    // These helpers capture direct and byCaption by reference, which is fine because they run only
    // inside CreateMenus. The handlers they return hold their own copies.
    auto dictionary = [&](const char *kind) {
        return direct("TfrmZIZI_ZCLB00_ZD0000", callWith("SetDictKind", kind));
    };
    // The caption is the lookup key for reuse and may differ from the menu text. For example,
    // "附件信息处理" looks for "附件情况处理".
    auto hub = [&](const char *caption, const char *mode) {
        return byCaption(caption, "TfrmZIZI_DAXX00_ZHCL00", callWith("SetMode", mode));
    };
    auto storeAssets = [&](const char *caption, const char *mode) {
        return byCaption(caption, "TfrmZIZI_DAXX00_KCJDCL", callWith("SetMode", mode));
    };
    auto ledger = [&](const char *caption, const char *mode) {
        return byCaption(caption, "TfrmZIZI_ZBGL00_ZCMXZ0", callWith("SetLedgerMode", mode));
    };

    // --- kinds of entries ---
    auto top = [this](const char *caption) { return MMenu->addMenu(text(caption)); };
    // The action belongs to the action list under its module name, which lets BuildMenuByRights
    // enable it by rights. The menu only shows it, and the same QAction can also stand in the
    // toolbar.
    auto governed = [this](QMenu *menu, const char *name, const char *caption, const Handler &handler) {
        QAction *action = AddAction(text(name), text(caption), handler);
        menu->addAction(action);
        return action;
    };
    // A plain entry is not in the action list, so module rights never change it. It depends only
    // on its menu being available.
    auto plain = [this](QMenu *menu, const char *caption, const Handler &handler) {
        QAction *entry = menu->addAction(text(caption));
        // An empty handler would throw std::bad_function_call if it were invoked, so nothing is
        // connected and the entry does nothing.
        if (handler)
            connect(entry, &QAction::triggered, this, handler);
        return entry;
    };
    // Entries switched off in the design: never available.
    auto switchedOff = [&](QMenu *menu, const char *caption) { plain(menu, caption, {})->setEnabled(false); };
    // A submenu whose entry follows a governing action, which does nothing itself.
    auto governedSubmenu = [this](QMenu *menu, const char *name, const char *caption) {
        // The governing action has no handler and exists only to receive rights. Its enabled state
        // is mirrored onto the submenu's entry, but only on changes, so the submenu starts enabled
        // until the action's state changes. The property lets the visibility pass find the
        // governing action.
        QAction *action = AddAction(text(name), text(caption), {});
        QMenu *sub = menu->addMenu(text(caption));
        sub->menuAction()->setProperty(GoverningActionProperty, QVariant::fromValue<QObject *>(action));
        connect(action, &QAction::enabledChanged, sub->menuAction(), &QAction::setEnabled);
        return sub;
    };

    // --- 系统 ---
    QMenu *system = top("系统(&U)  ");
    // The entry is checkable and starts checked because the toolbar starts shown. S_XSKJFSExecute
    // toggles it.
    QAction *shortcuts = governed(system, "S_XSKJFS", "显示快捷方式", [this] { S_XSKJFSExecute(); });
    shortcuts->setCheckable(true);
    shortcuts->setChecked(true);
    system->addSeparator();
    QMenu *init = governedSubmenu(system, "S_XTCSH", "系统初始化");
    plain(init, "资产类别字典表", dictionary("0"));
    plain(init, "统计分类字典表", dictionary("1"));
    plain(init, "资产品名编码", byName("frmZIZI_ZCPM00_YLZD00"));
    plain(init, "标准分类字典表", byName("frmZIZI_BZFL00_ZD0000"));
    plain(init, "资产品名字典表", byName("frmZIZI_ZCPM00_ZD0000"));
    plain(init, "供货单位字典表", direct("TfrmZIZI_CJ0000_ZD0000"));
    governed(init, "G_SCCJWH", "生产厂家字典表", byName("frmZIZI_SCCJWH"));
    governed(init, "S_WDDWZD", "外调单位字典", direct("TfrmZIZI_WDDW00_ZD0000"));
    plain(init, "国家字典表", dictionary("2"));
    plain(init, "增减方式字典表", dictionary("A"));
    plain(init, "入库类型字典表", dictionary("30"));
    plain(init, "出库类型字典表", dictionary("31"));
    plain(init, "退货类型字典表", dictionary("32"));
    plain(init, "退库类型字典表", dictionary("33"));
    governed(init, "S_WDLXZD", "外调类型字典", dictionary("36"));
    plain(init, "计量单位字典表", dictionary("4"));
    plain(init, "付款方式字典表", dictionary("5"));
    plain(init, "经济用途字典表", dictionary("6"));
    plain(init, "使用状态字典表", dictionary("7"));
    plain(init, "完好情况字典表", dictionary("C"));
    plain(init, "折旧方法字典表", dictionary("8"));
    plain(init, "采购类别字典表", dictionary("B"));
    plain(init, "处置方式字典表", dictionary("D"));
    plain(init, "上报部门类别字典表", dictionary("35"));
    plain(init, "设备库房字典", direct("TFrmZIZI_SBKF00_ZD0000"));
    init->addSeparator();
    plain(init, "采购品名字典表", direct("TfrmZIZI_CGML00_ZD0000"));
    plain(init, "设备项目对应", direct("TfrmSB_XMSBDY"))->setShortcut(QKeySequence(Qt::Key_F8));
    plain(init, "上报部门类别对应", byName("frmSB_BMLBDY"));
    plain(init, "科室分类定义维护", byName("frmSB_BMFLDY"));
    // Same mechanism as the initialisation submenu: the whole submenu follows the rights of
    // S_DATA.
    QMenu *data = governedSubmenu(system, "S_DATA", "系统数据管理");
    plain(data, "数据上传", modal("TfrmZIZI_DATA00_Up0000"));
    plain(data, "数据接收", modal("TfrmZIZI_DATA00_Down00"));
    data->addSeparator();
    // Has no handler, so triggering it does nothing.
    plain(data, "备份与恢复", {});
    data->addSeparator();
    plain(data, "数据整理", direct("TfrmZIZI_DATA00_SJZL00"));
    governed(system, "S_Options", "系统参数设置", modal("TfrmOptions"));
    governed(system, "S_XTBF", "系统数据备份", direct("TFrmZIZI_sjbf"));
    system->addSeparator();
    plain(system, "修改用户口令(&P)", [this] { ShowChangePasswd(); });
    plain(system, "暂时锁定系统", [this] {
        ShowLockSystem();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // The S_ZX action is registered for rights lookup, while the menu shows a plain entry calling
    // the same method. Change of user therefore stays reachable whatever the rights.
    AddAction(QStringLiteral("S_ZX"), text("系统注销"), [this] { S_ZXExecute(); });
    plain(system, "系统注销", [this] { S_ZXExecute(); });
    system->addSeparator();
    // close() goes through closeEvent, so leaving the program takes the same path as closing the
    // window.
    plain(system, "退出(&X)", [this] { close(); });
    // S_SDXT and S_Exit are in no menu. They exist so the toolbar table can place them by name.
    AddAction(QStringLiteral("S_SDXT"), text("暂时锁定系统"), [this] { ShowLockSystem(); });
    AddAction(QStringLiteral("S_Exit"), text("退出 "), [this] { close(); });

    // --- 计划 ---
    QMenu *plan = top("计划(&Y)  ");
    governed(plan, "R_CGDSQ", "采购单输入", byName("frmSB_CGJHSQ"));
    switchedOff(plan, "采购单审核");
    switchedOff(plan, "采购单汇总");
    switchedOff(plan, "年度采购单输入");
    switchedOff(plan, "年度采购单审核");
    switchedOff(plan, "申领单输入");
    switchedOff(plan, "申领单审核");

    // --- 入库 ---
    QMenu *in = top("入库(&R)  ");
    governed(in, "R_RKDSR", "入库单输入", byName("frmSB_RKDSR"));
    governed(in, "R_RKDQR", "入库单确认", byName("frmSB_RKDSH"));
    // The kind index follows Param_SB_RKDQR_List: 0 receipt, 2 return to store, 1 issue, 3 return
    // to supplier, 4 transfer, 5 scrapping. The confirmation entry always opens the *SH window,
    // and the review entry switches between *QR and *SH.
    governed(in, "R_RKDSH", "入库单审核", reviewEntry(0, "frmSB_RKDQR", "frmSB_RKDSH"));
    in->addSeparator();
    governed(in, "C_TKDSQ", "退库单输入", byName("frmSB_TKDSQ"));
    governed(in, "C_TKDQR", "退库单确认", byName("frmSB_TKDSH"));
    governed(in, "C_TKDSH", "退库单审核", reviewEntry(2, "frmSB_TKDQR", "frmSB_TKDSH"));
    in->addSeparator();
    governed(in, "R_QXRKDSH", "取消入库单审核", byName("frmSB_RKDSH_QX"));

    // --- 出库 ---
    QMenu *out = top("出库(&C)  ");
    governed(out, "C_CKDSR", "出库单输入", byName("frmSB_CKDSR"));
    governed(out, "C_CKDQR", "出库单确认", byName("frmSB_CKDSH"));
    governed(out, "C_CKDSH", "出库单审核", reviewEntry(1, "frmSB_CKDQR", "frmSB_CKDSH"));
    out->addSeparator();
    governed(out, "R_THDSQ", "退货单输入", byName("frmSB_THDSQ"));
    governed(out, "R_THDQR", "退货单确认", byName("frmSB_THDSH"));
    governed(out, "R_THDSH", "退货单审核", reviewEntry(3, "frmSB_THDQR", "frmSB_THDSH"));
    out->addSeparator();
    governed(out, "C_DBDSR", "调拨单输入", byName("frmSB_DBDLR"));
    governed(out, "C_DBDQR", "调拨单确认", byName("frmSB_DBDSH"));
    governed(out, "C_DBDSH", "调拨单审核", reviewEntry(4, "frmSB_DBDQR", "frmSB_DBDSH"));
    out->addSeparator();
    governed(out, "C_BFDSR", "报废单输入", byName("frmSB_BFDSR"));
    governed(out, "C_BFDQR", "报废单确认", byName("frmSB_BFDSH"));
    governed(out, "C_BFDSH", "报废单审核", reviewEntry(5, "frmSB_BFDQR", "frmSB_BFDSH"));
    out->addSeparator();
    // The designed caption ends in a line break, which a menu entry here would show as a second line.
    governed(out, "C_WDDSQ", "外调单申请", byName("frmSB_KSWDDSQ"));
    governed(out, "C_WDDSH", "外调单审核", byName("frmSB_KSWDDSH"));
    out->addSeparator();
    governed(out, "C_QXCKDSH", "取消出库单审核", byName("frmSB_CKDSH_QX"));
    governed(out, "C_QXDBDSH", "取消调拨单审核", byName("frmSB_DBDSH_QX"));
    governed(out, "C_QXBFDSH", "取消报废单审核", byName("frmSB_BFDSH_QX"));

    // --- 盘点, 账簿 and 综合 have no separators: they disappear for a user without their modules ---
    QMenu *stocktake = top("盘点(&K)  ");
    governed(stocktake, "K_PDDY", "盘点打印", byName("frmSB_PDDY"));
    governed(stocktake, "K_PDDJ", "盘点登记", byName("frmSB_KCPD"));
    governed(stocktake, "K_PDSH", "盘点审核", byName("frmSB_PDSH"));

    // --- 账簿 ---
    QMenu *books = top("账簿(&J)  ");
    governed(books, "Z_ZJJS", "固定资产折旧计算", modal("TfrmZIZI_ZHEJIU_COMPUTE"));
    // All three ledger entries open one class. SetLedgerMode receives the last argument, and reuse
    // is decided by the first.
    governed(books, "Z_TZ", "固定资产台账", ledger("固定资产台账", "台账"));
    governed(books, "Z_MXZ", "固定资产分类帐", ledger("固定资产分类账", "分类账"));
    governed(books, "Z_KSMXZ", "固定资产明细账（分科）", ledger("固定资产明细账（分科）", "分科账"));
    governed(books, "Z_PMFBZ", "固定资产分布账（按品名）",
             byCaption("固定资产分布账（按品名）", "TfrmZIZI_FBZ000_PM0000"));
    governed(books, "Z_KSFBZ", "固定资产分布账（按科室）",
             byCaption("固定资产分布账（按科室）", "TfrmZIZI_FBZ000_KS0000"));
    governed(books, "Z_MXFLZ", "固定资产明细分类账",
             byCaption("固定资产明细分类账", "TfrmZIZI_ZBGL00_FLZ000"));

    // --- 综合 ---
    QMenu *assets = top("综合(&Z)  ");
    governed(assets, "G_ZJJD", "直接建档处理", modal("TfrmZIZI_DAXX00_INFO01"));
    // Opens as a window of its own, freed when closed. Each triggering creates a new one.
    governed(assets, "S_DAGH", "档案更换卡片", own("Tfrm_SBGL_ghkp"));
    governed(assets, "G_KUZCJD", "库存信息修改", storeAssets("库存信息修改", "库存资产修改"));
    governed(assets, "G_JBXXXG", "在用信息修改", hub("在用信息修改", "在用资产修改"));
    governed(assets, "G_FJGL", "附件信息处理", hub("附件情况处理", "资产附件处理"));
    governed(assets, "G_FQFKCL", "付款情况处理", storeAssets("付款情况处理", "分期付款处理"));
    governed(assets, "G_SYCL", "使用情况处理", hub("使用情况处理", "资产使用处理"));
    governed(assets, "G_WXCL", "维修情况处理", hub("维修情况处理", "资产维修处理"));
    governed(assets, "G_TYCL", "停用情况处理", hub("停用情况处理", "资产停用处理"));
    governed(assets, "G_ZLDJTZ", "质量等级调整", hub("质量等级调整", "质量等级调整"));
    governed(assets, "G_ZJFFTZ", "折旧方法调整", hub("折旧方法调整", "折旧方法调整"));
    governed(assets, "G_CZCL", "处置情况处理", hub("处置情况处理", "资产处置处理"));
    governed(assets, "G_ZJZCL", "增减值情况处理", hub("增减值情况处理", "增值、销减处理"));
    governed(assets, "G_XGKSBGR", "修改科室保管人", direct("TfrmZIZI_DAXX00_XGKSBG"));
    governed(assets, "Z_FKTZDY", "付款通知打印", byName("frmSB_DYFKTZ"));

    // --- 报表 ---
    QMenu *reports = top("报表(&B)  ");
    governed(reports, "B_JTXGJJ", "计提修购基金汇总表", direct("TfrmZIZI_XGJJ00_RBB000"));
    governed(reports, "B_ZCZJ", "固定资产增减汇总表", direct("TfrmZIZI_PMHZB0_RBB000"));
    governed(reports, "B_ZCYZJ", "固定资产增减汇总月报表", direct("TfrmZIZI_YJTJ00"));
    governed(reports, "B_ZCZJMX", "固定资产增减明细表", direct("TfrmZIZI_DAXX00_ZJMXBB"));
    governed(reports, "B_ZCZJFK", "固定资产分科增减汇总表", direct("TfrmZIZI_XGJJFK_RBB000"));
    governed(reports, "B_ZCHZMX", "固定资产汇总明细表", direct("TfrmZIZI_DAXX00_HZMXBB"));
    governed(reports, "B_KCZCBDB", "库存固定资产变动表", direct("TfrmZIZI_KUICUN_RBB000"));
    governed(reports, "B_ZCLYHZ", "固定资产领用汇总表", direct("TfrmZIZI_DAXX00_LYBB00"));
    governed(reports, "B_ZCJSHZ", "固定资产减少汇总表", direct("TfrmZIZI_DAXX00_JSBB00"));
    governed(reports, "B_ZCBFHZ", "固定资产报废汇总表", direct("TfrmZIZI_DAXX00_BFHZ00"));
    plain(reports, "固定资产采购执行表", direct("TfrmZIZI_CGZXQK_RBB000"));
    switchedOff(reports, "固定资产盘点表");
    switchedOff(reports, "资产折旧调整对照表(暂不考虑)");
    switchedOff(reports, "固定资产变动表(暂时不考虑)");
    // The disabled separator stays in the menu because separators here are not collapsible.
    reports->addSeparator()->setEnabled(false);
    governed(reports, "B_ZDYBB", "自定义报表", direct("TfrmReportBuild"));

    // --- 查询 ---
    QMenu *queries = top("查询(&S)  ");
    governed(queries, "T_RKDCX", "入库单查询", byName("frmSB_RKDCX"));
    governed(queries, "T_CKDCX", "出库单查询", byName("frmSB_CKDCX"));
    governed(queries, "T_THDCX", "退货单查询", byName("frmSB_THDCX"));
    governed(queries, "T_TKDCX", "退库单查询", byName("frmSB_TKDCX"));
    governed(queries, "T_DBDCX", "调拨单查询", byName("frmSB_DBDCX"));
    governed(queries, "T_BFDCX", "报废单查询", byName("frmSB_BFDCX"));
    governed(queries, "T_WDDCX", "外调单查询", byName("frmSB_WDDCX"));
    queries->addSeparator();
    governed(queries, "T_RKHZMXCX", "入库汇总明细查询", byName("frmSB_RKHZMXCX"));
    governed(queries, "T_CKHZMXCX", "出库汇总明细查询", byName("frmSB_CKHZMXCX"));
    queries->addSeparator();
    governed(queries, "S_ZCKCCX", "资产库存查询", direct("TfrmZIZI_KCGL_ZCKC00"));
    governed(queries, "T_MXCX", "资产信息查询", direct("TfrmZIZI_DAXX00_DETAIL"));
    // This entry calls a method rather than a fixed window, because the class it opens depends on
    // Param_WZ_YYGXH.
    governed(queries, "T_MXCX_KS", "资产信息查询(科室)", [this] { T_MXCX_KSExecute(); });
    governed(queries, "T_HZCX_KS", "资产信息汇总查询(科室)", byName("frmZIZI_ZBGL00_FKFBZ_HZ"));
    queries->addSeparator();
    governed(queries, "T_ZJCX", "折旧情况查询", direct("TfrmZIZI_DAXX00_ZJQKCX"));
    governed(queries, "T_FJCX", "附件情况查询", direct("TfrmZIZI_DAXX00_FJQKTJ"));
    governed(queries, "T_FQCX", "付款情况查询", direct("TfrmZIZI_DAXX00_FQFKQK"));
    governed(queries, "T_SYCX", "使用情况查询", direct("TfrmZIZI_DAXX00_SYQKTJ"));
    governed(queries, "T_WXCX", "维修情况查询", direct("TfrmZIZI_DAXX00_WXQKTJ"));
    governed(queries, "T_ZKCX", "转科情况查询", direct("TfrmZIZI_DAXX00_DBQKTJ"));
    governed(queries, "T_TYCX", "停用情况查询", direct("TfrmZIZI_DAXX00_TYQKTJ"));
    governed(queries, "T_CZCX", "处置情况查询", direct("TfrmZIZI_DAXX00_BFQKTJ"));
    governed(queries, "T_ZJFFCX", "折旧调整查询", direct("TfrmZIZI_DAXX00_ZJFFCX"));
    governed(queries, "T_ZJZCX", "增减值情况查询", direct("TfrmZIZI_DAXX00_YZBDTJ"));
    queries->addSeparator();
    governed(queries, "T_ZCTJ", "在用资产信息统计", direct("TfrmZIZI_ZBGL00_FLFBZ"));
    governed(queries, "T_ZCMXTJ", "在用资产明细统计", direct("TfrmZIZI_ZBGL00_FKFBZ"));

    // --- 窗口 ---
    m_windowMenu = top("窗口(&W)  ");
    // The window menu's fixed entries come first; RebuildWindowList appends the list of open
    // windows after them.
    plain(m_windowMenu, "平    铺", [this] { MdiArea->tileSubWindows(); });
    plain(m_windowMenu, "重    叠", [this] { MdiArea->cascadeSubWindows(); });
    plain(m_windowMenu, "关闭所有窗口", [this] { CloseAllChildren(); });
    // The window list is rebuilt each time the menu opens, so it always matches the current child
    // windows and the active one.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TfrmMain::RebuildWindowList);

    // --- 帮助 ---
    QMenu *help = top("帮助(&H)  ");
    // Starts the calculator through RunProgram. The program name is fixed here.
    plain(help, "计算器...", [] { RunProgram(QStringLiteral("calc.exe"), QString(), QString(), 1); });
    switchedOff(help, "辅助查询工具...");
    help->addSeparator();
    plain(help, "关于...", modal("TfrmAbout"));

    // The designed menus show every separator, one after another included.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->setSeparatorsCollapsible(false);
}

// Requires CreateMenus to have run: each named action is dereferenced without a check, and
// Action() returns nullptr for an unknown name.
void TfrmMain::CreateToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    // The bar cannot be dragged, and buttons show their captions only.
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // A null action marks a separator. A null hint leaves the action's own tooltip and status tip
    // unchanged.
    const struct
    {
        const char *action;
        const char *hint;
    } buttons[] = {
        {"S_SDXT", nullptr},        {nullptr, nullptr},
        {"R_RKDSR", "入库单输入"},  {"C_CKDSR", "出库单输入"},
        {"C_DBDSR", "调拨单输入"},  {nullptr, nullptr},
        {"G_ZJJD", "直接建档处理"}, {"G_JBXXXG", "基本信息修改"},
        {"G_FJGL", "资产附件处理"}, {"G_ZJZCL", "资产增减值处理"},
        {"G_CZCL", "资产处置处理"}, {nullptr, nullptr},
        {"T_MXCX", "资产信息查询"}, {nullptr, nullptr},
        {"S_Exit", nullptr},        {nullptr, nullptr},
    };
    for (const auto &b : buttons) {
        if (!b.action) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction *action = Action(QLatin1String(b.action));
        // The hint is set on the shared QAction, so the menu entry of that action shows the same
        // status tip.
        if (b.hint) {
            action->setToolTip(text(b.hint));
            action->setStatusTip(text(b.hint));
        }
        // The button is the same QAction as the menu entry, so rights that enable or disable it
        // affect both places.
        ToolBar1->addAction(action);
    }
}

// With Param_WZ_YYGXH equal to "1", a new TfrmZIZI_ZBGL00_FKFBZ child window is created in
// department mode. Any other value opens frmZIZI_DAXX00_DETAIL_KS by name, which reuses an open
// window of that name.
void TfrmMain::T_MXCX_KSExecute()
{
    if (Param_WZ_YYGXH == QLatin1String("1"))
        // the department restriction follows the window's mode, not its caption
        OpenChild(QStringLiteral("TfrmZIZI_ZBGL00_FKFBZ"), [](QWidget *window) {
            // The title and the property are set in the prepare step, before the window is shown.
            window->setWindowTitle(QStringLiteral("资产信息查询(科室)"));
            window->setProperty("DepartmentMode", true);
        });
    else
        OpenFormByName(QStringLiteral("frmZIZI_DAXX00_DETAIL_KS"));
}

// Deletes the previous list entries and appends one entry per child window after a separator,
// numbered from 1. For example, the third window becomes "&3 " plus its title, with a check on the
// active one.
void TfrmMain::RebuildWindowList()
{
    // Deleting a QAction removes it from the menu, so the fixed entries are left untouched.
    qDeleteAll(m_windowListEntries);
    m_windowListEntries.clear();
    const QList<QWidget *> windows = ChildWindows();
    // With no child windows, not even the separator is added, so the menu shows only its fixed
    // entries.
    if (windows.isEmpty())
        return;
    // The separator is kept in the list so the next rebuild deletes it along with the entries.
    m_windowListEntries << m_windowMenu->addSeparator();
    // May be null when no child window is active, in which case no entry is checked.
    QMdiSubWindow *active = MdiArea->activeSubWindow();
    int number = 0;
    for (QWidget *window : windows) {
        QAction *entry =
            m_windowMenu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()));
        entry->setCheckable(true);
        entry->setChecked(active && active->widget() == window);
        // The window pointer is captured as it was when the menu opened; the next opening rebuilds
        // the entries from the current windows.
        connect(entry, &QAction::triggered, this, [this, window] { BringForward(window); });
        m_windowListEntries << entry;
    }
}
