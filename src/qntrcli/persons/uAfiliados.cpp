#include "qntrcli/persons/uAfiliados.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiliado.h"
#include "qntrcli/persons/uCliView.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>

TwndAfiliados::TwndAfiliados(QWidget* owner)
    : TwndClientes(owner, 2, QStringLiteral("prAfiliados"), QStringLiteral("Afiliados"))
    , acCliPosConsol(CreateAction(QStringLiteral("acCliPosConsol"), QStringLiteral("Posición consolidada")))
    , acInsUifMatriz(CreateAction(QStringLiteral("acInsUifMatriz"), QStringLiteral("Agregar matriz")))
    , tbCliUifMatrices(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliUifMatrices")))
    , dsCliUifMatrices(CreateComponent<TDataSource>(QStringLiteral("dsCliUifMatrices")))
    , tsCliMatrices(CreateComponent<TTabSheet>(QStringLiteral("tsCliMatrices"), pcData(), QStringLiteral("Matrices")))
    , tbPersonasPerfiles(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonasPerfiles")))
    , dsPersonasPerfiles(CreateComponent<TDataSource>(QStringLiteral("dsPersonasPerfiles")))
    , tsCliPerfiles(CreateComponent<TTabSheet>(QStringLiteral("tsCliPerfiles"), pcData(), QStringLiteral("Perfiles")))
{
    acCliPosConsol->SetHint(QStringLiteral("Ver posición consolidada del socio seleccionado"));
    acCliPosConsol->SetOnExecute([this](TAction&) { showPosConsol(); });
    acCliPosConsol->SetOnUpdate(
        [this](TAction& self) { self.SetEnabled(tbClientes->Active() && !tbClientes->IsEmpty()); });
    // A double click on a member opens its consolidated position.
    acView()->SetOnExecute([this](TAction&) { showPosConsol(); });
    acInsUifMatriz->SetHint(
        QStringLiteral("Agregar un nueva matriz / perfil transaccional (disponible con la pieza 5)"));
    acInsUifMatriz->SetEnabled(false);
    acInsUifMatriz->SetOnUpdate([](TAction& self) { self.SetEnabled(false); });
    nbData()->AddLink(acCliPosConsol);
    nbData()->AddLink(acInsUifMatriz);
    addMatricesPage();
    addProfilesPage();
    pcData()->tabBar()->show();
    connect(pcData(), &TPageControl::currentChanged, this, [this] { pageShown(); });
}

void TwndAfiliados::addMatricesPage()
{
    tbCliUifMatrices->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbCliUifMatrices->SetProviderName(QStringLiteral("prCliUifMatrices"));
    dsCliUifMatrices->SetDataSet(tbCliUifMatrices);
    auto* layout = new QVBoxLayout(tsCliMatrices);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tvMatrices = CreateComponent<GridTableView>(QStringLiteral("tvMatrices"), tsCliMatrices);
    m_tvMatrices->SetDataSource(dsCliUifMatrices);
    m_tvMatrices->SetMultiSelect(true);
    for (const char* field : {"MATRIZ_DESCRIPCION", "FECHA", "FEC_VENC", "PUNTAJE_TOT", "NIVEL_RIESGO", "NOTA", "VIGENTE"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        m_tvMatrices->AddColumn(column);
    }
    // The level reads bold on the colour it names.
    m_tvMatrices->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn& column,
                                                        GridCellStyle& style) {
        if (column.fieldName == QLatin1String("NIVEL_RIESGO"))
            DrawColorBackCell(m_tvMatrices->Columns(), row, style, QStringLiteral("COLOR"));
    });
    layout->addWidget(m_tvMatrices);
}

void TwndAfiliados::addProfilesPage()
{
    tbPersonasPerfiles->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbPersonasPerfiles->SetProviderName(QStringLiteral("prPersonasPerfiles"));
    dsPersonasPerfiles->SetDataSet(tbPersonasPerfiles);
    auto* layout = new QVBoxLayout(tsCliPerfiles);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tvPerfiles = CreateComponent<GridTableView>(QStringLiteral("tvPerfiles"), tsCliPerfiles);
    m_tvPerfiles->SetDataSource(dsPersonasPerfiles);
    m_tvPerfiles->SetMultiSelect(true);
    for (const char* field : {"PER_PERFIL", "FECHA", "FEC_VENC", "MONTO_TOTAL", "USR_NAME", "VIGENTE"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        m_tvPerfiles->AddColumn(column);
    }
    layout->addWidget(m_tvPerfiles);
}

void TwndAfiliados::FormCreate()
{
    TwndClientes::FormCreate();
    SetTabCaptionNumbers(pcData(), 0);
}

void TwndAfiliados::pageShown()
{
    if (pcData()->ActivePage() == tsCliMatrices)
        LoadMatrices();
    else
        tbCliUifMatrices->Close();
    if (pcData()->ActivePage() == tsCliPerfiles)
        LoadPerfiles();
    else
        tbPersonasPerfiles->Close();
}

void TwndAfiliados::LoadMatrices()
{
    tbCliUifMatrices->Close();
    tbCliUifMatrices->ClearConditions();
    tbCliUifMatrices->ClearOrderBy();
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    tbCliUifMatrices->AddCondition(QStringLiteral("CLI_UIF_MATRIZ.CLI_ID"),
                                   tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), coEqual, false);
    tbCliUifMatrices->Open();
}

void TwndAfiliados::LoadPerfiles()
{
    tbPersonasPerfiles->Close();
    tbPersonasPerfiles->ClearConditions();
    tbPersonasPerfiles->ClearOrderBy();
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    tbPersonasPerfiles->AddCondition(QStringLiteral("PERSONAS_PERFILES.PER_ID"),
                                     tbClientes->FieldByName(QStringLiteral("PER_ID"))->AsInteger(), coEqual, false);
    tbPersonasPerfiles->Open();
}

void TwndAfiliados::showPosConsol()
{
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    ShowCliView(tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), MD().GetServerDate());
}

void TwndAfiliados::InsertRecord() { InsertAfiliado(); }

void TwndAfiliados::EditRecord()
{
    if (CurrentCliID() >= 1)
        EditAfiliado(*tbClientes);
}

void InsertAfiliado()
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    NewCliente<TdlgAfiliado>(2);
}

bool EditAfiliado(TFBClientDataSet& List)
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    if (EditCliente<TdlgAfiliado>(List.FieldByName(QStringLiteral("CLI_ID"))->AsInteger()) != mrOk)
        return false;
    List.Close();
    List.Open();
    return true;
}

#include "moc_uAfiliados.cpp"
