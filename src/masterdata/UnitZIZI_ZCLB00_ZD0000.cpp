/*
 * Edits one code list chosen at run time. The constructor lays out the code, name, input-code and
 * service-life edits, binds them to the list's columns and sets the Enter order. SetDictKind
 * copies the kind's rules into FKind, shows or hides the service-life field, sets the caption and
 * loads the list. ListSql, ListParams, CheckInput and SetProcParams all read FKind, so SetDictKind
 * has to run before the list is loaded or a row is stored. The hidden movement-type edit only
 * carries the kind's value into the stored-procedure parameters.
 */
#include "UnitZIZI_ZCLB00_ZD0000.h"

#include "ColumnLengths.h"
#include "DataGrid.h"
#include "HisPublic.h"
#include "MasterDataSupport.h"
#include "StoredProc.h"
#include "TextUtil.h"

#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

using TextUtil::delphiTrim;

TfrmZIZI_ZCLB00_ZD0000::TfrmZIZI_ZCLB00_ZD0000(QWidget *parent) : DictionaryForm(parent)
{
    setWindowTitle(QStringLiteral("固定资产类别字典表"));
    // Creates an edit on the edit panel; a maxLength of 0 or less keeps Qt's default limit.
    auto edit = [this](const char *name, int maxLength = 0) {
        auto *e = new QLineEdit(EditPanel);
        e->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    edSBLBBH = edit("edSBLBBH", 10);
    edSBLBMC = edit("edSBLBMC", ColumnLengths::kName);
    edPYBM00 = edit("edPYBM00");
    edWBBM00 = edit("edWBBM00");
    edSYNX00 = edit("edSYNX00", 10);
    edRCKLX0 = edit("edRCKLX0");
    // SetDictKind is the only code shown here that writes this edit, and SetProcParams is the only
    // code that reads it.
    edRCKLX0->setReadOnly(true);
    edRCKLX0->hide();
    AddField(0, 0, QStringLiteral("编  码"), edSBLBBH);
    // The label is kept so SetDictKind can show it; the label and its edit start hidden until a
    // kind with a service life is set.
    FLifeLabel = AddField(0, 2, QStringLiteral("使用年限"), edSYNX00);
    AddField(1, 0, QStringLiteral("名  称"), edSBLBMC, 3);
    AddField(2, 0, QStringLiteral("拼音码"), edPYBM00);
    AddField(2, 2, QStringLiteral("五笔码"), edWBBM00);
    FLifeLabel->hide();
    edSYNX00->hide();
    // edRCKLX0 is neither editable nor bound, so showing a row leaves the movement type that
    // SetDictKind set.
    for (QLineEdit *e : {edSBLBBH, edSBLBMC, edPYBM00, edWBBM00, edSYNX00})
        AddEditable(e);
    BindField(edSBLBBH, QStringLiteral("BH0000"));
    BindField(edSBLBMC, QStringLiteral("MC0000"));
    BindField(edPYBM00, QStringLiteral("PYSM00"));
    BindField(edWBBM00, QStringLiteral("WBSM00"));
    BindField(edSYNX00, QStringLiteral("SYNX00"));

    GridColumn code(QStringLiteral("BH0000"), QStringLiteral("编码"), 90);
    code.footerKind = FooterKind::Text;
    code.footerText = QStringLiteral("合计:");
    GridColumn name(QStringLiteral("MC0000"), QStringLiteral("名称"), 200);
    name.footerKind = FooterKind::Count;
    GridColumn life(QStringLiteral("SYNX00"), QStringLiteral("使用年限"), 70);
    // Stays hidden until SetDictKind finds a kind with a service life.
    life.visible = false;
    DBGridEh1->setColumns({code, name, GridColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 90),
                           GridColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 90), life});

    // Enter moves on only from a filled edit.
    EnterStep fromCode;
    fromCode.from = edSBLBBH;
    // Goes to the service life only while editing a kind that has one; in browse mode, or for
    // other kinds, it goes straight to the name.
    fromCode.to = [this]() -> QWidget * {
        return FKind.hasServiceLife && Editing() ? static_cast<QWidget *>(edSYNX00) : edSBLBMC;
    };
    SetEnterStep(fromCode);
    SetEnterStep(edSYNX00, edSBLBMC);
    EnterStep fromName;
    fromName.from = edSBLBMC;
    fromName.to = [this] { return edPYBM00; };
    // Input codes are regenerated from the name only while editing, so stepping through with Enter
    // in browse mode leaves the shown codes alone.
    fromName.before = [this] {
        if (Editing())
            FillInputCodes(edPYBM00, edWBBM00);
    };
    SetEnterStep(fromName);
    SetEnterStep(edPYBM00, edWBBM00);
    SetEnterStep(edWBBM00, edSBLBBH);
    SetEnterStep(DBGridEh1, edSBLBBH, false);
    FinishLayout();
}

