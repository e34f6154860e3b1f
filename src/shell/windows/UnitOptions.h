#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class QToolButton;
class TUserMaskEdit;

// The user's input settings, rows of XT_YHCS00 of the logged-in user.
namespace OptionsRules {

// The value of the user's row of that name; nothing when he has none. Raises DbError.
std::optional<QString> UserParam(int employee, const QString &name);

// What the options dialog stores: each as the control shows it.
struct Options
{
    QString inputMethod;  // SB_HZSRM
    QString queryMethod;  // SB_FZSRM_CXFS
    QString matchDir;     // SB_FZSRM_PPFX
    QString recordNumber; // SB_FZSRM_FHJLS
};

// Replaces the user's four rows with the values (and deletes his row SB_YPMRSZ) in one unit of
// work: all of it is stored, or nothing. Raises DbError.
void SaveOptions(int employee, const Options &options);

} // namespace OptionsRules

// The options dialog: the Chinese input method of input windows and the lookup defaults (query
// method, match direction, rows returned). OK stores them for the user and applies them to this
// session; Cancel changes nothing.
class TfrmOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1; // "用户参数"
    QGroupBox *GroupBox1;
    QGroupBox *GroupBox2;
    QComboBox *CmbInputMethod; // editable: the name is kept as typed
    QComboBox *CmbInputHint;
    QComboBox *CmbPPFX;
    TUserMaskEdit *EditRecNum;
    QToolButton *UpDownUp;
    QToolButton *UpDownDown;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    static constexpr int RecNumMin = 0;
    static constexpr int RecNumMax = 10000;

public slots:
    void FormShow();
    void btnOKClick();
    void btnCancelClick();
    // The up-down control: one more or one less, within 0 to 10000.
    void StepRecNum(int step);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
