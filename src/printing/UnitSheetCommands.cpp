/*
 * Builds the tool bar and menu bar for windows that show a TF1Book sheet and routes their buttons
 * and entries either to SheetCommands slots or straight to the book's own format slots. Open, save
 * and print wrap the book's calls and show any F1Error as a message; font, alignment and border
 * commands read the selection's current settings first, so that values not being changed are
 * written back unchanged. A window may add two hooks: beforeSave runs ahead of the save dialog,
 * and setRefresh supplies the refresh action, which stays hidden until a handler is set.
 * SheetWindow places the two bars and the book in one column.
 */
#include "UnitSheetCommands.h"

#include "F1Book.h"
#include "HisPublic.h"
#include "MessageDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The object and both bars are parented to the window and destroyed with it; the book is only
// referred to, never owned.
SheetCommands::SheetCommands(TF1Book *book, QWidget *window)
    : QObject(window), m_book(book), m_window(window), m_toolBar(new QToolBar(window)),
      m_menuBar(new QMenuBar(window))
{
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));

    // Tool buttons are connected by clicked() because they are plain widgets on the bar, not
    // actions.
    connect(button("ToolBtnOpen", QStringLiteral("打开"), QStringLiteral("打开文件")), &QToolButton::clicked,
            this, &SheetCommands::OpenClick);
    connect(button("ToolBtnSave", QStringLiteral("保存"), QStringLiteral("保存文件")), &QToolButton::clicked,
            this, &SheetCommands::SaveClick);
    // Kept in a member so setRefresh can find the bar action that wraps it; the click handler does
    // nothing while no handler has been set.
    m_refresh = button("ToolBtnReply", QStringLiteral("重新统计"), QStringLiteral("重新统计"));
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_refreshHandler)
            m_refreshHandler();
    });
    m_refresh->setVisible(false);
    connect(button("ToolBtnSetPrinter", QStringLiteral("打印设置"), QStringLiteral("打印设置")),
            &QToolButton::clicked, this, &SheetCommands::PageSetupClick);
    connect(button("ToolBtnPrint", QStringLiteral("打印"), QStringLiteral("打印")), &QToolButton::clicked,
            this, &SheetCommands::PrintClick);
    // Exit closes the window directly, bypassing SheetCommands.
    connect(button("ToolBtnExit", QStringLiteral("退出"), QStringLiteral("退出")), &QToolButton::clicked,
            m_window, &QWidget::close);
    m_toolBar->addSeparator();

    m_toolBar->addWidget(new QLabel(QStringLiteral("显示比例："), m_toolBar));
    m_scale = new QComboBox(m_toolBar);
    m_scale->setObjectName(QStringLiteral("cmbScale"));
    // Each entry carries its percentage as item data, which ScaleChosen reads in place of the
    // display text.
    for (int percent : {10, 25, 50, 75, 100, 150, 200, 400})
        m_scale->addItem(QString::number(percent), percent);
    // The combo starts at 100; activated() fires only on a user choice, so this setting does not
    // call SetViewScale.
    m_scale->setCurrentIndex(m_scale->findData(100));
    m_toolBar->addWidget(m_scale);
    m_toolBar->addWidget(new QLabel(QStringLiteral("%"), m_toolBar));
    connect(m_scale, &QComboBox::activated, this, &SheetCommands::ScaleChosen);
    m_toolBar->addSeparator();

    connect(button("ToolBtnFont", QStringLiteral("字体"), QStringLiteral("设置字体")), &QToolButton::clicked,
            this, &SheetCommands::FontClick);
    // Tool bar alignment goes through AlignClick, which also sets bottom vertical alignment and
    // word wrap, unlike the menu entries below.
    connect(button("ToolBtnLeft", QStringLiteral("左"), QStringLiteral("左对齐")), &QToolButton::clicked,
            this, [this] { AlignClick(F1HAlignLeft); });
    connect(button("ToolBtnCenter", QStringLiteral("中"), QStringLiteral("居中")), &QToolButton::clicked,
            this, [this] { AlignClick(F1HAlignCenter); });
    connect(button("ToolBtnRight", QStringLiteral("右"), QStringLiteral("右对齐")), &QToolButton::clicked,
            this, [this] { AlignClick(F1HAlignRight); });
    m_toolBar->addSeparator();
    // The four number format commands call the book's slots with no wrapper, so their errors are
    // not caught here.
    connect(button("ToolBtnGeneral", QStringLiteral("一般"), QStringLiteral("一般格式")),
            &QToolButton::clicked, m_book, &TF1Book::FormatAsGeneral);
    connect(button("ToolBtnCurrency", QStringLiteral("货币"), QStringLiteral("货币格式")),
            &QToolButton::clicked, m_book, &TF1Book::FormatAsCurrency);
    connect(button("ToolBtnPercent", QStringLiteral("%"), QStringLiteral("百分数格式")),
            &QToolButton::clicked, m_book, &TF1Book::FormatAsPercent);
    connect(button("ToolBtnFixed", QStringLiteral(","), QStringLiteral("千分符格式")), &QToolButton::clicked,
            m_book, &TF1Book::FormatAsThousands);
    m_toolBar->addSeparator();
    connect(button("ToolBtnNoBorder", QStringLiteral("无框"), QStringLiteral("清除边框")),
            &QToolButton::clicked, this, [this] { BorderCommand(0, 0, -1); });
    connect(button("ToolBtnFillBorder", QStringLiteral("全框"), QStringLiteral("生成内外边框")),
            &QToolButton::clicked, this, [this] { BorderCommand(6, 1, 0); });
    connect(button("ToolBtnBorder", QStringLiteral("外框"), QStringLiteral("生成外边框")),
            &QToolButton::clicked, this, [this] { BorderCommand(1, -1, 0); });
    connect(button("ToolBtnCenterBorder", QStringLiteral("内框"), QStringLiteral("生成内边框")),
            &QToolButton::clicked, this, [this] { BorderCommand(-1, 1, 0); });

    // Adds a named action to a menu and returns it so the caller can connect it.
    const auto entry = [](QMenu *menu, const char *name, const QString &text) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    QMenu *file = m_menuBar->addMenu(QStringLiteral("文件(&F)"));
    connect(entry(file, "mnuOpen", QStringLiteral("打开(&O)")), &QAction::triggered, this,
            &SheetCommands::OpenClick);
    connect(entry(file, "MnuSave", QStringLiteral("保存(&S)")), &QAction::triggered, this,
            &SheetCommands::SaveClick);
    file->addSeparator();
    connect(entry(file, "MnuExit", QStringLiteral("退出(&X)")), &QAction::triggered, m_window,
            &QWidget::close);

    QMenu *edit = m_menuBar->addMenu(QStringLiteral("编辑(&E)"));
    QMenu *horizontal = edit->addMenu(QStringLiteral("水平对齐方式(&H)"));
    // addMenu returns the submenu, so its entry in the parent menu is named through menuAction().
    horizontal->menuAction()->setObjectName(QStringLiteral("H1"));
    connect(entry(horizontal, "L1", QStringLiteral("左对齐(&L)")), &QAction::triggered, this,
            [this] { AlignHorizontalClick(F1HAlignLeft); });
    connect(entry(horizontal, "M2", QStringLiteral("居中(&M)")), &QAction::triggered, this,
            [this] { AlignHorizontalClick(F1HAlignCenter); });
    connect(entry(horizontal, "R3", QStringLiteral("右对齐(&R)")), &QAction::triggered, this,
            [this] { AlignHorizontalClick(F1HAlignRight); });
    QMenu *vertical = edit->addMenu(QStringLiteral("垂直对齐方式(&V)"));
    vertical->menuAction()->setObjectName(QStringLiteral("V1"));
    connect(entry(vertical, "T2", QStringLiteral("上对齐(&T)")), &QAction::triggered, this,
            [this] { AlignVerticalClick(F1VAlignTop); });
    connect(entry(vertical, "M3", QStringLiteral("居中(&M)")), &QAction::triggered, this,
            [this] { AlignVerticalClick(F1VAlignCenter); });
    connect(entry(vertical, "B1", QStringLiteral("下对齐(&B)")), &QAction::triggered, this,
            [this] { AlignVerticalClick(F1VAlignBottom); });

    QMenu *format = m_menuBar->addMenu(QStringLiteral("格式(&O)"));
    connect(entry(format, "F1", QStringLiteral("字体(&F)...")), &QAction::triggered, this,
            &SheetCommands::FontClick);
    format->addSeparator();
    connect(entry(format, "G1", QStringLiteral("普通格式(&G)")), &QAction::triggered, m_book,
            &TF1Book::FormatAsGeneral);
    connect(entry(format, "C1", QStringLiteral("货币格式(&C)")), &QAction::triggered, m_book,
            &TF1Book::FormatAsCurrency);
    connect(entry(format, "P1", QStringLiteral("百分数(&P)")), &QAction::triggered, m_book,
            &TF1Book::FormatAsPercent);
    connect(entry(format, "S2", QStringLiteral("千位分隔符(&S)")), &QAction::triggered, m_book,
            &TF1Book::FormatAsThousands);

    // Exit is also a bare action on the menu bar itself, outside any drop-down.
    QAction *exit = m_menuBar->addAction(QStringLiteral("退出(&X)"));
    exit->setObjectName(QStringLiteral("X1"));
    connect(exit, &QAction::triggered, m_window, &QWidget::close);
}

