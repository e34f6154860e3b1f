/*
 * Edits one kind of outside party. Its table, fields, procedure and caption come from a
 * Party::Description; the default constructor uses Party::Suppliers(). The constructor lays out
 * and binds the edits, sets the Enter order and builds the grid columns, and the first show fills
 * the country list. ClearForAdd empties the form and proposes the next code. If a save is refused
 * while adding, SaveRefused checks whether that code is now taken and proposes a new one.
 * SetProcParams recomputes the pinyin and wubi codes and fills the parameters named by the
 * description.
 */
#include "UnitZIZI_CJ0000_ZD0000.h"

#include "ColumnLengths.h"
#include "DataGrid.h"
#include "DbError.h"
#include "HisPublic.h"
#include "MasterDataSupport.h"
#include "Query.h"
#include "StoredProc.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using TextUtil::delphiTrim;

TfrmZIZI_CJ0000_ZD0000::TfrmZIZI_CJ0000_ZD0000(QWidget *parent)
    : TfrmZIZI_CJ0000_ZD0000(Party::Suppliers(), parent)
{
}

TfrmZIZI_CJ0000_ZD0000::TfrmZIZI_CJ0000_ZD0000(const Party::Description &party, QWidget *parent)
    : DictionaryForm(parent), FParty(party)
{
    setWindowTitle(party.caption);
    // Makes a line edit on EditPanel with the given object name.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(EditPanel);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edBH0000 = edit("edBH0000");
    edBH0000->setMaxLength(10);
    edMC0000 = edit("edMC0000");
    edMC0000->setMaxLength(ColumnLengths::kName);
    cbGJMC00 = new QComboBox(EditPanel);
    cbGJMC00->setObjectName(QStringLiteral("cbGJMC00"));
    cbGJMC00->setEditable(true);
    edLXRXM0 = edit("edLXRXM0");
    edLXDH00 = edit("edLXDH00");
    edKHYH00 = edit("edKHYH00");
    edYHZH00 = edit("edYHZH00");
    edLXDZ00 = edit("edLXDZ00");
    edSZDQMC = edit("edSZDQMC");
    edPYBM00 = edit("edPYBM00");
    edWBBM00 = edit("edWBBM00");

    AddField(0, 0, QStringLiteral("编  码"), edBH0000);
    AddField(0, 2, QStringLiteral("名  称"), edMC0000, 3);
    AddField(1, 0, QStringLiteral("所在国家"), cbGJMC00);
    AddField(1, 2, QStringLiteral("联系人"), edLXRXM0);
    AddField(1, 4, QStringLiteral("电  话"), edLXDH00);
    AddField(2, 0, QStringLiteral("开户银行"), edKHYH00);
    AddField(2, 2, QStringLiteral("银行账号"), edYHZH00, 3);
    AddField(3, 0, QStringLiteral("联系地址"), edLXDZ00, 3);
    AddField(3, 4, QStringLiteral("所属地区"), edSZDQMC);
    AddField(4, 0, QStringLiteral("拼音码"), edPYBM00);
    AddField(4, 2, QStringLiteral("五笔码"), edWBBM00);

    const QList<QPair<QWidget *, const char *>> bound{
        {edBH0000, nullptr},  {edMC0000, nullptr},  {cbGJMC00, "GJMC00"}, {edLXRXM0, "LXRXM0"},
        {edLXDH00, "LXDH00"}, {edKHYH00, "KHYH00"}, {edYHZH00, "YHZH00"}, {edLXDZ00, "LXDZ00"},
        {edSZDQMC, "SZDQMC"}, {edPYBM00, "PYSM00"}, {edWBBM00, "WBSM00"}};
    // Every widget is bound to a field. The code edit is added as editable only when the
    // description lets the code be typed. A null field name stands for the description's code
    // field or name field.
    for (const auto &b : bound) {
        if (b.first != edBH0000 || !party.codeReadOnly)
            AddEditable(b.first);
        BindField(b.first, b.second ? QString::fromLatin1(b.second)
                                    : (b.first == edBH0000 ? party.codeField : party.nameField));
    }
    // The code edit starts locked. For a code that may not be typed, ModeChanged locks it again on
    // each mode change.
    MasterData::SetEditable(edBH0000, false);

    GridColumn code(party.codeField, QStringLiteral("编码"), 70);
    // The code column's footer shows the label, and the name column's footer shows the row count.
    code.footerKind = FooterKind::Text;
    code.footerText = QStringLiteral("合计:");
    GridColumn name(party.nameField, QStringLiteral("名称"), 200);
    name.footerKind = FooterKind::Count;
    DBGridEh1->setColumns({code, name, GridColumn(QStringLiteral("GJMC00"), QStringLiteral("所在国家"), 70),
                           GridColumn(QStringLiteral("SZDQMC"), QStringLiteral("所属地区"), 70),
                           GridColumn(QStringLiteral("LXRXM0"), QStringLiteral("联系人"), 60),
                           GridColumn(QStringLiteral("LXDH00"), QStringLiteral("联系电话"), 100),
                           GridColumn(QStringLiteral("LXDZ00"), QStringLiteral("联系地址"), 160),
                           GridColumn(QStringLiteral("KHYH00"), QStringLiteral("开户银行"), 120),
                           GridColumn(QStringLiteral("YHZH00"), QStringLiteral("银行账号"), 130),
                           GridColumn(QStringLiteral("PYSM00"), QStringLiteral("拼音码"), 80),
                           GridColumn(QStringLiteral("WBSM00"), QStringLiteral("五笔码"), 80)});
    SpeedButton1->hide(); // no print

    // Enter moves from the code to the name only when the code can be typed.
    if (!party.codeReadOnly)
        SetEnterStep(edBH0000, edMC0000);
    EnterStep fromName;
    fromName.from = edMC0000;
    // Enter on the name goes to the country only when that combo is enabled; otherwise the target
    // is nullptr. Before the move, while editing, the pinyin and wubi codes are filled from the
    // name.
    fromName.to = [this]() -> QWidget * { return cbGJMC00->isEnabled() ? cbGJMC00 : nullptr; };
    fromName.before = [this] {
        if (Editing())
            FillInputCodes(edPYBM00, edWBBM00);
    };
    SetEnterStep(fromName);
    SetEnterStep(cbGJMC00, edLXRXM0);
    SetEnterStep(edLXRXM0, edLXDH00);
    SetEnterStep(edLXDH00, edKHYH00);
    SetEnterStep(edKHYH00, edYHZH00);
    SetEnterStep(edYHZH00, edLXDZ00);
    SetEnterStep(edLXDZ00, edSZDQMC);
    SetEnterStep(edSZDQMC, edPYBM00);
    SetEnterStep(edPYBM00, edWBBM00);
    // The wubi code leads back to the code edit, so the Enter order forms a loop.
    SetEnterStep(edWBBM00, edBH0000);
    FinishLayout();
}

