/*
 * Holds the dialog for a single assignment row and the duplicate test that the bulk dialog also
 * uses. Run builds the form, gives it the caller's rows and shows it. SetParams keeps the ids,
 * InitForm prepares the choice controls with them, and BeforeShow loads the current row into those
 * controls. PostData carries the choice back: it checks it, looks for an equal row, and only then
 * writes the row and lets the base class post.
 */
#include "qntrcli/accounting/uCblBzo.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/CblBzoControls.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QComboBox>
#include <QFormLayout>

namespace CblBzoUnit {

// Null reads as 0, so an unset type in a row equals a key that asks for type 0.
int keyOf(const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt(); }

} // namespace CblBzoUnit

bool CblBzoAssigned(TClientDataSet& Rows, const TBookmark& Except, const TCblBzoKey& Key)
{
    using CblBzoUnit::keyOf;
    TClientDataSet others;
    // The scan moves a cloned cursor, so the current row of Rows, which may be in edit, stays
    // where it is.
    others.CloneCursor(&Rows, true);
    const auto value = [&others](const char* name) {
        return keyOf(others.FieldByName(QString::fromLatin1(name))->Value());
    };
    for (others.First(); !others.Eof(); others.Next()) {
        if (Except.isValid() && others.GetBookmark() == Except)
            continue;
        // A null Key.ID and an unset type match anything. With operation 1, account 300 and no
        // types in the key, a row of accrual type 2 matches; with accrual type 3 in the key it
        // does not.
        if ((Key.ID.isEmptyOrNull() || value("ID") == keyOf(Key.ID)) && value("CBL_OPER_ID") == Key.OperID
            && value("CBL_ID") == Key.CblID && (!Key.DevengTipoID || value("CBL_DEVENG_TIPO_ID") == *Key.DevengTipoID)
            && (!Key.ValTipoID || value("VAL_TIPO_ID") == *Key.ValTipoID))
            return true;
    }
    return false;
}

TdlgCblBzo::TdlgCblBzo(QWidget* owner)
    : TDataBaseDialog(owner)
{
    auto* form = new QFormLayout(ClientArea());
    m_controls = std::make_unique<TCblBzoControls>(*this, ClientArea(), form);
    TCblBzoControls& controls = *m_controls;
    connect(controls.cbOperacion, &QComboBox::activated, this, [this] { m_controls->OperationChosen(); });
    connect(controls.cbPlan, &QComboBox::activated, this,
            [this] { m_controls->ChartChosen(Mode() == dmInsert); });
    controls.frmCbl->OnChange = [this](TfrmPicker&, bool) { m_controls->AccountChosen(); };
}

// Defined here because destroying the unique_ptr needs the full TCblBzoControls, which the header
// only declares.
TdlgCblBzo::~TdlgCblBzo() = default;

int TdlgCblBzo::Run(TFBClientDataSet& Rows, bool Apply, int Mode, int BzoID, int ID, const QString& Description)
{
    auto dialog = CreateUnownedForm<TdlgCblBzo>();
    dialog->SetDataSet(&Rows);
    dialog->SetApplyChanges(Apply);
    // SetParams reads these by position: 2 is BzoID, 3 is ID, 4 is Description.
    return dialog->ShowWithParamsNoResult({Mode, 0, BzoID, ID, Description});
}

void TdlgCblBzo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Cuentas Contables"));
}

void TdlgCblBzo::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_bzoID = GetParam(Params, 2, -1).toInt();
    m_id = GetParam(Params, 3, -1).toInt();
    m_description = GetParam(Params, 4, QString()).toString();
}

void TdlgCblBzo::InitForm()
{
    TDataBaseDialog::InitForm();
    m_controls->Setup(m_bzoID);
}

void TdlgCblBzo::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TCblBzoControls& controls = *m_controls;
    // A new row shows the defaults its dataset gave it.
    controls.Load(*DataSet());
    if (Mode() == dmInsert) {
        controls.ShowChart(AccountingModules::MDL().GetDefCblPlanID());
    } else {
        const int account = CblBzoUnit::keyOf(DataSet()->FieldByName(QStringLiteral("CBL_ID"))->Value());
        if (account > 0) {
            TCblService& service = CblService();
            controls.ShowChart(service.GetCblPlanID(account));
            controls.frmCbl->SetCblID(account);
            controls.edCodCta->setText(service.GetCblCodCta(account));
            controls.cbPlan->setEnabled(false);
        }
    }
    controls.OperationChosen();
    if (Mode() == dmView)
        controls.frmCbl->SetReadOnly(true);
    controls.frmCbl->FocusCod();
}

void TdlgCblBzo::PostData()
{
    TCblBzoControls& controls = *m_controls;
    controls.CheckChoice();
    TFBClientDataSet& row = *DataSet();
    const int account = controls.frmCbl->CblID();
    // An edited row is left out of the search, or saving it unchanged would find itself.
    const TBookmark self = Mode() == dmEdit ? row.GetBookmark() : TBookmark{};
    // Rows nested in their owner's record take its id when it is saved.
    const Variant id = m_id > 0 ? Variant(m_id) : Variant::null();
    if (CblBzoAssigned(row, self, controls.Key(id)))
        throw ECliError(QStringLiteral("La configuración ya ha sido asignada para este objeto de negocio."));
    // Written only after the search, so a refused duplicate leaves the row as it was.
    controls.Write(row, id, m_description, CblService().GetCblGrupoDscr(account));
    TDataBaseDialog::PostData();
}

#include "moc_uCblBzo.cpp"
