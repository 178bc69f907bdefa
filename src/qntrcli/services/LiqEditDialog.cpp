/*
 * Edits an existing liquidation: loads its header and rows into the shared MDC datasets, imports
 * payments from a text file, and saves it as draft, confirmed or final. SetParams keeps the id,
 * InitForm loads the states, BeforeShow opens the data and reads the agreement's flags, and
 * AfterShow closes it all again. PostData checks the input and marks the rows, then ApplyData
 * sends them, with a separate service call for the final state. LoadFile runs in stages: read into
 * the preview, let the clerk accept it, then impute.
 */
#include "qntrcli/services/LiqEditDialog.h"

#include "qntrcli/services/LiqDebitResults.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/Conversions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/PeriodEdits.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/uFileSection.h"
#include "qntrcli/files/uInputFilePreview.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDebitResults.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/LiqSocioImputation.h"
#include "qntrcli/services/uArchPreview.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace LiqEditDialogUnit {

// These are values of CBTE_EST_ID, compared with the header's field and used to filter the list of
// states, so they must agree with the stored ids.
constexpr int Draft = 11;
constexpr int Final = 12;
constexpr int Confirmed = 13;

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// A null amount counts as zero, so the comparisons below need no null test of their own.
Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    const TField* f = field(DataSet, Name);
    return f->IsNull() ? Currency() : f->AsCurrency();
}

// Closes and clears first, so a second call replaces the states offered before. BeforeShow relies
// on this to narrow the list InitForm opened.
void openStates(TFBClientDataSet& states, std::initializer_list<Variant> offered)
{
    states.Close();
    states.ClearConditions();
    states.AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf(offered), coInList, false);
    states.ClearOrderBy();
    states.AddOrderBy(QStringLiteral("CBTE_ESTADO"), false);
    states.Open();
}

} // namespace LiqEditDialogUnit

TLiqEditDialog::TLiqEditDialog(QWidget* owner)
    : TLiqEditHeaderDialog(owner)
    , chkAplicar(CreateComponent<TCheckBox>(QStringLiteral("chkAplicar"), pnlBottom()))
    , pcCbteDet(CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea()))
    , tsLiquidacion(new TTabSheet(pcCbteDet, QStringLiteral("Liquidación")))
    , pcFooter(CreateComponent<TPageControl>(QStringLiteral("pcFooter"), ClientArea()))
    , tvCbtePie(CreateComponent<GridTableView>(QStringLiteral("tvCbtePie")))
    , meInfo(CreateComponent<TMemo>(QStringLiteral("meInfo")))
    , edArchivo(CreateComponent<TTextEdit>(QStringLiteral("edArchivo")))
    , btnArchivo(CreateComponent<TButton>(QStringLiteral("btnArchivo")))
    , ProgressBarImput(new QProgressBar)
    , lbProcess(CreateComponent<TLabel>(QStringLiteral("lbProcess"), QString()))
    , acFileOpen(CreateAction(QStringLiteral("acFileOpen"), QStringLiteral("...")))
    , acImportar(CreateAction(QStringLiteral("acImportar"), QStringLiteral("Importar")))
{
    using namespace BoundControls;
    using LiqDialogParts::Column;
    tsLiquidacion->setObjectName(QStringLiteral("tsLiquidacion"));
    chkAplicar->setText(QStringLiteral(" Realizar cierre parcial"));
    // The box goes to the front of the bottom bar when that bar has a box layout; otherwise it
    // just stays a child of the panel.
    if (auto* bottom = qobject_cast<QBoxLayout*>(pnlBottom()->layout()))
        bottom->insertWidget(0, chkAplicar);

    m_header = NewHeaderPanel(QStringLiteral("Razón Social :"), QStringLiteral("Domicilio :"),
                              QStringLiteral("Fec. Emisión :"));

    // The panel is filled here but has no parent and is not part of the layout below; placing it
    // in a layout is what gives it an owner.
    m_filePanel = new QWidget;
    m_filePanel->setObjectName(QStringLiteral("pnlArchivo"));
    auto* file = new QGridLayout(m_filePanel);
    btnArchivo->SetAction(acFileOpen);
    file->addWidget(BuddyLabel(m_filePanel, QStringLiteral("Archivo de pagos :"), edArchivo), 0, 0);
    file->addWidget(edArchivo, 0, 1);
    file->addWidget(btnArchivo, 0, 2);
    file->addWidget(ProgressBarImput, 1, 1);
    file->addWidget(lbProcess, 1, 2);
    acFileOpen->SetOnExecute([this](TAction&) {
        const QString chosen = QFileDialog::getOpenFileName(
            this, QStringLiteral("Abrir archivo con Pagos..."), ::UserSession().ProfileDir,
            OpenFileFilter(QStringLiteral("TXT"), QStringLiteral("Archivo de texto")), nullptr,
            QFileDialog::HideNameFilterDetails);
        // Cancelling the file dialog gives an empty name, and the path typed or chosen before is
        // kept.
        if (!chosen.isEmpty())
            edArchivo->setText(chosen);
    });

    auto* totales = new TTabSheet(pcFooter, QStringLiteral("Totales"));
    totales->setObjectName(QStringLiteral("tsTotales"));
    tvCbtePie->setParent(totales);
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie));
    tvCbtePie->SetColumns({Column("TEXTO", QStringLiteral("Concepto")), Column("IMPORTE", QStringLiteral("Importe"))});
    meInfo->setParent(totales);
    meInfo->setReadOnly(true);
    auto* footer = new QHBoxLayout(totales);
    footer->addWidget(tvCbtePie, 1);
    footer->addWidget(meInfo, 1);
    pcFooter->setMaximumHeight(120);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(m_header);
    layout->addWidget(pcCbteDet, 1);
    layout->addWidget(pcFooter);
    // As tall as a 1366x768 screen allows: at 640 the members' grid showed one
    // row. As wide as the liquidations to companies: at 1000 the «Liquidación»
    // bar pushed its last commands into its overflow menu.
    resize(LiqDialogParts::DialogSize.width(), 720);
}

