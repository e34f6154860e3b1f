/*
 * Registers the asset windows by class name and provides the modal entry routines through which
 * they open one another. Each routine builds its window, fills it from its arguments or from a
 * list row, shows it with MessageDialogs::execDialog and returns or uses that result.
 * ShowAssetEvent picks one event window from the mode string and fills it through fillCard and
 * fill. These match line edits by object name, so a window without a named edit simply skips that
 * column. EditDisposal fills the disposal window from a disposal query row and sets the globals
 * DisposalEditMethod and DisposalEditID before showing it.
 */
#include "AssetWindows.h"

#include "DateRoutines.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MessageDialogs.h"
#include "Money.h"
#include "Query.h"
#include "TextUtil.h"
#include "UnitZIZI_DAXX00_BFHZ00.h"
#include "UnitZIZI_DAXX00_ADCL00.h"
#include "UnitZIZI_DAXX00_BAOFEI.h"
#include "UnitZIZI_DAXX00_CIR001.h"
#include "UnitZIZI_DAXX00_DETAIL.h"
#include "UnitZIZI_DAXX00_ZJQKCX.h"
#include "EventQueryForm.h"
#include "UnitZIZI_DAXX00_BFQKTJ.h"
#include "UnitZIZI_DAXX00_SYQK00.h"
#include "UnitZIZI_DAXX00_TYQK00.h"
#include "UnitZIZI_DAXX00_WX0000.h"
#include "UnitZIZI_DAXX00_ZHCL00.h"
#include "UnitZIZI_DAXX00_ZLDJTZ.h"
#include "Unit_SBGL_ghkp.h"
#include "UnitZIZI_DAXX00_EDIT00.h"
#include "UnitZIZI_DAXX00_FJGL00.h"
#include "UnitZIZI_DAXX00_FQFK00.h"
#include "UnitZIZI_DAXX00_INFO01.h"
#include "UnitZIZI_DAXX00_KCJDCL.h"
#include "UnitZIZI_DAXX00_SYBM00_LIST00.h"
#include "UnitZIZI_DAXX00_XGKSBG.h"
#include "WindowRegistry.h"

