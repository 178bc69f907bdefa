/*
 * Shows the company's settlements (reimbursements, petty cash, rent and services) on top of the
 * common client voucher viewer. The constructors bind the extra lists to their server providers,
 * declare the fields worked out on the client and add the detail pages. After that FormCreate
 * picks the tabs, InitForm or BeforeShow loads the lists for the voucher in CbteID, and AfterShow
 * closes them so the next voucher starts afresh. The overrides that load lists call the base class
 * first, because they read the header in tbCbte that it opens. The viewers are reached by name
 * through the dispatch, once RegisterEmpCbteLiqViews has run.
 */
#include "qntrcli/vouchers/uEmpCbteLiqViews.h"

#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uEmpCbteViews.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QTabBar>

namespace EmpCbteLiqViewsUnit {

using namespace CbteViewFields;
using DataModuleFields::FieldSpec;

// The process that invoices a rent settlement, and the business-object
// kind its log names the voucher by.
constexpr int RentInvoicing = 100;
constexpr int VoucherObject = 15;

// The last three are worked out on the client by the OnCalcFields handler of tbCbteLiqAlq; the
// others come from the server under these names. Alquiler has to hold a name, an address and a
// town with their separators: 170 + 3 + 300 + 2 + 100 + 1 = 576 characters, within its 600.
// Widening one of those parts means checking that sum again.
const FieldSpec UnitFields[] = {
    {"CBTE_LIQ_ALQ_ID", ftInteger}, {"CBTE_ID", ftInteger},        {"ALQUILER_ID", ftInteger},
    {"ALQ_CPTO_ID", ftInteger},     {"IMPORTE", ftBCD},            {"CBTE_FACT_ID", ftInteger},
    {"RZ_SOC", ftString, 170},      {"CUIT", ftString, 11},        {"DOMICILIO", ftString, 150},
    {"PISO", ftString, 10},         {"DPTO", ftString, 10},        {"NRO_COCHERA", ftString, 10},
    {"INMUEBLE_TIPO", ftString, 50}, {"LOCALIDAD", ftString, 100}, {"COD_ART", ftString, 15},
    {"TEXTO", ftString, 250},       {"CBTE_DSCR", ftString, 50},   {"BZO_ID", ftSmallint},
    {"CBTETIPO_ID", ftSmallint},    {"CBTEDEF_ID", ftSmallint},    {"CBTE_PTOVTA", ftSmallint},
    {"CBTE_NRO", ftInteger},        {"CBTE_LETRA", ftString, 1},   {"RZ_SOC_FAC", ftString, 170},
    {"USO", ftString, 50},
    {"Dom", ftString, 300, fkCalculated}, {"Alquiler", ftString, 600, fkCalculated},
    {"CbteDscrNro", ftString, 100, fkCalculated},
};

// The grid's mouse handler passes the whole row to ShowCbteFromDataSet, so the ids stay declared
// here although the grid shows only CBTE_ID of them.
const FieldSpec InvoiceFields[] = {
    {"CBTE_ID", ftInteger},        {"BZO_ID", ftSmallint},        {"CBTETIPO_ID", ftSmallint},
    {"CBTEDEF_ID", ftSmallint},    {"CBTE_DSCR", ftString, 50},   {"CBTE_CLASIF", ftString, 50},
    {"CBTE_ESTADO", ftString, 30}, {"CBTE_PTOVTA", ftSmallint},   {"CBTE_NRO", ftInteger},
    {"CBTE_LETRA", ftString, 1},   {"FEC_EMISION", ftDate},       {"FEC_VENC", ftDate},
    {"IMPORTE", ftBCD},            {"SALDO", ftBCD},              {"CAE", ftString, 20},
    {"RZ_SOC", ftString, 170},     {"CUIT", ftString, 11},        {"INMUEBLE_UNIDAD_ID", ftInteger},
    {"CLI_FACT_ID", ftInteger},    {"ALQUILER_ID", ftInteger},    {"MAIL", ftString, 254},
};

// ImporteTotal is the one field the server doesn't send. Its 0 is the size, which a currency field
// doesn't need, written out only to reach the field kind after it.
const FieldSpec ServiceFields[] = {
    {"CBTE_LIQ_SERV_ID", ftInteger}, {"CBTE_ID", ftInteger},         {"CLI_ID", ftInteger},
    {"IVA_CLASIF_ID", ftSmallint},   {"ART_ID", ftInteger},          {"TEXTO", ftString, 250},
    {"NRO_SERVICIO", ftString, 30},  {"PER_REL_ID", ftInteger},      {"IMPORTE", ftBCD},
    {"RZ_SOC", ftString, 170},       {"CUIT", ftString, 11},         {"PER_REL_RZ_SOC", ftString, 170},
    {"IVA_CLASIF", ftString, 50},    {"COD_ART", ftString, 15},      {"DESCRIPCION", ftString, 150},
    {"ART_DSCR_EDIT", ftString, 1},  {"MONTO_IMPTOS", ftBCD},
    {"ImporteTotal", ftCurrency, 0, fkCalculated},
};

// "CBTE_DSCR PTOVTA-NRO/LETRA", with the class after the description when
// it is not the first one.
QString settledDescription(const TClientDataSet& Row)
{
    // With description "Factura", point of sale 3, number 125 and letter A, a row of class 1 gives
    // "Factura 3-125/A".
    if (integer(Row, "CBTECLASIF_ID") == 1)
        return QStringLiteral("%1 %2-%3/%4").arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_PTOVTA"),
                                                  text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA"));
    // The texts go in through a single arg call, which replaces the markers in one pass; with
    // chained calls, a "%2" inside a description would be taken for a marker.
    return QStringLiteral("%1 %2 %3-%4/%5")
        .arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_CLASIF"), text(Row, "CBTE_PTOVTA"), text(Row, "CBTE_NRO"),
             text(Row, "CBTE_LETRA"));
}

