/*
 * Drives the issue of a voucher from a dialog: it prepares the record with defaults, checks it,
 * saves it and runs the steps that follow. InitForm loads the definition of the process and
 * BeforeShow fills the record; a snapshot taken afterwards lets IsDataModified tell the clerk's
 * edits from those defaults. PostData checks and completes the record, and ApplyData sends it and
 * then asks for the electronic authorization, the mail and the accounting entry. When the
 * connection is lost on the way, the voucher's key is kept and SessionRenewed asks the server
 * whether the voucher was saved. The flags for an answered and a resumed save tell PostData,
 * ApplyData and AfterSave which steps are still due.
 */
#include "qntrcli/vouchers/uCustomCbte.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ConnectionErrors.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uCblAsiProceso.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/fiscal/uFactElecMsg.h"
#include "qntrcli/vouchers/uCbteDateChecks.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"

#include <QScopeGuard>
#include <QUuid>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kLineBreak = QStringLiteral("\r\r\n");

QString ExceptionMessage(const std::exception& e)
{
    // The application's own exceptions carry a QString; the text of others is decoded with the
    // local 8-bit encoding.
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

TdlgCustomCbte::TdlgCustomCbte(QWidget* owner)
    : TDataBaseDialog(owner)
{
}

TdlgCustomCbte::~TdlgCustomCbte() = default;

TField* TdlgCustomCbte::field(const QString& Name) const
{
    // Null without a record set or without that column, so vouchers of different layouts share
    // this code; callers test the result unless the column is required.
    return DataSet() ? DataSet()->FindField(Name) : nullptr;
}

int TdlgCustomCbte::CbteID() const
{
    TField* id = field(QStringLiteral("CBTE_ID"));
    // 0 when there is no id to read, which the steps after the save take as nothing to do.
    return id ? id->AsInteger() : 0;
}

// ---- accessors ---------------------------------------------------------------

static bool propFlag(const TCbteDef* def, const char* name)
{
    // False without a definition, that is, before loadCbteDef has run and after AfterShow has
    // dropped it.
    return def && def->Props->GetFlag(QLatin1String(name));
}

static int propInt(const TCbteDef* def, const char* name, int fallback)
{
    return def ? def->Props->GetInteger(QLatin1String(name), fallback) : fallback;
}

bool TdlgCustomCbte::UsaTalonario() const { return propFlag(CbteDef.get(), "USA_TALONARIO"); }
bool TdlgCustomCbte::GenObligacion() const { return propFlag(CbteDef.get(), "GEN_OBLIGACION"); }
bool TdlgCustomCbte::CtrlCCteSaldo() const { return propFlag(CbteDef.get(), "CTRL_CCTE_SALDO"); }
bool TdlgCustomCbte::CtaRequired() const { return propFlag(CbteDef.get(), "CTA_REQUIRED"); }
bool TdlgCustomCbte::GeneraAsiento() const { return propFlag(CbteDef.get(), "GENERA_ASIENTO"); }
bool TdlgCustomCbte::GenAsiOnline() const { return propFlag(CbteDef.get(), "GEN_ASI_ONLINE"); }
bool TdlgCustomCbte::AsiErrorHide() const { return propFlag(CbteDef.get(), "ASI_ERROR_HIDE"); }
bool TdlgCustomCbte::ArtDscrEdit() const { return propFlag(CbteDef.get(), "ART_DSCR_EDIT"); }
bool TdlgCustomCbte::BzoNotasView() const { return propFlag(CbteDef.get(), "BZO_NOTAS_VIEW"); }
bool TdlgCustomCbte::EntGenEnabled() const { return propFlag(CbteDef.get(), "ENT_GEN_ENABLED"); }
bool TdlgCustomCbte::EntGenDefault() const { return propFlag(CbteDef.get(), "ENT_GEN_DEFAULT"); }
bool TdlgCustomCbte::UsaSmartBar() const { return propFlag(CbteDef.get(), "USA_SMART_BAR"); }
bool TdlgCustomCbte::SmartBarMix() const { return propFlag(CbteDef.get(), "SMART_BAR_MIX"); }
int TdlgCustomCbte::GetSmartBarOpt() const { return propInt(CbteDef.get(), "SMART_BAR_OPT", -1); }
int TdlgCustomCbte::GetCtaCajeroId() const { return propInt(CbteDef.get(), "CTA_CAJERO_ID", -1); }
int TdlgCustomCbte::GetCDefCuotaId() const { return propInt(CbteDef.get(), "CDEF_CUOTA_ID", -1); }
int TdlgCustomCbte::GetCtaTipoDefId() const { return propInt(CbteDef.get(), "CTATIPO_DEF_ID", -1); }

QString TdlgCustomCbte::GetStockOperacion() const
{
    return CbteDef ? CbteDef->Props->GetText(QStringLiteral("STOCK_OPERACION")) : QString();
}

Variant TdlgCustomCbte::GetCtaMovOperId() const
{
    return CbteDef ? CbteDef->Props->CtaMovOperID() : Variant::null();
}

int TdlgCustomCbte::GetCondVtaId() const
{
    // The condition chosen on the record wins over the definition's default; -1 remains when
    // neither gives one, and CheckCondVta refuses that.
    TField* f = field(QStringLiteral("COND_VTA_ID"));
    if (f && f->AsInteger() > 0)
        return f->AsInteger();
    return propInt(CbteDef.get(), "COND_VTA_ID", -1);
}

int TdlgCustomCbte::GetCbteEstId() const
{
    TField* f = field(QStringLiteral("CBTE_EST_ID"));
    if (f && f->AsInteger() > 0)
        return f->AsInteger();
    return propInt(CbteDef.get(), "CBTE_EST_ID", 1);
}

bool TdlgCustomCbte::TieneValores() const
{
    // Condition 1 carries payment values in any case and condition 2 only when the definition says
    // so. Every other one, -1 included, has none, and the payment checks are then skipped.
    switch (GetCondVtaId()) {
    case 1:
        return true;
    case 2:
        return propFlag(CbteDef.get(), "TIENE_VALORES");
    default:
        return false;
    }
}

int TdlgCustomCbte::GetCantDec() const
{
    // Two decimals serve both without a book and with a book that sets none.
    return Talonario && Talonario->CantDec > 0 ? Talonario->CantDec : 2;
}

int TdlgCustomCbte::GetMetCalcId() const
{
    return Talonario && Talonario->MetCalcID > 0 ? Talonario->MetCalcID : 1;
}

int TdlgCustomCbte::GetPtoVta() const
{
    TField* f = field(QStringLiteral("CBTE_PTOVTA"));
    if (f && f->AsInteger() > 0)
        return f->AsInteger();
    return Talonario ? Talonario->PtoVta : 0;
}

int TdlgCustomCbte::GetCbteNro()
{
    // A number already on the record wins over the book's next one, so once PostData has written
    // it, later calls give that same number.
    TField* f = field(QStringLiteral("CBTE_NRO"));
    if (f && f->AsInteger() > 0)
        return f->AsInteger();
    return Talonario ? Talonario->GetNextNro() : 0;
}

QString TdlgCustomCbte::GetCbteLetra() const
{
    TField* f = field(QStringLiteral("CBTE_LETRA"));
    if (f && !f->AsString().isEmpty())
        return f->AsString();
    // As soon as there is a book its letter is the one used; the definition's letter counts only
    // without a book.
    if (Talonario)
        return Talonario->Letra;
    return CbteDef ? CbteDef->Letra : QString();
}

QString TdlgCustomCbte::FormatCbteNro()
{
    // Point of sale 3, number 125 and letter A give "3-125-A", without padding zeros.
    return QStringLiteral("%1-%2-%3").arg(GetPtoVta()).arg(GetCbteNro()).arg(GetCbteLetra());
}

void TdlgCustomCbte::SetCbteLetra(const QString& Letra)
{
    // Written to the definition as well, because CheckTalonario creates a missing book from the
    // definition's letter.
    if (CbteDef)
        CbteDef->Letra = Letra;
    if (Talonario)
        Talonario->SetLetra(Letra);
}

bool TdlgCustomCbte::SelectTalonario()
{
    return Talonario && Talonario->SelectTalonario();
}

bool TdlgCustomCbte::HasTalonario() const { return Talonario && !Talonario->IsEmpty(); }
bool TdlgCustomCbte::HasCbteConfig() const { return CbteConfig && !CbteConfig->IsEmpty(); }
bool TdlgCustomCbte::HasCtaTipoFilter() const { return !CtaTipoFilter.isEmptyOrNull(); }

int TdlgCustomCbte::GetSistemaIvaClasif()
{
    // Only a positive class is remembered; after 0 or -1 the next call looks again.
    if (m_sistemaIvaClasif > 0)
        return m_sistemaIvaClasif;
    TMDO& mdo = RequireModule<TMDO>();
    TFBClientDataSet& sistema = *mdo.tbSistema;
    // Opened bare, the company's row is asked for without its key.
    if (!sistema.Active()) {
        m_sistemaIvaClasif = mdo.GetSistemaIvaClasifID();
        return m_sistemaIvaClasif;
    }
    TField* f = sistema.FindField(QStringLiteral("IVA_CLASIF_ID"));
    m_sistemaIvaClasif = f ? f->AsInteger() : -1;
    return m_sistemaIvaClasif;
}

bool TdlgCustomCbte::IsFPValoresEmpty() const
{
    TFBClientDataSet& values = *MDC().tbFPValores;
    // A closed table counts as empty, so CheckPagoTotal refuses a voucher that needs payment
    // values and has no open list of them.
    return !values.Active() || values.IsEmpty();
}

Currency TdlgCustomCbte::GetFPValoresTotal() const
{
    TFBClientDataSet& values = *MDC().tbFPValores;
    Currency total;
    if (!values.Active() || values.IsEmpty())
        return total;
    // The sum walks a clone of the cursor, so the row the clerk stands on in the payment list does
    // not move.
    TClientDataSet cursor;
    cursor.CloneCursor(&values, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        total += cursor.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    return total;
}

Currency TdlgCustomCbte::GetCbteImporte() const
{
    // An amount set on the dialog wins over the record's IMPORTE; zero stands for not set.
    if (m_cbteImporte != Currency())
        return m_cbteImporte;
    TField* f = field(QStringLiteral("IMPORTE"));
    return f ? f->AsCurrency() : Currency();
}

void TdlgCustomCbte::ClearFPValores()
{
    TFBClientDataSet& values = *MDC().tbFPValores;
    if (values.Active() && !values.IsEmpty())
        values.DeleteAll();
}

void TdlgCustomCbte::ClearCbteDtoRgo()
{
    TFBClientDataSet& rows = *MDC().tbCbteDtoRgo;
    if (rows.Active() && !rows.IsEmpty())
        rows.DeleteAll();
}

void TdlgCustomCbte::StoreNota()
{
    TField* nota = field(QStringLiteral("NOTA"));
    if (!nota)
        return;
    // An emptied box is stored as null and not as an empty text.
    const QString text = m_memNota->toPlainText();
    if (text.isEmpty())
        nota->Clear();
    else
        nota->SetAsString(text);
}

void TdlgCustomCbte::ClearCuenta()
{
    // Both places have to be cleared: PostData writes a positive CtaID to the record and would
    // bring the account back.
    CtaID = 0;
    if (TField* f = field(QStringLiteral("CTA_ID")))
        f->Clear();
}

// ---- definition, configuration and book ---------------------------------------

bool TdlgCustomCbte::isClientConfigDef() const
{
    // loadCbteDef loads due-date settings just for these definitions; for others HasCbteConfig
    // stays false unless LoadCbteConfig is called separately.
    return CbteDef && CbteDef->BzoID == 1 && GenObligacion();
}

void TdlgCustomCbte::LoadCbteConfig(int CbteDefID)
{
    if (CbteDefID <= 0)
        return;
    CbteConfig = std::make_unique<TCbteConfig>(CbteDefID);
}

void TdlgCustomCbte::loadCbteDef()
{
    const int cbteDefID = GetCbteService().GetPrcCbteDefId(PrcID);
    // Stops here because BeforeShow and PostData use CbteDef without testing it.
    if (cbteDefID <= 0)
        RaiseCliErrorFmt(QStringLiteral("No se encontró la definición del comprobante para el proceso %d"), {PrcID});
    CbteDef = std::make_unique<TCbteDef>(cbteDefID);
    CtaTipoFilter = GetCbteService().GetPrcFilterIds(PrcID, 11);
    // Asked after CbteDef has been set, since the answer is read from the definition.
    if (isClientConfigDef())
        LoadCbteConfig(cbteDefID);
}

void TdlgCustomCbte::SetCbteCaption()
{
    if (!CbteDef)
        return;
    if (CbteDef->CbteClasifID == 1)
        SetCaption(CbteDef->CbteDscr);
    else
        SetCaption(QStringLiteral("%1 - %2").arg(CbteDef->CbteDscr, CbteDef->CbteClasif));
}

void TdlgCustomCbte::CheckTalonario()
{
    if (!UsaTalonario())
        return;
    // The book is created once and kept until BeforeShow drops it for another voucher. TalIDPedido
    // is -1 at first and later the book of the last post, so the next voucher asks for that same
    // book.
    if (!Talonario)
        Talonario = std::make_unique<TTalonario>(CbteDef->CbteDefID, CbteDef->Letra, TalIDPedido, PtoVtaPedido);
    if (Talonario->IsEmpty())
        RaiseCliError(QStringLiteral("No existe un talonario asignado para este comprobante."));
    // Passed on at every call, because the clerk may have changed the issue date since the book
    // was created.
    if (TField* f = field(QStringLiteral("FEC_EMISION")))
        Talonario->FecEmision = f->AsDateTime();
}

void TdlgCustomCbte::ApplyVencConfig()
{
    // Does nothing unless the record is being edited, since every result is written straight into
    // its fields.
    TFBClientDataSet* ds = DataSet();
    if (!HasCbteConfig() || !ds || !ds->IsEditing())
        return;
    TCbteConfig& config = *CbteConfig;
    config.DataSet = ds;
    // The issue date must be in place before the dates and the rate below are asked for: all of
    // them are worked out from it.
    config.FecEmision = ds->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    if (config.HasVenc1()) {
        ds->FieldByName(QStringLiteral("FEC_VENC"))->SetAsDateTime(config.GetFecVenc1());
    }
    if (config.HasVenc2()) {
        TField* venc2 = ds->FindField(QStringLiteral("FEC_VENC2"));
        TField* venc1 = ds->FieldByName(QStringLiteral("FEC_VENC"));
        if (venc2 && !venc1->IsNull()) {
            // The second date counts from what the record holds as its first due date, so the
            // field's value is handed back to the configuration.
            config.FecVenc1 = venc1->AsDateTime();
            venc2->SetAsDateTime(config.GetFecVenc2());
        }
        if (TField* f = ds->FindField(QStringLiteral("IMP_VENC2_FUNC_ID")); f && config.Venc2ImpExtFuncID > 0)
            f->SetAsInteger(config.Venc2ImpExtFuncID);
        if (TField* f = ds->FindField(QStringLiteral("VENC2_ART_ID")); f && config.Venc2ArtID > 0)
            f->SetAsInteger(config.Venc2ArtID);
    }
    if (TField* f = ds->FindField(QStringLiteral("COD_QRY_ID")); f && config.CodQryID > 0)
        f->SetAsInteger(config.CodQryID);
    if (TField* f = ds->FindField(QStringLiteral("PUNIT_TASA_ID")); f && config.PunitTasaID > 0) {
        f->SetAsInteger(config.PunitTasaID);
        // A rate is in force at a date: a voucher not dated yet takes it when dated.
        if (config.FecEmision.value() > 0)
            ds->FieldByName(QStringLiteral("PUNIT_TASA_PORC"))->SetAsCurrency(config.GetPunitTasaPorc());
    }
}

void TdlgCustomCbte::RecalcVencimientos(TDateTime Fecha)
{
    // Called with a new issue date, this moves both due dates. A date of 0 leaves the first one
    // alone but clears the second and sets its amount to zero, as both would rest on a date that
    // is missing.
    TFBClientDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !ds->IsEditing() || !HasCbteConfig())
        return;
    TCbteConfig& config = *CbteConfig;
    TField* venc1 = ds->FieldByName(QStringLiteral("FEC_VENC"));
    if (config.HasVenc1() && Fecha.value() > 0) {
        config.FecEmision = Fecha;
        venc1->SetAsDateTime(config.GetFecVenc1());
    }
    if (config.HasVenc2()) {
        TField* venc2 = ds->FindField(QStringLiteral("FEC_VENC2"));
        TField* impVenc2 = ds->FindField(QStringLiteral("IMP_VENC2"));
        if (venc1->IsNull() || Fecha.value() <= 0) {
            if (venc2)
                venc2->Clear();
            if (impVenc2)
                impVenc2->SetAsCurrency(Currency());
        } else {
            config.FecVenc1 = venc1->AsDateTime();
            if (venc2)
                venc2->SetAsDateTime(config.GetFecVenc2());
            // The second amount waits until the voucher has a positive amount. GetImpVenc2 works
            // over the record ApplyVencConfig attached and gives zero when none is attached.
            if (impVenc2 && ds->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() > Currency())
                impVenc2->SetAsCurrency(config.GetImpVenc2());
        }
    }
}

// ---- life cycle -------------------------------------------------------------------

void TdlgCustomCbte::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetMaxErrors(0);

    m_pcCbteFooter = CreateComponent<TPageControl>(QStringLiteral("pcCbteFooter"), ClientArea());
    new TTabSheet(m_pcCbteFooter, QStringLiteral("Totales"));
    auto* tsNota = new TTabSheet(m_pcCbteFooter, QStringLiteral("Nota"));
    m_memNota = CreateComponent<TMemo>(QStringLiteral("memNota"), tsNota);
    auto* notaLayout = new QVBoxLayout(tsNota);
    notaLayout->addWidget(m_memNota);
    // A layout is made only when the client area has none yet, because a widget takes one layout
    // at a time.
    if (!ClientArea()->layout())
        new QVBoxLayout(ClientArea());
    ClientArea()->layout()->addWidget(m_pcCbteFooter);
    SetTabCaptionNumbers(m_pcCbteFooter, 0);

    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
    // Cancel gives up its shortcut and Escape goes to Close. In this dialog Cancel throws the
    // edits away and starts a new record, while Close leaves the dialog.
    acCancel()->SetShortCut(QKeySequence());
    acCancel()->SetOnExecute([this](TAction&) { acCancelExecute(); });
    m_acClose = CreateAction(QStringLiteral("acClose"), QStringLiteral("Cerrar"));
    m_acClose->SetShortCut(QKeySequence(Qt::Key_Escape));
    m_acClose->SetOnExecute([this](TAction&) { acCloseExecute(); });
    m_btnClose = new TButton(btnCancel()->parentWidget());
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->SetAction(m_acClose);
    m_btnClose->setFlat(true);
    // Without a focus policy, a click on Close does not take the focus from the box being typed
    // in.
    m_btnClose->setFocusPolicy(Qt::NoFocus);
    if (QLayout* buttons = btnCancel()->parentWidget()->layout())
        buttons->addWidget(m_btnClose);

    TMDC& mdc = MDC();
    // The table belongs to the data module and not to this dialog, so it is closed first to open
    // afresh instead of keeping earlier rows.
    mdc.tbFPValores->Close();
    mdc.tbFPValores->Open();
    mdc.ReopenCbteDtoRgo();
}