// The button belongs to the tool bar; addWidget wraps it in an action that decides whether it is
// shown.
QToolButton *SheetCommands::button(const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(m_toolBar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    m_toolBar->addWidget(b);
    return b;
}

// Passing an empty function both clears the handler and hides the refresh action again.
void SheetCommands::setRefresh(const std::function<void()> &refresh)
{
    m_refreshHandler = refresh;
    // A tool bar shows or hides its widgets through their actions.
    for (QAction *action : m_toolBar->actions()) {
        // Only the action that wraps the refresh button is touched; every other bar item keeps its
        // visibility.
        if (m_toolBar->widgetForAction(action) == m_refresh)
            action->setVisible(bool(refresh));
    }
}

void SheetCommands::OpenClick()
{
    QString path;
    // A false return is taken as a cancelled dialog; path is filled only on success.
    if (!m_book->OpenBookDialog(QString(), m_window, path))
        return; // cancelled
    try {
        int fileType = F1FileBook;
        // A read error is shown as a message; what the book shows after a failed read is left to
        // TF1Book.
        m_book->ReadBookTyped(path, fileType);
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("打开文件"), e.message());
    }
}

void SheetCommands::SaveClick()
{
    // The hook runs before the dialog opens, so it runs even when the user then cancels.
    if (beforeSave)
        beforeSave();
    QString path;
    // The variable starts as the book format and is passed to saveTo once the dialog returns.
    int fileType = F1FileBook;
    if (!m_book->SaveBookDialog(QString(), path, fileType))
        return; // cancelled
    saveTo(path, fileType);
}