// "marzo de 2024" of the header's imputation date.
QString period(const TClientDataSet& Header)
{
    // FindField gives null for a header without the field, so a missing field and an empty date
    // both end as an empty period instead of an error. The quotes around "de" in the mask keep it
    // literal, since a bare d would be read as the day.
    const TField* date = Header.FindField(QStringLiteral("FEC_IMPUT"));
    return date && !date->IsNull() ? FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"), date->AsDateTime()) : QString();
}

// A settlement shown by its own list alone, with "Genera a" below.
void liquidationOnly(TdlgCliCbteView& Viewer, TTabSheet* Liquidation)
{
    // Called from FormCreate of the rent and service viewers, after the base class has done its
    // own set-up, so these choices are the ones that stand.
    Viewer.SetBizObjCaption(QStringLiteral("Empresa :"));
    Viewer.ShowRever = false;
    Viewer.tsDetalle->SetTabVisible(false);
    for (TTabSheet* page : {Viewer.tsCbteDst, Viewer.tsCbteProc, Viewer.tsCbteCancel})
        page->SetTabVisible(false);
    // Chosen after the lines page is hidden, so that the viewer opens on the settlement's list and
    // not on whichever tab took over.
    Viewer.pcCbteDet->SetActivePage(Liquidation);
}

} // namespace EmpCbteLiqViewsUnit

// ---- company settlements