void TdlgCustomCbte::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The process id is the third parameter; with a shorter list PrcID keeps the value it had.
    if (Params.array().size() > 2)
        PrcID = Params[2].toInt();
}

void TdlgCustomCbte::InitForm()
{
    TDataBaseDialog::InitForm();
    // No particular book or point of sale is asked for at the start; PostData later notes the book
    // that was used.
    TalIDPedido = -1;
    PtoVtaPedido = -1;
    loadCbteDef();
    SetCbteCaption();
}

void TdlgCustomCbte::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The snapshot is only marked as due here and taken later, so defaults written between now and
    // then are not mistaken for the clerk's edits.
    m_newCbtePrepared = true;
    // An entity still set belongs to an earlier voucher of this dialog. SetCbteLetra may have
    // changed the definition's letter for it, so the definition is read again and the book chosen
    // with that letter is dropped.
    if (EntidadID > 0) {
        EntidadID = 0;
        CbteDef->Reload();
        if (isClientConfigDef() && CbteConfig)
            CbteConfig->Reload();
        Talonario.reset();
    }
    // Without a letter of its own the definition cannot choose a book yet; PostData calls
    // CheckTalonario again at the latest.
    if (!CbteDef->Letra.isEmpty())
        CheckTalonario();
    // Copies the definition's default condition onto the record, where the clerk can see and
    // change it.
    if (const int condVta = GetCondVtaId(); condVta > 0)
        if (TField* f = field(QStringLiteral("COND_VTA_ID")))
            f->SetAsInteger(condVta);
    if (HasCbteConfig() && DataSet() == MDC().tbCbte)
        ApplyVencConfig();
    // Payment values and the discount or surcharge rows live in shared tables and would otherwise
    // carry over to this voucher.
    ClearFPValores();
    ClearCbteDtoRgo();
}

