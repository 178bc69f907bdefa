/*
 * Builds the controls that several loan dialogs share and binds them to datasets of the data
 * modules, so a change made through one control shows in the others on the same dataset. New
 * pages, grids and actions are handed back through references to the dialog's own pointers.
 * CreatePages has to run before CreateGuaranteeActions when its guarantees page is the one passed,
 * because the actions keep that page pointer to decide whether they are enabled.
 */
#include "qntrcli/credit/AidDialogParts.h"

#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/credit/uCbteGarantias.h"
#include "qntrcli/credit/uCtaInfo.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QKeySequence>

namespace AidDialogParts {

TLookupComboBox* ClientAgreements(TForm& Form, const QString& Name, QWidget* Parent)
{
    auto* box = Form.CreateComponent<TLookupComboBox>(Name, Parent);
    box->SetListSource(BoundControls::SourceOf(Form, QStringLiteral("dsCliConvenio"),
                                               RequireModule<TMDL>().List(QStringLiteral("tbCliConvenio"))));
    box->SetKeyFieldNames(QStringLiteral("CONV_ID"));
    box->SetListFieldNames(QStringLiteral("CONV_DSCR"));
    box->SetClearKey(Qt::Key_Delete);
    return box;
}

void CreateConceptsPage(TForm& Form, TPageControl& PageControl, const QString& GridName, TTabSheet*& Page,
                        GridTableView*& Grid)
{
    // The display formats below go on the fields of this shared dataset, not on the grid. The
    // fields must already exist when this runs: one that is not found is skipped and keeps its
    // format.
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    Page = new TTabSheet(&PageControl, QStringLiteral("Conceptos"));
    Page->setObjectName(QStringLiteral("tsConceptos"));
    Grid = Form.CreateComponent<GridTableView>(GridName, Page);
    Grid->SetDataSource(BoundControls::SourceOf(Form, QStringLiteral("dsCbteDet"), &lines));
    Grid->SetColumns(AidConceptColumns());
    // A concept's net and taxes are amounts of the loan, read as its total is.
    for (const char* amount : {"PR_NETO", "TOT_IMPTOS"})
        if (TField* field = lines.FindField(QLatin1String(amount)))
            field->SetDisplayFormat(QStringLiteral("#,##0.00;-#,##0.00"));
    Grid->SetFooterVisible(true);
    (new QVBoxLayout(Page))->addWidget(Grid);
}

void CreatePages(TForm& Form, TPageControl& PageControl, const QString& ConceptsGrid, const QString& TaxesCaption,
                 QWidget* FooterParent, const Pages& Into)
{
    using BoundControls::SourceOf;
    TMDC& mdc = MDC();
    CreateConceptsPage(Form, PageControl, ConceptsGrid, Into.tsConceptos, Into.conceptos);

    Into.tsImpuestos = new TTabSheet(&PageControl, TaxesCaption);
    Into.tsImpuestos->setObjectName(QStringLiteral("tsImpuestos"));
    // The page is left empty here; the dialog gets its pointer through Into and can fill and show
    // it.
    Into.tsImpuestos->SetTabVisible(false);

    Into.tsGarantias = new TTabSheet(&PageControl, QStringLiteral("Garantías"));
    Into.tsGarantias->setObjectName(QStringLiteral("tsGarantias"));
    Into.tvGtias = Form.CreateComponent<GridTableView>(QStringLiteral("tvGtias"), Into.tsGarantias);
    Into.tvGtias->SetDataSource(SourceOf(Form, QStringLiteral("dsCbteGtias"), mdc.tbCbteGtias));
    Into.tvGtias->SetColumns(AidGuaranteeColumns());
    (new QVBoxLayout(Into.tsGarantias))->addWidget(Into.tvGtias);
    // Lettered: the footer's pages take the digits.
    SetTabCaptionNumbers(&PageControl, 1);

    // Unlike the page grids, this one gets no layout here, so the caller has to place it within
    // FooterParent.
    Into.tvCbtePie = Form.CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), FooterParent);
    Into.tvCbtePie->SetDataSource(SourceOf(Form, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    Into.tvCbtePie->SetColumns(AidPieColumns());
}

void CreateGuaranteeActions(TForm& Form, const TPageControl& PageControl, const TTabSheet* Page,
                            std::function<int()> CliID, TAction*& Insert, TAction*& Delete)
{
    using BoundControls::ShortcutAction;
    // Holds the page control by reference and the page by pointer: both must outlive the actions.
    // Page must be created beforehand, since a null pointer copied here stays null.
    const auto onPage = [&PageControl, Page] { return PageControl.ActivePage() == Page; };
    Insert = ShortcutAction(Form, QStringLiteral("acInsert"), QStringLiteral("Agregar garantía"),
                            QKeySequence(Qt::Key_Insert));
    // CliID is called at each execution, not now, so the guarantee goes to the member chosen at
    // that moment.
    Insert->SetOnExecute([CliID = std::move(CliID)](TAction&) { InsertGuarantee(CliID()); });
    Insert->SetOnUpdate([onPage](TAction& Sender) { Sender.SetEnabled(onPage()); });
    Delete = ShortcutAction(Form, QStringLiteral("acDelete"), QStringLiteral("Quitar garantía"),
                            QKeySequence(Qt::Key_Delete));
    Delete->SetOnExecute([](TAction&) {
        TFBClientDataSet& guarantees = *MDC().tbCbteGtias;
        // Tested again although the update handler disables the action, because the dataset may
        // have closed or emptied since the last update.
        if (guarantees.Active() && !guarantees.IsEmpty())
            guarantees.Delete();
    });
    Delete->SetOnUpdate([onPage](TAction& Sender) {
        const TFBClientDataSet& guarantees = *MDC().tbCbteGtias;
        // Delete is also the clear key of the agreements box, so the action is enabled only while
        // the guarantees page is active and has a row to remove.
        Sender.SetEnabled(onPage() && guarantees.Active() && !guarantees.IsEmpty());
    });
}

void InsertGuarantee(int CliID)
{
    // Zero and negative ids both count as no member, and the dialog is then not opened.
    if (CliID <= 0) {
        MsgWarning(QStringLiteral("Primero debe seleccionar el socio."));
        return;
    }
    Execute<TdlgCbteGarantias>({1, 0, CliID});
}

void ShowAccountInfo(TfrmCtaInfo& Info, int CtaID, const TFBClientDataSet* Voucher)
{
    // Cleared before the checks, so that an early return leaves no data of the previous account.
    Info.Clear();
    if (CtaID <= 0 || !Voucher || !Voucher->Active())
        return;
    Info.CtaID = CtaID;
    // The column must exist, since the result is used without a null test. With a null issue date,
    // Fecha keeps whatever Clear left in it.
    if (const TField* emision = Voucher->FieldByName(QStringLiteral("FEC_EMISION")); !emision->IsNull())
        Info.Fecha = emision->AsDateTime();
    Info.Refresh();
}

} // namespace AidDialogParts
