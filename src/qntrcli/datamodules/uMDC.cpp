/*
 * Creates the datasets of the voucher module, links them to the server's child module, and holds
 * the helpers that open and close the lookup and settlement datasets. The constructor builds and
 * registers the datasets by name, then declares them and wires their events. Numbered calls go
 * through callMDC, and multi-dataset saves through ApplyUpdatesMulti; both get their server from
 * GetServer. The open helpers follow one pattern: close, reset conditions or set parameters, open.
 * Datasets are shared by everyone who uses the module, so an open helper replaces whatever rows
 * the previous caller had there.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "qntrcli/datamodules/uLiqInvoicing.h"

#include "common/Exceptions.h"
#include "common/QntrAssert.h"
#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uLiqInvoicing.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

namespace MDCUnit {

// Every use in these helpers comes while the dataset is closed, so the new value counts from the
// next Open.
void setParam(TClientDataSet& dataSet, const QString& name, const Variant& value)
{
    dataSet.Params().ParamByName(name).SetValue(value);
}

// Opens the dataset afresh on one parameter.
void reopenWith(TClientDataSet& dataSet, const QString& name, const Variant& value)
{
    // Closing first makes Open run again with the new value instead of leaving the rows of the
    // previous one in place.
    dataSet.Close();
    setParam(dataSet, name, value);
    dataSet.Open();
}

// Parameters and the order-by list are not touched, so an opener that needs a fresh order must
// clear it itself.
void closeClearing(TFBClientDataSet& dataSet)
{
    dataSet.Close();
    dataSet.ClearConditions();
}

} // namespace MDCUnit

// The module is looked up on each call and no pointer is kept here, so callers get a reference to
// the module registered at that moment and need no null check.
TMDC& MDC()
{
    TMDC* module = TCustomDM::Find<TMDC>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de comprobantes no fue creado"));
    return *module;
}

// C++ initialises members in the order the header declares them, not in the order of this list.
// Each make() call already inserts into m_dataSets, so that hash has to stay declared ahead of the
// dataset pointers.
TMDC::TMDC(QObject* owner)
    : TCustomDM(owner)
    , tbCbte(make(u"tbCbte"))
    , tbCbteDet(make(u"tbCbteDet"))
    , tbCbteDetImpto(make(u"tbCbteDetImpto"))
    , tbStockMov(make(u"tbStockMov"))
    , tbCbteStock(make(u"tbCbteStock"))
    , tbCbtePie(make(u"tbCbtePie"))
    , tbCbteCbte(make(u"tbCbteCbte"))
    , tbCbteDatos(make(u"tbCbteDatos"))
    , tbCbteNotas(make(u"tbCbteNotas"))
    , tbCbteImagen(make(u"tbCbteImagen"))
    , tbCbteGtias(make(u"tbCbteGtias"))
    , tbCbteDtoRgo(make(u"tbCbteDtoRgo"))
    , tbCbteAux(make(u"tbCbteAux"))
    , tbCbteAuxDet(make(u"tbCbteAuxDet"))
    , tbCbteAuxDetImpto(make(u"tbCbteAuxDetImpto"))
    , tbCbteAuxPie(make(u"tbCbteAuxPie"))
    , tbCbteCuota(make(u"tbCbteCuota"))
    , tbCbteLeg(make(u"tbCbteLeg"))
    , tbCbteRever(make(u"tbCbteRever"))
    , tbCbteRetenc(make(u"tbCbteRetenc"))
    , tbCbteRetencDet(make(u"tbCbteRetencDet"))
    , tbCbteRet(make(u"tbCbteRet"))
    , tbCbteRetDet(make(u"tbCbteRetDet"))
    , tbCbteDeducDet(make(u"tbCbteDeducDet"))
    , tbCbteDeducDetImpto(make(u"tbCbteDeducDetImpto"))
    , tbCbteDetCbteRel(make(u"tbCbteDetCbteRel"))
    , tbCbteUpd(make(u"tbCbteUpd"))
    , tbCbteRelUpd(make(u"tbCbteRelUpd"))
    , tbCbteEdit(make(u"tbCbteEdit"))
    , tbCbteEditar(make(u"tbCbteEditar"))
    , tbCbteDetEditar(make(u"tbCbteDetEditar"))
    , tbVwCbtes(make(u"tbVwCbtes"))
    , tbCbtesDetGrup(make(u"tbCbtesDetGrup"))
    , tbCbteVenc(make(u"tbCbteVenc"))
    , tbCbteVencDet(make(u"tbCbteVencDet"))
    , tbCbteCancelVenc(make(u"tbCbteCancelVenc"))
    , tbCbteCancelVencDet(make(u"tbCbteCancelVencDet"))
    , tbRecibo(make(u"tbRecibo"))
    , tbRecPie(make(u"tbRecPie"))
    , tbRecImput(make(u"tbRecImput"))
    , tbRecImputDet(make(u"tbRecImputDet"))
    , tbRecDet(make(u"tbRecDet"))
    , tbRecImputDtoRgo(make(u"tbRecImputDtoRgo"))
    , tbCbteCaja(make(u"tbCbteCaja"))
    , tbCbteCajaDet(make(u"tbCbteCajaDet"))
    , tbCbteCajaPie(make(u"tbCbteCajaPie"))
    , tbFPValores(make(u"tbFPValores"))
    , tbFPCtas(make(u"tbFPCtas"))
    , tbFPCptos(make(u"tbFPCptos"))
    , tbFPCptosAux(make(u"tbFPCptosAux"))
    , tbValTipos(make(u"tbValTipos"))
    , tbChqByEst(make(u"tbChqByEst"))
    , tbCtasMovVal(make(u"tbCtasMovVal"))
    , tbCtasMovTrj(make(u"tbCtasMovTrj"))
    , tbCtasMovConc(make(u"tbCtasMovConc"))
    , tbCbteBcoConcil(make(u"tbCbteBcoConcil"))
    , tbCbteSaldos(make(u"tbCbteSaldos"))
    , tbCbteImputDet(make(u"tbCbteImputDet"))
    , tbCbteImputVencDet(make(u"tbCbteImputVencDet"))
    , tbCbteSaldosImput(make(u"tbCbteSaldosImput"))
    , tbCbteSaldosImputDet(make(u"tbCbteSaldosImputDet"))
    , tbCbte_Imput(make(u"tbCbte_Imput"))
    , tbCbte_ImputDet(make(u"tbCbte_ImputDet"))
    , tbCbtesAecImputDet(make(u"tbCbtesAecImputDet"))
    , tbCbteLiquidacion(make(u"tbCbteLiquidacion"))
    , tbCbteLiqAlq(make(u"tbCbteLiqAlq"))
    , tbCbteLiqAlqCptos(make(u"tbCbteLiqAlqCptos"))
    , tbCbteLiqBco(make(u"tbCbteLiqBco"))
    , tbCbteLiqTrj(make(u"tbCbteLiqTrj"))
    , tbCbteLiqFF(make(u"tbCbteLiqFF"))
    , tbCbteSaldosFF(make(u"tbCbteSaldosFF"))
    , tbCbteLiqReint(make(u"tbCbteLiqReint"))
    , tbCbteSaldosReint(make(u"tbCbteSaldosReint"))
    , tbCbteLiqSrv(make(u"tbCbteLiqSrv"))
    , tbCbteLiqSrvImpto(make(u"tbCbteLiqSrvImpto"))
    , tbCbteDef(make(u"tbCbteDef"))
    , tbTalonario(make(u"tbTalonario"))
    , tbArtCptos(make(u"tbArtCptos"))
    , tbArtCptoTotal(make(u"tbArtCptoTotal"))
    , tbArtLinea(make(u"tbArtLinea"))
    , tbLineaCptos(make(u"tbLineaCptos"))
    , tbLineaCptosImptos(make(u"tbLineaCptosImptos"))
    , tbCliLineaArt(make(u"tbCliLineaArt"))
    , tbCliServicios(make(u"tbCliServicios"))
    , tbCbteCtrlFec(make(u"tbCbteCtrlFec"))
    , tbTasasPeriodo(make(u"tbTasasPeriodo"))
    , tbAyudasEcon(make(u"tbAyudasEcon"))
    , tbAyudasDet(make(u"tbAyudasDet"))
    , tbCbtesAEC(make(u"tbCbtesAEC"))
    , tbCreditosForUpd(make(u"tbCreditosForUpd"))
    , tbCliPresup(make(u"tbCliPresup"))
    , tbPrcLogs(make(u"tbPrcLogs"))
    , tbCbtePrcLogs(make(u"tbCbtePrcLogs"))
    , m_shcMDC(nullptr, SharedConnectionChildName(QStringLiteral("shcMDC")))
{
    setObjectName(QStringLiteral("MDC"));
    // Catches a dataset made here without a declaration, or declared without being made. A name
    // used twice is caught too: the second insert replaces the first in the hash, so the count
    // comes out one short.
    QNTR_ASSERT(m_dataSets.size() == MDCDataSets().size(), u"Conjuntos de datos del módulo de comprobantes"_qs);
    declareDataSets();
    useArticlesModule();
    wireEvents();
    wireValueEvents();
    wireImputationEvents();
    wireDisplayEvents();
    wireEnvelopes();
}

TMDC::~TMDC() = default;

// The articles module answers the lines' questions about their articles.
void TMDC::useArticlesModule()
{
    // The lookup runs when a question is asked, not while this constructor runs, so the articles
    // module may be created after this one.
    const auto articles = [] {
        TMDA* module = TCustomDM::Find<TMDA>();
        if (!module)
            throw Exception(QStringLiteral("El módulo de artículos no fue creado"));
        return module;
    };
    IsArtSerial = [articles](int ArtID) { return articles()->IsArtSerial(ArtID); };
    GetArtClasifID = [articles](int ArtID) { return articles()->GetArtClasifID(ArtID); };
}

// Runs from the constructor's initialiser list, where the base class is complete but most members
// are not. It may therefore use only the base class and m_dataSets.
TFBClientDataSet* TMDC::make(const char16_t* name)
{
    const QString componentName = QString::fromUtf16(name);
    TFBClientDataSet* dataSet = CreateComponent<TFBClientDataSet>(componentName);
    m_dataSets.insert(componentName, dataSet);
    return dataSet;
}

// Names are matched exactly, upper and lower case included. An unknown name yields a null pointer
// from the hash, which is turned into an exception here so that callers always receive a usable
// pointer.
TFBClientDataSet* TMDC::DataSet(const QString& Name) const
{
    TFBClientDataSet* dataSet = m_dataSets.value(Name);
    if (!dataSet)
        throw Exception(QStringLiteral("El módulo de comprobantes no tiene el conjunto de datos '%1'").arg(Name));
    return dataSet;
}

void TMDC::DataModuleCreate()
{
    m_shcMDC.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

IAppServer& TMDC::GetServer()
{
    // A source installed with SetServerSource takes precedence, and the shared connection is then
    // not consulted at all.
    if (m_serverSource)
        return m_serverSource();
    // The child is found by the name given to m_shcMDC in the constructor, so that name has to
    // agree with the property the parent connection offers.
    return MD().GetChildServer(ChildModuleProperty(m_shcMDC.ChildName()));
}

Variant TMDC::callMDC(int DispID, VariantArray Arguments)
{
    // The session id goes in front of the call's own arguments: a call with [7, 3] is sent as
    // [SID, 7, 3]. Wrappers must therefore not add it themselves. Arguments is a copy, so the
    // caller's list stays as it was.
    Arguments.prepend(UserSession().SID);
    return GetServer().Call(DispID, Arguments);
}

TMDO& TMDC::mdo()
{
    TMDO* module = TCustomDM::Find<TMDO>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    return *module;
}

// OwnerData is passed by reference to the shared routine, so the caller's variable must outlive
// the call and may come back changed.
void TMDC::ApplyUpdatesMulti(const TFBClientDataSets& DataSets, Variant& OwnerData)
{
    ApplyUpdatesMultiOn(GetServer(), DataSets, OwnerData);
}

// Describes the current row of the given dataset without moving its cursor. Only the fields of the
// matching case are read, so a dataset needs just the columns of the value types it holds, besides
// VAL_TIPO_ID and VAL_TIPO.
QString TMDC::GetValorDscr(TClientDataSet& DataSet)
{
    const auto text = [&DataSet](const char16_t* name) { return DataSet.FieldByName(QString::fromUtf16(name))->AsString(); };
    switch (DataSet.FieldByName(u"VAL_TIPO_ID"_qs)->AsInteger()) {
    case 1:
    case 5:
    case 6:
    case 7:
    case 8:
        return QStringLiteral("%1 - %2").arg(text(u"VAL_TIPO"), text(u"MONEDA"));
    // The texts are handed to one arg() call, which replaces the markers in a single pass, so a
    // bank name containing something like "%1" is not expanded again.
    case 2:
    case 3:
        return QStringLiteral("%1 Nº %2  Cobro: %3  %4")
            .arg(text(u"VAL_TIPO"), text(u"NRO_CHQ"), text(u"FECHA"), text(u"BANCO"));
    case 4:
        return QStringLiteral("%1 %2 (%3) Nº %4 - Lote: %5  Cupón: %6")
            .arg(text(u"VAL_TIPO"), text(u"TRJ_DSCR"), text(u"TRJ_TIPO"), text(u"NRO_TRJ"), text(u"LOTE"),
                 text(u"CUPON"));
    // Types without a format of their own fall back to the bare type text, so a new type still
    // gets a description.
    default:
        return text(u"VAL_TIPO");
    }
}

// Depends on no dataset, so a caller can work out the amount CalcLiqSrvImptos would write for a
// rate without touching any row.
Currency TMDC::LiqSrvImptoImporte(Currency Alicuota, Currency Base, int Decimals)
{
    // Rounded to the book's decimals, so no invoice carries sub-cent tax amounts.
    return LiqRoundedProduct(Alicuota, Base, 100, Decimals);
}

// Works on the current row of tbCbteLiqSrv and walks the rows of tbCbteLiqSrvImpto, so both must
// be open and the settlement placed on the wanted line. With IMPORTE 1000 and tax rows that come
// to 50 and 210, MONTO_IMPTOS ends at 260 and IMPORTE_TOTAL at 1260. Without tax rows the taxes
// are 0 and the total equals IMPORTE.
void TMDC::CalcLiqSrvImptos(bool KeepAmounts, int Decimals)
{
    TClientDataSet& settlement = *tbCbteLiqSrv;
    TClientDataSet& taxes = *tbCbteLiqSrvImpto;
    settlement.DisableControls();
    taxes.DisableControls();
    // The guard re-enables both datasets on every way out, including an exception from a field or
    // a Post, so bound controls are not left frozen.
    const auto enable = qScopeGuard([&] {
        taxes.EnableControls();
        settlement.EnableControls();
    });
    const auto field = [](TClientDataSet& dataSet, const char16_t* name) {
        return dataSet.FieldByName(QString::fromUtf16(name));
    };
    taxes.First();
    settlement.Edit();
    // The loop adds to this field, so it starts from zero; otherwise a second run would count the
    // taxes twice.
    field(settlement, u"MONTO_IMPTOS")->SetAsCurrency(Currency());
    while (!taxes.Eof()) {
        taxes.Edit();
        if (!KeepAmounts)
            field(taxes, u"BASE_IMPONIBLE")->SetAsCurrency(field(settlement, u"IMPORTE")->AsCurrency());
        const Currency fixed = field(taxes, u"MONTO_FIJO")->AsCurrency();
        const Currency rate = field(taxes, u"ALICUOTA")->AsCurrency();
        // When amounts are recalculated, a positive fixed amount wins over a rate on the same row.
        // A row with neither keeps the IMPORTE it has, and that still enters the sum.
        if (fixed > Currency() && !KeepAmounts) {
            field(taxes, u"IMPORTE")->SetAsCurrency(fixed);
        } else if (rate > Currency()) {
            // A row charged by its rate keeps no fixed amount, so the next recalculation finds
            // MONTO_FIJO at zero and takes the rate again.
            field(taxes, u"MONTO_FIJO")->SetAsCurrency(Currency());
            if (!KeepAmounts)
                field(taxes, u"IMPORTE")
                    ->SetAsCurrency(LiqSrvImptoImporte(rate, field(taxes, u"BASE_IMPONIBLE")->AsCurrency(), Decimals));
        }
        // The settlement row stays in edit mode through the whole loop and serves as the
        // accumulator; it is posted once, after the total is written.
        field(settlement, u"MONTO_IMPTOS")
            ->SetAsCurrency(field(settlement, u"MONTO_IMPTOS")->AsCurrency() + field(taxes, u"IMPORTE")->AsCurrency());
        taxes.Post();
        taxes.Next();
    }
    field(settlement, u"IMPORTE_TOTAL")
        ->SetAsCurrency(field(settlement, u"MONTO_IMPTOS")->AsCurrency() + field(settlement, u"IMPORTE")->AsCurrency());
    settlement.Post();
}

// ---------------------------------------------------------------- open and close helpers

void TMDC::OpenCbteDefByPrc(int PrcID)
{
    MDCUnit::reopenWith(*tbCbteDef, u"PRC_ID"_qs, PrcID);
}

void TMDC::CloseCbteDef() { tbCbteDef->Close(); }

void TMDC::OpenValTiposByPrc(int PrcID)
{
    MDCUnit::reopenWith(*tbValTipos, u"PRC_ID"_qs, PrcID);
}

void TMDC::CloseValTipos() { tbValTipos->Close(); }

// With a ValEstEvolID of 0 or less the cursor stays where opening put it. The result of the search
// is not passed on, so a caller that depends on the match must check the current row.
void TMDC::OpenValTiposLocate(int PrcID, int ValEstEvolID)
{
    OpenValTiposByPrc(PrcID);
    if (ValEstEvolID > 0)
        tbValTipos->Locate(u"VALESTEVOL_ID"_qs, ValEstEvolID);
}

void TMDC::OpenArtCptosByPrc(int PrcID)
{
    MDCUnit::reopenWith(*tbArtCptos, u"PRC_ID"_qs, PrcID);
}

void TMDC::CloseArtCptos() { tbArtCptos->Close(); }

void TMDC::OpenArtCptoTotalByPrc(int PrcID)
{
    MDCUnit::reopenWith(*tbArtCptoTotal, u"PRC_ID"_qs, PrcID);
}

void TMDC::CloseArtCptoTotal() { tbArtCptoTotal->Close(); }

void TMDC::OpenArtLinea(int LnCredID, int ArtID)
{
    // Returning before Close leaves the dataset as it was, rows included, when the id is 0 or
    // less. OpenCliServicios and others close first and end up closed instead.
    if (LnCredID <= 0)
        return;
    tbArtLinea->Close();
    // OpenArtLineaOrdenPago filters this same dataset and CloseArtLinea clears nothing, so
    // conditions and order left by an earlier opening would otherwise add to the ones set here.
    tbArtLinea->ClearConditions();
    tbArtLinea->ClearOrderBy();
    tbArtLinea->AddCondition(u"LINEA_ART.LN_CRED_ID"_qs, LnCredID, coEqual, true);
    // An ArtID of 0 or less drops this filter and brings the lines of all articles of the credit
    // line.
    if (ArtID > 0)
        tbArtLinea->AddCondition(u"LINEA_ART.ART_ID"_qs, ArtID, coEqual, true);
    tbArtLinea->AddOrderBy(u"NRO_ORDEN"_qs, false);
    tbArtLinea->Open();
}

void TMDC::CloseArtLinea() { tbArtLinea->Close(); }

// Shares tbArtLinea with OpenArtLinea, so the two views cannot be open together: each opening
// replaces the other's rows.
void TMDC::OpenArtLineaOrdenPago(int LnCredID)
{
    if (LnCredID <= 0)
        return;
    tbArtLinea->Close();
    tbArtLinea->ClearConditions();
    tbArtLinea->ClearOrderBy();
    tbArtLinea->AddCondition(u"LINEA_ART.LN_CRED_ID"_qs, LnCredID, coEqual, true);
    tbArtLinea->AddCondition(u"LINEA_ART.ART_ACCION_ID"_qs, 3, coEqual, true);
    tbArtLinea->AddOrderBy(u"NRO_ORDEN"_qs, false);
    tbArtLinea->Open();
}

// Also drops the conditions, so the ART_ACCION_ID filter does not linger for code that opens
// tbArtLinea without clearing it first.
void TMDC::CloseArtLineaOrdenPago() { MDCUnit::closeClearing(*tbArtLinea); }

// Takes the same filters and order as OpenArtLinea but on a dataset of its own, so both can be
// open at once.
void TMDC::OpenLineaCptos(int LnCredID, int ArtID)
{
    if (LnCredID <= 0)
        return;
    tbLineaCptos->Close();
    tbLineaCptos->ClearConditions();
    tbLineaCptos->ClearOrderBy();
    tbLineaCptos->AddCondition(u"LINEA_ART.LN_CRED_ID"_qs, LnCredID, coEqual, true);
    if (ArtID > 0)
        tbLineaCptos->AddCondition(u"LINEA_ART.ART_ID"_qs, ArtID, coEqual, true);
    tbLineaCptos->AddOrderBy(u"NRO_ORDEN"_qs, false);
    tbLineaCptos->Open();
}

void TMDC::CloseLineaCptos() { MDCUnit::closeClearing(*tbLineaCptos); }

void TMDC::OpenCliLineaArt(int CliID)
{
    if (CliID <= 0)
        return;
    // The client is chosen by a parameter, which conditions do not replace; any condition still
    // set would narrow the client's rows further, so they are cleared first.
    MDCUnit::closeClearing(*tbCliLineaArt);
    MDCUnit::setParam(*tbCliLineaArt, u"CLI_ID"_qs, CliID);
    tbCliLineaArt->Open();
}

void TMDC::CloseCliLineaArt() { tbCliLineaArt->Close(); }

void TMDC::OpenCliServicios(int CbteDefID, int CliID, TDateTime Fecha)
{
    // Closing ahead of the checks means that invalid ids leave the dataset closed rather than
    // showing the previous client's services.
    tbCliServicios->Close();
    if (CbteDefID <= 0 || CliID <= 0)
        return;
    MDCUnit::setParam(*tbCliServicios, u"CBTEDEF_ID"_qs, CbteDefID);
    MDCUnit::setParam(*tbCliServicios, u"CLI_ID"_qs, CliID);
    MDCUnit::setParam(*tbCliServicios, u"FECHA"_qs, Fecha);
    tbCliServicios->Open();
}

void TMDC::CloseCliServicios() { tbCliServicios->Close(); }

void TMDC::OpenCbteLiqAlqCptos(int CbteID, int AlquilerID, int CliFactID)
{
    tbCbteLiqAlqCptos->Close();
    if (CbteID <= 0 || AlquilerID <= 0 || CliFactID <= 0)
        return;
    // Conditions accumulate from one call to the next, so without this a second rent would be
    // filtered by both rents' ids and match nothing.
    tbCbteLiqAlqCptos->ClearConditions();
    MDCUnit::setParam(*tbCbteLiqAlqCptos, u"CBTE_ID"_qs, CbteID);
    tbCbteLiqAlqCptos->AddCondition(u"CBTE_LIQ_ALQ.ALQUILER_ID"_qs, AlquilerID, coEqual, true);
    tbCbteLiqAlqCptos->AddCondition(u"CBTE_LIQ_ALQ.CLI_FACT_ID"_qs, CliFactID, coEqual, true);
    // Leaves out concepts with a zero or negative amount.
    tbCbteLiqAlqCptos->AddCondition(u"CBTE_LIQ_ALQ.IMPORTE"_qs, 0, coGreater, true);
    tbCbteLiqAlqCptos->Open();
}

void TMDC::CloseCbteLiqAlqCptos() { tbCbteLiqAlqCptos->Close(); }

// Opens the dataset CalcLiqSrvImptos works on, limited to one client's services with a positive
// amount. CliServIDs is used as the list of the coInList condition without a check here, so the
// caller must supply a proper list.
void TMDC::OpenCbteLiqSrv(int CbteID, const Variant& CliServIDs, int CliID)
{
    tbCbteLiqSrv->Close();
    if (CbteID <= 0 || CliID <= 0)
        return;
    tbCbteLiqSrv->ClearConditions();
    MDCUnit::setParam(*tbCbteLiqSrv, u"CBTE_ID"_qs, CbteID);
    tbCbteLiqSrv->AddCondition(u"CBTE_LIQ_SERV.CLI_ID"_qs, CliID, coEqual, true);
    tbCbteLiqSrv->AddCondition(u"CBTE_LIQ_SERV.IMPORTE"_qs, 0, coGreater, true);
    tbCbteLiqSrv->AddCondition(u"CBTE_LIQ_SERV.CLI_SERV_ID"_qs, CliServIDs, coInList, true);
    tbCbteLiqSrv->Open();
}

void TMDC::CloseCbteLiqSrv() { MDCUnit::closeClearing(*tbCbteLiqSrv); }

// Only the rate's id is checked; the two dates go to the query as given, so their order is up to
// the caller.
void TMDC::OpenTasasPeriodo(int TasaIntID, TDateTime FecDesde, TDateTime FecHasta)
{
    tbTasasPeriodo->Close();
    if (TasaIntID <= 0)
        return;
    MDCUnit::setParam(*tbTasasPeriodo, u"TASA_INT_ID"_qs, TasaIntID);
    MDCUnit::setParam(*tbTasasPeriodo, u"FEC_DESDE"_qs, FecDesde);
    MDCUnit::setParam(*tbTasasPeriodo, u"FEC_HASTA"_qs, FecHasta);
    tbTasasPeriodo->Open();
}

void TMDC::CloseTasasPeriodo() { tbTasasPeriodo->Close(); }

// Unlike most of its neighbours this opener checks none of its arguments and always queries the
// server.
void TMDC::OpenCreditosForUpd(int LineaID, int CuotaNroIni, TDateTime Fecha)
{
    tbCreditosForUpd->Close();
    MDCUnit::setParam(*tbCreditosForUpd, u"LINEA_ID"_qs, LineaID);
    MDCUnit::setParam(*tbCreditosForUpd, u"FECHA"_qs, Fecha);
    MDCUnit::setParam(*tbCreditosForUpd, u"CUOTA_NRO_INI"_qs, CuotaNroIni);
    tbCreditosForUpd->Open();
}

void TMDC::CloseCreditosForUpd() { tbCreditosForUpd->Close(); }

void TMDC::OpenTalonarioByPcUsrTal(int PcUsrTalID)
{
    // An id of 0 or less ends with the dataset closed, so callers can test Active() to learn
    // whether a book was loaded.
    tbTalonario->Close();
    if (PcUsrTalID <= 0)
        return;
    tbTalonario->ClearConditions();
    tbTalonario->AddCondition(u"PC_USR_TAL.PC_USR_TAL_ID"_qs, PcUsrTalID, coEqual, true);
    tbTalonario->Open();
}

void TMDC::CloseTalonario() { tbTalonario->Close(); }

void TMDC::OpenTalonarios(const Variant& PcUsrTalIDs, bool LocateDefault)
{
    tbTalonario->Close();
    // Anything but an array, Null included, leaves the dataset closed; the two variants below rely
    // on that when they test Active().
    if (!PcUsrTalIDs.isArray())
        return;
    tbTalonario->ClearConditions();
    tbTalonario->AddCondition(u"PC_USR_TAL.PC_USR_TAL_ID"_qs, PcUsrTalIDs, coInList, true);
    tbTalonario->Open();
    // Without a row flagged "S" this search finds nothing, and no error is raised for it here.
    if (LocateDefault)
        tbTalonario->Locate(u"DEFECTO"_qs, u"S"_qs);
}

void TMDC::OpenTalonariosByTal(const Variant& PcUsrTalIDs, int TalID)
{
    // The default is not looked for, because the search that follows is for a particular book. The
    // Active() test skips that search when OpenTalonarios opened nothing.
    OpenTalonarios(PcUsrTalIDs, false);
    if (tbTalonario->Active() && TalID > 0)
        tbTalonario->Locate(u"TAL_ID"_qs, TalID);
}

void TMDC::OpenTalonariosByPtoVta(const Variant& PcUsrTalIDs, int PtoVta, bool LocateDefault)
{
    OpenTalonarios(PcUsrTalIDs, false);
    if (!tbTalonario->Active())
        return;
    // A PtoVta below 1 counts as not given and skips the search. For example, with PtoVta 3 absent
    // from the list and LocateDefault true, the cursor goes to the default book; with
    // LocateDefault false no second search is made.
    const bool found = PtoVta >= 1 && tbTalonario->Locate(u"PTO_VTA"_qs, PtoVta);
    if (!found && LocateDefault)
        tbTalonario->Locate(u"DEFECTO"_qs, u"S"_qs);
}

#include "moc_uMDC.cpp"
