/*
 * Edits one stored bank transfer, whose id EditTransf passes in. InitForm opens the module's
 * tbValTrfEdit on that id, BeforeShow turns its export date and kind into the two check boxes,
 * PostData writes them back and saves, and AfterShow closes the dataset. The other controls are
 * bound to fields, but the check boxes are not, so both directions are coded here. While
 * chkExportada is enabled and ticked, lockSent keeps five of the controls disabled.
 */
#include "qntrcli/treasury/uValTrfEdit.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QFontMetrics>
#include <QFormLayout>

namespace ValTrfEditUnit {

// TIPO_EXPORT: typed into the home banking by hand, or sent in the bank's file.
constexpr int ExportManual = 0;
constexpr int ExportFile = 1;

TMDO& mdo() { return *TCustomDM::Find<TMDO>(); }

TField* field(TClientDataSet& transfer, const char* name)
{
    return transfer.FieldByName(QString::fromLatin1(name));
}

} // namespace ValTrfEditUnit

TdlgValTrfEdit::TdlgValTrfEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsValTrfEdit(CreateComponent<TDataSource>(QStringLiteral("dsValTrfEdit")))
{
    using namespace BoundControls;
    dsValTrfEdit->SetDataSet(ValTrfEditUnit::mdo().tbValTrfEdit);
    auto* layout = new QFormLayout(ClientArea());
    // Taking and returning edit with its own type lets the members keep theirs, such as
    // TDBDateEdit for edFecha.
    const auto add = [&](auto* edit, const char* caption) {
        layout->addRow(BuddyLabel(ClientArea(), QString::fromUtf8(caption), edit), edit);
        return edit;
    };
    edFecha = add(Bound<TDBDateEdit>(*this, QStringLiteral("edFecha"), ClientArea(), dsValTrfEdit, "FECHA"),
                  "Fec. Transf.:");
    cbMotivo = add(BoundLookup(*this, QStringLiteral("cbMotivo"), ClientArea(), dsValTrfEdit, "MOTIVO",
                               SourceOf(*this, QStringLiteral("dsValTrfMotivos"),
                                        PersonsModules::MDL().List(QStringLiteral("tbValTrfMotivos"))),
                               QStringLiteral("COD_MOTIVO"), QStringLiteral("Motivo")),
                   "Motivo :");
    edConcepto = add(Bound<TDBTextEdit>(*this, QStringLiteral("edConcepto"), ClientArea(), dsValTrfEdit, "CONCEPTO"),
                     "Concepto :");
    edReferencia =
        add(Bound<TDBTextEdit>(*this, QStringLiteral("edReferencia"), ClientArea(), dsValTrfEdit, "REFERENCIA"),
            "Referencia :");
    edCbuNro = add(Bound<TDBTextEdit>(*this, QStringLiteral("edCbuNro"), ClientArea(), dsValTrfEdit, "CBU_NRO"),
                   "CBU :");
    edCtaNro = add(Bound<TDBTextEdit>(*this, QStringLiteral("edCtaNro"), ClientArea(), dsValTrfEdit, "BCO_CTA_NRO"),
                   "Nº Cuenta :");
    cbCtaTipo = add(Bound<TDBComboBox>(*this, QStringLiteral("cbCtaTipo"), ClientArea(), dsValTrfEdit, "BCO_CTA_TIPO"),
                    "Tipo Cuenta :");
    // The blank choice stands for no account type; PostData stores it as null rather than as an
    // empty text.
    cbCtaTipo->addItems({QString(), QStringLiteral("CA"), QStringLiteral("CC")});
    chkTipoExport = CreateComponent<TCheckBox>(QStringLiteral("chkTipoExport"), ClientArea());
    chkTipoExport->setText(QStringLiteral("Transferencia Homebanking Manual"));
    layout->addRow(chkTipoExport);
    edBanco = add(Bound<TDBTextEdit>(*this, QStringLiteral("edBanco"), ClientArea(), dsValTrfEdit, "RZ_SOC"), "Banco :");
    edImporte = add(Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsValTrfEdit, "IMPORTE"),
                    "Importe :");
    edMoneda = add(Bound<TDBTextEdit>(*this, QStringLiteral("edMoneda"), ClientArea(), dsValTrfEdit, "MONEDA"),
                   "Moneda :");
    edEstado = add(Bound<TDBTextEdit>(*this, QStringLiteral("edEstado"), ClientArea(), dsValTrfEdit, "VAL_ESTADO"),
                   "Estado actual :");
    // Room for a whole CBU and a bank's full name.
    const QFontMetrics metrics = edCbuNro->fontMetrics();
    // A CBU has 22 digits, so 26 zeros leave about four digits' width to spare for the frame.
    edCbuNro->setMinimumWidth(metrics.horizontalAdvance(QString(26, u'0')));
    edBanco->setMinimumWidth(metrics.averageCharWidth() * 45);
    for (QWidget* shown : {static_cast<QWidget*>(edBanco), static_cast<QWidget*>(edImporte),
                           static_cast<QWidget*>(edMoneda), static_cast<QWidget*>(edEstado)})
        shown->setEnabled(false);
    chkExportada = CreateComponent<TCheckBox>(QStringLiteral("chkExportada"), ClientArea());
    chkExportada->setText(QStringLiteral(" Exportada"));
    layout->addRow(chkExportada);
    // Unticking frees the locked fields and ticking again locks them. A disabled box means the
    // transfer was not exported, so there is nothing to lock.
    connect(chkExportada, &QCheckBox::toggled, this, [this] {
        if (chkExportada->isEnabled())
            lockSent();
    });
}

