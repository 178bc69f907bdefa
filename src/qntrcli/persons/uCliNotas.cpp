/*
 * Edits one row of tbCliNota, the dataset in MDP that the dialog's controls are bound to.
 * InsertCliNota and EditCliNota get that dataset ready, then pass the mode, the continued-insert
 * flag and the client id, which SetParams keeps for BeforeShow and PostData. The dataset must be
 * open before the dialog runs, and PostData fills in the owner and the date, which the user can't
 * enter.
 */
#include "qntrcli/persons/uCliNotas.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>
#include <QLabel>

TdlgCliNotas::TdlgCliNotas(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliNota(BoundControls::SourceOf(*this, QStringLiteral("dsCliNota"), PersonsModules::MDP().tbCliNota))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    lbRzSoc = new QLabel(ClientArea());
    layout->addRow(lbRzSoc);
    edFecha = Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsCliNota, "FECHA");
    // Read-only because PostData sets the date.
    edFecha->SetReadOnly(true);
    layout->addRow(QStringLiteral("Fecha :"), edFecha);
    meNota = Bound<TDBMemo>(*this, QStringLiteral("meNota"), ClientArea(), dsCliNota, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), meNota);
    cbPrioridad = BoundLookup(*this, QStringLiteral("cbPrioridad"), ClientArea(), dsCliNota, "AVI_PRI_ID",
                              SourceOf(*this, QStringLiteral("dsPrioridades"),
                                       PersonsModules::MDL().List(QStringLiteral("tbAvisosPrioridad"))),
                              QStringLiteral("AVI_PRI_ID"), QStringLiteral("PRIORIDAD"));
    layout->addRow(QStringLiteral("Prioridad :"), cbPrioridad);
    edFecNotif = Bound<TDBDateEdit>(*this, QStringLiteral("edFecNotif"), ClientArea(), dsCliNota, "FEC_NOTIF");
    layout->addRow(QStringLiteral("Fec. Notif. :"), edFecNotif);
    // This row is optional: edFecBaja stays null when the dataset has no FEC_BAJA field, so test
    // it before use.
    if (PersonsModules::MDP().tbCliNota->FindField(QStringLiteral("FEC_BAJA"))) {
        edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), ClientArea(), dsCliNota, "FEC_BAJA");
        layout->addRow(QStringLiteral("Fec. Baja :"), edFecBaja);
    }
}

void TdlgCliNotas::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Nota"));
    SetDataSet(PersonsModules::MDP().tbCliNota);
    // Spaces and line breaks alone don't count as text, so OK stays disabled for them.
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(!meNota->toPlainText().trimmed().isEmpty()); });
}

void TdlgCliNotas::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // -1 stands for no client given, when the array has fewer than three entries.
    m_cliID = Params.array().size() > 2 ? Params[2].toInt() : -1;
}

void TdlgCliNotas::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* owner = DataSet()->FieldByName(QStringLiteral("CLI_ID"));
    // An edited note shows the client stored in its row; a new note, or a row without an owner,
    // falls back on the parameter.
    const int cliID = Mode() == dmEdit && !owner->IsNull() ? owner->AsInteger() : m_cliID;
    lbRzSoc->setText(PersonsModules::MDP().GetCliRzSoc(cliID));
    TrySetFocus(meNota);
}

void TdlgCliNotas::PostData()
{
    TFBClientDataSet* note = DataSet();
    TField* owner = note->FieldByName(QStringLiteral("CLI_ID"));
    // An owner already present is kept; null, 0 or a negative id is replaced by the client from
    // the parameters.
    if (owner->IsNull() || owner->AsInteger() <= 0)
        owner->SetAsInteger(m_cliID);
    // A new note is dated by the server, whichever clock the clerk's machine keeps.
    TField* date = note->FieldByName(QStringLiteral("FECHA"));
    // The test also keeps the first date when an existing note is edited.
    if (date->IsNull())
        date->SetAsDateTime(MD().GetServerDate());
    // The base posts last, so the owner and the date are saved with the row.
    TDataBaseDialog::PostData();
}

int InsertCliNota(int CliID, bool ContinueInsert)
{
    TFBClientDataSet* note = PersonsModules::MDP().tbCliNota;
    // An insert needs the dataset open, not a particular note, so one already open is left alone
    // and a closed one is opened with id -1.
    if (!note->Active()) {
        note->Params().ParamByName(QStringLiteral("CLI_NOTAS_ID")).SetAsInteger(-1);
        note->Open();
    }
    Variant result;
    return ExecuteWithResult<TdlgCliNotas>({int(dmInsert), int(ContinueInsert), CliID}, result);
}

int EditCliNota(int CliNotasID)
{
    TFBClientDataSet* note = PersonsModules::MDP().tbCliNota;
    // Closed first so that Open fetches the note for the new id, whatever was loaded before.
    note->Close();
    note->Params().ParamByName(QStringLiteral("CLI_NOTAS_ID")).SetAsInteger(CliNotasID);
    note->Open();
    // No such note: 0 is returned and the dialog is not shown.
    if (note->IsEmpty())
        return 0;
    note->Edit();
    const int cliID = note->FieldByName(QStringLiteral("CLI_ID"))->AsInteger();
    Variant result;
    return ExecuteWithResult<TdlgCliNotas>({int(dmEdit), 0, cliID}, result);
}

#include "moc_uCliNotas.cpp"
