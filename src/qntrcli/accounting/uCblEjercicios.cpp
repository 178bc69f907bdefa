/*
 * Lists the fiscal years through the shared catalog browser and adds a second page with the
 * sub-periods of the selected year. The base class gets its texts, provider, key, columns, dataset
 * and dialog from the constructor. The sub-periods come through a separate dataset and connection,
 * and are read again each time their page is entered, using the year current in tbList at that
 * moment.
 */
#include "qntrcli/accounting/uCblEjercicios.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblEjercicio.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QVBoxLayout>

// The dataset is handed over as a function, so the module is asked for it when it is needed and
// not while the window is built. The dialog gets only the mode; the second argument is ignored,
// because the dialog works on the module's own year record.
TwndCblEjercicios::TwndCblEjercicios(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Ejercicios contables"),
                             QStringLiteral("rdmMDB"),
                             QStringLiteral("prCblEjercicios"),
                             QStringLiteral("CBL_EJER_ID"),
                             {{"NRO_EJERCICIO", "Número"},
                              {"CBL_EJER_DSCR", "Descripción"},
                              {"FEC_INI", "Fec. Inicio"},
                              {"FEC_FIN", "Fec. Fin"},
                              {"CBL_ESTADO", "Estado"},
                              {"CBL_PLAN", "Plan de cuentas"},
                              {"ROUND_ERROR_TOLER", "Máx. error tolerable"},
                              {"CBL_CODCTA", "Cód. cuenta ajuste"},
                              {"CBL_DSCR", "Cuenta ajuste"}},
                             [] { return AccountingModules::MDB().tbCblEjercicio; },
                             [](int Mode, int) { return Execute<TdlgCblEjercicio>({Mode, 0}); },
                             })
    , tbSubper(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSubper")))
    , dsSubper(CreateComponent<TDataSource>(QStringLiteral("dsSubper")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    tbSubper->SetRemoteServer(&m_shcMDB);
    tbSubper->SetProviderName(QStringLiteral("prCblEjercicioSubper"));
    tbSubper->SetFetchOnDemand(false);
    // showSubPeriods looks this parameter up by name, so it has to exist before the page is first
    // opened.
    tbSubper->Params().CreateParam(ftInteger, QStringLiteral("CBL_EJER_ID"), TParamType::Input);
    dsSubper->SetDataSet(tbSubper);

    pcData()->tabBar()->show();
    tsSubperiodos = AddBrowserPage(*this, QStringLiteral("tsSubperiodos"), pcData(), QStringLiteral("Subperíodos"));
    grdSubper = AddPageGrid(*this, QStringLiteral("grdSubper"), tsSubperiodos, dsSubper);
    AddCaptionedColumns(*grdSubper,
                        {{"FEC_INI_DET", "Fec. Desde"}, {"FEC_FIN_DET", "Fec. Hasta"}, {"CBL_EJER_DET_STATUS", "Estado"}});
    // This fires for a move to either page; showSubPeriods itself decides whether there is
    // anything to load.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] { showSubPeriods(); });
    DataActionsOnListPageOnly();
}

void TwndCblEjercicios::FormCreate()
{
    TwndCblCatalog::FormCreate();
    tsData()->SetCaption(QStringLiteral("Datos"));
}

void TwndCblEjercicios::FormClose(TCloseAction& action)
{
    TwndCblCatalog::FormClose(action);
    tbSubper->Close();
}

void TwndCblEjercicios::showSubPeriods()
{
    if (pcData()->ActivePage() != tsSubperiodos)
        return;
    // The dataset is closed first because the new year only takes effect when the query is opened
    // again. Without this the page would keep the rows of the year shown before.
    tbSubper->Close();
    tbSubper->Params().ParamByName(QStringLiteral("CBL_EJER_ID")).SetValue(RoleListID(*tbList, "CBL_EJER_ID"));
    tbSubper->Open();
}

#include "moc_uCblEjercicios.cpp"
