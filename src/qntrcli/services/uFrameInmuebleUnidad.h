#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

class TButtonEdit;
class TLabel;

// The rental unit picker: the clerk types a unit's id and presses Enter, or
// opens the unit selector with the ellipsis. InmuebleUnidadID is -1 after
// Clear and after a lookup that found nothing, 0 before any use; Domicilio
// is the chosen unit's address text.
class TfrmInmuebleUnidad : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmInmuebleUnidad(QWidget* parent = nullptr);

    int InmuebleUnidadID = 0;
    QString Domicilio;

    // Nothing when ID is the current one; else the unit of that id, -1 when
    // none has it (the boxes keep what they show), and OnChange.
    void SetInmuebleUnidadID(int ID);
    // Takes the current row of TMDO.tbInmuebleUnidad.
    void LoadFromMDO();
    // Runs the selector; true with the unit shown when one was chosen.
    bool SelectUnidad();
    void Clear();

    TLabel* lbUnidad() const { return PickerLabel(); }
    TButtonEdit* edInmuebleUnidadID() const { return CodeEdit(); }
    TButtonEdit* edDomicilio() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return InmuebleUnidadID > 0; }
    QString LoadedCode() const override;

private:
    // Fetches the unit by its id and loads it when found.
    bool loadById(int ID);
};