// The rows belong to the shared module, not to this dialog, so filters and cursor moves made here
// show wherever else that dataset is used.
TClientDataSet& TLiqEditDialog::Vouchers() const { return *MDC().tbCbteLiquidacion; }

TFBClientDataSet& TLiqEditDialog::Header() const { return *MDC().tbCbte; }

void TLiqEditDialog::SetInfo(const QString& Text) { meInfo->setPlainText(Text); }

void TLiqEditDialog::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Carga de pagos por planilla"));
    SetDataSet(MDC().tbCbte);
    pcCbteDet->setCurrentIndex(0);
    SetTabCaptionNumbers(pcFooter, 0);
    edArchivo->clear();
}

void TLiqEditDialog::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The id is the third parameter. Without it -1 is used, and BeforeShow refuses to go on when
    // no header is found for the id.
    FCbteID = GetParam(Params, 2, -1).toInt();
}

void TLiqEditDialog::InitForm()
{
    // All three states are offered before the header is known; BeforeShow cuts the list down for a
    // draft.
    LiqEditDialogUnit::openStates(*tbCbteEstados, {LiqEditDialogUnit::Draft, LiqEditDialogUnit::Confirmed,
                                                   LiqEditDialogUnit::Final});
    TDataBaseDialog::InitForm();
}

// The order matters: the header must be open before its agreement and state can be read, and the
// agreement's flags must be known before the partial closing box is set.
void TLiqEditDialog::BeforeShow()
{
    using namespace LiqEditDialogUnit;
    TFBClientDataSet& header = Header();
    header.Close();
    MDC().tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(FCbteID);
    header.Open();
    // Stops before the base class prepares the dialog and before the rows are opened.
    if (header.IsEmpty())
        RaiseCliError(QStringLiteral("No se encontró la liquidación %1.").arg(FCbteID));
    TDataBaseDialog::BeforeShow();
    edFecEmision->setText(field(header, "FEC_EMISION")->AsString());
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    rows.Close();
    // The dataset is shared, so a filter left on it would hide rows of this liquidation.
    rows.SetFilter(QString());
    rows.SetFiltered(false);
    rows.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(FCbteID);
    rows.Open();
    const TField* agreement = field(header, "CONV_CLI_ID");
    // No agreement becomes 0, for which openAgreement leaves every flag off.
    FConvCliID = agreement->IsNull() ? 0 : agreement->AsInteger();
    openAgreement();
    // Where the agreement allows partial closings the box starts ticked and can be changed;
    // otherwise it is clear and disabled.
    chkAplicar->setChecked(FCierreParcial);
    chkAplicar->setEnabled(FCierreParcial);
    FLiqAcumulada = GetCbteService().IsLiqAcumulada(FCbteID);
    LiqSocioImputation::SetCliFecVencIndex(rows);
    // The state on opening is kept apart because the clerk's choice overwrites the field, and
    // PostData has to compare the two.
    FCbteEstIni = field(header, "CBTE_EST_ID")->AsInteger();
    // A draft is saved again as a draft or confirmed, never made final at once.
    if (FCbteEstIni == Draft)
        openStates(*tbCbteEstados, {Draft, Confirmed});
    cbCbteEst->RefreshList();
    OpenCbteDatos(FCbteID);
    // The header is left in edit state, ready for the new state and totals.
    if (!header.IsEditing())
        header.Edit();
    InitImportProgress(0);
}

