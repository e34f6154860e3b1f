/*
 * Builds the error dialog. setMessage puts the short text from shownMessage into MemoMsg and keeps
 * the full detail in m_detail, which the details panel, the saved error record and the printout
 * all read. setExpanded shows or hides the details panel and fixes the dialog size between the two
 * heights. Saving rolls back the pending work, inserts the user's note and the detail into
 * XT_ERROR0 and commits; printing lays out the detail line by line on the current printer.
 */
#include "UnitMessage.h"

#include "EngineMessage.h"

#include "DatabaseFiles.h"
#include "DbError.h"
#include "HisPublic.h"
#include "SysLogin.h"
#include "TextUtil.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// The details button switches between these two texts as the panel opens and closes.
const QString detailsClosed = QStringLiteral("详细情况>>>");
const QString detailsOpen = QStringLiteral("<<<详细情况");

QPlainTextEdit *textBox(QWidget *parent, const char *name, bool readOnly)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    return edit;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // No button becomes the default on focus, so Enter goes to btnOK, the one explicit default.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TfrmMessage::TfrmMessage(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMessage"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Image1->setAlignment(Qt::AlignTop);
    MemoMsg = textBox(this, "MemoMsg", true);

    btnSave = button(this, "btnSave", QStringLiteral("保存(&S)"));
    btnPrint = button(this, "btnPrint", QStringLiteral("打印(&P)"));
    btnDetails = button(this, "btnDetails", detailsClosed);
    btnOK = button(this, "btnOK", QStringLiteral("确定(&Q)"));
    btnOK->setDefault(true);

    pnlDetails = new QWidget(this);
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));
    Splitter1 = new QSplitter(Qt::Vertical, pnlDetails);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    memoMsgDetails = textBox(Splitter1, "memoMsgDetails", true);
    mnoUser = textBox(Splitter1, "mnoUser", false);
    Splitter1->addWidget(memoMsgDetails);
    Splitter1->addWidget(mnoUser);
    auto *detailLayout = new QVBoxLayout(pnlDetails);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->addWidget(Splitter1);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addWidget(MemoMsg, 1);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnSave, btnPrint, btnDetails, btnOK})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addWidget(pnlDetails, 1);

    connect(btnSave, &QPushButton::clicked, this, &TfrmMessage::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmMessage::btnPrintClick);
    connect(btnDetails, &QPushButton::clicked, this, &TfrmMessage::btnDetailsClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmMessage::btnOKClick);

    // Starts collapsed at a fixed 336 by 143.
    setExpanded(false);
    btnOK->setFocus();
}

void TfrmMessage::setMessage(const QString &message, const QString &extraDetail)
{
    MemoMsg->setPlainText(shownMessage(message));
    // Example: "A" and "B" give "A\r\nB"; an empty extra detail leaves the detail ending in CR LF.
    m_detail = message + QStringLiteral("\r\n") + extraDetail;
    memoMsgDetails->setPlainText(m_detail);
}

QString TfrmMessage::shownMessage(const QString &message)
{
    // A database error in the user's words: the window's own words and the sentence (the engine's
    // text may hold ':' itself).
    QString shown;
    QString engineText;
    // A message that EngineMessage recognises is shown in its words; the '*' and ':' rules below
    // apply to the others.
    if (EngineMessage::shown(message, &shown, &engineText))
        return shown;
    // Example: "Save:disk full*code 5" has ':' at 4 and '*' at 14, so mid(5, 9) gives "disk full";
    // "abc*x" gives "abc"; "a*b:c" gives an empty text; a message without '*' is shown whole.
    const int star = message.indexOf(QLatin1Char('*'));
    if (star < 0)
        return message;
    const int colon = message.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return message.left(star);
    if (colon > star)
        return QString();
    return message.mid(colon + 1, star - colon - 1);
}

QString TfrmMessage::errorRecordText() const
{
    const QString note = mnoUser->toPlainText();
    // A note of only whitespace counts as blank.
    if (TextUtil::delphiTrim(note).isEmpty())
        return m_detail;
    return note + QStringLiteral("\n\r") + m_detail;
}

void TfrmMessage::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred on its screen each time it is shown, with focus back on OK.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    btnOK->setFocus();
}

