#pragma once

#include "qntrcli/persons/uClientes.h"

// "Consulta de Afiliados": the members the logged-in user registered, with
// the members browser's search, filter, date query and listings (process
// 135). Every open of the list keeps to the session user's members.
class TwndAfiliadosUsr : public TwndClientes
{
    Q_OBJECT

public:
    explicit TwndAfiliadosUsr(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void BeforeSearch() override;
};
