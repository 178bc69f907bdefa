#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;

// "Proveedores": the providers, opened from the main menu. After an edit the
// whole list is read again.
class TwndProveedores : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndProveedores(QWidget* owner = nullptr);

    TFBClientDataSet* const tbProveedores;
    TDataSource* const dsProveedores;
    // "Asignar Artículos": kept disabled; assigning articles to a provider is
    // not part of this client yet.
    TAction* const acAsignarArt;

protected:
    void FormCreate() override;
};

// The browser's edit of the list's current provider; the list is read
// again on OK. Returns the modal result.
int EditListedProveedor(TFBClientDataSet& List);
