/*
 * Lists client accounts in a read-only search browser and hands the selected ones to the record
 * set dialog. The constructor binds the dataset to its provider and grid and sets the parameter
 * the query needs, all before anything is opened. The one operation offered takes its keys from
 * the grid's selection, not from the dataset's current row.
 */
#include "qntrcli/persons/uCliCtas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsGridRows.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uConjAdd.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridTableView.h"

TwndCliCtas::TwndCliCtas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCliCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliCtas")))
    , dsCliCtas(CreateComponent<TDataSource>(QStringLiteral("dsCliCtas")))
    , acConjAdd(CreateAction(QStringLiteral("acConjAdd"), QStringLiteral("Agregar a conjunto")))
{
    BindList(*this, *tbCliCtas, *dsCliCtas, PersonsModules::MDQ().shcMDQ(), QStringLiteral("prCliCtasAll"),
             {{"CTA_ID"},
              {"NRO_CTA"},
              {"COD_CTA"},
              {"CUENTA"},
              {"CTA_TIPO"},
              {"CTA_ESTADO"},
              {"COD_CLI"},
              {"RZ_SOC"},
              {"FEC_BAJA", "Fec. Baja"},
              {"NOTA"},
              {"DESCRIPCION"},
              {"PORC_INTERES"}});
    // A savings account's rate reads as a percentage with its decimals.
    tbCliCtas->AfterOpen = [](TClientDataSet& List) {
        // FindField gives null if the column is absent, and the format is then skipped. 1234.5
        // shows with a thousands separator and two decimals.
        if (TField* rate = List.FindField(QStringLiteral("PORC_INTERES")))
            rate->SetDisplayFormat(QStringLiteral(",0.00"));
    };
    // Every account type.
    tbCliCtas->Params().CreateParam(ftSmallint, QStringLiteral("CTA_TIPO_ID"), TParamType::Input).SetAsInteger(0);
    // Lets several accounts be picked, which addToSet then passes on together.
    grdBrowser()->SetMultiSelect(true);
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawCtaCell(grdBrowser()->Columns(), row, style);
    });

    // Evaluated on each action update, so the command follows the list as searches fill or empty
    // it.
    acConjAdd->SetOnUpdate([this](TAction& action) { action.SetEnabled(tbCliCtas->Active() && !tbCliCtas->IsEmpty()); });
    acConjAdd->SetOnExecute([this](TAction&) { addToSet(); });
    m_nbOperaciones = nbNavBar()->AddGroup(QStringLiteral("Operaciones"));
    InsertComponent(m_nbOperaciones, QStringLiteral("nbOperaciones"));
    m_nbOperaciones->AddLink(acConjAdd);
}

void TwndCliCtas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Cuentas clientes"));
    SetReadOnly(true);
    SetHideDataGroup(true);
}

// Gathers the CTA_ID of the selected rows into one Variant, which goes along with the set type
// CUENTAS.
void TwndCliCtas::addToSet()
{
    Variant keys;
    GetSelectedIDs(grdBrowser(), QStringLiteral("CTA_ID"), QString(), keys);
    ExecuteConjAdd(QStringLiteral("CUENTAS"), keys);
}

#include "moc_uCliCtas.cpp"
