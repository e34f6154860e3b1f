#include "InputEditBDE.h"

#include "DataGrid.h"
#include "FieldColours.h"
#include "FieldSelection.h"
#include "MessageDialogs.h"
#include "Query.h"
#include "SysUserParams.h"
#include "TextUtil.h"
#include "WindowActivation.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

bool LookupHandedOver = false;
bool LastExactLookupFound = false;
QChar LastTypedChar;
QPointer<QWidget> LookupHostForm;
QString LookupSQLText;

bool TfrmdisplayinputBDE::FirstColumnBold = false;

namespace {

// Sends the edit the Enter that tells its window the popup closed, once the edit's window is
// active again: moved on by that Enter while its window is still inactive, the edit would never be
// told it lost the focus, and what its window does on leaving it (filling the lists that depend on
// the chosen row) would not run. A window that does not come forward in a moment gets it as well.
// A key the user types meanwhile that reaches the window comes after that Enter: typed on at once
// after the choice, it belongs to the next field, never to the lookup being left.
class ChosenEnter : public QObject
{
public:
    static void send(QWidget *edit) { new ChosenEnter(edit); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (watched == m_host)
                QTimer::singleShot(0, this, &ChosenEnter::done);
            break;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (m_sending || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_host)
                break;
            done();
            // A key aimed at the edit just left goes where that Enter put the keyboard (until this
            // object goes, at the next turn of the event loop).
            // (The window's own focus widget: the window system may not have given it the keyboard
            // back yet.)
            QWidget *focus = m_host->focusWidget();
            if (event->type() != QEvent::ShortcutOverride && watched == m_edit.data() && focus &&
                focus != watched) {
                const auto *key = static_cast<QKeyEvent *>(event);
                QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                key->count());
                QCoreApplication::sendEvent(focus, &moved);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit ChosenEnter(QWidget *edit) : QObject(edit->window()), m_edit(edit), m_host(edit->window())
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(m_host->isActiveWindow() ? 0 : 500, this, &ChosenEnter::done);
    }
    void done()
    {
        if (m_sent)
            return;
        m_sent = true;
        if (m_edit) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            m_sending = true;
            QCoreApplication::sendEvent(m_edit, &enter);
            m_sending = false;
        }
        deleteLater();
    }

    QPointer<QWidget> m_edit;
    QWidget *m_host;
    bool m_sent = false;
    bool m_sending = false;
};

const QString kPatternParam = QStringLiteral("BM0000");
const QString kTypedParam = QStringLiteral("BM0001");

// Lower case for the ASCII letters only, as the typed text is compared with lower-case initials.
QString asciiLower(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return result;
}

bool allDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString inputColumn(const TQueryOption &option, TSRMValue field)
{
    switch (field) {
    case svBM:
        return option.InputFieldBM;
    case svMC:
        return option.InputFieldMC;
    case svPYM:
    case svALL:
        return option.InputFieldPYM;
    case svWBM:
        return option.InputFieldWBM;
    }
    return option.InputFieldBM;
}

const QStringList &fieldCaptions() // button captions by TSRMValue
{
    static const QStringList captions = {QStringLiteral("编码"), QStringLiteral("名称"),
                                         QStringLiteral("拼音"), QStringLiteral("五笔"),
                                         QStringLiteral("所有")};
    return captions;
}

const QStringList &modeCaptions() // button captions by TPPFXValue
{
    static const QStringList captions = {QStringLiteral("向后"), QStringLiteral("前后"),
                                         QStringLiteral("完全")};
    return captions;
}

bool isLetterKey(int key)
{
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}
bool isDigitKey(int key)
{
    return key >= Qt::Key_0 && key <= Qt::Key_9;
}
bool isKeypad(const QKeyEvent *event)
{
    return event->modifiers() & Qt::KeypadModifier;
}
bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool acceptedChar(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char(' ') || c == QLatin1Char('%') ||
           c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// Keys that go on to the edit: letters, digits, the keypad, F1-F12, Enter, Space, Left, Down, Delete.
bool keyPassesToEdit(const QKeyEvent *event)
{
    const int key = event->key();
    return isLetterKey(key) || isDigitKey(key) || isKeypad(event) ||
           (key >= Qt::Key_F1 && key <= Qt::Key_F12) || isEnterKey(key) || key == Qt::Key_Space ||
           key == Qt::Key_Left || key == Qt::Key_Down || key == Qt::Key_Delete;
}

// Numbers the grid's rows from 0, so that Ctrl+digit names a row the user can see.
class RowNumberHeader : public QHeaderView
{
public:
    RowNumberHeader() : QHeaderView(Qt::Vertical) {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        // Drawn as a header section whose text is the row's number from 0 (the model would
        // number from 1).
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.text = QString::number(logicalIndex);
        option.textAlignment = Qt::AlignCenter;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }
    QSize sectionSizeFromContents(int) const override
    {
        return QSize(fontMetrics().horizontalAdvance(QStringLiteral("00")) + 8, fontMetrics().height());
    }
};

class BoldDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(true);
    }
};

} // namespace

