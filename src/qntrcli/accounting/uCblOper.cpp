/*
 * Edits an accounting operation: its description and a check box that marks it for accrual. Both
 * controls are bound to the current record of the shared tbCblOper dataset, so typing goes
 * straight into that record. FormCreate hands the same dataset to the base dialog, which does the
 * posting; this class adds no checks of its own.
 */
#include "qntrcli/accounting/uCblOper.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgCblOper::TdlgCblOper(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblOper))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edCblOperacion = Bound<TDBTextEdit>(*this, QStringLiteral("edCblOperacion"), ClientArea(), dsRecord, "CBL_OPERACION");
    form->addRow(QStringLiteral("Operación :"), edCblOperacion);
    chkDeveng = Bound<TDBCheckBox>(*this, QStringLiteral("chkDeveng"), ClientArea(), dsRecord, "CBL_OPER_DEVENG");
    chkDeveng->setText(QStringLiteral("Devengamiento"));
    form->addRow(chkDeveng);
}

void TdlgCblOper::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Operación"));
    SetDataSet(AccountingModules::MDB().tbCblOper);
}

#include "moc_uCblOper.cpp"
