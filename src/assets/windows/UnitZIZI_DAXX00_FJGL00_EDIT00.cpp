/*
 * Edits one accessory line of an asset record and saves it through a stored procedure. The line
 * has an asset-name lookup on the part catalogue, specification, model, unit, price, quantity and
 * a derived amount. The caller calls SetMode and SetLine, and for a stored line also LoadLine,
 * before running the window; operation code "3" fixes every field. Picking a name fills the unit
 * and the hidden catalogue id and proposes a line number, and leaving the quantity recomputes the
 * amount. fieldsChanged enables save only while the required fields are filled, and m_loading
 * keeps it from running for each value LoadLine sets.
 */
#include "UnitZIZI_DAXX00_FJGL00_EDIT00.h"

#include "AssetFormKit.h"
#include "AssetRecordRules.h"
#include "CellLookup.h"
#include "DbError.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "InputEditBDE.h"
#include "MessageDialogs.h"
#include "StoredProc.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "AmountInput.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The asset-name lookup of a part: name, code, input codes, unit, life, category, statistics
// category and id, in this order (the unit is result 4, the id result 8).
const QList<LookupEdits::LookupColumn> kPartFields = {
    {"SBMC00", "名称", 140, true},   {"SBBH00", "编码", 90, true},      {"PYSM00", "拼音码", 60, true},
    {"WBSM00", "五笔码", 60, false}, {"JLDW00", "单位", 40, true},      {"SYLX00", "年限", 40, false},
    {"SBLBID", "类别", 40, false},   {"TJLBID", "统计类别", 40, false}, {"SBID00", "编号", 40, false},
};

} // namespace

