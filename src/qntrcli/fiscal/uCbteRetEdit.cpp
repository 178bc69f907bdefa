/*
 * Edits one row of the withholdings dataset held by TMDC, through bound controls and the frame
 * frmRet, which chooses the definition. InsertRet and EditRet run the dialog with a mode and the
 * voucher's text; FormCreate attaches the dataset and BeforeShow fits the controls to the row.
 * Choosing a definition reaches definitionChanged, which sets the description of a new row and
 * calls the notification that fills in the rest. PostData checks the choice and looks for a
 * duplicate before the base class posts.
 */
#include "qntrcli/fiscal/uCbteRetEdit.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/fiscal/uFrameRetencion.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace CbteRetEditUnit {

// RET_TIPO_ID of the rows for which BeforeShow keeps the plain caption; the other types get their
// name in it.
constexpr int OtherDebitsType = 5;

TFBClientDataSet& rows()
{
    return *RequireModule<TMDC>().tbCbteRet;
}

// The dialog being run gets its notification before it shows.
TdlgCbteRetEdit::RetencionChange& pendingChange()
{
    // Execute takes only a list of simple parameters, so the callback waits in this static until
    // FormCreate copies it into the dialog. There is one slot, and each InsertRet overwrites it.
    static TdlgCbteRetEdit::RetencionChange change;
    return change;
}

} // namespace CbteRetEditUnit

TdlgCbteRetEdit::TdlgCbteRetEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteRet(BoundControls::SourceOf(*this, QStringLiteral("dsCbteRet"), &CbteRetEditUnit::rows()))
{
    using BoundControls::Bound;
    auto* rowsLayout = new QVBoxLayout(ClientArea());
    lbCbteOrgDscr = new QLabel(ClientArea());
    lbCbteOrgDscr->setObjectName(QStringLiteral("lbCbteOrgDscr"));
    lbCbteOrgDscr->setStyleSheet(QStringLiteral("QLabel { color: white; background: gray; font-weight: bold; }"));
    rowsLayout->addWidget(lbCbteOrgDscr);
    frmRet = CreateComponent<TfrmRetencion>(QStringLiteral("frmRet"), ClientArea());
    rowsLayout->addWidget(frmRet);
    auto* form = new QFormLayout();
    rowsLayout->addLayout(form);
    // Binds a currency edit to one field of the row and adds it to the layout given. That layout
    // decides whether the edit is part of the main form or of pnlAcumula, which BeforeShow shows
    // or hides as a whole.
    const auto money = [&](const char* name, const char* fieldName, QFormLayout* into, const char* caption) {
        auto* edit = Bound<TDBCurrencyEdit>(*this, QString::fromLatin1(name), ClientArea(), dsCbteRet, fieldName);
        into->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsCbteRet, "DESCRIPCION");
    form->addRow(QStringLiteral("Descripción :"), edDescripcion);
    edPagosSujRet = money("edPagosSujRet", "PAGOS_SUJ_RET", form, "Pagos Imput. :");
    edPagosSujRet->setToolTip(QStringLiteral("Pagos imputados en esta operación sujetos a retención"));
    edMinNoImponible = money("edMinNoImponible", "MIN_NO_IMPONIBLE", form, "Mín. No Imponible :");
    edMinNoImponible->SetReadOnly(true);
    pnlAcumula = new QWidget(ClientArea());
    pnlAcumula->setObjectName(QStringLiteral("pnlAcumula"));
    auto* accumulated = new QFormLayout(pnlAcumula);
    edPagosAnt = money("edPagosAnt", "PAGOS_ANT", accumulated, "Pagos Acumul. :");
    edPagosAnt->setToolTip(QStringLiteral("Pagos anteriores en el período"));
    edRetAnt = money("edRetAnt", "RET_ANT", accumulated, "Ret. Anteriores :");
    edPagosTot = money("edPagosTot", "PAGOS_TOT", accumulated, "Total de Pagos :");
    edPagosTot->SetReadOnly(true);
    form->addRow(pnlAcumula);
    edBaseImponible = money("edBaseImponible", "BASE_IMPONIBLE", form, "Base Imponible :");
    edAlicuota = money("edAlicuota", "ALICUOTA", form, "Alícuota :");
    edImporteCalc = money("edImporteCalc", "IMPORTE_CALC", form, "Ret. Calculada :");
    edImporteRet = money("edImporteRet", "IMPORTE_RET", form, "Importe a retener :");
    QFont bold = edImporteRet->font();
    bold.setBold(true);
    edImporteRet->setFont(bold);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), ClientArea(), dsCbteRet, "NOTA");
    form->addRow(BoundControls::BuddyLabel(ClientArea(), QStringLiteral("&Nota :"), edNota), edNota);
    frmRet->OnChange = [this](TfrmPicker&, bool Found) { definitionChanged(Found); };
}

int TdlgCbteRetEdit::InsertRet(const QString& CbteOrgDscr, RetencionChange Change)
{
    CbteRetEditUnit::pendingChange() = std::move(Change);
    // Empties the slot when Execute returns or throws. Otherwise a later EditRet would pick up
    // this callback, perhaps after the objects it captured are gone.
    const auto forget = qScopeGuard([] { CbteRetEditUnit::pendingChange() = {}; });
    return Execute<TdlgCbteRetEdit>({int(dmInsert), 0, CbteOrgDscr});
}

int TdlgCbteRetEdit::EditRet(const QString& CbteOrgDscr)
{
    // Sets no callback: the slot is empty outside InsertRet, so a change of definition here
    // notifies nobody.
    return Execute<TdlgCbteRetEdit>({int(dmEdit), 0, CbteOrgDscr});
}

void TdlgCbteRetEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Retención"));
    SetDataSet(&CbteRetEditUnit::rows());
    SetApplyChanges(false);
    OnRetencionChange = CbteRetEditUnit::pendingChange();
    // The formats belong to the fields of the shared dataset, not to this dialog's edits, so other
    // controls bound to them show them too. The part after the semicolon is for negative amounts:
    // -1234.5 shows as $-1,234.50, with the thousands and decimal marks in use.
    for (const char* name : {"PAGOS_SUJ_RET", "MIN_NO_IMPONIBLE", "PAGOS_ANT", "RET_ANT", "PAGOS_TOT", "IMPORTE_CALC",
                             "IMPORTE_RET"})
        DataSet()->FieldByName(QString::fromLatin1(name))->SetDisplayFormat(QStringLiteral("$ ,0.00;$-,0.00"));
    DataSet()->FieldByName(QStringLiteral("ALICUOTA"))->SetDisplayFormat(QStringLiteral(" ,0.00;-,0.00"));
}

void TdlgCbteRetEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Third item of the list built by InsertRet and EditRet, after the mode and a 0. Without it
    // the text is empty and BeforeShow hides the label.
    m_cbteOrgDscr = GetParam(Params, 2, QString()).toString();
}

void TdlgCbteRetEdit::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    frmRet->SetRetTipoFilter(-1);
    frmRet->AllowEditInPicker = true;
    lbCbteOrgDscr->setText(m_cbteOrgDscr);
    lbCbteOrgDscr->setVisible(!m_cbteOrgDscr.isEmpty());
    pnlAcumula->setVisible(false);
    // A new row has no definition to load yet, so the picker stays open for a choice, the
    // accumulation panel stays hidden and the caption is the one from FormCreate.
    if (Mode() == dmInsert)
        return;
    const TFBClientDataSet& row = *DataSet();
    const TField* retention = row.FieldByName(QStringLiteral("RET_ID"));
    // A row that already has a definition keeps it: the frame is loaded and then locked. A null or
    // 0 RET_ID leaves the picker free, and PostData will insist on a choice.
    if (!retention->IsNull() && retention->AsInteger() > 0) {
        frmRet->SetRetID(retention->AsInteger());
        frmRet->SetLocked(true);
        edDescripcion->setEnabled(frmRet->ArtDscrEdit());
    }
    const TField* period = row.FieldByName(QStringLiteral("ACUM_PERIODO_ID"));
    // The accumulated payments are shown only for a row with an accumulation period; null and 0
    // both count as none.
    pnlAcumula->setVisible(!period->IsNull() && period->AsInteger() > 0);
    const TField* type = row.FieldByName(QStringLiteral("RET_TIPO_ID"));
    // A null type takes this branch as well. RET_TIPO is looked up with FindField, so a dataset
    // without that field gets the plain caption instead of an error.
    if (type->IsNull() || type->AsInteger() != CbteRetEditUnit::OtherDebitsType) {
        const TField* name = row.FindField(QStringLiteral("RET_TIPO"));
        SetCaption(name ? QStringLiteral("Retención de %1").arg(name->AsString()) : QStringLiteral("Retención"));
    }
}

// Handler of the frame's OnChange. The description is written before the callback runs, so the
// callback finds it in the row and has the last word. When correcting an existing row the
// description is left as it was. With Found false the row keeps the values of the previous choice.
void TdlgCbteRetEdit::definitionChanged(bool Found)
{
    if (!Found)
        return;
    TFBClientDataSet& row = *DataSet();
    if (Mode() == dmInsert) {
        row.FieldByName(QStringLiteral("DESCRIPCION"))->SetAsString(frmRet->Descripcion());
        edDescripcion->setEnabled(frmRet->ArtDscrEdit());
    }
    if (OnRetencionChange)
        OnRetencionChange(frmRet, frmRet->RetID());
}

void TdlgCbteRetEdit::PostData()
{
    // The choice is read from the frame, not from the row's RET_ID. The error leaves the method
    // before the base class is called, so the row is not posted.
    if (frmRet->RetID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una retención."));
    TFBClientDataSet& row = *DataSet();
    TField* description = row.FieldByName(QStringLiteral("DESCRIPCION"));
    // A description left empty or made of spaces only is replaced by the definition's default
    // text.
    if (description->AsString().trimmed().isEmpty())
        description->SetAsString(frmRet->DescripcionDef());
    if (Mode() == dmInsert) {
        const int origin = row.FieldByName(QStringLiteral("CBTE_ORG_ID"))->AsInteger();
        TClientDataSet others;
        // The search moves through a clone, because moving the shared dataset itself would disturb
        // the row being inserted. Passing true resets the clone's view, so rows hidden by a filter
        // on the original are compared too.
        others.CloneCursor(&row, true);
        // A duplicate needs both ids to match: if voucher 10 already has RET_ID 3, a second 3 on
        // voucher 10 is refused, while 3 on voucher 11 passes. Corrections skip the search, since
        // the row would find itself.
        for (others.First(); !others.Eof(); others.Next())
            if (others.FieldByName(QStringLiteral("CBTE_ORG_ID"))->AsInteger() == origin
                && others.FieldByName(QStringLiteral("RET_ID"))->AsInteger() == frmRet->RetID())
                RaiseCliErrorFmt(QStringLiteral("El código de retención [%s] ya ha sido cargado para este comprobante."),
                                 {others.FieldByName(QStringLiteral("COD_RET"))->AsString()});
    }
    TDataBaseDialog::PostData();
}

#include "moc_uCbteRetEdit.cpp"
