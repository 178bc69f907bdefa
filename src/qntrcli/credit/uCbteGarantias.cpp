/*
 * Dialog logic for attaching a guarantee to the loan voucher being entered. The frame looks a
 * guarantee up and reports it through OnChange. GarantiaChanged then refuses duplicates, tells
 * OnGarantia and puts the dataset into insert. PostData later copies the choice into that row,
 * first from the frame and then from the guarantee's own record. The rows live in the dataset
 * shared through MDC(), so nothing here owns them.
 */
#include "qntrcli/credit/uCbteGarantias.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/uFrameGarantias.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QScopeGuard>

namespace CbteGarantiasUnit {

TField* field(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

// A date the frame or the guarantee holds, or none.
void setDate(TClientDataSet& row, const char* name, const Variant& date)
{
    // A value of zero or less counts as no date, so the column becomes null instead of holding a
    // date of 0.
    if (!date.isEmptyOrNull() && date.toDateTime().value() > 0)
        field(row, name)->SetAsDateTime(date.toDateTime());
    else
        field(row, name)->Clear();
}

} // namespace CbteGarantiasUnit

TdlgCbteGarantias::TdlgCbteGarantias(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteGtias(BoundControls::SourceOf(*this, QStringLiteral("dsCbteGtias"), MDC().tbCbteGtias))
{
    auto* layout = new QFormLayout(ClientArea());
    frmGarantias = CreateComponent<TfrmGarantias>(QStringLiteral("frmGarantias"), ClientArea());
    layout->addRow(frmGarantias);
    edNotas = BoundControls::Bound<TDBMemo>(*this, QStringLiteral("edNotas"), ClientArea(), dsCbteGtias, "FZA_NOTAS");
    layout->addRow(QStringLiteral("Notas :"), edNotas);
    frmGarantias->OnChange = [this](TfrmGarantias&, bool Found) { GarantiaChanged(Found); };
}

void TdlgCbteGarantias::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Garantías"));
    SetDataSet(MDC().tbCbteGtias);
    // Accepting the dialog must leave the row pending in the shared dataset, because it is saved
    // together with the voucher.
    SetApplyChanges(false);
    // Enter in the number looks the guarantee up.
    KeyControl()->Exclude(frmGarantias->edNroFza);
}

void TdlgCbteGarantias::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    const Variant member = GetParam(Params, 2, Variant());
    m_cliID = member.isEmptyOrNull() ? -1 : member.toInt();
}

void TdlgCbteGarantias::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    frmGarantias->Clear();
    // The member is handed over on insert only. Without a third parameter it is -1.
    if (Mode() == dmInsert)
        frmGarantias->CliID = m_cliID;
    frmGarantias->FocusNro();
}

void TdlgCbteGarantias::GarantiaChanged(bool Found)
{
    if (!Found)
        return;
    TFBClientDataSet& rows = *DataSet();
    // The rows already attached, the one being entered aside.
    TClientDataSet attached;
    // The clone shares the records but has its own position, so the search does not move the row
    // the dialog is working on.
    attached.CloneCursor(&rows, true);
    const int chosen = frmGarantias->CliFzaID;
    for (attached.First(); !attached.Eof(); attached.Next())
        if (CbteGarantiasUnit::field(attached, "CLI_FZA_ID")->AsInteger() == chosen) {
            // Copied before Clear() so that the message can still name the group.
            const QString group = frmGarantias->FzaGrupo;
            frmGarantias->Clear();
            RaiseCliError(QStringLiteral("La Garantía: %1 ya ha sido seleccionada.").arg(group));
        }
    // The callback runs before the insert, so a handler that throws leaves no new row behind.
    if (OnGarantia)
        OnGarantia(*frmGarantias, chosen);
    // A second lookup in the same session finds the dataset already editing and reuses that row.
    if (!rows.IsEditing())
        rows.Insert();
}

void TdlgCbteGarantias::PostData()
{
    using namespace CbteGarantiasUnit;
    const TfrmGarantias& frame = *frmGarantias;
    if (frame.CliFzaID <= 0)
        RaiseCliError(QStringLiteral("Debe especificar una Garantía"));
    TFBClientDataSet& row = *DataSet();
    field(row, "CLI_FZA_ID")->SetAsInteger(frame.CliFzaID);
    field(row, "NRO_FZA")->SetAsInteger(frame.NroFza);
    field(row, "CBTE_ID")->SetAsInteger(-1);
    field(row, "FZA_GRP_ID")->SetAsInteger(frame.FzaGrpID);
    field(row, "FZA_GRUPO")->SetAsString(frame.FzaGrupo);
    setDate(row, "FEC_VENC", frame.FecVenc.value() > 0 ? Variant(frame.FecVenc) : Variant());
    // Zero is a valid amount and is stored as 0; a negative one, such as -1, leaves the column
    // null.
    if (frame.Importe >= Currency())
        field(row, "IMPORTE")->SetAsCurrency(frame.Importe);
    else
        field(row, "IMPORTE")->Clear();
    TMDO& mdo = RequireModule<TMDO>();
    {
        // Set up before opening, so the guarantee dataset is closed even if the opening or a copy
        // throws.
        const auto close = qScopeGuard([&mdo] { mdo.CloseCliFianza(); });
        mdo.OpenCliFianza(frame.CliFzaID);
        const TFBClientDataSet& guarantee = *mdo.tbCliFianzas;
        // If the guarantee brings no record, the descriptive columns keep what they had and the
        // row is still posted.
        if (guarantee.Active() && !guarantee.IsEmpty()) {
            setDate(row, "FECHA_ALTA", field(guarantee, "FECHA_ALTA")->Value());
            setDate(row, "FECHA_BAJA", field(guarantee, "FECHA_BAJA")->Value());
            for (const char* name : {"RZ_SOC", "NRO_DOC", "TIPO", "MARCA", "MODELO", "COLOR", "NRO_DOMINIO",
                                     "NRO_MOTOR", "NRO_CHASIS", "VALOR"})
                field(row, name)->SetValue(field(guarantee, name)->Value());
        }
    }
    // Comes last because the row must be complete before the base class posts it.
    TDataBaseDialog::PostData();
}

#include "moc_uCbteGarantias.cpp"
