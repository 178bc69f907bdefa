#include "qntrcli/fiscal/uCliUifMatriz.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/fiscal/uFrameCliMatriz.h"
#include "qntrcli/persons/ClientDatos.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "midas/DataLink.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QToolButton>

namespace CliUifMatrizUnit {

constexpr int MemberClients = 2;

TFBClientDataSet& matrices() { return *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbUifMatriz")); }

} // namespace CliUifMatrizUnit

TdlgCliUifMatriz::TdlgCliUifMatriz(QWidget* owner)
    : TBaseDialog(owner)
    , frmCliente(CreateComponent<TfrmCliente>(QStringLiteral("frmCliente")))
    , edFecha(CreateComponent<TDateEdit>(QStringLiteral("edFecha")))
    , edDatos(CreateComponent<TTextEdit>(QStringLiteral("edDatos")))
    , pcMatriz(CreateComponent<TPageControl>(QStringLiteral("pcMatriz")))
    , tsMatriz(new TTabSheet(pcMatriz, QStringLiteral("Matriz de riesgo")))
    , cbMatriz(CreateComponent<TLookupComboBox>(QStringLiteral("cbMatriz"), tsMatriz))
    , frmCliMatriz(CreateComponent<TfrmCliMatriz>(QStringLiteral("frmCliMatriz"), tsMatriz))
    , acSaveMatriz(CreateAction(QStringLiteral("acSaveMatriz"), QStringLiteral("Generar")))
    , acPrintMatriz(CreateAction(QStringLiteral("acPrintMatriz"), QStringLiteral("Imprimir")))
{
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    tsMatriz->setObjectName(QStringLiteral("tsMatriz"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QFormLayout;
    header->addRow(QStringLiteral("Asociado :"), frmCliente);
    header->addRow(QStringLiteral("Fecha :"), edFecha);
    edDatos->SetReadOnly(true);
    edDatos->setFocusPolicy(Qt::NoFocus);
    header->addRow(QStringLiteral("Datos :"), edDatos);
    layout->addLayout(header);
    layout->addWidget(pcMatriz, 1);

    auto* page = new QVBoxLayout(tsMatriz);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Matriz :"), tsMatriz));
    cbMatriz->SetListSource(new TDataSource(this));
    cbMatriz->ListSource()->SetDataSet(&CliUifMatrizUnit::matrices());
    cbMatriz->SetKeyFieldNames(QStringLiteral("UIF_MATRIZ_ID"));
    cbMatriz->SetListFieldNames(QStringLiteral("MATRIZ_DESCRIPCION"));
    bar->addWidget(cbMatriz, 1);
    for (TAction* action : {acSaveMatriz, acPrintMatriz}) {
        auto* button = new QToolButton(tsMatriz);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(button);
    }
    page->addLayout(bar);
    page->addWidget(frmCliMatriz, 1);
    resize(900, 620);

    frmCliente->SetCliTipoID(CliUifMatrizUnit::MemberClients);
    frmCliente->SetShowCtaCte(false);
    frmCliente->OnChange = [this](TfrmPicker&, bool Found) { clienteChange(Found); };
    connect(cbMatriz, QOverload<int>::of(&QComboBox::activated), this, [this] { matrizChange(); });
    acSaveMatriz->SetHint(QStringLiteral("Generar una nueva matriz"));
    acSaveMatriz->SetOnExecute([this](TAction&) { SaveMatriz(); });
    acSaveMatriz->SetOnUpdate([this](TAction& self) { self.SetEnabled(!frmCliente->IsEmpty()); });
    acPrintMatriz->SetOnExecute([this](TAction&) { PrintMatriz(); });
    acPrintMatriz->SetOnUpdate([this](TAction& self) {
        self.SetEnabled(!frmCliente->IsEmpty() && frmCliMatriz->RepSysID() > 0 &&
                        frmCliMatriz->CurrentCliMatrizID() > 0);
    });
    acCancel()->SetOnExecute([this](TAction&) { cancel(); });
}

void TdlgCliUifMatriz::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Matriz"));
    SetViewOnly(true);
    edFecha->setText(DateToStr(MD().GetServerDate()));
}

void TdlgCliUifMatriz::SetParams(const Variant& Params) { m_cliID = GetParam(Params, 0, -1).toInt(); }

void TdlgCliUifMatriz::InitForm()
{
    TBaseDialog::InitForm();
    OpenLookups();
    // One kind of matrix is chosen already and cannot be changed.
    cbMatriz->setEnabled(cbMatriz->ItemCount() != 1);
    if (cbMatriz->ItemCount() == 1)
        cbMatriz->setCurrentIndex(0);
    frmCliMatriz->OpenNivelesRgo(matrizID());
    if (m_cliID > 0) {
        frmCliente->SetCliID(m_cliID);
        frmCliente->SetReadOnly(true);
    }
}

void TdlgCliUifMatriz::AfterShow()
{
    frmCliMatriz->CloseData();
    CloseLookups();
    TBaseDialog::AfterShow();
}

int TdlgCliUifMatriz::matrizID() const
{
    const Variant key = cbMatriz->EditValue();
    return key.isEmptyOrNull() ? -1 : key.toInt();
}

void TdlgCliUifMatriz::clienteChange(bool Found)
{
    if (!Found || frmCliente->IsEmpty()) {
        frmCliMatriz->CloseData();
        edDatos->clear();
        edDatos->setToolTip(QString());
        return;
    }
    frmCliMatriz->OpenData(frmCliente->CliID(), matrizID());
    frmCliMatriz->ExpandGroups();
    const TClienteDatos datos = GetClienteDatos(frmCliente->CliID(), frmCliente->PerID());
    edDatos->setText(datos.Text);
    edDatos->setCursorPosition(0);
    edDatos->setToolTip(datos.Hint);
}

void TdlgCliUifMatriz::matrizChange()
{
    frmCliMatriz->OpenNivelesRgo(matrizID());
    frmCliMatriz->OpenData(frmCliente->CliID(), matrizID());
    frmCliMatriz->ExpandGroups();
}

void TdlgCliUifMatriz::CheckHeader()
{
    if (frmCliente->IsEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar un asociado."));
    TDateTime date;
    if (!TryStrToDate(edFecha->text().trimmed(), date))
        RaiseCliError(QStringLiteral("Debe ingresar una fecha válida para guardar la matriz / perfil."));
    if (date.datePart() > MD().GetServerDate().datePart())
        RaiseCliError(QStringLiteral("La fecha de la matriz/perfil no puede ser mayor a la fecha actual."));
}

void TdlgCliUifMatriz::SaveMatriz()
{
    CheckHeader();
    if (matrizID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una matriz."));
    TDateTime date;
    TryStrToDate(edFecha->text().trimmed(), date);
    if (AskConfirm(QStringLiteral("Se generará una nueva matriz para el asociado con fecha: %1.\r\r\n¿Desea continuar?")
                       .arg(DateToStr(date))) != mrYes)
        return;
    if (frmCliMatriz->Save(date) > 0) {
        MsgInfo(QStringLiteral("La matriz se guardó correctamente."));
        matrizChange();
    }
}

void TdlgCliUifMatriz::PrintMatriz() { frmCliMatriz->Print(frmCliMatriz->CurrentCliMatrizID()); }

void TdlgCliUifMatriz::cancel()
{
    if (frmCliMatriz->IsModified() &&
        AskConfirm(QStringLiteral("Si cancela se perderán todos los cambios realizados.\r\r\n¿CANCELA LAS MODIFICACIONES?")) !=
            mrYes)
        return;
    SetModalResult(mrCancel);
}

#include "moc_uCliUifMatriz.cpp"
