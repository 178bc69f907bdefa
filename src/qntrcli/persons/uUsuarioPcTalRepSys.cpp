/*
 * Edits one report row of the voucher book in tbPcUsrTalRepSys: which report, how it is printed
 * and how it is mailed. The controls write their keys into that row through dsRepSys, while the
 * other data sources only feed the drop-down lists. On posting, PostData checks the mail settings
 * and copies the texts shown in the lookups beside their keys. TdlgUsuarioPcTal opens this dialog
 * after posting its book, and its grid displays those copied texts.
 */
#include "qntrcli/persons/uUsuarioPcTalRepSys.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/SpinEdits.h"

#include <QFormLayout>
#include <QGroupBox>

namespace UsuarioPcTalRepSysUnit {

// Mail option 1 sends nothing.
constexpr int NoMail = 1;

// Builds a list source owned by the dialog. It is called from the constructor's initializers, when
// the base class is ready but the dialog's own controls do not exist yet, so it must not touch
// them.
TDataSource* list(TdlgUsuarioPcTalRepSys& dialog, const char* source, const char* name)
{
    return BoundControls::SourceOf(dialog, QString::fromLatin1(source),
                                   PersonsModules::MDL().List(QString::fromLatin1(name)));
}

} // namespace UsuarioPcTalRepSysUnit

TdlgUsuarioPcTalRepSys::TdlgUsuarioPcTalRepSys(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRepSys(BoundControls::SourceOf(*this, QStringLiteral("dsRepSys"), PersonsModules::MDU().tbPcUsrTalRepSys))
    , dsReportes(UsuarioPcTalRepSysUnit::list(*this, "dsReportes", "tbRepSys"))
    , dsOpcImpr(UsuarioPcTalRepSysUnit::list(*this, "dsOpcImpr", "tbOpcImpr"))
    , dsImpresoras(UsuarioPcTalRepSysUnit::list(*this, "dsImpresoras", "tbImpresoras"))
    , dsMailOpc(UsuarioPcTalRepSysUnit::list(*this, "dsMailOpc", "tbMailOpc"))
    , dsMailTpl(UsuarioPcTalRepSysUnit::list(*this, "dsMailTpl", "tbMailTpl"))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbReporte = BoundLookup(*this, QStringLiteral("cbReporte"), ClientArea(), dsRepSys, "REP_SYS_ID", dsReportes,
                            QStringLiteral("REP_SYS_ID"), QStringLiteral("REP_SYS"));
    layout->addRow(QStringLiteral("Reporte :"), cbReporte);
    cbOpcion = BoundLookup(*this, QStringLiteral("cbOpcion"), ClientArea(), dsRepSys, "OPC_IMP_ID", dsOpcImpr,
                           QStringLiteral("OPC_IMP_ID"), QStringLiteral("OPCION"));
    layout->addRow(QStringLiteral("Opción Impr. :"), cbOpcion);
    cbImpresora = BoundLookup(*this, QStringLiteral("cbImpresora"), ClientArea(), dsRepSys, "IMPRESORA_ID",
                              dsImpresoras, QStringLiteral("IMPRESORA_ID"), QStringLiteral("IMPRESORA"));
    // The printer is optional: Delete empties the box, and PostData accepts a row without one.
    cbImpresora->SetClearKey(Qt::Key_Delete);
    layout->addRow(QStringLiteral("Impresora :"), cbImpresora);
    edCopias = Bound<TDBSpinEdit>(*this, QStringLiteral("edCopias"), ClientArea(), dsRepSys, "CANT_COPIAS");
    layout->addRow(QStringLiteral("Copias :"), edCopias);

    auto* mail = new QGroupBox(QStringLiteral(" Envío de E-Mail "), ClientArea());
    auto* mailLayout = new QFormLayout(mail);
    cbMailOpc = BoundLookup(*this, QStringLiteral("cbMailOpc"), mail, dsRepSys, "MAIL_OPC_ID", dsMailOpc,
                            QStringLiteral("MAIL_OPC_ID"), QStringLiteral("OPCION_MAIL"));
    mailLayout->addRow(QStringLiteral("Opción :"), cbMailOpc);
    cbMailTpl = BoundLookup(*this, QStringLiteral("cbMailTpl"), mail, dsRepSys, "MAIL_TPL_ID", dsMailTpl,
                            QStringLiteral("MAIL_TPL_ID"), QStringLiteral("MAILTPL_DSCR"));
    // Delete also empties the template, but PostData then accepts the row only if the mail option
    // is empty or NoMail.
    cbMailTpl->SetClearKey(Qt::Key_Delete);
    mailLayout->addRow(QStringLiteral("Plantilla :"), cbMailTpl);
    layout->addRow(mail);
}

void TdlgUsuarioPcTalRepSys::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Reportes"));
    // This has to be the dataset behind dsRepSys, so that the bound controls and PostData work on
    // the same row.
    SetDataSet(PersonsModules::MDU().tbPcUsrTalRepSys);
    SetApplyChanges(false);
}

void TdlgUsuarioPcTalRepSys::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The report is chosen only on insert; an existing row can change its printing and mail
    // settings but not its report.
    cbReporte->setEnabled(Mode() == dmInsert);
}

void TdlgUsuarioPcTalRepSys::PostData()
{
    TClientDataSet& row = *DataSet();
    const TField* option = row.FieldByName(QStringLiteral("MAIL_OPC_ID"));
    // A template is required once a mail option other than 1 is chosen. Option 2 with no template
    // throws, while option 1 or no option at all passes. The check precedes every copy, so a
    // refused row has not had its texts changed.
    if (!option->IsNull() && option->AsInteger() != UsuarioPcTalRepSysUnit::NoMail
        && row.FieldByName(QStringLiteral("MAIL_TPL_ID"))->IsNull())
        throw ECliError(QStringLiteral("Debe seleccionar una plantilla de mail."));
    // Stores the text shown in a lookup next to its key. The report grid of the book dialog reads
    // these text fields, not the keys, so a text left out here would be missing or out of date
    // there.
    const auto copyText = [&row](const char* field, const TDBLookupComboBox* box) {
        row.FieldByName(QString::fromLatin1(field))->SetAsString(box->currentText());
    };
    copyText("REP_SYS", cbReporte);
    copyText("OPCION", cbOpcion);
    copyText("IMPRESORA", cbImpresora);
    copyText("OPCION_MAIL", cbMailOpc);
    copyText("MAILTPL_DSCR", cbMailTpl);
    // Posting comes last, since the texts must be in the row before it is saved.
    TDataBaseDialog::PostData();
}

#include "moc_uUsuarioPcTalRepSys.cpp"
