/*
 * Lists the taxes of a provider voucher's footer and keeps the voucher's tax totals in step with
 * them. Adding and correcting go through the single-tax dialog, deleting acts on the footer
 * directly, and after each accepted change CalcCbteTotImptos brings up to date the totals that the
 * boxes show. Changes reach the shared footer and voucher datasets at once, not on closing.
 * BeforeShow therefore records the starting state of both, and CancelData puts it back.
 */
#include "qntrcli/purchases/uProvImptos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/purchases/uProvImpto.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace ProvImptosUnit {

// Voucher fields saved by BeforeShow and restored by CancelData. The position in this list is also
// the index in m_totals, and both loops count to 5, so a new total has to be added in all of these
// places.
const char* const Totals[5] = {"TotImptoGlob", "TotImpto", "TotPercep", "TotImptos", "TotImptosPerceps"};

TField* field(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

GridColumn column(const char* name, const QString& caption, bool visible = true)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.visible = visible;
    return made;
}

TAction* action(TdlgProvImptos& dialog, const QString& name, const QString& caption, const QKeySequence& key)
{
    TAction* made = dialog.CreateAction(name, caption);
    made->SetShortCut(key);
    return made;
}

// A box for a computed total: it cannot be typed in or focused, and it follows the voucher dataset
// rather than the footer.
TDBCurrencyEdit* total(TdlgProvImptos& dialog, const QString& name, QWidget* parent, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<TDBCurrencyEdit>(name, parent);
    edit->DataBinding()->SetDataSource(dialog.dsCbte);
    edit->DataBinding()->SetDataField(QLatin1String(fieldName));
    edit->SetReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

} // namespace ProvImptosUnit

TdlgProvImptos::TdlgProvImptos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbtePie(CreateComponent<TDataSource>(QStringLiteral("dsCbtePie"), this))
    , dsCbte(CreateComponent<TDataSource>(QStringLiteral("dsCbte"), this))
    , acInsert(ProvImptosUnit::action(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                      QKeySequence(Qt::Key_Insert)))
    , acEdit(ProvImptosUnit::action(*this, QStringLiteral("acEdit"), QStringLiteral("Modificar"),
                                    QKeySequence(Qt::Key_F2)))
    , acDelete(ProvImptosUnit::action(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar"),
                                      QKeySequence(Qt::CTRL | Qt::Key_Delete)))
{
    using namespace ProvImptosUnit;
    auto* layout = new QVBoxLayout(ClientArea());
    barImptos = new QToolBar(ClientArea());
    barImptos->setObjectName(QStringLiteral("barImptos"));
    for (TAction* taxAction : {acInsert, acEdit, acDelete})
        barImptos->addAction(taxAction);
    layout->addWidget(barImptos);
    tvImptos = CreateComponent<GridTableView>(QStringLiteral("tvImptos"), ClientArea());
    tvImptos->SetDataSource(dsCbtePie);
    tvImptos->SetColumns({column("TEXTO", QStringLiteral("Impuesto")),
                          column("BASE_IMPONIBLE", QStringLiteral("Base Imponible")),
                          column("PORC", QStringLiteral("Alícuota")),
                          column("MONTO_IMPTO", QStringLiteral("Monto Impto.")),
                          column("BZO_ID", QStringLiteral("BzoId"), false)});
    // The rate and the amount stay in sight beside the tax's name and base.
    tvImptos->SetColumnAutoWidth(true);
    setMinimumWidth(560);
    layout->addWidget(tvImptos, 1);
    auto* totals = new QFormLayout;
    edTotImptos = total(*this, QStringLiteral("edTotImptos"), ClientArea(), "TotImptos");
    edTotPercep = total(*this, QStringLiteral("edTotPercep"), ClientArea(), "TotPercep");
    edTotImptosPerceps = total(*this, QStringLiteral("edTotImptosPerceps"), ClientArea(), "TotImptosPerceps");
    totals->addRow(QStringLiteral("Monto Imptos. :"), edTotImptos);
    totals->addRow(QStringLiteral("Monto Perceps. :"), edTotPercep);
    totals->addRow(QStringLiteral("Total :"), edTotImptosPerceps);
    layout->addLayout(totals);

    acInsert->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit->SetOnExecute([this](TAction&) { acEditExecute(); });
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    acInsert->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(footerOpen() && !ViewOnly()); });
    // footerOpen is tested first because the later tests use DataSet(), which must not be null.
    // Unlike adding, correcting also needs a row to work on.
    acEdit->SetOnUpdate(
        [this](TAction& Sender) { Sender.SetEnabled(footerOpen() && !DataSet()->IsEmpty() && !ViewOnly()); });
    // Only a row the clerk typed can go; the lines' taxes stay.
    acDelete->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(footerOpen() && !DataSet()->IsEmpty() && !ViewOnly()
                          && ProvImptosUnit::field(*DataSet(), "DEL")->AsString() == u"S");
    });
}