void TfrmZIZI_CJ0000_ZD0000::showEvent(QShowEvent *event)
{
    // The countries are loaded once. "中国" is set as the edit text even when loading failed.
    if (!FCountriesLoaded) {
        FCountriesLoaded = true;
        try {
            cbGJMC00->addItems(Party::Countries());
        } catch (const DbError &e) {
            ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
        }
        cbGJMC00->setEditText(QStringLiteral("中国"));
    }
    DictionaryForm::showEvent(event);
}

void TfrmZIZI_CJ0000_ZD0000::ModeChanged()
{
    // The external unit's code is never typed.
    if (FParty.codeReadOnly)
        MasterData::SetEditable(edBH0000, false);
}

QWidget *TfrmZIZI_CJ0000_ZD0000::FocusOnAdd() const
{
    return FParty.codeReadOnly ? static_cast<QWidget *>(edMC0000) : edBH0000;
}

void TfrmZIZI_CJ0000_ZD0000::ProposeCode()
{
    // The edit is cleared first, so a failed read leaves it empty instead of holding an old code.
    edBH0000->clear();
    try {
        Query &query = *frmDB->qryTmp;
        query.Close();
        query.SetSQL(Party::CodesSql(FParty));
        query.Open();
        QStringList codes;
        // Only the first column of each row is collected; Party::NextCode derives the proposal
        // from these texts.
        for (query.First(); !query.Eof(); query.Next())
            codes << query.Fields(0).AsString();
        query.Close();
        edBH0000->setText(Party::NextCode(codes));
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}

void TfrmZIZI_CJ0000_ZD0000::ClearForAdd()
{
    for (QLineEdit *e :
         {edBH0000, edMC0000, edLXRXM0, edLXDH00, edKHYH00, edYHZH00, edLXDZ00, edSZDQMC, edPYBM00, edWBBM00})
        e->clear();
    // Unlike the first show, which sets "中国", an add starts with no country at all.
    cbGJMC00->setCurrentIndex(-1);
    cbGJMC00->setEditText(QString());
    ProposeCode();
}

// A code that another user took since it was proposed is proposed anew.
void TfrmZIZI_CJ0000_ZD0000::SaveRefused()
{
    // Only adds get proposed codes, so a refused edit is left as it is.
    if (Operation() != OpAdd)
        return;
    Query &query = *frmDB->qryTmp;
    try {
        query.Close();
        // The table and code column come from the description. The code is compared trimmed, and
        // only rows with SFYX00 'Y' count as taken. If no such row exists, the refusal had another
        // cause and the code is kept.
        query.SetSQL(QStringLiteral("select 1 from %1 where trim(%2)=:BH and SFYX00='Y'")
                         .arg(FParty.table, FParty.codeField));
        query.setParam(QStringLiteral("BH"), delphiTrim(edBH0000->text()));
        query.Open();
        const bool taken = !query.IsEmpty();
        query.Close();
        if (taken)
            ProposeCode();
    } catch (const DbError &e) {
        ShowErrorMessage(QStringLiteral("出错"), e.message(), e.sql());
    }
}

void TfrmZIZI_CJ0000_ZD0000::SetProcParams(StoredProc &proc)
{
    // The codes are recomputed here so they match the name even when Enter never left the name
    // edit.
    FillInputCodes(edPYBM00, edWBBM00);
    // An add sends 0 as the id; other operations send the current row's id.
    proc.setParam(FParty.idParam, Operation() == OpAdd ? 0.0 : CurrentId());
    proc.setParam(FParty.codeParam, edBH0000->text());
    proc.setParam(FParty.nameParam, edMC0000->text());
    proc.setParam(QStringLiteral("AS_GJMC00"), cbGJMC00->currentText());
    proc.setParam(QStringLiteral("AS_LXRXM0"), edLXRXM0->text());
    proc.setParam(QStringLiteral("AS_LXDH00"), edLXDH00->text());
    proc.setParam(QStringLiteral("AS_LXDZ00"), edLXDZ00->text());
    proc.setParam(QStringLiteral("AS_YHZH00"), edYHZH00->text());
    proc.setParam(QStringLiteral("AS_KHYH00"), edKHYH00->text());
    proc.setParam(QStringLiteral("AS_SZDQMC"), edSZDQMC->text());
    proc.setParam(QStringLiteral("AS_PYBM00"), edPYBM00->text());
    proc.setParam(QStringLiteral("AS_WBBM00"), edWBBM00->text());
    proc.setParam(QStringLiteral("AS_CZBZ00"), Operation());
}
