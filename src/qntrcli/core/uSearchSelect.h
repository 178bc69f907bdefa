#pragma once

#include "qntrcli/core/uCustomSearchBrowser.h"

class QShowEvent;
class QWidget;
class TAction;

// The modal picker run through Execute: a searching browser without the
// navigation bar that closes with OK on the chosen row. The dataset stays on
// that row; descendants return its keys through GetResult.
class TSearchSelect : public TCustomSearchBrowser
{
    Q_OBJECT

public:
    explicit TSearchSelect(QWidget* owner = nullptr);

    TAction* acSelect() const { return m_acSelect; }

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAction* m_acSelect = nullptr;
};
