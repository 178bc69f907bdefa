/*
 * Shows one stored value by running three queries that share the VAL_ID parameter: its record for
 * the header, its movements and its vouchers. The constructor builds the datasets, header rows and
 * grids, with nothing opened. SetParams keeps the id, and BeforeShow opens the record and the
 * movements; the vouchers wait until loadVouchers runs on the first visit to their page.
 * Double-clicking a row in either grid opens that voucher's viewer.
 */
#include "qntrcli/treasury/uCustomValorView.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace CustomValorViewUnit {

// Creates the dataset closed, with its VAL_ID parameter declared but unset. openByValue looks that
// parameter up by name, so it is meant for datasets made here.
TFBClientDataSet* byValue(TCustomWinForm& form, const QString& name, const QString& provider)
{
    auto* rows = form.CreateComponent<TFBClientDataSet>(name);
    rows->SetRemoteServer(&PersonsModules::MDO().shcMDO());
    rows->SetProviderName(provider);
    rows->Params().CreateParam(ftInteger, QStringLiteral("VAL_ID"), TParamType::Input);
    return rows;
}

TDataSource* sourceOf(TCustomWinForm& form, const QString& name, TFBClientDataSet* rows)
{
    auto* source = form.CreateComponent<TDataSource>(name, &form);
    source->SetDataSet(rows);
    return source;
}

// Closing first makes the next Open run the query with the new id instead of keeping the rows
// already read.
void openByValue(TFBClientDataSet& rows, int valID)
{
    rows.Close();
    rows.Params().ParamByName(QStringLiteral("VAL_ID")).SetAsInteger(valID);
    rows.Open();
}

} // namespace CustomValorViewUnit

// The members are initialised in the order the class declares them, not in the order of this list.
// The sources need their datasets, the sheets need the page control and the grids need their
// sheets, so the declarations must keep that sequence.
TdlgCustomValorView::TdlgCustomValorView(QWidget* owner, const QString& Provider,
                                         std::initializer_list<HeaderField> Header)
    : TBaseDialog(owner)
    , tbValCbte(CustomValorViewUnit::byValue(*this, QStringLiteral("tbValCbte"), QStringLiteral("prValCbte")))
    , tbVal_Cbte(CustomValorViewUnit::byValue(*this, QStringLiteral("tbVal_Cbte"), QStringLiteral("prVal_Cbte")))
    , tbValor(CustomValorViewUnit::byValue(*this, QStringLiteral("tbValor"), Provider))
    , dsValCbte(CustomValorViewUnit::sourceOf(*this, QStringLiteral("dsValCbte"), tbValCbte))
    , dsVal_Cbte(CustomValorViewUnit::sourceOf(*this, QStringLiteral("dsVal_Cbte"), tbVal_Cbte))
    , dsValor(CustomValorViewUnit::sourceOf(*this, QStringLiteral("dsValor"), tbValor))
    , pcCtasMovVal(CreateComponent<TPageControl>(QStringLiteral("pcCtasMovVal"), ClientArea()))
    , tsMovimientos(new TTabSheet(pcCtasMovVal, QStringLiteral("Movimientos")))
    , tsComprobantes(new TTabSheet(pcCtasMovVal, QStringLiteral("Comprobantes")))
    , grdMovimientos(CreateComponent<GridTableView>(QStringLiteral("grdMovimientos"), tsMovimientos))
    , grdComprobantes(CreateComponent<GridTableView>(QStringLiteral("grdComprobantes"), tsComprobantes))
{
    auto* headerPanel = new QWidget(ClientArea());
    m_header = new QFormLayout(headerPanel);
    // Each entry becomes a label and a read-only edit on the value's record, named after the
    // field: VAL_ID would give lbVAL_ID and edVAL_ID. The rows appear in the order the descendant
    // lists them.
    for (const HeaderField& entry : Header) {
        auto* shown = CreateComponent<TDBTextEdit>(QStringLiteral("ed%1").arg(QString::fromLatin1(entry.field)), headerPanel);
        shown->DataBinding()->SetDataField(QString::fromLatin1(entry.field));
        shown->DataBinding()->SetDataSource(dsValor);
        shown->SetReadOnly(true);
        auto* label = CreateComponent<TLabel>(QStringLiteral("lb%1").arg(QString::fromLatin1(entry.field)),
                                              QString::fromUtf8(entry.caption), headerPanel);
        m_header->addRow(label, shown);
        // The original field name is kept as the row's key for HeaderText and ShowHeaderField.
        m_shown.append({QString::fromLatin1(entry.field), label, shown});
    }
    grdMovimientos->SetDataSource(dsValCbte);
    GridColumn cid;
    cid.fieldName = QStringLiteral("CBTE_ID");
    cid.caption = QStringLiteral("CID");
    grdMovimientos->AddColumn(cid);
    grdMovimientos->AddFieldColumns({"FEC_MOV", "FEC_CD", "CTAMOV_OPERACION", "CUENTA", "CBTE_DSCR", "CBTE_CLASIF",
                                     "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "FEC_EMISION", "FEC_IMPUT", "FEC_VENC",
                                     "CBTE_ESTADO", "CTAMOV_ESTADO", "MOV_VIRTUAL"});
    grdComprobantes->SetDataSource(dsVal_Cbte);
    grdComprobantes->AddFieldColumns({"CBTE_DSCR", "CBTE_CLASIF", "CBTE_ESTADO", "CBTE_PTOVTA", "CBTE_NRO",
                                      "CBTE_LETRA", "IMPORTE", "FEC_EMISION", "FEC_VENC", "VAL_ESTADO", "RZ_SOC"});
    for (auto [page, grid] : {std::pair{tsMovimientos, grdMovimientos}, std::pair{tsComprobantes, grdComprobantes}}) {
        auto* rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->addWidget(grid);
    }
    // A voucher the value went through opens in its viewer.
    connect(grdMovimientos, &QAbstractItemView::doubleClicked, this, [this] {
        // A movement may carry no voucher id; such a row does not open a viewer.
        if (tbValCbte->Active() && !tbValCbte->IsEmpty() && !tbValCbte->FieldByName(QStringLiteral("CBTE_ID"))->IsNull())
            ShowCbteFromDataSet(*tbValCbte);
    });
    connect(grdComprobantes, &QAbstractItemView::doubleClicked, this, [this] {
        if (tbVal_Cbte->Active() && !tbVal_Cbte->IsEmpty())
            ShowCbteFromDataSet(*tbVal_Cbte);
    });
    // The vouchers are read when their page is first shown.
    connect(pcCtasMovVal, &QTabWidget::currentChanged, this, [this] {
        if (pcCtasMovVal->ActivePage() == tsComprobantes)
            loadVouchers();
    });
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(headerPanel);
    layout->addWidget(pcCtasMovVal, 1);
}

