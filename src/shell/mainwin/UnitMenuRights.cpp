#include "UnitMenuRights.h"

#include "DbError.h"
#include "FileLookup.h"
#include "NumberText.h"
#include "Query.h"
#include "ShellServices.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcMenus, "ostrel.shell.menus")

const QString reportsCaption = QStringLiteral("报表");
const QString integratedReportsCaption = QStringLiteral("集成报表");
const QString publicCaption = QStringLiteral("公共");
const QString databaseSwitchCaption = QStringLiteral("正式库与查询库相互切换");

struct ModuleRow
{
    QString code;         // MKDM00
    QString internalName; // MKNBMC
    QString externalName; // MKWBMC
    QString typeName;     // F_TYPENAME of a print-template module
};

std::vector<ModuleRow> readModules(const QString &sql, const QVariantHash &params, bool withType = false)
{
    Query &query = GeneralQuery();
    query.SetSQL(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        query.setParam(it.key(), it.value());
    query.Open();
    std::vector<ModuleRow> rows;
    for (query.First(); !query.Eof(); query.Next()) {
        ModuleRow row;
        row.code = query.FieldByName(QStringLiteral("MKDM00")).AsString();
        if (query.FindField(QStringLiteral("MKNBMC")))
            row.internalName = query.FieldByName(QStringLiteral("MKNBMC")).AsString();
        row.externalName = query.FieldByName(QStringLiteral("MKWBMC")).AsString();
        if (withType)
            row.typeName = query.FieldByName(QStringLiteral("F_TYPENAME")).AsString();
        rows.push_back(row);
    }
    query.Close();
    return rows;
}

// The user's modules of a system: every one for the super user, else those granted to him that
// are not switched off.
std::vector<ModuleRow> readUserModules(const QString &systemCode, const QString &grantSystemCode)
{
    return readModules(
        QStringLiteral(" select MKDM00,MKNBMC,MKWBMC from XT_XTMK00 A where XTDM00=:XTDM00 and (( "
                       ":YGBH00= 0) or (BZ0000<>'0'"
                       " and exists(select 1 from VW_XT_YHMKQX where MKDM00=A.MKDM00 and YGBH00=:YGBH00 "
                       "and XTDM00=:GRANTXTDM))) "),
        {{QStringLiteral("XTDM00"), systemCode},
         {QStringLiteral("YGBH00"), LoginState.CurUserID},
         {QStringLiteral("GRANTXTDM"), grantSystemCode}});
}

// The number after "$" in a module code; 0 when there is none.
int tagOf(const QString &code)
{
    const int dollar = code.indexOf(QLatin1Char('$'));
    int tag = 0;
    if (dollar < 0 || !NumberText::tryStrToInt(code.mid(dollar + 1), &tag))
        return 0;
    return tag;
}

// An action's name up to the first "(" or, without one, the first "&".
QString moduleNameOf(const QAction *action)
{
    const QString name = action->objectName();
    int cut = name.indexOf(QLatin1Char('('));
    if (cut < 0)
        cut = name.indexOf(QLatin1Char('&'));
    return cut < 0 ? name : name.left(cut);
}

QMenu *firstTopMenuContaining(TfrmMain &main, const QString &text)
{
    for (QMenu *menu : main.TopMenus())
        if (menu->title().contains(text))
            return menu;
    return nullptr;
}

// A new top-level menu before the last two (the window and help menus).
QMenu *insertTopMenu(TfrmMain &main, const QString &caption)
{
    const QList<QAction *> entries = main.MMenu->actions();
    QAction *before = entries.size() >= 2 ? entries.at(entries.size() - 2) : nullptr;
    auto *menu = new QMenu(caption, main.MMenu);
    menu->setSeparatorsCollapsible(false);
    main.MMenu->insertMenu(before, menu);
    return menu;
}

QMenu *addSubmenu(QMenu *parent, const QString &caption)
{
    QMenu *menu = parent->addMenu(caption);
    menu->setSeparatorsCollapsible(false);
    return menu;
}

QAction *addEntry(QMenu *menu, const QString &caption, TfrmMain &main,
                  const std::function<void(QAction &)> &onClick)
{
    QAction *entry = menu->addAction(caption);
    QObject::connect(entry, &QAction::triggered, &main, [entry, onClick] { onClick(*entry); });
    return entry;
}

bool hasEntryContaining(const QMenu *menu, const QString &text)
{
    for (const QAction *entry : menu->actions())
        if (entry->text().contains(text))
            return true;
    return false;
}

// Step 1: the picture beside the program file, named as the program with the extension ".jpg".
void loadBackground(TfrmMain &main)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString picture =
        FileLookup::findInFolder(program.path(), program.completeBaseName() + QStringLiteral(".jpg"));
    if (QFileInfo::exists(picture) && !main.img_bk.load(picture))
        qCWarning(lcMenus) << "Cannot read the background picture" << picture;
    main.CopyBackground();
}