TfrmZIZI_DAXX00_FJGL00_EDIT00::TfrmZIZI_DAXX00_FJGL00_EDIT00(QWidget *parent)
    : AssetEventDialog(QStringLiteral("frmZIZI_DAXX00_FJGL00_EDIT00"), QStringLiteral("附件信息维护"), parent)
{
    auto *grid = new QGridLayout;
    body()->addLayout(grid);
    int row = 0;
    // Each call puts a caption and its edit on the next grid row, so the order of the calls below
    // is the order on screen.
    auto field = [this, grid, &row](const char *name, const char *caption, QLineEdit *edit) {
        edit->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
        return edit;
    };
    edXLH000 = field("edXLH000", "序号", new QLineEdit(this));
    edFJMC00 = new TInputEditBDE(this);
    field("edFJMC00", "附件名称", edFJMC00);
    LookupEdits::setUpLookup(edFJMC00, QStringLiteral("BM_SBBM00"), LookupEdits::lookupFields(kPartFields),
                             QStringLiteral("SBBH00"), QStringLiteral("SBMC00"));
    edGG0000 = field("edGG0000", "规格", new QLineEdit(this));
    edXH0000 = field("edXH0000", "型号", new QLineEdit(this));
    edJLDW00 = field("edJLDW00", "单位", new QLineEdit(this));
    edDJ0000 = field("edDJ0000", "单价", new QLineEdit(this));
    edSL0000 = field("edSL0000", "数量", new QLineEdit(this));
    edJE0000 = field("edJE0000", "金额", new QLineEdit(this));
    // The amount is only ever derived from quantity and price, never typed.
    edJE0000->setReadOnly(true);
    edBZ0000 = field("edBZ0000", "备注", new QLineEdit(this));
    // The catalogue id has no grid row. A pick or LoadLine sets it, and the save checks it.
    edSBID00 = new QLineEdit(this);
    edSBID00->setObjectName(QStringLiteral("edSBID00"));
    edSBID00->hide();
    resize(360, 320);

    AmountInput::accept(edDJ0000, QStringLiteral("单价"));
    AssetFormKit::acceptNumbers(edSL0000, false, false);
    // Leaving the price does not recompute the amount; leaving the quantity does, and so does the
    // save.
    AssetFormKit::onLeave(edFJMC00, [this] { edFJMC00Exit(); });
    AssetFormKit::onLeave(edSL0000, [this] { edSL0000Exit(); });
    // A name typed over forgets the part chosen before.
    connect(edFJMC00, &QLineEdit::textEdited, this, [this] {
        // textEdited comes only from typing, not from setText, so LoadLine keeps the stored id. A
        // typed name with no pick leaves the id empty, and the save then asks for a pick from the
        // list.
        if (edFJMC00->ResultList.isEmpty())
            edSBID00->clear();
    });
    // Every edit the completeness check reads, plus the remark, re-runs it on change. The amount
    // is left out because it is not required.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(edFJMC00), edXLH000, edGG0000, edXH0000, edJLDW00,
                            edDJ0000, edSL0000, edBZ0000})
        connect(edit, &QLineEdit::textChanged, this, &TfrmZIZI_DAXX00_FJGL00_EDIT00::fieldsChanged);
    connect(BtnSave, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FJGL00_EDIT00::BtnSaveClick);
    new TFormKey(this);
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::SetMode(const QString &mode)
{
    AssetEventDialog::SetMode(mode);
    // Deleting shows the stored line unchanged: the edits turn read-only and greyed, and the name
    // lookup is disabled so no new pick can change the catalogue id.
    const bool deleting = OperationCode() == QLatin1String("3");
    for (QLineEdit *edit : {edXLH000, edGG0000, edXH0000, edJLDW00, edDJ0000, edSL0000, edBZ0000}) {
        edit->setReadOnly(deleting);
        if (deleting)
            edit->setStyleSheet(QStringLiteral("background-color: palette(window);"));
    }
    edFJMC00->setEnabled(!deleting);
    // The mode decides the save rule, so it is re-evaluated here; deleting enables save outright.
    fieldsChanged();
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::SetLine(qint64 record, qint64 line)
{
    m_record = record;
    m_line = line;
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::LoadLine(const AttachmentRules::Line &line)
{
    // Each setText below emits textChanged. The flag makes fieldsChanged return early until all
    // values are in, and then it runs once.
    m_loading = true;
    edSBID00->setText(line.catalogueId);
    edXLH000->setText(line.number);
    edFJMC00->setText(line.name);
    edGG0000->setText(line.specification);
    edXH0000->setText(line.model);
    edJLDW00->setText(line.unit);
    edDJ0000->setText(line.price);
    edSL0000->setText(line.quantity);
    edBZ0000->setText(line.remark);
    // The amount is derived from the stored quantity and price, not taken from the grid.
    edJE0000->setText(AssetRecordRules::plainNumber(AttachmentRules::amountCents(line.quantity, line.price)));
    m_loading = false;
    fieldsChanged();
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::showEvent(QShowEvent *event)
{
    edFJMC00->ApplyUserDefaults();
    AssetEventDialog::showEvent(event);
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::edFJMC00Exit()
{
    const QStringList &chosen = edFJMC00->ResultList;
    // Only a pick with more than four results sets the unit and id. The id is result 8, and
    // QStringList::value gives an empty string when the list is shorter. A name left without a
    // pick changes neither field.
    if (chosen.size() > 4) {
        edJLDW00->setText(chosen.value(4));
        edSBID00->setText(chosen.value(8));
    }
    // A number is proposed only while the field is blank, so a loaded or typed number stays. If
    // the query fails, the error is shown and the field stays blank, which keeps save disabled.
    if (AssetRecordRules::isBlank(edXLH000->text())) {
        try {
            edXLH000->setText(QString::number(AttachmentRules::proposedLineNumber(m_record)));
        } catch (const DbError &e) {
            ShowErrorMessage(windowTitle(), e.message(), e.sql());
        }
    }
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::edSL0000Exit()
{
    // With price or quantity blank, the amount is left as it was.
    if (AssetRecordRules::isBlank(edDJ0000->text()) || AssetRecordRules::isBlank(edSL0000->text()))
        return;
    edJE0000->setText(
        AssetRecordRules::fixed2(AttachmentRules::amountCents(edSL0000->text(), edDJ0000->text())));
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::fieldsChanged()
{
    if (m_loading)
        return;
    // A delete needs no filled fields, so save is enabled however the loaded values look.
    if (OperationCode() == QLatin1String("3")) {
        BtnSave->setEnabled(true); // a stored line can always be deleted
        return;
    }
    bool complete = true;
    // Name, number, specification, model, unit, price and quantity must all be non-blank; remark
    // and amount may be empty. A line with everything but the model filled cannot be saved.
    for (QLineEdit *edit :
         {static_cast<QLineEdit *>(edFJMC00), edXLH000, edGG0000, edXH0000, edJLDW00, edDJ0000, edSL0000})
        complete = complete && !AssetRecordRules::isBlank(edit->text());
    BtnSave->setEnabled(complete);
}

void TfrmZIZI_DAXX00_FJGL00_EDIT00::BtnSaveClick()
{
    // A delete skips both checks below and sends the loaded values as they stand.
    const bool deleting = OperationCode() == QLatin1String("3");
    if (!deleting) {
        // The amount is recomputed first, because a price changed after the quantity was left
        // would not have updated it.
        edSL0000Exit();
        // A product of zero or below is refused, which also catches a zero quantity or a zero
        // price.
        if (AttachmentRules::amountCents(edSL0000->text(), edDJ0000->text()) <= 0) {
            MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("请输入正确的数量及金额!"),
                                        QMessageBox::Information);
            return;
        }
        // The name must come from a catalogue pick, since a typed name alone carries no id.
        if (AssetRecordRules::isBlank(edSBID00->text())) {
            MessageDialogs::showMessage(QStringLiteral("提示"), QStringLiteral("请从列表中选择附件名称!"),
                                        QMessageBox::Information);
            edFJMC00->setFocus();
            return;
        }
    }
    AttachmentRules::Line line;
    line.record = m_record;
    line.line = m_line;
    line.number = edXLH000->text();
    line.catalogueId = edSBID00->text();
    // Only the name is trimmed; the other fields go as typed.
    line.name = TextUtil::delphiTrim(edFJMC00->text());
    line.specification = edGG0000->text();
    line.model = edXH0000->text();
    line.unit = edJLDW00->text();
    line.price = edDJ0000->text();
    line.quantity = edSL0000->text();
    line.remark = edBZ0000->text();
    StoredProc proc;
    AttachmentRules::setProcParams(proc, line);
    // The line id comes from SetLine, and it is 0 on the add path.
    saveThrough(proc);
}
