/*
 * Issues a client note that has to point at one earlier voucher. A page added to the footer shows
 * that voucher, and two datasets move together behind it: one row for display and one that records
 * the relation. A client must be chosen before a voucher can be picked; the pick reaches
 * SetCbteRel, which replaces both rows, and saving a note with lines is refused while the display
 * row is absent. A change in the concepts recalculates the footer first and the due dates after
 * it.
 */
#include "qntrcli/sales/uCliCbteFCE.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uSelectCbtes.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QToolBar>

namespace CliCbteFCEUnit {

constexpr int ClientsBzoId = 1;
// The process whose configuration names the vouchers a note may refer to.
constexpr int FCEProcess = 144;

TField* fieldOf(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

QString textOf(const TClientDataSet& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name))->AsString();
}

GridColumn relColumn(const char* name)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    return made;
}

// The related voucher's list of a new note: empty.
void reopenCbteRelList(TMDC& mdc)
{
    TFBClientDataSet& related = *mdc.tbCbteDetCbteRel;
    related.Close();
    related.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    related.Open();
}

} // namespace CliCbteFCEUnit

TdlgCliCbteFCE::TdlgCliCbteFCE(QWidget* owner)
    : TdlgCustomCbteCliFinanciera(owner)
{
    using namespace CliCbteFCEUnit;
    using namespace BoundControls;
    // Made in the constructor because FormCreate puts the action on the page's toolbar.
    acInsertCbte = ShortcutAction(*this, QStringLiteral("acInsertCbte"), QStringLiteral("Agregar comprobante"),
                                  QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acInsertCbte->SetHint(QStringLiteral("Agregar un nuevo comprobante"));
    acInsertCbte->SetOnExecute([this](TAction&) { acInsertCbteExecute(); });
    acInsertCbte->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hasCliente()); });
}

void TdlgCliCbteFCE::FormCreate()
{
    using namespace CliCbteFCEUnit;
    using namespace BoundControls;
    TdlgCustomCbteCliFinanciera::FormCreate();
    AddImporteTotal();
    // The related voucher's page joins the footer's pages, which the base made.
    TMDC& mdc = MDC();
    tsCbteRel = new TTabSheet(pcCbteFooter(), QStringLiteral("Comprobante relacionado"));
    tsCbteRel->setObjectName(QStringLiteral("tsCbteRel"));
    auto* page = new QVBoxLayout(tsCbteRel);
    barCbteRel = new QToolBar(tsCbteRel);
    barCbteRel->setObjectName(QStringLiteral("barCbteRel"));
    page->addWidget(barCbteRel);
    dsCbteDetCbteRel = SourceOf(*this, QStringLiteral("dsCbteDetCbteRel"), mdc.tbCbteDetCbteRel);
    tvCbteRel = CreateComponent<GridTableView>(QStringLiteral("tvCbteRel"), tsCbteRel);
    tvCbteRel->SetDataSource(dsCbteDetCbteRel);
    tvCbteRel->SetColumns({relColumn("CBTE_ID"), relColumn("FEC_EMISION"), relColumn("CBTE_DSCR"),
                           relColumn("CBTE_PTOVTA"), relColumn("CBTE_NRO"), relColumn("CBTE_LETRA"),
                           relColumn("IMPORTE"), relColumn("RZ_SOC")});
    page->addWidget(tvCbteRel, 1);
    // The dataset is asked for again at each use of the grid, and a closed or empty list opens
    // nothing, since there is no row to take the voucher from.
    WireGridMouse(*tvCbteRel, [this] {
        TFBClientDataSet& related = *MDC().tbCbteDetCbteRel;
        if (related.Active() && !related.IsEmpty())
            ShowCbteFromDataSet(related);
    });
    barCbteRel->addAction(acInsertCbte);
    // The totals page has nothing to show here: the footer grid holds them.
    pcCbteFooter()->Pages().value(0)->SetTabVisible(false);
    SetTabCaptionNumbers(pcCbteFooter(), 0);
    pcCbteFooter()->setCurrentWidget(tsCbteRel);
}

bool TdlgCliCbteFCE::hasCliente() const
{
    return frmCliente->CliID() > 0;
}

bool TdlgCliCbteFCE::CanInsertCpto() const
{
    return hasCliente();
}

void TdlgCliCbteFCE::BeforeShow()
{
    using namespace CliCbteFCEUnit;
    if (frmCta)
        frmCta->SetReadOnly(true);
    // A pick left from an earlier showing must not count for the new note.
    CbteRelID = 0;
    TdlgCustomCbteCliFinanciera::BeforeShow();
    TFBClientDataSet& cbte = *DataSet();
    TField* venc = fieldOf(cbte, "FEC_VENC");
    // Decided before the default below is filled in: a date that was already there locks the box,
    // while a defaulted one can still be changed by the clerk.
    edFecVencimiento->setEnabled(venc->IsNull());
    if (venc->IsNull()) {
        if (!cbte.IsEditing())
            cbte.Edit();
        // One month after issue: a note issued on 10 March falls due on 10 April.
        venc->SetAsDateTime(fieldOf(cbte, "FEC_EMISION")->AsDateTime().addMonths(1));
    }
    reopenCbteRelList(MDC());
}

