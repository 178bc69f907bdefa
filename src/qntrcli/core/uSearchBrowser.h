#pragma once

#include "vcl/KeyControl.h"
#include "qntrcli/core/uCustomSearchBrowser.h"

#include <QPointer>

class QWidget;

// The searching browser the main menu opens as a maximised MDI child
// (ShowMDIChild, one per class).
class TSearchBrowser : public TCustomSearchBrowser
{
    Q_OBJECT

public:
    explicit TSearchBrowser(QWidget* owner = nullptr);

    TKeyControl* KeyControl() const { return m_keyControl; }
    // Enter moves on from each of the navigation bar's fields, reaching its
    // links after them (Enter presses a link).
    void EnterMovesThroughNavFields();

protected:
    void Loaded() override;

private:
    // Enter moves the focus only where the window asks for it: Enter in the
    // search text searches.
    QPointer<TKeyControl> m_keyControl;
};