void TdlgCustomCbte::showEvent(QShowEvent* event)
{
    TDataBaseDialog::showEvent(event);
    rememberPreparedCbte();
}

void TdlgCustomCbte::done(int result)
{
    TDataBaseDialog::done(result);
    // A continued insert started the next voucher.
    rememberPreparedCbte();
}

void TdlgCustomCbte::rememberPreparedCbte()
{
    // The flag is spent on first use, so a dialog that is hidden and shown again does not take a
    // second snapshot with the clerk's edits in it.
    if (std::exchange(m_newCbtePrepared, false))
        RememberNewCbte();
}

void TdlgCustomCbte::RememberNewCbte()
{
    m_preparedCbte.Take(*this, DataSet(), CbteRows());
}

QList<TClientDataSet*> TdlgCustomCbte::CbteRows() const
{
    // Gathers every table that holds part of the voucher. The detail table can also be one of the
    // nested ones, hence the test for duplicates.
    QList<TClientDataSet*> rows;
    const auto add = [&rows](TClientDataSet* dataSet) {
        if (dataSet && !rows.contains(dataSet))
            rows.append(dataSet);
    };
    add(DetDataSet);
    if (TFBClientDataSet* cbte = DataSet(); cbte && cbte->Active())
        for (int i = 0; i < cbte->FieldCount(); ++i)
            if (auto* nested = dynamic_cast<TDataSetField*>(cbte->Fields(i)))
                add(nested->NestedDataSet());
    // The module is looked up and may be absent; the list is then just shorter.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        add(mdc->tbFPValores);
        add(mdc->tbCbteDtoRgo);
    }
    return rows;
}