// Public so a window can save to a known path without the dialog; false after the error message
// has been shown.
bool SheetCommands::saveTo(const QString &path, int fileType)
{
    try {
        m_book->WriteBook(path, fileType);
        return true;
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("保存文件"), e.message());
        return false;
    }
}

void SheetCommands::PageSetupClick()
{
    m_book->PageSetupDialog();
}

void SheetCommands::PrintClick()
{
    try {
        // Print failures that surface as F1Error are reported here and not rethrown.
        m_book->PrintBook(true);
    } catch (const F1Error &e) {
        ShowErrorMessage(QStringLiteral("打印"), e.message());
    }
}

void SheetCommands::ScaleChosen(int index)
{
    // The view scale comes from the item's data: index 2 gives SetViewScale(50).
    m_book->SetViewScale(m_scale->itemData(index).toInt());
}

void SheetCommands::FontClick()
{
    const F1Font current = m_book->ReadFont();
    QFont font(current.Name);
    // The stored size is divided by 20 to get points, so a Size of 240 shows as 12.0; SetFontSize
    // below receives the dialog's point size as it is.
    font.setPointSizeF(current.Size / 20.0);
    font.setBold(current.Bold);
    font.setItalic(current.Italic);
    font.setUnderline(current.Underline);
    font.setStrikeOut(current.Strikeout);
    // The font dialog with its colour, as the sheet keeps a font colour in each cell's format.
    QDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("FontDialog1"));
    dialog.setWindowTitle(QStringLiteral("字体"));
    // The font dialog is embedded as a child widget without its own buttons, so the outer dialog's
    // OK and Cancel decide.
    auto *fonts = new QFontDialog(font, &dialog);
    fonts->setObjectName(QStringLiteral("FontChoice"));
    fonts->setWindowFlags(Qt::Widget);
    fonts->setOptions(QFontDialog::NoButtons);
    auto *colours = new QComboBox(&dialog);
    colours->setObjectName(QStringLiteral("FontColor"));
    // Sixteen named colours; each combo item stores its QColor as data for the preselection and
    // for the value written back.
    static const struct
    {
        const char *name;
        QRgb rgb;
    } kColours[] = {{"黑色", 0x000000},   {"褐红色", 0x800000}, {"绿色", 0x008000},   {"橄榄色", 0x808000},
                    {"藏青色", 0x000080}, {"紫色", 0x800080},   {"深青色", 0x008080}, {"灰色", 0x808080},
                    {"银色", 0xC0C0C0},   {"红色", 0xFF0000},   {"酸橙色", 0x00FF00}, {"黄色", 0xFFFF00},
                    {"蓝色", 0x0000FF},   {"紫红色", 0xFF00FF}, {"水绿色", 0x00FFFF}, {"白色", 0xFFFFFF}};
    for (const auto &c : kColours) {
        QPixmap swatch(12, 12);
        swatch.fill(QColor::fromRgb(c.rgb));
        colours->addItem(QIcon(swatch), QString::fromUtf8(c.name), QColor::fromRgb(c.rgb));
    }
    // A cell colour not in the list falls back to the first entry rather than leaving the combo
    // empty.
    const int shown = colours->findData(F1::toQColor(current.Color));
    colours->setCurrentIndex(shown >= 0 ? shown : 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("颜色(&C):"), &dialog));
    colourRow->addWidget(colours, 1);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(fonts);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);
    // On cancel nothing is written to the selection.
    if (MessageDialogs::execDialog(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = fonts->currentFont();
    // Each font attribute goes to the book through its own setter, so all six are written even
    // when only one changed.
    m_book->SetFontName(chosen.family());
    m_book->SetFontSize(chosen.pointSizeF());
    m_book->SetFontBold(chosen.bold());
    m_book->SetFontItalic(chosen.italic());
    m_book->SetFontUnderline(chosen.underline());
    m_book->SetFontStrikeout(chosen.strikeOut());
    // Only FontColor is assigned in this format before it is applied to the selection.
    F1CellFormat colour;
    colour.FontColor = F1::fromQColor(colours->currentData().value<QColor>());
    m_book->ApplyCellFormat(colour);
}

void SheetCommands::AlignClick(int horizontal)
{
    // Word wrap is passed as true and vertical alignment reset to bottom whenever a tool bar
    // button is used.
    m_book->ApplyAlignment(horizontal, true, F1VAlignBottom, 0);
}

void SheetCommands::AlignHorizontalClick(int horizontal)
{
    // The current alignment is read first so the vertical part is written back unchanged.
    const F1Alignment read = m_book->ReadAlignment();
    m_book->ApplyAlignment(horizontal, true, read.Vertical, 0);
}

void SheetCommands::AlignVerticalClick(int vertical)
{
    // Mirrors the horizontal case: the selection's horizontal alignment is read and kept.
    const F1Alignment read = m_book->ReadAlignment();
    m_book->ApplyAlignment(read.Horizontal, true, vertical, 0);
}

void SheetCommands::BorderCommand(int outline, int edges, int outlineColor)
{
    // The same edge style goes to all four edges; shade and the four edge colours are read from
    // the selection and written back, and a negative outlineColor takes the top edge colour.
    const F1Borders b = m_book->ReadBorders();
    m_book->ApplyBorders(outline, edges, edges, edges, edges, b.Shade,
                         outlineColor < 0 ? b.TopColor : outlineColor, b.LeftColor, b.RightColor, b.TopColor,
                         b.BottomColor);
}

// The book is a child of the dialog; Commands is created after it because its constructor connects
// to the book's slots.
SheetWindow::SheetWindow(QWidget *parent) : QDialog(parent), F1Book1(new TF1Book(this))
{
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 700);
    F1Book1->setObjectName(QStringLiteral("F1Book1"));
    Commands = new SheetCommands(F1Book1, this);
    auto *layout = new QVBoxLayout(this);
    // Zero margins and spacing place the bars flush against the sheet.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setMenuBar puts the menu bar above every other item in the layout.
    layout->setMenuBar(Commands->menuBar());
    layout->addWidget(Commands->toolBar());
    // A stretch of 1 gives the sheet all the height the bars leave over.
    layout->addWidget(F1Book1, 1);
}