void TdlgCustomValorView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
}

// A missing, empty or null parameter leaves -1 as the id.
void TdlgCustomValorView::SetParams(const Variant& Params)
{
    const Variant value = GetParam(Params, 0, -1);
    m_valID = value.isEmptyOrNull() ? -1 : value.toInt();
}

// Searches by the name given at construction and returns the text on screen. An unknown name gives
// an empty string.
QString TdlgCustomValorView::HeaderText(const QString& FieldName) const
{
    for (const auto& shown : m_shown)
        if (shown.field == FieldName)
            return shown.edit->text();
    return QString();
}

// Rebinds the edit but leaves the row's key alone. After a row made for A is switched to B,
// HeaderText("A") returns B's text, and later calls must still name A.
void TdlgCustomValorView::ShowHeaderField(const QString& FieldName, const QString& Caption, const QString& Shown)
{
    for (const auto& shown : m_shown)
        if (shown.field == FieldName) {
            shown.label->setText(Caption);
            shown.edit->DataBinding()->SetDataField(Shown);
        }
}

void TdlgCustomValorView::BeforeShow()
{
    TBaseDialog::BeforeShow();
    CustomValorViewUnit::openByValue(*tbValCbte, m_valID);
    CustomValorViewUnit::openByValue(*tbValor, m_valID);
    const bool found = !tbValor->IsEmpty();
    // Both parts go in with one arg call, so a percent sign inside the type is not taken for a
    // placeholder. A type of CHQ with id 12 gives "CHQ [12]"; with no record the parts are empty
    // and only the brackets remain.
    SetCaption(QStringLiteral("%1 [%2]").arg(found ? tbValor->FieldByName(QStringLiteral("VAL_TIPO"))->AsString() : QString(),
                                             found ? tbValor->FieldByName(QStringLiteral("VAL_ID"))->AsString() : QString()));
    pcCtasMovVal->SetActivePage(tsMovimientos);
}

// The check waits for the show event so that the movements are already open from BeforeShow.
// Active() keeps a dataset that was not opened from being reported as one without movements.
void TdlgCustomValorView::showEvent(QShowEvent* event)
{
    TBaseDialog::showEvent(event);
    if (tbValCbte->Active() && tbValCbte->IsEmpty())
        MsgWarning(QStringLiteral("CONTROL DE INTEGRIDAD.\r\nNo se encontraron movimientos de cuenta para este valor.\r\n"
                                  "Esto no debería ocurrir y es necesario revisar los datos. Puede que haya comprobantes "
                                  "anulados asociados a este valor."));
}

// Runs the query at most once in the form's life; returning to the page shows the rows already
// read.
void TdlgCustomValorView::loadVouchers()
{
    if (m_vouchersLoaded)
        return;
    // Set before opening, so if the query fails the next page change does not run it again.
    m_vouchersLoaded = true;
    CustomValorViewUnit::openByValue(*tbVal_Cbte, m_valID);
}

// The three datasets are closed while the form's components still exist, before the base's own
// teardown.
void TdlgCustomValorView::FormDestroy()
{
    for (TFBClientDataSet* rows : {tbValCbte, tbVal_Cbte, tbValor})
        rows->Close();
    TBaseDialog::FormDestroy();
}

#include "moc_uCustomValorView.cpp"
