#pragma once

#include <QDialog>
#include <QObject>

#include <functional>

class QComboBox;
class QMenuBar;
class QToolBar;
class QToolButton;
class QWidget;
class TF1Book;

// The tool bar and menu of the windows that show a report sheet (grid printing and the report
// viewer): open and save a workbook, refresh, page setup, print, zoom, font, alignment, number
// formats and borders of the selection, exit. The buttons and menu entries carry their component
// names; a window adds the bars to its layout and supplies what save and refresh do besides.
class SheetCommands : public QObject
{
    Q_OBJECT
public:
    SheetCommands(TF1Book *book, QWidget *window);

    QToolBar *toolBar() const { return m_toolBar; }
    QMenuBar *menuBar() const { return m_menuBar; }

    // Called before the save dialog opens.
    std::function<void()> beforeSave;
    // The refresh button; hidden while no handler is set.
    void setRefresh(const std::function<void()> &refresh);

    // Writes the workbook; a failure is reported.
    bool saveTo(const QString &path, int fileType);

public slots:
    void OpenClick();
    void SaveClick();
    void PageSetupClick();
    void PrintClick();
    void ScaleChosen(int index);
    void FontClick();
    void AlignClick(int horizontal);           // tool bar: horizontal, word wrap, bottom
    void AlignHorizontalClick(int horizontal); // menu: the vertical alignment kept
    void AlignVerticalClick(int vertical);     // menu: the horizontal alignment kept
    // The border commands: outline style, edge styles (-1 leaves them), outline colour (-1: the
    // top edge colour read from the selection).
    void BorderCommand(int outline, int edges, int outlineColor);

private:
    QToolButton *button(const char *name, const QString &text, const QString &hint);

    TF1Book *m_book;
    QWidget *m_window;
    QToolBar *m_toolBar;
    QMenuBar *m_menuBar;
    QToolButton *m_refresh = nullptr;
    QComboBox *m_scale = nullptr;
    std::function<void()> m_refreshHandler;
};

// A window that shows a report sheet with the sheet commands above it: grid printing and the
// report viewer. It opens maximised.
class SheetWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SheetWindow(QWidget *parent = nullptr);

    TF1Book *F1Book1;
    SheetCommands *Commands;
};