// Steps 2 to 4: the actions of the user's modules; returns the captions of his template modules.
QSet<QString> enableUserActions(TfrmMain &main)
{
    const std::vector<ModuleRow> modules = readUserModules(LoginState.SystemCode, LoginState.SystemCode);
    QSet<QString> held;
    for (const ModuleRow &row : modules)
        held << TextUtil::delphiTrim(row.internalName).toUpper();
    for (QAction *action : main.Actions())
        action->setEnabled(held.contains(moduleNameOf(action).toUpper()));

    QSet<QString> reportCaptions;
    for (const ModuleRow &row : modules)
        if (TextUtil::delphiTrim(row.internalName) == QLatin1String("REPORT"))
            reportCaptions << TextUtil::delphiTrim(row.externalName);
    return reportCaptions;
}

// The menu of a template type: a top-level menu whose caption contains the type name, else the
// first entry of the second level that contains it, in the last top-level menu that has one.
QMenu *findTypeMenu(TfrmMain &main, const QString &typeName)
{
    if (QMenu *top = firstTopMenuContaining(main, typeName))
        return top;
    QAction *found = nullptr;
    for (QMenu *top : main.TopMenus()) {
        for (QAction *entry : top->actions()) {
            if (!entry->isSeparator() && entry->text().contains(typeName)) {
                found = entry;
                break;
            }
        }
    }
    if (!found)
        return nullptr;
    if (!found->menu()) {
        // The entry takes the template entries as its submenu.
        auto *menu = new QMenu(found->text(), &main);
        menu->setSeparatorsCollapsible(false);
        found->setMenu(menu);
    }
    return found->menu();
}

// Step 5: the entries of the print templates the system has, enabled where the user holds them.
void addTemplateEntries(TfrmMain &main, const QSet<QString> &reportCaptions)
{
    std::vector<ModuleRow> rows;
    try {
        rows = readModules(
            QStringLiteral(
                "select MKDM00,MKWBMC,C.F_TYPENAME from XT_XTMK00 A,T_CTLTEMP B,T_TEMPTYPE C "
                "where A.MKDM00 like :XTDM00||'$%' and A.XTDM00=:XTDM00 "
                "and trim(A.MKDM00)=:XTDM00||'$'||trim(B.F_TEMPID) AND TRIM(A.XTDM00)=TRIM(B.F_SYSID) "
                "AND B.F_TEMPTYPE=C.F_TYPEID AND B.F_SYSID=C.F_SYSID AND BZ0000<>'0' "
                "ORDER BY B.F_TEMPTYPE,A.MKDM00"),
            {{QStringLiteral("XTDM00"), LoginState.SystemCode}}, true);
    } catch (const DbError &e) {
        // The templates are an extra: without them the menus are complete all the same.
        qCWarning(lcMenus) << "Print-template entries left out:" << e.message();
        return;
    }
    if (rows.empty())
        return;

    QMenu *reports = firstTopMenuContaining(main, reportsCaption);
    if (reports)
        reports->addSeparator();
    else
        reports = insertTopMenu(main, reportsCaption);

    QMenu *typeMenu = nullptr;
    QString previousType;
    bool first = true;
    for (const ModuleRow &row : rows) {
        if (first || row.typeName != previousType) {
            typeMenu = findTypeMenu(main, row.typeName);
            if (!typeMenu)
                typeMenu = addSubmenu(reports, row.typeName);
            previousType = row.typeName;
            first = false;
        }
        const bool granted = reportCaptions.contains(row.externalName);
        bool exists = false;
        for (QAction *entry : typeMenu->actions()) {
            if (entry->text() == row.externalName) {
                entry->setEnabled(granted);
                exists = true;
            }
        }
        if (!exists) {
            QAction *entry = addEntry(typeMenu, row.externalName, main, RunReportMenu);
            entry->setData(tagOf(row.code));
            entry->setEnabled(granted);
        }
    }
}

