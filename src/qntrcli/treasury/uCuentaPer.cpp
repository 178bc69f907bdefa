/*
 * Edits one authorised person of an account as a row of tbCtaPer. Most controls are bound to that
 * row, but the person is not: it comes from a selection dialog, reached by button or F3, and
 * SetPersona copies the result into the row and the text box. BeforeShow first looks up the
 * account holder's person id, which SetPersona needs to refuse the holder. PostData makes the
 * final checks and hands over to the base class.
 */
#include "qntrcli/treasury/uCuentaPer.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace CuentaPerUnit {

constexpr int PersonKind = 2;

TFBClientDataSet& persons() { return *PersonsModules::MDP().tbCtaPer; }

} // namespace CuentaPerUnit

TdlgCuentaPer::TdlgCuentaPer(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCtaPer(BoundControls::SourceOf(*this, QStringLiteral("dsCtaPer"), PersonsModules::MDP().tbCtaPer))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edPersona = CreateComponent<TButtonEdit>(QStringLiteral("edPersona"), ClientArea());
    // The box is not bound to a field, so its text is set by code alone; typing here would show a
    // name that does not belong to the row's PER_ID.
    edPersona->SetReadOnly(true);
    edPersona->OnButtonClick = [this](TButtonEdit&, int) {
        // SetPersona may raise, and an exception must not travel out of a handler into Qt's event
        // loop, so it is reported here.
        try {
            SelectPersona();
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
    edPersona->installEventFilter(this);
    layout->addRow(QStringLiteral("Persona :"), edPersona);
    cbClasif = BoundLookup(*this, QStringLiteral("cbClasif"), ClientArea(), dsCtaPer, "CTA_PER_CLASIF_ID",
                           SourceOf(*this, QStringLiteral("dsCtaPerClasif"),
                                    PersonsModules::MDL().List(QStringLiteral("tbCtaPerClasif"))),
                           QStringLiteral("CTA_PER_CLASIF_ID"), QStringLiteral("CTA_PER_CLASIF"));
    layout->addRow(QStringLiteral("Clasificación :"), cbClasif);
    edFecAlta = Bound<TDBDateEdit>(*this, QStringLiteral("edFecAlta"), ClientArea(), dsCtaPer, "FEC_ALTA");
    layout->addRow(QStringLiteral("Fecha Alta :"), edFecAlta);
    edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), ClientArea(), dsCtaPer, "FEC_BAJA");
    layout->addRow(QStringLiteral("Fecha Baja :"), edFecBaja);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsCtaPer, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
    imgFirma = Bound<TDBImage>(*this, QStringLiteral("imgFirma"), ClientArea(), dsCtaPer, "IMAGEN");
    imgFirma->setMinimumSize(160, 80);
    layout->addRow(QStringLiteral("Firma :"), imgFirma);
    btnFirmaCargar = CreateComponent<QPushButton>(QStringLiteral("btnFirmaCargar"), ClientArea());
    btnFirmaCargar->setText(QStringLiteral("Cargar firma..."));
    layout->addRow(btnFirmaCargar);
    connect(btnFirmaCargar, &QPushButton::clicked, this, [this] {
        try {
            loadFirma();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgCuentaPer::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Autorizados"));
    SetDataSet(PersonsModules::MDP().tbCtaPer);
    SetApplyChanges(false);
}

void TdlgCuentaPer::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_bzoID = GetParam(Params, 2, 0).toInt();
    m_entID = GetParam(Params, 3, 0).toInt();
}

void TdlgCuentaPer::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The holder is asked for only with an owner id above 0 and a BZO_ID of 1 or 2; a BZO_ID of 3,
    // for example, makes no service call.
    if ((m_bzoID == 1 || m_bzoID == 2) && m_entID > 0)
        m_titularPerID = GetCbteService().GetCtaTitularId(m_bzoID, m_entID);
    // The unbound box has to be filled by hand from the stored name; on insert there is no person
    // to show yet.
    if (Mode() == dmEdit || Mode() == dmView)
        edPersona->setText(CuentaPerUnit::persons().FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    // View mode closes each way to change the person or signature: the buttons here, and F3
    // through the mode test in eventFilter.
    edPersona->SetButtonsVisible(Mode() != dmView);
    btnFirmaCargar->setEnabled(Mode() != dmView);
}

bool TdlgCuentaPer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edPersona && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3 && Mode() != dmView) {
        try {
            SelectPersona();
        } catch (...) {
            HandleException(std::current_exception());
        }
        // The key counts as handled even when the selection was cancelled or failed, so the edit
        // box does not process F3 as well.
        return true;
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

void TdlgCuentaPer::SelectPersona()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectPersonas>({}, result) == mrOk)
        SetPersona(result);
}

