#pragma once

#include "qntrcli/persons/uClientes.h"

// "Afiliados": the members (type 2), the clients browser's twin.
class TwndAfiliados : public TwndClientes
{
    Q_OBJECT

public:
    explicit TwndAfiliados(QWidget* owner = nullptr);
};
