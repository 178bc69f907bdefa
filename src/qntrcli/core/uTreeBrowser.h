#pragma once

#include "qntrcli/core/uCustomTreeBrowser.h"

class QWidget;

// The tree browser the main menu opens as a maximised MDI child.
class TTreeBrowser : public TCustomTreeBrowser
{
    Q_OBJECT

public:
    explicit TTreeBrowser(QWidget* owner = nullptr) : TCustomTreeBrowser(owner) {}

protected:
    void Loaded() override;
};