// Takes the selection result by position: 0 is the person id, 1 the name shown, and the rest go to
// the fields named below. The holder test comes before Edit, so a refusal leaves the row as it
// was. With holder 40, choosing 40 raises and 41 is accepted; a holder id of 0 switches the test
// off.
void TdlgCuentaPer::SetPersona(const Variant& Persona)
{
    const int perID = Persona[0].toInt();
    if (m_titularPerID > 0 && perID == m_titularPerID)
        RaiseCliError(QStringLiteral("La persona seleccionada [%1] es titular de la cuenta.").arg(Persona[1].toString()));
    TFBClientDataSet& row = CuentaPerUnit::persons();
    // Fields can be set only while the row is in an editing state; a row already being edited is
    // left in it, keeping its pending values.
    if (!row.IsEditing())
        row.Edit();
    const auto set = [&row](const char* name, const Variant& value) {
        row.FieldByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("PER_ID", perID);
    set("RZ_SOC", Persona[1]);
    set("CUIT", Persona[2]);
    set("NRO_DOC", Persona[4]);
    set("FEC_NAC", Persona[6]);
    // The separate name parts are copied only when element 7 equals PersonKind; otherwise elements
    // 8 to 10 are not read.
    if (Persona[7].toInt() == CuentaPerUnit::PersonKind) {
        set("APELLIDO", Persona[8]);
        set("APELLIDO_MATERNO", Persona[9]);
        set("NOMBRES", Persona[10]);
    }
    edPersona->setText(Persona[1].toString());
}

// Puts the file's bytes unchanged into IMAGEN, the field imgFirma is bound to. Cancelling the
// picker or failing to open the file ends the method before the row is touched.
void TdlgCuentaPer::loadFirma()
{
    TOpenPictureDialog picker(this);
    if (!picker.Execute(this))
        return;
    QFile file(picker.FileName());
    if (!file.open(QIODevice::ReadOnly))
        RaiseCliError(QStringLiteral("No se puede leer el archivo %1.").arg(picker.FileName()));
    TFBClientDataSet& row = CuentaPerUnit::persons();
    if (!row.IsEditing())
        row.Edit();
    row.FieldByName(QStringLiteral("IMAGEN"))->SetValue(Variant(file.readAll()));
}

void TdlgCuentaPer::PostData()
{
    TFBClientDataSet& row = *DataSet();
    const TField* person = row.FieldByName(QStringLiteral("PER_ID"));
    // PER_ID is set by SetPersona, so a null or a value below 1 means nobody was chosen.
    if (person->IsNull() || person->AsInteger() < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar una persona a autorizar."));
    const TField* from = row.FieldByName(QStringLiteral("FEC_ALTA"));
    const TField* to = row.FieldByName(QStringLiteral("FEC_BAJA"));
    // Compared only when both dates are present, so either may stay open. An end on the 9th with a
    // start on the 10th raises; the same moment for both passes.
    if (!from->IsNull() && !to->IsNull() && to->AsDateTime() < from->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de alta no puede ser mayor a la fecha de baja."));
    // Stores the classification's text next to the id that the combo writes.
    row.FieldByName(QStringLiteral("CTA_PER_CLASIF"))->SetAsString(cbClasif->currentText());
    // A nested row names its account itself.
    TField* account = row.FieldByName(QStringLiteral("CTA_ID"));
    if (account->IsNull())
        account->SetValue(PersonsModules::MDP().tbCuenta->FieldByName(QStringLiteral("CTA_ID"))->Value());
    // Posting comes last, so a check that raises above leaves the row unposted.
    TDataBaseDialog::PostData();
}

#include "moc_uCuentaPer.cpp"
