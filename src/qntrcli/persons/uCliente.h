#pragma once

#include "qntrcli/persons/uCustomCliente.h"

// "Cliente": the client dialog (CLI_TIPO_ID 1).
class TdlgCliente : public TdlgCustomCliente
{
    Q_OBJECT

public:
    explicit TdlgCliente(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
};