void TfrmZIZI_ZCLB00_ZD0000::SetDictKind(const QString &kind)
{
    // An unknown kind throws before anything in the window is changed.
    const CodeList::Kind *found = CodeList::FindKind(kind);
    if (!found)
        throw std::invalid_argument(QStringLiteral("no code list of kind '%1'").arg(kind).toStdString());
    FKind = *found;
    FLifeLabel->setVisible(FKind.hasServiceLife);
    edSYNX00->setVisible(FKind.hasServiceLife);
    DBGridEh1->setColumnVisible(DBGridEh1->columnIndexByField(QStringLiteral("SYNX00")),
                                FKind.hasServiceLife);
    edRCKLX0->setText(FKind.movementType);
    QString caption = FKind.caption;
    // For a generic kind, a non-empty generic caption replaces the kind's own caption; an empty
    // one keeps it.
    if (FKind.generic) {
        const QString generic = CodeList::GenericCaption(FKind.kind);
        if (!generic.isEmpty())
            caption = generic;
    }
    setWindowTitle(caption);
    SetBrowse();
    LoadList();
}

QString TfrmZIZI_ZCLB00_ZD0000::ListSql() const
{
    return CodeList::ListSql(FKind);
}

QVariantHash TfrmZIZI_ZCLB00_ZD0000::ListParams() const
{
    return CodeList::ListParams(FKind, MasterData::LoginStore());
}

bool TfrmZIZI_ZCLB00_ZD0000::CheckInput()
{
    // The service life is optional: kinds without one and an empty field pass. Text that does not
    // parse, e.g. '5年', is rejected and focused, while '2.5' passes.
    if (!FKind.hasServiceLife || delphiTrim(edSYNX00->text()).isEmpty())
        return true;
    bool ok = false;
    delphiTrim(edSYNX00->text()).toDouble(&ok);
    if (!ok) {
        ShowError(QStringLiteral("'%1' 不是有效的使用年限！").arg(edSYNX00->text()));
        edSYNX00->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TfrmZIZI_ZCLB00_ZD0000::ClearForAdd()
{
    // The service life and the hidden movement type are not cleared, so a new row starts with the
    // previous life and the kind's movement type.
    for (QLineEdit *e : {edSBLBBH, edSBLBMC, edPYBM00, edWBBM00})
        e->clear();
}

void TfrmZIZI_ZCLB00_ZD0000::SetProcParams(StoredProc &proc)
{
    // Runs before the input-code edits are read, so whatever FillInputCodes puts there is what
    // gets stored, however the user left the name.
    FillInputCodes(edPYBM00, edWBBM00);
    // An add sends id 0; an edit sends the current row's id.
    proc.setParam(QStringLiteral("AD_SBLBID"), Operation() == OpAdd ? 0.0 : CurrentId());
    proc.setParam(QStringLiteral("AS_SBBH00"), edSBLBBH->text());
    proc.setParam(QStringLiteral("AS_SBMC00"), edSBLBMC->text());
    proc.setParam(QStringLiteral("AS_PYBM00"), edPYBM00->text());
    proc.setParam(QStringLiteral("AS_WBBM00"), edWBBM00->text());
    proc.setParam(QStringLiteral("AS_LXBZ00"), edRCKLX0->text());
    proc.setParam(QStringLiteral("AS_TABLEZ"), FKind.tableSelector);
    proc.setParam(QStringLiteral("AS_CZBZ00"), Operation());
    proc.setParam(QStringLiteral("AS_SYNX00"),
                  FKind.hasServiceLife ? delphiTrim(edSYNX00->text()).toDouble() : QVariant());
    // The store for new entries is decided from a system switch, with 'N' passed as its default,
    // together with the login store, and is sent as a double.
    proc.setParam(QStringLiteral("as_CKBH00"),
                  double(CodeList::StoreForNewEntries(
                      MasterData::SystemSwitch(QStringLiteral("ZIZI_TJYSBFLSFACKFK"), QStringLiteral("N")),
                      MasterData::LoginStore())));
}
