/*
 * Shows one record of the MDU module's tbParamSys in three bound controls, of which the name is
 * disabled and the value and note can be edited. EditParamSys and ViewParamSys differ only in the
 * mode they hand to RunRecordDialog, which finds the record by PARAM_ID.
 */
#include "qntrcli/persons/uParamSys.h"

#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgParamSys::TdlgParamSys(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsParamSys(BoundControls::SourceOf(*this, QStringLiteral("dsParamSys"), PersonsModules::MDU().tbParamSys))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edParam = Bound<TDBTextEdit>(*this, QStringLiteral("edParam"), ClientArea(), dsParamSys, "PARAM");
    // Disabled in both modes, so PARAM is never typed over here.
    edParam->setEnabled(false);
    layout->addRow(QStringLiteral("Parámetro :"), edParam);
    edValor = Bound<TDBTextEdit>(*this, QStringLiteral("edValor"), ClientArea(), dsParamSys, "VALOR");
    layout->addRow(QStringLiteral("Valor :"), edValor);
    // A multi-line editor: Enter adds a line there rather than moving on.
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsParamSys, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), mmNota);
}

void TdlgParamSys::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Parámetro"));
    // The same data set as the one behind dsParamSys: the controls and the dialog must work on one
    // record.
    SetDataSet(PersonsModules::MDU().tbParamSys);
}

int EditParamSys(int ParamID)
{
    return RunRecordDialog<TdlgParamSys>(*PersonsModules::MDU().tbParamSys, "PARAM_ID", ParamID, dmEdit);
}

// The modal result is dropped, since viewing leaves the caller nothing to refresh.
void ViewParamSys(int ParamID)
{
    RunRecordDialog<TdlgParamSys>(*PersonsModules::MDU().tbParamSys, "PARAM_ID", ParamID, dmView);
}

#include "moc_uParamSys.cpp"
