/*
 * Shows one stored voucher read-only in a tabbed dialog and lets the clerk run the actions its
 * state and the user's groups permit. SetParams takes the voucher's number into CbteID, InitForm
 * opens the header and builds the action menu from it, BeforeShow fills in the caption and decides
 * which tabs appear, and AfterShow closes the header's data sets again. The remaining lists are
 * read from the server when their tab is shown, with CbteID as the shared key. An action that may
 * change the voucher reopens the header and the lists it affects, so a handler must not count on
 * the current row surviving the call. Dialogs that live elsewhere are reached through the hooks in
 * CbteViewServices, and the free functions near the top build the same bindings and header panel
 * for any form passed to them.
 */
#include "qntrcli/vouchers/uCustomCbteView.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCbteAnulExcept.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteVencView.h"
#include "qntrcli/vouchers/CbteViewFields.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QActionGroup>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace CustomCbteViewUnit {

using namespace CbteViewFields;

using DataModuleFields::FieldSpec;

// The business object of a voucher, for its process log, web rows and documents.
constexpr int VoucherBzo = 15;
// Footer conventions: the subtotal row, the total row and tax rows from 100 on.
constexpr int SubtotalOrder = -100;
// The footer's order numbers drive two rules: openFooter asks for rows below FirstTaxOrder, which
// keeps -100 and 0 and leaves out 100 and up, and dropEqualTotalRow compares the rows at -100 and
// 0.
constexpr int TotalOrder = 0;
constexpr int FirstTaxOrder = 100;
// GetCbteEstId answers -1 when there is no record, so a test such as state > AnnulledState
// excludes both an annulled voucher (0) and a missing one (-1).
constexpr int AnnulledState = 0;
constexpr int RejectedState = 9;
constexpr int WaitingApprovalState = 7;
constexpr int ApprovedState = 8;
// A definition whose approval runs through its own tray.
constexpr int SelfApprovedDefinition = 110;
// User groups, checked through InGroup: members of group 8 may annul, members of group 7 may work
// with accounting entries.
constexpr int AnnulmentGroup = 8;
constexpr int EntriesGroup = 7;

// The names and types have to agree with what the prCbte provider sends. The two fkCalculated
// fields at the end are not sent: DeclareCbteHeader fills them for each row, and the header panel
// shows CbteTipoNro.
const FieldSpec HeaderFields[] = {
    {"CBTE_ID", ftInteger},         {"CBTE_PTOVTA", ftSmallint},     {"CBTE_NRO", ftInteger},
    {"CBTE_LETRA", ftString, 1},    {"FEC_EMISION", ftDate},         {"FEC_VENC", ftDate},
    {"FEC_IMPUT", ftDate},          {"IMPORTE", ftBCD},              {"PORC_INTERES", ftBCD},
    {"TASA_INT_ID", ftSmallint},    {"SALDO", ftBCD},                {"CBTEDEF_ID", ftSmallint},
    {"ID", ftInteger},              {"NOTA", ftMemo},                {"BZO_ID", ftSmallint},
    {"CBTETIPO_ID", ftSmallint},    {"COD_CBTE", ftString, 5},       {"CBTE_DSCR", ftString, 50},
    {"CBTECLASIF_ID", ftSmallint},  {"CBTE_CLASIF", ftString, 50},   {"CBTE_EST_ID", ftSmallint},
    {"CBTE_ESTADO", ftString, 30},  {"F_PAGO_ID", ftSmallint},       {"FORMA_PAGO", ftString, 15},
    {"COND_VTA_ID", ftSmallint},    {"COND_VTA", ftString, 50},      {"DISCRIMINA_IVA", ftString, 1},
    {"IMP_DOCUMENTADO", ftBCD},     {"NRO_CBTE", ftString, 20},      {"TAL_ID", ftSmallint},
    {"CTA_ID", ftInteger},          {"CONV_CLI_ID", ftInteger},      {"CONV_CLI", ftString, 50},
    {"CONV_PROV_ID", ftInteger},    {"CONV_PROV", ftString, 50},     {"FEC_PAGO", ftDate},
    {"FEC_REVER", ftDate},          {"CAE", ftString, 14},           {"CAE_FEC_VENC", ftDate},
    {"CAE_OBS", ftString, 255},     {"COD_BARRA", ftString, 70},     {"WEB_SERV_ID", ftSmallint},
    {"CUENTA_FF", ftString, 90},    {"AFIP_CBTETIPO_ID", ftSmallint}, {"AFIP_CBTE_DSCR", ftString, 100},
    {"FEC_INGRESO", ftDate},        {"REGISTRO_FISCAL", ftString, 1}, {"CBTE_ELECTR", ftString, 1},
    {"FEC_CBL", ftDate},            {"TASA_INT_VAR", ftString, 1},
    {"Numero", ftString, 15, fkCalculated}, {"CbteTipoNro", ftString, 75, fkCalculated},
};

// CodRzSoc joins CODIGO and RZ_SOC with " - ", so its length must hold both: 15 + 3 + 170 = 188
// characters, within the 190 given. Widening either source field means widening this one too.
const FieldSpec DatosFields[] = {
    {"CBTE_DATO_ID", ftInteger},   {"CBTE_ID", ftInteger},           {"RZ_SOC", ftString, 170},
    {"CUIT", ftString, 11},        {"IVA_CLASIF_ID", ftSmallint},    {"DOMICILIO", ftString, 200},
    {"IVA_CLASIF", ftString, 30},  {"LOCALIDAD", ftString, 70},      {"CODIGO", ftString, 15},
    {"COD_EXT", ftString, 30},     {"NOM_FANTASIA", ftString, 110},  {"NRO_TEL", ftString, 50},
    {"NRO_DOC", ftInteger},        {"MAIL", ftString, 50},
    {"CodRzSoc", ftString, 190, fkCalculated}, {"DomFull", ftString, 270, fkCalculated},
};

// ImpCredito and ImpDebito are computed on the client by splitDebitCredit, which declareDataSets
// installs as this list's OnCalcFields.
const FieldSpec ValFields[] = {
    {"CTA_MOV_ID", ftInteger},       {"VAL_ID", ftInteger},         {"VAL_TIPO_ID", ftSmallint},
    {"VAL_TIPO", ftString, 50},      {"Valor", ftString, 50},       {"FECHA", ftDate},
    {"IMPORTE", ftBCD},              {"VAL_ESTADO", ftString, 50},  {"NOTA", ftMemo},
    {"NRO_CTA", ftString, 30},       {"COD_CTA", ftString, 20},     {"CUENTA", ftString, 90},
    {"CTAMOV_OPER_ID", ftSmallint},  {"CTAMOV_OPERACION", ftString, 30}, {"CTAMOV_ESTADO", ftString, 50},
    {"ImpCredito", ftCurrency, 0, fkCalculated}, {"ImpDebito", ftCurrency, 0, fkCalculated},
};

// TipoMovimiento is the readable form of TIPO_MOV; the audit grid shows it in place of the code.
const FieldSpec AuditFields[] = {
    {"AUDIT_ID", ftInteger}, {"CBTE_ID", ftInteger}, {"TIPO_MOV", ftSmallint}, {"FECHA_HORA", ftDateTime},
    {"USR_ID", ftSmallint},  {"USR_NAME", ftString, 30}, {"TipoMovimiento", ftString, 30, fkCalculated},
};

// CbteTipoDscr depends on AFIP_CBTE_DSCR being null or not, so that field must stay in this list
// even though no grid column shows it.
const FieldSpec ImputFields[] = {
    {"CBTEIMPUT_ID", ftInteger},   {"CBTE_CANCEL_ID", ftInteger},   {"BZO_ID", ftSmallint},
    {"CBTETIPO_ID", ftSmallint},   {"CBTEDEF_ID", ftSmallint},      {"CBTE_DSCR", ftString, 50},
    {"CBTE_CLASIF", ftString, 50}, {"CBTE_EST_ID", ftSmallint},     {"CBTE_ESTADO", ftString, 30},
    {"CBTE_PTOVTA", ftSmallint},   {"CBTE_NRO", ftInteger},         {"CBTE_LETRA", ftString, 1},
    {"NRO_CBTE", ftString, 20},    {"FEC_EMISION", ftDate},         {"FEC_IMPUT", ftDate},
    {"FEC_VENC", ftDate},          {"SALDO", ftBCD},                {"IMP_RGO", ftBCD},
    {"IMP_DTO", ftBCD},            {"MONTO_IMPUT", ftBCD},          {"AFIP_CBTETIPO_ID", ftSmallint},
    {"AFIP_CBTE_DSCR", ftString, 100}, {"GRP_DSCR", ftString, 50},
    {"CbteTipoDscr", ftString, 200, fkCalculated},
};

// These rows carry no AFIP description, so their CbteTipoDscr is composed from CBTE_DSCR alone,
// unlike the one in ImputFields.
const FieldSpec ReverFields[] = {
    {"CBTEIMPUT_ID", ftInteger},   {"CBTE_ID", ftInteger},         {"CBTE_CANCEL_ID", ftInteger},
    {"SALDO", ftBCD},              {"IMP_RGO", ftBCD},             {"IMP_DTO", ftBCD},
    {"SALDO_FINAL", ftBCD},        {"MONTO_IMPUT", ftBCD},         {"BZO_ID", ftSmallint},
    {"CBTETIPO_ID", ftSmallint},   {"CBTEDEF_ID", ftSmallint},     {"CBTE_DSCR", ftString, 50},
    {"CBTE_CLASIF", ftString, 50}, {"CBTE_EST_ID", ftSmallint},    {"CBTE_ESTADO", ftString, 30},
    {"CBTE_PTOVTA", ftSmallint},   {"CBTE_NRO", ftInteger},        {"CBTE_LETRA", ftString, 1},
    {"NRO_CBTE", ftString, 20},    {"FEC_EMISION", ftDate},        {"FEC_IMPUT", ftDate},
    {"FEC_VENC", ftDate},          {"CBTECLASIF_ID", ftSmallint},  {"CUOTAS", ftInteger},
    {"CbteTipoDscr", ftString, 200, fkCalculated},
};