// Step 6: the integrated-report entry when the user may run one.
void addIntegratedReportEntry(TfrmMain &main)
{
    Query &query = GeneralQuery();
    query.SetSQL(QStringLiteral(
        "select count(*)  from XT_XTMK00 A,BB_FR3BB0 B,BB_MBLX00 C where  A.XTDM00='0' and "
        "trim(A.MKDM00)='0@'||trim(B.BBID00) AND B.ZT0000='0' AND B.MBLX00=C.MBLX00 AND ((:YGBH00= 0) or "
        "(BZ0000<>'0' and exists(select 1 from VW_XT_YHMKQX where MKDM00=A.MKDM00 and YGBH00=:YGBH00 and "
        "XTDM00='0 '))) "));
    query.setParam(QStringLiteral("YGBH00"), LoginState.CurUserID);
    query.Open();
    const qint64 count = query.Fields(0).AsInteger();
    query.Close();
    if (count <= 0)
        return;
    auto openReports = [&main](QAction &) { main.OpenFormByName(QStringLiteral("FrmBB_FORM")); };
    if (QMenu *reports = firstTopMenuContaining(main, reportsCaption)) {
        if (!hasEntryContaining(reports, integratedReportsCaption)) {
            reports->addSeparator();
            addEntry(reports, integratedReportsCaption, main, openReports);
        }
        return;
    }
    addEntry(insertTopMenu(main, reportsCaption), integratedReportsCaption, main, openReports);
}

// Step 7: the message viewer and the skins in every help menu.
void addHelpEntries(TfrmMain &main)
{
    for (QMenu *help : main.TopMenus()) {
        if (!help->title().contains(QStringLiteral("帮助")))
            continue;
        if (!hasEntryContaining(help, QStringLiteral("消息查询"))) {
            help->addSeparator();
            addEntry(help, QStringLiteral("消息查询"), main,
                     [&main](QAction &) { main.OpenModal(QStringLiteral("TFrmXT_Message")); });
        }
        if (!hasEntryContaining(help, QStringLiteral("系统换肤"))) {
            help->addSeparator();
            addEntry(help, QStringLiteral("系统换肤"), main,
                     [&main](QAction &) { main.OpenModal(QStringLiteral("TfrmSetSkin")); });
        }
    }
}

// Steps 8 and 9: the public modules, enabled where the user holds them.
void addPublicModules(TfrmMain &main)
{
    const std::vector<ModuleRow> all =
        readModules(QStringLiteral(" select MKDM00,MKNBMC,MKWBMC from XT_XTMK00 where XTDM00='+' "), {});
    if (!all.empty()) {
        QMenu *menu = firstTopMenuContaining(main, publicCaption);
        if (menu)
            menu->addSeparator();
        else
            menu = insertTopMenu(main, QStringLiteral("公共模块"));
        for (const ModuleRow &row : all) {
            bool exists = false;
            for (const QAction *entry : menu->actions())
                exists = exists || entry->text() == row.externalName;
            if (exists)
                continue;
            QAction *entry = addEntry(menu, row.externalName, main, [&main](QAction &clicked) {
                if (clicked.text() == databaseSwitchCaption)
                    main.OpenModal(QStringLiteral("TFrmZSKYCXKQH"));
                else
                    RunPublicModule(clicked);
            });
            entry->setObjectName(row.internalName);
            entry->setData(tagOf(row.code));
        }
    }

    const std::vector<ModuleRow> granted = readUserModules(QStringLiteral("+"), QStringLiteral("+ "));
    for (QMenu *menu : main.TopMenus()) {
        if (!menu->title().contains(publicCaption))
            continue;
        for (QAction *entry : menu->actions())
            entry->setEnabled(false);
        for (const ModuleRow &row : granted) {
            for (QAction *entry : menu->actions()) {
                if (entry->objectName() == row.internalName) {
                    entry->setEnabled(true);
                    menu->menuAction()->setEnabled(true);
                }
            }
        }
    }
}

