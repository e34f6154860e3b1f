/*
 * Helpers the master-data windows share: pinyin and wubi codes from a stored procedure, parameter
 * and login lookups, a row count, the editable look of a control, opening the asset-record window,
 * and InputCodesFollower. InputCodesFollower listens to a Query's row changes and writes fresh
 * codes into any row whose name differs from the one its codes were made from.
 */
#include "MasterDataSupport.h"

#include "DbError.h"
#include "FieldColours.h"
#include "HisPublic.h"
#include "Query.h"
#include "StoredProc.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitMain.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>

namespace MasterData {

void PinyinWubi(const QString &name, QString &pinyin, QString &wubi)
{
    StoredProc &proc = *frmDB->SP_GetPYWB;
    // The procedure object is shared, so its parameters are cleared first.
    proc.clearParams();
    proc.setParam(QStringLiteral("P_HZ"), name);
    proc.ExecProc();
    pinyin = proc.paramText(QStringLiteral("P_PY"));
    wubi = proc.paramText(QStringLiteral("P_WB"));
}

QString SystemSwitch(const QString &name, const QString &defaultValue)
{
    return SysParams ? SysParams->GetCS(name, defaultValue) : defaultValue;
}

qint64 LoginStore()
{
    return LoginState.CurDeptID;
}

qint64 CountRows(const QString &sql, const QVariantHash &params, HisConnection *connection)
{
    Query q(connection);
    q.SetSQL(sql);
    // A bound name missing from params gets an empty QVariant.
    for (const QString &name : q.paramNames())
        q.setParam(name, params.value(name));
    q.Open();
    return q.Fields(0).Value().toLongLong();
}

void SetEditable(QWidget *control, bool editable)
{
    // Edits turn read-only, which keeps their text selectable; other controls are disabled
    // instead.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setReadOnly(!editable);
    else if (auto *text = qobject_cast<QTextEdit *>(control))
        text->setReadOnly(!editable);
    else
        control->setEnabled(editable);
    FieldColours::setBase(control, editable ? QApplication::palette().color(QPalette::Base)
                                            : QApplication::palette().color(QPalette::Button));
}

void OpenAssetRecordWindow(const QString &assetCode)
{
    if (!frmMain)
        return;
    frmMain->OpenChild(QStringLiteral("TfrmZIZI_DAXX00_INFO01"),
                       [assetCode](QWidget *window) { window->setProperty("PresetAssetCode", assetCode); });
}

InputCodesFollower::InputCodesFollower(Query *query, const QString &nameField, const QString &pinyinField,
                                       const QString &wubiField, QObject *parent)
    : QObject(parent), m_query(query), m_name(nameField), m_pinyin(pinyinField), m_wubi(wubiField)
{
    connect(query, &Query::rowChanged, this, &InputCodesFollower::rowChanged);
    // Opening or resetting the query renumbers its rows, so the remembered names are dropped.
    connect(query, &Query::opened, this, [this] { m_codedNames.clear(); });
    connect(query, &Query::reset, this, [this] { m_codedNames.clear(); });
}

void InputCodesFollower::rowChanged(int row)
{
    // m_writing keeps this method's own writes below from counting as a name change.
    if (m_writing || row < 0 || row >= m_query->RecordCount())
        return;
    const int nameColumn = m_query->fieldIndex(m_name);
    if (nameColumn < 0)
        return;
    const QString name = Field::valueText(m_query->value(row, nameColumn));
    // The name is compared with the one last coded, or else with the name as read. A row edited
    // from "A" to "B" is coded once, and a later edit of another field in that row finds "B"
    // unchanged.
    const QString coded = m_codedNames.contains(row) ? m_codedNames.value(row)
                                                     : Field::valueText(m_query->oldValue(row, nameColumn));
    if (name == coded)
        return;
    // The name is remembered before the call, so a failing call is shown once and is not retried
    // for the same name.
    m_codedNames.insert(row, name);
    QString pinyin;
    QString wubi;
    try {
        PinyinWubi(TextUtil::delphiTrim(name), pinyin, wubi);
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    m_writing = true;
    const int current = m_query->RecNo();
    if (current != row)
        m_query->MoveTo(row);
    m_query->setValue(m_query->fieldIndex(m_pinyin), pinyin);
    m_query->setValue(m_query->fieldIndex(m_wubi), wubi);
    m_writing = false;
}

bool IsCustomerRuleHospital()
{
    return LoginState.HospitalName == QLatin1String("Tolsenby");
}

} // namespace MasterData