int TdlgValTrfEdit::EditTransf(int ValID)
{
    // The mode goes first and the id third, where SetParams looks for it at index 2.
    return Execute<TdlgValTrfEdit>({int(dmEdit), 1, ValID});
}

void TdlgValTrfEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Edición de Transferencia"));
    SetDataSet(ValTrfEditUnit::mdo().tbValTrfEdit);
}

void TdlgValTrfEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ValID = GetParam(Params, 2, 0).toInt();
}

void TdlgValTrfEdit::InitForm()
{
    TDataBaseDialog::InitForm();
    TClientDataSet* reasons = PersonsModules::MDL().List(QStringLiteral("tbValTrfMotivos"));
    // The reasons list comes from the shared module, so it is opened only if it is not open yet,
    // and this dialog does not close it.
    if (reasons && !reasons->Active())
        reasons->Open();
    TFBClientDataSet& transfer = *DataSet();
    // The dataset may still hold an earlier transfer; closing it lets Open read with the new
    // VAL_ID.
    transfer.Close();
    transfer.Params().ParamByName(QStringLiteral("VAL_ID")).SetValue(ValID);
    transfer.Open();
}

void TdlgValTrfEdit::lockSent()
{
    // Exported and still ticked is locked; exported but unticked, or not exported at all, is open
    // for editing.
    const bool locked = chkExportada->isEnabled() && chkExportada->isChecked();
    for (QWidget* sent : {static_cast<QWidget*>(edFecha), static_cast<QWidget*>(edCbuNro),
                          static_cast<QWidget*>(cbMotivo), static_cast<QWidget*>(edReferencia),
                          static_cast<QWidget*>(edConcepto)})
        sent->setEnabled(!locked);
}

void TdlgValTrfEdit::BeforeShow()
{
    using namespace ValTrfEditUnit;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& transfer = *DataSet();
    const bool exported = !field(transfer, "FEC_EXPORT")->IsNull();
    // Enabled means exported before the dialog opened, ticked means that still holds. lockSent is
    // called outright below because setChecked signals only a change of state, so a box already
    // unticked stays silent.
    chkExportada->setEnabled(exported);
    chkExportada->setChecked(exported);
    lockSent();
    const TField* kind = field(transfer, "TIPO_EXPORT");
    // Only a stored 0 ticks the box; null and 1 leave it clear.
    chkTipoExport->setChecked(!kind->IsNull() && kind->AsInteger() == ExportManual);
}

void TdlgValTrfEdit::PostData()
{
    using namespace ValTrfEditUnit;
    TFBClientDataSet& transfer = *DataSet();
    // The check boxes do not touch the dataset, so it may still be browsing if nothing else was
    // changed, and fields can only be written while editing.
    if (transfer.State() == dsBrowse)
        transfer.Edit();
    if (chkExportada->isEnabled() && !chkExportada->isChecked()) {
        // A transfer sent again may be paid twice: the clerk says so first.
        if (AskConfirm(QStringLiteral("La transferencia ya fue exportada y se incluirá en el próximo archivo.\r\n"
                                      "¿Desea habilitarla para exportar nuevamente?"))
            != mrYes)
            Abort();
        // Without an export date the transfer counts as not sent, so it next opens unlocked with
        // chkExportada disabled. Any answer but yes has already left through Abort, before this
        // and before the save.
        field(transfer, "FEC_EXPORT")->Clear();
    }
    if (cbCtaTipo->currentText().trimmed().isEmpty())
        field(transfer, "BCO_CTA_TIPO")->Clear();
    // Ticked writes 0 and unticked 1, the values BeforeShow reads back.
    field(transfer, "TIPO_EXPORT")->SetAsInteger(chkTipoExport->isChecked() ? ExportManual : ExportFile);
    // The base comes last, so the values set above are part of what is saved.
    TDataBaseDialog::PostData();
}

void TdlgValTrfEdit::AfterShow()
{
    // The dataset belongs to the module and not to the dialog, so it is closed here rather than
    // left open on the last transfer.
    ValTrfEditUnit::mdo().tbValTrfEdit->Close();
    TDataBaseDialog::AfterShow();
}

#include "moc_uValTrfEdit.cpp"
