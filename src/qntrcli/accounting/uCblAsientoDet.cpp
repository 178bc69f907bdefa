/*
 * Edits one debit or credit line directly in the line dataset of the shared accounting data
 * module, so typed amounts go into that record and not into copies held by the dialog. The static
 * entry points pass the chart id along with the mode; SetParams stores it and InitForm hands it to
 * the account frame as a filter. The two amount editors are bound to the record, while the account
 * frame is filled by BeforeShow and copied back by PostData. The free functions at the end hold
 * the sign rules for the two sides and work on whatever line dataset they are given.
 */
#include "qntrcli/accounting/uCblAsientoDet.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>

namespace CblAsientoDetUnit {

TField* field(const TClientDataSet& line, const char* name) { return line.FieldByName(QString::fromLatin1(name)); }

// A null amount reads as zero, so the comparisons below need no null case of their own.
Currency amount(const TClientDataSet& line, const char* name)
{
    const TField* value = field(line, name);
    return value->IsNull() ? Currency() : value->AsCurrency();
}

// Leaving one side with an amount clears the other.
void clearOther(TClientDataSet& line, const char* side, const char* other)
{
    // Only a positive amount clears the other side: leaving Debe at 100 with Haber 40 gives 100
    // and 0, while leaving Debe at 0 keeps the 40. A side that is already null or zero is not
    // written.
    if (amount(line, side) > Currency() && !amount(line, other).isZero())
        field(line, other)->SetAsCurrency(Currency());
}

} // namespace CblAsientoDetUnit

TdlgCblAsientoDet::TdlgCblAsientoDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblAsiDet))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    frmCbl = CreateComponent<TfrmCbl>(QStringLiteral("frmCbl"), ClientArea());
    frmCbl->lbCbl()->setText(QStringLiteral("Cta. Contable :"));
    // Wide enough for a whole account code beside its name.
    setMinimumWidth(560);
    form->addRow(frmCbl);
    edDebe = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edDebe"), ClientArea(), dsRecord, "IMP_DEBE");
    form->addRow(QStringLiteral("Debe :"), edDebe);
    edHaber = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edHaber"), ClientArea(), dsRecord, "IMP_HABER");
    form->addRow(QStringLiteral("Haber :"), edHaber);
    edDebe->installEventFilter(this);
    edHaber->installEventFilter(this);
    // A debit amount is the whole line: Enter goes to the OK button, not to Haber.
    connect(edDebe, &QLineEdit::returnPressed, this, [this] {
        TFBClientDataSet* line = DataSet();
        // Enter is handled while the editor still has the focus, so the typed text is pushed into
        // the field before the amount is tested.
        if (line && line->IsEditing())
            edDebe->DataBinding()->UpdateRecord();
        if (line && line->IsEditing() && CblAsientoDetUnit::amount(*line, "IMP_DEBE") > Currency())
            btnOk()->setFocus();
        else
            edHaber->setFocus();
    });
}

int TdlgCblAsientoDet::InsertDet(int CblPlanID) { return Execute<TdlgCblAsientoDet>({int(dmInsert), 1, CblPlanID}); }

int TdlgCblAsientoDet::EditDet(int CblPlanID) { return Execute<TdlgCblAsientoDet>({int(dmEdit), 0, CblPlanID}); }

void TdlgCblAsientoDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de Asiento"));
    SetDataSet(AccountingModules::MDB().tbCblAsiDet);
    SetApplyChanges(false);
}

void TdlgCblAsientoDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // A missing or null chart becomes 0.
    const Variant chart = GetParam(Params, 2, 0);
    m_cblPlanID = chart.isEmptyOrNull() ? 0 : chart.toInt();
}

void TdlgCblAsientoDet::InitForm()
{
    TDataBaseDialog::InitForm();
    frmCbl->FilterRecibeAsiento = QStringLiteral("S");
    frmCbl->FilterActiva = QStringLiteral("S");
    frmCbl->FilterCblPlanID = m_cblPlanID;
}

void TdlgCblAsientoDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // An edited line without an account starts like a new one, with the frame cleared and the
    // focus on the code.
    if (Mode() == dmEdit && !CblAsientoDetUnit::field(*DataSet(), "CBL_ID")->IsNull())
        frmCbl->SetCblID(CblAsientoDetUnit::field(*DataSet(), "CBL_ID")->AsInteger());
    else {
        frmCbl->Clear();
        frmCbl->FocusCod();
    }
}

bool TdlgCblAsientoDet::eventFilter(QObject* watched, QEvent* event)
{
    TFBClientDataSet* line = DataSet();
    if (line && line->IsEditing() && (watched == edDebe || watched == edHaber)) {
        // The typed value must reach the record first, because clearOther reads the fields and not
        // the editors. The event still goes on to the base class afterwards.
        if (event->type() == QEvent::FocusOut) {
            if (auto* edit = qobject_cast<TDBCurrencyEdit*>(watched))
                edit->DataBinding()->UpdateRecord();
            if (watched == edDebe)
                CblAsientoDetUnit::clearOther(*line, "IMP_DEBE", "IMP_HABER");
            else
                CblAsientoDetUnit::clearOther(*line, "IMP_HABER", "IMP_DEBE");
        }
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

void TdlgCblAsientoDet::PostData()
{
    using namespace CblAsientoDetUnit;
    TFBClientDataSet& line = *DataSet();
    if (!frmCbl->IsEmpty()) {
        field(line, "CBL_ID")->SetAsInteger(frmCbl->CblID());
        field(line, "CBL_DSCR")->SetAsString(frmCbl->CblDscr());
        field(line, "CBL_COD")->SetAsString(frmCbl->CblCod());
        field(line, "CBL_CODCTA")->SetAsString(frmCbl->CblCodCta());
    }
    // Correcting comes before the check: 100 and -5 becomes 100 and 0 and passes, while 0 and 0,
    // or -5 and 0, is refused before the base class posts.
    CorrectCblAsiDetSides(line);
    if (!HasCblAsiDetAmount(line)) {
        edDebe->setFocus();
        throw ECliError(QStringLiteral("Debe ingresar un importe mayor a 0. "));
    }
    TDataBaseDialog::PostData();
}

// True only for strictly opposite signs; two positive sides, or a zero or null on either side, do
// not count as crossed.
bool CblAsiDetSidesCrossed(const TClientDataSet& Line)
{
    using CblAsientoDetUnit::amount;
    const Currency debit = amount(Line, "IMP_DEBE");
    const Currency credit = amount(Line, "IMP_HABER");
    return (debit > Currency() && credit < Currency()) || (debit < Currency() && credit > Currency());
}

void CorrectCblAsiDetSides(TClientDataSet& Line)
{
    using namespace CblAsientoDetUnit;
    if (!CblAsiDetSidesCrossed(Line))
        return;
    // The sides are known to be crossed here, so a debit that is not positive means the credit is:
    // -30 and 100 becomes 0 and 100.
    field(Line, amount(Line, "IMP_DEBE") > Currency() ? "IMP_HABER" : "IMP_DEBE")->SetAsCurrency(Currency());
}

bool HasCblAsiDetAmount(const TClientDataSet& Line)
{
    using CblAsientoDetUnit::amount;
    return amount(Line, "IMP_DEBE") > Currency() || amount(Line, "IMP_HABER") > Currency();
}

#include "moc_uCblAsientoDet.cpp"
