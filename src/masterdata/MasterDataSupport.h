#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantHash>

class HisConnection;
class Query;
class QWidget;

// Small pieces the master-data windows share.
namespace MasterData {

// Pinyin initials and wubi codes of a name, from the data module's SP_YK_GETPYWB. Raises DbError.
void PinyinWubi(const QString &name, QString &pinyin, QString &wubi);

// A switch of SysParams (its default while there is none, before a login).
QString SystemSwitch(const QString &name, const QString &defaultValue);

// The login department (the store of stock documents) as a whole number.
qint64 LoginStore();

// The number of rows a "select count(*)" finds, with the values of the names its text binds (on
// the shared connection without one). Raises DbError.
qint64 CountRows(const QString &sql, const QVariantHash &params, HisConnection *connection = nullptr);

// Editable controls are drawn in the window colour, read-only ones in the menu colour.
void SetEditable(QWidget *control, bool editable);

// Opens the asset-record creation window (TfrmZIZI_DAXX00_INFO01, registered by the asset
// register) through the main window's registry, modeless, with PresetAssetCode set to the code. Without a
// main window nothing happens; an unregistered class is reported by the main window.
void OpenAssetRecordWindow(const QString &assetCode);

// Keeps the pinyin and wubi fields of a query's rows following their name: when a row's name
// changes, both are computed again from it (replacing what they held).
class InputCodesFollower : public QObject
{
    Q_OBJECT
public:
    InputCodesFollower(Query *query, const QString &nameField, const QString &pinyinField,
                       const QString &wubiField, QObject *parent = nullptr);

private:
    void rowChanged(int row);

    Query *m_query;
    QString m_name;
    QString m_pinyin;
    QString m_wubi;
    bool m_writing = false;
    QHash<int, QString> m_codedNames; // row -> the name its codes were made from
};

// The customer whose code rule and required fields the catalogue windows follow.
bool IsCustomerRuleHospital();

} // namespace MasterData
