#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// The locality picker ("Localidades"): its result is [LOC_ID, CP, LOCALIDAD]
// of the chosen row. Nuevo, Editar and Propiedades run the locality dialogs
// on the picker's own list.
class TdlgSelectLoc : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectLoc(QWidget* owner = nullptr);

    TFBClientDataSet* const tbLocalidades;
    TDataSource* const dsLocalidades;

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;

private:
    // The general catalogs module, through the main data module's connection.
    TSharedConnection m_shcMDG;
};
