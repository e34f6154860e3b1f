/*
 * Resolves, lists, stores and applies each user's skin, using the user-parameter table XT_YHCS00
 * under the key SYSTEMSKIN. ApplyUserSkin and the dialog's preview take the same path: a name
 * (stored or chosen) goes through SkinPath, and the result either activates ApplicationSkin or
 * deactivates it. The dialog constructor reads the stored name to preselect an entry. Each user
 * choice is previewed at once, OK writes the choice through StoreSkin, and Cancel only closes the
 * dialog.
 */
#include "UnitSetSkin.h"

#include "ApplicationSkin.h"
#include "DbError.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitOfWork.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>

namespace {

// This category carries the warning for names that SkinPath rejects.
Q_LOGGING_CATEGORY(lcSkin, "ostrel.shell.skin")

const QString skinKey = QStringLiteral("SYSTEMSKIN");

} // namespace

// --- Rules ----------------------------------------------------------------------------------------

QString SkinRules::SkinFolder()
{
    // The trailing '/' matters because SkinPath appends the bare file name directly to this
    // string.
    return QDir(WorkstationFolder()).filePath(QStringLiteral("skins")) + QLatin1Char('/');
}

QString SkinRules::StoredSkin(int employee)
{
    // This borrows the shared command query of the data module frmDB, so the data module must
    // already exist. Closing first drops any result set that an earlier user of the query left
    // open.
    Query &query = *frmDB->qryCmd;
    query.Close();
    query.SetSQL(QStringLiteral("select value0 from xt_yhcs00 where ygbh00=:YGBH00 and name00=:NAME00"));
    query.setParam(QStringLiteral("YGBH00"), employee);
    query.setParam(QStringLiteral("NAME00"), skinKey);
    query.Open();
    // Only the first row is read. When there are no rows the value is an empty string, which the
    // return line turns into NoSkin.
    const QString value = query.IsEmpty() ? QString() : query.Fields(0).AsString();
    query.Close();
    return value.isEmpty() ? NoSkin : value;
}

QString SkinRules::SkinPath(const QString &name)
{
    // Trimming comes first, so that " 无 " or a blank name counts as no skin, just as "无" does.
    const QString trimmed = TextUtil::delphiTrim(name);
    if (trimmed.isEmpty() || trimmed == NoSkin)
        return QString();
    // Only a file of the skin folder: a name that leads elsewhere is not a skin of this program.
    if (trimmed.contains(QLatin1Char('/')) || trimmed.contains(QLatin1Char('\\')) ||
        trimmed.contains(QLatin1Char(':')) || trimmed == QLatin1String(".") ||
        trimmed == QLatin1String("..")) {
        qCWarning(lcSkin) << "A skin is a file name of the skin folder, not" << trimmed;
        return QString();
    }
    // For example, "blue.skn" becomes the skin folder followed by "blue.skn". This function does
    // not check whether the file exists.
    return SkinFolder() + trimmed;
}

QStringList SkinRules::SkinChoices()
{
    QStringList names = QDir(SkinFolder()).entryList({QStringLiteral("*.skn")}, QDir::Files, QDir::Name);
    names.removeIf([](const QString &n) { return !n.contains(QLatin1Char('.')); });
    // The list is sorted before NoSkin is prepended, so "无" is always item 0 whatever the file
    // names are.
    names.sort();
    // The dialog constructor relies on this: when a lookup fails, it falls back to index 0, which
    // is NoSkin.
    names.prepend(NoSkin);
    return names;
}

void SkinRules::StoreSkin(int employee, const QString &name)
{
    // Both statements take their parameters from this one hash, so the DELETE and the INSERT match
    // on the same user and key.
    const QVariantHash params{{QStringLiteral("YGBH00"), employee},
                              {QStringLiteral("NAME00"), skinKey},
                              {QStringLiteral("VALUE0"), TextUtil::delphiTrim(name)}};
    // commit() is reached only when both statements returned, so a DbError from either one leaves
    // before the commit.
    UnitOfWork unit;
    // Deleting before inserting leaves exactly one SYSTEMSKIN row for the user after a successful
    // commit.
    ExecSQLText(QStringLiteral("DELETE XT_YHCS00 WHERE YGBH00=:YGBH00 and NAME00=:NAME00"), params);
    ExecSQLText(QStringLiteral("insert into XT_YHCS00(YGBH00,NAME00,VALUE0,BZ0000) "
                               "values(:YGBH00,:NAME00,:VALUE0,'系统皮肤')"),
                params);
    unit.commit();
}

void ApplyUserSkin()
{
    // This needs LoginState.CurUserID, so it is only meaningful after a login. A DbError from
    // StoredSkin reaches the caller.
    const QString path = SkinRules::SkinPath(SkinRules::StoredSkin(LoginState.CurUserID));
    if (path.isEmpty())
        ApplicationSkin::deactivate();
    else
        ApplicationSkin::activate(path);
}

// --- The dialog -----------------------------------------------------------------------------------

TfrmSetSkin::TfrmSetSkin(QWidget *parent) : QDialog(parent)
{
    // The object names match the member names declared in the header.
    setObjectName(QStringLiteral("frmSetSkin"));
    setWindowTitle(QStringLiteral("皮肤设置"));
    auto *label = new QLabel(QStringLiteral("选择皮肤"), this);
    label->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(200);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(ComboBox1, 0, 1, 1, 2);
    layout->addWidget(OKButton, 1, 1);
    layout->addWidget(CancelButton, 1, 2);

    // The stored name is read before the list is filled. A DbError raised here leaves the
    // constructor.
    const QString current = SkinRules::StoredSkin(LoginState.CurUserID);
    ComboBox1->addItems(SkinRules::SkinChoices());
    // findText returns -1 when the stored name is not one of the listed files, for example a file
    // that has been removed. qMax then selects index 0, "无", but it does not change the skin
    // currently applied.
    ComboBox1->setCurrentIndex(qMax(0, ComboBox1->findText(current, Qt::MatchExactly)));

    // activated fires only on a user's choice and not on the setCurrentIndex above, so opening the
    // dialog previews nothing.
    connect(ComboBox1, &QComboBox::activated, this, &TfrmSetSkin::ComboBox1Change);
    connect(OKButton, &QPushButton::clicked, this, &TfrmSetSkin::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TfrmSetSkin::CancelButtonClick);
}

void TfrmSetSkin::ComboBox1Change()
{
    // The resolution is the same as in ApplyUserSkin: an empty path, meaning "无" or a rejected
    // name, falls back to the standard look.
    const QString path = SkinRules::SkinPath(ComboBox1->currentText());
    if (path.isEmpty())
        ApplicationSkin::deactivate();
    else
        ApplicationSkin::activate(path);
}

void TfrmSetSkin::OKButtonClick()
{
    try {
        // The stored text is the entry currently shown, which ComboBox1Change has already applied
        // if the user picked it.
        SkinRules::StoreSkin(LoginState.CurUserID, ComboBox1->currentText());
    } catch (const DbError &e) {
        // On a database error the dialog stays open and any skin that was previewed remains
        // active.
        ShowErrorMessage(QStringLiteral("出错"), e.message());
        return;
    }
    accept();
}

void TfrmSetSkin::CancelButtonClick()
{
    // Nothing is restored here, so a skin applied by ComboBox1Change stays active after the dialog
    // closes.
    reject();
}