QString LookupPattern(TPPFXValue ppfx, const QString &x)
{
    switch (ppfx) {
    case pvXHPP:
        return x + QLatin1Char('%');
    case pvQHPP:
        return QLatin1Char('%') + x + QLatin1Char('%');
    case pvWQPP: {
        QString pattern = QStringLiteral("%");
        for (QChar c : x)
            pattern += c + QLatin1Char('%');
        return pattern;
    }
    }
    return x + QLatin1Char('%');
}

LookupStatement BuildLookupSQL(const TQueryOption &option, TDBTValue dbType, TPPFXValue ppfx,
                               TSRMValue inputField, const QString &typedText, bool orderByPosition)
{
    LookupStatement result;
    const QString x = asciiLower(TextUtil::delphiTrim(typedText));
    const QString f = inputColumn(option, inputField);
    const QString bm = option.InputFieldBM;
    const bool alsoCode = allDigits(x) && !TextUtil::sameText(bm, f);
    result.pattern = LookupPattern(ppfx, x);
    result.typed = x;

    QStringList columns;
    for (int i = 0; i < option.FieldList.size(); i += 4)
        columns << option.FieldList.at(i);
    const QString list = columns.join(QLatin1Char(','));

    QString sql =
        dbType == dvSQL
            ? QStringLiteral("select Top %1 %2 from %3").arg(option.RecordNumber).arg(list, option.TableName)
            : QStringLiteral("select %1 from %2").arg(list, option.TableName);
    if (inputField == svALL) {
        sql += QStringLiteral(" where (%1 like :BM0000 or %2 like :BM0000 or %3 like :BM0000 )")
                   .arg(bm, option.InputFieldPYM, option.InputFieldWBM);
    } else {
        sql += QStringLiteral(" where (%1 Like :BM0000").arg(f);
        if (alsoCode)
            sql += QStringLiteral(" or %1 Like :BM0000").arg(bm);
        sql += QLatin1Char(')');
    }
    if (!TextUtil::delphiTrim(option.FilterStr).isEmpty())
        sql += QStringLiteral(" and( ") + option.FilterStr + QStringLiteral(" ) ");
    sql += QStringLiteral(" Order By ");
    if (alsoCode)
        sql += bm + QLatin1Char(',');
    if (orderByPosition && ppfx == pvQHPP && result.pattern != QLatin1String("%%")) {
        sql += QStringLiteral("Instrb(%1,:BM0001),").arg(f);
        result.usesTyped = true;
    }
    sql += f;
    if (dbType == dvOracle)
        sql = QStringLiteral("Select * from (") + sql + QStringLiteral(") where Rownum<=") +
              QString::number(option.RecordNumber);
    result.sql = sql;
    return result;
}

QPoint LookupPopupPosition(const QPoint &editBottomLeft, int editHeight, const QSize &popupSize,
                           const QRect &screen)
{
    const int x = editBottomLeft.x();
    const int y = editBottomLeft.y();
    int left = std::max(x - 1, screen.left());
    if (x + popupSize.width() >= screen.left() + screen.width()) {
        left = screen.left() + screen.width() - popupSize.width();
        if (left < screen.left())
            left = screen.left() + 1;
    }
    int top = y + popupSize.height() < screen.top() + screen.height()
                  ? y - 2
                  : y - editHeight - popupSize.height() - 2;
    if (top < screen.top())
        top = screen.top();
    return QPoint(left, top);
}

// --- TInputEditBDE ---------------------------------------------------------------------------------

TInputEditBDE::TInputEditBDE(QWidget *parent) : QLineEdit(parent)
{
    // The edit takes the font of the window it sits in, like the fields beside it: a chosen name
    // must not stand out larger than they do.
    LookupHostForm = nullptr;
    m_popup = new TfrmdisplayinputBDE(this);
}

TInputEditBDE::~TInputEditBDE()
{
    delete m_popup;
}

