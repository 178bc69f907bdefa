/*
 * Lets the clerk pick a bank account, a period and one of the account's output files, and hands
 * them to GenerateTransferFile. Choosing an account reloads the file list through LoadFiles, and
 * Generar works from that list and the account in the frame. The constructor only builds the
 * controls, so Init has to run to give them their first values. A separate function lets transfers
 * already exported be sent again.
 */
#include "qntrcli/treasury/TransferFileGroup.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomBrowser.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uOutputFiles.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

namespace TransferFileGroupUnit {

// An account type, used to filter the account frame. It shares its value with TransferFiles, a
// file class, but the two are unrelated and must not be merged.
constexpr int BankAccounts = 2;
constexpr int TransferFiles = 2;

} // namespace TransferFileGroupUnit

TTransferFileGroup::TTransferFileGroup(TCustomBrowser& Window) : QObject(&Window)
{
    using namespace TransferFileGroupUnit;
    TNavBarGroup* group = Window.nbNavBar()->AddGroup(QStringLiteral("Archivo Transferencias"));
    QFormLayout* fields = Window.AddNavGroupFields(group);
    frmCtaBanco = Window.CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaBanco"), group);
    frmCtaBanco->SetCtaTipoFilter(BankAccounts);
    frmCtaBanco->ShowNumberOnly();
    edDesde = Window.CreateComponent<TDateEdit>(QStringLiteral("edTrfDesde"), group);
    edHasta = Window.CreateComponent<TDateEdit>(QStringLiteral("edTrfHasta"), group);
    tbArchivos = Window.CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtaConvArch"));
    tbArchivos->SetRemoteServer(&RequireModule<TMDS>().shcMDS());
    tbArchivos->SetProviderName(QStringLiteral("prCtaConvArch"));
    tbArchivos->SetFetchOnDemand(false);
    // Both parameters are created here because LoadFiles looks them up by name before each
    // opening.
    for (const char* name : {"CTA_ID", "ARCH_CLASIF_ID"})
        tbArchivos->Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
    dsArchivos = Window.CreateComponent<TDataSource>(QStringLiteral("dsCtaConvArch"));
    dsArchivos->SetDataSet(tbArchivos);
    cbArchivos = Window.CreateComponent<TLookupComboBox>(QStringLiteral("cbArchivos"), group);
    cbArchivos->SetListSource(dsArchivos);
    cbArchivos->SetKeyFieldNames(QStringLiteral("ARCH_ID"));
    cbArchivos->SetListFieldNames(QStringLiteral("ARCH_DSCR"));
    fields->addRow(frmCtaBanco);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(cbArchivos);
    acGenFile = Window.CreateAction(QStringLiteral("acGenFile"), QStringLiteral("Generar"));
    acGenFile->SetOnExecute([this](TAction&) {
        // OnGenerated runs only after Generar returns true, and may be left unset.
        if (Generar() && OnGenerated)
            OnGenerated();
    });
    group->AddLink(acGenFile);
    frmCtaBanco->OnChange = [this](TfrmPicker&, bool Found) {
        if (Found)
            LoadFiles();
    };
}

void TTransferFileGroup::Init()
{
    using namespace TransferFileGroupUnit;
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
    frmCtaBanco->SetCtaTipoUsrPc(BankAccounts);
    // Called outright, so the files match the account whether or not setting it ran OnChange.
    LoadFiles();
}

void TTransferFileGroup::LoadFiles()
{
    using namespace TransferFileGroupUnit;
    tbArchivos->Close();
    // The earlier choice belongs to the previous account, so it is dropped before anything else,
    // even when no account follows and the list stays closed.
    cbArchivos->SetEditValue(Variant::null());
    if (frmCtaBanco->CtaID() <= 0)
        return;
    tbArchivos->Params().ParamByName(QStringLiteral("CTA_ID")).SetAsInteger(frmCtaBanco->CtaID());
    tbArchivos->Params().ParamByName(QStringLiteral("ARCH_CLASIF_ID")).SetAsInteger(TransferFiles);
    tbArchivos->Open();
    // If the account has the single file 7, the box takes 7 at once; with two files it stays empty
    // and Generar refuses until the clerk picks one.
    if (tbArchivos->RecordCount() == 1)
        cbArchivos->SetEditValue(tbArchivos->FieldByName(QStringLiteral("ARCH_ID"))->AsInteger());
}

bool TTransferFileGroup::Generar()
{
    if (!tbArchivos->Active() || tbArchivos->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontraron archivos de salida asociados a la cuenta banco seleccionada."));
    const Variant chosen = cbArchivos->EditValue();
    // An empty box holds null, which is not numeric and becomes -1, so the test below catches both
    // a missing choice and an id under 1.
    const int file = chosen.isNumeric() ? chosen.toInt() : -1;
    if (file < 1)
        RaiseCliError(QStringLiteral("Antes debe seleccionar el archivo de salida."));
    QString name;
    // Locate also moves the list to the chosen file, so the name is read from its row. A file not
    // found or without a name passes an empty string on.
    if (tbArchivos->Locate(QStringLiteral("ARCH_ID"), file)) {
        const TField* field = tbArchivos->FieldByName(QStringLiteral("ARCH_NAME"));
        name = field->IsNull() ? QString() : field->AsString();
    }
    // TypedDate turns an empty or unreadable box into no date, so the dates go through
    // DateFromOrMin and DateToOrMax and neither box stops the generation here.
    return GenerateTransferFile(file, frmCtaBanco->CtaID(), name, DateFromOrMin(TypedDate(*edDesde)),
                                DateToOrMax(TypedDate(*edHasta)));
}

// Once the list is closed, Generar refuses until LoadFiles opens it again.
void TTransferFileGroup::Close() { tbArchivos->Close(); }

bool SetSelectedTransfersExportable(GridTableView* View)
{
    Variant ids;
    GetSelectedGridValues(View, QStringLiteral("VAL_TRF_ID"), QStringLiteral("FEC_EXPORT"), ids);
    // ids still unassigned means there is nothing to send, so the clerk is not asked and the
    // server is not called.
    if (ids.isUnassigned())
        return false;
    // A transfer sent again may be paid twice: the clerk says so first.
    if (AskConfirm(QStringLiteral("Las transferencias seleccionadas que ya fueron exportadas se incluirán en el próximo "
                                  "archivo.\r\n¿Desea habilitarlas para exportar nuevamente?"))
        != mrYes)
        return false;
    return RequireModule<TMDS>().SetValTrfsExportable(ids, true);
}

#include "moc_TransferFileGroup.cpp"
