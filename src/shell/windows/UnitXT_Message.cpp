/*
 * Shows the system messages of the login department as formatted text, filtered by expiry,
 * publishing department and an optional date range. FormShow runs on each programmatic show: it
 * reads the server date, resets the filters, and fills the publishers, text style and ordering
 * flag through the reused QueryShare, then loads once. m_loading keeps the filter signals fired
 * during that setup from reloading early. After that, any filter change reruns LoadMessages, which
 * opens qryXXNR and writes each row with AppendMessage. CheckSystemMessages counts the messages
 * first and opens the viewer only when the count is positive.
 */
#include "UnitXT_Message.h"
#include "DateEdit.h"

#include "DbError.h"
#include "FieldColours.h"
#include "HisPublic.h"
#include "InHouseEdits.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "RtfText.h"
#include "SysLogin.h"
#include "SysParameter.h"
#include "SystemMessageRules.h"
#include "TextUtil.h"
#include "UnitDB.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace {

Q_LOGGING_CATEGORY(lcViewer, "ostrel.shell.messages")

QDate fromYmd(const QString &text)
{
    // Text that is not in yyyyMMdd form gives an invalid QDate.
    return QDate::fromString(text, QStringLiteral("yyyyMMdd"));
}

} // namespace

TFrmXT_Message::TFrmXT_Message(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmXT_Message"));
    setWindowTitle(QStringLiteral("系统消息提示"));
    resize(720, 520);

    CheckBox1 = new QCheckBox(QStringLiteral("过期消息"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(QStringLiteral("分布日期"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    DateTimePicker1 = new DateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new DateEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    auto *deptLabel = new QLabel(QStringLiteral("发布科室"), this);
    // ComKS keeps Values as a list parallel to its items, read back through CurrentValue.
    ComKS = new TExpandComboBox(this);
    ComKS->setObjectName(QStringLiteral("ComKS"));
    ComKS->setMinimumWidth(140);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    BitBtn1 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Enter that ends a typed date leaves the viewer open: only a click, Alt+C or Esc closes it.
    BitBtn1->setAutoDefault(false);

    // qryXXNR holds the messages. QueryShare serves the publishers, the style and the ordering
    // flag one after another, and each use closes it before and after.
    qryXXNR = std::make_unique<Query>();
    qryXXNR->setObjectName(QStringLiteral("qryXXNR"));
    QueryShare = std::make_unique<Query>();
    QueryShare->setObjectName(QStringLiteral("QueryShare"));

    auto *filters = new QHBoxLayout;
    filters->addWidget(CheckBox1);
    filters->addWidget(deptLabel);
    filters->addWidget(ComKS);
    filters->addWidget(CheckBox2);
    filters->addWidget(DateTimePicker1);
    filters->addWidget(new QLabel(QStringLiteral("至"), this));
    filters->addWidget(DateTimePicker2);
    filters->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(RichEdit1, 1);
    layout->addLayout(buttons);

    // The date pickers follow CheckBox2; reloading is skipped while m_loading is set.
    auto reload = [this] {
        DateTimePicker1->setEnabled(CheckBox2->isChecked());
        DateTimePicker2->setEnabled(CheckBox2->isChecked());
        if (!m_loading)
            LoadMessages();
    };
    connect(CheckBox1, &QCheckBox::toggled, this, reload);
    connect(CheckBox2, &QCheckBox::toggled, this, reload);
    // clear and addItem in FillPublishers also fire this signal, which m_loading covers.
    connect(ComKS, &QComboBox::currentIndexChanged, this, reload);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, reload);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, reload);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmXT_Message::BitBtn1Click);
}

TFrmXT_Message::~TFrmXT_Message() = default;

void TFrmXT_Message::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        FormShow();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void TFrmXT_Message::FormShow()
{
    // Set before any control changes, so the resets below do not each trigger a load.
    m_loading = true;
    m_today = MessageRules::ServerToday();
    const QDate today = fromYmd(m_today);
    CheckBox1->setChecked(false);
    CheckBox2->setChecked(false);
    // The range defaults to the seven days before the server date, through that date.
    DateTimePicker1->setDate(today.addDays(-7));
    DateTimePicker2->setDate(today);
    DateTimePicker1->setEnabled(false);
    DateTimePicker2->setEnabled(false);
    FillPublishers();
    ReadTextStyle();

    QueryShare->Close();
    QueryShare->SetSQL(QStringLiteral("select * from xt_xtcs00 where name00 = 'XTXXSFJXPX'"));
    QueryShare->Open();
    // True only when the row exists and its trimmed VALUE0 is exactly "Y"; "y" or a missing row
    // gives false.
    m_newestFirst = !QueryShare->IsEmpty() &&
                    TextUtil::delphiTrim(QueryShare->FieldByName(QStringLiteral("VALUE0")).AsString()) ==
                        QLatin1String("Y");
    QueryShare->Close();
    m_loading = false;
    LoadMessages();
}

void TFrmXT_Message::FillPublishers()
{
    ComKS->clear();
    // Items and Values are cleared together, keeping their indexes aligned; index 0 ("all") has
    // the value "0".
    ComKS->Values.clear();
    ComKS->addItem(QStringLiteral("--全部--"));
    ComKS->Values << QStringLiteral("0");
    MessageRules::Open(*QueryShare,
                       MessageRules::PublisherStatement(LoginState.SystemCode, LoginState.CurDeptID));
    for (QueryShare->First(); !QueryShare->Eof(); QueryShare->Next()) {
        ComKS->addItem(QueryShare->FieldByName(QStringLiteral("BMMC00")).AsString());
        ComKS->Values << QueryShare->FieldByName(QStringLiteral("CZYKS0")).AsString();
    }
    QueryShare->Close();
    ComKS->setCurrentIndex(0);
}

void TFrmXT_Message::ReadTextStyle()
{
    QueryShare->Close();
    QueryShare->SetSQL(QStringLiteral("select * from BM_TYZD00 where ZDMC00='消息系统字体颜色配置'"));
    QueryShare->Open();
    // Without the dictionary row the text is black, with an empty font description.
    QString colour = QStringLiteral("clBlack");
    QString font;
    if (!QueryShare->IsEmpty()) {
        colour = QueryShare->FieldByName(QStringLiteral("MC0000")).AsString();
        font = QueryShare->FieldByName(QStringLiteral("BZ0000")).AsString();
    }
    QueryShare->Close();
    // The colour is applied both through FieldColours and as the colour for text inserted later.
    RichEdit1->setFont(MessageRules::ViewerFont(font));
    FieldColours::setText(RichEdit1, MessageRules::DelphiColour(colour));
    RichEdit1->setTextColor(MessageRules::DelphiColour(colour));
}

void TFrmXT_Message::LoadMessages()
{
    MessageRules::ViewerFilter filter;
    filter.expired = CheckBox1->isChecked();
    // An empty value falls back to "0", the same value as the "all" item.
    filter.publisher = ComKS->CurrentValue().isEmpty() ? QStringLiteral("0") : ComKS->CurrentValue();
    filter.dateRange = CheckBox2->isChecked();
    filter.from = DateTimePicker1->date();
    filter.to = DateTimePicker2->date();
    filter.newestFirst = m_newestFirst;
    MessageRules::Open(*qryXXNR, MessageRules::ViewerStatement(LoginState.SystemCode, LoginState.CurDeptID,
                                                               m_today, filter));
    RichEdit1->clear();
    for (qryXXNR->First(); !qryXXNR->Eof(); qryXXNR->Next())
        AppendMessage();
    qryXXNR->Close();
    // Returns to the top after appending.
    RichEdit1->moveCursor(QTextCursor::Start);
}

void TFrmXT_Message::AppendMessage()
{
    // Writes one message at the end of the document: its title in blue and one point larger, the
    // department, XXNR00, the XXNR01 content, the footer and then Separator.
    Query &q = *qryXXNR;
    QTextCursor cursor(RichEdit1->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat base;
    base.setFont(RichEdit1->font());
    base.setForeground(RichEdit1->palette().color(QPalette::Text));
    // Each line ends with a new block in the same character format.
    auto line = [&cursor](const QString &text, const QTextCharFormat &format) {
        cursor.insertText(text, format);
        cursor.insertBlock(QTextBlockFormat(), format);
    };

    QTextCharFormat title = base;
    title.setForeground(QColor(Qt::blue));
    title.setFontPointSize(RichEdit1->font().pointSizeF() + 1);
    line(q.FieldByName(QStringLiteral("TITLE0")).AsString(), title);
    line(QStringLiteral("发布科室:") + q.FieldByName(QStringLiteral("CZYBM0")).AsString(), base);
    line(q.FieldByName(QStringLiteral("XXNR00")).AsString(), base);
    const QByteArray formatted = q.FieldByName(QStringLiteral("XXNR01")).Value().toByteArray();
    // Any value other than "0" inserts XXNR01 through RtfText::insert. "0", or SysParams being
    // absent, breaks it into plain lines instead.
    const QString shownAs = SysParams ? SysParams->GetCS(QStringLiteral("XT_XXNRXSFS"), QStringLiteral("0"))
                                      : QStringLiteral("0");
    if (shownAs != QLatin1String("0")) {
        RtfText::insert(cursor, formatted, base);
    } else {
        for (const QString &text : RtfText::plainLines(formatted))
            line(text, base);
    }
    line(q.FieldByName(QStringLiteral("FOOTER")).AsString(), base);
    line(Separator, base);
}

void TFrmXT_Message::BitBtn1Click()
{
    accept();
}

void CheckSystemMessages(const QString &systemCode)
{
    qint64 count = 0;
    try {
        Query query;
        MessageRules::Open(query, MessageRules::CountStatement(systemCode, LoginState.CurDeptID));
        // The count is read from the first column.
        count = query.Fields(0).AsInteger();
        query.Close();
    } catch (const DbError &e) {
        // On failure the viewer is not opened.
        qCWarning(lcViewer) << "Counting the messages failed:" << e.message();
        return;
    }
    if (count <= 0)
        return;
    // The viewer lives on the stack and is destroyed when this function returns.
    TFrmXT_Message viewer;
    MessageDialogs::execDialog(viewer);
}
