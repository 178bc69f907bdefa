#pragma once

#include "qntrcli/persons/uCliSubRecordDialog.h"

// "Lista de Precios": a price list of the client, last in its order; the
// general list (1) is never offered.
class TdlgCliLstPrecio : public TdlgCliSubRecord
{
    Q_OBJECT

public:
    explicit TdlgCliLstPrecio(QWidget* owner = nullptr);

protected:
    void InitForm() override;
    void AfterShow() override;
};
