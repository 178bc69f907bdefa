/*
 * Lets the user edit one sub-period of a fiscal year in the module's shared dataset
 * tbCblEjercicioDet. The date editors are bound to their fields, while the state combo is not, so
 * BeforeShow fills it from IS_CLOSED and PostData writes it back. PostData checks the range
 * against itself, the year and the other sub-periods, and only then lets the base class post. The
 * year's dataset must therefore hold the current year while this dialog is in use.
 */
#include "qntrcli/accounting/uCblEjercicioDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

namespace CblEjercicioDetUnit {

// Whole days, comparable as numbers; 0 for none.
qint64 day(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FieldByName(QString::fromLatin1(name));
    // Integer division drops the time of day, so two moments of one day compare equal: 90,000,000
    // ms gives day 1, just as 86,400,000 ms does.
    return field->IsNull() ? 0 : field->AsDateTime().toMSecs() / (24LL * 60 * 60 * 1000);
}

} // namespace CblEjercicioDetUnit

TdlgCblEjercicioDet::TdlgCblEjercicioDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblEjercicioDet))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsRecord, "FEC_INI_DET");
    form->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsRecord, "FEC_FIN_DET");
    form->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    cbEstado = CreateComponent<TComboBox>(QStringLiteral("cbEstado"), ClientArea());
    cbEstado->addItems({QStringLiteral("Abierto"), QStringLiteral("Cerrado")});
    form->addRow(QStringLiteral("Estado :"), cbEstado);
}

void TdlgCblEjercicioDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Subperíodo contable"));
    SetDataSet(AccountingModules::MDB().tbCblEjercicioDet);
    // Posting stops at the dataset. The sub-period goes to the server with its year, so applying
    // it here would split that single save.
    SetApplyChanges(false);
}

void TdlgCblEjercicioDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Only "S" shows as Cerrado. Any other value shows as Abierto and is stored as "N" on the next
    // post.
    cbEstado->setCurrentIndex(DataSet()->FieldByName(QStringLiteral("IS_CLOSED"))->AsString() == u"S" ? 1 : 0);
}

void TdlgCblEjercicioDet::PostData()
{
    using CblEjercicioDetUnit::day;
    TFBClientDataSet& period = *DataSet();
    const qint64 start = day(period, "FEC_INI_DET");
    const qint64 end = day(period, "FEC_FIN_DET");
    // A missing date skips this test, and a range of a single day passes because only an end
    // before the start is refused.
    if (start && end && end < start)
        throw ECliError(QStringLiteral("La fecha de inicio no puede ser mayor a la fecha fin."));
    const TFBClientDataSet& year = *AccountingModules::MDB().tbCblEjercicio;
    // The year's own first and last days are allowed. With both dates present and in order,
    // testing each against its nearer limit is enough to keep the whole range inside.
    if ((start && start < day(year, "FEC_INI")) || (end && end > day(year, "FEC_FIN")))
        throw ECliError(QStringLiteral("Las fechas ingresadas están fuera del rango de fechas del ejercicio contable."));
    // Both ends count: a range sharing a single day with another overlaps.
    const Variant own = period.FieldByName(QStringLiteral("CBL_EJER_DET_ID"))->Value();
    TClientDataSet others;
    // The clone has its own position over the same rows, so the scan does not move the record
    // being edited.
    others.CloneCursor(&period, true);
    for (others.First(); !others.Eof(); others.Next()) {
        // An edited sub-period would overlap its own stored row, so that row is passed over. A new
        // one is compared with every row.
        if (period.State() != dsInsert && others.FieldByName(QStringLiteral("CBL_EJER_DET_ID"))->Value() == own)
            continue;
        const qint64 otherStart = day(others, "FEC_INI_DET");
        const qint64 otherEnd = day(others, "FEC_FIN_DET");
        // Days 10 to 20 against 20 to 30 collide, since 10 <= 30 and 20 >= 20. Days 10 to 19 do
        // not, since 19 >= 20 fails.
        if (start <= otherEnd && end >= otherStart)
            throw ECliError(QStringLiteral("El rango de fechas ingresado se superpone con el de otro subperíodo."));
    }
    period.FieldByName(QStringLiteral("IS_CLOSED"))
        ->SetAsString(cbEstado->currentIndex() == 1 ? QStringLiteral("S") : QStringLiteral("N"));
    TDataBaseDialog::PostData();
}

#include "moc_uCblEjercicioDet.cpp"
