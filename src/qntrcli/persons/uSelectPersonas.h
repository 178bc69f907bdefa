#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// The person picker ("Personas") every part of the program uses to choose an
// existing person. Its result: [PER_ID, RZ_SOC, CUIT, DOC_TIPO_ID, NRO_DOC,
// SEXO_ID, FEC_NAC, PER_TIPO_ID, APELLIDO, APELLIDO_MATERNO, NOMBRES], the
// integers 0 where the person has none.
class TdlgSelectPersonas : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectPersonas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPerSelect;
    TDataSource* const dsPerSelect;

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;
};

// The columns the picker and the persons browser share, with their masks.
void AddPersonColumns(class GridTableView& Grid, std::initializer_list<const char*> Visible,
                      std::initializer_list<const char*> Hidden);
