#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The health-insurer picker ("Obra Social :"): its code with an ellipsis that
// opens the selector, and its acronym and name beside it. ObSocID is -1 when
// none is chosen; OnlyActive keeps withdrawn insurers out of the lookups.
class TfrmObSocial : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmObSocial(QWidget* parent = nullptr);

    int ObSocID() const { return m_obSocID; }
    QString Codigo() const { return m_codigo; }
    QString Sigla() const { return m_sigla; }
    QString Nombre() const { return m_nombre; }
    QString DisplayText() const { return m_display; }
    bool OnlyActive() const { return m_onlyActive; }
    void SetOnlyActive(bool Value) { m_onlyActive = Value; }
    bool IsEmpty() const { return m_obSocID < 1; }

    void SetObSocID(int ID);
    // Runs the selector; true when an insurer was chosen.
    bool SelectObSoc();
    // Takes the insurer from TMDO.tbObSoc's current row.
    void LoadObSocial();

    TButtonEdit* edCodObSoc() const { return CodeEdit(); }
    TButtonEdit* edObSoc() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_obSocID > 0; }
    QString LoadedCode() const override { return m_codigo; }

private:
    // Opens the insurer by id, loads it when found and closes it again.
    void loadById(int ID);

    int m_obSocID = -1;
    QString m_codigo;
    QString m_sigla;
    QString m_nombre;
    QString m_display;
    bool m_onlyActive = true;
};