void TLiqEditDialog::openAgreement()
{
    // Cleared before anything else, so a liquidation without an agreement, or with one that is not
    // found, never keeps the flags of an earlier one.
    FCierreParcial = false;
    FMontoExacto = false;
    FPagoDigital = false;
    if (FConvCliID <= 0)
        return;
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenConvenio(FConvCliID);
    // The agreement is needed only while the flags are read; the guard closes it on the early
    // return as well.
    const auto close = qScopeGuard([&mdo] { mdo.CloseConvenio(); });
    if (mdo.tbConvenio->IsEmpty())
        return;
    const auto flag = [&mdo](const char* name) {
        const TField* f = mdo.tbConvenio->FindField(QLatin1String(name));
        // A missing field, a null or any text other than a capital "S" counts as off.
        return f && f->AsString() == u"S";
    };
    FCierreParcial = flag("CIERRE_PARC_ENABLED");
    FMontoExacto = flag("IMPUT_MONTO_EXACTO");
    FPagoDigital = flag("PAGO_DIGITAL");
}

void TLiqEditDialog::AfterShow()
{
    // The filter is removed before closing, so the shared dataset is handed back without one.
    TFBClientDataSet& rows = *MDC().tbCbteLiquidacion;
    rows.SetFilter(QString());
    rows.SetFiltered(false);
    rows.Close();
    MDC().tbCbte->Close();
    tbCbteDatos->Close();
    tbCbteEstados->Close();
    TDataBaseDialog::AfterShow();
}

bool TLiqEditDialog::IsDataModified()
{
    // Changes to the liquidation's rows count too, so work done on the rows alone still marks the
    // dialog as modified.
    return TDataBaseDialog::IsDataModified() || (Vouchers().Active() && Vouchers().ChangeCount() > 0);
}

// A day that does not exist is refused in words: read as none, the clerk
// would be asked for a date already typed.
TDateTime TLiqEditDialog::FecPagos() const { return TypedDateOrFocus(*edFecPagos); }

void TLiqEditDialog::focusFecPagos() const { FocusRefusedDate(*edFecPagos); }

int TLiqEditDialog::chosenState() const
{
    const TField* state = Header().FieldByName(QStringLiteral("CBTE_EST_ID"));
    // 0 stands for no state chosen, which PostData refuses.
    return state->IsNull() ? 0 : state->AsInteger();
}

// Writes the same total to the footer and the header. It does nothing while the header is closed,
// so it can be called before the data is loaded.
void TLiqEditDialog::UpdateTotales(Currency Total)
{
    using namespace LiqEditDialogUnit;
    TFBClientDataSet& header = Header();
    if (!header.Active())
        return;
    TClientDataSet& footer = *MDC().tbCbtePie;
    // The current footer row is rewritten rather than a new one added; a liquidation without a
    // footer row gets none here.
    if (footer.Active() && !footer.IsEmpty()) {
        footer.Edit();
        field(footer, "CBTE_ID")->SetAsInteger(FCbteID);
        field(footer, "BASE_IMPONIBLE")->SetAsCurrency(Total);
        field(footer, "IMPORTE")->SetAsCurrency(Total);
        footer.Post();
    }
    if (!header.IsEditing())
        header.Edit();
    // The three amounts move together, so the balance equals the full total.
    for (const char* name : {"IMPORTE", "IMP_DOCUMENTADO", "SALDO"})
        field(header, name)->SetAsCurrency(Total);
}