bool TdlgCustomCbte::IsDataModified()
{
    TFBClientDataSet* cbte = DataSet();
    // Only a new voucher with a snapshot is compared; in any other case the base class decides.
    if (Mode() != dmInsert || m_preparedCbte.IsEmpty() || !cbte || !cbte->Active())
        return TDataBaseDialog::IsDataModified();
    // The defaults written on a new voucher (book, letter, dates, condition)
    // set the record's modified flag: they are not the clerk's.
    return m_preparedCbte.Differs(*this, cbte, CbteRows());
}

void TdlgCustomCbte::AfterShow()
{
    // Drops all that belonged to the vouchers of this showing, so the next one does not start as
    // already saved. The accessors give their fallback values until loadCbteDef runs again.
    m_savedCbte.reset();
    m_saveAnswered = false;
    m_finishingAnsweredSave = false;
    m_preparedCbte.Clear();
    m_newCbtePrepared = false;
    CbteDef.reset();
    CbteConfig.reset();
    Talonario.reset();
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbFPValores->Close();
        mdc->tbCbteDtoRgo->Close();
    }
    TDataBaseDialog::AfterShow();
}

// ---- confirmation, cancel and close ------------------------------------------------

void TdlgCustomCbte::ResumenText(QString& Text)
{
    TField* fecha = field(QStringLiteral("FEC_EMISION"));
    Text = QStringLiteral("Confirma la emisión de: %1").arg(CbteDef ? CbteDef->CbteDscr : QString());
    Text += kLineBreak + QStringLiteral("Fecha: ") + (fecha ? fecha->AsString() : QString());
    // For a voucher without a number this asks the book for its next one, so the clerk sees it
    // before confirming.
    Text += kLineBreak + QStringLiteral("Número: ") + FormatCbteNro();
    if (HasTalonario())
        Text += kLineBreak + QStringLiteral("Talonario: ") + Talonario->Descripcion;
}