void TInputEditBDE::SetDataBaseName(const QString &name)
{
    m_dataBaseName = name;
    m_popup->SetDatabaseName(name);
}

void TInputEditBDE::ApplyUserDefaults()
{
    QueryOption.RecordNumber = Param_SB_FZSRM_FHJLS;
    PPFX = DefaultLookupMatchMode;
    InputFieldIndex = DefaultLookupInputField;
}

bool TInputEditBDE::ResolveTypedCode(const QString &typedText)
{
    if (!EnterBh)
        return false;
    const LookupStatement statement =
        BuildLookupSQL(QueryOption, DataBaseType, PPFX, InputFieldIndex, typedText, false);
    LookupSQLText = statement.sql;
    Query *query = m_popup->query();
    try {
        query->Close();
        query->SetSQL(statement.sql);
        query->setParam(kPatternParam, statement.pattern);
        for (auto it = QueryOption.FilterParams.cbegin(); it != QueryOption.FilterParams.cend(); ++it)
            query->setParam(it.key(), it.value());
        query->Open();
        if (query->RecordCount() == 0) {
            ResultList.clear();
            return false;
        }
        if (query->RecordCount() > 1)
            return false;
        QStringList row;
        for (int column = 0; column < query->FieldCount(); ++column)
            row << TextUtil::delphiTrim(Field::valueText(query->value(0, column)));
        ResultList = row;
        setText(Field::valueText(query->value(0, 0)));
        LookupHandedOver = true;
        m_typing = false;
        return true;
    } catch (const DbError &error) {
        // The user sees "no match"; the cause goes to the log.
        qWarning("Lookup code resolution failed: %s", qPrintable(error.message()));
        return false;
    }
}

