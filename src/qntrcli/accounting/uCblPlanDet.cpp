/*
 * Edits one level of a chart of accounts: its number, its count of digits and its separator. The
 * controls are bound to the current record of the shared tbCblPlanDet dataset, the same one the
 * chart dialog shows in its grid. The level number can be typed only while a level is being added,
 * and PostData refuses a number or digit count below 1.
 */
#include "qntrcli/accounting/uCblPlanDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace CblPlanDetUnit {

// Reads an integer field and turns null into 0, so a field left blank fails the same "less than 1"
// test as a typed zero.
int number(const TClientDataSet& level, const char* name)
{
    const TField* field = level.FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? 0 : field->AsInteger();
}

} // namespace CblPlanDetUnit

TdlgCblPlanDet::TdlgCblPlanDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblPlanDet))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edNivel = Bound<TDBTextEdit>(*this, QStringLiteral("edNivel"), ClientArea(), dsRecord, "NIVEL");
    // Two characters limit the level to 99; the digit count below has the same limit.
    edNivel->setMaxLength(2);
    form->addRow(QStringLiteral("Nivel :"), edNivel);
    edDigito = Bound<TDBTextEdit>(*this, QStringLiteral("edDigito"), ClientArea(), dsRecord, "DIGITO");
    edDigito->setMaxLength(2);
    form->addRow(QStringLiteral("Dígitos :"), edDigito);
    edSeparador = Bound<TDBTextEdit>(*this, QStringLiteral("edSeparador"), ClientArea(), dsRecord, "SEPARADOR");
    edSeparador->setMaxLength(1);
    // Codes are split on "." alone.
    edSeparador->setEnabled(false);
    form->addRow(QStringLiteral("Separador :"), edSeparador);
}

void TdlgCblPlanDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Configuración"));
    SetDataSet(AccountingModules::MDB().tbCblPlanDet);
    // The level is only posted to the dataset here; the chart dialog sends it with the chart.
    SetApplyChanges(false);
}

void TdlgCblPlanDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Set on each showing, because it depends on the mode: an existing level keeps its number,
    // while its digit count stays editable.
    edNivel->SetReadOnly(Mode() == dmEdit || Mode() == dmView);
}

// Checks both numbers before the base class posts, so a failing record does not reach the chart's
// levels. The first failure throws and the second check is then not reached. Whether the numbers
// follow one another is left to the chart dialog, which sees all the levels.
void TdlgCblPlanDet::PostData()
{
    using CblPlanDetUnit::number;
    if (number(*DataSet(), "NIVEL") < 1)
        throw ECliError(QStringLiteral("El Nro. de Nivel debe ser mayor que 0."));
    if (number(*DataSet(), "DIGITO") < 1)
        throw ECliError(QStringLiteral("El Nro. de Dígitos debe ser mayor que 0."));
    TDataBaseDialog::PostData();
}

#include "moc_uCblPlanDet.cpp"
