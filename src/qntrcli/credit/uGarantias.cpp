/*
 * Runs one read-only search window whose two tabs share a single grid and a single dataset. The
 * active tab decides the group number, and that number decides both the grid's columns and the
 * FZA_GRP_ID parameter the rows are fetched with. The constructor creates the parameter and ties
 * tab changes to showPage; FormCreate then calls showPage itself for the first page.
 */
#include "qntrcli/credit/uGarantias.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace GarantiasUnit {

constexpr int Mortgage = 3;
constexpr int PledgedVehicle = 4;

QList<GridColumn> columns(std::initializer_list<std::pair<const char16_t*, const char16_t*>> fields)
{
    QList<GridColumn> list;
    for (const auto& [field, caption] : fields) {
        GridColumn column;
        column.fieldName = QString::fromUtf16(field);
        column.caption = QString::fromUtf16(caption);
        list.append(column);
    }
    return list;
}

QList<GridColumn> vehicleColumns()
{
    return columns({{u"COD_CLI", u"Código"},
                    {u"RZ_SOC", u"Razón Social"},
                    {u"TIPO", u"Tipo"},
                    {u"NRO_DOMINIO", u"Nro. Dominio"},
                    {u"NUEVO", u"Nuevo"},
                    {u"CODIA_NRO", u"Codia"},
                    {u"ACTIVO", u"Activa"},
                    {u"NOTA", u"Nota"}});
}

QList<GridColumn> mortgageColumns()
{
    return columns({{u"COD_CLI", u"Código"},
                    {u"RZ_SOC", u"Razón Social"},
                    {u"FEC_VENC", u"Fec. Venc."},
                    {u"ACTIVO", u"Activa"},
                    {u"NOTA", u"Nota"}});
}

} // namespace GarantiasUnit

TwndGarantias::TwndGarantias(QWidget* owner)
    : TSearchBrowser(owner)
    , tbGarantias(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGarantias")))
    , dsGarantias(CreateComponent<TDataSource>(QStringLiteral("dsGarantias")))
    , tsHipotecarias(CreateComponent<TTabSheet>(QStringLiteral("tsHipotecarias"), pcData(), QStringLiteral("Hipotecarias")))
{
    BindList(*this, *tbGarantias, *dsGarantias, PersonsModules::MDP().shcMDP(), QStringLiteral("prGarantias"), {});
    tbGarantias->Params().CreateParam(ftSmallint, QStringLiteral("FZA_GRP_ID"), TParamType::Input);
    tsData()->SetCaption(QStringLiteral("Prendarias"));
    // showPage adds the grid to the layout of the active page, so this page needs a layout before
    // it can first be shown.
    new QVBoxLayout(tsHipotecarias);
    tsHipotecarias->layout()->setContentsMargins(0, 0, 0, 0);
    pcData()->tabBar()->show();
    connect(pcData(), &TPageControl::currentChanged, this, [this] { showPage(); });
}

TTabSheet* TwndGarantias::tsPrendarias() const
{
    return tsData();
}

// Only the mortgages page is tested; whatever else is active counts as pledged vehicles, so the
// answer is 3 or 4.
int TwndGarantias::FzaGrpID() const
{
    return pcData()->ActivePage() == tsHipotecarias ? GarantiasUnit::Mortgage : GarantiasUnit::PledgedVehicle;
}

void TwndGarantias::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Garantías Prendarias e Hipotecarias"));
    SetReadOnly(true);
    SetShowNavBar(false);
    SetTabCaptionNumbers(pcData(), 0);
    // The tab signal comes only with a change of page, so the first page is filled by hand.
    showPage();
}

// The parameter is set between Close and Open so that the rows belong to the page shown. Switching
// to the mortgages sends 3 and leaves five columns; going back sends 4 and brings the eight
// vehicle columns.
void TwndGarantias::showPage()
{
    using namespace GarantiasUnit;
    // One grid serves both pages: it moves to the one shown.
    pcData()->ActivePage()->layout()->addWidget(grdBrowser());
    grdBrowser()->SetColumns(FzaGrpID() == Mortgage ? mortgageColumns() : vehicleColumns());
    tbGarantias->Close();
    tbGarantias->ClearConditions();
    tbGarantias->Params().ParamByName(QStringLiteral("FZA_GRP_ID")).SetAsInteger(FzaGrpID());
    tbGarantias->Open();
}

#include "moc_uGarantias.cpp"
