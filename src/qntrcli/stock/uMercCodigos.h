#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBLookupComboBox;
class TDBTextEdit;

// "Códigos": another code the goods are known by, with its type, posted
// into the goods' codes; the goods' save sends it.
class TdlgMercCodigos : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgMercCodigos(QWidget* owner = nullptr);

    TDataSource* const dsMercCodigos;
    TDataSource* const dsMercTipoCod;
    TDBLookupComboBox* cbTipoCodigo = nullptr;
    TDBTextEdit* edCodigo = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