void TdlgCustomCbte::acOkExecute()
{
    // The checks may reach the server too, so a loss anywhere in here is noted for SessionRenewed
    // before it is passed on.
    try {
        confirmAndSave();
    } catch (const EConnectionLost&) {
        rememberSaveInDoubt();
        throw;
    }
}

void TdlgCustomCbte::confirmAndSave()
{
    // F10 in a box still being typed in: the question shows, and the voucher
    // keeps, what the box shows; a date that is none is refused here.
    writePendingEdits();
    // Comes after the pending edits are written, so the box still being typed in is compared as
    // well.
    checkNoEditAfterSaved();
    CheckBeforeConfirm();
    // The condition is the clerk's choice on this dialog: a voucher without
    // one is refused before he is asked to confirm its issue.
    CheckCondVta();
    QString text;
    ResumenText(text);
    // Any answer but yes leaves the dialog open with the voucher as it is.
    if (AskConfirm(text) == mrYes)
        SetModalResult(OkResult());
}

void TdlgCustomCbte::acCancelExecute()
{
    // The question is asked only when there is something to lose; refusing it keeps both the
    // record and the dialog as they are.
    if (IsDataModified() && !ConfirmCancelChanges(Caption()))
        return;
    CancelData();
    PrepareNewRecord();
    // The dialog stays open, so no show event will come to take the snapshot of the new record.
    rememberPreparedCbte();
}

void TdlgCustomCbte::acCloseExecute()
{
    SetModalResult(mrCancel);
}

// ---- checks ------------------------------------------------------------------------

void TdlgCustomCbte::CheckEntidad()
{
    if (EntidadID < 1)
        RaiseCliError(QStringLiteral("Debe ingresar la entidad a la cuál se emite el comprobante."));
}

void TdlgCustomCbte::CheckPeriodoValido()
{
    if (DataSet())
        CheckCbtePeriodoValido(CbteDef.get(), *DataSet());
}

void TdlgCustomCbte::CheckPagoTotal(bool Skip)
{
    if (Skip || !TieneValores())
        return;
    // Compared exactly: payments of 99.99 for a voucher of 100.00 are refused, and so is a voucher
    // without any payment row.
    if (IsFPValoresEmpty() || GetFPValoresTotal() != GetCbteImporte())
        RaiseCliError(QStringLiteral("El importe total del comprobante no coincide\r\ncon el monto total de la forma de pago."));
}

void TdlgCustomCbte::CheckCondVta()
{
    // Both 0 and the -1 of a missing condition fail here.
    if (GetCondVtaId() >= 1)
        return;
    QString text;
    GetCondVtaRequiredMsg(text);
    RaiseCliError(text);
}

void TdlgCustomCbte::GetCondVtaRequiredMsg(QString& Text)
{
    Text = CbteDef && CbteDef->BzoID == 2 ? QStringLiteral("Debe seleccionar una Condición de Compra.")
                                          : QStringLiteral("Debe seleccionar una Condición de Venta.");
}