// A number as text without leading zeros; Null reads empty.
QString number(const TClientDataSet& DataSet, const char* Name)
{
    // FindField lets a data set without this column give the same empty text as a null value, so
    // the callers need no check of their own. A stored 0 is not null and gives "0".
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? QString::number(field->AsInteger()) : QString();
}

TFBClientDataSet* makeDataSet(TCustomWinForm& Form, const char* Name)
{
    return Form.CreateComponent<TFBClientDataSet>(QString::fromLatin1(Name));
}

// "Si" for "1", "N" for "0": the web service's flags as the clerk reads them.
void showWebFlag(TField& Field, QString& Text, bool)
{
    // Just the exact texts "0" and "1" are translated; a null shows as empty and another value
    // passes through as stored. The field itself is left unchanged, since only Text is written.
    const QString stored = Field.IsNull() ? QString() : Field.AsString();
    Text = stored == u"0" ? QStringLiteral("N") : stored == u"1" ? QStringLiteral("S") : stored;
}

} // namespace CustomCbteViewUnit

// Ties a data set to its server provider and declares its parameters. The parameters must be
// declared here because reopenBy later looks them up by name to set their values. Query selects
// the connection: TMDQ's when true, TMDO's when false.
void BindCbteList(TFBClientDataSet& DataSet, const char* Provider, std::initializer_list<const char*> Params,
                  bool Query)
{
    // Both modules are required even though a single call uses one of them, so a viewer built too
    // early fails at once with a clear message and not at its first read.
    TMDO* mdo = TCustomDM::Find<TMDO>();
    TMDQ* mdq = TCustomDM::Find<TMDQ>();
    if (!mdo || !mdq)
        throw Exception(QStringLiteral("Los módulos de datos del visor de comprobantes no fueron creados"));
    DataSet.SetRemoteServer(Query ? &mdq->shcMDQ() : &mdo->shcMDO());
    DataSet.SetProviderName(QString::fromLatin1(Provider));
    for (const char* param : Params)
        DataModuleFields::addParam(DataSet, param);
}

