/*
 * Lets the user pick one currency for the account and posts it as a row of tbCtaMdas. The combo
 * writes MDA_ID straight into the row through the data source; PostData then fills in the account,
 * refuses a currency already in the list and copies the display fields before the base class
 * posts. The tbCuenta cursor has to stand on the owning account, since its CTA_ID is read from
 * there.
 */
#include "qntrcli/treasury/uCuentaMda.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"

#include <QFormLayout>

namespace CuentaMdaUnit {

// Whether another row of the account's list holds the currency.
bool assigned(TFBClientDataSet& currencies, const Variant& MdaID)
{
    // The walk runs on a clone with its own cursor, so the caller's dataset stays on the row being
    // entered.
    TClientDataSet others;
    others.CloneCursor(&currencies, true);
    for (others.First(); !others.Eof(); others.Next()) {
        if (others.FieldByName(QStringLiteral("MDA_ID"))->Value() == MdaID)
            return true;
    }
    return false;
}

} // namespace CuentaMdaUnit

TdlgCuentaMda::TdlgCuentaMda(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCtaMdas(BoundControls::SourceOf(*this, QStringLiteral("dsCtaMdas"), PersonsModules::MDP().tbCtaMdas))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbMoneda = BoundLookup(*this, QStringLiteral("cbMoneda"), ClientArea(), dsCtaMdas, "MDA_ID",
                           SourceOf(*this, QStringLiteral("dsMonedas"),
                                    PersonsModules::MDL().List(QStringLiteral("tbMonedas"))),
                           QStringLiteral("MDA_ID"), QStringLiteral("MONEDA"));
    layout->addRow(QStringLiteral("Moneda :"), cbMoneda);
}

void TdlgCuentaMda::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Moneda"));
    SetDataSet(PersonsModules::MDP().tbCtaMdas);
    SetApplyChanges(false);
}

void TdlgCuentaMda::PostData()
{
    TFBClientDataSet& row = *DataSet();
    // A nested row names its account itself.
    TField* account = row.FieldByName(QStringLiteral("CTA_ID"));
    if (account->IsNull())
        account->SetValue(PersonsModules::MDP().tbCuenta->FieldByName(QStringLiteral("CTA_ID"))->Value());
    const Variant currency = row.FieldByName(QStringLiteral("MDA_ID"))->Value();
    // Checked on insert only, because an edited row is itself in the list and would match its own
    // currency. With currencies 1 and 2 listed, inserting 2 raises and inserting 3 goes on.
    if (Mode() == dmInsert && !currency.isEmptyOrNull() && CuentaMdaUnit::assigned(row, currency))
        RaiseCliError(QStringLiteral("La Moneda [%1] ya ha sido asignada").arg(cbMoneda->currentText()));
    TFBClientDataSet* list = PersonsModules::MDL().List(QStringLiteral("tbMonedas"));
    // Copies name and symbol into the row beside the id. If the lookup list is closed or lacks the
    // id, both fields keep their values.
    if (!currency.isEmptyOrNull() && list->Active() && list->Locate(QStringLiteral("MDA_ID"), currency)) {
        row.FieldByName(QStringLiteral("MONEDA"))->SetValue(list->FieldByName(QStringLiteral("MONEDA"))->Value());
        row.FieldByName(QStringLiteral("SIMBOLO"))->SetValue(list->FieldByName(QStringLiteral("SIMBOLO"))->Value());
    }
    TDataBaseDialog::PostData();
}

#include "moc_uCuentaMda.cpp"
