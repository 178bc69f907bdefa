#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class TAction;
class TCblCbtesFilter;
class TCheckBox;
class TDataSource;
class TFBClientDataSet;

// "Contabilidad - Comprobantes": vouchers of the accounting processes found
// by the filter panel, with the entry lines of the current one below; a
// voucher's entry is generated or deleted, entry generation switched on or
// off for the selected vouchers, and a voucher annulled or printed again.
class TwndCbtesCbl : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbtesCbl(QWidget* owner = nullptr);

    // "Buscar" (Ctrl+F3).
    void Buscar();
    // "Reiniciar" (F4).
    void Reiniciar();

    TFBClientDataSet* const tbCbtesCbl;
    TDataSource* const dsCbtesCbl;
    TFBClientDataSet* const tbCbteCblAsiDet;
    TCblCbtesFilter* const frFiltro;
    TCheckBox* const chkAnulados;
    GridTableView* grdAsiDet = nullptr;
    TAction* const acBuscar;
    TAction* const acReiniciar;
    TAction* const acAnular;
    TAction* const acReimprimir;
    TAction* const acGenAsiento;
    TAction* const acBorrarAsiento;
    TAction* const acHabilitarGenAsi;
    TAction* const acDeshabilitarGenAsi;
    TAction* const acAsientosAuto;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    bool hasRows() const;
    int rowInt(const char* Field) const;
    void loadEntryLines();
    void switchGeneration(bool Habilitar);
    void refreshList();
};
