#pragma once

#include <QDialog>

class QPushButton;

// Moving the workstation between the hospital's formal database and its query database: Login.INI
// names both (ZSKSERVERNAME, CXKSERVERNAME; "N" when not defined), and the switch rewrites its
// SERVERNAME and starts the program anew on the other one.
namespace DatabaseSwitch {

enum class Target { Formal, Query };

// Why the switch to the target cannot be made ("您没有定义正式库，无法切换!" and the like); empty
// when it can.
QString Refusal(Target target);
// The server name of the target as Login.INI defines it.
QString TargetServerName(Target target);
// MAIN SERVERNAME of the workstation's Login.INI := the name (the file is replaced whole).
// Raises std::runtime_error when it cannot be written.
void WriteServerName(const QString &serverName);

} // namespace DatabaseSwitch

// The switch dialog "正式库与查询库切换". A switch first closes every working window through its
// own close check (one refusal cancels the switch) and rolls back what is pending; then the
// logout is written, the program's one-copy claim given up, Login.INI rewritten and the program
// started anew, and this copy ends.
class TFrmZSKYCXKQH : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZSKYCXKQH(QWidget *parent = nullptr);

    QPushButton *btnZSK; // "切换正式库"
    QPushButton *btnCXK; // "切换查询库"

    // True when the switch went as far as starting the new copy.
    bool SwitchTo(DatabaseSwitch::Target target);

public slots:
    void btnZSKClick();
    void btnCXKClick();
};