TdlgEmpCbteLiqView::TdlgEmpCbteLiqView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteLiqReintView(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLiqReintView")))
{
    using namespace EmpCbteLiqViewsUnit;
    // CBTE_ID is declared as the query's parameter here and gets its value in InitForm, through
    // reopen.
    BindCbteList(*tbCbteLiqReintView, "prCbteLiqFFView", {"CBTE_ID"});
    addSettledVoucherFields(*tbCbteLiqReintView);
    // CbteDscr exists only on the client: it is rebuilt from the row's own fields whenever the
    // dataset calculates the row, and the "Comprobante" column below shows it.
    tbCbteLiqReintView->OnCalcFields = [](TClientDataSet& Row) {
        Row.FieldByName(QStringLiteral("CbteDscr"))->SetAsString(settledDescription(Row));
    };
    // AddDetailPage hands the grid back through its last argument. WireGridMouse dereferences it,
    // so the page has to be added first.
    GridTableView* grid = nullptr;
    tsComprobantes = AddDetailPage(QStringLiteral("Comprobantes"), tbCbteLiqReintView, QStringLiteral("CbteLiqReint"),
                                   {{"CBTE_CANCEL_ID", "CID"}, {"CbteDscr", "Comprobante"}, {"RZ_SOC", "Razón Social"},
                                    {"FEC_EMISION", "Fec. Emisión"}, {"IMPORTE", "Importe"},
                                    {"MONTO_IMPUT", "Monto Imput."}, {"CBTE_ESTADO", "Estado"}},
                                   &grid);
    // Puts the settled vouchers in front of the lines. The move shifts the pages that stood before
    // it by one, so a page index read earlier no longer holds.
    pcCbteDet->tabBar()->moveTab(tsComprobantes->PageIndex(), 0);
    tsDetalle->SetCaption(QStringLiteral("Conceptos"));
    // Opens the settled voucher, whose id is CBTE_CANCEL_ID; CBTE_ID is the key of the settlement
    // itself. The list is closed between vouchers, hence the check for an open, filled dataset
    // before a field is read.
    WireGridMouse(*grid, [this] {
        if (tbCbteLiqReintView->Active() && !tbCbteLiqReintView->IsEmpty())
            ShowCbte(integer(*tbCbteLiqReintView, "CBTE_CANCEL_ID"), integer(*tbCbteLiqReintView, "BZO_ID"),
                     integer(*tbCbteLiqReintView, "CBTETIPO_ID"), integer(*tbCbteLiqReintView, "CBTEDEF_ID"));
    });
}

void TdlgEmpCbteLiqView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    SetBizObjCaption(QStringLiteral("Empresa :"));
    ShowRever = false;
    // Of the related lists only tsCbteOrg keeps its tab, and it becomes the active page of the
    // footer below.
    for (TTabSheet* page : {tsCbteDst, tsCbteProc, tsCbteCancel})
        page->SetTabVisible(false);
    pcCbteDet->SetActivePage(tsComprobantes);
    pcCbtePie->SetActivePage(tsCbteOrg);
}

void TdlgEmpCbteLiqView::InitForm()
{
    TdlgCliCbteView::InitForm();
    // The order is changed while the list is closed and takes effect when it is reopened.
    // ClearOrderBy drops the term of an earlier InitForm, so terms don't pile up. SettledOrder is
    // virtual: CBTE_CANCEL_ID here, FEC_EMISION in the petty-cash viewer.
    tbCbteLiqReintView->Close();
    tbCbteLiqReintView->ClearOrderBy();
    tbCbteLiqReintView->AddOrderBy(SettledOrder(), false);
    EmpCbteLiqViewsUnit::reopen(*tbCbteLiqReintView, "CBTE_ID", CbteID);
    // The number the voucher was given outside, when it has one.
    if (!EmpCbteLiqViewsUnit::text(*tbCbte, "NRO_CBTE").isEmpty())
        edNumero->DataBinding()->SetDataField(QStringLiteral("NRO_CBTE"));
    // Comes last, when the list already holds the rows of this voucher.
    UpdateDetailTabs();
}

void TdlgEmpCbteLiqView::AfterShow()
{
    tbCbteLiqReintView->Close();
    // Undoes the switch to NRO_CBTE that InitForm may have made. Without this, a later voucher
    // with no outside number would still have its number box bound to that field.
    edNumero->DataBinding()->SetDataField(QStringLiteral("CbteTipoNro"));
    TdlgCliCbteView::AfterShow();
}

// ---- petty-cash settlements

TdlgCajaCbteFFView::TdlgCajaCbteFFView(QWidget* owner)
    : TdlgEmpCbteLiqView(owner), tbCbteCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteCtas")))
{
    BindCbteList(*tbCbteCtas, "prCbteCtas", {"CBTE_ID"}, true);
}

