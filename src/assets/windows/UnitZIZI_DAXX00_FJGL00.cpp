#include "UnitZIZI_DAXX00_FJGL00.h"

#include "AttachmentRules.h"
#include "DataGrid.h"
#include "Query.h"
#include "UnitZIZI_DAXX00_FJGL00_EDIT00.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds one grid column. The display format defaults to empty, and below only price and amount
// get "0.00".
GridColumn column(const char *field, const char *title, int width, const char *format = "")
{
    GridColumn c(QLatin1String(field), QString::fromUtf8(title), width);
    c.displayFormat = QLatin1String(format);
    return c;
}

} // namespace

TfrmZIZI_DAXX00_FJGL00::TfrmZIZI_DAXX00_FJGL00(QWidget *parent)
    : AssetEventList(QStringLiteral("frmZIZI_DAXX00_FJGL00"), QStringLiteral("档案附件管理"),
                     QStringLiteral("附件信息列表:"), parent)
{
    edDAH000 = addHeaderField(QStringLiteral("edDAH000"), QStringLiteral("卡片号"));
    edZCMC00 = addHeaderField(QStringLiteral("edZCMC00"), QStringLiteral("资产名称"));
    edGG0000 = addHeaderField(QStringLiteral("edGG0000"), QStringLiteral("规格"));
    edXH0000 = addHeaderField(QStringLiteral("edXH0000"), QStringLiteral("型号"));
    edJLDW00 = addHeaderField(QStringLiteral("edJLDW00"), QStringLiteral("计量单位"));
    edSYBMMC = addHeaderField(QStringLiteral("edSYBMMC"), QStringLiteral("使用部门"));
    edSYNX00 = addHeaderField(QStringLiteral("edSYNX00"), QStringLiteral("使用年限"));
    edSYZT00 = addHeaderField(QStringLiteral("edSYZT00"), QStringLiteral("使用状态"));
    edYZ0000 = addHeaderField(QStringLiteral("edYZ0000"), QStringLiteral("原值"));
    // openLine also reads DAFJID and SBID00 from the current row, although neither has a column
    // here.
    DBGridEh1->setColumns(
        {column("XLH000", "序号", 40), column("SBMC00", "附件名称", 120), column("GG0000", "规格", 80),
         column("XH0000", "型号", 80), column("JLDW00", "计量单位", 60), column("DJ0000", "单价", 70, "0.00"),
         column("SL0000", "数量", 50), column("ZJE000", "金额", 80, "0.00"), column("BZ0000", "备注", 100),
         column("ZWXM00", "操作员", 60), column("CZRQ00", "操作日期", 70), column("CZSJ00", "操作时间", 60),
         column("ZJBZMC", "标志", 60)});
    BtnAdd = addButton(QStringLiteral("BtnAdd"), QStringLiteral("增加(&A)"));
    BtnDelete = addButton(QStringLiteral("BtnDelete"), QStringLiteral("删除(&D)"));
    BtnEdit = addButton(QStringLiteral("BtnEdit"), QStringLiteral("修改(&E)"));
    BtnExit = addButton(QStringLiteral("BtnExit"), QStringLiteral("退出(&X)"));
    // Change and delete act on the current row, so they start disabled and are handed to
    // setRowButtons.
    setRowButtons({BtnEdit, BtnDelete});
    BtnEdit->setEnabled(false);
    BtnDelete->setEnabled(false);
    connect(BtnAdd, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FJGL00::BtnAddClick);
    connect(BtnEdit, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FJGL00::BtnEditClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TfrmZIZI_DAXX00_FJGL00::BtnDeleteClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmZIZI_DAXX00_FJGL00::SetRecord(qint64 record)
{
    m_record = record;
    RefreshList();
}

void TfrmZIZI_DAXX00_FJGL00::RefreshList()
{
    openList(AttachmentRules::listSql(), {{QStringLiteral("lvDAXXID"), m_record}});
}

void TfrmZIZI_DAXX00_FJGL00::BtnAddClick()
{
    TfrmZIZI_DAXX00_FJGL00_EDIT00 dialog(this);
    dialog.SetMode(QStringLiteral("添加"));
    dialog.SetLine(m_record, 0);
    runDialog(dialog);
}

void TfrmZIZI_DAXX00_FJGL00::BtnEditClick()
{
    openLine(QStringLiteral("修改"));
}

void TfrmZIZI_DAXX00_FJGL00::BtnDeleteClick()
{
    openLine(QStringLiteral("删除"));
}

void TfrmZIZI_DAXX00_FJGL00::openLine(const QString &mode)
{
    // With no rows there is no current line to read, so change and delete do nothing.
    if (!hasRows())
        return;
    // Field::valueText turns each cell of the current row into the text the dialog edits.
    auto text = [this](const char *field) { return Field::valueText(currentValue(QLatin1String(field))); };
    AttachmentRules::Line line;
    line.record = m_record;
    // The dialog saves with the id given to SetLine below; LoadLine only fills its edits.
    line.line = currentValue(QStringLiteral("DAFJID")).toLongLong();
    line.number = text("XLH000");
    line.catalogueId = text("SBID00");
    line.name = text("SBMC00");
    line.specification = text("GG0000");
    line.model = text("XH0000");
    line.unit = text("JLDW00");
    line.price = text("DJ0000");
    line.quantity = text("SL0000");
    line.remark = text("BZ0000");
    TfrmZIZI_DAXX00_FJGL00_EDIT00 dialog(this);
    dialog.SetMode(mode);
    dialog.SetLine(m_record, line.line);
    dialog.LoadLine(line);
    runDialog(dialog);
}
