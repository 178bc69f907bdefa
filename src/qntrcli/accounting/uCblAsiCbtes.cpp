/*
 * Searches vouchers that have no accounting entry yet, lets the user tick some and returns their
 * IDs. InitForm opens the filter; Buscar turns its values and the checkbox into conditions and
 * loads tbCbtes, which the grid shows and where SELEC holds the ticks. GetResult then walks that
 * dataset, so it has to run before AfterShow closes it, or its list comes back empty.
 */
#include "qntrcli/accounting/uCblAsiCbtes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/accounting/CblCbtesFilter.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

namespace CblAsiCbtesUnit {

constexpr quint8 OpEqual = 1;

GridColumn column(const char* name, const char* caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = QString::fromUtf8(caption);
    return made;
}

} // namespace CblAsiCbtesUnit

TdlgCblAsiCbtes::TdlgCblAsiCbtes(QWidget* owner)
    : TBaseDialog(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsCbtes(BoundControls::SourceOf(*this, QStringLiteral("dsCbtes"), tbCbtes))
    , acBuscar(CreateAction(QStringLiteral("acBuscar"), QStringLiteral("Buscar")))
    , acReiniciar(CreateAction(QStringLiteral("acReiniciar"), QStringLiteral("Reiniciar")))
    , m_shcMDB(MD().SharedConnectionParent(), QStringLiteral("rdmMDB"))
{
    using namespace CblAsiCbtesUnit;
    tbCbtes->SetRemoteServer(&m_shcMDB);
    tbCbtes->SetProviderName(QStringLiteral("prCbtesCblSelec"));
    tbCbtes->SetFetchOnDemand(false);
    DeclareCbtesCblFields(*tbCbtes, true);

    auto* layout = new QVBoxLayout(ClientArea());
    auto* filters = new QHBoxLayout();
    frFiltro = new TCblCbtesFilter(ClientArea(), {QStringLiteral("FEC_EMISION"), QStringLiteral("FEC_VENC"),
                                                  QStringLiteral("FEC_IMPUT"), QStringLiteral("FEC_CBL"),
                                                  QStringLiteral("FEC_ALTA")});
    filters->addWidget(frFiltro);
    auto* buttons = new QVBoxLayout();
    chkExcluir = CreateComponent<TCheckBox>(QStringLiteral("chkExcluir"), ClientArea());
    chkExcluir->setText(QStringLiteral(" Excluir cbtes. que no generan asiento"));
    buttons->addWidget(chkExcluir);
    // The buttons follow their actions, so the shortcuts and handlers set further down work
    // through them too.
    for (TAction* action : {acBuscar, acReiniciar}) {
        auto* button = new QToolButton(ClientArea());
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    filters->addLayout(buttons);
    layout->addLayout(filters);
    grdCbtes = CreateComponent<GridTableView>(QStringLiteral("grdCbtes"), ClientArea());
    grdCbtes->SetDataSource(dsCbtes);
    // The one column marked editable here: ticking a row writes SELEC, the field GetResult reads.
    GridColumn selected = column("SELEC", "Selec.");
    selected.checkColumn = true;
    selected.editable = true;
    // The footer counts the vouchers under CBTE_ID and adds up IMPORTE over the rows found, not
    // just the ticked ones.
    GridColumn cid = column("CBTE_ID", "CID");
    cid.footerSummary = TcxSummaryKind::skCount;
    GridColumn amount = column("IMPORTE", "Importe");
    amount.footerSummary = TcxSummaryKind::skSum;
    grdCbtes->SetColumns({selected, cid, column("OBJ_NAME", "Entidad"), column("CbteDscr", "Comprobante"),
                          column("RZ_SOC", "Razón Social"), column("FEC_EMISION", "Fec. Emisión"),
                          column("FEC_CBL", "Fec. Contable"), amount, column("CBTE_ESTADO", "Estado"),
                          column("GENERA_ASIENTO", "Genera Asiento"), column("FEC_ASI_FIELD", "Fecha Asiento")});
    grdCbtes->SetFooterVisible(true);
    layout->addWidget(grdCbtes, 1);
    // The vouchers' names and amounts in sight without scrolling.
    resize(1100, 600);
    grdCbtes->SetColumnAutoWidth(true);
    connect(grdCbtes, &QAbstractItemView::doubleClicked, this, [this] {
        // Before the first search, or after one that found nothing, there is no current voucher to
        // view.
        if (tbCbtes->Active() && !tbCbtes->IsEmpty())
            CblCbteLinks().View(*tbCbtes);
    });

    acBuscar->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    acBuscar->SetOnExecute([this](TAction&) { Buscar(); });
    acReiniciar->SetShortCut(QKeySequence(Qt::Key_F4));
    // Only the criteria are reset; the vouchers already found stay listed until the next search.
    acReiniciar->SetOnExecute([this](TAction&) {
        frFiltro->Reset();
        chkExcluir->setChecked(false);
    });
}

void TdlgCblAsiCbtes::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Selección de comprobantes contables"));
}

void TdlgCblAsiCbtes::InitForm()
{
    TBaseDialog::InitForm();
    frFiltro->Open();
}

void TdlgCblAsiCbtes::AfterShow()
{
    TBaseDialog::AfterShow();
    tbCbtes->Close();
    frFiltro->Close();
}

// Each search loads the rows anew, so ticks made on the previous result are dropped.
void TdlgCblAsiCbtes::Buscar()
{
    tbCbtes->Close();
    // Conditions are added, not replaced, so those of the last search are cleared before the
    // filter and this method add theirs.
    tbCbtes->ClearConditions();
    frFiltro->SetParams(*tbCbtes, false);
    // Applied to each search: vouchers that already have an entry are left out, whatever the
    // checkbox says.
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.TIENE_ASIENTO"), QStringLiteral("N"), CblAsiCbtesUnit::OpEqual,
                          false);
    if (chkExcluir->isChecked())
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES_CBL.GENERA_ASIENTO"), QStringLiteral("S"),
                              CblAsiCbtesUnit::OpEqual, false);
    tbCbtes->Open();
}

void TdlgCblAsiCbtes::GetResult(Variant& Result)
{
    VariantArray chosen;
    if (tbCbtes->Active()) {
        // Posts a row still being edited, so a tick made just before accepting counts.
        tbCbtes->CheckBrowseMode();
        // SELEC decides, not the row selected in the grid; the walk leaves the cursor at the end.
        for (tbCbtes->First(); !tbCbtes->Eof(); tbCbtes->Next())
            if (tbCbtes->FieldByName(QStringLiteral("SELEC"))->AsString() == u"S")
                chosen.append(tbCbtes->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger());
    }
    // The ID list is wrapped as the single element of an outer array: vouchers 12 and 15 give
    // [[12, 15]], and none ticked gives [[]].
    Result = Variant::arrayOf({Variant(chosen)});
}

#include "moc_uCblAsiCbtes.cpp"