// Marks the rows for a partial closing or takes the mark off again; both ways go over the rows and
// restore the cursor afterwards.
void TLiqEditDialog::ApplyCierreParcial(bool Aplicar)
{
    using namespace LiqEditDialogUnit;
    const auto busy = NewCursorSnapshot();
    TClientDataSet& rows = Vouchers();
    // Read once, before the first row is edited, so a date that is refused stops the work with no
    // row changed. Without a closing the date is not needed and the box is not read.
    const TDateTime date = Aplicar ? FecPagos() : TDateTime();
    const TBookmark place = rows.GetBookmark();
    rows.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && rows.BookmarkValid(place))
            rows.GotoBookmark(place);
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        rows.Edit();
        if (Aplicar) {
            field(rows, "APLICAR")->SetAsString(QStringLiteral("S"));
            field(rows, "FEC_PAGOS")->SetAsDateTime(date);
        } else {
            // The row's FEC_PAGOS is left as it stands when the mark is taken off.
            field(rows, "APLICAR")->SetAsString(QStringLiteral("N"));
        }
        // What partial closings have already applied is the floor of the imputation: with 300
        // applied, 200 imputed is raised to 300, while 500 stays 500.
        if (amount(rows, "MONTO_IMPUT") < amount(rows, "MONTO_APLIC"))
            field(rows, "MONTO_IMPUT")->SetAsCurrency(amount(rows, "MONTO_APLIC"));
        field(rows, "USR_ID")->SetAsInteger(::UserSession().UsrID);
        rows.Post();
    }
}

