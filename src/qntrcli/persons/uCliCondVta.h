#pragma once

#include "qntrcli/persons/uCliSubRecordDialog.h"

// "Condición de Venta": a sale condition of the client; one is the default.
class TdlgCliCondVta : public TdlgCliSubRecord
{
    Q_OBJECT

public:
    explicit TdlgCliCondVta(QWidget* owner = nullptr);
};
