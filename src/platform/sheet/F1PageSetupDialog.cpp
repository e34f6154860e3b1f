/*
 * Edits a copy of a print setup through a form of widgets. The constructor fills each widget from
 * the given setup, and setup() reads the widgets back into a copy of that same setup, so fields
 * the form does not show pass through unchanged. setup() reads the widgets' current values whether
 * the dialog was accepted or not, so the caller checks the dialog's result itself. Every widget is
 * a child of the dialog and carries an object name, so other code can find it by that name.
 */
#include "F1PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

F1PageSetupDialog::F1PageSetupDialog(const F1PrintSetup &setup, QWidget *parent)
    : QDialog(parent), m_setup(setup)
{
    setWindowTitle(QStringLiteral("页面设置"));

    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("cbbPaper"));
    // Seven fixed paper sizes are offered. Each item keeps the QPageSize itself as its data, which
    // setup() reads back; the displayed name is used only for matching.
    const QList<QPageSize::PageSizeId> ids{QPageSize::A3,    QPageSize::A4,    QPageSize::A5,
                                           QPageSize::JisB4, QPageSize::JisB5, QPageSize::Letter,
                                           QPageSize::Legal};
    for (QPageSize::PageSizeId id : ids)
        m_paper->addItem(QPageSize::name(id), QVariant::fromValue(QPageSize(id)));
    // Matching is by display name. A setup paper whose name is not among the seven is appended as
    // an extra item, so accepting the dialog keeps it instead of switching to the first item.
    int current = m_paper->findText(setup.PaperSize.name());
    if (current < 0) {
        m_paper->addItem(setup.PaperSize.name(), QVariant::fromValue(setup.PaperSize));
        current = m_paper->count() - 1;
    }
    m_paper->setCurrentIndex(current);

    // Both buttons have the dialog as parent, so Qt's auto-exclusive radio buttons keep exactly
    // one checked; setup() reads only the landscape one.
    m_portrait = new QRadioButton(QStringLiteral("纵向"), this);
    m_portrait->setObjectName(QStringLiteral("rbPortrait"));
    m_landscape = new QRadioButton(QStringLiteral("横向"), this);
    m_landscape->setObjectName(QStringLiteral("rbLandscape"));
    (setup.Landscape ? m_landscape : m_portrait)->setChecked(true);
    auto *orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);

    // All six margins are in millimetres, as the form labels say, and marginBox limits them to 0
    // to 200 with one decimal.
    m_top = marginBox(setup.TopMargin);
    m_bottom = marginBox(setup.BottomMargin);
    m_left = marginBox(setup.LeftMargin);
    m_right = marginBox(setup.RightMargin);
    m_headerMargin = marginBox(setup.HeaderMargin);
    m_footerMargin = marginBox(setup.FooterMargin);
    m_top->setObjectName(QStringLiteral("edtTopMargin"));
    m_bottom->setObjectName(QStringLiteral("edtBottomMargin"));
    m_left->setObjectName(QStringLiteral("edtLeftMargin"));
    m_right->setObjectName(QStringLiteral("edtRightMargin"));
    m_headerMargin->setObjectName(QStringLiteral("edtHeaderMargin"));
    m_footerMargin->setObjectName(QStringLiteral("edtFooterMargin"));

    m_scale = new QSpinBox(this);
    m_scale->setObjectName(QStringLiteral("edtScale"));
    // The range 10 to 400 matches the check in bodyArea, which throws on any other scale; a stored
    // scale outside the range is clamped by the spin box when it is set.
    m_scale->setRange(10, 400);
    m_scale->setSuffix(QStringLiteral("%"));
    m_scale->setValue(setup.Scale);

    m_header = new QLineEdit(setup.Header, this);
    m_header->setObjectName(QStringLiteral("edtHeader"));
    m_footer = new QLineEdit(setup.Footer, this);
    m_footer->setObjectName(QStringLiteral("edtFooter"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("纸张："), m_paper);
    form->addRow(QStringLiteral("方向："), orientation);
    form->addRow(QStringLiteral("上边距(毫米)："), m_top);
    form->addRow(QStringLiteral("下边距(毫米)："), m_bottom);
    form->addRow(QStringLiteral("左边距(毫米)："), m_left);
    form->addRow(QStringLiteral("右边距(毫米)："), m_right);
    form->addRow(QStringLiteral("页眉边距(毫米)："), m_headerMargin);
    form->addRow(QStringLiteral("页脚边距(毫米)："), m_footerMargin);
    form->addRow(QStringLiteral("缩放比例："), m_scale);
    form->addRow(QStringLiteral("页眉："), m_header);
    form->addRow(QStringLiteral("页脚："), m_footer);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Makes a millimetre spin box owned by the dialog. QDoubleSpinBox clamps out-of-range values, so a
// stored margin of 250 shows and returns as 200, and it rounds to one decimal, so 12.34 becomes
// 12.3.
QDoubleSpinBox *F1PageSetupDialog::marginBox(double value)
{
    auto *box = new QDoubleSpinBox(this);
    box->setRange(0, 200);
    box->setDecimals(1);
    box->setValue(value);
    return box;
}

F1PrintSetup F1PageSetupDialog::setup() const
{
    // Starting from the stored copy keeps the print area, the title rows and columns, and every
    // other field the form does not edit.
    F1PrintSetup s = m_setup;
    // The chosen item's data, not its text, gives the page size, so an appended unusual size comes
    // back intact.
    s.PaperSize = m_paper->currentData().value<QPageSize>();
    s.Landscape = m_landscape->isChecked();
    s.TopMargin = m_top->value();
    s.BottomMargin = m_bottom->value();
    s.LeftMargin = m_left->value();
    s.RightMargin = m_right->value();
    s.HeaderMargin = m_headerMargin->value();
    s.FooterMargin = m_footerMargin->value();
    s.Scale = m_scale->value();
    s.Header = m_header->text();
    s.Footer = m_footer->text();
    return s;
}
