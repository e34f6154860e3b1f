#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box "关于...": the program's name, version and build, the hospital, the database
// server and instance, and the system and database versions found at the login where they differ
// from the ones this program was made for.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *ProductName;
    QLabel *Version;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label6;
    QLabel *lbl;
    QLabel *Label11;
    QLabel *lblSystem;
    QLabel *lblVerSJXTBB;
    QLabel *lblVer;
    QLabel *lbHID;
    QLabel *lbHName;
    QLabel *lbServerName;
    QLabel *lbInstance;
    QLabel *lblSJDBBB;
    QLabel *lblDBVer;
    QLabel *lblCompileTime;
    QLabel *lblCXRBH0;
    QLabel *Label12;
    QPushButton *OKButton;

    // The database version of XT_DBMS00: empty without a row, "-1" when it cannot be read.
    static QString DatabaseVersion();

public slots:
    void FormShow();
    void OKButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
};
