#include "StockWindowHelpers.h"

#include "DataGrid.h"
#include "InputEditBDE.h"
#include "SysParameter.h"
#include "TextUtil.h"

#include <QFocusEvent>

namespace StockWindow {

QString systemSwitch(const QString &name, const QString &defaultValue)
{
    return SysParams ? SysParams->GetCS(name, defaultValue) : defaultValue;
}

QVariant idOrNull(const QString &text)
{
    bool ok = false;
    const qint64 value = TextUtil::delphiTrim(text).toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    const double value = TextUtil::delphiTrim(text).toDouble(&ok);
    return ok ? QVariant(value) : QVariant();
}

QStringList lookupFields(const QList<LookupColumn> &columns)
{
    QStringList list;
    for (const LookupColumn &c : columns)
        list << QString::fromLatin1(c.name) << QString::fromUtf8(c.caption) << QString::number(c.width)
             << (c.shown ? QStringLiteral("是") : QStringLiteral("否"));
    return list;
}

void setUpLookup(TInputEditBDE *edit, const QString &table, const QStringList &fields,
                 const QString &codeField, const QString &nameField)
{
    edit->SetDataBaseName(QStringLiteral("HIS_DB"));
    TQueryOption &option = edit->QueryOption;
    option.TableName = table;
    option.FieldList = fields;
    option.FieldNumber = int(fields.size() / 4);
    option.InputFieldBM = codeField;
    option.InputFieldMC = nameField;
    option.InputFieldPYM = QStringLiteral("PYSM00");
    option.InputFieldWBM = QStringLiteral("WBSM00");
}

void setUpEmployeeLookup(TInputEditBDE *edit)
{
    setUpLookup(edit, QStringLiteral("vw_SB_YGBM00"),
                lookupFields({{"ZWXM00", "姓名", 80, true},
                              {"XB0000", "性别", 40, true},
                              {"XKH000", "胸卡号", 70, true},
                              {"YGBH00", "员工编号", 70, false},
                              {"PYSM00", "拼音首码", 70, true},
                              {"WBSM00", "五笔首码", 70, true}}),
                QStringLiteral("XKH000"), QStringLiteral("ZWXM00"));
}

QStringList departmentLookupFields()
{
    return lookupFields({{"BMMC00", "科室名称", 120, true},
                         {"BH0000", "编码", 60, true},
                         {"PYSM00", "拼音首码", 60, true},
                         {"WBSM00", "五笔首码", 60, true},
                         {"BMBH00", "内部号", 50, false}});
}

void showOverCell(TInputEditBDE *edit, DataGrid *grid)
{
    QRect rect = grid->currentCellRect();
    rect.setWidth(rect.width() + 3);
    edit->setGeometry(rect);
    edit->show();
    edit->raise();
    edit->setFocus(Qt::OtherFocusReason);
}

bool focusGoesToPopup(const TInputEditBDE *edit, const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           (edit->popup() && edit->popup()->isVisible());
}

} // namespace StockWindow
