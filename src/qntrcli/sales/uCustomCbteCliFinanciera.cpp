/*
 * Builds the concept-line grid of a client voucher and works on the lines and footer held by the
 * shared voucher module, MDC(). RecalcPie recomputes the footer from the lines, their taxes and
 * the discounts, then stores GetImporte in IMPORTE. Saving goes through PostData, which refuses a
 * voucher without lines before the base posts, and ApplyData, which prints once the base has
 * applied.
 */
#include "qntrcli/sales/uCustomCbteCliFinanciera.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/sales/uCliCbteDetCptos.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace CustomCbteCliFinancieraUnit {

// Concept articles only, moved from no deposit.
constexpr int ConceptGroup = 3;
constexpr int NoDeposit = -1;
const QString PriceFormat = QStringLiteral("$ ,0.0000;$-,0.0000");

GridColumn lineColumn(const char* name, const QString& caption = {}, bool visible = true)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.visible = visible;
    return made;
}

} // namespace CustomCbteCliFinancieraUnit

TdlgCustomCbteCliFinanciera::TdlgCustomCbteCliFinanciera(QWidget* owner)
    : TdlgCustomCbteCliCptos(owner)
{
    using namespace CustomCbteCliFinancieraUnit;
    tvCbteDet->SetColumns({lineColumn("COD_ART"), lineColumn("DESCRIPCION"), lineColumn("CANT"),
                           lineColumn("PR_NETO", QStringLiteral("Imp. Unit. Neto")),
                           lineColumn("PR_FINAL", QStringLiteral("Imp. Unit. Final")),
                           lineColumn("IMPORTE", QStringLiteral("SubTotal")),
                           lineColumn("PORC_DTO_RGO", QStringLiteral("Porc. Dto/Rgo"), false),
                           lineColumn("IMP_DTO_RGO", QStringLiteral("Imp. Dto/Rgo"), false),
                           lineColumn("PR_NETO_DR", {}, false), lineColumn("PR_FINAL_DR", {}, false)});
}

void TdlgCustomCbteCliFinanciera::FormCreate()
{
    TdlgCustomCbteCliCptos::FormCreate();
    // The format is set on the fields of the shared line dataset, not on the grid's columns; a
    // price field the dataset lacks is skipped.
    for (const QString& price : {QStringLiteral("PR_NETO"), QStringLiteral("PR_FINAL")})
        if (TField* field = MDC().tbCbteDet->FindField(price))
            field->SetDisplayFormat(CustomCbteCliFinancieraUnit::PriceFormat);
}

Currency TdlgCustomCbteCliFinanciera::GetPercepcion() const
{
    // Without FPercepIIBB the footer is not read at all, so a tax amount standing there does not
    // reach the total.
    return FPercepIIBB ? GetImptoMontoOrden1(*MDC().tbCbtePie) : Currency();
}

Currency TdlgCustomCbteCliFinanciera::GetImporte() const { return GetTotalConceptos() + GetPercepcion(); }

void TdlgCustomCbteCliFinanciera::RecalcPie()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    // The assignment to IMPORTE needs the voucher in edit state; one already being inserted or
    // edited is left in its state.
    if (!cbte.IsEditing())
        cbte.Edit();
    // Must come before GetImporte, which reads the perception from the footer. Lines of 1000.00
    // with a perception of 30.00 store 1030.00; in the reverse order the perception of the
    // previous footer would be added.
    CalcCbtePie(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, *mdc.tbCbteDtoRgo, GetCantDec(), FPercepIIBB, false, false);
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(GetImporte());
}

TDateTime TdlgCustomCbteCliFinanciera::fecEmision() const
{
    const TFBClientDataSet* cbte = MDC().tbCbte;
    // A closed dataset, a missing field and a null date all end as the empty date, so callers have
    // a single case to test.
    const TField* issued = cbte->Active() ? cbte->FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    return issued && !issued->IsNull() ? issued->AsDateTime() : TDateTime();
}

int TdlgCustomCbteCliFinanciera::ctaID() const { return frmCta && frmCta->CtaID() > 0 ? frmCta->CtaID() : 0; }

bool TdlgCustomCbteCliFinanciera::ExecuteCptoDialog(int ArtID)
{
    using namespace CustomCbteCliFinancieraUnit;
    auto dialog = CreateUnownedForm<TdlgCliCbteDetCptos>();
    dialog->SetDataSet(MDC().tbCbteDet);
    if (ArtID < 0)
        return dialog->ExecuteInsert(ConceptGroup, NoDeposit, ArtDscrEdit(), GetCantDec(), GetMetCalcId(),
                                     CptoFecPrecio()) == mrOk;
    // Only a new line is given CptoFecPrecio; an edit passes no price date. Any result other than
    // mrOk counts as not accepted.
    return dialog->ExecuteEdit(ArtID, ConceptGroup, NoDeposit, ArtDscrEdit(), GetCantDec(), GetMetCalcId()) == mrOk;
}

void TdlgCustomCbteCliFinanciera::CheckBeforeConfirm()
{
    if (!hasLines())
        RaiseCliError(QStringLiteral("Debe cargar al menos un concepto para generar el comprobante."));
}

void TdlgCustomCbteCliFinanciera::PostData()
{
    CheckBeforeConfirm();
    TdlgCustomCbteCliCptos::PostData();
}

void TdlgCustomCbteCliFinanciera::ApplyData(bool& Handled)
{
    TdlgCustomCbteCliCptos::ApplyData(Handled);
    // Reached only when the base returns normally: an exception while applying skips the printing.
    PrintSavedCbte(CbteID());
}

#include "moc_uCustomCbteCliFinanciera.cpp"
