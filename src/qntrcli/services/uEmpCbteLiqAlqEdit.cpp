/*
 * Adds the rental lines to the shared dialog for editing a saved liquidation. The constructor
 * passes the base the lines dataset and its order field, then builds and registers the grid; the
 * overrides supply the total and the line editor. Loading, checking and saving stay in the base,
 * which calls these overrides back.
 */
#include "qntrcli/services/uEmpCbteLiqAlqEdit.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/RentSettlementLines.h"
#include "qntrcli/services/uEmpCbteLiqAlqDet.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QVBoxLayout>

TdlgEmpCbteLiqAlqEdit::TdlgEmpCbteLiqAlqEdit(QWidget* owner)
    : TdlgEmpCbteLiqEditBase(*MDC().tbCbteLiqAlq, QStringLiteral("CBTE_LIQ_ALQ.CBTE_LIQ_ALQ_ID"), owner)
{
    using namespace BoundControls;
    tvCbtesLiqAlq = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqAlq"), ClientArea());
    tvCbtesLiqAlq->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqAlq"), &Lines()));
    RentSettlementLines::SetUpGrid(*tvCbtesLiqAlq);
    WireGridMouse(*tvCbtesLiqAlq);
    // The base reads this registration in FormCreate, so it belongs in the constructor; false is
    // the edit-on-entering setting.
    SetLinesGrid(*tvCbtesLiqAlq, false);
    lyClient->addWidget(tvCbtesLiqAlq, 1);
    lyClient->addWidget(pcFooter);
}

int TdlgEmpCbteLiqAlqEdit::EditCbte(int CBTE_ID) { return Execute<TdlgEmpCbteLiqAlqEdit>({int(dmEdit), 1, CBTE_ID}); }

void TdlgEmpCbteLiqAlqEdit::InitForm()
{
    SetCaption(QStringLiteral("Liquidación de alquileres"));
    TdlgEmpCbteLiqEditBase::InitForm();
}

Currency TdlgEmpCbteLiqAlqEdit::LinesTotal() { return RentSettlementLines::Total(Lines()); }

// Only mrOk makes the base recompute the totals.
bool TdlgEmpCbteLiqAlqEdit::EditLine() { return TdlgEmpCbteLiqAlqDet::EditConcepto() == mrOk; }

#include "moc_uEmpCbteLiqAlqEdit.cpp"
