#pragma once

#include "qntrcli/sales/CbteHeaderLists.h"
#include "qntrcli/sales/uCustomCbteCliFinanciera.h"

class TDBDateEdit;
class TDBLookupComboBox;
class TTextEdit;

// The financial debit note to a client (process 11): interest, expenses or
// charges as concept lines, with the client's agreement, a punitive rate,
// the voucher group and the due dates, owed whole from its issue date.
class TdlgCliCbteNDFinanciera : public TdlgCustomCbteCliFinanciera
{
    Q_OBJECT

public:
    explicit TdlgCliCbteNDFinanciera(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliCbteNDFinanciera>(PRC_ID); }

    TDataSource* dsCliConvenio = nullptr;
    TDBLookupComboBox* cbConvCli = nullptr;
    TDataSource* dsTasasInt = nullptr;
    TDBLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TDBDateEdit* edFecVenc2 = nullptr;
    TDataSource* dsCbteGruposPrc = nullptr;
    TDBLookupComboBox* cbCbteGrupo = nullptr;

    void ClienteChange();
    // The footer, the amount and the due dates after a concept changed.
    void RecalcTotales();
    // CURRENT_PORC of the punitive rate chosen; 0 without one.
    Currency GetTasaPorc() const;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

    bool CanInsertCpto() const override;
    TDateTime CptoFecPrecio() const override { return TDateTime(); }
    void CptosChanged() override { RecalcTotales(); }

private:
    CbteHeaderLists::TCbteConvTasaBoxes m_boxes;
};
