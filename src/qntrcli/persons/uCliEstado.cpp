/*
 * Edits one period of the client's state history and keeps it in line with the period before it.
 * Posting validates the dates, finds the neighbouring period, asks before moving an end date
 * already set, posts the edited row and only then rewrites the neighbour's end. The client's own
 * state is refreshed last, unless the dialog was called from the history list, which does that
 * itself when it is accepted.
 */
#include "qntrcli/persons/uCliEstado.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>
#include <QScopeGuard>

namespace CliEstadoUnit {

// Null becomes -1, the same value that marks an absent reference period in PostData.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = dataSet.FieldByName(QString::fromLatin1(name));
    return value->IsNull() ? -1 : value->AsInteger();
}

// Null becomes the zero date, so PostData tests value() > 0 to know whether a date was entered.
TDateTime dateOrZero(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = dataSet.FieldByName(QString::fromLatin1(name));
    return value->IsNull() ? TDateTime() : value->AsDateTime();
}

QString shortDate(TDateTime date) { return FormatDateTime(formatSettings().shortDateFormat, date); }

} // namespace CliEstadoUnit

TdlgCliEstado::TdlgCliEstado(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliEstados(BoundControls::SourceOf(*this, QStringLiteral("dsCliEstados"), PersonsModules::MDP().tbCliEstados))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbEstados = BoundLookup(*this, QStringLiteral("cbEstados"), ClientArea(), dsCliEstados, "CLI_EST_ID",
                            SourceOf(*this, QStringLiteral("dsEstados"),
                                     PersonsModules::MDL().List(QStringLiteral("tbCliEstados"))),
                            QStringLiteral("CLI_EST_ID"), QStringLiteral("ESTADO"));
    layout->addRow(QStringLiteral("Estado :"), cbEstados);
    edEstadosFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edEstadosFecIni"), ClientArea(), dsCliEstados, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Inicio :"), edEstadosFecIni);
    edEstadosFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edEstadosFecFin"), ClientArea(), dsCliEstados, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Fin :"), edEstadosFecFin);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCliEstados, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgCliEstado::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Estado"));
    SetDataSet(PersonsModules::MDP().tbCliEstados);
    SetApplyChanges(false);
}

void TdlgCliEstado::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // With fewer than three parameters the dialog counts as not called from the list.
    m_fromList = Params.array().size() > 2 && Params[2].toBool();
}

void TdlgCliEstado::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Remembered so that PostData can tell whether an edit really changed the state; -1 in an
    // insert, where there is no earlier one.
    m_startEstID = Mode() == dmInsert ? -1 : CliEstadoUnit::integer(*DataSet(), "CLI_EST_ID");
}

void TdlgCliEstado::PostData()
{
    using namespace CliEstadoUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* periods = DataSet();
    if (cbEstados->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un estado."));
    const TDateTime start = dateOrZero(*periods, "FEC_INI");
    const TDateTime end = dateOrZero(*periods, "FEC_FIN");
    if (!(start.value() > 0))
        RaiseCliError(QStringLiteral("Debe cargar la fecha de inicio."));
    // An empty end date is zero and skips this check, leaving the period open.
    if (end.value() > 0 && end < start)
        RaiseCliError(QStringLiteral("La fecha de inicio del estado no puede ser mayor que la fecha fin."));
    if (start > ::UserSession().GetWorkDate())
        RaiseCliError(QStringLiteral("La fecha de inicio del estado no puede ser mayor que la fecha actual."));

    const int cliID = integer(*mdp.tbCliente, "CLI_ID");
    TCliEstado reference;
    // An edited period is compared with the one before it, a new one with the current period,
    // which it is going to follow.
    if (Mode() == dmEdit)
        mdp.GetCliEstadoPrev(cliID, reference);
    else
        mdp.GetCliEstadoCurrent(cliID, reference);
    const int ownID = integer(*periods, "CLI_ESTADO_ID");
    // -1 means there is no period to close, as with the client's first one. The key comparison
    // keeps the row from closing itself.
    const bool closesReference = reference.CLI_ESTADO_ID != -1 && reference.CLI_ESTADO_ID != ownID;
    if (closesReference) {
        if (reference.FEC_FIN.value() > 0) {
            if (!(start > reference.FEC_FIN))
                RaiseCliError(QStringLiteral(
                    "La fecha de inicio del nuevo estado debe ser mayor a la fecha fin del estado actual."));
            // If the reference ends on the 10th, a start on the 11th follows on and nothing is
            // asked. A start on the 15th would move that end to the 14th, so the user has to
            // agree; any other answer aborts before anything is posted.
            if (start != reference.FEC_FIN.addDays(1)
                && AskWarning(QStringLiteral("Para guardar el estado se cerrará el anterior con los siguientes "
                                             "cambios.\r\nFecha de fin estado anterior: %1\r\nFecha de fin estado "
                                             "anterior (Cambio): %2\r\n¿Continúa?")
                                  .arg(shortDate(reference.FEC_FIN), shortDate(start.addDays(-1))))
                       != mrYes)
                throw EAbort();
        } else if (!(start > reference.FEC_INI)) {
            // The reference will end the day before the new start, so an equal start would make it
            // end before it began. Begun on the 5th, it accepts a start on the 6th and then lasts
            // just the 5th.
            RaiseCliError(QStringLiteral(
                "La fecha de inicio del nuevo estado debe ser mayor a la fecha inicio del estado actual."));
        }
    }
    periods->FieldByName(QStringLiteral("ESTADO"))->SetAsString(cbEstados->currentText());
    // The edited row must be posted before Locate moves the cursor to the reference period.
    TDataBaseDialog::PostData();

    if (closesReference) {
        const TBookmark saved = periods->GetBookmark();
        periods->DisableControls();
        // Runs on leaving the block, also by an exception: the cursor returns to the edited
        // period, or to the first row if the bookmark no longer holds, and the controls are
        // enabled again.
        const auto restore = qScopeGuard([&] {
            if (periods->BookmarkValid(saved))
                periods->GotoBookmark(saved);
            else
                periods->First();
            periods->EnableControls();
        });
        if (periods->Locate(QStringLiteral("CLI_ESTADO_ID"), reference.CLI_ESTADO_ID)) {
            periods->Edit();
            periods->FieldByName(QStringLiteral("FEC_FIN"))->SetAsDateTime(start.addDays(-1));
            periods->Post();
        }
    }
    // Read after the guard has put the cursor back, otherwise it would be the state of the period
    // just closed.
    const int savedEstID = integer(*periods, "CLI_EST_ID");
    // The client row is touched only if it is already being edited, and for an edit only if the
    // state itself changed, not just dates or note.
    if (mdp.tbCliente->IsEditing() && !m_fromList && (Mode() == dmInsert || savedEstID != m_startEstID))
        mdp.SetClienteFromEstado();
}

int InsertCliEstado(bool FromList) { return Execute<TdlgCliEstado>({int(dmInsert), 0, FromList}); }

int EditCliEstado(bool FromList) { return Execute<TdlgCliEstado>({int(dmEdit), 0, FromList}); }

int ViewCliEstado(bool FromList) { return Execute<TdlgCliEstado>({int(dmView), 0, FromList}); }

#include "moc_uCliEstado.cpp"