void TdlgCustomCbte::CheckFormaPago()
{
    TField* fPago = field(QStringLiteral("F_PAGO_ID"));
    const int formaPago = fPago ? fPago->AsInteger() : 0;
    // Payment form 2 needs an account only where the definition asks for one.
    if (formaPago == 2 && CtaRequired() && CtaID < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    // Copied before the account may be cleared below, so CTA_AUX_ID still holds it for a voucher
    // of payment form 1.
    if (TField* aux = field(QStringLiteral("CTA_AUX_ID")); aux && CtaID > 0)
        aux->SetAsInteger(CtaID);
    // These definitions keep their account with payment form 1 too; for all others an account left
    // from an earlier choice is removed.
    static const QList<int> keepAccount = {18, 19, 22, 23, 24, 25, 26, 59};
    if (formaPago == 1 && !keepAccount.contains(CbteDef->CbteDefID))
        ClearCuenta();
}

void TdlgCustomCbte::CheckFechasVenc()
{
    if (DataSet())
        CheckCbteFechasVenc(*DataSet());
}

void TdlgCustomCbte::CheckFecIngreso()
{
    TField* ingreso = field(QStringLiteral("FEC_INGRESO"));
    TField* emision = field(QStringLiteral("FEC_EMISION"));
    // The same day is accepted, and an empty entry date is not checked.
    if (ingreso && !ingreso->IsNull() && emision && ingreso->AsDateTime() < emision->AsDateTime())
        RaiseCliError(QStringLiteral(
            "La fecha de ingreso del comprobante no puede ser menor que la fecha de emisión."));
}

void TdlgCustomCbte::CheckFechaValores()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& values = *mdc.tbFPValores;
    TFBClientDataSet& types = *mdc.tbValTipos;
    // Without open value types there is nothing to compare with, and the check is passed over.
    if (!TieneValores() || !values.Active() || values.IsEmpty() || !types.Active())
        return;
    const TDateTime emision = field(QStringLiteral("FEC_EMISION"))->AsDateTime();
    TClientDataSet cursor;
    cursor.CloneCursor(&values, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        const int tipo = cursor.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger();
        // Value types 1 and 16, and rows without a type, are not held to the issue date.
        if (tipo <= 0 || tipo == 1 || tipo == 16)
            continue;
        if (!types.Locate(QStringLiteral("VAL_TIPO_ID"), tipo))
            continue;
        TField* estIni = types.FieldByName(QStringLiteral("VALEST_INI_ID"));
        // Only types whose initial state is 1 or empty are checked; the others may carry a later
        // date.
        if (!estIni->IsNull() && estIni->AsInteger() != 1)
            continue;
        // Types 2 and 3 are judged by the row's own FEC_EMISION and the rest by FECHA. A value of
        // the issue day itself passes; one of the following day is refused.
        const bool cheque = tipo == 2 || tipo == 3;
        const TDateTime fecha =
            cursor.FieldByName(cheque ? QStringLiteral("FEC_EMISION") : QStringLiteral("FECHA"))->AsDateTime();
        if (fecha > emision)
            RaiseCliError(QStringLiteral("Existen valores con fecha mayor a la de emisión del comprobante"));
    }
}

void TdlgCustomCbte::CheckArtFecBaja(TFBClientDataSet* Lines, const QString& Text)
{
    if (!Lines || !Lines->Active())
        return;
    const TDateTime emision = field(QStringLiteral("FEC_EMISION"))->AsDateTime();
    if (emision.value() <= 0)
        return;
    // Keeps bound controls from following the walk through the lines; the guard turns them on
    // again on every way out, exceptions included.
    Lines->DisableControls();
    const auto enable = qScopeGuard([Lines] { Lines->EnableControls(); });
    for (Lines->First(); !Lines->Eof(); Lines->Next()) {
        TField* baja = Lines->FindField(QStringLiteral("FEC_BAJA"));
        if (!baja)
            return;
        // An article withdrawn on 10 March brings the warning on a voucher of 12 March but not on
        // one of the 10th. It is shown once, for the first such line, and does not stop the save.
        if (baja->AsDateTime().value() > 0 && baja->AsDateTime() < emision) {
            MsgWarning(Text.isEmpty() ? QStringLiteral("El detalle del comprobante contiene artículos con fecha de "
                                                       "baja menor a la fecha de emisión del comprobante.")
                                      : Text);
            return;
        }
    }
}

