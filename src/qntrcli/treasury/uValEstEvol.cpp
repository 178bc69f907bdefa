/*
 * Lists the value-state rules in a read-only grid and marks the one the caller asked for.
 * SetParams takes the rule id, InitForm reads the rows and moves to that rule, and the cell style
 * set in the constructor compares each row with the same id. Declaring and reading the list is
 * shared with TwndValEstEvol through ValueRuleList.
 */
#include "qntrcli/treasury/uValEstEvol.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/treasury/ValueRuleList.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QVBoxLayout>

TdlgValEstEvol::TdlgValEstEvol(QWidget* owner)
    : TBaseDialog(owner)
    , tbVwValEstEvol(CreateComponent<TFBClientDataSet>(QStringLiteral("tbVwValEstEvol")))
    , dsVwValEstEvol(CreateComponent<TDataSource>(QStringLiteral("dsVwValEstEvol")))
    , grdValEstEvol(CreateComponent<GridTableView>(QStringLiteral("grdValEstEvol"), ClientArea()))
    , acExpandir(CreateAction(QStringLiteral("acExpandir"), QStringLiteral("Expandir grupos")))
    , acContraer(CreateAction(QStringLiteral("acContraer"), QStringLiteral("Contraer grupos")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    DeclareValueRuleList(*tbVwValEstEvol, m_shcMDG, *grdValEstEvol);
    dsVwValEstEvol->SetDataSet(tbVwValEstEvol);
    grdValEstEvol->SetDataSource(dsVwValEstEvol);
    // The style looks at m_valEstEvolID when it is called, so it can be set here before SetParams
    // has given the id. With id 12 only the row whose VALESTEVOL_ID is 12 turns white on red; at 0
    // or below no row does.
    grdValEstEvol->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (m_valEstEvolID <= 0 || Row.FieldByName(QStringLiteral("VALESTEVOL_ID"))->AsInteger() != m_valEstEvolID)
            return;
        Style.bold = true;
        Style.textColor = QColor(Qt::white);
        Style.background = QColor(Qt::red);
    });
    acExpandir->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acContraer->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    // Each handler keeps its own copy of expand: true for acExpandir, false for acContraer.
    for (TAction* action : {acExpandir, acContraer})
        action->SetOnExecute([this, expand = action == acExpandir](TAction&) { grdValEstEvol->ExpandAll(expand); });
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdValEstEvol);
    resize(760, 420);
}

void TdlgValEstEvol::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Evolución de Estados de Valores"));
    SetViewOnly(true);
}

void TdlgValEstEvol::SetParams(const Variant& Params)
{
    // A missing or null parameter becomes -1, meaning no rule.
    const Variant id = GetParam(Params, 0, -1);
    m_valEstEvolID = id.isEmptyOrNull() ? -1 : id.toInt();
}

void TdlgValEstEvol::InitForm()
{
    TBaseDialog::InitForm();
    // The rows must be read before Locate can find the rule; if it is not among them, m_valTipoID
    // stays -1.
    ReadValueRuleList(*tbVwValEstEvol, *grdValEstEvol);
    if (m_valEstEvolID > 0 && tbVwValEstEvol->Locate(QStringLiteral("VALESTEVOL_ID"), m_valEstEvolID))
        m_valTipoID = tbVwValEstEvol->FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger();
    btnCancel()->setFocus();
}

void TdlgValEstEvol::FormDestroy()
{
    tbVwValEstEvol->ClearConditions();
    tbVwValEstEvol->Close();
    TBaseDialog::FormDestroy();
}

#include "moc_uValEstEvol.cpp"
