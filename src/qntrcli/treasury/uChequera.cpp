/*
 * Builds the form for one cheque book and checks its range before it is saved. Most controls are
 * bound to TMDG.tbChequera through dsChequera, but the account frame is not: BeforeShow copies
 * CTA_ID into it and PostData copies it back. The parameters reach SetParams first, and BeforeShow
 * then turns the mode and Locked into enabled or disabled controls.
 */
#include "qntrcli/treasury/uChequera.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

namespace ChequeraUnit {

// The account type the frame is limited to, and the one a new book starts with.
constexpr int Banks = 2;
constexpr int MostCheques = 1000;

} // namespace ChequeraUnit

TdlgChequera::TdlgChequera(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsChequera(CreateComponent<TDataSource>(QStringLiteral("dsChequera")))
{
    using namespace BoundControls;
    dsChequera->SetDataSet(TCustomDM::Find<TMDG>()->tbChequera);
    auto* layout = new QFormLayout(ClientArea());
    // Not bound to dsChequera, so a change of account reaches the record through PostData alone.
    frmCta = CreateComponent<TfrmCuenta>(QStringLiteral("frmCta"), ClientArea());
    layout->addRow(frmCta);
    edNroChequera = Bound<TDBTextEdit>(*this, QStringLiteral("edNroChequera"), ClientArea(), dsChequera, "NRO_CHEQUERA");
    layout->addRow(BuddyLabel(ClientArea(), QStringLiteral("Nº Chequera :"), edNroChequera), edNroChequera);
    edNroChqIni = Bound<TDBTextEdit>(*this, QStringLiteral("edNroChqIni"), ClientArea(), dsChequera, "NRO_CHQ_INI");
    layout->addRow(BuddyLabel(ClientArea(), QStringLiteral("Nº Cheque Inicial :"), edNroChqIni), edNroChqIni);
    edNroChqFin = Bound<TDBTextEdit>(*this, QStringLiteral("edNroChqFin"), ClientArea(), dsChequera, "NRO_CHQ_FIN");
    layout->addRow(BuddyLabel(ClientArea(), QStringLiteral("Nº Cheque Final :"), edNroChqFin), edNroChqFin);
    lbCantCheques = Bound<TDBLabel>(*this, QStringLiteral("lbCantCheques"), ClientArea(), dsChequera, "CantCheques");
    layout->addRow(QStringLiteral("Cant. Cheques :"), lbCantCheques);
    chkChqDif = Bound<TDBCheckBox>(*this, QStringLiteral("chkChqDif"), ClientArea(), dsChequera, "CHQ_DIF");
    chkChqDif->setText(QStringLiteral("Chequera de cheques diferidos"));
    layout->addRow(chkChqDif);
    edFecActiva = Bound<TDBDateEdit>(*this, QStringLiteral("edFecActiva"), ClientArea(), dsChequera, "FEC_ACTIVA");
    layout->addRow(BuddyLabel(ClientArea(), QStringLiteral("Activa hasta :"), edFecActiva), edFecActiva);
    memNota = Bound<TDBMemo>(*this, QStringLiteral("memNota"), ClientArea(), dsChequera, "NOTA");
    layout->addRow(BuddyLabel(ClientArea(), QStringLiteral("Nota :"), memNota), memNota);
    lbLocked = new TLabel(QStringLiteral("Una vez emitido un cheque, los datos de la chequera ya no serán editables."),
                          ClientArea());
    lbLocked->setObjectName(QStringLiteral("lbLocked"));
    // Stays hidden until BeforeShow knows whether the book is locked.
    lbLocked->setVisible(false);
    layout->addRow(lbLocked);
}

// Locked travels as the third parameter, the position SetParams reads it from.
int TdlgChequera::EditChequera(bool Locked) { return Execute<TdlgChequera>({int(dmEdit), 0, Locked}); }

void TdlgChequera::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Chequera"));
    SetDataSet(TCustomDM::Find<TMDG>()->tbChequera);
    frmCta->SetCtaTipoFilter(ChequeraUnit::Banks);
}

void TdlgChequera::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    const VariantArray& items = Params.array();
    // Callers that insert or view pass two values, which leaves the book unlocked.
    Locked = items.size() > 2 && items[2].toBool();
}

void TdlgChequera::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // A new book has no account to load yet, so the frame starts from the account type instead of
    // a CTA_ID.
    if (Mode() == dmInsert)
        frmCta->SetCtaTipoUsrPc(ChequeraUnit::Banks);
    else
        frmCta->SetCtaID(DataSet()->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
    // The lock covers the account, the deferred kind and both ends of the range; book number, last
    // active day and note are not touched by it.
    frmCta->setEnabled(!Locked);
    for (QWidget* edit : {static_cast<QWidget*>(chkChqDif), static_cast<QWidget*>(edNroChqIni),
                          static_cast<QWidget*>(edNroChqFin)})
        edit->setEnabled(!Locked);
    lbLocked->setVisible(Locked);
    if (Mode() == dmView) {
        frmCta->SetReadOnly(true);
        edFecActiva->setEnabled(false);
    }
}

// Both range checks raise before the inherited method runs, so a refused book is not posted and
// the dialog's values can be corrected.
void TdlgChequera::PostData()
{
    TFBClientDataSet& book = *DataSet();
    // Choosing an account in the frame does not put the record into edit state, and CTA_ID can't
    // be written without it.
    if (!book.IsEditing())
        book.Edit();
    book.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(frmCta->CtaID());
    const TField* first = book.FieldByName(QStringLiteral("NRO_CHQ_INI"));
    const TField* last = book.FieldByName(QStringLiteral("NRO_CHQ_FIN"));
    // Equal numbers pass: they make a book of one cheque.
    if (last->AsInteger() < first->AsInteger())
        RaiseCliError(QStringLiteral("El Nº Cheque Final no debe ser menor que el Nº Cheque Inicial."));
    // Both ends count, hence the + 1: 1 to 1000 is 1000 cheques and passes, 1 to 1001 is refused.
    // The 64-bit difference can't overflow for numbers far apart.
    if (qint64(last->AsInteger()) - first->AsInteger() + 1 > ChequeraUnit::MostCheques)
        RaiseCliError(QStringLiteral("No puede cargar chequeras con más de 1000 (Mil) Cheques."));
    TDataBaseDialog::PostData();
}

#include "moc_uChequera.cpp"
