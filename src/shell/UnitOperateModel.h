#pragma once

#include "UnitRootModel.h"

// The base of the working windows: a child window of the main window, maximised when it opens,
// and destroyed when it closes.
class TfrmOperateModel : public TfrmRootModel
{
    Q_OBJECT
public:
    explicit TfrmOperateModel(QWidget *parent = nullptr);

protected:
    void FormClose(CloseAction &action) override;
};
