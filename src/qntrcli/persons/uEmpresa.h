#pragma once

#include "qntrcli/persons/uRolPersona.h"

class QWidget;
class TDBTextEdit;
class TDataSource;
class TTabSheet;

// "Empresa": an employer whose staff are members or clients; its code comes
// from the reserved numbers and is typed only when the system allows it.
class TdlgEmpresa : public TdlgRolPersona
{
    Q_OBJECT

public:
    explicit TdlgEmpresa(QWidget* owner = nullptr);

    TDataSource* const dsEmpresa;
    TTabSheet* tsEmpresa = nullptr;
    TDBTextEdit* edCodEmp = nullptr;
    TDBTextEdit* edNomFantasia = nullptr;

protected:
    void FormCreate() override;
};

int NewEmpresa();
int EditEmpresa(int EmpID);
