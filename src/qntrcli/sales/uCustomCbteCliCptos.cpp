/*
 * Gives a client voucher dialog its concept lines and totals footer, over data sets held by the
 * module that MDC() returns. The constructor builds both grids and the line actions; FormCreate
 * then places the footer grid in a row of its own. BeforeShow opens the header for a new voucher,
 * and each successful line change goes through CptosChanged to bring the totals up to date.
 * PostData stores the note ahead of the inherited save, and AfterShow closes the header and
 * releases the lines link.
 */
#include "qntrcli/sales/uCustomCbteCliCptos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/QntrAssert.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QToolBar>

namespace CustomCbteCliCptosUnit {

// Concept articles only.
constexpr int ConceptGroup = 3;
// The concept dialog takes no class filter and whole quantities.
constexpr int WholeQuantities = 0;

GridColumn cptosColumn(const char* name, const QString& caption = {})
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    return made;
}

} // namespace CustomCbteCliCptosUnit

TdlgCustomCbteCliCptos::TdlgCustomCbteCliCptos(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    using namespace CustomCbteCliCptosUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), mdc.tbCbte);
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());

    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    tsConceptos = new TTabSheet(pcCbteDet, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    auto* lines = new QVBoxLayout(tsConceptos);
    barCbteDet = new QToolBar(tsConceptos);
    barCbteDet->setObjectName(QStringLiteral("barCbteDet"));
    lines->addWidget(barCbteDet);
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), mdc.tbCbteDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), tsConceptos);
    tvCbteDet->SetDataSource(dsCbteDet);
    tvCbteDet->SetColumns({cptosColumn("COD_ART"), cptosColumn("DESCRIPCION"), cptosColumn("CANT"),
                           cptosColumn("PR_NETO", QStringLiteral("Imp. Unit.")), cptosColumn("IMPORTE", QStringLiteral("SubTotal"))});
    tvCbteDet->SetColumnAutoWidth(true);
    lines->addWidget(tvCbteDet, 1);
    // Position 1 puts the tabs second in the client area. Stretch 3, against the 1 that FormCreate
    // gives the footer, grants them three times its share of spare room.
    area->insertWidget(1, pcCbteDet, 3);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({cptosColumn("TEXTO", QStringLiteral("Texto")), cptosColumn("Total", QStringLiteral("Total"))});
    tvCbtePie->SetColumnAutoWidth(true);

    acInsertCptos = ShortcutAction(*this, QStringLiteral("acInsertCptos"), QStringLiteral("Nuevo Concepto"),
                                   QKeySequence(Qt::Key_Insert));
    acInsertCptos->SetHint(QStringLiteral("Agregar un nuevo concepto"));
    acEditCptos = ShortcutAction(*this, QStringLiteral("acEditCptos"), QStringLiteral("Editar concepto"),
                                 QKeySequence(Qt::Key_F2));
    acEditCptos->SetHint(QStringLiteral("Editar el concepto seleccionado"));
    acDelCptos = ShortcutAction(*this, QStringLiteral("acDelCptos"), QStringLiteral("Borrar Concepto"),
                                QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelCptos->SetHint(QStringLiteral("Eliminar el concepto seleccionado"));
    acInsertCptos->SetOnExecute([this](TAction&) { acInsertCptosExecute(); });
    acEditCptos->SetOnExecute([this](TAction&) { acEditCptosExecute(); });
    acDelCptos->SetOnExecute([this](TAction&) { acDelCptosExecute(); });
    acInsertCptos->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(CanInsertCpto()); });
    for (TAction* lineAction : {acEditCptos, acDelCptos})
        lineAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(CanEditCpto()); });
    for (TAction* lineAction : {acInsertCptos, acEditCptos, acDelCptos})
        barCbteDet->addAction(lineAction);
}

TdlgCustomCbteCliCptos::~TdlgCustomCbteCliCptos() = default;