// Declares the header's fields and composes its two number texts. With CBTE_PTOVTA 1, CBTE_NRO
// 1234, CBTE_LETRA A and COD_CBTE FC, Numero becomes "1-1234-A" and CbteTipoNro "FC  Nº 1-1234-A".
// Null parts turn into empty text but the dashes stay.
void DeclareCbteHeader(TFBClientDataSet& DataSet)
{
    using namespace CustomCbteViewUnit;
    DataModuleFields::addFields(DataSet, HeaderFields);
    CbteViewFields::formatAmounts(DataSet);
    DataSet.OnCalcFields = [](TClientDataSet& Row) {
        // The three values go into a single arg call, which replaces the markers in one pass; with
        // chained calls a "%2" inside a value would be taken for a marker.
        const QString numero =
            QStringLiteral("%1-%2-%3").arg(number(Row, "CBTE_PTOVTA"), number(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA"));
        // CbteTipoNro reuses the local numero and does not read the Numero field back, so the two
        // assignments do not depend on each other.
        Row.FieldByName(QStringLiteral("Numero"))->SetAsString(numero);
        Row.FieldByName(QStringLiteral("CbteTipoNro"))
            ->SetAsString(QStringLiteral("%1  Nº %2").arg(text(Row, "COD_CBTE"), numero));
    };
}

// Declares the party's fields and composes its name and address. Code C10 with name Almacén Sur
// gives "C10 - Almacén Sur"; a blank code gives the name alone, without a leading dash. The
// address and the locality follow the same rule.
void DeclareCbteDatos(TFBClientDataSet& DataSet)
{
    using namespace CustomCbteViewUnit;
    DataModuleFields::addFields(DataSet, DatosFields);
    DataSet.OnCalcFields = [](TClientDataSet& Row) {
        // Trimming serves only the blank test: a code made of spaces counts as missing, while a
        // real one is shown exactly as stored.
        const QString code = text(Row, "CODIGO");
        const QString name = text(Row, "RZ_SOC");
        Row.FieldByName(QStringLiteral("CodRzSoc"))
            ->SetAsString(code.trimmed().isEmpty() ? name : QStringLiteral("%1 - %2").arg(code, name));
        const QString address = text(Row, "DOMICILIO");
        const QString locality = text(Row, "LOCALIDAD");
        Row.FieldByName(QStringLiteral("DomFull"))
            ->SetAsString(locality.trimmed().isEmpty() ? address : QStringLiteral("%1 - %2").arg(address, locality));
    };
}

TCbteViewServices& CbteViewServices()
{
    // One set of hooks for the whole program, made at the first call. A hook may be empty, which
    // is why the code below tests each one before calling it and hides or leaves out the actions
    // that would have nothing to run.
    static TCbteViewServices services;
    return services;
}

// The data sets and actions are created in the initialiser list, once the TBaseDialog part exists,
// because all three calls in the body use them. A missing data module makes declareDataSets throw,
// and then no dialog is constructed.
TdlgCustomCbteView::TdlgCustomCbteView(QWidget* owner)
    : TBaseDialog(owner)
    , tbCbte(CustomCbteViewUnit::makeDataSet(*this, "tbCbte"))
    , tbCbteDatos(CustomCbteViewUnit::makeDataSet(*this, "tbCbteDatos"))
    , tbCbteDet(CustomCbteViewUnit::makeDataSet(*this, "tbCbteDet"))
    , tbCbtePie(CustomCbteViewUnit::makeDataSet(*this, "tbCbtePie"))
    , tbCbteVal(CustomCbteViewUnit::makeDataSet(*this, "tbCbteVal"))
    , tbCbteEst(CustomCbteViewUnit::makeDataSet(*this, "tbCbteEst"))
    , tbCbteVenc(CustomCbteViewUnit::makeDataSet(*this, "tbCbteVenc"))
    , tbCbteAsi(CustomCbteViewUnit::makeDataSet(*this, "tbCbteAsi"))
    , tbCbteAudit(CustomCbteViewUnit::makeDataSet(*this, "tbCbteAudit"))
    , tbCbteImput(CustomCbteViewUnit::makeDataSet(*this, "tbCbteImput"))
    , tbCbteCancel(CustomCbteViewUnit::makeDataSet(*this, "tbCbteCancel"))
    , tbCbteOrg(CustomCbteViewUnit::makeDataSet(*this, "tbCbteOrg"))
    , tbCbteDst(CustomCbteViewUnit::makeDataSet(*this, "tbCbteDst"))
    , tbCbteRever(CustomCbteViewUnit::makeDataSet(*this, "tbCbteRever"))
    , tbStkMovCbte(CustomCbteViewUnit::makeDataSet(*this, "tbStkMovCbte"))
    , tbCbtePrcLog(CustomCbteViewUnit::makeDataSet(*this, "tbCbtePrcLog"))
    , tbCbteWeb(CustomCbteViewUnit::makeDataSet(*this, "tbCbteWeb"))
    , tbCbteTasas(CustomCbteViewUnit::makeDataSet(*this, "tbCbteTasas"))
    , tbBzoDocumentos(CustomCbteViewUnit::makeDataSet(*this, "tbBzoDocumentos"))
    , acPrintCbte(CreateAction(QStringLiteral("acPrintCbte"), QStringLiteral("Imprimir")))
    , acCbteAnular(CreateAction(QStringLiteral("acCbteAnular"), QStringLiteral("Anular")))
    , acCbteAprobar(CreateAction(QStringLiteral("acCbteAprobar"), QStringLiteral("Aprobar")))
    , acCbteRechazar(CreateAction(QStringLiteral("acCbteRechazar"), QStringLiteral("Rechazar")))
    , acSendMail(CreateAction(QStringLiteral("acSendMail"), QStringLiteral("Enviar Email")))
    , acCbteEditar(CreateAction(QStringLiteral("acCbteEditar"), QStringLiteral("Editar cbte")))
    , acGenCblAsiAuto(CreateAction(QStringLiteral("acGenCblAsiAuto"), QStringLiteral("Generar asiento")))
    , acGenCblAsi(CreateAction(QStringLiteral("acGenCblAsi"), QStringLiteral("Generar asiento manual")))
    , acEditCblAsi(CreateAction(QStringLiteral("acEditCblAsi"), QStringLiteral("Editar asiento contable")))
    , acDelCblAsi(CreateAction(QStringLiteral("acDelCblAsi"), QStringLiteral("Borrar asiento")))
    , acEditarImput(CreateAction(QStringLiteral("acEditarImput"), QStringLiteral("Editar")))
    , acView(CreateAction(QStringLiteral("acView"), QStringLiteral("Ver")))
    , acRefreshLog(CreateAction(QStringLiteral("acRefreshLog"), QStringLiteral("Refrescar")))
    , acRefreshCbteWeb(CreateAction(QStringLiteral("acRefreshCbteWeb"), QStringLiteral("Refrescar")))
{
    // The data sets are declared before the form is built, so the controls are bound to fields
    // that already exist. The actions may get their handlers last: buttons keep a pointer to the
    // action, and nothing can be clicked before the constructor ends.
    declareDataSets();
    buildForm();
    buildActions();
}

TdlgCustomCbteView::~TdlgCustomCbteView() = default;

// Gives each list its provider and parameters, then declares fields for those that need calculated
// values or fixed types. The lists without a declaration take their fields from the server at
// opening, so code that touches those fields has to run after Open.
void TdlgCustomCbteView::declareDataSets()
{
    using namespace CustomCbteViewUnit;
    const auto bind = [](TFBClientDataSet* DataSet, const char* Provider, std::initializer_list<const char*> Params,
                         bool Query = false) { BindCbteList(*DataSet, Provider, Params, Query); };
    bind(tbCbte, "prCbte", {"CBTE_ID"});
    bind(tbCbteDatos, "prCbteDatos", {"CBTE_ID"});
    bind(tbCbteDet, "prCbteDet", {"CBTE_ID"});
    bind(tbCbtePie, "prCbtePie", {"CBTE_ID"});
    bind(tbCbteVal, "prCbteVal", {"CBTE_ID"});
    bind(tbCbteEst, "prCbteEst", {"CBTE_ID"});
    bind(tbCbteVenc, "prCbteVenc", {"CBTE_ID"});
    bind(tbCbteAsi, "prCbteAsi", {"CBTE_ID"});
    bind(tbCbteAudit, "prCbteAudit", {"CBTE_ID"});
    bind(tbCbteImput, "prCbteImput", {"CBTE_ID"});
    bind(tbCbteCancel, "prCbteCancel", {"CBTE_ID"});
    bind(tbCbteOrg, "prCbteOrg", {"CBTE_ID"});
    bind(tbCbteDst, "prCbteDst", {"CBTE_ID"});
    // The one list with an extra argument: OpenCbteRever sets P_PARAM from the voucher's type and
    // must set both values before opening.
    bind(tbCbteRever, "prCbteRever", {"P_PARAM", "CBTE_ID"});
    // The single list served by the TMDQ connection, hence the true at the end.
    bind(tbStkMovCbte, "prStkMovCbte", {"CBTE_ID"}, true);
    // This list, the web rows and the documents are keyed by the kind of business object plus its
    // number, so their openers pass VoucherBzo together with CbteID.
    bind(tbCbtePrcLog, "prBzoPrcLog", {"BZO_ID", "ID"});
    bind(tbCbteWeb, "prCbteWeb", {"BZO_ID", "CBTE_ID"});
    bind(tbCbteTasas, "prCbteTasas", {"CBTE_ID"});
    bind(tbBzoDocumentos, "prBzoDocumentos", {"BZO_ID", "ID"});

    DeclareCbteHeader(*tbCbte);
    DeclareCbteDatos(*tbCbteDatos);
    // The predicate says whether the footer itemises taxes. It captures this and reads
    // MostrarImptos and the header when it is called, so a change to the flag counts at the next
    // evaluation. A header that is closed, or whose DISCRIMINA_IVA is anything but "S", answers
    // false unless MostrarImptos is set.
    CbteViewFields::addFooterFields(*tbCbtePie, [this] {
        return MostrarImptos || (tbCbte->Active() && text(*tbCbte, "DISCRIMINA_IVA") == u"S");
    });
    DataModuleFields::addFields(*tbCbteVal, ValFields);
    DataModuleFields::addFields(*tbCbteAudit, AuditFields);
    DataModuleFields::addFields(*tbCbteImput, ImputFields);
    DataModuleFields::addFields(*tbCbteRever, ReverFields);
    // Runs after the fields are declared, as there is nothing to format before that. The header is
    // missing from the list because DeclareCbteHeader has already formatted it.
    for (TFBClientDataSet* amounts : {tbCbtePie, tbCbteVal, tbCbteImput, tbCbteRever})
        CbteViewFields::formatAmounts(*amounts);

    tbCbteVal->OnCalcFields = CbteViewFields::splitDebitCredit;
    // Translates the movement code through GetAuditOperDescr, once for each row, so the grid can
    // show words.
    tbCbteAudit->OnCalcFields = [](TClientDataSet& DataSet) {
        DataSet.FieldByName(QStringLiteral("TipoMovimiento"))->SetAsString(GetAuditOperDescr(integer(DataSet, "TIPO_MOV")));
    };
    tbCbteImput->OnCalcFields = [](TClientDataSet& DataSet) {
        const QString afip = text(DataSet, "AFIP_CBTE_DSCR");
        // The test is for null, not for empty text. With a null AFIP description the text ends in
        // the letter, as in "Factura 1-250-A"; otherwise the AFIP description is used and the
        // letter is left out, as in "Factura A 1-250".
        const bool afipNull = DataSet.FieldByName(QStringLiteral("AFIP_CBTE_DSCR"))->IsNull();
        DataSet.FieldByName(QStringLiteral("CbteTipoDscr"))
            ->SetAsString(afipNull ? QStringLiteral("%1 %2-%3-%4")
                                         .arg(text(DataSet, "CBTE_DSCR"), number(DataSet, "CBTE_PTOVTA"),
                                              number(DataSet, "CBTE_NRO"), text(DataSet, "CBTE_LETRA"))
                                   : QStringLiteral("%1 %2-%3")
                                         .arg(afip, number(DataSet, "CBTE_PTOVTA"), number(DataSet, "CBTE_NRO")));
    };
    tbCbteRever->OnCalcFields = [](TClientDataSet& DataSet) {
        DataSet.FieldByName(QStringLiteral("CbteTipoDscr"))
            ->SetAsString(QStringLiteral("%1 %2-%3-%4")
                              .arg(text(DataSet, "CBTE_DSCR"), number(DataSet, "CBTE_PTOVTA"),
                                   number(DataSet, "CBTE_NRO"), text(DataSet, "CBTE_LETRA")));
    };
}

// Creates a data source and a grid named after Name: "Venc" gives dsVenc and grdVenc. Columns are
// added in the order of the list, and callers hide them by that position, so inserting a column in
// a list means checking the SetColumnVisible calls that follow it.
GridTableView* AddCbteGrid(TCustomWinForm& Form, QWidget* Parent, TClientDataSet* DataSet, const QString& Name,
                           std::initializer_list<std::pair<const char*, const char*>> Columns)
{
    auto* source = Form.CreateComponent<TDataSource>(QStringLiteral("ds") + Name);
    source->SetDataSet(DataSet);
    auto* grid = Form.CreateComponent<GridTableView>(QStringLiteral("grd") + Name, Parent);
    grid->SetDataSource(source);
    // Captions contain accented letters and are read as UTF-8; field names are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grid->AddColumn(column);
    }
    return grid;
}

GridTableView* TdlgCustomCbteView::AddGrid(QWidget* Parent, TClientDataSet* DataSet, const QString& Name,
                                           std::initializer_list<std::pair<const char*, const char*>> Columns)
{
    return AddCbteGrid(*this, Parent, DataSet, Name, Columns);
}

// Builds the header panel and hands its controls back in a struct. The panel is not placed in any
// layout: the caller has to add c.Panel to its own. The title, the party's label and the account
// box are not bound to data, so the caller must fill them.
TCbteHeaderControls AddCbteHeader(TCustomWinForm& Form, QWidget* Parent, TClientDataSet* Header,
                                  TClientDataSet* Datos)
{
    TCbteHeaderControls c;
    c.Panel = new QWidget(Parent);
    auto* grid = new QGridLayout(c.Panel);
    c.lbCbteDscr = Form.CreateComponent<QLabel>(QStringLiteral("lbCbteDscr"), c.Panel);
    c.lbCbteDscr->setAlignment(Qt::AlignCenter);
    QFont big = c.lbCbteDscr->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    c.lbCbteDscr->setFont(big);
    grid->addWidget(c.lbCbteDscr, 0, 0, 1, 4);
    c.dsCbte = Form.CreateComponent<TDataSource>(QStringLiteral("dsCbte"));
    c.dsCbte->SetDataSet(Header);
    c.dsCbteDatos = Form.CreateComponent<TDataSource>(QStringLiteral("dsCbteDatos"));
    c.dsCbteDatos->SetDataSet(Datos);
    // Binds a read-only box to one field. The data source has to have been created by then,
    // because it is passed by value as a pointer.
    const auto boundEdit = [&](const char* name, TDataSource* source, const char* field) {
        auto* edit = Form.CreateComponent<TDBTextEdit>(QString::fromLatin1(name), c.Panel);
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(source);
        edit->DataBinding()->SetDataField(QString::fromLatin1(field));
        return edit;
    };
    c.lbBizObj = Form.CreateComponent<QLabel>(QStringLiteral("lbBizObj"), c.Panel);
    c.edCodRzSoc = boundEdit("edCodRzSoc", c.dsCbteDatos, "CodRzSoc");
    c.edDomFull = boundEdit("edDomFull", c.dsCbteDatos, "DomFull");
    c.edNumero = boundEdit("edNumero", c.dsCbte, "CbteTipoNro");
    c.edFecha = boundEdit("edFecha", c.dsCbte, "FEC_EMISION");
    c.edEstado = boundEdit("edEstado", c.dsCbte, "CBTE_ESTADO");
    c.edVenc = boundEdit("edVenc", c.dsCbte, "FEC_VENC");
    // The label is kept in the struct, unlike the other captions, because it has to be hidden and
    // shown together with edCuenta.
    c.lbCuenta = new QLabel(QStringLiteral("Cuenta :"), c.Panel);
    // A plain text box and not a bound one: the account's description is no header field, and
    // InitForm asks the voucher service for it.
    c.edCuenta = Form.CreateComponent<TTextEdit>(QStringLiteral("edCuenta"), c.Panel);
    c.edCuenta->setReadOnly(true);
    grid->addWidget(c.lbBizObj, 1, 0);
    grid->addWidget(c.edCodRzSoc, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Dom.:"), c.Panel), 2, 0);
    grid->addWidget(c.edDomFull, 2, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Número :"), c.Panel), 3, 0);
    grid->addWidget(c.edNumero, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fecha :"), c.Panel), 3, 2);
    grid->addWidget(c.edFecha, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("Estado :"), c.Panel), 4, 0);
    grid->addWidget(c.edEstado, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Venc. :"), c.Panel), 4, 2);
    grid->addWidget(c.edVenc, 4, 3);
    grid->addWidget(c.lbCuenta, 5, 0);
    grid->addWidget(c.edCuenta, 5, 1, 1, 3);
    return c;
}

// Builds the controls from top to bottom: header panel, tabbed pages, then the action button on
// the bottom bar. The pages are created in the order in which the tabs appear, and tabs from
// AddRelatedTab come after them when they go to the same control.
void TdlgCustomCbteView::buildForm()
{
    auto* layout = new QVBoxLayout(ClientArea());
    // The struct lives only in this method, so each control needed later is copied into a member.
    // The Nota memo and the electronic-invoice page also share its header data source.
    const TCbteHeaderControls header = AddCbteHeader(*this, ClientArea(), tbCbte, tbCbteDatos);
    lbCbteDscr = header.lbCbteDscr;
    lbBizObj = header.lbBizObj;
    edCodRzSoc = header.edCodRzSoc;
    edDomFull = header.edDomFull;
    edNumero = header.edNumero;
    edFecha = header.edFecha;
    edEstado = header.edEstado;
    edVenc = header.edVenc;
    lbCuenta = header.lbCuenta;
    edCuenta = header.edCuenta;
    TDataSource* headerSource = header.dsCbte;
    layout->addWidget(header.Panel);

    pcCbtePie = CreateComponent<TPageControl>(QStringLiteral("pcCbtePie"), ClientArea());
    const auto page = [this](const char* name, const char* caption) {
        auto* sheet = new TTabSheet(pcCbtePie, QString::fromUtf8(caption));
        sheet->setObjectName(QString::fromLatin1(name));
        return sheet;
    };
    const auto pageLayout = [](QWidget* sheet) { return new QVBoxLayout(sheet); };

    tsTotales = page("tsTotales", "Totales");
    auto* totals = new QHBoxLayout(tsTotales);
    mmNota = CreateComponent<TDBMemo>(QStringLiteral("mmNota"), tsTotales);
    mmNota->setReadOnly(true);
    mmNota->DataBinding()->SetDataSource(headerSource);
    mmNota->DataBinding()->SetDataField(QStringLiteral("NOTA"));
    grdPie = AddGrid(tsTotales, tbCbtePie, QStringLiteral("Pie"), {{"TEXTO", ""}, {"Total", ""}});
    // Both footer columns have empty captions, since each row brings its own text in TEXTO, so the
    // heading line is hidden.
    grdPie->SetHeaderVisible(false);
    totals->addWidget(mmNota, 1);
    totals->addWidget(grdPie, 1);

    tsValores = page("tsValores", "Valores");
    grdValores = AddGrid(tsValores, tbCbteVal, QStringLiteral("Valores"),
                         {{"VAL_ID", "ValID"}, {"Valor", "Valor"}, {"IMPORTE", "Importe"}, {"FECHA", "Fecha"},
                          {"VAL_ESTADO", "Estado"}, {"CUENTA", "Cuenta"}, {"CTAMOV_OPERACION", "Operación"},
                          {"NRO_CTA", "Nº Cta."}, {"CTAMOV_ESTADO", "Estado mov."}, {"NOTA", "Nota"}});
    // Positions count from 0 in the list above: 7, 8 and 9 are NRO_CTA, CTAMOV_ESTADO and NOTA.
    for (int hidden : {7, 8, 9})
        grdValores->SetColumnVisible(hidden, false);
    pageLayout(tsValores)->addWidget(grdValores);

    tsEstados = page("tsEstados", "Estados");
    grdEstados = AddGrid(tsEstados, tbCbteEst, QStringLiteral("Estados"), {{"CBTE_ESTADO", "Estado"}, {"FECHA", "Fecha"}});
    pageLayout(tsEstados)->addWidget(grdEstados);

    tsVenc = page("tsVenc", "Venc.");
    grdVenc = AddGrid(tsVenc, tbCbteVenc, QStringLiteral("Venc"),
                      {{"NRO_VENC", "N° Venc."}, {"FECHA", "Fecha"}, {"IMP_NETO", "Imp. Neto"}, {"IMP_TASA", "Imp. Tasa"},
                       {"IMPORTE", "Importe"}, {"CODIGO", "Código"}, {"DIAS_VENC", "Días Venc."},
                       {"PORC_TASA", "Porc. Tasa"}, {"FEC_ALTA", "Fec. Alta"}, {"PACTADO", "Pactado"}});
    // Positions 6 to 9 are DIAS_VENC, PORC_TASA, FEC_ALTA and PACTADO.
    for (int hidden : {6, 7, 8, 9})
        grdVenc->SetColumnVisible(hidden, false);
    pageLayout(tsVenc)->addWidget(grdVenc);

    tsFactElect = page("tsFactElect", "Fact. Elect.");
    auto* electronic = new QGridLayout(tsFactElect);
    // Adds one caption and one read-only box bound to the header, so this page needs no read of
    // its own. InitForm decides whether the page is shown at all.
    const auto electronicRow = [&](int row, const char* caption, const char* name, const char* field) {
        electronic->addWidget(new QLabel(QString::fromUtf8(caption), tsFactElect), row, 0);
        auto* edit = CreateComponent<TDBTextEdit>(QString::fromLatin1(name), tsFactElect);
        edit->setReadOnly(true);
        edit->DataBinding()->SetDataSource(headerSource);
        edit->DataBinding()->SetDataField(QString::fromLatin1(field));
        electronic->addWidget(edit, row, 1);
    };
    electronicRow(0, "C.A.E. Nº :", "edCAE", "CAE");
    electronicRow(1, "C.A.E. Fec. Venc. :", "edCAEFecVenc", "CAE_FEC_VENC");
    electronicRow(2, "Nº Cód. Barra :", "edCodBarra", "COD_BARRA");
    electronic->addWidget(new QLabel(QStringLiteral("C.A.E. Obs. :"), tsFactElect), 3, 0);
    auto* caeObs = CreateComponent<TDBMemo>(QStringLiteral("mmCAEObs"), tsFactElect);
    caeObs->setReadOnly(true);
    caeObs->DataBinding()->SetDataSource(headerSource);
    caeObs->DataBinding()->SetDataField(QStringLiteral("CAE_OBS"));
    electronic->addWidget(caeObs, 3, 1);

    tsAsientos = page("tsAsientos", "Asientos");
    auto* entries = pageLayout(tsAsientos);
    auto* entryBar = new QHBoxLayout();
    // Button names derive from the action's name without its first two letters: acDelCblAsi gives
    // btnDelCblAsi. Renaming an action therefore renames its button.
    for (TAction* action : {acGenCblAsiAuto, acGenCblAsi, acEditCblAsi, acDelCblAsi}) {
        auto* button = CreateComponent<TButton>(QStringLiteral("btn") + action->objectName().mid(2), tsAsientos);
        button->SetAction(action);
        entryBar->addWidget(button);
    }
    entryBar->addStretch(1);
    entries->addLayout(entryBar);
    grdAsientos = AddGrid(tsAsientos, tbCbteAsi, QStringLiteral("Asientos"),
                          {{"NRO_ASIENTO", "Nº Asiento"}, {"NRO_MINUTA", "Nº Minuta"}, {"FECHA", "Fecha"},
                           {"CBL_ASI_TIPO", "Tipo"}, {"CBL_ASI_ESTADO", "Estado"}, {"CBL_ASI_CLASIF", "Clasificación"},
                           {"CBL_ASI_ID", "ID"}});
    entries->addWidget(grdAsientos);

    tsObs = page("tsObs", "Obs.");
    mmObs = new QPlainTextEdit(tsObs);
    mmObs->setObjectName(QStringLiteral("mmObs"));
    pageLayout(tsObs)->addWidget(mmObs);

    tsLog = page("tsLog", "Log");
    auto* log = pageLayout(tsLog);
    auto* logBar = new QHBoxLayout();
    auto* refreshLog = CreateComponent<TButton>(QStringLiteral("btnRefreshLog"), tsLog);
    refreshLog->SetAction(acRefreshLog);
    logBar->addWidget(refreshLog);
    logBar->addStretch(1);
    log->addLayout(logBar);
    grdLog = AddGrid(tsLog, tbCbtePrcLog, QStringLiteral("Log"),
                     {{"PROCESO", "Proceso"}, {"FEC_HORA", "Fecha"}, {"USR_NAME", "Usuario"},
                      {"LOG_DESCRIPCION", "Descripción"}, {"LOG_MSG", "Mensaje"}, {"PRC_LOG_ID", "ID"}});
    // Position 5 is PRC_LOG_ID. The grid hides it, but the handler that opens a log row reads the
    // value from the data set.
    grdLog->SetColumnVisible(5, false);
    log->addWidget(grdLog);

    tsWeb = page("tsWeb", "Web");
    auto* web = pageLayout(tsWeb);
    auto* webBar = new QHBoxLayout();
    auto* refreshWeb = CreateComponent<TButton>(QStringLiteral("btnRefreshCbteWeb"), tsWeb);
    refreshWeb->SetAction(acRefreshCbteWeb);
    webBar->addWidget(refreshWeb);
    webBar->addStretch(1);
    web->addLayout(webBar);
    grdWeb = AddGrid(tsWeb, tbCbteWeb, QStringLiteral("Web"),
                     {{"ID_QNTR", "ID"}, {"ID_WEB", "ID Web"}, {"FEC_PAGO", "Pago"}, {"FEC_PAGO_SYNC", "Pago sinc."},
                      {"CBTE_EST_SYNC", "Estado sinc."}, {"FEC_ALTA", "Fec. Alta"}, {"BZO_SYNC_ID", "Sinc."}});
    // Position 6 is BZO_SYNC_ID.
    grdWeb->SetColumnVisible(6, false);
    web->addWidget(grdWeb);

    tsAuditoria = page("tsAuditoria", "Auditoría");
    grdAuditoria = AddGrid(tsAuditoria, tbCbteAudit, QStringLiteral("Auditoria"),
                           {{"TipoMovimiento", "Movimiento"}, {"FECHA_HORA", "Fecha"}, {"USR_NAME", "Usuario"}});
    pageLayout(tsAuditoria)->addWidget(grdAuditoria);
    layout->addWidget(pcCbtePie, 1);

    // A split button: its main part runs the action currently chosen, and its arrow opens
    // pmAcciones, where another one is picked. buildActionsMenu fills the menu once the voucher is
    // known.
    btnAcciones = CreateComponent<QToolButton>(QStringLiteral("btnAcciones"), pnlBottom());
    btnAcciones->setPopupMode(QToolButton::MenuButtonPopup);
    btnAcciones->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pmAcciones = new QMenu(btnAcciones);
    pmAcciones->setObjectName(QStringLiteral("pmAcciones"));
    btnAcciones->setMenu(pmAcciones);
    // Position 0 puts the button at the start of the bar. If the bottom panel had another kind of
    // layout, the button would stay a child of the panel without a place in it.
    if (auto* bar = qobject_cast<QHBoxLayout*>(pnlBottom()->layout()))
        bar->insertWidget(0, btnAcciones);
    // m_buttonAction is set by buildActionsMenu; the test covers a click before that.
    connect(btnAcciones, &QToolButton::clicked, this, [this] {
        if (m_buttonAction)
            m_buttonAction->Execute();
    });
    // Connected after the pages exist, because a tab widget also signals a change when its first
    // page is added, and tabShown would then run on a half-built form.
    connect(pcCbtePie, &QTabWidget::currentChanged, this, [this](int Index) { tabShown(Index); });

    // Values and entries share acView; viewCurrent looks at the active page to know which of the
    // two lists was meant.
    WireGridMouse(*grdValores, [this] { acView->Execute(); });
    WireGridMouse(*grdAsientos, [this] { acView->Execute(); });
    // The due date's number comes from the current row, so a closed or empty list has to be ruled
    // out first.
    WireGridMouse(*grdVenc, [this] {
        if (tbCbteVenc->Active() && !tbCbteVenc->IsEmpty())
            ShowCbteVenc(CbteID, CustomCbteViewUnit::integer(*tbCbteVenc, "CBTE_VENC_ID"));
    });
    WireGridMouse(*grdLog, [this] {
        if (tbCbtePrcLog->Active() && !tbCbtePrcLog->IsEmpty() && CbteViewServices().ViewPrcLog)
            CbteViewServices().ViewPrcLog(CustomCbteViewUnit::integer(*tbCbtePrcLog, "PRC_LOG_ID"));
    });
    for (GridTableView* plain : {grdPie, grdEstados, grdWeb, grdAuditoria})
        WireGridMouse(*plain);
    resize(760, 560);
}

// Gives each action its handler and, where it depends on rights or data, an update handler that
// sets Enabled. buildActionsMenu applies similar conditions to decide what the menu offers, so a
// change of rule often has to be made in both places.
void TdlgCustomCbteView::buildActions()
{
    using namespace CustomCbteViewUnit;
    acPrintCbte->SetHint(QStringLiteral("Imprimir el comprobante"));
    acPrintCbte->SetOnExecute([this](TAction&) {
        PrintCbte(integer(*tbCbte, "CBTE_ID"), integer(*tbCbte, "TAL_ID"), integer(*tbCbte, "CBTEDEF_ID"));
    });
    acCbteAnular->SetHint(QStringLiteral("Anular este comprobante"));
    acCbteAnular->SetOnExecute([this](TAction&) { annul(); });
    acCbteAnular->SetOnUpdate([](TAction& Action) { Action.SetEnabled(::UserSession().InGroup(AnnulmentGroup)); });
    acCbteAprobar->SetHint(QStringLiteral("Aprobar este comprobante"));
    acCbteAprobar->SetOnExecute([this](TAction&) { approve(); });
    acCbteRechazar->SetHint(QStringLiteral("Rechazar este comprobante"));
    acCbteRechazar->SetOnExecute([this](TAction&) { rejectVoucher(); });
    acSendMail->SetHint(QStringLiteral("Enviar pdf por email"));
    acSendMail->SetOnExecute([this](TAction&) { sendMail(); });
    // A voucher without a CAE has nothing to send here; the menu asks for more, namely BzoID 1 and
    // an available mail dialog.
    acSendMail->SetOnUpdate(
        [this](TAction& Action) { Action.SetEnabled(tbCbte->Active() && !text(*tbCbte, "CAE").isEmpty()); });
    acCbteEditar->SetHint(QStringLiteral("Editar el comprobante"));
    acCbteEditar->SetOnExecute([this](TAction&) { editVoucher(); });
    // CbteDef() can be null, before InitForm or after AfterShow, and the action is then disabled.
    // The list of voucher types is repeated in buildActionsMenu, and the two have to stay equal.
    acCbteEditar->SetOnUpdate([this](TAction& Action) {
        const TCbteDef* definition = CbteDef();
        Action.SetEnabled(definition && definition->BzoID == 2
                          && QList<int>{1, 2, 3, 14, 27}.contains(definition->CbteTipoID));
    });
    acGenCblAsiAuto->SetHint(QStringLiteral("Generar asiento contable automático"));
    // The list is read again only if it is on screen and open. Otherwise nothing is lost, because
    // tabShown reads the entries each time their page is shown.
    acGenCblAsiAuto->SetOnExecute([this](TAction&) {
        CblService().GenerateCbteAsiento(CbteID, 0, true);
        if (pcCbtePie->ActivePage() == tsAsientos && tbCbteAsi->Active())
            OpenCbteAsi();
    });
    acGenCblAsiAuto->SetOnUpdate([](TAction& Action) { Action.SetEnabled(::UserSession().InGroup(EntriesGroup)); });
    acGenCblAsi->SetHint(QStringLiteral("Generar asiento contable manual"));
    // Nothing is reloaded unless the dialog exists and was closed with mrOk, so cancelling leaves
    // the list and its current row alone.
    acGenCblAsi->SetOnExecute([this](TAction&) {
        if (CbteViewServices().NewAsientoCbte && CbteViewServices().NewAsientoCbte(CbteID) == mrOk)
            OpenCbteAsi();
    });
    // A manual entry is offered while no entry is listed, and editing or deleting while one is. A
    // list that is still closed counts as having none.
    acGenCblAsi->SetOnUpdate(
        [this](TAction& Action) { Action.SetEnabled(::UserSession().InGroup(EntriesGroup) && !entryListed()); });
    acEditCblAsi->SetHint(QStringLiteral("Editar asiento contable"));
    acEditCblAsi->SetOnExecute([this](TAction&) { editEntry(); });
    acEditCblAsi->SetOnUpdate(
        [this](TAction& Action) { Action.SetEnabled(::UserSession().InGroup(EntriesGroup) && entryListed()); });
    acDelCblAsi->SetHint(QStringLiteral("Borrar asiento"));
    acDelCblAsi->SetOnExecute([this](TAction&) {
        CblService().DeleteCbteAsiento(CbteID, true);
        if (pcCbtePie->ActivePage() == tsAsientos && tbCbteAsi->Active())
            OpenCbteAsi();
    });
    acDelCblAsi->SetOnUpdate(
        [this](TAction& Action) { Action.SetEnabled(::UserSession().InGroup(EntriesGroup) && entryListed()); });
    acEditarImput->SetShortCut(QKeySequence(Qt::Key_F2));
    acEditarImput->SetOnExecute([this](TAction&) { editImputation(); });
    acEditarImput->SetOnUpdate(
        [this](TAction& Action) { Action.SetEnabled(tbCbteImput->Active() && !tbCbteImput->IsEmpty()); });
    acView->SetShortCut(QKeySequence(Qt::ALT | Qt::Key_Return));
    acView->SetOnExecute([this](TAction&) { viewCurrent(); });
    acRefreshLog->SetHint(QStringLiteral("Refrescar log"));
    // The cursor snapshot is held in a local so that it lasts until the handler returns, which
    // covers the whole server read.
    acRefreshLog->SetOnExecute([this](TAction&) {
        const auto hourglass = NewCursorSnapshot();
        OpenCbtePrcLog();
    });
    acRefreshCbteWeb->SetHint(QStringLiteral("Refrescar cbte web"));
    acRefreshCbteWeb->SetOnExecute([this](TAction&) {
        const auto hourglass = NewCursorSnapshot();
        OpenCbteWeb();
    });
}

// Sets the defaults of a viewer: nothing editable, the account row on, taxes not forced into the
// footer. MostrarImptos is read each time the footer opens, so a change to it takes effect at the
// next opening.
void TdlgCustomCbteView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
    // Comes after SetViewOnly so that, whatever view-only mode does to the bottom bar, this button
    // remains usable.
    btnAcciones->setVisible(true);
    btnAcciones->setEnabled(true);
    SetShowCuenta(true);
    MostrarImptos = false;
    // Until their dialogs exist the manual-entry actions stay out of the bar.
    acGenCblAsi->SetVisible(bool(CbteViewServices().NewAsientoCbte));
    // The hooks are looked at once, here, so they have to be assigned before the form is created
    // for these buttons to appear.
    acEditCblAsi->SetVisible(bool(CbteViewServices().EditAsiento));
    SetTabCaptionNumbers(pcCbtePie, 0);
}

QString TdlgCustomCbteView::BizObjCaption() const { return lbBizObj->text(); }

void TdlgCustomCbteView::SetBizObjCaption(const QString& Caption) { lbBizObj->setText(Caption); }

// Records whether the account row is wanted at all. InitForm narrows this further and hides the
// row when the voucher has no account, without touching m_showCuenta.
void TdlgCustomCbteView::SetShowCuenta(bool Value)
{
    m_showCuenta = Value;
    lbCuenta->setVisible(Value);
    edCuenta->setVisible(Value);
}

// The voucher's number is the first parameter. Without it CbteID becomes -1, and that is the key
// the lists are then opened with.
void TdlgCustomCbteView::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    CbteID = GetParam(Params, 0, -1).toInt();
}

// Loads the voucher before the window appears. OpenCbte has to come first: the definition, the
// title, the account row and the action menu are all derived from the header record.
void TdlgCustomCbteView::InitForm()
{
    using namespace CustomCbteViewUnit;
    TBaseDialog::InitForm();
    OpenCbte();
    m_cbteDef = std::make_unique<TCbteDef>(integer(*tbCbte, "CBTEDEF_ID"));
    // A voucher with an AFIP type is titled with the AFIP description, any other with its own.
    const bool afip = tbCbte->Active() && !tbCbte->FieldByName(QStringLiteral("AFIP_CBTETIPO_ID"))->IsNull();
    lbCbteDscr->setText(text(*tbCbte, afip ? "AFIP_CBTE_DSCR" : "CBTE_DSCR"));
    if (m_showCuenta) {
        // A CTA_ID below 1 means no account; the row is hidden and the service is not asked for a
        // description.
        const bool hasAccount = integer(*tbCbte, "CTA_ID") >= 1;
        lbCuenta->setVisible(hasAccount);
        edCuenta->setVisible(hasAccount);
        if (hasAccount)
            edCuenta->setText(GetCbteService().GetCbteCtaDscr(CbteID));
    }
    // This can only hide the tab. One that was already hidden stays so, whatever WEB_SERV_ID says.
    if (tsFactElect->TabVisible())
        tsFactElect->SetTabVisible(integer(*tbCbte, "WEB_SERV_ID") > 0);
    buildActionsMenu();
}

// Rebuilds the list of actions for the voucher's state, its definition and the user's rights.
// Picking an item does not run anything: it becomes the button's action and caption, and the next
// click on the button runs it. Print is offered in every case and is the initial choice.
void TdlgCustomCbteView::buildActionsMenu()
{
    using namespace CustomCbteViewUnit;
    // Clearing the menu deletes the items it created. The group is then made anew so that exactly
    // the new items exclude one another.
    pmAcciones->clear();
    delete m_actionItems;
    m_actionItems = new QActionGroup(this);
    m_actionItems->setExclusive(true);
    const auto offer = [this](TAction* real) {
        QAction* item = pmAcciones->addAction(real->text());
        item->setCheckable(true);
        m_actionItems->addAction(item);
        // Each item captures the action it stands for. Only m_buttonAction and the caption change
        // here, so the click handler connected in buildForm needs no reconnection.
        connect(item, &QAction::triggered, this, [this, item, real] {
            item->setChecked(true);
            m_buttonAction = real;
            btnAcciones->setText(real->text());
        });
        return item;
    };
    QAction* print = offer(acPrintCbte);
    print->setChecked(true);
    m_buttonAction = acPrintCbte;
    btnAcciones->setText(acPrintCbte->text());
    // Approval and rejection need the waiting state (7), the separate approval module switched off
    // and a definition other than 110. For example, state 7 with definition 110 offers neither,
    // and state 8 offers neither for any definition.
    const int state = GetCbteEstId();
    // An action whose handler the form's permissions removed is not offered.
    const bool approvalOffered = !ParamSys().UsaCbteAprobacion && state == WaitingApprovalState
                                 && m_cbteDef && m_cbteDef->CbteDefID != SelfApprovedDefinition;
    if (approvalOffered && acCbteAprobar->OnExecute())
        offer(acCbteAprobar);
    if (approvalOffered && acCbteRechazar->OnExecute())
        offer(acCbteRechazar);
    // Above 0 leaves out both the annulled voucher and the -1 of a missing record.
    if (state > AnnulledState && ::UserSession().InGroup(AnnulmentGroup))
        offer(acCbteAnular);
    // The e-mail dialog belongs to the electronic-invoicing windows.
    if (m_cbteDef && m_cbteDef->BzoID == 1 && !text(*tbCbte, "CAE").isEmpty() && CbteViewServices().SendMailCbte)
        offer(acSendMail);
    // The same condition as in acCbteEditar's update handler; offering a type here that is refused
    // there would put a disabled action on the button.
    if (m_cbteDef && m_cbteDef->BzoID == 2 && QList<int>{1, 2, 3, 14, 27}.contains(m_cbteDef->CbteTipoID))
        offer(acCbteEditar);
}

QStringList TdlgCustomCbteView::ActionItems() const
{
    QStringList captions;
    for (QAction* item : pmAcciones->actions())
        captions.append(item->text());
    return captions;
}

// Has the effect of a clerk picking the item: it changes what the button will run and does not run
// it. A caption that is not in the menu does nothing.
void TdlgCustomCbteView::ChooseAction(const QString& Caption)
{
    for (QAction* item : pmAcciones->actions())
        if (item->text() == Caption)
            item->trigger();
}

// Completes what depends on the opened header: the window's caption and the tabs that appear only
// when they have rows. InitForm must have run, since the header and the due dates are read here
// but not opened.
void TdlgCustomCbteView::BeforeShow()
{
    using namespace CustomCbteViewUnit;
    TBaseDialog::BeforeShow();
    // Classification 1 is left out of the caption. Any other is added, so voucher 1520 with web
    // number 88 may read "Factura - Servicios [1520 - 88]", and without web rows the key is just
    // "[1520]".
    QString caption = integer(*tbCbte, "CBTECLASIF_ID") == 1
                          ? QStringLiteral("%1 ").arg(text(*tbCbte, "CBTE_DSCR"))
                          : QStringLiteral("%1 - %2 ").arg(text(*tbCbte, "CBTE_DSCR"), text(*tbCbte, "CBTE_CLASIF"));
    OpenCbteWeb();
    QString key = QString::number(CbteID);
    if (tbCbteWeb->Active() && !tbCbteWeb->IsEmpty()) {
        // Several web rows may exist; the caption takes the number of the first one.
        tbCbteWeb->First();
        key += QStringLiteral(" - ") + text(*tbCbteWeb, "ID_WEB");
    }
    SetCaption(caption + QStringLiteral("[") + key + QStringLiteral("]"));
    // Hidden during the read and shown again only if there are values, so a voucher without them
    // has no empty tab.
    tsValores->SetTabVisible(false);
    OpenCbteVal();
    tsValores->SetTabVisible(tbCbteVal->Active() && !tbCbteVal->IsEmpty());
    // The due dates need no read here, because OpenCbte has already opened them.
    tsVenc->SetTabVisible(tbCbteVenc->Active() && !tbCbteVenc->IsEmpty());
}

// Drops the definition and closes the header's lists, the log, the web rows and the documents.
// From then on CbteDef() is empty and tabShown does nothing, as it requires an open header; the
// voucher must be loaded through InitForm before the viewer can be used again.
void TdlgCustomCbteView::AfterShow()
{
    m_cbteDef.reset();
    closeHeader();
    for (TFBClientDataSet* list : {tbCbtePrcLog, tbCbteWeb, tbBzoDocumentos})
        list->Close();
    TBaseDialog::AfterShow();
}

// Answers -1 for a closed or empty header, and also passes -1 as the fallback for the field. As no
// state constant has that value, comparisons with a given state simply fail.
int TdlgCustomCbteView::GetCbteEstId() const
{
    return tbCbte->Active() && !tbCbte->IsEmpty() ? CustomCbteViewUnit::integer(*tbCbte, "CBTE_EST_ID", -1) : -1;
}

namespace CustomCbteViewUnit {

// Closes the list, sets its parameters and opens it, so that the new values take part in the read.
// Each name must have been declared through BindCbteList. Conditions and sort terms are left as
// they are, so callers that use them clear and add them beforehand.
void reopenBy(TFBClientDataSet& DataSet, std::initializer_list<std::pair<const char*, Variant>> Params)
{
    DataSet.Close();
    for (const auto& [name, value] : Params)
        DataSet.Params().ParamByName(QString::fromLatin1(name)).SetValue(value);
    DataSet.Open();
}

} // namespace CustomCbteViewUnit

// Closes the header last, after the lists that belong to it, because the footer's predicate reads
// the header. It leaves the related vouchers, the log and the web rows open.
void TdlgCustomCbteView::closeHeader()
{
    for (TFBClientDataSet* dependant :
         {tbCbteDatos, tbCbtePie, tbCbteEst, tbCbteVal, tbCbteAsi, tbCbteAudit, tbCbteVenc, tbCbte})
        dependant->Close();
}

// Reads the header, the party, the due dates and the footer again. The values, states, entries and
// audit are closed too and not reopened here, so a caller that shows one of them has to open it
// afterwards, as RefreshCbte does. The header comes before the footer because openFooter looks at
// DISCRIMINA_IVA.
void TdlgCustomCbteView::OpenCbte()
{
    using namespace CustomCbteViewUnit;
    closeHeader();
    reopenBy(*tbCbte, {{"CBTE_ID", CbteID}});
    reopenBy(*tbCbteDatos, {{"CBTE_ID", CbteID}});
    OpenCbteVenc();
    openFooter();
    // An annulled voucher says so in red.
    QFont font = edEstado->font();
    // The font and the colour are set in both cases, so that a reused box goes back to normal when
    // the voucher is not annulled.
    font.setBold(GetCbteEstId() == AnnulledState);
    edEstado->setFont(font);
    edEstado->setStyleSheet(GetCbteEstId() == AnnulledState ? QStringLiteral("color: red;") : QString());
}

void TdlgCustomCbteView::openFooter()
{
    using namespace CustomCbteViewUnit;
    // Conditions stay on the data set between openings, so the old one is cleared before deciding
    // again. With DISCRIMINA_IVA "N" and MostrarImptos false, rows -100, 0, 100 and 101 come back
    // as -100 and 0. Any other value of the flag brings all the rows.
    tbCbtePie->Close();
    tbCbtePie->ClearConditions();
    tbCbtePie->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    // Without itemised VAT the tax rows stay on the server.
    if (text(*tbCbte, "DISCRIMINA_IVA") == u"N" && !MostrarImptos)
        tbCbtePie->AddCondition(QStringLiteral("CBTEPIE.NRO_ORDEN"), FirstTaxOrder, coLess, true);
    tbCbtePie->Open();
    dropEqualTotalRow();
}

// A total equal to the subtotal says nothing more: the viewer's copy of the
// footer leaves it out (the footer is never sent back).
void TdlgCustomCbteView::dropEqualTotalRow()
{
    using namespace CustomCbteViewUnit;
    // A closed or empty footer, or one without a subtotal row, is left as it came, since there is
    // nothing to compare.
    if (!tbCbtePie->Active() || tbCbtePie->IsEmpty())
        return;
    if (!tbCbtePie->Locate(QStringLiteral("NRO_ORDEN"), SubtotalOrder))
        return;
    // Copied before the next Locate, which moves the current row away from the subtotal. Subtotal
    // 1000 with total 1000 removes the total; 1000 with 1210 keeps both.
    const Currency subtotal = tbCbtePie->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    if (tbCbtePie->Locate(QStringLiteral("NRO_ORDEN"), TotalOrder)
        && tbCbtePie->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() == subtotal) {
        tbCbtePie->Delete();
        // Folds the deletion into the data, so the footer does not carry a pending change for
        // something that was only a matter of display.
        tbCbtePie->MergeChangeLog();
    }
    // The searches moved the current row, so the grid is put back at the top.
    tbCbtePie->First();
}

void TdlgCustomCbteView::OpenCbteDet()
{
    // The formats are applied after opening because the fields do not exist before. FindField
    // skips the columns that are not in the result, so the list of names may be wider than what a
    // given voucher brings.
    CustomCbteViewUnit::reopenBy(*tbCbteDet, {{"CBTE_ID", CbteID}});
    // The lines come with the fields the server sends, made anew at each
    // opening: their prices and amounts read as money, quantities and
    // percentages as they are.
    for (const char* money : {"PR_LST_NETO", "PR_LST_FINAL", "PR_NETO", "PR_FINAL", "IMP_DTO_RGO", "PR_NETO_DR",
                              "PR_FINAL_DR", "IMPORTE", "SALDO", "MONTO_IMPTO"})
        if (TField* field = tbCbteDet->FindField(QString::fromLatin1(money)))
            field->SetDisplayFormat(QStringLiteral("#,##0.00;-#,##0.00"));
}
void TdlgCustomCbteView::OpenCbteAudit() { CustomCbteViewUnit::reopenBy(*tbCbteAudit, {{"CBTE_ID", CbteID}}); }
void TdlgCustomCbteView::OpenCbteAsi() { CustomCbteViewUnit::reopenBy(*tbCbteAsi, {{"CBTE_ID", CbteID}}); }
void TdlgCustomCbteView::OpenCbteEst() { CustomCbteViewUnit::reopenBy(*tbCbteEst, {{"CBTE_ID", CbteID}}); }
void TdlgCustomCbteView::OpenCbteVenc() { CustomCbteViewUnit::reopenBy(*tbCbteVenc, {{"CBTE_ID", CbteID}}); }
void TdlgCustomCbteView::OpenCbteCancel() { CustomCbteViewUnit::reopenBy(*tbCbteCancel, {{"CBTE_ID", CbteID}}); }
void TdlgCustomCbteView::OpenCbteTasas()
{
    // Sort terms add up, so a second opening without ClearOrderBy would repeat them. CBTE_TASA_ID
    // settles the order of rates with the same date.
    tbCbteTasas->Close();
    tbCbteTasas->ClearOrderBy();
    tbCbteTasas->AddOrderBy(QStringLiteral("FECHA"), true);
    tbCbteTasas->AddOrderBy(QStringLiteral("CBTE_TASA_ID"), true);
    CustomCbteViewUnit::reopenBy(*tbCbteTasas, {{"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenCbteVal()
{
    // Sorted by date. The list is closed by OpenCbte, so this has to run again after each reload
    // of the header if the values are to be seen.
    tbCbteVal->Close();
    tbCbteVal->ClearOrderBy();
    tbCbteVal->AddOrderBy(QStringLiteral("FECHA"), false);
    CustomCbteViewUnit::reopenBy(*tbCbteVal, {{"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenCbteImput()
{
    tbCbteImput->Close();
    tbCbteImput->ClearConditions();
    CustomCbteViewUnit::reopenBy(*tbCbteImput, {{"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenCbteOrg()
{
    tbCbteOrg->Close();
    tbCbteOrg->ClearConditions();
    // Relations of class 3 are left out by the server. OpenCbteDst applies the same condition, and
    // the two should change together.
    tbCbteOrg->AddCondition(QStringLiteral("CBTE_CBTE.CBTEREL_CLASIF_ID"), 3, coNotEqual, true);
    CustomCbteViewUnit::reopenBy(*tbCbteOrg, {{"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenCbteDst()
{
    tbCbteDst->Close();
    tbCbteDst->ClearConditions();
    tbCbteDst->AddCondition(QStringLiteral("CBTE_CBTE.CBTEREL_CLASIF_ID"), 3, coNotEqual, true);
    CustomCbteViewUnit::reopenBy(*tbCbteDst, {{"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenCbteRever()
{
    // P_PARAM is 1 for a known type other than 4, and 0 for type 4 or when no definition is
    // loaded, so InitForm has to come before this list is opened.
    const int param = m_cbteDef && m_cbteDef->CbteTipoID != 4 ? 1 : 0;
    CustomCbteViewUnit::reopenBy(*tbCbteRever, {{"P_PARAM", param}, {"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenStkMovCbte()
{
    tbStkMovCbte->Close();
    tbStkMovCbte->ClearOrderBy();
    tbStkMovCbte->AddOrderBy(QStringLiteral("STK_MOV_ID"), false);
    CustomCbteViewUnit::reopenBy(*tbStkMovCbte, {{"CBTE_ID", CbteID}});
}

void TdlgCustomCbteView::OpenCbtePrcLog()
{
    CustomCbteViewUnit::reopenBy(*tbCbtePrcLog, {{"BZO_ID", CustomCbteViewUnit::VoucherBzo}, {"ID", CbteID}});
}

// Reads the voucher's web rows that have a real web number: a null ID_WEB and the value -1 are
// both excluded, so a row with 88 stays and one with -1 does not.
void TdlgCustomCbteView::OpenCbteWeb()
{
    tbCbteWeb->Close();
    tbCbteWeb->ClearOrderBy();
    tbCbteWeb->ClearConditions();
    tbCbteWeb->AddCondition(QStringLiteral("ID_WEB"), Variant::null(), coIsNotNull, false);
    tbCbteWeb->AddCondition(QStringLiteral("ID_WEB"), -1, coNotEqual, true);
    CustomCbteViewUnit::reopenBy(*tbCbteWeb, {{"BZO_ID", CustomCbteViewUnit::VoucherBzo}, {"CBTE_ID", CbteID}});
    // The fields are made when the list opens, so their text handlers have to be attached after
    // every opening.
    for (const char* flag : {"FEC_PAGO", "FEC_PAGO_SYNC", "CBTE_EST_SYNC"})
        if (TField* field = tbCbteWeb->FindField(QString::fromLatin1(flag)))
            field->OnGetText = CustomCbteViewUnit::showWebFlag;
}

void TdlgCustomCbteView::OpenBzoDocumentos()
{
    CustomCbteViewUnit::reopenBy(*tbBzoDocumentos, {{"BZO_ID", CustomCbteViewUnit::VoucherBzo}, {"ID", CbteID}});
}

// Reads the voucher again after an action. OpenCbte has closed the states, the audit and the
// entries, so the one on screen is reopened at once, while the others wait for tabShown. The log
// is not read again here and keeps its rows until its own refresh.
void TdlgCustomCbteView::RefreshCbte()
{
    OpenCbte();
    OpenCbteVal();
    TTabSheet* active = pcCbtePie->ActivePage();
    if (active == tsEstados)
        OpenCbteEst();
    else if (active == tsAuditoria)
        OpenCbteAudit();
    else if (active == tsAsientos)
        OpenCbteAsi();
    else if (active == tsWeb)
        OpenCbteWeb();
    // Related tabs may sit on different page controls, each with its own active page, so each tab
    // is checked against its own control.
    for (const auto& [sheet, list] : m_relatedTabs)
        if (sheet->PageControl()->ActivePage() == sheet)
            reloadList(list);
}

void TdlgCustomCbteView::tabShown(int Index)
{
    // A tab change can arrive before the voucher is loaded or after AfterShow; without an open
    // header there is nothing to read for it.
    if (!tbCbte->Active())
        return;
    QWidget* shown = pcCbtePie->widget(Index);
    // States and entries change under the viewer: read them on every show;
    // the log and the audit only once, then by their refresh.
    if (shown == tsEstados)
        OpenCbteEst();
    else if (shown == tsAsientos)
        OpenCbteAsi();
    else if (shown == tsLog && !tbCbtePrcLog->Active())
        OpenCbtePrcLog();
    else if (shown == tsAuditoria && !tbCbteAudit->Active())
        OpenCbteAudit();
    for (const auto& [sheet, list] : m_relatedTabs)
        if (sheet == shown)
            reloadList(list);
    // Comes last because the entry actions depend on whether the list just read has rows.
    UpdateActions();
}

// Adds a page listing related vouchers and keeps it up to date. The last branch covers
// RelatedList::Imput, so a new kind of list needs its own branch here as well as in reloadList and
// openRelated.
TTabSheet* TdlgCustomCbteView::AddRelatedTab(TPageControl* PageControl, RelatedList List, const QString& Caption)
{
    struct Shape
    {
        TClientDataSet* dataSet;
        const char* name;
    };
    const Shape shape = List == RelatedList::Org      ? Shape{tbCbteOrg, "CbteOrg"}
                        : List == RelatedList::Dst    ? Shape{tbCbteDst, "CbteDst"}
                        : List == RelatedList::Cancel ? Shape{tbCbteCancel, "CbteCancel"}
                        : List == RelatedList::Rever  ? Shape{tbCbteRever, "CbteRever"}
                                                      : Shape{tbCbteImput, "CbteImput"};
    auto* sheet = new TTabSheet(PageControl, Caption);
    sheet->setObjectName(QStringLiteral("ts") + QString::fromLatin1(shape.name));
    GridTableView* grid = AddGrid(sheet, shape.dataSet, QString::fromLatin1(shape.name),
                                  {{"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"},
                                   {"FEC_EMISION", "Fec. Emisión"}, {"CBTE_PTOVTA", "Pto. Vta."},
                                   {"CBTE_NRO", "Nro."}, {"CBTE_LETRA", "Letra"}, {"IMPORTE", "Importe"},
                                   {"MONTO_IMPUT", "Imputación"}, {"SALDO", "Saldo"}, {"CBTE_ESTADO", "Estado"}});
    (new QVBoxLayout(sheet))->addWidget(grid);
    WireGridMouse(*grid, [this, List, dataSet = shape.dataSet] { openRelated(List, *dataSet); });
    // From here on RefreshCbte and tabShown find the page in m_relatedTabs and reload its list
    // when it is shown.
    m_relatedTabs.append({sheet, List});
    // The viewer's own control already calls tabShown, so only another control needs a connection.
    // It reloads the list of the page that has come forward, provided the header is open.
    if (PageControl != pcCbtePie)
        connect(PageControl, &QTabWidget::currentChanged, this, [this, PageControl](int Index) {
            for (const auto& [related, list] : m_relatedTabs)
                if (related == PageControl->widget(Index) && tbCbte->Active())
                    reloadList(list);
        });
    return sheet;
}

void TdlgCustomCbteView::reloadList(RelatedList List)
{
    switch (List) {
    case RelatedList::Org: OpenCbteOrg(); break;
    case RelatedList::Dst: OpenCbteDst(); break;
    case RelatedList::Cancel: OpenCbteCancel(); break;
    case RelatedList::Rever: OpenCbteRever(); break;
    case RelatedList::Imput: OpenCbteImput(); break;
    }
}

// Opens the voucher behind the current row. The column holding its number varies with the list:
// CBTE_APLIC_ID, CBTE_CANCEL_ID or CBTE_REL_ID, while Org and Rever leave that to
// ShowCbteFromDataSet. All but Imput then read their list again.
void TdlgCustomCbteView::openRelated(RelatedList List, TClientDataSet& DataSet)
{
    using namespace CustomCbteViewUnit;
    if (!DataSet.Active() || DataSet.IsEmpty())
        return;
    switch (List) {
    case RelatedList::Cancel:
        ShowCbte(integer(DataSet, "CBTE_APLIC_ID"), integer(DataSet, "BZO_ID"), integer(DataSet, "CBTETIPO_ID"),
                 integer(DataSet, "CBTEDEF_ID"));
        // The voucher may have changed meanwhile.
        OpenCbte();
        // OpenCbte has just closed the values, so they are read again if their tab is in view.
        // CbteCancelOpened comes last, when the header, the lines and this list are already up to
        // date.
        OpenCbteDet();
        if (tsValores->TabVisible())
            OpenCbteVal();
        OpenCbteCancel();
        CbteCancelOpened();
        return;
    case RelatedList::Imput:
        ShowCbte(integer(DataSet, "CBTE_CANCEL_ID"), integer(DataSet, "BZO_ID"), integer(DataSet, "CBTETIPO_ID"),
                 integer(DataSet, "CBTEDEF_ID"));
        return;
    case RelatedList::Dst:
        // The rows name the viewed voucher as CBTE_ID and its origin as CBTE_REL_ID.
        ShowCbte(integer(DataSet, "CBTE_REL_ID"), integer(DataSet, "BZO_ID"), integer(DataSet, "CBTETIPO_ID"),
                 integer(DataSet, "CBTEDEF_ID"));
        OpenCbteDst();
        return;
    case RelatedList::Org:
    case RelatedList::Rever:
        ShowCbteFromDataSet(DataSet);
        reloadList(List);
        return;
    }
}

// Decides between the entry actions: false allows creating one by hand, true allows editing or
// deleting.
bool TdlgCustomCbteView::entryListed() const { return tbCbteAsi->Active() && !tbCbteAsi->IsEmpty(); }

// Asks, annuls on the server and shows the outcome. The voucher is read again after success and
// after a refusal alike; an exception shows its message and leaves the viewer as it was.
void TdlgCustomCbteView::annul()
{
    const QString question =
        QStringLiteral("¿ Anula el comprobante: %1 ?").arg(CustomCbteViewUnit::text(*tbCbte, "CbteTipoNro"));
    if (AskConfirm(question) != mrYes)
        return;
    try {
        Variant reply;
        {
            // The inner block ends the hourglass before any dialog can open, so the clerk does not
            // face a question under a waiting cursor.
            const auto hourglass = NewCursorSnapshot();
            reply = TCustomDM::Find<TMDN>()->AnnulCbte(CbteID);
        }
        // A refusal is no error: the clerk sees why, and the viewer what is now.
        if (reply[0].toBool())
            ShowAnulExceptions(reply, CbteID, question);
    } catch (const Exception& e) {
        ShowExceptMsg(e.message());
        return;
    }
    RefreshCbte();
}

void TdlgCustomCbteView::approve()
{
    using namespace CustomCbteViewUnit;
    // The state is checked again because the chosen action stays on the button after the voucher
    // has been reloaded. A voucher that is now in state 8 is passed over without a question.
    if (GetCbteEstId() != WaitingApprovalState)
        return;
    if (AskConfirm(QStringLiteral("¿ Aprueba el comprobante: %1 ?").arg(text(*tbCbte, "CbteTipoNro"))) != mrYes)
        return;
    // Takes the voucher from state 7 to 8. The viewer is refreshed only when the server call
    // reports success.
    if (TCustomDM::Find<TMDC>()->SetCbteEstado(CbteID, ApprovedState))
        RefreshCbte();
}

void TdlgCustomCbteView::rejectVoucher()
{
    // The same check as in approve: only a voucher in state 7 can be rejected. The refresh follows
    // only if RechazarCbte answers true.
    if (GetCbteEstId() != CustomCbteViewUnit::WaitingApprovalState)
        return;
    if (RechazarCbte(CbteID, CustomCbteViewUnit::text(*tbCbte, "CbteTipoNro")))
        RefreshCbte();
}

void TdlgCustomCbteView::sendMail()
{
    // An address made of blanks counts as missing. The check comes before the hook is called, so
    // the dialog is not opened for a voucher that has nowhere to go.
    if (tbCbteDatos->FieldByName(QStringLiteral("MAIL"))->IsNull()
        || tbCbteDatos->FieldByName(QStringLiteral("MAIL"))->AsString().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("El comprobante debe tener un e-mail."));
    if (CbteViewServices().SendMailCbte)
        CbteViewServices().SendMailCbte(CbteID);
}

// Refuses a voucher that has an accounting entry, then one that is annulled (0) or rejected (9).
// The refusals rely on RaiseCliError not returning; otherwise the editor would open after the
// message.
void TdlgCustomCbteView::editVoucher()
{
    const int state = GetCbteEstId();
    if (CblService().GetCbteCblAsiID(CbteID) > 0)
        RaiseCliError(QStringLiteral("No es posible editarlo.\r\nEl comprobante tiene asiento."));
    if (state == CustomCbteViewUnit::AnnulledState || state == CustomCbteViewUnit::RejectedState)
        RaiseCliError(QStringLiteral("No es posible editar comprobantes anulados o rechazados."));
    if (EditCbteProvFromDataSet(*tbCbte)) {
        // The header and the lines are read again only if the editor reports a change, because
        // cancelling leaves nothing new to show.
        OpenCbte();
        OpenCbteDet();
    }
}

void TdlgCustomCbteView::editEntry()
{
    using namespace CustomCbteViewUnit;
    if (!entryListed() || !CbteViewServices().EditAsiento)
        return;
    // The entry's year must match one of the two that the accounting service gives for 2 and 1;
    // the edit is refused when it matches neither.
    const int year = integer(*tbCbteAsi, "CBL_EJER_ID");
    if (year != CblService().GetCurrentCblEjerID(2) && year != CblService().GetCurrentCblEjerID(1))
        RaiseCliError(QStringLiteral("No es posible editarlo.\r\nEl asiento no se encuentra en un período vigente o abierto."));
    if (CbteViewServices().EditAsiento(integer(*tbCbteAsi, "CBL_ASI_ID"), integer(*tbCbteAsi, "CBL_ASI_TIPO_ID")) == mrOk)
        OpenCbteAsi();
}

// Serves acView for both grids that use it. On any other page, on an empty list or without the
// entry viewer it does nothing.
void TdlgCustomCbteView::viewCurrent()
{
    using namespace CustomCbteViewUnit;
    TTabSheet* active = pcCbtePie->ActivePage();
    if (active == tsValores && tbCbteVal->Active() && !tbCbteVal->IsEmpty()) {
        ShowValorFromDataSet(*tbCbteVal);
        // The value may have been altered in its own window, so the list is read again on return;
        // entries are opened with ViewAsiento and not reread.
        OpenCbteVal();
    } else if (active == tsAsientos && entryListed() && CbteViewServices().ViewAsiento) {
        // The entry's own date is passed for both date arguments.
        const TDateTime date = tbCbteAsi->FieldByName(QStringLiteral("FECHA"))->AsDateTime();
        CbteViewServices().ViewAsiento(integer(*tbCbteAsi, "CBL_ASI_ID"), date, date);
    }
}

void TdlgCustomCbteView::editImputation()
{
    using namespace CustomCbteViewUnit;
    // A row whose CBTE_CANCEL_ID is below 1 names no voucher to edit, so it is ignored without a
    // message.
    if (!tbCbteImput->Active() || tbCbteImput->IsEmpty() || integer(*tbCbteImput, "CBTE_CANCEL_ID") < 1)
        return;
    if (EditProvCbte(integer(*tbCbteImput, "CBTE_CANCEL_ID"), integer(*tbCbteImput, "BZO_ID"),
                     integer(*tbCbteImput, "CBTETIPO_ID"), integer(*tbCbteImput, "CBTEDEF_ID"))) {
        // An edit can alter this voucher's balance as well as its applications, so the header and
        // both lists are read again, the header first.
        OpenCbte();
        OpenCbteImput();
        OpenCbteCancel();
    }
}

// Gives this general viewer to each class name that has none yet. One registered earlier is kept,
// so specialised viewers have to be registered before this runs to take their place. The number
// passed to Execute is the first parameter that SetParams reads.
void RegisterCustomCbteViews()
{
    for (const QString& viewer : CbteViewClasses())
        if (!HasCbteView(viewer))
            RegisterCbteView(viewer, [](int CbteId) { Execute<TdlgCustomCbteView>({CbteId}); });
}

#include "moc_uCustomCbteView.cpp"
