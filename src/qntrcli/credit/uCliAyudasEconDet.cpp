/*
 * Shows one concept line of an economic aid and gives it the action and the voucher that its
 * credit line sets for the chosen article. EditLinea opens an existing line: it asks Editable
 * first, hands the caller's dataset to the dialog and passes the credit line as parameter 6, which
 * SetParams keeps in LnCredID. When an article is picked, articuloElegido looks up the pair
 * through the shared TMDC module and writes it into the current line of that dataset.
 */
#include "qntrcli/credit/uCliAyudasEconDet.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabBar>
#include <QScopeGuard>

namespace CliAyudasEconDetUnit {

constexpr int ConceptGroup = 3;
constexpr int CapitalClass = 1;
constexpr int TasaClass = 2;

TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

} // namespace CliAyudasEconDetUnit

TdlgCliAyudasEconDet::TdlgCliAyudasEconDet(QWidget* owner)
    : TdlgCustomCbteDet(owner)
{
    using namespace BoundControls;
    using namespace CliAyudasEconDetUnit;
    frmArticulo().SetCaption(QStringLiteral("Concepto :"));
    // A concept line of an aid is priced by its credit line: only its
    // quantity and amount are shown, neither of them typed here.
    auto* boxes = qobject_cast<QFormLayout*>(DetailArea()->layout());
    // setRowVisible hides a box together with its label, so the form closes up without leaving
    // gaps. The boxes still exist for the base class, which goes on holding pointers to them.
    for (QWidget* box : std::initializer_list<QWidget*>{edPrNeto, edTotImptos, edPrFinal, edPorcDtoRgo, edImpDtoRgo,
                                                         edPrFinalDr})
        boxes->setRowVisible(box, false);
    edCant->setEnabled(false);
    edImporte->setEnabled(false);
    if (auto* label = qobject_cast<QLabel*>(boxes->labelForField(edImporte)))
        label->setText(QStringLiteral("Importe :"));

    tsGeneral = new TTabSheet(pcDatos, QStringLiteral("General"));
    tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
    // The new sheet is added behind the pages of the base, so its tab is moved to position 0 to
    // come first.
    pcDatos->tabBar()->moveTab(pcDatos->indexOf(tsGeneral), 0);
    auto* general = new QFormLayout(tsGeneral);
    cbAccion = BoundLookup(*this, QStringLiteral("cbAccion"), tsGeneral, dsDetalle, "ART_ACCION_ID",
                           SourceOf(*this, QStringLiteral("dsArtAcciones"), &list("tbArtAcciones")),
                           QStringLiteral("ART_ACCION_ID"), QStringLiteral("ART_ACCION"));
    // Both lookups are display only: their fields are filled by articuloElegido, not picked by the
    // clerk.
    cbAccion->setEnabled(false);
    general->addRow(QStringLiteral("Acción :"), cbAccion);
    cbCbteDef = BoundLookup(*this, QStringLiteral("cbCbteDef"), tsGeneral, dsDetalle, "CBTEDEF_ID",
                            SourceOf(*this, QStringLiteral("dsCbteDef"), &list("tbCbteDef")),
                            QStringLiteral("CBTEDEF_ID"), QStringLiteral("CBTE_DSCR;CBTE_CLASIF"));
    cbCbteDef->setEnabled(false);
    general->addRow(QStringLiteral("Genera Cbte :"), cbCbteDef);
    pcDatos->setCurrentWidget(tsGeneral);

    OnArticuloChange = [this](IArticleFrame&, int ArtID) { articuloElegido(ArtID); };
}

void TdlgCliAyudasEconDet::FormCreate()
{
    TdlgCustomCbteDet::FormCreate();
    SetCaption(QStringLiteral("Conceptos"));
}

// Item 6 is read here and nowhere else. Without it LnCredID is -1, and articuloElegido then leaves
// the line as it is.
void TdlgCliAyudasEconDet::SetParams(const Variant& Params)
{
    TdlgCustomCbteDet::SetParams(Params);
    LnCredID = GetParam(Params, 6, -1).toInt();
}

// A line whose class is missing or null counts as class 0 and can be edited. Classes 1 and 2 are
// refused, so a class of 3 gives true and a class of 2 gives false. A closed or empty dataset
// gives false.
bool TdlgCliAyudasEconDet::Editable(const TFBClientDataSet& Lines)
{
    using namespace CliAyudasEconDetUnit;
    if (!Lines.Active() || Lines.IsEmpty())
        return false;
    const TField* kind = Lines.FindField(QStringLiteral("ART_CLASIF_ID"));
    const int clasif = kind && !kind->IsNull() ? kind->AsInteger() : 0;
    return clasif != CapitalClass && clasif != TasaClass;
}

int TdlgCliAyudasEconDet::EditLinea(TFBClientDataSet& Lines, int LnCredID)
{
    using namespace CliAyudasEconDetUnit;
    if (!Editable(Lines))
        return 0;
    auto dialog = CreateUnownedForm<TdlgCliAyudasEconDet>();
    dialog->SetDataSet(&Lines);
    // The order of the items is the contract with SetParams: the mode is item 0, the article item
    // 2, the concept group item 3 and the credit line item 6. An item added in the middle would
    // shift the credit line.
    return dialog->ShowWithParamsNoResult({int(dmEdit), 0, Lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger(),
                                           ConceptGroup, 0, QString(), LnCredID});
}

void TdlgCliAyudasEconDet::BeforeShow()
{
    using namespace CliAyudasEconDetUnit;
    // The lists are shared by the module and may already be open. They must be open before
    // RefreshList, which fills the two lookups from them.
    for (const char* name : {"tbArtAcciones", "tbCbteDef"})
        if (!list(name).Active())
            list(name).Open();
    cbAccion->RefreshList();
    cbCbteDef->RefreshList();
    TdlgCustomCbteDet::BeforeShow();
    frmArticulo().SetFilterArtGrpID(ConceptGroup);
    // An existing line keeps its concept; the article can be chosen only in the other modes.
    if (Mode() == dmEdit)
        frmArticulo().SetDisabled(true);
}

// The line takes the action and the voucher its credit line gives the
// concept; a concept the line does not hold changes neither.
void TdlgCliAyudasEconDet::articuloElegido(int ArtID)
{
    if (ArtID <= 0 || LnCredID <= 0)
        return;
    TMDC& mdc = MDC();
    mdc.OpenArtLinea(LnCredID, ArtID);
    // The lookup is closed on every way out, the early return included. The values must therefore
    // be copied before the function ends, since found refers to the module's own dataset.
    const auto close = qScopeGuard([&mdc] { mdc.CloseArtLinea(); });
    const TFBClientDataSet& found = *mdc.tbArtLinea;
    if (!found.Active() || found.IsEmpty())
        return;
    TFBClientDataSet& line = *DataSet();
    // A line already in insert or edit state is left in it, and only a browsing one is put into
    // edit.
    if (!line.IsEditing())
        line.Edit();
    for (const char* name : {"CBTEDEF_ID", "ART_ACCION_ID"})
        line.FieldByName(QLatin1String(name))->SetValue(found.FieldByName(QLatin1String(name))->Value());
}

#include "moc_uCliAyudasEconDet.cpp"
