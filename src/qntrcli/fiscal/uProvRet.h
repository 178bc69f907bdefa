#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBDateEdit;
class TDBTextEdit;
class TDataSource;
class TLookupComboBox;
class TfrmRetencion;

// "Asignación de retención": one withholding assigned to the provider being
// edited (TMDP.tbProvRet), for a period and optionally with an exemption
// certificate. It posts the row; the provider dialog saves it with the
// provider. The same withholding twice in overlapping periods is refused or
// asked about, as its type says.
class TdlgProvRet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgProvRet(QWidget* owner = nullptr);

    TDataSource* const dsProvRet;
    TDataSource* const dsRetTipos;
    TLookupComboBox* cbRetTipo = nullptr;
    TfrmRetencion* frmRet = nullptr;
    TDBCheckBox* chkActiva = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBTextEdit* edNota = nullptr;
    TDBTextEdit* edExencionNroCert = nullptr;
    TDBTextEdit* edExencionPorc = nullptr;
    TDBDateEdit* edExencionFecIni = nullptr;
    TDBDateEdit* edExencionFecFin = nullptr;

    // Whether another assignment of the provider (another PROV_RET_ID) of
    // that withholding has a period sharing a day with [FecIni, FecFin].
    static bool IsAsignada(int RetID, int ProvRetID, TDateTime FecIni, TDateTime FecFin);

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void retTipoChanged();
    // The repeated-assignment control of the type chosen: "E", "F" or "N".
    QString repeatControl() const;
};