#include "InputEditBDE.h"
#include "OracleFunctions.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// Each key string equals its class name, so a rename of a class has to change its key here as
// well.
void RegisterAssetWindows(WindowRegistry &registry)
{
    // the category cross-tabs
    registry.registerClass<TfrmZIZI_DAXX00_BFHZ00>(QStringLiteral("TfrmZIZI_DAXX00_BFHZ00"));
    registry.registerClass<TfrmZIZI_DAXX00_LYBB00>(QStringLiteral("TfrmZIZI_DAXX00_LYBB00"));
    registry.registerClass<TfrmZIZI_DAXX00_JSBB00>(QStringLiteral("TfrmZIZI_DAXX00_JSBB00"));
    registry.registerClass<TfrmZIZI_DAXX00_EDIT00>(QStringLiteral("TfrmZIZI_DAXX00_EDIT00"));
    registry.registerClass<Tfrm_SBGL_ghkp>(QStringLiteral("Tfrm_SBGL_ghkp"));
    registry.registerClass<TfrmZIZI_DAXX00_EDIT01>(QStringLiteral("TfrmZIZI_DAXX00_EDIT01"));
    registry.registerClass<TfrmZIZI_DAXX00_KCJDCL>(QStringLiteral("TfrmZIZI_DAXX00_KCJDCL"));
    registry.registerClass<TfrmZIZI_DAXX00_ZHCL00>(QStringLiteral("TfrmZIZI_DAXX00_ZHCL00"));
    registry.registerClass<TfrmZIZI_DAXX00_FJGL00>(QStringLiteral("TfrmZIZI_DAXX00_FJGL00"));
    registry.registerClass<TfrmZIZI_DAXX00_FQFK00>(QStringLiteral("TfrmZIZI_DAXX00_FQFK00"));
    registry.registerClass<TfrmZIZI_DAXX00_SYBM00_LIST00>(QStringLiteral("TfrmZIZI_DAXX00_SYBM00_LIST00"));
    // the asset queries
    registry.registerClass<TfrmZIZI_DAXX00_DETAIL>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL"));
    registry.registerClass<TfrmZIZI_DAXX00_DETAIL_KS>(QStringLiteral("TfrmZIZI_DAXX00_DETAIL_KS"));
    registry.registerClass<TfrmZIZI_DAXX00_ZJQKCX>(QStringLiteral("TfrmZIZI_DAXX00_ZJQKCX"));
    registry.registerClass<TfrmZIZI_DAXX00_SYQKTJ>(QStringLiteral("TfrmZIZI_DAXX00_SYQKTJ"));
    registry.registerClass<TfrmZIZI_DAXX00_FJQKTJ>(QStringLiteral("TfrmZIZI_DAXX00_FJQKTJ"));
    registry.registerClass<TfrmZIZI_DAXX00_FQFKQK>(QStringLiteral("TfrmZIZI_DAXX00_FQFKQK"));
    registry.registerClass<TfrmZIZI_DAXX00_WXQKTJ>(QStringLiteral("TfrmZIZI_DAXX00_WXQKTJ"));
    registry.registerClass<TfrmZIZI_DAXX00_YZBDTJ>(QStringLiteral("TfrmZIZI_DAXX00_YZBDTJ"));
    registry.registerClass<TfrmZIZI_DAXX00_TYQKTJ>(QStringLiteral("TfrmZIZI_DAXX00_TYQKTJ"));
    registry.registerClass<TfrmZIZI_DAXX00_DBQKTJ>(QStringLiteral("TfrmZIZI_DAXX00_DBQKTJ"));
    registry.registerClass<TfrmZIZI_DAXX00_ZJFFCX>(QStringLiteral("TfrmZIZI_DAXX00_ZJFFCX"));
    registry.registerClass<TfrmZIZI_DAXX00_BFQKTJ>(QStringLiteral("TfrmZIZI_DAXX00_BFQKTJ"));
    // direct creation and the custodian change
    registry.registerClass<TfrmZIZI_DAXX00_INFO01>(QStringLiteral("TfrmZIZI_DAXX00_INFO01"));
    registry.registerClass<TfrmZIZI_DAXX00_XGKSBG>(QStringLiteral("TfrmZIZI_DAXX00_XGKSBG"));
}

bool AskAssetConditions(QWidget *parent, QueryConditions *conditions)
{
    // The dialog lives on the stack, so its Conditions() are copied out before return; on cancel
    // *conditions is left as it was.
    TfrmZIZI_DAXX00_CIR001 dialog(parent);
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return false;
    *conditions = dialog.Conditions();
    return true;
}

int EditAssetRecord(qint64 record, const QString &mode, bool nonDepreciating, QWidget *parent,
                    const std::function<void(TfrmZIZI_DAXX00_EDIT00 &)> &prepare)
{
    // The unique_ptr holds the EDIT00 type for either variant and deletes the window on return,
    // whatever the dialog result.
    std::unique_ptr<TfrmZIZI_DAXX00_EDIT00> window(nonDepreciating ? new TfrmZIZI_DAXX00_EDIT01(parent)
                                                                   : new TfrmZIZI_DAXX00_EDIT00(parent));
    window->SetMode(mode);
    // The mode is set before the record loads, and prepare runs after loading, so anything prepare
    // sets on the window is not overwritten by LoadRecord.
    window->LoadRecord(record);
    if (prepare)
        prepare(*window);
    return MessageDialogs::execDialog(*window);
}

bool EditUsingDepartments(qint64 record, const QString &inUseDate, bool viewOnly,
                          std::optional<QList<DepartmentListRules::Row>> *departments, QWidget *parent)
{
    // departments is dereferenced unchecked and must point to an optional. The window first loads
    // the record's stored departments, then ShowDepartments replaces that display with an unsaved
    // list when the caller holds one.
    TfrmZIZI_DAXX00_SYBM00_LIST00 window(parent);
    window.LoadDepartments(record);
    window.SetInUseDate(inUseDate);
    if (departments->has_value())
        window.ShowDepartments(**departments);
    if (viewOnly)
        window.SetViewOnly();
    if (MessageDialogs::execDialog(window) != QDialog::Accepted)
        return false;
    *departments = window.Departments();
    return true;
}

