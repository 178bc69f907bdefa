/*
 * Runs the dialog for a bank statement whose lines are edited in a grid and kept in the shared
 * dataset MDC().tbCbteDet. The actions add, change or delete a line there, and each change
 * rebuilds the footer from the column sums. Saving checks that there are lines, that their dates
 * fit the issue date, that no line has both amounts and that the total is positive, then sets the
 * voucher's amount and calls the base PostData. Only after that are the derived columns of each
 * line filled from its debit or credit.
 */
#include "qntrcli/treasury/uBcoCbteResCta.h"

#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uBcoCbteResCtaDet.h"
#include "qntrcli/treasury/uCbtePieDebCred.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>

namespace BcoCbteResCtaUnit {

// Written to CTAMOV_OPER_ID by setLineAmounts: a line with a positive ING gets Credit, any other
// line gets Debit.
constexpr int Credit = 1;
constexpr int Debit = 2;

Currency amount(TClientDataSet& line, const char* name)
{
    return line.FieldByName(QString::fromLatin1(name))->AsCurrency();
}

} // namespace BcoCbteResCtaUnit

TdlgBcoCbteResCta::TdlgBcoCbteResCta(QWidget* owner)
    : TdlgBcoCbteCta(owner)
{
    using namespace BcoCbteResCtaUnit;
    using namespace BoundControls;
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), MDC().tbCbteDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), ClientArea());
    tvCbteDet->SetDataSource(dsCbteDet);
    tvCbteDet->SetColumns(CaptionedColumns(
        {{"FECHA", "Fecha"}, {"DESCRIPCION", "Descripción"}, {"EGR", "Débitos"}, {"ING", "Créditos"}}));
    // Index 1 puts the grid second in the base dialog's layout, with a stretch of 3. The cast
    // relies on the base class having given the client area a QBoxLayout.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, tvCbteDet, 3);
    acInsCpto = ShortcutAction(*this, QStringLiteral("acInsCpto"), QStringLiteral("Agregar concepto"),
                               QKeySequence(Qt::Key_Insert));
    acEditCpto = ShortcutAction(*this, QStringLiteral("acEditCpto"), QStringLiteral("Modificar concepto"),
                                QKeySequence(Qt::Key_F2));
    acDelCpto = ShortcutAction(*this, QStringLiteral("acDelCpto"), QStringLiteral("Eliminar concepto"),
                               QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsCpto->SetOnExecute([this](TAction&) { InsertCpto(); });
    acEditCpto->SetOnExecute([this](TAction&) { EditCpto(); });
    acDelCpto->SetOnExecute([this](TAction&) { DeleteCpto(); });
    // Editing and deleting act on the current line, so both actions are disabled while the dataset
    // has none. Inserting stays available.
    for (TAction* action : {acEditCpto, acDelCpto})
        action->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(!MDC().tbCbteDet->IsEmpty()); });
}

void TdlgBcoCbteResCta::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    FillWorkAreaWithRows();
}

void TdlgBcoCbteResCta::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    const VariantArray& items = Params.array();
    // The third item carries the process id; a shorter array leaves it at -1.
    PrcID = items.size() > 2 ? items[2].toInt() : -1;
}

void TdlgBcoCbteResCta::InsertCpto()
{
    // The voucher's issue date goes along with the request, and the footer is rebuilt only when
    // the line dialog closes with mrOk, as a cancelled one leaves the sums as they were.
    if (TdlgBcoCbteResCtaDet::InsertConcepto(ArtDscrEdit(),
                                             DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime())
        == mrOk)
        BuildCbtePie();
}

void TdlgBcoCbteResCta::EditCpto()
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    // The line to edit is the one under the cursor; its ART_ID lets the dialog show the concept
    // already chosen.
    if (TdlgBcoCbteResCtaDet::EditConcepto(lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger(), ArtDscrEdit())
        == mrOk)
        BuildCbtePie();
}

void TdlgBcoCbteResCta::DeleteCpto()
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (lines.IsEmpty())
        return;
    lines.Delete();
    BuildCbtePie();
}

