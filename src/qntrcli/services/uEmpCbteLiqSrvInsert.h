#pragma once

#include "qntrcli/services/uEmpCbteLiqInsertBase.h"

class GridTableView;
class TDBDateEdit;
class TDBLookupComboBox;
class TFBClientDataSet;
class TLookupComboBox;
class TTextEdit;

// The monthly service liquidation of the own company (process 120): the
// client services pending in the month for a definition, as the server
// lists them, each line with its amount (a stored function's, a price
// list's or its own) and its article's taxes. Amounts and taxes may be
// corrected and lines dropped before the liquidation and its lines with
// their taxes are saved in one request.
class TdlgEmpCbteLiqSrv : public TdlgEmpCbteLiqInsertBase
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrv(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID);

    TFBClientDataSet* const tbSrvCptosPeriodo;
    TFBClientDataSet* const tbSrvCptosImptosPeriodo;
    TFBClientDataSet* const tbArtCategServ;
    TLookupComboBox* cbCbteDef = nullptr;
    TLookupComboBox* cbCategoria = nullptr;
    TDBLookupComboBox* cbGrupo = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TTextEdit* edBuscar = nullptr;
    GridTableView* tvCbtesLiqSrv = nullptr;

    void GetConceptosPeriodo() override;
    // The definition chosen (-1 for none).
    int CbteDefID() const;

protected:
    void InitForm() override;
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    Currency LinesTotal() override;
    bool EditLine() override;
    int CountCbtesPeriodo(TDateTime Periodo) override;
    void HeaderOpened() override;
    void LinePosted() override;

private:
    void createControls();
    void definitionChanged();
    void searchServicio();

    bool m_categoryUsable = true;
};