// Used for a final save, to mark the rows with something imputed as confirmed by the current user.
void TLiqEditDialog::ConfirmarImputaciones()
{
    using namespace LiqEditDialogUnit;
    TClientDataSet& rows = Vouchers();
    const TBookmark place = rows.GetBookmark();
    rows.DisableControls();
    const auto restore = qScopeGuard([&] {
        if (place.isValid() && rows.BookmarkValid(place))
            rows.GotoBookmark(place);
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // A row with nothing imputed is passed over, and neither its CONFIRMADO nor its user
        // changes.
        if (amount(rows, "MONTO_IMPUT") <= Currency())
            continue;
        rows.Edit();
        field(rows, "CONFIRMADO")->SetAsString(QStringLiteral("S"));
        field(rows, "USR_ID")->SetAsInteger(::UserSession().UsrID);
        rows.Post();
    }
}

// Looks at the current row, so the dataset has to stand on the voucher to be excluded. An amount
// already applied by a partial closing forbids it.
void TLiqEditDialog::CheckCbteExcluible()
{
    if (LiqEditDialogUnit::amount(Vouchers(), "MONTO_APLIC") > Currency())
        RaiseCliError(QStringLiteral("No se puede excluir este comprobante de la liquidación. Tiene el menos un cierre "
                                     "parcial asociado."));
}

// Runs the checks first, then the question to the clerk, and only then marks the rows, so a
// refusal on the way leaves their marks as they were.
void TLiqEditDialog::PostData()
{
    using namespace LiqEditDialogUnit;
    // Has to come first, so the checks and the total see amounts still being edited.
    PostPendingRows();
    const int state = chosenState();
    if (state <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el Estado en el que se guardará la liquidación."));
    // The list offered for a draft already lacks the final state; this keeps the rule even if the
    // list is changed.
    if (FCbteEstIni == Draft && state == Final)
        RaiseCliError(QStringLiteral("La liquidación no puede pasar de Borrador a Definitiva."));
    // Abort ends the save without an error message, since the clerk has just made the choice.
    if (!ConfirmImputParcial())
        Abort();
    // A final save needs an imputed total above zero and a payment date. Any other state needs the
    // date only when the agreement allows partial closings and the box is ticked.
    if (state == Final) {
        if (TotalImputacion() <= Currency())
            RaiseCliError(QStringLiteral("Debe realizar la imputación de al menos un comprobante para poder Aceptar la "
                                         "liquidación"));
        if (FecPagos().value() <= 0) {
            // The focus moves before the error is raised, because nothing after the raise would
            // run.
            focusFecPagos();
            RaiseCliError(QStringLiteral("Debe ingresar la Fecha en la que impactarán los pagos."));
        }
    } else if (FCierreParcial && chkAplicar->isChecked() && FecPagos().value() <= 0) {
        focusFecPagos();
        RaiseCliError(
            QStringLiteral("Para realizar cierres parciales debe ingresar la Fecha en la que impactarán los pagos."));
    }
    if (AskConfirm(QStringLiteral("El Comprobante de Liquidación se guardará como: %1").arg(cbCbteEst->currentText()))
        != mrYes)
        Abort();
    // Confirming and partial closing exclude each other. With partial closings allowed, an
    // unticked box still runs the pass, which takes off marks saved earlier.
    if (state == Final)
        ConfirmarImputaciones();
    else if (FCierreParcial)
        ApplyCierreParcial(chkAplicar->isChecked());
    TDataBaseDialog::PostData();
}

void TLiqEditDialog::ApplyData(bool& Handled)
{
    using namespace LiqEditDialogUnit;
    // Tells the caller that the saving is done here.
    Handled = true;
    const auto busy = NewCursorSnapshot();
    // Read before the save, so the test after it does not depend on what the save does to the
    // header.
    const bool final = chosenState() == Final;
    try {
        if (final) {
            // A final save goes through the service, which gets the rows' data, the new state and
            // the payment date.
            GetCbteService().UpdateCbteLiquidacion(FCbteID, Final, FecPagos(), Currency(), Vouchers().Data());
        } else {
            Variant owner;
            // The header and its rows go in one call, so state, totals and imputations are sent
            // together.
            MDC().ApplyUpdatesMulti({MDC().tbCbte, MDC().tbCbteLiquidacion}, owner);
        }
    } catch (...) {
        // After a failed save the header returns to edit state so that the clerk can correct and
        // try again; the error itself goes on to the caller.
        if (Header().Active() && !Header().IsEditing())
            Header().Edit();
        throw;
    }
    if (final)
        AfterFinalSave();
}

void TLiqEditDialog::InitImportProgress(int Max)
{
    // The maximum is at least 1, because a range of 0 to 0 makes QProgressBar show its endless
    // busy animation. With Max at 0 the bar is simply empty and the label blank.
    ProgressBarImput->setRange(0, qMax(Max, 1));
    ProgressBarImput->setValue(0);
    lbProcess->setText(Max > 0 ? QStringLiteral("Procesando...") : QString());
}

void TLiqEditDialog::StepImportProgress()
{
    ProgressBarImput->setValue(ProgressBarImput->value() + 1);
    lbProcess->setText(QStringLiteral("Procesando... %1 de %2")
                           .arg(QString::number(ProgressBarImput->value()), QString::number(ProgressBarImput->maximum())));
    // Lets the bar and label repaint during the import, while clicks and keys wait, so the clerk
    // cannot start another action halfway.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TLiqEditDialog::showPreviewProgress(int Lines)
{
    // A window still open is removed first, so there is never more than one.
    hidePreviewProgress();
    // The hints leave a title bar without a close button, so the window is taken away by
    // hidePreviewProgress alone.
    m_progressWindow = new QWidget(this, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_progressWindow->setWindowTitle(QStringLiteral("Generando vista previa..."));
    m_progressWindow->resize(300, 40);
    m_progressBar = new QProgressBar(m_progressWindow);
    m_progressBar->setTextVisible(false);
    m_progressBar->setRange(0, qMax(Lines, 1));
    (new QVBoxLayout(m_progressWindow))->addWidget(m_progressBar);
    // Half of the 300 by 40 size is taken from the screen's centre: on 1366x768 the centre (682,
    // 383) gives a corner at (532, 363).
    if (const QScreen* screen = QApplication::primaryScreen())
        m_progressWindow->move(screen->geometry().center() - QPoint(150, 20));
    m_progressWindow->show();
}

void TLiqEditDialog::hidePreviewProgress()
{
    // Safe to repeat, as deleting null does nothing. The bar is a child and goes with its window,
    // so its pointer must be cleared too: the reader's line handler tests it.
    delete m_progressWindow;
    m_progressWindow = nullptr;
    m_progressBar = nullptr;
}

// Reads the file into the preview, reports the lines that failed, lets the clerk accept, and then
// imputes to the rows. Members is null when the file is not grouped by member.
void TLiqEditDialog::LoadFile(const QString& Path, const TFileSection& Section, TFBClientDataSet* Members,
                              bool KeepSaved, int Target, bool DebitForm)
{
    // The preview is shared as well, so it is closed before the reading starts, and the guard
    // below closes it again on each way out, cancelling and exceptions included.
    TClientDataSet& preview = *RequireModule<TMDS>().tbArchPreview;
    InitImportProgress(0);
    preview.Close();
    // Errors and counts of an earlier file are dropped, so the messages speak of this file alone.
    LineErrors.clear();
    NoImputadas = 0;
    const auto release = qScopeGuard([this, &preview] {
        hidePreviewProgress();
        preview.Close();
    });
    // The searched rows' keys, built by the reader and used again by the import.
    TSettlementKeys keys;
    {
        TInputFilePreview reader(Path);
        reader.Keys = &keys;
        reader.Section = Section;
        reader.PreviewDataSet = &preview;
        reader.Agrupado = Members != nullptr;
        reader.GroupedDataSet = Members;
        reader.ImputDataSet = &Vouchers();
        // The bar covers the lines left after the reader's first line number: 120 lines with
        // FirstLine at 1 make 119 steps.
        reader.OnBeforeImport = [this](TCustomFileTXTImport* sender) {
            showPreviewProgress(sender->Reader->GetLineCount() - sender->Reader->FirstLine);
        };
        reader.OnAfterLine = [this](TCustomFileTXTImport*) {
            // The window may already be gone, and the pointer is then null.
            if (m_progressBar)
                m_progressBar->setValue(m_progressBar->value() + 1);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
        reader.OnAfterImport = [this](TCustomFileTXTImport*) { hidePreviewProgress(); };
        // The failure is noted with its line number and shown with the others after the reading,
        // instead of one message for each line.
        reader.OnLineError = [this](TCustomFileTXTImport* sender, const QString&, const Exception& error, bool&) {
            LineErrors.append(
                QStringLiteral("Línea %1: %2").arg(QString::number(sender->Reader->LineNumber()), error.message()));
        };
        // Lines that do not fit the format join the same list, so the warning counts both kinds.
        reader.OnLineLeftOut = [this](int line) {
            LineErrors.append(
                QStringLiteral("Línea %1: no cumple con el formato requerido según configuración de archivo.").arg(line));
        };
        reader.Execute();
    }
    // The count is complete but the text is limited: with 35 failed lines the message says 35 and
    // lists the first 20.
    if (!LineErrors.isEmpty())
        MsgWarning(QStringLiteral("No se pudieron leer %1 líneas del archivo:\n%2")
                       .arg(QString::number(LineErrors.size()), LineErrors.mid(0, 20).join(u'\n')));
    // Nothing has been imputed up to here, so closing the preview any other way leaves the
    // liquidation as it was.
    if (Execute<TdlgArchPreview>({Path, Section.HasSearchField2, DebitForm}) != mrOk)
        return;
    acImportar->setEnabled(false);
    pcCbteDet->setEnabled(false);
    BeforeImportRows();
    // Covered debits are taken out before the import sees the preview, so they are neither imputed
    // again nor counted in its progress. The keys are rebuilt on the section's search field, and
    // the import below uses them.
    const int counted = DebitForm && Members ? LeaveOutCountedDebits(preview, *Members, Section, keys) : 0;
    // Guards run in reverse order, so AfterImportRows is called and the controls are enabled while
    // the preview is still open; closing it comes last.
    const auto enable = qScopeGuard([this] {
        AfterImportRows();
        acImportar->setEnabled(true);
        pcCbteDet->setEnabled(true);
    });
    // The import gets the reader's section, members and target rows, so both stages look at the
    // same data. Its bar is sized from the preview's rows, not from the file's lines.
    TFilePreviewImport import;
    import.Section = Section;
    import.PreviewDataSet = &preview;
    import.Agrupado = Members != nullptr;
    import.GroupedDataSet = Members;
    import.ImputDataSet = &Vouchers();
    import.Keys = &keys;
    import.Acumula = KeepSaved;
    import.Opcion = Target;
    import.OnBeforeImport = [this, &preview](TFilePreviewImport*) { InitImportProgress(preview.RecordCount()); };
    import.OnBeforeRow = [this](TFilePreviewImport*) { StepImportProgress(); };
    import.Execute();
    // Copied to the dialog because the import object ends with this call.
    NoImputadas = import.NoImputadas;
    if (counted > 0)
        MsgInfo(QStringLiteral("Débitos cobrados que ya estaban imputados y no se cargaron otra vez: %1").arg(counted));
    if (NoImputadas > 0)
        MsgInfo(QStringLiteral("%1 filas no imputadas").arg(NoImputadas));
}

#include "moc_LiqEditDialog.cpp"
