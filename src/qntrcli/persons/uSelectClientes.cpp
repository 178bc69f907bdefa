/*
 * Searches clients and members in one grid, can narrow the list to one client type, and returns
 * the current row as an array. SetParams stores the type, BeforeSearch turns it into a query
 * condition, and the insert action also picks its dialog by it. The edit action goes by the type
 * stored in the row instead. The striking of withdrawn rows is a free function that other client
 * grids can use too.
 */
#include "qntrcli/persons/uSelectClientes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiliados.h"
#include "qntrcli/persons/uClientes.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

void StrikeWithdrawnClients(GridTableView& Grid)
{
    // The callback holds the grid by reference, so the grid must outlive it. The working date is
    // asked for on each call, not once at setup, so a later change of date is followed.
    Grid.DataController()->SetCellStyle([&Grid](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawFecBajaCell(Grid.Columns(), row, style, UserSession().GetWorkDate());
    });
}

TdlgSelectClientes::TdlgSelectClientes(QWidget* owner)
    : TSearchSelect(owner)
    , tbClientes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbClientes")))
    , dsClientes(CreateComponent<TDataSource>(QStringLiteral("dsClientes")))
{
    tbClientes->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbClientes->SetProviderName(QStringLiteral("prClientes"));
    tbClientes->SetPacketRecords(20);
    tbClientes->SetFetchOnDemand(false);
    dsClientes->SetDataSet(tbClientes);
    grdBrowser()->SetDataSource(dsClientes);
    AddPersonColumns(*grdBrowser(),
                     {"COD_CLI", "RZ_SOC", "NOM_FANTASIA", "CUIT", "DOMICILIO", "LOCALIDAD", "PROVINCIA", "NRO_TEL",
                      "ABREV", "IVA_CLASIF", "CLI_ESTADO", "SIT_LABORAL"},
                     {"FEC_BAJA", "DEPARTAMENTO", "FEC_NAC", "SEXO", "PER_TIPO", "SUCURSAL"});
    StrikeWithdrawnClients(*grdBrowser());
    acInsert()->SetOnExecute([this](TAction&) {
        // Type 1 opens the client dialog; any other value, the unfiltered -1 included, opens the
        // member one.
        if (m_cliTipoID == 1)
            InsertClienteDlg();
        else
            InsertAfiliado();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (!tbClientes->Active() || tbClientes->IsEmpty())
            return;
        // An unfiltered list can mix types, so the row decides here. A row whose type is neither 1
        // nor 2 opens nothing.
        const int type = tbClientes->FieldByName(QStringLiteral("CLI_TIPO_ID"))->AsInteger();
        if (type == 1)
            EditClienteDlg(*tbClientes);
        else if (type == 2)
            EditAfiliado(*tbClientes);
    });
}

void TdlgSelectClientes::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Clientes"));
}

void TdlgSelectClientes::SetParams(const Variant& Params)
{
    const Variant type = GetParam(Params, 0, -1);
    // A parameter that is not numeric counts as -1, no filter.
    m_cliTipoID = type.isNumeric() ? type.toInt() : -1;
}

void TdlgSelectClientes::BeforeSearch()
{
    if (m_cliTipoID != -1)
        tbClientes->AddCondition(QStringLiteral("CLIENTES.CLI_TIPO_ID"), m_cliTipoID, 1, false);
}

void TdlgSelectClientes::GetResult(Variant& Result)
{
    const auto field = [this](const char* name) { return tbClientes->FieldByName(QString::fromLatin1(name)); };
    const TField* end = field("FEC_BAJA");
    Result = Variant(VariantArray{
        Variant(field("CLI_ID")->AsInteger()),
        Variant(field("PER_ID")->AsInteger()),
        Variant(field("COD_CLI")->AsString()),
        Variant(field("RZ_SOC")->AsString()),
        Variant(field("CUIT")->AsString()),
        Variant(end->IsNull() ? TDateTime() : end->AsDateTime()),
    });
}

#include "moc_uSelectClientes.cpp"
