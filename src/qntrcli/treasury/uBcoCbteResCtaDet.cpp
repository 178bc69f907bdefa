/*
 * Edits one concept line of a bank statement directly in the shared dataset MDC().tbCbteDet. The
 * two static calls open it for a new line or an existing one, passing their arguments by position
 * to SetParams, and BeforeShow uses them to prepare the article frame. Date and amounts are bound
 * to the dataset fields, while the concept lives in the frame and is copied to the line only in
 * PostData. Leaving one amount box with a positive value clears the other, so a line ends up as a
 * debit or a credit.
 */
#include "qntrcli/treasury/uBcoCbteResCtaDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QEvent>
#include <QFormLayout>
#include <QVBoxLayout>

namespace BcoCbteResCtaDetUnit {

// Concept articles of bank vouchers.
constexpr int ConceptGroup = 5;

} // namespace BcoCbteResCtaDetUnit

TdlgBcoCbteResCtaDet::TdlgBcoCbteResCtaDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDetalle(CreateComponent<TDataSource>(QStringLiteral("dsDetalle"), this))
{
    using namespace BoundControls;
    dsDetalle->SetDataSet(MDC().tbCbteDet);
    auto* layout = new QVBoxLayout(ClientArea());
    m_frmArticulo = CreateArticleFrame(ClientArea());
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    m_frmArticulo->SetCaption(QStringLiteral("Concepto :"));
    layout->addWidget(m_frmArticulo->Widget());
    auto* boxes = new QFormLayout;
    edFecha = Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsDetalle, "FECHA");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("Fecha :"), edFecha), edFecha);
    edEgr = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edEgr"), ClientArea(), dsDetalle, "EGR");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("Débito :"), edEgr), edEgr);
    edIng = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edIng"), ClientArea(), dsDetalle, "ING");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("Crédito :"), edIng), edIng);
    layout->addLayout(boxes);
    // The dialog watches both amount boxes so that eventFilter can react when either loses the
    // focus.
    edEgr->installEventFilter(this);
    edIng->installEventFilter(this);
}

TdlgBcoCbteResCtaDet::~TdlgBcoCbteResCtaDet() = default;

int TdlgBcoCbteResCtaDet::InsertConcepto(bool DscrEditable, TDateTime Fecha)
{
    // The positions must match SetParams, which reads the article at 2, the description flag at 3
    // and the date at 4. An article of -1 means none is chosen yet.
    return Execute<TdlgBcoCbteResCtaDet>({int(dmInsert), 0, -1, DscrEditable, Fecha});
}

int TdlgBcoCbteResCtaDet::EditConcepto(int ArtID, bool DscrEditable)
{
    // No date is passed, so SetParams falls back to an empty one and BeforeShow leaves the frame's
    // date alone.
    return Execute<TdlgBcoCbteResCtaDet>({int(dmEdit), 0, ArtID, DscrEditable});
}

void TdlgBcoCbteResCtaDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Concepto"));
    SetDataSet(MDC().tbCbteDet);
    // The line is saved with its statement.
    SetApplyChanges(false);
}

void TdlgBcoCbteResCtaDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ArtID = GetParam(Params, 2, -1).toInt();
    DscrEditable = GetParam(Params, 3, false).toBool();
    const Variant date = GetParam(Params, 4, 0);
    // The fallback of 0 is not a DateTime, so a missing date becomes a default TDateTime rather
    // than being converted from a number.
    Fecha = date.type() == VarType::DateTime ? date.toDateTime() : TDateTime();
}

void TdlgBcoCbteResCtaDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    IArticleFrame& frame = frmArticulo();
    // The frame is cleared and given its group filter before an article is loaded into it.
    frame.Clear();
    frame.SetAllowDscrEdit(DscrEditable);
    frame.SetFilterArtGrpID(BcoCbteResCtaDetUnit::ConceptGroup);
    if (ArtID > 0) {
        frame.SetArtID(ArtID);
        // Set after the article so that the description stored on the line, which the clerk may
        // have edited, is the one shown.
        frame.SetEditedDscr(DataSet()->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
    }
    // This date goes to the article frame only; the line's own FECHA is bound to edFecha and is
    // not set here.
    if (Fecha.value() > 0)
        frame.SetFecha(Fecha);
}

// The box just left wins: with ING at 80, leaving the debit box with EGR at 150 sets ING to 0. A
// debit of zero leaves the credit untouched, so tabbing through an empty box loses nothing.
// edIngExit mirrors this.
void TdlgBcoCbteResCtaDet::edEgrExit()
{
    TFBClientDataSet& line = *DataSet();
    if (line.FieldByName(QStringLiteral("EGR"))->AsCurrency() > Currency()
        && line.FieldByName(QStringLiteral("ING"))->AsCurrency() != Currency())
        line.FieldByName(QStringLiteral("ING"))->SetAsCurrency(Currency());
}

void TdlgBcoCbteResCtaDet::edIngExit()
{
    TFBClientDataSet& line = *DataSet();
    if (line.FieldByName(QStringLiteral("ING"))->AsCurrency() > Currency()
        && line.FieldByName(QStringLiteral("EGR"))->AsCurrency() != Currency())
        line.FieldByName(QStringLiteral("EGR"))->SetAsCurrency(Currency());
}

bool TdlgBcoCbteResCtaDet::eventFilter(QObject* watched, QEvent* event)
{
    // The exit handlers use the dataset unchecked and may write to its fields, so they run only
    // when there is one and it is in an edit state.
    if (event->type() == QEvent::FocusOut && DataSet() && DataSet()->IsEditing()) {
        if (watched == edEgr)
            edEgrExit();
        else if (watched == edIng)
            edIngExit();
    }
    // The event is passed on in every case; the filter only adds the clearing and does not consume
    // the focus change.
    return TDataBaseDialog::eventFilter(watched, event);
}

void TdlgBcoCbteResCtaDet::PostData()
{
    TFBClientDataSet& line = *DataSet();
    // One positive amount is enough; the line is refused only when neither is above zero.
    if (line.FieldByName(QStringLiteral("ING"))->AsCurrency() <= Currency()
        && line.FieldByName(QStringLiteral("EGR"))->AsCurrency() <= Currency())
        RaiseCliError(QStringLiteral("Debe ingresar un importe mayor que cero."));
    if (line.FieldByName(QStringLiteral("FECHA"))->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha del concepto."));
    IArticleFrame& frame = frmArticulo();
    // The frame is not bound to the dataset, so its values must be copied before the base PostData
    // posts the line. FEC_BAJA goes along with them and stays on the line.
    line.FieldByName(QStringLiteral("ART_ID"))->SetAsInteger(frame.ArtID());
    line.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(frame.ArtClasifID());
    line.FieldByName(QStringLiteral("COD_ART"))->SetAsString(frame.CodArt());
    line.FieldByName(QStringLiteral("DESCRIPCION"))->SetAsString(frame.GetArtDscr());
    line.FieldByName(QStringLiteral("FEC_BAJA"))->SetValue(frame.FecBaja());
    TDataBaseDialog::PostData();
}

#include "moc_uBcoCbteResCtaDet.cpp"