void ShowRecordAttachments(qint64 record, const AttachmentHeader &header, bool viewOnly, QWidget *parent)
{
    // viewOnly only hides the add, edit and delete buttons. The header edits are filled from the
    // caller's strings, and the dialog result is ignored.
    TfrmZIZI_DAXX00_FJGL00 window(parent);
    window.SetRecord(record);
    if (viewOnly)
        for (QPushButton *button : {window.BtnAdd, window.BtnEdit, window.BtnDelete})
            button->hide();
    window.edDAH000->setText(header.card);
    window.edZCMC00->setText(header.name);
    window.edGG0000->setText(header.specification);
    window.edXH0000->setText(header.model);
    window.edJLDW00->setText(header.unit);
    window.edSYBMMC->setText(header.department);
    window.edSYNX00->setText(header.life);
    window.edSYZT00->setText(header.status);
    window.edYZ0000->setText(header.value);
    MessageDialogs::execDialog(window);
}

void ShowContractPayments(const QString &contract, QWidget *parent)
{
    TfrmZIZI_DAXX00_FQFK00 window(parent);
    window.SetContract(contract);
    MessageDialogs::execDialog(window);
}

namespace {

// Fills the window's fields named from the row's columns: "edDAH000=DAH000", ...
void fill(QWidget &window, const QVariantHash &row,
          std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    // findChild searches the whole window tree by object name. A pair whose edit the window lacks
    // is skipped, which lets one row feed windows with different fields; for example {"edDAID00",
    // "DAXXID"} writes the row's DAXXID into edDAID00.
    for (const auto &[edit, column] : pairs)
        if (auto *field = window.findChild<QLineEdit *>(QLatin1String(edit)))
            field->setText(Field::valueText(row.value(QLatin1String(column))));
}

// The card's fields that every event window shows in its header.
void fillCard(QWidget &window, const QVariantHash &row)
{
    // The edit names do not all repeat their column: edZCMC00 takes SBMC00, edZCLBMC takes SBLBMC
    // and edSYBMMC takes BMMC00.
    fill(window, row,
         {{"edDAH000", "DAH000"},
          {"edZCMC00", "SBMC00"},
          {"edSYNX00", "SYNX00"},
          {"edZCLBMC", "SBLBMC"},
          {"edGG0000", "GG0000"},
          {"edXH0000", "XH0000"},
          {"edJLDW00", "JLDW00"},
          {"edYZ0000", "YZ0000"},
          {"edSYBMMC", "BMMC00"}});
}

QString text(const QVariantHash &row, const char *column)
{
    return Field::valueText(row.value(QLatin1String(column)));
}

} // namespace

