#pragma once

#include "qntrcli/persons/uCustomPersona.h"

class QWidget;

// "Persona": a plain person, with no role record.
class TdlgPersona : public TdlgCustomPersona
{
    Q_OBJECT

public:
    explicit TdlgPersona(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void OpenRolData(int& Count) override;
    void ApplyData(bool& Handled) override;
};

// Runs the person dialog for a new person; returns the modal result.
int NewPersona();
// Runs it on a person; returns the modal result.
int EditPersona(int PerID);