void TfrmMessage::setExpanded(bool expanded)
{
    m_expanded = expanded;
    btnDetails->setText(expanded ? detailsOpen : detailsClosed);
    pnlDetails->setVisible(expanded);
    // Fixed size, so the user cannot resize either state.
    setFixedSize(DialogWidth, expanded ? ExpandedHeight : CollapsedHeight);
}

void TfrmMessage::btnDetailsClick()
{
    // The "建议：" prompt is put in only when the panel opens with a blank note.
    if (!m_expanded && TextUtil::delphiTrim(mnoUser->toPlainText()).isEmpty())
        mnoUser->setPlainText(QStringLiteral("建议："));
    setExpanded(!m_expanded);
}

void TfrmMessage::btnOKClick()
{
    accept();
}

void TfrmMessage::btnSaveClick()
{
    // Gathered before the rollback, so the record holds the note as typed.
    const QVariantHash values{
        {QStringLiteral("E_YGBH"), LoginState.CurUserID},
        {QStringLiteral("E_NAME"), LoginState.CurUserName},
        {QStringLiteral("E_JSJ0"), LoginState.ComputerName},
        {QStringLiteral("E_XTDM"), LoginState.SystemCode},
        {QStringLiteral("E_MSG0"), errorRecordText()},
    };
    try {
        // The work that failed is not to be committed along with its error report.
        ExecSQLText(QStringLiteral("RollBack"));
        ExecSQLText(
            QStringLiteral(" Insert into XT_ERROR0(E_ID00,E_YGBH,E_NAME,E_JSJ0,E_XTDM,E_MSG0) \n"
                           " Values(SQ_XT_ERROR0_E_ID00.NextVal,:E_YGBH,:E_NAME,:E_JSJ0,:E_XTDM,:E_MSG0)"),
            values);
        ExecSQLText(QStringLiteral("Commit"));
    } catch (const std::exception &e) {
        // Any std::exception from the three statements lands here; a failure of the second
        // rollback is appended, so both messages show in one box.
        QString message = QString::fromStdString(e.what());
        try {
            ExecSQLText(QStringLiteral("RollBack"));
        } catch (const std::exception &r) {
            message += QLatin1Char('\n') + QString::fromStdString(r.what());
        }
        ShowError(message);
    }
}

void TfrmMessage::btnPrintClick()
{
    try {
        printDetail();
    } catch (const std::exception &e) {
        ShowError(QStringLiteral("打印时出错！") + QString::fromStdString(e.what()));
    }
}

// One line of the detail per 150 units, at 50 units from the left, in units of 1/600 inch (the
// printers' resolution the layout was made for), on 150 mm square paper.
void TfrmMessage::printDetail()
{
    // Returns without printing when the paper size cannot be set.
    if (!SetPrinterPaperSize(1500, 1500))
        return; // no printer: the user has been told
    QPrinter &printer = CurrentPrinter();
    // Printing to a file replaces it as the painter begins.
    if (const QString refused = DatabaseFiles::refusal(printer.outputFileName()); !refused.isEmpty())
        throw std::runtime_error(refused.toStdString());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("Printer could not start printing");
    // Converts 1/600 inch to printer pixels: at 1200 dpi one unit is 2 pixels, so the first line's
    // top is at 200 px.
    const double unit = printer.resolution() / 600.0;
    QFont font(QStringLiteral("宋体"), 11);
    font.setBold(true);
    painter.setFont(font);
    const double ascent = QFontMetricsF(font, &printer).ascent();
    const double pageHeight = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    const QStringList lines = m_detail.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int row = 0;
    for (const QString &line : lines) {
        // Example at 600 dpi: row 2 starts at 400 px, and the baseline adds the font's ascent.
        double y = (100 + 150 * row) * unit;
        // The row > 0 test keeps at least one line on each page, so a line taller than the page is
        // still printed instead of producing empty pages.
        if (row > 0 && y + ascent > pageHeight) {
            // Lines that do not fit go on to the next page rather than off the paper.
            printer.newPage();
            row = 0;
            y = 100 * unit;
        }
        painter.drawText(QPointF(50 * unit, y + ascent), line);
        ++row;
    }
    // A failure to finish throws, and btnPrintClick shows it.
    if (!painter.end())
        throw std::runtime_error("Printer could not finish printing");
}