int ShowAssetEvent(const QString &mode, const AssetEventRecord &record, QWidget *parent)
{
    const QVariantHash &row = record.row;
    // A row without DAXXID gives 0 here, since toLongLong of an empty QVariant is 0.
    const qint64 id = row.value(QStringLiteral("DAXXID")).toLongLong();
    // The usage window gets the id twice, as text in edDAXXID and through SetRecord.
    if (mode == QStringLiteral("资产使用处理")) {
        TfrmZIZI_DAXX00_SYQK00 window(parent);
        fillCard(window, row);
        fill(
            window, row,
            {{"edDAXXID", "DAXXID"}, {"edSYZT00", "SYZTMC"}, {"edFPH000", "FPH000"}, {"edSYBMBM", "SSBM00"}});
        window.SetRecord(id);
        return MessageDialogs::execDialog(window);
    }
    if (mode == QStringLiteral("资产停用处理")) {
        TfrmZIZI_DAXX00_TYQK00 window(parent);
        fillCard(window, row);
        fill(window, row, {{"edDAXXID", "DAXXID"}, {"edFPH000", "FPH000"}, {"edSYBMBM", "SSBM00"}});
        window.SetRecord(id);
        return MessageDialogs::execDialog(window);
    }
    // The repair window has no edDAXXID pair and receives the id only through SetRecord.
    if (mode == QStringLiteral("资产维修处理")) {
        TfrmZIZI_DAXX00_WX0000 window(parent);
        fillCard(window, row);
        fill(window, row, {{"edSYZT00", "SYZTMC"}, {"edFPH000", "FPH000"}, {"edSYBMBM", "SSBM00"}});
        window.SetRecord(id);
        return MessageDialogs::execDialog(window);
    }
    // The quality window receives the id only as text in edDAID00; SetRecord is not called.
    if (mode == QStringLiteral("质量等级调整")) {
        TfrmZIZI_DAXX00_ZLDJTZ window(parent);
        fillCard(window, row);
        fill(
            window, row,
            {{"edDAID00", "DAXXID"}, {"edYYZLDJ", "ZLDJ00"}, {"edSYZT00", "SYZTMC"}, {"edFPH000", "FPH000"}});
        return MessageDialogs::execDialog(window);
    }
    if (mode == QStringLiteral("折旧方法调整")) {
        TfrmZIZI_DAXX00_ZHEJIU window(parent);
        fillCard(window, row);
        fill(window, row, {{"edDAID00", "DAXXID"}, {"edJCZL00", "JCZL00"}});
        // The current method's name is looked up in bm_zdzh00 by the trimmed ZJFF00 code. With no
        // match edYZJFF0 is left unfilled, and on a DbError the error is shown and the window
        // still opens.
        try {
            Query query;
            query.SetSQL(QStringLiteral("select  *  from  bm_zdzh00  where  ZDID00 =:lvZDID00 "));
            query.setParam(QStringLiteral("lvZDID00"), text(row, "ZJFF00").trimmed());
            query.Open();
            if (!query.IsEmpty())
                window.edYZJFF0->setText(
                    TextUtil::delphiTrim(query.FieldByName(QStringLiteral("ZDMC00")).AsString()));
        } catch (const DbError &e) {
            ShowErrorMessage(window.windowTitle(), e.message(), e.sql());
        }
        return MessageDialogs::execDialog(window);
    }
    if (mode == QStringLiteral("资产处置处理")) {
        TfrmZIZI_DAXX00_BAOFEI window(parent);
        fillCard(window, row);
        fill(window, row, {{"edDAID00", "DAXXID"}, {"edFPH000", "FPH000"}, {"edBMBH00", "SSBM00"}});
        window.SetInUseDate(text(row, "QYRQ00"));
        return MessageDialogs::execDialog(window);
    }
    // The value-change window skips fillCard. Each of YZ0000, SYNX00, XBJE00, QTJFJE and ZCJE00
    // fills two edits.
    if (mode == QStringLiteral("增值、销减处理")) {
        TfrmZIZI_DAXX00_ADCL00 window(parent);
        fill(window, row, {{"edYYZL00", "YZJL00"},    {"edDAID00", "DAXXID"},   {"edDAH000", "DAH000"},
                           {"edZCMC00", "SBMC00"},    {"edSYNX00", "SYNX00"},   {"edSYNX01", "SYNX00"},
                           {"edGG0000", "GG0000"},    {"edXH0000", "XH0000"},   {"edJCZL00", "JCZL00"},
                           {"edYZ0000", "YZ0000"},    {"edYZ0001", "YZ0000"},   {"edXBJE00", "XBJE00"},
                           {"edXBJE01", "XBJE00"},    {"edQTJFJE", "QTJFJE"},   {"edQTJFJE1", "QTJFJE"},
                           {"edZCJE00", "ZCJE00"},    {"edZCJE01", "ZCJE00"},   {"edXBJE00_ZJ", "LJCZZJ"},
                           {"edQTJFJE_ZJ", "LJKJXM"}, {"edZCJE00_ZJ", "LJQTZJ"}});
        // LJZJ00 passes through Money::toCents and back through Money::fromCents before it reaches
        // the window.
        window.SetLJZJJE(Money::fromCents(Money::toCents(row.value(QStringLiteral("LJZJ00")))));
        window.SetYZJYF0(record.monthsDepreciated);
        return MessageDialogs::execDialog(window);
    }
    if (mode == QStringLiteral("资产附件处理")) {
        AttachmentHeader header{text(row, "DAH000"), text(row, "SBMC00"), text(row, "GG0000"),
                                text(row, "XH0000"), text(row, "JLDW00"), text(row, "BMMC00"),
                                text(row, "SYNX00"), text(row, "SYZTMC"), text(row, "YZ0000")};
        // The attachment list is opened editable, and the result is always Rejected, so the hub
        // never refreshes after it.
        ShowRecordAttachments(id, header, false, parent);
        return QDialog::Rejected;
    }
    // An unknown mode opens nothing and returns Rejected.
    return QDialog::Rejected;
}

