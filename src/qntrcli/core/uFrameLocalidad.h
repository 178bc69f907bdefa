#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The locality picker owners embed: the clerk types a postal code and presses
// Enter, or picks with the ellipsis button. LocID is 0 before anything was
// set, -1 when a lookup found nothing, the locality's key otherwise. An owner
// stores LocID only when it is greater than 0 and clears its locality only
// when the postal-code box is empty, so a failed lookup never erases the
// locality it holds.
class TfrmLocalidad : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmLocalidad(QWidget* parent = nullptr);

    int LocID() const { return m_locID; }
    const QString& CodPostal() const { return m_codPostal; }
    const QString& Localidad() const { return m_localidad; }
    const QString& Departamento() const { return m_departamento; }
    const QString& Provincia() const { return m_provincia; }

    // Shows the locality of that key; another key than the current one is
    // looked up and reported through OnChange.
    void SetLocID(int ID);
    // Runs the locality picker; true when the clerk chose one, which is then shown.
    bool SelectLocalidad();
    // Copies the single-object locality row into the frame.
    void LoadLocalidad();

    TLabel* lbLoc() const { return PickerLabel(); }
    TButtonEdit* edCodPostal() const { return CodeEdit(); }
    TButtonEdit* edLocalidad() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_locID > 0; }
    QString LoadedCode() const override { return m_codPostal; }
    void CodeLeft(const QString& Typed) override;

private:
    // Loads LocID's row when the single-object row holds it.
    void loadChosen();

    int m_locID = 0;
    QString m_codPostal;
    QString m_localidad;
    QString m_departamento;
    QString m_provincia;
};
