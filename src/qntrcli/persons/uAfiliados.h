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

private:
    void showPosConsol();
};
