/*
 * Builds the inputs that assign a ledger account to a business object and moves the choice between
 * them and a dataset row. Setup stores the kind, which Key and Write consult later. The operation
 * decides whether the accrual type and movement side count, and the chart limits the accounts
 * offered. No signal is connected here, so the owning dialog has to call OperationChosen,
 * ChartChosen and AccountChosen when those inputs change. Key and Write take the choice as it
 * stands and do not call CheckChoice first.
 */
#include "qntrcli/accounting/CblBzoControls.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblBzo.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Form.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

namespace CblBzoControlsUnit {

TLookupComboBox* list(TForm& form, const QString& name, QWidget* parent, const char* dataSet, const char* key,
                      const char* shown)
{
    // The source is named after its box with the two-letter prefix replaced: cbPlan gets dsPlan.
    // Box names must therefore keep a two-letter prefix and stay distinct.
    auto* source = form.CreateComponent<TDataSource>(QStringLiteral("ds") + name.mid(2), &form);
    source->SetDataSet(AccountingModules::MDL().List(QString::fromLatin1(dataSet)));
    auto* box = form.CreateComponent<TLookupComboBox>(name, parent);
    box->SetListSource(source);
    box->SetKeyFieldNames(QString::fromLatin1(key));
    box->SetListFieldNames(QString::fromLatin1(shown));
    return box;
}

int keyOf(const TLookupComboBox& box)
{
    // An empty box answers -1, so callers detect a missing choice by its sign.
    const Variant key = box.EditValue();
    return key.isEmptyOrNull() ? -1 : key.toInt();
}

Variant valueOf(const TLookupComboBox& box)
{
    // A disabled list counts as Null even if it holds a value, as it can when Load fills the value
    // type for a kind that has none.
    return box.isEnabled() ? box.EditValue() : Variant::null();
}

// The display texts are read-only columns of the provider: set here only to
// show, the server never stores them.
void set(TClientDataSet& row, const char* name, const Variant& value)
{
    // A column the row lacks is skipped, which lets Write serve datasets with different columns.
    TField* field = row.FindField(QString::fromLatin1(name));
    if (!field)
        return;
    // The field's own flag is remembered and put back, so columns that were writable stay
    // writable.
    const bool readOnly = field->ReadOnly();
    field->SetReadOnly(false);
    field->SetValue(value);
    field->SetReadOnly(readOnly);
}

Variant textOr(const TLookupComboBox& box, const Variant& key)
{
    // The text follows the key, not the box: a Null key gives a Null text even while the box still
    // shows a caption.
    return key.isEmptyOrNull() ? Variant::null() : Variant(box.currentText());
}

} // namespace CblBzoControlsUnit

bool CblBzoKinds::HasValueType(int BzoID) { return BzoID == ValueTypes; }

bool CblBzoKinds::HasAmountField(int BzoID) { return BzoID == 3 || BzoID == 12 || BzoID == 16; }

TCblBzoControls::TCblBzoControls(TForm& Form, QWidget* Parent, QFormLayout* Layout)
{
    using CblBzoControlsUnit::list;
    cbOperacion = list(Form, QStringLiteral("cbOperacion"), Parent, "tbCblOper", "CBL_OPER_ID", "CBL_OPERACION");
    Layout->addRow(QStringLiteral("Operación :"), cbOperacion);
    cbValTipo = list(Form, QStringLiteral("cbValTipo"), Parent, "tbValTipos", "VAL_TIPO_ID", "VAL_TIPO");
    Layout->addRow(QStringLiteral("Tipo de valor :"), cbValTipo);
    frmCbl = Form.CreateComponent<TfrmCbl>(QStringLiteral("frmCbl"), Parent);
    frmCbl->lbCbl()->setText(QStringLiteral("Cuenta :"));
    Layout->addRow(frmCbl);
    edCodCta = Form.CreateComponent<TTextEdit>(QStringLiteral("edCodCta"), Parent);
    // The code is only shown, copied from the account frame by AccountChosen, so the box takes
    // neither typing nor focus.
    edCodCta->SetReadOnly(true);
    edCodCta->setFocusPolicy(Qt::NoFocus);
    Layout->addRow(QStringLiteral("Cód. cuenta :"), edCodCta);
    cbPlan = list(Form, QStringLiteral("cbPlan"), Parent, "tbCblPlanes", "CBL_PLAN_ID", "CBL_PLAN");
    Layout->addRow(QStringLiteral("Plan de cuentas :"), cbPlan);
    cbDevengTipo = list(Form, QStringLiteral("cbDevengTipo"), Parent, "tbCblDevengTipo", "CBL_DEVENG_TIPO_ID",
                        "CBL_DEVENG_TIPO");
    Layout->addRow(QStringLiteral("Tipo deveng. :"), cbDevengTipo);
    cbImpField = list(Form, QStringLiteral("cbImpField"), Parent, "tbCblBzoFields", "CBL_BZO_FIELD_NAME",
                      "CBL_BZO_FIELD_DSCR");
    Layout->addRow(QStringLiteral("Campo Importe :"), cbImpField);
    cbMovOper = list(Form, QStringLiteral("cbMovOper"), Parent, "tbCblMovOper", "CBL_MOVOPER_ID", "CBL_MOVOPERACION");
    Layout->addRow(QStringLiteral("Movimiento :"), cbMovOper);
}

