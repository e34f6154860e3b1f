#pragma once

#include <QWidget>

// What becomes of a window when it closes.
enum class CloseAction {
    caNone,     // it stays open
    caHide,     // it is hidden and kept
    caFree,     // it is destroyed
    caMinimize, // it is minimised
};

// The base of the program's windows. Closing asks FormCloseQuery first (a window may refuse, for
// example while it holds unsaved work) and then runs FormClose, which decides what becomes of the
// window. The main window asks every child's FormCloseQuery before the program ends.
class TfrmRootModel : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmRootModel(QWidget *parent = nullptr);

    // True when the window may close.
    virtual bool FormCloseQuery() { return true; }

protected:
    // Runs when the window closes, after FormCloseQuery allowed it; the action starts as caHide.
    virtual void FormClose(CloseAction &action);
    void closeEvent(QCloseEvent *event) override;
};
