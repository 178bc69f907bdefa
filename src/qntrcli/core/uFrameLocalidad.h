#pragma once

#include "vcl/Frame.h"

#include <QString>

#include <functional>

class TButtonEdit;
class TLabel;

// The locality picker owners embed: the clerk types a postal code and presses
// Enter, or picks with the ellipsis button. LocID is 0 before anything was
// set, -1 when a lookup found nothing, the locality's key otherwise. An owner
// stores LocID only when it is greater than 0, so a failed lookup never
// erases the locality it holds.
class TfrmLocalidad : public TFrame
{
    Q_OBJECT

public:
    using ChangeEvent = std::function<void(TfrmLocalidad& Sender, bool Found)>;

    explicit TfrmLocalidad(QWidget* parent = nullptr);

    int LocID() const { return m_locID; }
    const QString& CodPostal() const { return m_codPostal; }
    const QString& Localidad() const { return m_localidad; }
    const QString& Departamento() const { return m_departamento; }
    const QString& Provincia() const { return m_provincia; }
    bool ReadOnly() const { return m_readOnly; }

    // Shows the locality of that key; another key than the current one is
    // looked up and reported through OnChange.
    void SetLocID(int ID);
    void SetReadOnly(bool Value);
    // Runs the locality picker; true when the clerk chose one, which is then shown.
    bool SelectLocalidad();
    // Copies the single-object locality row into the frame.
    void LoadLocalidad();

    // After every lookup; Found is LocID > 0.
    ChangeEvent OnChange;

    TLabel* lbLoc() const { return m_lbLoc; }
    TButtonEdit* edCodPostal() const { return m_edCodPostal; }
    TButtonEdit* edLocalidad() const { return m_edLocalidad; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void edCodPostalPropertiesButtonClick();
    // Enter: true when the key was used and the focus moved on.
    bool edCodPostalEnter();
    void edCodPostalExit();
    // Loads LocID's row when the single-object row holds it.
    void loadChosen();
    void fireChange();
    void moveFocusOn();

    int m_locID = 0;
    QString m_codPostal;
    QString m_localidad;
    QString m_departamento;
    QString m_provincia;
    bool m_readOnly = false;

    TLabel* m_lbLoc = nullptr;
    TButtonEdit* m_edCodPostal = nullptr;
    TButtonEdit* m_edLocalidad = nullptr;
};