void TCblBzoControls::Setup(int BzoID)
{
    // Until the first Setup the kind is -1, which has neither value types nor an amount field.
    m_bzoID = BzoID;
    frmCbl->FilterRecibeAsiento = QStringLiteral("S");
    frmCbl->FilterActiva = QStringLiteral("S");
    cbValTipo->setEnabled(CblBzoKinds::HasValueType(BzoID));
    cbImpField->setEnabled(CblBzoKinds::HasAmountField(BzoID));
    // Only the code box is emptied here; the lists and the account frame keep their previous
    // choice until Load, ClearAccount or the clerk changes it.
    edCodCta->clear();
}

int TCblBzoControls::OperationID() const { return CblBzoControlsUnit::keyOf(*cbOperacion); }

bool TCblBzoControls::OperationHasAccrual() const
{
    const int operation = OperationID();
    if (operation <= 0)
        return false;
    TClientDataSet& operations = *AccountingModules::MDL().List(QStringLiteral("tbCblOper"));
    // While the operations list is closed the answer is false, so the accrual lists are treated as
    // not applying.
    return operations.Active()
           && operations.Lookup(QStringLiteral("CBL_OPER_ID"), operation, QStringLiteral("CBL_OPER_DEVENG")).toString()
                  == u"S";
}

void TCblBzoControls::OperationChosen()
{
    const bool accrual = OperationHasAccrual();
    for (TLookupComboBox* box : {cbDevengTipo, cbMovOper}) {
        box->setEnabled(accrual);
        // Emptied only without accrual: moving from one accrual operation to another keeps the
        // type and side already chosen.
        if (!accrual)
            box->SetEditValue(Variant::null());
    }
}

void TCblBzoControls::ShowChart(int CblPlanID)
{
    // Zero or a negative chart shows as an empty box, while the account filter receives the number
    // unchanged.
    cbPlan->SetEditValue(CblPlanID > 0 ? Variant(CblPlanID) : Variant::null());
    frmCbl->FilterCblPlanID = CblPlanID;
}

void TCblBzoControls::ChartChosen(bool ClearAccount)
{
    int chart = CblBzoControlsUnit::keyOf(*cbPlan);
    if (chart <= 0)
        chart = AccountingModules::MDL().GetDefCblPlanID();
    // Compared before ShowChart, which overwrites the filter. With filter 2, an emptied box and
    // default chart 1, chart becomes 1 and the account is dropped if ClearAccount is set; choosing
    // 2 again would keep it.
    const bool another = chart != frmCbl->FilterCblPlanID;
    ShowChart(chart);
    if (ClearAccount && another)
        this->ClearAccount();
}

void TCblBzoControls::AccountChosen() { edCodCta->setText(frmCbl->CblCodCta()); }

void TCblBzoControls::ClearAccount()
{
    frmCbl->Clear();
    edCodCta->clear();
}

void TCblBzoControls::CheckChoice() const
{
    // The first failed check raises, so the clerk sees one refusal at a time. The accrual checks
    // come last because they depend on the operation.
    if (OperationID() < 0)
        throw ECliError(QStringLiteral("Debe seleccionar una operación contable."));
    if (frmCbl->IsEmpty())
        throw ECliError(QStringLiteral("Debe seleccionar una cuenta contable."));
    if (!OperationHasAccrual())
        return;
    if (cbDevengTipo->EditValue().isEmptyOrNull())
        throw ECliError(QStringLiteral("Debe seleccionar un tipo de devengamiento para esta operación."));
    if (cbMovOper->EditValue().isEmptyOrNull())
        throw ECliError(QStringLiteral("Debe seleccionar un tipo de movimiento (Debe / Haber) para esta operación."));
}

