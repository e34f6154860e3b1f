#pragma once

#include "F1Types.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// The sheet's page setup: paper, orientation, margins, scale, header and footer.
class F1PageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit F1PageSetupDialog(const F1PrintSetup &setup, QWidget *parent = nullptr);

    // The setup as edited (print area and titles as they were given).
    F1PrintSetup setup() const;

private:
    QDoubleSpinBox *marginBox(double value);

    F1PrintSetup m_setup;
    QComboBox *m_paper;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QDoubleSpinBox *m_top;
    QDoubleSpinBox *m_bottom;
    QDoubleSpinBox *m_left;
    QDoubleSpinBox *m_right;
    QDoubleSpinBox *m_headerMargin;
    QDoubleSpinBox *m_footerMargin;
    QSpinBox *m_scale;
    QLineEdit *m_header;
    QLineEdit *m_footer;
};