void TdlgCustomCbteCliCptos::FormCreate()
{
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    // The footer's rows beside the values and the note.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* footer = new QWidget(ClientArea());
    footer->setObjectName(QStringLiteral("pnlCbtePie"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    // The inherited footer pages leave this layout before joining the new row, since a widget
    // belongs to one layout at a time. The tabs' index is looked up only after the removal, so the
    // footer lands directly after them.
    area->removeWidget(pcCbteFooter());
    footerLayout->addWidget(pcCbteFooter(), 1);
    footerLayout->addWidget(tvCbtePie);
    area->insertWidget(area->indexOf(pcCbteDet) + 1, footer, 1);
    WireGridMouse(*tvCbteDet);
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // FindField gives null for an absent field, and the format is then skipped. Unit prices show
    // four decimals; the part after the semicolon serves negatives, so -2.5 has its minus after
    // the $ sign.
    if (TField* price = mdc.tbCbteDet->FindField(QStringLiteral("PR_NETO")))
        price->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
    SetFullWorkArea(true);
}

bool TdlgCustomCbteCliCptos::hasLines() const
{
    const TFBClientDataSet* lines = MDC().tbCbteDet;
    return lines->Active() && !lines->IsEmpty();
}

Currency TdlgCustomCbteCliCptos::GetTotalCptos() const
{
    TFBClientDataSet* lines = MDC().tbCbteDet;
    // A closed data set counts as zero, so the total can be asked for before a voucher is open.
    return lines->Active() ? lines->SumField(QStringLiteral("IMPORTE")) : Currency();
}

TDateTime TdlgCustomCbteCliCptos::CptoFecPrecio() const
{
    return DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
}

void TdlgCustomCbteCliCptos::CptosChanged() { UpdateCbtePieTotal(); }

void TdlgCustomCbteCliCptos::AddImporteTotal()
{
    // The footer is found by the name FormCreate gives it, so call this only after FormCreate has
    // run; before that the search finds nothing and the assertion fails. The box is read-only
    // because the amount is worked out from the lines.
    auto* footer = ClientArea()->findChild<QWidget*>(QStringLiteral("pnlCbtePie"));
    QNTR_ASSERT(footer, u"El pie del comprobante no existe."_qs);
    edImporte = BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edImporte"), footer, dsCbte, "IMPORTE");
    edImporte->SetReadOnly(true);
    auto* total = new QVBoxLayout;
    total->addWidget(BoundControls::BuddyLabel(footer, QStringLiteral(" Importe Total :"), edImporte));
    total->addWidget(edImporte);
    total->addStretch();
    qobject_cast<QBoxLayout*>(footer->layout())->addLayout(total);
}

void TdlgCustomCbteCliCptos::UpdateCbtePieTotal()
{
    // The voucher module writes the amount only into a record being edited.
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    MDC().UpdateCbtePieTotal();
}

// ---- lines ------------------------------------------------------------------------

bool TdlgCustomCbteCliCptos::ExecuteCptoDialog(int ArtID)
{
    using namespace CustomCbteCliCptosUnit;
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    // A negative ArtID asks for a new line; zero or above edits. With 25, EditLine runs but is not
    // given the 25: it receives the data set and so depends on its current row.
    if (ArtID < 0)
        return TdlgCbteDetCptos::InsertLine(lines, ConceptGroup, ArtDscrEdit(), WholeQuantities, CptoFecPrecio());
    return TdlgCbteDetCptos::EditLine(lines, ConceptGroup, ArtDscrEdit(), WholeQuantities);
}

void TdlgCustomCbteCliCptos::acInsertCptosExecute()
{
    if (CanInsertCpto() && ExecuteCptoDialog(-1))
        CptosChanged();
}

void TdlgCustomCbteCliCptos::acEditCptosExecute()
{
    if (CanEditCpto() && ExecuteCptoDialog(MDC().tbCbteDet->FieldByName(QStringLiteral("ART_ID"))->AsInteger()))
        CptosChanged();
}

void TdlgCustomCbteCliCptos::acDelCptosExecute()
{
    if (!CanEditCpto())
        return;
    MDC().tbCbteDet->Delete();
    CptosChanged();
}

// ---- a new voucher ------------------------------------------------------------------

void TdlgCustomCbteCliCptos::BeforeShow()
{
    TMDC& mdc = MDC();
    // The callback asks for DataSet() when called instead of keeping a pointer. It captures this
    // dialog, so the link has to be released in AfterShow.
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    mdc.tbCbte->Close();
    // Set between Close and Open, so the header is read with -1 and not with the key of an earlier
    // voucher. The inherited BeforeShow then starts with the header already open.
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    // Lines hang from the header, which must name its definition before the first one.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
}

void TdlgCustomCbteCliCptos::PostData()
{
    // Runs ahead of the inherited post, so that the note is in place when saving starts.
    StoreNota();
    TdlgCustomCbteCli::PostData();
}

void TdlgCustomCbteCliCptos::AfterShow()
{
    // Find can give null; the data set cleanup is then skipped, while the link is still released
    // below. The footer filter is cleared because the data set outlives this dialog, and a filter
    // left on would hide rows from its next user.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbtePie->SetFilter(QString());
        mdc->tbCbtePie->SetFiltered(false);
        mdc->tbCbte->Close();
    }
    m_linesLink.Release();
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCustomCbteCliCptos.cpp"
