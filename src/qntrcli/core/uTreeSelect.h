#pragma once

#include "qntrcli/core/uCustomTreeBrowser.h"

class QEvent;
class QObject;
class QWidget;
class TAction;

// The modal tree picker run through Execute: closes with OK on the chosen
// node and leaves its dataset there; descendants return the node's values
// through GetResult. The catalog's root and the nodes CanSelect refuses are
// never chosen.
class TTreeSelect : public TCustomTreeBrowser
{
    Q_OBJECT

public:
    explicit TTreeSelect(QWidget* owner = nullptr);

    TAction* acSelect() const { return m_acSelect; }

protected:
    void FormCreate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void trlBrowserKeyPress(int Key);
    void acSelectExecute(TAction& Sender);
    void acSelectUpdate(TAction& Sender);

private:
    TAction* m_acSelect = nullptr;
};
