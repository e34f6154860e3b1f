/*
 * Builds the About dialog's labels in a fixed grid and fills them each time the program shows it,
 * reading LoginState, the LoginRules constants and one query of XT_DBMS00. showEvent calls
 * FormShow only for non-spontaneous shows, so the values are read fresh whenever the program opens
 * the dialog. Each version appears twice: the expected one in 【】 and, beside it in 〖〗, the one
 * found, which is left empty when it matches.
 */
#include "UnitAbout.h"

#include "DbError.h"
#include "HisPublic.h"
#include "Query.h"
#include "SysLogin.h"
#include "TextUtil.h"
#include "UnitDB.h"
#include "UnitLogin.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

const QString compileTime = QStringLiteral("2012-07-12 09:30:00");

// Each label's object name is the member's name, so findChild and style sheets can reach it.
QLabel *named(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A version found at the login in its brackets, the brackets empty when it is the expected one.
QString bracketed(const QString &version, const QString &expected)
{
    // Only the found version is trimmed for the comparison. For example, " 1.0 " against "1.0"
    // gives empty brackets, while "1.1" against "1.0" shows 〖1.1〗 unchanged.
    const QString shown = TextUtil::delphiTrim(version) == expected ? QString() : version;
    return QStringLiteral("〖") + shown + QStringLiteral("〗");
}

} // namespace

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于..."));
    ProductName = named(this, "ProductName", QStringLiteral("系 统名称："));
    Version = named(this, "Version", QStringLiteral("软 件 版本："));
    Label1 = named(this, "Label1", QStringLiteral("医 院 编号："));
    Label2 = named(this, "Label2", QStringLiteral("医 院 名称："));
    Label3 = named(this, "Label3", QStringLiteral("服务器名称："));
    Label4 = named(this, "Label4", QStringLiteral("数据库实例："));
    Label6 = named(this, "Label6", QStringLiteral("数据库版本："));
    lbl = named(this, "lbl", QStringLiteral("编 译 时间："));
    Label11 = named(this, "Label11", QStringLiteral("测试人编号："));
    lblSystem = named(this, "lblSystem");
    lblVerSJXTBB = named(this, "lblVerSJXTBB");
    lblVer = named(this, "lblVer");
    lbHID = named(this, "lbHID");
    lbHName = named(this, "lbHName");
    lbServerName = named(this, "lbServerName");
    lbInstance = named(this, "lbInstance");
    lblSJDBBB = named(this, "lblSJDBBB");
    lblDBVer = named(this, "lblDBVer");
    lblCompileTime = named(this, "lblCompileTime");
    lblCXRBH0 = named(this, "lblCXRBH0");
    Label12 = named(this, "Label12");
    // Label12 holds the version warning. Its colour is set to red once here, and FormShow only
    // changes its text.
    QPalette warning = Label12->palette();
    warning.setColor(QPalette::WindowText, Qt::red);
    Label12->setPalette(warning);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);

    auto *grid = new QGridLayout(this);
    // Each inner list is one grid row, with its labels placed in columns 0, 1 and 2 in order. The
    // three-label rows put the expected version in column 1 and the found one in column 2.
    const QList<QList<QLabel *>> rows = {{ProductName, lblSystem},
                                         {Version, lblVerSJXTBB, lblVer},
                                         {Label1, lbHID},
                                         {Label2, lbHName},
                                         {Label3, lbServerName},
                                         {Label4, lbInstance},
                                         {Label6, lblSJDBBB, lblDBVer},
                                         {lbl, lblCompileTime},
                                         {Label11, lblCXRBH0}};
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->addWidget(rows[r][c], r, c);
    // With nine rows, the warning spans all three columns in row 9. The OK button goes in row 10,
    // aligned right in column 2.
    grid->addWidget(Label12, int(rows.size()), 0, 1, 3);
    grid->addWidget(OKButton, int(rows.size()) + 1, 2, Qt::AlignRight);
    connect(OKButton, &QPushButton::clicked, this, &TfrmAbout::OKButtonClick);
}

QString TfrmAbout::DatabaseVersion()
{
    try {
        // ROWNUM = 1 limits the read to one row, so a table with several rows yields the first one
        // the database returns.
        Query &query = GeneralQuery(QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE ROWNUM = 1"));
        query.Open();
        const QString version = query.IsEmpty() ? QString() : query.Fields(0).AsString();
        query.Close();
        return version;
    } catch (const DbError &) {
        return QStringLiteral("-1");
    }
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window.
    // Those do not refresh the labels.
    if (!event->spontaneous())
        FormShow();
}

void TfrmAbout::FormShow()
{
    const LoginRecord &s = LoginState;
    lblSystem->setText(SystemTitle());
    lblVerSJXTBB->setText(QStringLiteral("【") + LoginRules::ProgramVersion + QStringLiteral("】"));
    lblVer->setText(bracketed(s.DbSystemVersion, LoginRules::ProgramVersion));
    lbHID->setText(s.DeptHospitalID);
    lbHName->setText(s.HospitalName);
    lbServerName->setText(s.DbHostName);
    lbInstance->setText(s.DbInstanceName);
    lblSJDBBB->setText(QStringLiteral("【") + LoginRules::AcceptedDatabaseVersions + QStringLiteral("】"));
    lblDBVer->setText(bracketed(DatabaseVersion(), LoginRules::AcceptedDatabaseVersions));
    lblCompileTime->setText(compileTime);
    lblCXRBH0->setText(LoginRules::TestNumber);
    // "Y" marks a test version and "Z" a tolerated version difference. Any other VersionMark
    // clears the warning.
    Label12->setText(s.VersionMark == QLatin1String("Y")   ? QStringLiteral("测试版本，仅供测试！")
                     : s.VersionMark == QLatin1String("Z") ? QStringLiteral("非受控版本，尽快更新！")
                                                           : QString());
}

void TfrmAbout::OKButtonClick()
{
    accept();
}