void TdlgBcoCbteResCta::BuildCbtePie()
{
    TMDC& mdc = MDC();
    // The sums are taken afresh from all the lines, so this must run after any change to EGR or
    // ING.
    SetCbtePieDebCred(*mdc.tbCbtePie, mdc.tbCbteDet->SumField(QStringLiteral("EGR")),
                      mdc.tbCbteDet->SumField(QStringLiteral("ING")));
}

// Requires each line to fall in the month and year of issue. The loop moves the shared cursor, so
// the bookmark is restored both at the end and before each error, which leaves the clerk on the
// line he had selected.
void TdlgBcoCbteResCta::checkLineDates()
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    const TDateTime issued = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    const auto keep = lines.GetBookmark();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const TDateTime day = lines.FieldByName(QStringLiteral("FECHA"))->AsDateTime();
        const QString line = QStringLiteral("%1 - %2").arg(lines.FieldByName(QStringLiteral("FECHA"))->AsString(),
                                                           lines.FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
        // Any different month is refused, earlier or later. Months are compared without the year:
        // for an issue date of 15/03/2024, a line of 03/03/2023 passes here and is stopped by the
        // year test below.
        if (day.month() != issued.month()) {
            lines.GotoBookmark(keep);
            RaiseCliError(
                QStringLiteral("No se puede cargar un mov. con mes anterior a la fecha de emisión del cbte.\r\n") + line);
        }
        if (day.year() != issued.year()) {
            lines.GotoBookmark(keep);
            RaiseCliError(
                QStringLiteral("No se puede cargar un mov. con año anterior a la fecha de emisión del cbte.\r\n") + line);
        }
    }
    if (lines.BookmarkValid(keep))
        lines.GotoBookmark(keep);
}

// Derives the stored columns of each line from its one amount. With EGR 150 and ING 0 the line
// gets 150 in IMPORTE and the four price fields, and operation 2; with ING 80 and EGR 0 it gets 80
// and operation 1. The value itself carries no sign, so the operation is what tells a credit from
// a debit.
void TdlgBcoCbteResCta::setLineAmounts()
{
    using namespace BcoCbteResCtaUnit;
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        const Currency credit = amount(lines, "ING");
        const Currency debit = amount(lines, "EGR");
        if (credit > Currency() && debit > Currency())
            RaiseCliError(QStringLiteral("Debe ingresar un importe para Débito o Crédito pero no ambos."));
        lines.Edit();
        const Currency value = credit > Currency() ? credit : debit;
        lines.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(value);
        lines.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetAsInteger(credit > Currency() ? Credit : Debit);
        for (const char* name : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR"})
            lines.FieldByName(QString::fromLatin1(name))->SetAsCurrency(value);
        lines.Post();
    }
}

void TdlgBcoCbteResCta::PostData()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    if (lines.IsEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar al menos un concepto al resumen de cuenta."));
    checkLineDates();
    // Both amounts on one line are refused before anything is written.
    for (lines.First(); !lines.Eof(); lines.Next())
        if (lines.FieldByName(QStringLiteral("ING"))->AsCurrency() > Currency()
            && lines.FieldByName(QStringLiteral("EGR"))->AsCurrency() > Currency())
            RaiseCliError(QStringLiteral("Debe ingresar un importe para Débito o Crédito pero no ambos."));
    // Debits of 500 and credits of 120 give 380. Equal sums give 0, which is refused just as a
    // negative total is.
    const Currency total = lines.SumField(QStringLiteral("EGR")) - lines.SumField(QStringLiteral("ING"));
    // A statement whose credits outweigh its debits would be stored with a
    // negative amount.
    if (total <= Currency())
        RaiseCliError(QStringLiteral("El total del resumen debe ser mayor que 0."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The amount is set before the base PostData runs, so the voucher already holds its total when
    // it is posted.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    CheckArtFecBaja(&lines, QString());
    TdlgBcoCbteCta::PostData();
    setLineAmounts();
    BuildCbtePie();
}

#include "moc_uBcoCbteResCta.cpp"
