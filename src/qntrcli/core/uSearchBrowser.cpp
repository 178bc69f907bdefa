/*
 * Adds a maximised start and optional Enter-key navigation to the searching browser.
 */
#include "qntrcli/core/uSearchBrowser.h"

#include "vcl/KeyControl.h"

TSearchBrowser::TSearchBrowser(QWidget* owner)
    : TCustomSearchBrowser(owner)
    , m_keyControl(new TKeyControl(this, false))
{
}

void TSearchBrowser::Loaded()
{
    TCustomSearchBrowser::Loaded();
    // Adds the maximised flag to the window's other states instead of replacing them.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Fields are registered in the order NavFields() gives.
void TSearchBrowser::EnterMovesThroughNavFields()
{
    for (QWidget* field : NavFields())
        m_keyControl->Add(field);
}

#include "moc_uSearchBrowser.cpp"
