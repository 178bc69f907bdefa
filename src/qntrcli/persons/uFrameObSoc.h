#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The health-insurer picker owners embed: the clerk types an insurer's code
// and presses Enter, or picks with the ellipsis button. ObSocID is -1 while
// none is chosen; with OnlyActive (the default) only active insurers are offered.
class TfrmObSocial : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmObSocial(QWidget* parent = nullptr);

    int ObSocID() const { return m_obSocID; }
    const QString& Codigo() const { return m_codigo; }
    const QString& Sigla() const { return m_sigla; }
    const QString& Nombre() const { return m_nombre; }
    // "SIGLA - NOMBRE", or the name alone without an acronym.
    const QString& Display() const { return m_display; }
    bool OnlyActive() const { return m_onlyActive; }
    void SetOnlyActive(bool Value) { m_onlyActive = Value; }
    bool IsEmpty() const { return m_obSocID < 1; }

    void SetObSocID(int ID);
    // Runs the insurer picker; true when the clerk chose one (ObSocID set).
    bool SelectObSoc();
    // Copies the single-object insurer row into the frame.
    void LoadObSocial();

    TLabel* lbObSoc() const { return PickerLabel(); }
    TButtonEdit* edCodObSoc() const { return CodeEdit(); }
    TButtonEdit* edObSoc() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_obSocID > 0; }
    QString LoadedCode() const override { return m_codigo; }

private:
    void openChosen();

    int m_obSocID = -1;
    QString m_codigo;
    QString m_sigla;
    QString m_nombre;
    QString m_display;
    bool m_onlyActive = true;
};
