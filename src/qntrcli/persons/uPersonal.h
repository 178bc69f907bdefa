#pragma once

#include "qntrcli/persons/uRolPersona.h"

class QWidget;
class TDBTextEdit;
class TDataSource;
class TTabSheet;

// "Personal": a seller, collector or other employee, known by its file number.
class TdlgPersonal : public TdlgRolPersona
{
    Q_OBJECT

public:
    explicit TdlgPersonal(QWidget* owner = nullptr);

    TDataSource* const dsPersonal;
    TTabSheet* tsPersonal = nullptr;
    TDBTextEdit* edLegajo = nullptr;
    TDBTextEdit* edPorcComision = nullptr;

protected:
    void FormCreate() override;
    void NewRolData() override;
    void EditRolData() override;
};

int NewPersonal();
int EditPersonal(int PersonalID);
