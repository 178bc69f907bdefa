#pragma once

#include "qntrcli/core/uBaseDialog.h"

class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;

// The clients browsers' custom search ("Opciones"): category, agreement,
// zone, sex, civil state, profession, province and locality. Its result is
// the list of [condition name, value] pairs of the combos chosen, in that
// order; the locality waits for a province.
class TdlgCliFiltro : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliFiltro(QWidget* owner = nullptr);

    TLookupComboBox* const cbPlanes;
    TLookupComboBox* const cbConvenios;
    TLookupComboBox* const cbZonas;
    TLookupComboBox* const cbSexo;
    TLookupComboBox* const cbEstCivil;
    TLookupComboBox* const cbProfesiones;
    TLookupComboBox* const cbProvincias;
    TLookupComboBox* const cbLocalidades;
    TFBClientDataSet* const tbLocalidades;
    // The agreements clients may join.
    TFBClientDataSet* const tbConvenioCli;

protected:
    void InitForm() override;
    void FormDestroy() override;
    void GetResult(Variant& Result) override;

private:
    void provinceChosen();
};