void TdlgCajaCbteFFView::InitForm()
{
    // The base class loads the settled vouchers, already by date through the overridden
    // SettledOrder. ShowMovedAccount then opens tbCbteCtas, takes the account of its first row and
    // closes it again.
    TdlgEmpCbteLiqView::InitForm();
    ShowMovedAccount(*this, *tbCbteCtas);
}

void TdlgCajaCbteFFView::AfterShow()
{
    tbCbteCtas->Close();
    TdlgEmpCbteLiqView::AfterShow();
}

// ---- rent settlements

TdlgEmpCbteLiqAlqView::TdlgEmpCbteLiqAlqView(QWidget* owner)
    : TdlgCliCbteView(owner)
    , tbCbteLiqAlq(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLiqAlq")))
    , tbCbteLiqAlqFact(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLiqAlqFact")))
    , tbPrcLogs(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPrcLogs")))
{
    using namespace EmpCbteLiqViewsUnit;
    BindCbteList(*tbCbteLiqAlq, "prCbteLiqAlqView", {"CBTE_ID"});
    BindCbteList(*tbCbteLiqAlqFact, "prCbteLiqAlqFact", {"CBTE_ID"});
    // The log isn't tied to vouchers alone, so it is keyed by two values, the kind of object and
    // the object's id; BeforeShow fills in both.
    BindCbteList(*tbPrcLogs, "prBzoPrcLog", {"BZO_ID", "ID"});
    // The fields are declared before the pages are added, since the columns below name calculated
    // ones such as Alquiler and CbteDscrNro.
    DataModuleFields::addFields(*tbCbteLiqAlq, UnitFields);
    DataModuleFields::addFields(*tbCbteLiqAlqFact, InvoiceFields);
    formatAmounts(*tbCbteLiqAlq);
    formatAmounts(*tbCbteLiqAlqFact);
    // Dom and Alquiler share one formatted address: FormatUnidadDomicilio writes it into the local
    // string, which then goes alone into Dom and between tenant and town into Alquiler.
    tbCbteLiqAlq->OnCalcFields = [](TClientDataSet& Row) {
        QString address;
        FormatUnidadDomicilio(Row, address);
        Row.FieldByName(QStringLiteral("Dom"))->SetAsString(address);
        Row.FieldByName(QStringLiteral("Alquiler"))
            ->SetAsString(QStringLiteral("%1 | %2 [%3]").arg(text(Row, "RZ_SOC"), address, text(Row, "LOCALIDAD")));
        TField* invoice = Row.FieldByName(QStringLiteral("CbteDscrNro"));
        // A unit without an invoice gets a null here; formatting it would leave brackets and
        // dashes around nothing. An invoiced one reads like "Factura [3-125-A]".
        if (Row.FieldByName(QStringLiteral("CBTE_FACT_ID"))->IsNull())
            invoice->Clear();
        else
            invoice->SetAsString(QStringLiteral("%1 [%2-%3-%4]").arg(text(Row, "CBTE_DSCR"), text(Row, "CBTE_PTOVTA"),
                                                                    text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA")));
    };
    edPeriodo = AddHeaderText(QStringLiteral("Período :"), "edPeriodo");
    GridTableView* units = nullptr;
    tsLiquidacion = AddDetailPage(QStringLiteral("Liquidación"), tbCbteLiqAlq, QStringLiteral("CbteLiqAlq"),
                                  {{"Alquiler", "Alquiler"}, {"INMUEBLE_TIPO", "Tipo"}, {"COD_ART", "Código"},
                                   {"TEXTO", "Texto"}, {"IMPORTE", "Importe"}, {"CbteDscrNro", "Comprobante"},
                                   {"RZ_SOC_FAC", "Facturado a"}},
                                  &units);
    // A unit not invoiced yet stands out.
    units->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        // The same test as in OpenUnitInvoice, so a bold row is one that opens nothing. Change the
        // two together.
        Style.bold = integer(Row, "CBTE_FACT_ID") < 1;
    });
    WireGridMouse(*units, [this] { OpenUnitInvoice(); });
    GridTableView* invoices = nullptr;
    tsFacturacion = AddDetailPage(QStringLiteral("Facturación"), tbCbteLiqAlqFact, QStringLiteral("CbteLiqAlqFact"),
                                  {{"CBTE_ID", "CID"}, {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"},
                                   {"CBTE_ESTADO", "Estado"}, {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Nro."},
                                   {"CBTE_LETRA", "Letra"}, {"FEC_EMISION", "Fec. Emisión"}, {"IMPORTE", "Importe"},
                                   {"SALDO", "Saldo"}, {"RZ_SOC", "Razón Social"}},
                                  &invoices);
    WireGridMouse(*invoices, [this] {
        if (tbCbteLiqAlqFact->Active() && !tbCbteLiqAlqFact->IsEmpty())
            ShowCbteFromDataSet(*tbCbteLiqAlqFact);
    });
    GridTableView* log = nullptr;
    tsLog = AddDetailPage(QStringLiteral("Log de facturación"), tbPrcLogs, QStringLiteral("PrcLogs"),
                          {{"FEC_HORA", "Fecha y Hora"}, {"PROCESO", "Proceso"}, {"LOG_MSG", "Mensaje"},
                           {"LOG_DESCRIPCION", "Descripción"}, {"USR_NAME", "Usuario"}},
                          &log);
    // ViewPrcLog is a callback that has to be installed from elsewhere; as long as it is empty,
    // the log rows simply don't open.
    WireGridMouse(*log, [this] {
        if (tbPrcLogs->Active() && !tbPrcLogs->IsEmpty() && CbteViewServices().ViewPrcLog)
            CbteViewServices().ViewPrcLog(integer(*tbPrcLogs, "PRC_LOG_ID"));
    });
}

void TdlgEmpCbteLiqAlqView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    EmpCbteLiqViewsUnit::liquidationOnly(*this, tsLiquidacion);
    GiveLinesTheRoom();
}

void TdlgEmpCbteLiqAlqView::OpenUnitInvoice()
{
    using namespace EmpCbteLiqViewsUnit;
    // The order of the tests matters: the invoice id is read only once the list is known to be
    // open and to have a current row.
    if (!tbCbteLiqAlq->Active() || tbCbteLiqAlq->IsEmpty() || integer(*tbCbteLiqAlq, "CBTE_FACT_ID") < 1)
        return;
    ShowCbte(integer(*tbCbteLiqAlq, "CBTE_FACT_ID"), integer(*tbCbteLiqAlq, "BZO_ID"),
             integer(*tbCbteLiqAlq, "CBTETIPO_ID"), integer(*tbCbteLiqAlq, "CBTEDEF_ID"));
}

void TdlgEmpCbteLiqAlqView::BeforeShow()
{
    using namespace EmpCbteLiqViewsUnit;
    // Loads the header that period reads further down, so it has to come before the lists and the
    // period text.
    TdlgCliCbteView::BeforeShow();
    tbCbteLiqAlq->ClearOrderBy();
    keyed(*tbCbteLiqAlq, "CBTE_ID", CbteID).Open();
    tbCbteLiqAlqFact->ClearConditions();
    keyed(*tbCbteLiqAlqFact, "CBTE_ID", CbteID).Open();
    // The rent invoicing process logs under this voucher.
    tbPrcLogs->Close();
    // Conditions add up until they are cleared, so the old ones go before the process filter is
    // set. For voucher 5000 the query asks for process 100, object kind 15 and object id 5000.
    tbPrcLogs->ClearConditions();
    tbPrcLogs->AddCondition(QStringLiteral("PRCLOGS.PRC_ID"), RentInvoicing, coEqual, true);
    tbPrcLogs->Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(VoucherObject);
    tbPrcLogs->Params().ParamByName(QStringLiteral("ID")).SetValue(CbteID);
    tbPrcLogs->Open();
    // Taken from the header's imputation date, and left blank when there is none.
    edPeriodo->setText(period(*tbCbte));
    UpdateDetailTabs();
}

void TdlgEmpCbteLiqAlqView::AfterShow()
{
    TdlgCliCbteView::AfterShow();
    for (TFBClientDataSet* list : {tbCbteLiqAlq, tbCbteLiqAlqFact, tbPrcLogs})
        list->Close();
    // Drops the process filter as well, so the log dataset goes back to having no condition of its
    // own.
    tbPrcLogs->ClearConditions();
}

// ---- service settlements

TdlgEmpCbteLiqSrvView::TdlgEmpCbteLiqSrvView(QWidget* owner)
    : TdlgCliCbteView(owner), tbCbteLiqSrv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteLiqSrv")))
{
    using namespace EmpCbteLiqViewsUnit;
    BindCbteList(*tbCbteLiqSrv, "prCbteLiqSrvView", {"CBTE_ID"});
    DataModuleFields::addFields(*tbCbteLiqSrv, ServiceFields);
    formatAmounts(*tbCbteLiqSrv);
    tbCbteLiqSrv->OnCalcFields = [](TClientDataSet& Row) {
        // A null amount counts as zero, so a service without taxes still gets a total: 1000 net
        // with null taxes gives 1000, and with 210 of taxes 1210.
        const auto amount = [&](const char* name) {
            const TField* field = Row.FieldByName(QString::fromLatin1(name));
            return field->IsNull() ? Currency() : field->AsCurrency();
        };
        Row.FieldByName(QStringLiteral("ImporteTotal"))->SetAsCurrency(amount("IMPORTE") + amount("MONTO_IMPTOS"));
    };
    edPeriodo = AddHeaderText(QStringLiteral("Período :"), "edPeriodo");
    tsLiquidacion = AddDetailPage(QStringLiteral("Liquidación"), tbCbteLiqSrv, QStringLiteral("CbteLiqSrv"),
                                  {{"RZ_SOC", "Razón Social"}, {"CUIT", "CUIT"}, {"NRO_SERVICIO", "Nº Servicio"},
                                   {"DESCRIPCION", "Descripción"}, {"IMPORTE", "Importe neto"},
                                   {"MONTO_IMPTOS", "Monto Imptos."}, {"ImporteTotal", "Importe Total"}});
}

void TdlgEmpCbteLiqSrvView::FormCreate()
{
    TdlgCliCbteView::FormCreate();
    EmpCbteLiqViewsUnit::liquidationOnly(*this, tsLiquidacion);
    GiveLinesTheRoom();
}

void TdlgEmpCbteLiqSrvView::BeforeShow()
{
    using namespace EmpCbteLiqViewsUnit;
    // As in the rent viewer, the header has to be loaded before the period can be read from it.
    TdlgCliCbteView::BeforeShow();
    tbCbteLiqSrv->ClearOrderBy();
    keyed(*tbCbteLiqSrv, "CBTE_ID", CbteID).Open();
    edPeriodo->setText(period(*tbCbte));
    UpdateDetailTabs();
}

void TdlgEmpCbteLiqSrvView::AfterShow()
{
    tbCbteLiqSrv->Close();
    TdlgCliCbteView::AfterShow();
}

// The names are plain text that the compiler doesn't tie to the classes, so renaming a class
// leaves its key as it was. A viewer receives only the voucher's id and loads the rest itself.
void RegisterEmpCbteLiqViews()
{
    RegisterCbteView(QStringLiteral("TdlgEmpCbteLiqView"), [](int CbteId) { Execute<TdlgEmpCbteLiqView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgCajaCbteFFView"), [](int CbteId) { Execute<TdlgCajaCbteFFView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgEmpCbteLiqAlqView"),
                     [](int CbteId) { Execute<TdlgEmpCbteLiqAlqView>({CbteId}); });
    RegisterCbteView(QStringLiteral("TdlgEmpCbteLiqSrvView"),
                     [](int CbteId) { Execute<TdlgEmpCbteLiqSrvView>({CbteId}); });
}
