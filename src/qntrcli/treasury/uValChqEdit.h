#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBTextEdit;
class TDataSource;

// "Edición de Cheque": the data of a stored cheque (TMDO.tbValChqEdit),
// saved on OK. What may change depends on the kind of cheque and on the
// server's checks. Parameters [mode, continue, VAL_ID, VAL_TIPO_ID].
class TdlgValChqEdit : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgValChqEdit(QWidget* owner = nullptr);

    static int EditCheque(int ValID, int ValTipoID);

    int ValID = 0;
    int ValTipoID = 0;

    TDataSource* const dsValChqEdit;
    TDBTextEdit* edNroChq = nullptr;
    TDBCurrencyEdit* edImporte = nullptr;
    TDBTextEdit* edBcoNroCta = nullptr;
    TDBTextEdit* edCuit = nullptr;
    TDBTextEdit* edBenef = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDBDateEdit* edFecCD = nullptr;
    TDBDateEdit* edFecha = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    void AfterShow() override;
};
