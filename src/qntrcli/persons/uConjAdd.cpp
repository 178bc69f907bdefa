/*
 * Lets the user pick a set and adds the given records to it. ExecuteConjAdd passes the table name
 * and the record keys; SetParams stores them, InitForm loads the sets of that table, and
 * acOkExecute sends the keys to the server and reports how many were added. SetParams must come
 * before InitForm, which filters by the stored name.
 */
#include "qntrcli/persons/uConjAdd.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>

TdlgConjAdd::TdlgConjAdd(QWidget* owner)
    : TBaseDialog(owner)
    , tbConjuntos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConjuntos")))
    , dsConjuntos(CreateComponent<TDataSource>(QStringLiteral("dsConjuntos")))
{
    tbConjuntos->SetRemoteServer(&PersonsModules::MDG().shcMDG());
    tbConjuntos->SetProviderName(QStringLiteral("prConjuntos"));
    dsConjuntos->SetDataSet(tbConjuntos);
    auto* layout = new QFormLayout(ClientArea());
    cbConjunto = CreateComponent<TLookupComboBox>(QStringLiteral("cbConjunto"), ClientArea());
    cbConjunto->SetListSource(dsConjuntos);
    cbConjunto->SetKeyFieldNames(QStringLiteral("CONJ_ID"));
    cbConjunto->SetListFieldNames(QStringLiteral("CONJ_DESCRIPCION"));
    cbConjunto->SetClearKey(Qt::Key_Delete);
    cbConjunto->setMinimumWidth(280);
    layout->addRow(QStringLiteral("Conjunto :"), cbConjunto);
    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
}

void TdlgConjAdd::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Agregar a conjunto"));
}

void TdlgConjAdd::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    QString table = GetParam(Params, 0, QString()).toString();
    // Trailing spaces are cut so that the name can match exactly in the TABLA condition: "CLIENTES
    // " becomes "CLIENTES".
    while (!table.isEmpty() && table.back().isSpace())
        table.chop(1);
    m_tableName = table;
    const Variant keys = GetParam(Params, 1, Variant());
    // Anything but an array counts as no keys, so a single bare key has to be wrapped in an array
    // by the caller.
    m_keys = keys.isArray() ? keys.array() : VariantArray();
}

void TdlgConjAdd::InitForm()
{
    // Only the sets of the records' table are offered.
    tbConjuntos->Close();
    tbConjuntos->ClearConditions();
    // Without a table name no condition is added and the sets are not narrowed by table.
    if (!m_tableName.isEmpty())
        tbConjuntos->AddCondition(QStringLiteral("TABLA"), m_tableName, coEqual, false);
    tbConjuntos->Open();
    cbConjunto->RefreshList();
    TBaseDialog::InitForm();
}

void TdlgConjAdd::acOkExecute()
{
    const Variant chosen = cbConjunto->EditValue();
    // Throwing before SetModalResult keeps the dialog from ending with OK, so a set can still be
    // chosen.
    if (chosen.isEmptyOrNull())
        throw ECliError(QStringLiteral("Primero debe selecccionar un conjunto."));
    const int set = chosen.toInt();
    if (set > 0) {
        int added = 0;
        {
            // The inner block ends the cursor snapshot before a message is shown.
            const auto busy = NewCursorSnapshot();
            added = PersonsModules::MDG().AddConjuntoElementos(set, m_keys);
        }
        const QString name = cbConjunto->currentText();
        // The server's count picks the wording: 1 gives the singular, 5 the plural, and 0 says
        // that nothing was added. The dialog ends with OK in all three cases.
        if (added == 1)
            MsgInfo(QStringLiteral("Se agregó %1 elemento al conjunto [%2].").arg(added).arg(name));
        else if (added > 1)
            MsgInfo(QStringLiteral("Se agregaron %1 elementos al conjunto [%2].").arg(added).arg(name));
        else
            MsgInfo(QStringLiteral("No se agregaron elementos al conjunto [%1].").arg(name));
    }
    SetModalResult(mrOk);
}

void TdlgConjAdd::AfterShow()
{
    tbConjuntos->ClearConditions();
    tbConjuntos->Close();
    TBaseDialog::AfterShow();
}

int ExecuteConjAdd(const QString& TableName, const Variant& Keys)
{
    // The order matters, since SetParams reads the table at position 0 and the keys at 1.
    return Execute<TdlgConjAdd>({TableName, Keys});
}

#include "moc_uConjAdd.cpp"
