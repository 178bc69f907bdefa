/*
 * Edits one dated state period of a benefit in a form bound to the current row of
 * tbCli_CliBenefDet. The constructor builds the bound controls, FormCreate hands the same dataset
 * to the base dialog, and PostData checks the row before the base class takes over. The checks run
 * before any field is written, so a refused row keeps what the user typed. The parent benefit
 * comes from the current row of tbCli_CliBenef, which must be in place by then.
 */
#include "qntrcli/persons/uAfiBenefDet.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/AfiPeriods.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace AfiBenefDetUnit {

// A null date becomes a default TDateTime, which PostData treats as an open end by testing value()
// > 0.
TDateTime dateOrZero(const TClientDataSet& row, const char* name)
{
    const TField* value = row.FieldByName(QString::fromLatin1(name));
    return value->IsNull() ? TDateTime() : value->AsDateTime();
}

} // namespace AfiBenefDetUnit

TdlgAfiBenefDet::TdlgAfiBenefDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsBenefDet(BoundControls::SourceOf(*this, QStringLiteral("dsBenefDet"), PersonsModules::MDP().tbCli_CliBenefDet))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), ClientArea(), dsBenefDet, "CLI_BENEF_EST_ID",
                           SourceOf(*this, QStringLiteral("dsBenefEst"),
                                    PersonsModules::MDL().List(QStringLiteral("tbCliBenefEst"))),
                           QStringLiteral("CLI_BENEF_EST_ID"), QStringLiteral("CLI_BENEF_ESTADO"));
    layout->addRow(QStringLiteral("Estado :"), cbEstado);
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsBenefDet, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsBenefDet, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    // The field name also decides the editor and its component name: EXPED_FEC_INI contains _FEC_
    // and gets a date edit called edEXPED_FEC_INI, while EXPED_NRO_INI gets a text edit. A new
    // date field whose name lacks that mark would become plain text.
    for (const auto& [name, caption] : {std::pair{"EXPED_NRO_INI", "Expediente inicio :"},
                                        std::pair{"EXPED_FEC_INI", "Fec. Expediente inicio :"},
                                        std::pair{"RESOL_NRO_INI", "Resolución inicio :"},
                                        std::pair{"RESOL_FEC_INI", "Fec. Resolución inicio :"},
                                        std::pair{"EXPED_NRO_FIN", "Expediente fin :"},
                                        std::pair{"EXPED_FEC_FIN", "Fec. Expediente fin :"},
                                        std::pair{"RESOL_NRO_FIN", "Resolución fin :"},
                                        std::pair{"RESOL_FEC_FIN", "Fec. Resolución fin :"}}) {
        const QString field = QString::fromLatin1(name);
        // The cast gives both branches of the conditional the common type QWidget*; the two edit
        // classes alone would not convert to each other.
        QWidget* edit = field.contains(QStringLiteral("_FEC_"))
                            ? static_cast<QWidget*>(Bound<TDBDateEdit>(*this, QStringLiteral("ed") + field,
                                                                       ClientArea(), dsBenefDet, name))
                            : Bound<TDBTextEdit>(*this, QStringLiteral("ed") + field, ClientArea(), dsBenefDet, name);
        // The captions hold accented letters, so they are read as UTF-8, unlike the plain ASCII
        // field names.
        layout->addRow(QString::fromUtf8(caption), edit);
    }
    edPorc = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorc"), ClientArea(), dsBenefDet, "BENEF_PORC");
    layout->addRow(QStringLiteral("Porcentaje :"), edPorc);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsBenefDet, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgAfiBenefDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle Beneficio"));
    SetDataSet(PersonsModules::MDP().tbCli_CliBenefDet);
    SetApplyChanges(false);
}

void TdlgAfiBenefDet::PostData()
{
    using AfiBenefDetUnit::dateOrZero;
    TFBClientDataSet* row = DataSet();
    const TDateTime start = dateOrZero(*row, "FEC_INI");
    const TDateTime end = dateOrZero(*row, "FEC_FIN");
    // Order matters only when both dates are given. Equal dates pass, so a period of one day is
    // allowed.
    if (start.value() > 0 && end.value() > 0 && end < start)
        RaiseCliError(QStringLiteral("La fecha de inicio no puede ser mayor a la fecha final."));
    const TField* percent = row->FieldByName(QStringLiteral("BENEF_PORC"));
    // A null percentage counts as the default Currency and is compared like a typed one. Both
    // limits are allowed: 100 passes, 100.01 is refused.
    const Currency porc = percent->IsNull() ? Currency() : percent->AsCurrency();
    if (porc < Currency() || porc > Currency::fromInt(100))
        RaiseCliError(QStringLiteral("El porcentaje de beneficio debe estar comprendido entre 0 y 100."));
    const Variant own = row->FieldByName(QStringLiteral("CLI_CLIBENEF_DET_ID"))->Value();
    // The walk uses a cloned cursor so that the row being edited stays current in the dialog's own
    // dataset.
    TClientDataSet others;
    others.CloneCursor(row, true);
    for (others.First(); !others.Eof(); others.Next()) {
        // The clone also holds the edited row, whose stored dates would collide with its own new
        // ones, so it is skipped by key.
        if (others.FieldByName(QStringLiteral("CLI_CLIBENEF_DET_ID"))->Value() == own)
            continue;
        if (AfiPeriods::Overlap(start, end, dateOrZero(others, "FEC_INI"), dateOrZero(others, "FEC_FIN")))
            RaiseCliError(QStringLiteral("El rango de fechas se superpone con otro."));
    }
    // The row keeps the state's text beside its id, so it is copied from what the combo shows.
    row->FieldByName(QStringLiteral("CLI_BENEF_ESTADO"))->SetAsString(cbEstado->currentText());
    row->FieldByName(QStringLiteral("CLI_CLIBENEF_ID"))
        ->SetValue(PersonsModules::MDP().tbCli_CliBenef->FieldByName(QStringLiteral("CLI_CLIBENEF_ID"))->Value());
    TDataBaseDialog::PostData();
}

#include "moc_uAfiBenefDet.cpp"
