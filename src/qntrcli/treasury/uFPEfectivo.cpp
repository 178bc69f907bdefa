/*
 * Provides the base dialog for one value row of a voucher, with account, amount, currency and
 * note. Parameters are stored first, BeforeShow uses them to fill the account picker and an empty
 * amount, and PostData copies what the bound controls do not write into the row before posting it.
 * Derived dialogs insert rows into the shared form layout, replace ShowCta or the parameter
 * reading, and run their own checks before calling this PostData.
 */
#include "qntrcli/treasury/uFPEfectivo.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>
#include <QVBoxLayout>

// The search needs both the account and operation 1, so a row of the same account with another
// operation does not stop the new one. Posting the same value again therefore adds no duplicate.
void AddFPCtaDestino(int CtaDstID)
{
    TFBClientDataSet& rows = *MDC().tbFPCtas;
    if (rows.Active()
        && rows.Locate(QStringLiteral("CTA_ID;CTAMOV_OPER_ID"), Variant(VariantArray{CtaDstID, 1})))
        return;
    MDC().AddFPCta(CtaDstID, 1, 1);
}

// The bound controls take dsFPValores while they are constructed, so it must stay declared before
// them in the class: members are initialised in declaration order.
TdlgFPEfectivo::TdlgFPEfectivo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsFPValores(BoundControls::SourceOf(*this, QStringLiteral("dsFPValores"), MDC().tbFPValores))
    , frmCta(CreateComponent<TfrmCuenta>(QStringLiteral("frmCta"), ClientArea()))
    , edImporte(BoundControls::Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsFPValores,
                                                      "IMPORTE"))
    , cbMoneda(BoundControls::BoundLookup(*this, QStringLiteral("cbMoneda"), ClientArea(), dsFPValores, "MDA_ID",
                                          BoundControls::SourceOf(*this, QStringLiteral("dsMonedas"),
                                                                  PersonsModules::MDL().List(QStringLiteral("tbMonedas"))),
                                          QStringLiteral("MDA_ID"), QStringLiteral("MONEDA")))
    , mmNota(BoundControls::Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsFPValores, "NOTA"))
{
    m_pnlRows = new QWidget(ClientArea());
    m_pnlRows->setObjectName(QStringLiteral("pnlRows"));
    auto* area = new QVBoxLayout(ClientArea());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_pnlRows);
    m_rows = new QFormLayout(m_pnlRows);
    // Account, amount, currency and note become rows 0 to 3. Derived dialogs insert by these
    // numbers, so a change of order here shifts their rows.
    m_rows->addRow(frmCta);
    m_rows->addRow(QStringLiteral("Importe :"), edImporte);
    m_rows->addRow(QStringLiteral("Moneda :"), cbMoneda);
    m_rows->addRow(QStringLiteral("&Nota :"), mmNota);
}

void TdlgFPEfectivo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Efectivo"));
    SetDataSet(MDC().tbFPValores);
    // The row stays in the voucher's data set instead of being sent on its own.
    SetApplyChanges(false);
}

// The second test is needed because a parameter can be present but Null: Null at index 4 with
// default -1 gives -1.
int TdlgFPEfectivo::IntParam(const Variant& Params, int Index, int Default)
{
    const Variant value = GetParam(Params, Index, Default);
    return value.isEmptyOrNull() ? Default : value.toInt();
}

Currency TdlgFPEfectivo::CurrencyParam(const Variant& Params, int Index)
{
    const Variant value = GetParam(Params, Index, 0);
    return value.isEmptyOrNull() ? Currency() : value.toCurrency();
}

QString TdlgFPEfectivo::TextParam(const Variant& Params, int Index)
{
    const Variant value = GetParam(Params, Index, QString());
    return value.isEmptyOrNull() ? QString() : value.toString();
}

void TdlgFPEfectivo::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, 0);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_importe = CurrencyParam(Params, 4);
    m_ctaDstID = IntParam(Params, 5, 0);
}

void TdlgFPEfectivo::ShowCta()
{
    if (Mode() == dmInsert) {
        frmCta->SetCtaTipoUsrPc(m_ctaTipoID);
    } else if (Mode() == dmEdit) {
        frmCta->SetCtaTipoFilter(m_ctaTipoID);
        frmCta->SetCtaID(DataSet()->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
    }
}

// On insertion, account 25 is shown locked, while -1 or 0 falls back to the user's account and
// leaves the picker open. When editing, CtaFija is ignored and the row's own CTA_ID is shown
// locked.
void TdlgFPEfectivo::ShowCtaFija(int CtaFija)
{
    if (Mode() == dmInsert && CtaFija < 1) {
        frmCta->SetCtaTipoUsrPc(m_ctaTipoID);
        return;
    }
    frmCta->SetCtaTipoFilter(m_ctaTipoID);
    frmCta->SetCtaID(Mode() == dmInsert ? CtaFija : DataSet()->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
    frmCta->SetReadOnly(true);
}

// The row is hidden but not removed, so it still counts in the indexes passed to insertRow.
void TdlgFPEfectivo::HideRow(QWidget* Control)
{
    Control->setVisible(false);
    m_rows->setRowVisible(Control, false);
}

void TdlgFPEfectivo::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& value = *DataSet();
    // Virtual, so each kind of value shows its account its own way. The mode and the stored
    // parameters must be set by now.
    ShowCta();
    TField* amount = value.FieldByName(QStringLiteral("IMPORTE"));
    // A proposal of 150 fills a row at 0 but leaves a row that already holds 80 unchanged.
    if (amount->AsCurrency() == Currency() && m_importe > Currency())
        amount->SetAsCurrency(m_importe);
}

void TdlgFPEfectivo::BeforeSave()
{
    TDataBaseDialog::BeforeSave();
    LookUpTypedCtas(Components());
}

// An empty account is legal at this level and becomes Null; dialogs that need one must refuse it
// before calling here.
void TdlgFPEfectivo::PostData()
{
    TFBClientDataSet& value = *DataSet();
    if (frmCta->IsEmpty())
        value.FieldByName(QStringLiteral("CTA_ID"))->Clear();
    else
        value.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(frmCta->CtaID());
    value.FieldByName(QStringLiteral("CUENTA"))->SetAsString(frmCta->Cuenta());
    value.FieldByName(QStringLiteral("MONEDA"))->SetAsString(cbMoneda->currentText());
    // The destination is written in two steps around the post: the field while the row can still
    // be edited, the account row once the value is posted.
    const bool destination = CarriesDestination() && m_ctaDstID > 0;
    if (destination)
        value.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(m_ctaDstID);
    TDataBaseDialog::PostData();
    if (destination)
        AddFPCtaDestino(m_ctaDstID);
}

#include "moc_uFPEfectivo.cpp"
