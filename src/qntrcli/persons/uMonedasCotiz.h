#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/persons/uCatalogDialog.h"

class TAction;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// The currency rates ("Cotizaciones de monedas"), queried by quoted currency
// and date range; rates are only added and viewed here.
class TwndMonedasCotiz : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndMonedasCotiz(QWidget* owner = nullptr);

    TFBClientDataSet* const tbMdasCotz;
    TDataSource* const dsMdasCotz;
    TDataSource* const dsMonedas;
    TLookupComboBox* const cbMonedas;
    TDateEdit* const edFecDesde;
    TDateEdit* const edFecHasta;
    TAction* const acConsultar;

    // Lists the rates of the chosen currency (all with none) between the
    // dates (1990-01-01 and 2050-01-01 for an empty one).
    void Consultar();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void declareFields();
    void mdasCotzCalcFields(TClientDataSet& DataSet);
    void addQueryControls();
    // The currencies of the lookup module, open while the window is.
    static TFBClientDataSet& currencies();

    TSharedConnection m_shcMDG;
};

// A currency rate ("Cotización de moneda"): its currencies are fixed once it exists.
class TdlgMonedaCotiz : public TdlgCatalog
{
    Q_OBJECT

public:
    TdlgMonedaCotiz(QWidget* owner, const TCatalogMember& Member);

protected:
    void InitForm() override;
    void PostData() override;
};

const TCatalogMember& MonedaCotizMember();
void InsertMonedaCotiz();
void ViewMonedaCotiz(TFBClientDataSet& List);