// Every entry, menu, action and toolbar button shows: a hidden action reads as unavailable,
// whatever it was given, so the steps below work on shown ones and the last steps hide again.
void showAll(const QList<QAction *> &entries)
{
    for (QAction *entry : entries) {
        entry->setVisible(true);
        if (QMenu *sub = entry->menu())
            showAll(sub->actions());
    }
}

void showEverything(TfrmMain &main)
{
    showAll(main.Actions());
    showAll(main.ToolBar1->actions());
    showAll(main.MMenu->actions());
}

bool anyEnabled(const QMenu *menu)
{
    for (const QAction *entry : menu->actions())
        if (entry->isEnabled())
            return true;
    return false;
}

// Step 10: a submenu without an available entry is unavailable, and so is a top-level menu.
// Availability is worked out afresh each time, so that a menu closed for one user opens again for
// the next one who holds its modules.
void tidyMenus(TfrmMain &main)
{
    const QList<QAction *> governed = main.Actions();
    for (QMenu *top : main.TopMenus()) {
        for (QAction *entry : top->actions()) {
            QMenu *sub = entry->menu();
            if (!sub)
                continue;
            const bool available = anyEnabled(sub);
            if (governed.contains(entry)) {
                if (!available)
                    entry->setEnabled(false); // the action itself: only taken away
                continue;
            }
            const auto *governing =
                qobject_cast<QAction *>(entry->property(GoverningActionProperty).value<QObject *>());
            entry->setEnabled(available && (!governing || governing->isEnabled()));
        }
        top->menuAction()->setEnabled(anyEnabled(top));
    }
}

// Step 11 for one menu level: a separator is visible when an available entry lies between it and
// the previous separator (or the beginning); any other entry when it is available.
void applyLevelVisibility(QMenu *menu)
{
    bool availableSinceSeparator = false;
    for (QAction *entry : menu->actions()) {
        if (entry->isSeparator()) {
            entry->setVisible(availableSinceSeparator);
            availableSinceSeparator = false;
            continue;
        }
        entry->setVisible(entry->isEnabled());
        availableSinceSeparator = availableSinceSeparator || entry->isEnabled();
    }
}

void applyVisibility(TfrmMain &main)
{
    for (QMenu *top : main.TopMenus()) {
        top->menuAction()->setVisible(top->menuAction()->isEnabled());
        applyLevelVisibility(top);
        HideStraySeparators(top);
        for (QAction *entry : top->actions())
            if (QMenu *sub = entry->menu()) {
                applyLevelVisibility(sub);
                HideStraySeparators(sub);
            }
    }
    for (QAction *button : main.ToolBar1->actions())
        button->setVisible(button->isEnabled());
    HideStraySeparators(main.ToolBar1);
}

} // namespace

void HideStraySeparators(QWidget *menuOrToolBar)
{
    QAction *lastShown = nullptr;
    for (QAction *entry : menuOrToolBar->actions()) {
        if (!entry->isVisible())
            continue;
        if (entry->isSeparator() && (!lastShown || lastShown->isSeparator())) {
            entry->setVisible(false);
            continue;
        }
        lastShown = entry;
    }
    if (lastShown && lastShown->isSeparator())
        lastShown->setVisible(false);
}

void BuildMenuByRights(TfrmMain &main)
{
    showEverything(main);
    loadBackground(main);
    const QSet<QString> reportCaptions = enableUserActions(main);
    addTemplateEntries(main, reportCaptions);
    addIntegratedReportEntry(main);
    addHelpEntries(main);
    addPublicModules(main);
    tidyMenus(main);
    applyVisibility(main);
}

void RunReportMenu(const QAction &entry)
{
    const int templateId = entry.data().toInt();
    if (templateId <= 0)
        return;
    if (!ShellServices.ShowTemplatePreview) {
        qCWarning(lcMenus) << "No template preview in this build for template" << templateId;
        return;
    }
    ShellServices.ShowTemplatePreview(templateId);
}

void RunPublicModule(const QAction &entry)
{
    qCInfo(lcMenus) << "Public module" << entry.objectName() << "is not part of this program";
}
