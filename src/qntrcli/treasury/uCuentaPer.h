#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QPushButton;
class QWidget;
class TButtonEdit;
class TDBDateEdit;
class TDBImage;
class TDBLookupComboBox;
class TDBMemo;
class TDataSource;

// "Autorizados": a person authorised to operate the account being edited,
// posted into its list. Parameters: [mode, 0, BZO_ID, ID]. The account's
// holder cannot be authorised on it.
class TdlgCuentaPer : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCuentaPer(QWidget* owner = nullptr);

    int TitularPerID() const { return m_titularPerID; }

    TDataSource* const dsCtaPer;
    TButtonEdit* edPersona = nullptr;
    TDBLookupComboBox* cbClasif = nullptr;
    TDBDateEdit* edFecAlta = nullptr;
    TDBDateEdit* edFecBaja = nullptr;
    TDBMemo* edNota = nullptr;
    TDBImage* imgFirma = nullptr;
    QPushButton* btnFirmaCargar = nullptr;

    // The person picker (search button, F3); the chosen person fills the row.
    void SelectPersona();
    // Takes the picker's result row ([PER_ID, RZ_SOC, CUIT, DOC_TIPO_ID,
    // NRO_DOC, SEXO_ID, FEC_NAC, PER_TIPO_ID, APELLIDO, APELLIDO_MATERNO, NOMBRES]).
    void SetPersona(const Variant& Persona);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadFirma();

    int m_bzoID = 0;
    int m_entID = 0;
    int m_titularPerID = -1;
};
