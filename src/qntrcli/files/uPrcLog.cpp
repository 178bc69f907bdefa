/*
 * Shows one row of the process log, with its user, date, entity, value and message, and opens the
 * voucher the row is about. ViewPrcLog hands the id to the dialog through Execute, SetParams keeps
 * it, and BeforeShow reopens the log data set for that id and copies its fields into the labels.
 * The data set belongs to the TMDQ module, so the labels hold copies while the voucher action
 * still reads the open row. BeforeShow therefore needs SetParams to have run, and FormDestroy
 * closes the data set at the end.
 */
#include "qntrcli/files/uPrcLog.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/files/ProcessServices.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace PrcLogUnit {

// Returns the module's own data set by reference, so opening or closing it here changes it for
// other users of tbPrcLog as well.
TFBClientDataSet& logRow()
{
    return *RequireModule<TMDQ>().tbPrcLog;
}

// Reads the current row at the moment of the call, so BeforeShow calls it only after opening the
// data set.
QString text(const char* Field)
{
    return logRow().FieldByName(QString::fromLatin1(Field))->AsString();
}

// The open and not-empty tests come first: short-circuiting then keeps the field from being read
// when there is no row.
bool aboutAVoucher()
{
    const TFBClientDataSet& row = logRow();
    return row.Active() && !row.IsEmpty() && row.FieldByName(QStringLiteral("BZO_ID"))->AsInteger() == VoucherBzoID;
}

} // namespace PrcLogUnit

// Widgets are created under ClientArea() or a group box, so Qt deletes them with their parent. The
// labels stay empty until BeforeShow fills them.
TdlgPrcLog::TdlgPrcLog(QWidget* owner)
    : TBaseDialog(owner)
    , acVerCbte(CreateAction(QStringLiteral("acVerCbte"), QStringLiteral("...")))
{
    auto* main = new QVBoxLayout(ClientArea());
    auto* audit = new QGroupBox(QStringLiteral(" Auditoría "), ClientArea());
    auto* auditFields = new QFormLayout(audit);
    lbUsuario = new QLabel(audit);
    auditFields->addRow(QStringLiteral("Usuario :"), lbUsuario);
    auto* when = new QHBoxLayout;
    lbFecha = new QLabel(audit);
    lbHora = new QLabel(audit);
    when->addWidget(lbFecha);
    when->addWidget(lbHora);
    when->addStretch();
    auditFields->addRow(QStringLiteral("Fecha/Hora :"), when);
    main->addWidget(audit);
    auto* entity = new QGroupBox(QStringLiteral(" Entidad "), ClientArea());
    auto* entityFields = new QFormLayout(entity);
    lbEntidad = new QLabel(entity);
    entityFields->addRow(QStringLiteral("Nombre :"), lbEntidad);
    auto* value = new QHBoxLayout;
    lbValor = new QLabel(entity);
    btnVerCbte = new QToolButton(entity);
    btnVerCbte->setDefaultAction(acVerCbte);
    value->addWidget(lbValor);
    value->addWidget(btnVerCbte);
    value->addStretch();
    entityFields->addRow(QStringLiteral("Valor :"), value);
    main->addWidget(entity);
    lbDescripcion = new QLabel(ClientArea());
    lbDescripcion->setObjectName(QStringLiteral("lbDescripcion"));
    main->addWidget(lbDescripcion);
    mmLogMsg = new QPlainTextEdit(ClientArea());
    mmLogMsg->setObjectName(QStringLiteral("mmLogMsg"));
    mmLogMsg->setReadOnly(true);
    // Without wrapping, each logged line keeps its own line and a long one is reached with the
    // horizontal scroll bar.
    mmLogMsg->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmLogMsg->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mmLogMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    main->addWidget(mmLogMsg, 1);

    acVerCbte->SetHint(QStringLiteral("Vista de comprobante"));
    acVerCbte->SetOnUpdate([](TAction& action) { action.SetEnabled(PrcLogUnit::aboutAVoucher()); });
    acVerCbte->SetOnExecute([](TAction&) {
        // The test of OnUpdate is repeated here, so the ID is read from a voucher row whatever
        // state the action was last given.
        if (!PrcLogUnit::aboutAVoucher())
            return;
        const TField* id = PrcLogUnit::logRow().FieldByName(QStringLiteral("ID"));
        // The null flag goes along with the number because an int alone cannot tell a null ID from
        // a real one.
        ViewPrcLogCbte(VoucherBzoID, id->IsNull(), id->AsInteger());
    });
    resize(560, 420);
}

void TdlgPrcLog::ViewPrcLog(int PRC_LOG_ID)
{
    Execute<TdlgPrcLog>({PRC_LOG_ID});
}

void TdlgPrcLog::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de Log"));
    SetViewOnly(true);
}

void TdlgPrcLog::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // A first parameter of 42 gives 42; an empty list, or an empty or null value, gives -1.
    m_prcLogID = Params.count() > 0 && !Params[0].isEmptyOrNull() ? Params[0].toInt() : -1;
}

void TdlgPrcLog::BeforeShow()
{
    using namespace PrcLogUnit;
    TBaseDialog::BeforeShow();
    TFBClientDataSet& row = logRow();
    // Closed before the parameter changes, so that Open fetches the row for the new id instead of
    // keeping one left from an earlier use.
    row.Close();
    row.Params().ParamByName(QStringLiteral("PRC_LOG_ID")).SetAsInteger(m_prcLogID);
    row.Open();
    // Replaces the general caption set in FormCreate with the name of the process that wrote the
    // row.
    SetCaption(text("PROCESO"));
    lbUsuario->setText(text("USR_NAME"));
    const TField* when = row.FieldByName(QStringLiteral("FEC_HORA"));
    // A null timestamp leaves both labels blank instead of showing a date the row does not have.
    lbFecha->setText(when->IsNull() ? QString() : DateToStr(when->AsDateTime().datePart()));
    lbHora->setText(when->IsNull() ? QString() : FormatDateTime(QStringLiteral("hh:nn:ss ampm"), when->AsDateTime()));
    lbEntidad->setText(text("OBJ_NAME"));
    lbValor->setText(text("ID"));
    lbDescripcion->setText(text("LOG_DESCRIPCION"));
    lbDescripcion->setToolTip(text("LOG_DESCRIPCION"));
    mmLogMsg->setPlainText(text("LOG_MSG"));
}

void TdlgPrcLog::AfterShow()
{
    TBaseDialog::AfterShow();
    if (btnCancel())
        btnCancel()->setFocus();
}

void TdlgPrcLog::FormDestroy()
{
    // After this the voucher test finds an inactive data set and answers false, so the action has
    // no row to read.
    PrcLogUnit::logRow().Close();
    TBaseDialog::FormDestroy();
}

#include "moc_uPrcLog.cpp"
