#pragma once

#include "Unit_TplObj.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class Query;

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
    void BuildControls(const TSqlParams &params, int lastIndex, int templateId);
    // The alternative SQL texts of the t_SQLlist rows.
    void FillOtherSqls(Query &sqlList);
    // Writes the display text and value of every asked parameter, and returns the chosen
    // alternative SQL text (empty: the grids keep their own).
    QString WriteValues(TSqlParams &params) const;

    QFrame *PnlCtrl;
    QFrame *Panel2;
    QComboBox *EcmbOtherSQLs;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Control
    {
        int index = 0; // entry of the parameter list
        QLineEdit *edit = nullptr;
        QComboBox *combo = nullptr;
        QDateEdit *date = nullptr;
        QTimeEdit *time = nullptr;
        bool lookup = false; // edit type 6: the display text is the first column, the value the second
    };

    void addLabel(const QString &text, int left, int top, int width);
    void watchEnter(QWidget *widget);
    void fillFromSql(QComboBox *combo, const QString &sql, bool lookup);
    QDate initialDate(int templateId) const;

    QList<Control> m_controls;
};

// Asks the values of a template's parameters (entries 0 to lastIndex of the list). OK: every
// asked parameter has its display text and value, otherSql the chosen alternative SQL text, and the
// result is true. Cancel: nothing is written and the result is false.
bool AskTemplateParams(const QString &templateName, TSqlParams &params, int lastIndex, int templateId,
                       QString &otherSql, Query &sqlList);
