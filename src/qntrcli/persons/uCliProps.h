#pragma once

#include "qntrcli/persons/uCliSubRecordDialog.h"

class TDBTextEdit;

// "Atributos": a client attribute and its value; attributes may repeat and
// stay editable.
class TdlgCliProps : public TdlgCliSubRecord
{
    Q_OBJECT

public:
    explicit TdlgCliProps(QWidget* owner = nullptr);

    TDBTextEdit* edValor = nullptr;

protected:
    void InitForm() override;
};
