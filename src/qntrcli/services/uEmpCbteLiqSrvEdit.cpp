/*
 * Puts a saved service liquidation's lines in a grid where they are corrected in place or through
 * the concept dialog, and keeps the totals in step. When the lines open, LinesOpened recomputes
 * each one's taxes; later each posted line passes through LinePosted, and EditLine moves on to the
 * next line once the dialog has done its work. The watch m_watch ties these together: it is handed
 * to the concept dialog's helper and suspended while LinePosted works.
 */
#include "qntrcli/services/uEmpCbteLiqSrvEdit.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/ServiceSettlementLines.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridEnterPath.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace EmpCbteLiqSrvEditUnit {

constexpr int SearchSize = 22;

} // namespace EmpCbteLiqSrvEditUnit

TdlgEmpCbteLiqSrvEdit::TdlgEmpCbteLiqSrvEdit(QWidget* owner)
    : TdlgEmpCbteLiqEditBase(*MDC().tbCbteLiqSrv, QStringLiteral("CBTE_LIQ_SERV.CBTE_LIQ_SERV_ID"), owner)
{
    using namespace BoundControls;
    edFecVenc = CreateComponent<TTextEdit>(QStringLiteral("edFecVenc"), ClientArea());
    edFecVenc->SetReadOnly(true);
    edBuscar = CreateComponent<TTextEdit>(QStringLiteral("edBuscar"), ClientArea());
    edBuscar->setMaxLength(EmpCbteLiqSrvEditUnit::SearchSize);
    lyHeader->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Fec. Venc : "), edFecVenc), 2, 2);
    lyHeader->addWidget(edFecVenc, 2, 3);
    lyHeader->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Buscar :"), edBuscar), 3, 0);
    lyHeader->addWidget(edBuscar, 3, 1);
    // FindServicio runs only when there are lines and the trimmed text is not empty, and acEdit
    // only on a hit. Focus goes back to the search box in every case, after the edit too, so the
    // next number can be typed at once.
    QObject::connect(edBuscar, &QLineEdit::returnPressed, this, [this] {
        const QString number = edBuscar->text().trimmed();
        if (hasLines() && !number.isEmpty() && ServiceSettlementLines::FindServicio(number))
            acEdit->Execute();
        edBuscar->setFocus();
    });
    tvCbtesLiqSrv = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqSrv"), ClientArea());
    tvCbtesLiqSrv->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqSrv"), &Lines()));
    WireGridMouse(*tvCbtesLiqSrv);
    SetLinesGrid(*tvCbtesLiqSrv, true);
    lyClient->addWidget(tvCbtesLiqSrv, 1);
    lyClient->addWidget(pcFooter);
}

int TdlgEmpCbteLiqSrvEdit::EditCbte(int CBTE_ID) { return Execute<TdlgEmpCbteLiqSrvEdit>({int(dmEdit), 1, CBTE_ID}); }

void TdlgEmpCbteLiqSrvEdit::FormCreate()
{
    TdlgEmpCbteLiqEditBase::FormCreate();
    // Enter in the search box looks the number up instead of moving on.
    if (KeyControl())
        KeyControl()->Exclude(edBuscar);
}

void TdlgEmpCbteLiqSrvEdit::InitForm()
{
    SetCaption(QStringLiteral("Editar Liquidación de servicios"));
    // With manual VAT an amount changes only in the concept dialog.
    ServiceSettlementLines::SetUpGrid(*tvCbtesLiqSrv, !ParamSys().UsaLiqServIVAManual);
    TdlgEmpCbteLiqEditBase::InitForm();
}

Currency TdlgEmpCbteLiqSrvEdit::LinesTotal() { return ServiceSettlementLines::Total(Lines()); }

bool TdlgEmpCbteLiqSrvEdit::EditLine()
{
    // On false the method leaves at once, so the grid stays on the same line and the caller learns
    // that nothing was edited.
    if (!ServiceSettlementLines::EditLine(m_watch))
        return false;
    // Back in the grid the clerk goes on with the next line's amount, as after Enter.
    tvCbtesLiqSrv->setFocus();
    m_linesPath->Next();
    return true;
}

void TdlgEmpCbteLiqSrvEdit::LinesOpened()
{
    // Copied once as text into a read-only box, which does not follow later changes to the field.
    edFecVenc->setText(MDC().tbCbte->FieldByName(QStringLiteral("FEC_VENC"))->AsString());
    // Each line's tax total and total are not stored: rebuilt from its taxes as kept.
    TFBClientDataSet& lines = Lines();
    // Keeps the grid from following the walk through the lines. The guard returns to the first
    // line before the controls come back on, also when a recalculation raises.
    lines.DisableControls();
    const auto enable = qScopeGuard([&] {
        lines.First();
        lines.EnableControls();
    });
    // CalcLiqSrvImptos is given no line, so the loop has to make each one current before calling
    // it.
    for (lines.First(); !lines.Eof(); lines.Next())
        MDC().CalcLiqSrvImptos(true);
}

void TdlgEmpCbteLiqSrvEdit::LinePosted()
{
    // Posts made while AmountPosted works must not come back here as if the clerk had made them.
    // The totals follow last, because they sum what it leaves in the lines.
    const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
    ServiceSettlementLines::AmountPosted();
    UpdateTotales();
}

#include "moc_uEmpCbteLiqSrvEdit.cpp"