void TInputEditBDE::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        // A read-only lookup only shows its value: no key empties it or opens the popup.
        QLineEdit::keyPressEvent(event);
        return;
    }
    LastExactLookupFound = false;
    const int key = event->key();
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        ResultList.clear();
        clear();
        m_typing = false;
        return;
    }
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy)) {
        // Commands on the text shown, not typing: its letter's release opens no popup.
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString text = event->text();
    const bool printable = text.size() == 1 && text.at(0) >= QLatin1Char(' ');
    if (printable && (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Alt+letter is a button's or a menu's key and Ctrl+letter a command: nothing is typed,
        // and the release of Alt opens no popup for the letter
        LastTypedChar = QChar();
        event->ignore();
        return;
    }
    if (printable) {
        // Characters: only space, "%", ".", digits and ASCII letters reach the text.
        if (!acceptedChar(text.at(0))) {
            event->accept();
            return;
        }
        if (!m_typing && !m_popup->Pending()) {
            m_shownBeforeTyping = this->text(); // what a search that chooses nothing gives back
            m_typing = true;
        }
        m_typedKeys.insert(key);
        LastTypedChar = text.at(0);
        QLineEdit::keyPressEvent(event); // typed over a selection, the letter replaces it
        return;
    }
    if (!keyPassesToEdit(event)) {
        event->accept();
        return;
    }
    m_typedKeys.insert(key);
    if (isEnterKey(key))
        LastTypedChar = QLatin1Char('\r');
    if (isEnterKey(key) && EnterBh && !LookupHandedOver) {
        const QString code = TextUtil::delphiTrim(this->text());
        if (!code.isEmpty()) {
            LastExactLookupFound = ResolveTypedCode(code);
            if (!LastExactLookupFound) {
                event->accept(); // Enter is held back until a row is chosen
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TInputEditBDE::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return;
    if (isReadOnly()) {
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    const bool typedHere = m_typedKeys.remove(event->key());
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden)) {
        // The release of a key that took the edit off the window (Enter in a cell lookup) hands
        // nothing over.
        LastTypedChar = QChar();
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    LookupHandedOver = false;
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    const int key = event->key();
    const bool codeKey = isDigitKey(key) || isLetterKey(key) ||
                         (isKeypad(event) && (isDigitKey(key) || key == Qt::Key_Period));
    if (codeKey && !typedHere) {
        // The letter of an Alt+letter that a button or the menu took before the edit saw it,
        // let go after Alt (as the window system often delivers it): nothing was typed.
        LastTypedChar = QChar();
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    if (EnterBh && codeKey)
        return; // the code stays in the edit until Enter or leaving
    if (codeKey && m_popup->Pending() && TextUtil::delphiTrim(text()).isEmpty()) {
        LastTypedChar = QChar(); // the key went to the popup when it was pressed
        QLineEdit::keyReleaseEvent(event);
        return;
    }
    const QChar last = LastTypedChar;
    const bool typedCodeChar = last == QLatin1Char('%') || last == QLatin1Char('.') ||
                               (last.unicode() < 128 && last.isLetterOrNumber());
    if (typedCodeChar || isDigitKey(key) || isLetterKey(key) || key == Qt::Key_Space ||
        (isEnterKey(key) && EnterBh && !LastExactLookupFound))
        handOver();
    LastTypedChar = QChar();
    QLineEdit::keyReleaseEvent(event);
}

void TInputEditBDE::handOver()
{
    const QString typed = TextUtil::delphiTrim(text());
    if (typed.isEmpty())
        ResultList.clear();
    clear();
    repaint();
    m_typing = false;
    m_popup->HandOver(typed);
    LookupHandedOver = true;
}

void TInputEditBDE::focusOutEvent(QFocusEvent *event)
{
    m_typedKeys.clear(); // what is let go from now on is let go elsewhere
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_typing = false;
    // Focus that goes to another window (the popup) does not leave the edit.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason &&
        !LookupHandedOver && !isReadOnly())
        ResolveTypedCode(TextUtil::delphiTrim(text()));
    QLineEdit::focusOutEvent(event);
}

// --- TfrmdisplayinputBDE ---------------------------------------------------------------------------

TfrmdisplayinputBDE::TfrmdisplayinputBDE(TInputEditBDE *edit)
    : QWidget(edit, Qt::Popup | Qt::FramelessWindowHint), m_edit(edit)
{
    setObjectName(QStringLiteral("frmdisplayinputBDE"));
    setWindowTitle(QStringLiteral("辅助输入法提示"));
    resize(400, 289);
    WatchPopups(); // it stays open while the window manager moves the keyboard under the pointer

    EditInput = new QLineEdit(this);
    EditInput->setObjectName(QStringLiteral("EditInput"));
    FieldSelection::keepCaret(EditInput); // it holds what is being typed
    FieldColours::setBase(EditInput, palette().color(QPalette::ToolTipBase));
    StTxtResult = new QLineEdit(this);
    StTxtResult->setObjectName(QStringLiteral("StTxtResult"));
    StTxtResult->setReadOnly(true);
    StTxtResult->setFocusPolicy(Qt::NoFocus);

    auto makeMenu = [this](QMenu *&menu, QActionGroup *&group, const char *name, const QStringList &items,
                           auto onChosen) {
        menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        group = new QActionGroup(menu);
        group->setExclusive(true);
        for (int i = 0; i < items.size(); ++i) {
            QAction *action = menu->addAction(items.at(i));
            action->setCheckable(true);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [onChosen, i] { onChosen(i); });
        }
    };
    makeMenu(PopupMenu2, m_fieldGroup, "PopupMenu2",
             {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("拼音码"),
              QStringLiteral("五笔码"), QStringLiteral("所有")},
             [this](int i) { SetInputField(TSRMValue(i)); });
    makeMenu(PopupMenu1, m_modeGroup, "PopupMenu1",
             {QStringLiteral("向后模糊匹配"), QStringLiteral("前后模糊匹配"), QStringLiteral("完全模糊匹配")},
             [this](int i) { SetMatchMode(TPPFXValue(i)); });

    auto makeButton = [this](const char *name, const QString &hint, QMenu *menu) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    TlBtnInputField = makeButton("TlBtnInputField", QStringLiteral("切换输入码(CTRL+M)"), PopupMenu2);
    TlBtnPPFX = makeButton("TlBtnPPFX", QStringLiteral("切换匹配方向(CTRL+P)"), PopupMenu1);
    connect(TlBtnInputField, &QToolButton::clicked, this, &TfrmdisplayinputBDE::StepInputField);
    connect(TlBtnPPFX, &QToolButton::clicked, this, &TfrmdisplayinputBDE::StepMatchMode);
    auto *ctrlM = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(ctrlM, &QShortcut::activated, this, &TfrmdisplayinputBDE::StepInputField);
    auto *ctrlP = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(ctrlP, &QShortcut::activated, this, &TfrmdisplayinputBDE::StepMatchMode);

    ADOQueryshare = new Query(nullptr, this);
    ADOQueryshare->setObjectName(QStringLiteral("ADOQueryshare"));
    DbGridEhInputHint = new DataGrid(this);
    DbGridEhInputHint->setObjectName(QStringLiteral("DbGridEhInputHint"));
    DbGridEhInputHint->setQuery(ADOQueryshare);
    DbGridEhInputHint->setReadOnly(true);
    DbGridEhInputHint->setRowSelect(true);
    DbGridEhInputHint->setTitleSorting(false);
    DbGridEhInputHint->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *strip = new RowNumberHeader;
    DbGridEhInputHint->setVerticalHeader(strip);
    strip->setSectionResizeMode(QHeaderView::Fixed);
    strip->setDefaultSectionSize(DbGridEhInputHint->fontMetrics().height() + 6);
    strip->show();
    connect(DbGridEhInputHint, &QAbstractItemView::doubleClicked, this, &TfrmdisplayinputBDE::ChooseCurrent);
    connect(ADOQueryshare, &Query::currentChanged, this, &TfrmdisplayinputBDE::showCurrentRow);
    // A search that lists nothing, or a closed query, leaves nothing to show beside the input line.
    connect(ADOQueryshare, &Query::reset, this,
            [this] { showCurrentRow(ADOQueryshare->Active() ? ADOQueryshare->RecNo() : -1); });

    EditInput->installEventFilter(this);
    DbGridEhInputHint->installEventFilter(this);
    connect(EditInput, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_settingText && text != QLatin1String(" ") && !text.contains(QLatin1Char(' ')))
            Search();
    });

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(EditInput, 0, 0);
    layout->addWidget(StTxtResult, 0, 1);
    layout->addWidget(TlBtnInputField, 0, 2);
    layout->addWidget(TlBtnPPFX, 0, 3);
    layout->addWidget(DbGridEhInputHint, 1, 0, 1, 4);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
}

TfrmdisplayinputBDE::~TfrmdisplayinputBDE()
{
    HoldKeyboard(false);
}

void TfrmdisplayinputBDE::SetDatabaseName(const QString &)
{
    // Every lookup searches the shared connection "HIS_DB" (the query's default connection),
    // whichever spelling of its name the window gives.
    ADOQueryshare->setConnection(nullptr);
}

void TfrmdisplayinputBDE::SetInputText(const QString &text)
{
    m_settingText = true;
    EditInput->setText(text);
    m_settingText = false;
}

void TfrmdisplayinputBDE::TakeLateKeys()
{
    // A key pressed while the popup was on its way reached the edit, and its release reaches the
    // popup, so the edit never handed it over: it follows what was.
    const QString late = TextUtil::delphiTrim(m_edit->text());
    if (late.isEmpty())
        return;
    SetInputText(EditInput->text() + late);
    m_edit->clear();
}

bool TfrmdisplayinputBDE::Pending() const
{
    return m_showRequested || isVisible();
}

void TfrmdisplayinputBDE::HandOver(const QString &typed)
{
    SetInputText(m_showRequested || isVisible() ? EditInput->text() + typed : typed);
    m_tag = 1;
    m_showRequested = true;
    HoldKeyboard(true);
    QCoreApplication::postEvent(this, new ShowLookupEvent(0xFFFF, 0xFFFF));
}

void TfrmdisplayinputBDE::HoldKeyboard(bool hold)
{
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TfrmdisplayinputBDE::heldKey(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    if (!m_edit || !watched->isWidgetType() || static_cast<QWidget *>(watched)->window() != m_edit->window())
        return false;
    if (type == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut of the window: the key is typed into the popup
        return true;
    }
    if (!isVisible() && m_showRequested)
        TogglePopup(); // shown now, with the rows listed for what was typed before
    if (!isVisible())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    QKeyEvent copy(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(EditInput, &copy);
    return true;
}

bool TfrmdisplayinputBDE::event(QEvent *event)
{
    if (event->type() == ShowLookupEvent::WM_SHOWLOOKUP) {
        const auto *request = static_cast<ShowLookupEvent *>(event);
        // (A key of the popup's typed before the request came showed it already.)
        if (request->wParam == 0xFFFF && request->lParam == 0xFFFF && m_showRequested)
            TogglePopup();
        return true;
    }
    return QWidget::event(event);
}

void TfrmdisplayinputBDE::closeEvent(QCloseEvent *event)
{
    // A click elsewhere, or the keyboard gone to another program (WatchPopups holds the close
    // while the window system settles): the popup closes with no choice and no Enter.
    CloseWithoutChoice();
    QWidget::closeEvent(event);
}

void TfrmdisplayinputBDE::CloseWithoutChoice()
{
    m_showRequested = false;
    HoldKeyboard(false);
    if (m_tag == 1)
        GiveValueBack();
    // A window manager that took the keyboard may leave it nowhere: the edit's window asks for
    // it back unless another window of the program has it.
    if (m_edit)
        GiveKeyboardBack(m_edit->window(), this);
}

void TfrmdisplayinputBDE::TogglePopup()
{
    m_showRequested = false;
    if (m_tag == 0) {
        HoldKeyboard(false);
        hide();
        if (m_edit)
            ChosenEnter::send(m_edit);
        return;
    }
    // The edit must have the focus: of the application, or of its window while that is being
    // activated again after an earlier choice.
    QWidget *focus = QApplication::focusWidget();
    if (!focus && m_edit)
        focus = m_edit->window()->focusWidget();
    if (!qobject_cast<TInputEditBDE *>(focus) || !m_edit) {
        HoldKeyboard(false);
        return;
    }
    QWidget *host = QApplication::activeWindow();
    LookupHostForm = host ? host : m_edit->window();
    if (m_edit->DispWinWidth > 0)
        resize(m_edit->DispWinWidth, height());
    move(PositionAtEdit());
    // Shown, the popup has every key the program reads from now on, whichever of its windows the
    // window system gives them to (the edit's window keeps the keyboard there): nothing is held
    // for it any more.
    show();
    HoldKeyboard(false);
    TakeLateKeys();
    Search();
    // The popup has the keyboard from here: its buttons and columns as for a window made active
    // (the columns fitted beside the row numbers of what was found).
    SyncButtons();
    EditInput->setFocus(Qt::OtherFocusReason);
    EditInput->end(false);
}

// Beside the edit and whole on the screen the edit is on (no window manager places or frames it).
QPoint TfrmdisplayinputBDE::PositionAtEdit() const
{
    const QPoint editBottomLeft = m_edit->mapToGlobal(QPoint(0, m_edit->height()));
    const QScreen *screen = QGuiApplication::screenAt(editBottomLeft);
    if (!screen)
        screen = m_edit->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return LookupPopupPosition(editBottomLeft, m_edit->height(), frameGeometry().size(), area);
}

void TfrmdisplayinputBDE::showEvent(QShowEvent *event)
{
    ADOQueryshare->Close();
    static bool parameterRead = false;
    if (!parameterRead) {
        parameterRead = true;
        try {
            Query query;
            query.SetSQL(
                QStringLiteral("select substrb(value0,1,1) from xt_xtcs00 where name00='XT_SRFSLXSCT'"));
            query.Open();
            FirstColumnBold = !query.IsEmpty() && query.Fields(0).AsString() == QLatin1String("Y");
        } catch (const DbError &error) {
            qWarning("Reading XT_SRFSLXSCT failed: %s", qPrintable(error.message()));
        }
    }
    SyncButtons();
    QWidget::showEvent(event);
}

void TfrmdisplayinputBDE::SyncButtons()
{
    if (!m_edit)
        return;
    TlBtnInputField->setText(fieldCaptions().at(m_edit->InputFieldIndex));
    m_fieldGroup->actions().at(m_edit->InputFieldIndex)->setChecked(true);
    TlBtnPPFX->setText(modeCaptions().at(m_edit->PPFX));
    m_modeGroup->actions().at(m_edit->PPFX)->setChecked(true);
    // The empty input line says what the typed text is matched against.
    static const QStringList searched = {QStringLiteral("编码"), QStringLiteral("名称"),
                                         QStringLiteral("拼音首码"), QStringLiteral("五笔首码"),
                                         QStringLiteral("编码、拼音或五笔首码")};
    EditInput->setPlaceholderText(QStringLiteral("按%1查找").arg(searched.at(m_edit->InputFieldIndex)));
    BuildGridColumns();
}

void TfrmdisplayinputBDE::BuildGridColumns()
{
    const QStringList &lines = m_edit->QueryOption.FieldList;
    QList<GridColumn> columns;
    int shownWidth = 0;
    for (int i = 0; i + 3 < lines.size(); i += 4) {
        const QString name = lines.at(i);
        const int dot = name.indexOf(QLatin1Char('.'));
        GridColumn column(dot >= 0 ? name.mid(dot + 1) : name, lines.at(i + 1), lines.at(i + 2).toInt());
        column.visible = lines.at(i + 3) == QStringLiteral("是");
        column.readOnly = true;
        if (column.visible)
            shownWidth += column.width;
        columns << column;
    }
    // Fitting the columns to the grid keeps their proportions. It only widens them: a popup too
    // narrow for the designed widths scrolls sideways rather than cut the codes (two cards of one
    // asset differ in the last digits of their numbers).
    const QMargins margins = layout()->contentsMargins();
    const int available = width() - margins.left() - margins.right() - 2 * DbGridEhInputHint->frameWidth() -
                          DbGridEhInputHint->verticalHeader()->sizeHint().width() - 2;
    if (m_edit->DispWinAutoFitColWidth && shownWidth > 0 && available > shownWidth) {
        for (GridColumn &column : columns)
            if (column.visible)
                column.width = column.width * available / shownWidth;
    }
    DbGridEhInputHint->setColumns(columns);
    // New columns leave the grid without a current cell: the query's current row stays current.
    if (ADOQueryshare->Active() && ADOQueryshare->RecNo() >= 0)
        DbGridEhInputHint->setCurrentCell(ADOQueryshare->RecNo(), 0);
    DbGridEhInputHint->setItemDelegateForColumn(0, nullptr);
    if (FirstColumnBold && !columns.isEmpty())
        DbGridEhInputHint->setItemDelegateForColumn(0, new BoldDelegate(DbGridEhInputHint));
}

LookupStatement TfrmdisplayinputBDE::BuildSearchSQL() const
{
    if (!LookupHostForm || !m_edit)
        return {};
    return BuildLookupSQL(m_edit->QueryOption, m_edit->DataBaseType, m_edit->PPFX, m_edit->InputFieldIndex,
                          EditInput->text(), true);
}

void TfrmdisplayinputBDE::Search()
{
    const LookupStatement statement = BuildSearchSQL();
    if (statement.sql.isEmpty())
        return;
    LookupSQLText = statement.sql;
    try {
        ADOQueryshare->Close();
        ADOQueryshare->SetSQL(statement.sql);
        ADOQueryshare->setParam(kPatternParam, statement.pattern);
        if (statement.usesTyped)
            ADOQueryshare->setParam(kTypedParam, statement.typed);
        if (m_edit) {
            const QVariantHash &filter = m_edit->QueryOption.FilterParams;
            for (auto it = filter.cbegin(); it != filter.cend(); ++it)
                ADOQueryshare->setParam(it.key(), it.value());
        }
        ADOQueryshare->Open();
        ADOQueryshare->First();
        if (DbGridEhInputHint->rowCount() > 0)
            DbGridEhInputHint->setCurrentCell(0, 0);
    } catch (const DbError &error) {
        // The grid stays empty and the user can go on typing; the cause goes to the log.
        ADOQueryshare->Close();
        qWarning("Lookup search failed: %s", qPrintable(error.message()));
    }
}

void TfrmdisplayinputBDE::showCurrentRow(int queryRow)
{
    StTxtResult->setText(queryRow >= 0 && ADOQueryshare->FieldCount() > 0
                             ? Field::valueText(ADOQueryshare->value(queryRow, 0))
                             : QString());
}

QString TfrmdisplayinputBDE::Typed() const
{
    return TextUtil::delphiTrim(EditInput->text());
}

void TfrmdisplayinputBDE::GiveValueBack()
{
    if (!m_edit)
        return;
    if (m_edit->AcceptsTypedName && !Typed().isEmpty()) {
        m_edit->ResultList.clear();
        m_edit->setText(Typed());
        m_edit->end(false);
        return;
    }
    const QString before = m_edit->ShownBeforeTyping();
    m_edit->setText(!before.isEmpty() || m_edit->ResultList.isEmpty() ? before : m_edit->ResultList.first());
}

void TfrmdisplayinputBDE::ChooseCurrent()
{
    if (!m_edit)
        return;
    const int row = ADOQueryshare->Active() ? ADOQueryshare->RecNo() : -1;
    if (row < 0 && m_edit->AcceptsTypedName && !Typed().isEmpty()) {
        // A name the list does not hold: the field keeps it, and Enter moves on as after a choice.
        GiveValueBack();
        m_tag = 0;
        giveKeyboardBack();
        TogglePopup();
        m_edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (row < 0) {
        // Nothing listed, nothing chosen: the edit keeps what it held and the focus, and the window
        // is not told to move on.
        GiveValueBack();
        m_tag = 0;
        giveKeyboardBack();
        hide();
        m_edit->setFocus(Qt::OtherFocusReason);
        if (!m_edit->NothingFoundMessage.isEmpty())
            MessageDialogs::showMessage(QStringLiteral("提示"), m_edit->NothingFoundMessage,
                                        QMessageBox::Warning);
        return;
    }
    try {
        m_edit->ResultList.clear();
        for (int column = 0; column < ADOQueryshare->FieldCount(); ++column)
            m_edit->ResultList << Field::valueText(ADOQueryshare->value(row, column));
        m_edit->setText(m_edit->ResultList.value(0));
        m_edit->end(false);
        m_tag = 0;
        giveKeyboardBack();
        TogglePopup();
    } catch (const std::exception &error) {
        qWarning("Writing the lookup choice failed: %s", error.what());
        giveKeyboardBack();
        hide();
    }
    m_edit->setFocus(Qt::OtherFocusReason);
}

void TfrmdisplayinputBDE::giveKeyboardBack()
{
    // The keys go on in the edit's window: should the window system have given them to the popup
    // meanwhile (the pointer resting on it) or to no window, that window asks for the keyboard.
    if (m_edit)
        GiveKeyboardBack(m_edit->window(), this);
}

void TfrmdisplayinputBDE::Cancel()
{
    if (!m_edit)
        return;
    GiveValueBack();
    m_tag = 0;
    giveKeyboardBack();
    TogglePopup();
    m_edit->setFocus(Qt::OtherFocusReason);
    emit m_edit->Cancelled();
}

void TfrmdisplayinputBDE::SetInputField(TSRMValue field)
{
    if (!m_edit)
        return;
    m_edit->InputFieldIndex = field;
    SyncButtons();
    Search();
}

void TfrmdisplayinputBDE::SetMatchMode(TPPFXValue mode)
{
    if (!m_edit)
        return;
    m_edit->PPFX = mode;
    SyncButtons();
    Search();
}

void TfrmdisplayinputBDE::StepInputField()
{
    if (m_edit)
        SetInputField(TSRMValue((m_edit->InputFieldIndex + 1) % (svALL + 1)));
}

void TfrmdisplayinputBDE::StepMatchMode()
{
    if (m_edit)
        SetMatchMode(TPPFXValue((m_edit->PPFX + 1) % (pvWQPP + 1)));
}

bool TfrmdisplayinputBDE::eventFilter(QObject *watched, QEvent *event)
{
    if (m_holding && watched != this && heldKey(watched, event))
        return true;
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !isVisible() &&
        m_edit && (watched == EditInput || watched == DbGridEhInputHint)) {
        // Typed on after the choice, before the window system has moved the keyboard back: the key
        // belongs to the edit's window, where the choice's Enter goes first.
        const auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focus = m_edit->window()->focusWidget();
        QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                        key->count());
        QCoreApplication::sendEvent(focus ? focus : m_edit.data(), &moved);
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == EditInput || watched == DbGridEhInputHint) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return true; // Escape cancels as it is let go (a popup would close at once on its press)
    if (event->type() == QEvent::KeyPress && watched == EditInput) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The current row moves while the typing stays in the input line.
            const int page = 13; // the rows the grid shows
            const int step = key->key() == Qt::Key_Up       ? -1
                             : key->key() == Qt::Key_Down   ? 1
                             : key->key() == Qt::Key_PageUp ? -page
                                                            : page;
            const int rows = DbGridEhInputHint->rowCount();
            if (rows > 0)
                DbGridEhInputHint->setCurrentCell(
                    qBound(0, qMax(0, DbGridEhInputHint->currentRow()) + step, rows - 1),
                    qMax(0, DbGridEhInputHint->currentColumn()));
            return true;
        }
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyRelease && (watched == EditInput || watched == DbGridEhInputHint)) {
        const bool handled = handleReleasedKey(static_cast<QKeyEvent *>(event));
        return handled || watched == DbGridEhInputHint;
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmdisplayinputBDE::handleReleasedKey(QKeyEvent *event)
{
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if ((isEnterKey(key) || (key == Qt::Key_Space && !ctrl)) && isVisible()) {
        ChooseCurrent();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Cancel();
        return true;
    }
    if (ctrl && isDigitKey(key)) {
        const int row = key - Qt::Key_0;
        if (row < DbGridEhInputHint->rowCount()) {
            DbGridEhInputHint->setCurrentCell(row, qMax(0, DbGridEhInputHint->currentColumn()));
            ChooseCurrent();
        }
        return true;
    }
    return false;
}