void TdlgCustomCbte::SetDetSaldoImporte(bool OnlyZero)
{
    if (!DetDataSet)
        return;
    DetDataSet->DisableControls();
    const auto enable = qScopeGuard([this] { DetDataSet->EnableControls(); });
    for (DetDataSet->First(); !DetDataSet->Eof(); DetDataSet->Next()) {
        TField* saldo = DetDataSet->FieldByName(QStringLiteral("SALDO"));
        // With OnlyZero a balance already set on a line is kept, and only the lines at zero
        // receive their amount.
        if (OnlyZero && saldo->AsCurrency() != Currency())
            continue;
        DetDataSet->Edit();
        saldo->SetAsCurrency(DetDataSet->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
        DetDataSet->Post();
    }
}

void TdlgCustomCbte::ClearDetSaldo()
{
    if (!DetDataSet)
        return;
    DetDataSet->DisableControls();
    const auto enable = qScopeGuard([this] { DetDataSet->EnableControls(); });
    for (DetDataSet->First(); !DetDataSet->Eof(); DetDataSet->Next()) {
        TField* saldo = DetDataSet->FieldByName(QStringLiteral("SALDO"));
        // Lines already at zero are passed over, so they are not edited for nothing.
        if (saldo->AsCurrency() == Currency())
            continue;
        DetDataSet->Edit();
        saldo->SetAsCurrency(Currency());
        DetDataSet->Post();
    }
}

bool TdlgCustomCbte::ExceedsDepEfvoLimit(int ID, TDateTime Fecha, Currency Importe)
{
    static const QString limit = QStringLiteral("LIMITE_DIA_DEP_EFVO_AM");
    TMDU& mdu = RequireModule<TMDU>();
    // Without an active limit no amount exceeds it.
    if (!mdu.IsLimiteActivo(limit))
        return false;
    const Variant stored = mdu.GetLimiteValor(limit, Fecha);
    const Currency value = stored.isEmptyOrNull() ? Currency() : stored.toCurrency();
    // A negative value means no limit, while a missing one counts as 0 and lets only a day's total
    // of 0 or less through.
    if (value < Currency())
        return false;
    // A day's total equal to the limit still passes: at 1000, only more than 1000 exceeds it.
    return mdu.GetLimiteAcumDia(limit, PrcID, ID, Fecha, Importe) > value;
}

// ---- validation and save --------------------------------------------------------------

void TdlgCustomCbte::PostData()
{
    // SessionRenewed put the record in edit mode to get here; the cancel takes it out again
    // without posting the fields the checks wrote.
    if (m_finishingAnsweredSave) {
        // The server holds the voucher as it saved it.
        DataSet()->Cancel();
        return;
    }
    // Each check raises to stop the save, apart from CheckArtFecBaja, which only warns.
    // CheckTalonario also creates the book when the letter became known after BeforeShow; the
    // number, letter and point of sale below come from it.
    CheckEntidad();
    CheckTalonario();
    CheckPeriodoValido();
    CheckPagoTotal(false);
    CheckCondVta();
    CheckFormaPago();
    CheckFechasVenc();
    CheckFechaValores();
    CheckArtFecBaja(DetDataSet, QString());

    TFBClientDataSet& ds = *DataSet();
    // Has to follow CheckFormaPago, which may have cleared CtaID.
    if (CtaID > 0)
        ds.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(CtaID);
    // Payment form 2 leaves the whole amount open and form 1 leaves nothing open, on the voucher
    // and on its lines; with any other form the balances stay as they are. A line that already has
    // a balance keeps it under form 2.
    if (GenObligacion()) {
        const int formaPago = ds.FieldByName(QStringLiteral("F_PAGO_ID"))->AsInteger();
        if (formaPago == 2) {
            ds.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(ds.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
            SetDetSaldoImporte(true);
        } else if (formaPago == 1) {
            ds.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(Currency());
            ClearDetSaldo();
        }
    }
    ds.FieldByName(QStringLiteral("BZO_ID"))->SetAsInteger(CbteDef->BzoID);
    ds.FieldByName(QStringLiteral("CBTETIPO_ID"))->SetAsInteger(CbteDef->CbteTipoID);
    ds.FieldByName(QStringLiteral("CBTECLASIF_ID"))->SetAsInteger(CbteDef->CbteClasifID);
    ds.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    ds.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetValue(GetCtaMovOperId());
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(EntidadID);
    // The id is kept in TalIDPedido as well, so the next voucher of this dialog goes on with the
    // same book.
    if (HasTalonario()) {
        ds.FieldByName(QStringLiteral("TAL_ID"))->SetAsInteger(Talonario->TalID);
        TalIDPedido = Talonario->TalID;
    }
    ds.FieldByName(QStringLiteral("CBTE_PTOVTA"))->SetAsInteger(GetPtoVta());
    ds.FieldByName(QStringLiteral("CBTE_NRO"))->SetAsInteger(GetCbteNro());
    ds.FieldByName(QStringLiteral("CBTE_LETRA"))->SetAsString(GetCbteLetra());
    ds.FieldByName(QStringLiteral("CBTE_EST_ID"))->SetAsInteger(GetCbteEstId());
    // Balances, books and generation rules place a voucher by its imputation
    // date: one the dialog left empty is its issue date.
    if (TField* imputed = ds.FindField(QStringLiteral("FEC_IMPUT")); imputed && imputed->IsNull())
        imputed->SetValue(ds.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    // Made once for this voucher: a save sent again under it after a lost
    // reply finds the voucher already saved instead of issuing a second one.
    if (TField* key = ds.FindField(QStringLiteral("CLAVE_GRAB")); key && key->AsString().isEmpty())
        key->SetAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The base class comes last, so it works on the completed record.
    TDataBaseDialog::PostData();
}

void TdlgCustomCbte::ApplyData(bool& Handled)
{
    if (m_finishingAnsweredSave) {
        // Its electronic authorization and mail are not asked for again: the
        // server may have carried them out before the loss. The entry is
        // booked only when it is not yet.
        Handled = true;
        GenAsiento();
        return;
    }
    try {
        TDataBaseDialog::ApplyData(Handled);
    } catch (const EConnectionLost&) {
        rememberSaveInDoubt();
        throw;
    }
    // From here on the server has answered. If the connection goes during the steps below,
    // SessionRenewed resumes with what is left instead of sending the voucher again.
    m_saveAnswered = true;
    // A voucher whose authorization failed is not mailed, but its accounting entry is still made.
    if (SolicitarCAE())
        MailCbte();
    GenAsiento();
}

void TdlgCustomCbte::AfterSave()
{
    TDataBaseDialog::AfterSave();
    // This method also runs while an exception from the save is being handled; the pointer is null
    // only when the save went through.
    const std::exception_ptr failure = std::current_exception();
    if (!failure) {
        // What the steps after the save wrote again on the voucher the
        // server already holds is not to be sent.
        if (std::exchange(m_finishingAnsweredSave, false))
            DataSet()->CancelUpdates();
        m_saveAnswered = false;
        m_savedCbte.reset();
        return;
    }
    // Wherever in the save the session was lost, checks included.
    try {
        // Thrown again just to sort it by type; neither branch lets it out of this method.
        std::rethrow_exception(failure);
    } catch (const EConnectionLost&) {
        rememberSaveInDoubt();
    } catch (...) {
        // Any other failure ends this attempt, so a later loss is not taken for one that came
        // after an answer.
        m_saveAnswered = false;
    }
}

void TdlgCustomCbte::rememberSaveInDoubt()
{
    // Whether the server saved it before the session was lost is only known
    // once the clerk logs in again (SessionRenewed). Without a key yet, the
    // voucher never left for the server.
    const TField* key = DataSet()->FindField(QStringLiteral("CLAVE_GRAB"));
    // An empty text marks a loss before PostData made the key, and SessionRenewed then does not
    // ask the server. No value at all means that no save is in doubt.
    m_saveInDoubt = key ? key->AsString() : QString();
}

void TdlgCustomCbte::SessionRenewed()
{
    // With no save in doubt, only the base class's renewal runs, and the snapshot is taken if a
    // new record was prepared meanwhile.
    if (!m_saveInDoubt) {
        TDataBaseDialog::SessionRenewed();
        rememberPreparedCbte();
        return;
    }
    const QString key = *m_saveInDoubt;
    // Lost again before the answer, the save stays in doubt for the next login.
    const Variant saved = key.isEmpty() ? Variant::null() : MDC().GetCbteGrabado(key);
    m_saveInDoubt.reset();
    // Anything but a list of at least two elements means the voucher is not there; the dialog
    // stays open with its data for another try.
    if (!saved.isArray() || saved.count() < 2) {
        MsgInfo(QStringLiteral("El comprobante no se grabó: puede grabarlo de nuevo."));
        return;
    }
    m_savedCbte = saved[1].toString();
    MsgInfo(QStringLiteral("El comprobante %1 se grabó.").arg(*m_savedCbte));
    // Saved again under its key the server answers with that voucher, and
    // the dialog prints, starts the next one or closes as after any save: no
    // edit is left to make on a voucher already saved. A save answered
    // before the loss goes on from the steps that follow it; the dialog's
    // own checks write on the voucher as they did for its save.
    RememberNewCbte();
    // Edit mode is needed because the checks write into the record; PostData cancels it later.
    if (m_saveAnswered) {
        m_finishingAnsweredSave = true;
        DataSet()->Edit();
    }
    done(OkResult());
}

void TdlgCustomCbte::checkNoEditAfterSaved()
{
    // The snapshot was taken again when the save was confirmed, so any difference now is an edit
    // made on a voucher the server already holds.
    if (m_savedCbte && m_preparedCbte.Differs(*this, DataSet(), CbteRows()))
        RaiseCliError(
            QStringLiteral("El comprobante %1 ya se grabó: los cambios hechos después no se grabaron.").arg(*m_savedCbte));
}

// ---- after-save actions ------------------------------------------------------------------

bool TdlgCustomCbte::SolicitarCAE()
{
    const int cbteID = CbteID();
    // Nothing to ask for counts as success, so ApplyData goes on to the mail.
    if (!HasTalonario() || Talonario->WebServID <= 0 || Talonario->CaeTipoSolicID != 2 || cbteID <= 0)
        return true;
    static const QString failed = QStringLiteral(" No se pudo obtener el C.A.E.");
    QString message;
    try {
        // The hourglass lasts as long as the request; it ends with the try block, before the
        // result is shown.
        const auto hourglass = NewCursorSnapshot();
        const Variant reply = RequestCae(Talonario->WebServID, cbteID);
        // A true first element reports a failure here, the opposite of the mail reply in MailCbte;
        // the third element, if present, is the text for the clerk.
        if (!reply.isArray() || !reply[0].toBool())
            return true;
        message = reply.count() > 2 ? reply[2].toString() : QString();
    } catch (const EConnectionLost&) {
        throw;
    } catch (const std::exception& e) {
        message = ExceptionMessage(e);
    }
    ShowFactElecResult(true, failed, message);
    // False only tells ApplyData to leave out the mail; the voucher stays saved.
    return false;
}

bool TdlgCustomCbte::MailCbte()
{
    const int cbteID = CbteID();
    if (cbteID < 1)
        return false;
    try {
        const Variant reply = SendCbteMail(cbteID);
        // A true first element means the mail was sent. Otherwise the third element, if there is
        // one, tells the clerk why not.
        if (reply.isArray() && reply[0].toBool())
            return true;
        const QString text = reply.isArray() && reply.count() > 2 ? reply[2].toString() : QString();
        if (!text.isEmpty())
            MsgInfo(text);
    } catch (const EConnectionLost&) {
        throw;
    } catch (...) {
        // A mail not sent leaves the voucher as it is; the clerk can send it again.
    }
    return false;
}

void TdlgCustomCbte::GenAsiento()
{
    // Both properties are needed: the definition has to generate an entry and to do so at the
    // moment of saving.
    if (!GeneraAsiento() || !GenAsiOnline() || CbteID() <= 0)
        return;
    try {
        MakeAsiento();
    } catch (const EConnectionLost&) {
        // The main window asks for the login; the entry is booked after it.
        throw;
    } catch (const std::exception& e) {
        // The voucher is already saved, so an entry that fails gives at most a warning, and none
        // when the definition hides it.
        if (!AsiErrorHide())
            MsgWarning(ExceptionMessage(e));
    }
}

void TdlgCustomCbte::PrintSavedCbte(int CbteID)
{
    if (CbteID <= 0)
        return;
    try {
        // A lost connection is passed on for a new login, while other failures end in a message,
        // since printing can be repeated.
        MDR().PrintCbteReports(CbteID, true);
    } catch (const EConnectionLost&) {
        throw;
    } catch (...) {
        // The voucher is saved: the clerk reads why it did not print and reprints it later.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

Variant TdlgCustomCbte::RequestCae(int WebServID, int CbteID)
{
    return GetCbteService().SolicitarCae(WebServID, CbteID);
}

void TdlgCustomCbte::MakeAsiento()
{
    // Works on the dialog's own record and stops at the first error; what Execute raises is dealt
    // with in GenAsiento.
    TCblAsiProceso process(PrcID);
    process.Options = TCblAsiOption::StopOnFirstError;
    process.DataSet = DataSet();
    process.LogWithCbte = false;
    process.Execute();
}

Variant TdlgCustomCbte::SendCbteMail(int CbteID)
{
    Variant result;
    // The reply comes back through the last argument; MailCbte reads it and copes with one that is
    // not a list.
    MDR().MailCbte(CbteID, PrcID, result);
    return result;
}

void TdlgCustomCbte::ShowFactElecResult(bool IsError, const QString& Descripcion, const QString& Mensaje)
{
    ShowFactElecMsg(IsError, Descripcion, Mensaje);
}

#include "moc_uCustomCbte.cpp"