Variant TCblBzoControls::ValTipoID() const { return CblBzoControlsUnit::valueOf(*cbValTipo); }

Variant TCblBzoControls::DevengTipoID() const
{
    // Decided by the operation and not by the enabled state, so a type filled in by Load is
    // ignored for an operation without accrual even before OperationChosen runs.
    return OperationHasAccrual() ? cbDevengTipo->EditValue() : Variant::null();
}

Variant TCblBzoControls::MovOperID() const { return OperationHasAccrual() ? cbMovOper->EditValue() : Variant::null(); }

TCblBzoKey TCblBzoControls::Key(const Variant& ID) const
{
    // The key holds plain integers, so a Null accrual type or value type enters it as 0.
    const auto orZero = [](const Variant& value) { return value.isEmptyOrNull() ? 0 : value.toInt(); };
    TCblBzoKey key{ID, OperationID(), frmCbl->CblID(), orZero(DevengTipoID()), std::nullopt};
    // For other kinds ValTipoID stays nullopt, which is distinct from the 0 of a value-type kind
    // with nothing chosen.
    if (CblBzoKinds::HasValueType(m_bzoID))
        key.ValTipoID = orZero(ValTipoID());
    return key;
}

void TCblBzoControls::Write(TClientDataSet& Row, const Variant& ID, const QString& Description,
                            const QString& GroupDscr) const
{
    using namespace CblBzoControlsUnit;
    set(Row, "BZO_ID", m_bzoID);
    // Without an ID the row keeps whatever its ID column already holds.
    if (!ID.isEmptyOrNull())
        set(Row, "ID", ID);
    set(Row, "CBL_OPER_ID", OperationID());
    set(Row, "CBL_OPERACION", cbOperacion->currentText());
    set(Row, "CBL_ID", frmCbl->CblID());
    set(Row, "CBL_DSCR", frmCbl->CblDscr());
    set(Row, "CBL_CODCTA", frmCbl->CblCodCta());
    set(Row, "CBL_COD", frmCbl->CblCod());
    set(Row, "CBL_PLAN", frmCbl->CblPlan());
    set(Row, "CBL_GRUPO_DSCR", GroupDscr);
    // Read once, so the stored id and its display text come from the same value; the accrual type
    // and side below work the same way.
    const Variant valTipo = ValTipoID();
    set(Row, "VAL_TIPO_ID", valTipo);
    set(Row, "VAL_TIPO", textOr(*cbValTipo, valTipo));
    const Variant accrual = DevengTipoID();
    set(Row, "CBL_DEVENG_TIPO_ID", accrual);
    set(Row, "CBL_DEVENG_TIPO", textOr(*cbDevengTipo, accrual));
    const Variant side = MovOperID();
    set(Row, "CBL_MOVOPER_ID", side);
    set(Row, "CBL_MOVOPERACION", textOr(*cbMovOper, side));
    // For kinds without an amount field these two columns are left untouched, not set to Null.
    if (CblBzoKinds::HasAmountField(m_bzoID)) {
        const Variant field = cbImpField->EditValue();
        set(Row, "IMP_FIELD", field);
        set(Row, "CBL_BZO_FIELD_DSCR", textOr(*cbImpField, field));
    }
    set(Row, "OBJ_DESCRIPCION", Description);
}

void TCblBzoControls::Load(const TClientDataSet& Row)
{
    // A column the row lacks reads as Null, which empties its box. Load sets neither the account,
    // the chart nor the code, and does not enable or disable lists; the caller does that through
    // the other methods.
    const auto value = [&Row](const char* name) {
        const TField* field = Row.FindField(QString::fromLatin1(name));
        return field ? field->Value() : Variant::null();
    };
    cbOperacion->SetEditValue(value("CBL_OPER_ID"));
    cbValTipo->SetEditValue(value("VAL_TIPO_ID"));
    cbDevengTipo->SetEditValue(value("CBL_DEVENG_TIPO_ID"));
    cbMovOper->SetEditValue(value("CBL_MOVOPER_ID"));
    cbImpField->SetEditValue(value("IMP_FIELD"));
}
