#pragma once

#include "qntrcli/persons/uClientes.h"

// "Afiliados": the members (type 2), the clients browser's twin.
class TwndAfiliados : public TwndClientes
{
    Q_OBJECT

public:
    explicit TwndAfiliados(QWidget* owner = nullptr);

    // The current member's consolidated position (also a double click).
    TAction* const acCliPosConsol;
    // The risk matrices come with the fiscal-compliance windows.
    TAction* const acInsUifMatriz;

protected:
    void InsertRecord() override;
    void EditRecord() override;

private:
    void showPosConsol();
};

class TFBClientDataSet;

// A new member in the member dialog; the list is not refreshed.
void InsertAfiliado();
// The member of List's current row in the member dialog; on OK List is read
// again whole. True when the dialog returned OK.
bool EditAfiliado(TFBClientDataSet& List);