void TdlgProvImptos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Impuestos"));
    SetApplyChanges(false);
    SetMultipleRecords(true);
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbtePie);
    dsCbtePie->SetDataSet(mdc.tbCbtePie);
    // The grid reads the footer rows, while the total boxes read the voucher's own record.
    dsCbte->SetDataSet(mdc.tbCbte);
}

void TdlgProvImptos::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Kept only to be handed on to the single-tax dialog, which computes a new tax from it.
    BaseImponible = GetParam(Params, 2, 0).toCurrency();
}

// Covers both a missing dataset and a closed one.
bool TdlgProvImptos::footerOpen() const { return DataSet() && DataSet()->Active(); }

// The list edits rows one by one through the single-tax dialog: nothing
// here puts the footer in edit.
void TdlgProvImptos::BeforeShow()
{
    using ProvImptosUnit::field;
    TMDC& mdc = MDC();
    // The totals live in the voucher, which the footer's save point does not cover, so they are
    // copied one by one. This has to happen before the clerk can change a tax.
    for (int i = 0; i < 5; ++i)
        m_totals[i] = field(*mdc.tbCbte, ProvImptosUnit::Totals[i])->AsCurrency();
    m_savePoint = mdc.tbCbtePie->SavePoint();
    mdc.tbCbtePie->First();
}

void TdlgProvImptos::acInsertExecute()
{
    TFBClientDataSet& footer = *DataSet();
    if (Execute<TdlgProvImpto>({int(dmInsert), 0, BaseImponible}) == mrOk) {
        CalcCbteTotImptos(MDC());
        return;
    }
    // When the single-tax dialog is not accepted, the new row may still be pending in the footer.
    // Cancelling drops it; otherwise a half-filled row would stay in the shared dataset.
    if (footer.State() == dsInsert)
        footer.Cancel();
}

void TdlgProvImptos::acEditExecute()
{
    if (DataSet()->IsEmpty())
        return;
    // The row edited is the footer's current one, which the grid's selection sets. Totals are
    // recomputed only if the correction was accepted.
    if (Execute<TdlgProvImpto>({int(dmEdit), 0, BaseImponible}) == mrOk)
        CalcCbteTotImptos(MDC());
}

void TdlgProvImptos::acDeleteExecute()
{
    TFBClientDataSet& footer = *DataSet();
    // Repeats the test that enables the action, so that a direct call cannot delete a computed tax
    // either.
    if (footer.IsEmpty() || ProvImptosUnit::field(footer, "DEL")->AsString() != u"S")
        return;
    footer.Delete();
    CalcCbteTotImptos(MDC());
    footer.First();
}

void TdlgProvImptos::CancelData()
{
    using ProvImptosUnit::field;
    TDataBaseDialog::CancelData();
    TMDC& mdc = MDC();
    // Returning to the save point undoes all the additions, corrections and deletions made since
    // the dialog opened, including those already accepted in the single-tax dialog.
    mdc.tbCbtePie->SetSavePoint(m_savePoint);
    TFBClientDataSet& cbte = *mdc.tbCbte;
    // Fields can be written only while the dataset is in edit or insert state. A voucher already
    // in one of them is left as it is, so its pending changes go on.
    if (cbte.State() != dsEdit && cbte.State() != dsInsert)
        cbte.Edit();
    // The saved values are written back, not recomputed. If TotPercep was 50 on opening and a
    // perception of 30 made it 80, cancelling writes 50 again.
    for (int i = 0; i < 5; ++i)
        field(cbte, ProvImptosUnit::Totals[i])->SetAsCurrency(m_totals[i]);
}

#include "moc_uProvImptos.cpp"
