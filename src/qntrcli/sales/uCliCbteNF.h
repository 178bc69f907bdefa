#pragma once

#include "qntrcli/sales/CbteHeaderLists.h"
#include "qntrcli/sales/uCustomCbteCliCptos.h"

class TDBDateEdit;
class TDBLookupComboBox;
class TTextEdit;

// The non-fiscal debit (process 18) and credit (process 19) note to a
// client: concept lines with the client's agreement line priced on their
// total, a punitive rate, a voucher group and the due dates.
class TdlgCliCbteNF : public TdlgCustomCbteCliCptos
{
    Q_OBJECT

public:
    explicit TdlgCliCbteNF(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID) { return TdlgCustomCbte::NewCbte<TdlgCliCbteNF>(PRC_ID); }

    TDataSource* dsCliConvenio = nullptr;
    TDBLookupComboBox* cbConvenio = nullptr;
    TDataSource* dsTasasInt = nullptr;
    TDBLookupComboBox* cbTasasInt = nullptr;
    TTextEdit* edTasaPorc = nullptr;
    TDBDateEdit* edFecVenc2 = nullptr;
    TDataSource* dsCbteGruposPrc = nullptr;
    TDBLookupComboBox* cbCbteGrupo = nullptr;

    void ClienteChange();
    void cbConvenioPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

    bool CanInsertCpto() const override;
    bool CanEditCpto() const override;
    void CptosChanged() override;

private:
    void showTasaPorc();
    // The line of the agreement chosen, which only the agreement changes.
    bool isConvenioLine() const;
    CbteHeaderLists::TCbteConvTasaBoxes m_boxes;
    int m_shownConvID = 0;
};

// The stamp-tax voucher (process 17): concept lines only, opened for one
// voucher at a time.
class TdlgCliCbteSellado : public TdlgCustomCbteCliCptos
{
    Q_OBJECT

public:
    explicit TdlgCliCbteSellado(QWidget* owner = nullptr);

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

    bool CanEditCpto() const override;
};
