/*
 * Edits a received cheque and, when the caller asks for it, the concept lines that go with it in
 * MDC().tbFPCptos. Bound edits write straight to the value row, while the account and bank live in
 * pickers until copyChosen moves them there, before a concept line is added and again on posting.
 * ShowCta chooses the account from the mode, the process and the presets, so callers must set the
 * presets before running the dialog. BeforeShow notes the save point of the concept lines, and
 * CancelData returns to it when an edit is cancelled.
 */
#include "qntrcli/treasury/uFPCheque.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them. pcCheque must stay ahead of its
// two sheets, and tsCptos ahead of grdCptos, because each is passed as parent to the next.
TdlgFPCheque::TdlgFPCheque(QWidget* owner)
    : TdlgFPEfectivo(owner)
    , frmBanco(CreateComponent<TfrmBanco>(QStringLiteral("frmBanco"), ClientArea()))
    , edNroSuc(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroSuc"), ClientArea(), dsFPValores, "BCO_NRO_SUC"))
    , edNroChq(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroChq"), ClientArea(), dsFPValores, "NRO_CHQ"))
    , edCP(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCP"), ClientArea(), dsFPValores, "CP"))
    , edHsClering(BoundControls::Bound<TDBMaskEdit>(*this, QStringLiteral("edHsClering"), ClientArea(), dsFPValores,
                                                    "HS_CLERING"))
    , edNroCta(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroCta"), ClientArea(), dsFPValores, "BCO_NRO_CTA"))
    , edCuit(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edCuit"), ClientArea(), dsFPValores, "CUIT"))
    , edFecEmision(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), ClientArea(), dsFPValores,
                                                     "FEC_EMISION"))
    , edFecCD(BoundControls::Bound<TDBDateEdit>(*this, QStringLiteral("edFecCD"), ClientArea(), dsFPValores, "FEC_CD"))
    , edLibrador(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edLibrador"), ClientArea(), dsFPValores,
                                                   "LIBRADOR_CHQ"))
    , chkALaOrden(BoundControls::Bound<TDBCheckBox>(*this, QStringLiteral("chkALaOrden"), ClientArea(), dsFPValores,
                                                    "A_LA_ORDEN"))
    , chk3ros(BoundControls::Bound<TDBCheckBox>(*this, QStringLiteral("chk3ros"), ClientArea(), dsFPValores, "CHQ_3ROS"))
    , chkDif(BoundControls::Bound<TDBCheckBox>(*this, QStringLiteral("chkDif"), ClientArea(), dsFPValores, "CHQ_DIF"))
    , pcCheque(CreateComponent<TPageControl>(QStringLiteral("pcCheque"), ClientArea()))
    , tsDatos(CreateComponent<TTabSheet>(QStringLiteral("tsDatos"), pcCheque, QStringLiteral("Datos")))
    , tsCptos(CreateComponent<TTabSheet>(QStringLiteral("tsCptos"), pcCheque, QStringLiteral("Conceptos")))
    , dsFPCptos(BoundControls::SourceOf(*this, QStringLiteral("dsFPCptos"), MDC().tbFPCptos))
    , grdCptos(CreateComponent<GridTableView>(QStringLiteral("grdCptos"), tsCptos))
    , acInsCpto(BoundControls::ShortcutAction(*this, QStringLiteral("acInsCpto"), QStringLiteral("Agregar"),
                                              QKeySequence(Qt::Key_Insert)))
    , acEditCpto(BoundControls::ShortcutAction(*this, QStringLiteral("acEditCpto"), QStringLiteral("Editar"),
                                               QKeySequence(Qt::Key_F2)))
    , acDelCpto(BoundControls::ShortcutAction(*this, QStringLiteral("acDelCpto"), QStringLiteral("Eliminar"),
                                              QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
{
    frmCta->lbCuenta()->setText(QStringLiteral("Caja :"));
    // Restricts the clearing hours to digits.
    edHsClering->SetEditMask(QStringLiteral("[0-9]+"));
    cbMoneda->setEnabled(false);
    chkALaOrden->setText(QStringLiteral("A la orden"));
    chk3ros->setText(QStringLiteral("De 3ros."));
    chkDif->setText(QStringLiteral("Diferido"));
    // A plain container lets the three marks share one row of the form.
    auto* flags = new QWidget(ClientArea());
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->addWidget(chkALaOrden);
    flagRow->addWidget(chk3ros);
    flagRow->addWidget(chkDif);
    int row = 1;
    Rows()->insertRow(row++, frmBanco);
    Rows()->insertRow(row++, QStringLiteral("Nº Suc. :"), edNroSuc);
    Rows()->insertRow(row++, QStringLiteral("Nº Cheque :"), edNroChq);
    Rows()->insertRow(row++, QStringLiteral("C.P.:"), edCP);
    Rows()->insertRow(row++, QStringLiteral("Horas  Clering :"), edHsClering);
    Rows()->insertRow(row++, QStringLiteral("Nº Cuenta :"), edNroCta);
    Rows()->insertRow(row++, QStringLiteral("C.U..I.T.:"), edCuit);
    Rows()->insertRow(row++, QStringLiteral("Fec. Emisión :"), edFecEmision);
    Rows()->insertRow(row++, QStringLiteral("Fec. Venc. :"), edFecCD);
    // Amount and currency follow; then the drawer and the marks.
    Rows()->insertRow(row + 2, QStringLiteral("Librador :"), edLibrador);
    // After nine insertions row is 10: the inherited amount and currency take rows 10 and 11, the
    // drawer goes to 12 and the marks to 13. Adding a row above shifts all of these together.
    Rows()->insertRow(row + 3, flags);
    // A bank found brings its branch number.
    frmBanco->OnChange = [this](TfrmPicker&, bool Found) {
        // In browse state the row cannot be written, so the stored branch number is left as it is.
        if (Found && DataSet() && DataSet()->State() != dsBrowse)
            DataSet()->FieldByName(QStringLiteral("BCO_NRO_SUC"))->SetAsString(frmBanco->NroSuc());
    };
    buildConceptsPage();
}

// Runs once from the constructor, whether or not concept lines are wanted, because SetParams has
// not yet been read. BeforeShow hides the tabs when there are none.
void TdlgFPCheque::buildConceptsPage()
{
    // The cheque's fields become the first page.
    ClientArea()->layout()->removeWidget(pnlRows());
    auto* dataPage = new QVBoxLayout(tsDatos);
    dataPage->setContentsMargins(0, 0, 0, 0);
    // Adding the panel to this layout also makes tsDatos its parent, so the rows now show and hide
    // with the page.
    dataPage->addWidget(pnlRows());
    ClientArea()->layout()->addWidget(pcCheque);

    grdCptos->SetDataSource(dsFPCptos);
    grdCptos->SetMultiSelect(true);
    grdCptos->SetFooterVisible(true);
    for (const auto& [field, caption] : {std::pair{"COD_ART", "Cód."}, std::pair{"DESCRIPCION", ""},
                                         std::pair{"CANT", "Cant."}, std::pair{"IMPORTE", ""}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        // Captions contain accented letters, so they are decoded as UTF-8; the field names are
        // plain ASCII.
        column.caption = QString::fromUtf8(caption);
        if (column.fieldName == QStringLiteral("IMPORTE"))
            column.footerSummary = TcxSummaryKind::skSum;
        grdCptos->AddColumn(column);
    }
    auto* tools = new QToolBar(tsCptos);
    tools->setObjectName(QStringLiteral("barCptos"));
    for (TAction* action : {acInsCpto, acEditCpto, acDelCpto})
        tools->addAction(action);
    auto* conceptsPage = new QVBoxLayout(tsCptos);
    conceptsPage->setContentsMargins(0, 0, 0, 0);
    conceptsPage->addWidget(tools);
    conceptsPage->addWidget(grdCptos);

    acInsCpto->SetOnExecute([this](TAction&) { insCpto(); });
    // Adding depends only on m_showCptos, not on the active page, so the Insert key also works
    // from the data page.
    acInsCpto->SetOnUpdate([this](TAction& self) { self.SetEnabled(m_showCptos); });
    acEditCpto->SetOnExecute([this](TAction&) { editCpto(); });
    acDelCpto->SetOnExecute([this](TAction&) {
        // Tested again at execution, so that nothing is deleted from a closed or empty set.
        if (hasCptos())
            MDC().tbFPCptos->Delete();
    });
    // Both need the concepts page in front and at least one line. Without the page test,
    // Shift+Delete on the data page could remove a line the clerk does not see.
    for (TAction* action : {acEditCpto, acDelCpto})
        action->SetOnUpdate([this](TAction& self) { self.SetEnabled(pcCheque->ActivePage() == tsCptos && hasCptos()); });
}

void TdlgFPCheque::SetParams(const Variant& Params)
{
    // Calls TDataBaseDialog directly, since this dialog reads its own positions, with the amount
    // in 4.
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, -1);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_importe = CurrencyParam(Params, 4);
    m_ctaDstID = IntParam(Params, 5, 0);
    const Variant showCptos = GetParam(Params, 6, false);
    // A null is ruled out before the conversion, so a missing or null parameter means no concept
    // lines.
    m_showCptos = !showCptos.isEmptyOrNull() && showCptos.toBool();
    m_cptoTipo = IntParam(Params, 7, 0);
}

// The first case that fits decides: an edit shows the stored account, process 38 looks for the
// cheque account, then comes the caller's preset, and last the accounts of the given type for this
// user and computer. Modes other than insert and edit select nothing.
void TdlgFPCheque::ShowCta()
{
    if (Mode() == dmEdit) {
        // The inherited method handles the stored account; only the bank has to be added here.
        TdlgFPEfectivo::ShowCta();
        frmBanco->SetBcoID(DataSet()->FieldByName(QStringLiteral("BCO_ID"))->AsInteger());
        return;
    }
    if (Mode() != dmInsert)
        return;
    // This process comes before the preset, so with process 38 a PresetCtaID of 7 is not used.
    if (m_prcID == ChequeAidProcess) {
        frmCta->SetCheckPerm(false);
        const int chequeAccount = ParamSys().CtaChqID;
        // The configured account is used only if it is set and the user's permission on it is at
        // least 1. Otherwise the clerk chooses among the accounts of the type.
        if (chequeAccount > 0 && CtasService().GetCtaUsrPcPerm(chequeAccount) >= 1) {
            frmCta->SetCtaID(chequeAccount);
            // Keeps the focus off the account code, so the clerk goes on to the cheque's own data.
            frmCta->edCodCta()->setFocusPolicy(Qt::NoFocus);
            return;
        }
        frmCta->SetCtaTipoUsrPc(m_ctaTipoID);
        return;
    }
    // Both -1 and 0 count as no preset. A preset account is the caller's choice, so the picker's
    // permission check is turned off for it.
    if (PresetCtaID >= 1) {
        frmCta->SetCheckPerm(false);
        frmCta->SetCtaID(PresetCtaID);
        return;
    }
    frmCta->SetCtaTipoUsrPc(m_ctaTipoID);
}

void TdlgFPCheque::BeforeShow()
{
    // The filter is set before the inherited preparation, so that it already applies to any
    // account chosen there.
    frmCta->SetCtaTipoFilter(m_ctaTipoID);
    TdlgFPEfectivo::BeforeShow();
    SetCaption(QStringLiteral("Cheque"));
    pcCheque->SetActivePage(tsDatos);
    // With the tabs hidden the clerk has no way to leave the data page.
    pcCheque->tabBar()->setVisible(m_showCptos);
    TFBClientDataSet& concepts = *MDC().tbFPCptos;
    // Marks the change log as it stands on opening. CancelData compares against this, so it must
    // be taken before any concept line is touched. A closed set counts as 0.
    m_cptosSavePoint = concepts.Active() ? concepts.SavePoint() : 0;
}

// A closed set counts as having no lines; Active is tested first so that IsEmpty is asked only of
// an open one.
bool TdlgFPCheque::hasCptos() const
{
    const TFBClientDataSet& concepts = *MDC().tbFPCptos;
    return concepts.Active() && !concepts.IsEmpty();
}

// Copies the id and the name together so the row stays consistent. A picker without a choice
// leaves the row's columns alone, which is why PostData clears the bank separately. The row must
// be in insert or edit state when there is something to copy.
void TdlgFPCheque::copyChosen()
{
    TFBClientDataSet& value = *DataSet();
    if (frmCta->CtaID() > 0) {
        value.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(frmCta->CtaID());
        value.FieldByName(QStringLiteral("CUENTA"))->SetAsString(frmCta->Cuenta());
    }
    if (frmBanco->BcoID() > 0) {
        value.FieldByName(QStringLiteral("BCO_ID"))->SetAsInteger(frmBanco->BcoID());
        value.FieldByName(QStringLiteral("BANCO"))->SetAsString(frmBanco->Nombre());
    }
}

void TdlgFPCheque::insCpto()
{
    if (!m_showCptos)
        return;
    // Adding a concept line may post the new cheque, so the account and bank have to be in the row
    // before the dialog opens.
    copyChosen();
    auto dialog = CreateUnownedForm<TdlgCbteDetCptos>();
    dialog->SetDataSet(MDC().tbFPCptos);
    // A value's concept lines have no discount or surcharge columns to clear.
    dialog->SinDtoRgo = false;
    // The line is dated with the caller's voucher date if there is one, otherwise with the
    // server's date.
    dialog->ExecuteInsert(m_cptoTipo, -1, false, 2,
                          PresetFecCbte ? *PresetFecCbte : MD().GetServerDate());
}

void TdlgFPCheque::editCpto()
{
    // The dialog is opened on the current line's ART_ID, so there has to be a line.
    if (!hasCptos())
        return;
    TFBClientDataSet& concepts = *MDC().tbFPCptos;
    auto dialog = CreateUnownedForm<TdlgCbteDetCptos>();
    dialog->SetDataSet(&concepts);
    dialog->SinDtoRgo = false;
    dialog->ExecuteEdit(concepts.FieldByName(QStringLiteral("ART_ID"))->AsInteger(), m_cptoTipo, -1, false, 2);
}

// Undoes differently by mode. A new cheque is removed whether it is still being inserted or
// already posted; an edited one gets its concept lines back first and then goes through the
// inherited cancel.
void TdlgFPCheque::CancelData()
{
    TFBClientDataSet& value = *DataSet();
    if (Mode() == dmInsert) {
        // A concept line may already have posted the new cheque.
        if (value.State() == dsInsert)
            value.Cancel();
        else if (value.Active() && !value.IsEmpty())
            value.Delete();
        // The new row is already gone, so the inherited cancel is skipped.
        return;
    }
    // A higher save point means lines were changed while the dialog was open. If it was 4 on
    // opening and is 6 now, setting it back to 4 discards the later changes; if it is still 4,
    // nothing is done.
    if (Mode() == dmEdit && MDC().tbFPCptos->Active() && MDC().tbFPCptos->SavePoint() > m_cptosSavePoint)
        MDC().tbFPCptos->SetSavePoint(m_cptosSavePoint);
    TdlgFPEfectivo::CancelData();
}

void TdlgFPCheque::PostData()
{
    TFBClientDataSet& value = *DataSet();
    // Writes a column only when its condition holds, so a value already in the row survives unless
    // a preset replaces it.
    const auto setIf = [&value](const char* name, bool when, const Variant& to) {
        if (when)
            value.FieldByName(QString::fromLatin1(name))->SetValue(to);
    };
    TField* type = value.FieldByName(QStringLiteral("VAL_TIPO_ID"));
    // Type 2 is only a default: a row that already has a type keeps it.
    setIf("VAL_TIPO_ID", type->IsNull(), 2);
    // A preset of 1 or more wins over the row: preset 3 over a stored 1 gives 3, while preset -1
    // leaves the 1. With neither, the column stays null. CTAMOV_OPER_ID below follows the same
    // rule.
    setIf("VAL_EST_ID", PresetValEstID >= 1 || value.FieldByName(QStringLiteral("VAL_EST_ID"))->IsNull(),
          PresetValEstID >= 1 ? Variant(PresetValEstID) : Variant::null());
    setIf("CTAMOV_OPER_ID", PresetCtamovOperID >= 1 || value.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->IsNull(),
          PresetCtamovOperID >= 1 ? Variant(PresetCtamovOperID) : Variant::null());
    if (PresetFecCbte)
        value.FieldByName(QStringLiteral("FEC_CBTE"))->SetAsDateTime(*PresetFecCbte);
    // Zero days is a valid minimum, so being unset is told by the empty optional and not by 0. A
    // negative number is ignored.
    if (PresetDiasMinVenc && *PresetDiasMinVenc >= 0)
        value.FieldByName(QStringLiteral("DIAS_MIN_VENC"))->SetAsInteger(*PresetDiasMinVenc);
    copyChosen();
    // copyChosen skips an empty picker, so without this a bank removed during an edit would remain
    // in the row.
    if (frmBanco->BcoID() <= 0) {
        value.FieldByName(QStringLiteral("BCO_ID"))->Clear();
        value.FieldByName(QStringLiteral("BANCO"))->Clear();
    }
    // Posting comes last, once the presets, account and bank are all in the row.
    TdlgFPEfectivo::PostData();
}

#include "moc_uFPCheque.cpp"