void TdlgCliCbteFCE::acInsertCbteExecute()
{
    using namespace CliCbteFCEUnit;
    // The action is disabled without a client, but this method is public and can be called
    // directly, so it tests again.
    if (!hasCliente())
        return;
    Variant picked;
    auto dialog = CreateUnownedForm<TdlgSelectCbtes>();
    // The selector gets the business, the client and the process in this order, and gives back an
    // array whose first element is the voucher's id. Cancelling leaves the earlier pick as it was.
    if (dialog->ShowWithParams({ClientsBzoId, frmCliente->CliID(), FCEProcess}, picked) != mrOk)
        return;
    CbteRelID = picked[0].toInt();
    SetCbteRel(CbteRelID);
    tvCbteDet->setFocus();
}

void TdlgCliCbteFCE::SetCbteRel(int CbteID)
{
    using namespace CliCbteFCEUnit;
    // Tested before anything is deleted, so an id of 0 or less keeps the present relation.
    if (CbteID <= 0)
        return;
    TMDC& mdc = MDC();
    TFBClientDataSet& shown = *mdc.tbCbteDetCbteRel;
    TFBClientDataSet& relations = *mdc.tbCbteCbte;
    // A note refers to one voucher: the last pick replaces the one before.
    shown.DeleteAll();
    relations.DeleteAll();
    // When no header comes back the display list stays empty, and PostData takes that as no
    // related voucher.
    const Variant packet = mdc.GetCbteAsocData(CbteID);
    TClientDataSet header;
    if (!packet.isEmptyOrNull())
        header.SetData(packet);
    if (header.Active() && !header.IsEmpty()) {
        shown.Append();
        fieldOf(shown, "CBTE_ID")->SetAsInteger(CbteID);
        // A column the header does not bring is skipped and stays unset in the new row; the others
        // are copied value by value under the same name.
        for (const char* name : {"CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION", "IMPORTE", "CBTE_DSCR",
                                 "RZ_SOC", "CBTE_CLASIF", "BZO_ID", "CBTETIPO_ID", "CBTEDEF_ID"})
            if (const TField* source = header.FindField(QString::fromLatin1(name)))
                fieldOf(shown, name)->SetValue(source->Value());
        // With description Nota, class A, point of sale 5 and number 120 the label reads "Nota - A
        // 5-120". The four texts go into one arg call, so a percent sign inside a description is
        // not taken for a placeholder.
        if (TField* label = shown.FindField(QStringLiteral("CbteDscr")))
            label->SetAsString(QStringLiteral("%1 - %2 %3-%4")
                                   .arg(textOf(header, "CBTE_DSCR"), textOf(header, "CBTE_CLASIF"),
                                        textOf(header, "CBTE_PTOVTA"), textOf(header, "CBTE_NRO")));
        shown.Post();
    }
    // This row is the relation itself, held by the voucher's id; the one above feeds the grid and
    // the check made in PostData.
    relations.Append();
    fieldOf(relations, "CBTE_REL_ID")->SetAsInteger(CbteID);
    fieldOf(relations, "CBTE_EST_ID")->SetAsInteger(1);
    fieldOf(relations, "CBTEREL_CLASIF_ID")->SetAsInteger(1);
    fieldOf(relations, "CBTE_ORIG")->SetAsString(QStringLiteral("N"));
    relations.Post();
}

void TdlgCliCbteFCE::RecalcTotales()
{
    // Runs through CptosChanged whenever the concepts change; the due dates are counted from the
    // issue date.
    RecalcPie();
    RecalcVencimientos(DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
}

void TdlgCliCbteFCE::PostData()
{
    using namespace CliCbteFCEUnit;
    TMDC& mdc = MDC();
    // Without concepts the base refuses first.
    if (hasLines() && (!mdc.tbCbteDetCbteRel->Active() || mdc.tbCbteDetCbteRel->IsEmpty()))
        RaiseCliError(QStringLiteral("Debe cargar un comprobante relacionado."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Nothing of the note is settled yet, so its balance equals its amount: a note of 1210.00 is
    // saved with a balance of 1210.00. Both fields are filled before the base goes on with the
    // posting.
    fieldOf(cbte, "SALDO")->SetAsCurrency(fieldOf(cbte, "IMPORTE")->AsCurrency());
    fieldOf(cbte, "FEC_IMPUT")->SetValue(fieldOf(cbte, "FEC_EMISION")->Value());
    TdlgCustomCbteCliFinanciera::PostData();
}

void TdlgCliCbteFCE::AfterShow()
{
    // Find may give null, and closing the form is no reason to require the module, so the list is
    // closed just when the module is there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbteDetCbteRel->Close();
    TdlgCustomCbteCliFinanciera::AfterShow();
}

#include "moc_uCliCbteFCE.cpp"
