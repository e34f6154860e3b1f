#pragma once

#include "Unit_TplObj.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class Query;
class TCCAdvComboBox;
class TCCAdvDatePicker;
class TExpandComboBox;
class TFormKey;
class TInputEditBDE;

// The parameter dialog of a print template: one input control per parameter that is not a system
// parameter, chosen by its edit type, and a choice among alternative detail SQL texts. Each control
// carries the parameter's name as its object name.
class TFrm_Tpl_ParamValue : public QDialog
{
    Q_OBJECT
public:
    explicit TFrm_Tpl_ParamValue(QWidget *parent = nullptr);
    ~TFrm_Tpl_ParamValue() override;

    // Builds the controls for the parameters of the list up to lastIndex.
    void BuildControls(const SqlParams &params, int lastIndex, int templateId);
    // The alternative SQL texts of the t_SQLlist rows.
    void FillOtherSqls(Query &sqlList);
    // Writes the display text and value of every asked parameter, and returns the chosen
    // alternative SQL text (empty: the grids keep their own).
    QString WriteValues(SqlParams &params) const;

    QFrame *PnlCtrl;
    QFrame *Panel2;
    TExpandComboBox *EcmbOtherSQLs;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    TFormKey *FormKey1;

private:
    struct Control
    {
        int index = 0; // entry of the parameter list
        QLineEdit *edit = nullptr;
        TCCAdvComboBox *combo = nullptr;
        TCCAdvDatePicker *date = nullptr;
        QTimeEdit *time = nullptr;
        TInputEditBDE *lookup = nullptr;
    };

    QLabel *addLabel(const QString &text, QWidget *parent, const QRect &geometry);
    void fillChoices(TCCAdvComboBox *combo, const QString &sql);
    void setUpLookup(TInputEditBDE *lookup, const QString &sql);
    static QDate initialDate(int templateId);

    QList<Control> m_controls;
};

// Asks the values of a template's parameters (entries 0 to lastIndex of the list). OK: every
// asked parameter has its display text and value, otherSql the chosen alternative SQL text, and the
// result is true. Cancel: nothing is written and the result is false.
bool AskTemplateParams(const QString &templateName, SqlParams &params, int lastIndex, int templateId,
                       QString &otherSql, Query &sqlList);