int EditDisposal(const QVariantHash &row, QWidget *parent)
{
    TfrmZIZI_DAXX00_BAOFEI window(parent);
    fill(window, row,
         {{"edDAID00", "DAXXID"},
          {"edDAH000", "DAH000"},
          {"edZCMC00", "SBMC00"},
          {"edGG0000", "GG0000"},
          {"edXH0000", "XH0000"},
          {"edSYNX00", "SYNX00"},
          {"edYZ0000", "YZ0000"},
          {"edFPH000", "FPH000"},
          {"edBMBH00", "SSBM00"},
          {"edSYBMMC", "BMMC00"},
          {"edBFDH00", "BFDH00"},
          {"edBFQX00", "BFQX00"},
          {"edBFHYE0", "BFHYE0"},
          {"edHSJE00", "HSJE00"}});
    // The in-use date comes from QYRQ00, as in the disposal branch of ShowAssetEvent.
    window.SetInUseDate(text(row, "QYRQ00"));
    // The handler field shows the using department's name; the stored handler stays unless one is
    // picked anew.
    window.edJBR000->setText(text(row, "BMMC00"));
    // The declaration: reason, then the offices in the window's order.
    static const char *const opinion[8] = {"CZLY00", "SYBMYJ", "GLBM00", "CWBM00",
                                           "DWLD00", "JDWY00", "SWST00", "GLJ000"};
    // The three tables run parallel to window.opinions, signatures and dates, so entry i of each
    // belongs to the same office. A null slot in the window skips that office.
    static const char *const signature[8] = {"CZLYQZ", "SYBMQZ", "GLBMQZ", "CWBMQZ",
                                             "DWLDQZ", "JDWYQZ", "SWSTQZ", "GLJ0QZ"};
    static const char *const date[8] = {"CZLYRQ", "SYBMRQ", "GLBMRQ", "CWBMRQ",
                                        "DWLDRQ", "JDWYRQ", "SWSTRQ", "GLJ0RQ"};
    for (int i = 0; i < 8; ++i) {
        if (window.opinions[i])
            window.opinions[i]->setText(text(row, opinion[i]));
        if (window.signatures[i])
            window.signatures[i]->setText(text(row, signature[i]));
        if (window.dates[i]) {
            // An empty or unparsable stored date is replaced by the server's current date.
            const QDate stored = StrToDateYMD(text(row, date[i])).date();
            window.dates[i]->setDate(stored.isValid() ? stored : OracleFunctions::serverNow().date());
        }
    }
    // the disposal's own date and time, so that a save without a change keeps them
    const QDate disposed = StrToDateYMD(text(row, "BFRQ00")).date();
    window.edBFRQ00->setDate(disposed.isValid() ? disposed : OracleFunctions::serverNow().date());
    // The time is trimmed and parsed as HH:mm:ss. If that fails the edit shows 00:00.
    const QTime at = QTime::fromString(TextUtil::delphiTrim(text(row, "BFSJ00")), QStringLiteral("HH:mm:ss"));
    window.edBFSJ00->setTime(at.isValid() ? at : QTime(0, 0));
    window.setWindowTitle(QStringLiteral("资产处置处理-修改"));
    // Save is enabled at once, so the disposal can be saved again without any change.
    window.BtnSave->setEnabled(true);
    // Both globals are trimmed and set just before the modal call, so they hold this disposal's
    // method and id while the window is open.
    DisposalEditMethod = TextUtil::delphiTrim(text(row, "BFFS00"));
    DisposalEditID = TextUtil::delphiTrim(text(row, "BFID00"));
    return MessageDialogs::execDialog(window);
}
