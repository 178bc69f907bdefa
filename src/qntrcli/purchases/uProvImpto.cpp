/*
 * Fills and checks one tax row of the provider voucher's footer. The boxes and the tax frame work
 * on the same current row of the footer dataset that the calling dialog lists, so what is typed or
 * computed here lands there directly. Picking a tax makes the frame run the load handler, which
 * copies the tax's name, rate, amount and order into the row. Posting then refuses a row with no
 * tax or, on insert, a tax the footer already has.
 */
#include "qntrcli/purchases/uProvImpto.h"

#include "common/CliError.h"
#include "common/CurrencyArithmetic.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/purchases/ProvCbtePie.h"
#include "qntrcli/stock/uFrameImpuesto.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace ProvImptoUnit {

// Marks the footer rows whose ID is a tax. ImpuestoLoad writes it and isFooterTax searches by it,
// so both must keep using the same value.
constexpr int TaxBusinessObject = 17;
constexpr int PerceptionOrder = 1;
const QString AmountFormat = QStringLiteral("$ ,0.0000;$-,0.0000");

TField* field(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

TDBCurrencyEdit* box(TdlgProvImpto& dialog, const QString& name, QWidget* parent, TDataSource* source,
                     const char* fieldName)
{
    auto* edit = dialog.CreateComponent<TDBCurrencyEdit>(name, parent);
    edit->DataBinding()->SetDataSource(source);
    edit->DataBinding()->SetDataField(QLatin1String(fieldName));
    return edit;
}

} // namespace ProvImptoUnit

TdlgProvImpto::TdlgProvImpto(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbtePie(CreateComponent<TDataSource>(QStringLiteral("dsCbtePie"), this))
{
    using ProvImptoUnit::box;
    auto* layout = new QVBoxLayout(ClientArea());
    FrmImpuesto = CreateComponent<TFrmImpuesto>(QStringLiteral("FrmImpuesto"), ClientArea());
    layout->addWidget(FrmImpuesto);
    auto* boxes = new QFormLayout;
    edPorc = box(*this, QStringLiteral("edPorc"), ClientArea(), dsCbtePie, "PORC");
    // The rate is only shown: it comes from the chosen tax, through ImpuestoLoad.
    edPorc->setEnabled(false);
    edBaseImponible = box(*this, QStringLiteral("edBaseImponible"), ClientArea(), dsCbtePie, "BASE_IMPONIBLE");
    edMontoImpto = box(*this, QStringLiteral("edMontoImpto"), ClientArea(), dsCbtePie, "MONTO_IMPTO");
    boxes->addRow(QStringLiteral("Alícuota :"), edPorc);
    boxes->addRow(QStringLiteral("Base Imponible :"), edBaseImponible);
    boxes->addRow(QStringLiteral("Monto :"), edMontoImpto);
    layout->addLayout(boxes);
    FrmImpuesto->OnLoad = [this](TFrmImpuesto&) { ImpuestoLoad(); };
}

void TdlgProvImpto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Impuestos"));
    SetApplyChanges(false);
    SetDataSet(MDC().tbCbtePie);
    dsCbtePie->SetDataSet(MDC().tbCbtePie);
}

void TdlgProvImpto::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Third parameter, after the mode and the 0; ImpuestoLoad computes from it.
    BaseImponible = GetParam(Params, 2, 0).toCurrency();
}

void TdlgProvImpto::BeforeShow()
{
    using ProvImptoUnit::field;
    TDataBaseDialog::BeforeShow();
    FrmImpuesto->SetReadOnly(false);
    if (Mode() != dmEdit)
        return;
    const TFBClientDataSet& row = *DataSet();
    if (!field(row, "ID")->IsNull())
        FrmImpuesto->SetImptoID(field(row, "ID")->AsInteger());
    // A computed tax keeps its tax: only its base and amount are corrected.
    FrmImpuesto->SetReadOnly(field(row, "DEL")->AsString() != u"S");
}

// Walks a cloned cursor so that the row being edited stays current, with the filter off so that
// rows hidden by one count too. The edited row is told apart by its CBTEPIE_ID, so its own tax
// does not count as a duplicate.
bool TdlgProvImpto::isFooterTax(int ImptoID) const
{
    using ProvImptoUnit::field;
    const TFBClientDataSet& footer = *DataSet();
    TClientDataSet rows;
    rows.CloneCursor(const_cast<TFBClientDataSet*>(&footer), true);
    rows.SetFiltered(false);
    const Variant current = field(footer, "CBTEPIE_ID")->Value();
    for (rows.First(); !rows.Eof(); rows.Next())
        if (field(rows, "BZO_ID")->AsInteger() == ProvImptoUnit::TaxBusinessObject
            && field(rows, "ID")->AsInteger() == ImptoID && field(rows, "CBTEPIE_ID")->Value() != current)
            return true;
    return false;
}

void TdlgProvImpto::ImpuestoLoad()
{
    using namespace ProvImptoUnit;
    const int imptoID = FrmImpuesto->ImptoID();
    if (imptoID <= 0)
        return;
    // Outside insert mode, picking a tax that another row holds leaves this row's fields as they
    // were. On insert the fields are filled anyway and PostData refuses the duplicate.
    if (Mode() != dmInsert && isFooterTax(imptoID))
        return;
    TFBClientDataSet& row = *DataSet();
    field(row, "TEXTO")->SetAsString(FrmImpuesto->Impuesto());
    field(row, "ID")->SetAsInteger(imptoID);
    field(row, "PORC")->SetAsCurrency(FrmImpuesto->Alicuota());
    field(row, "BASE_IMPONIBLE")->SetAsCurrency(BaseImponible);
    field(row, "BZO_ID")->SetAsInteger(TaxBusinessObject);
    field(row, "IMPORTE")->SetAsCurrency(Currency());
    // A fixed amount counts from 1 up; below that the rate applies.
    const Currency fixed = FrmImpuesto->MontoImpto();
    // With a base of 1,000 and a rate of 3, a fixed amount of 150 gives 150, while one of 0.50 is
    // ignored and gives 30.00. The base is the dialog's parameter, not what the clerk later types
    // in the box.
    field(row, "MONTO_IMPTO")
        ->SetAsCurrency(fixed >= Currency::fromInt(1) ? fixed
                                                       : PercentOfRounded(BaseImponible, FrmImpuesto->Alicuota(), 2));
    // Perceptions all share order 1; another tax takes its number from NextImptoGlobOrden.
    const int order = FrmImpuesto->ClasifParent2() ? PerceptionOrder : NextImptoGlobOrden(row);
    field(row, "NRO_ORDEN")->SetAsInteger(order);
    // Marks the row as the clerk's own: BeforeShow lets its tax be changed and the list dialog
    // lets it be deleted.
    field(row, "DEL")->SetAsString(QStringLiteral("S"));
}

// Both checks come before the base class posts the row.
void TdlgProvImpto::PostData()
{
    if (FrmImpuesto->ImptoID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un impuesto"));
    if (Mode() == dmInsert && isFooterTax(FrmImpuesto->ImptoID()))
        RaiseCliError(QStringLiteral("El Impuesto [%1] ya ha sido asignado anteriormente.").arg(FrmImpuesto->Impuesto()));
    TDataBaseDialog::PostData();
}

#include "moc_uProvImpto.cpp"
