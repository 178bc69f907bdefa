/*
 * Keeps a fiscal year list and two date edits in step and answers questions about the chosen year.
 * The combo holds the choice; the getters look its row up in tbCblEjer through locate, so they
 * give the year's values only while the dataset is open. Dates flow from the year's row into the
 * edits, and from there through Range into CheckRange, which compares them with the year again.
 */
#include "qntrcli/accounting/CblYearPicker.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCblService.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

namespace CblYearPickerUnit {

constexpr quint8 OpInList = 12;

} // namespace CblYearPickerUnit

TCblYearPicker::TCblYearPicker(QWidget* parent)
    : QObject(parent)
    , tbCblEjer(new TFBClientDataSet(this))
    , dsCblEjer(new TDataSource(this))
    , cbEjercicio(new TLookupComboBox(parent))
    , edDesde(new TDateEdit(parent))
    , edHasta(new TDateEdit(parent))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
{
    tbCblEjer->SetRemoteServer(&m_shcMDL);
    tbCblEjer->SetProviderName(QStringLiteral("prCblEjerc"));
    tbCblEjer->SetFetchOnDemand(false);
    dsCblEjer->SetDataSet(tbCblEjer);
    cbEjercicio->SetListSource(dsCblEjer);
    cbEjercicio->SetKeyFieldNames(QStringLiteral("CBL_EJER_ID"));
    cbEjercicio->SetListFieldNames(QStringLiteral("CBL_EJER_DSCR"));
    // The activated signal comes from the user's choice, not from a value set in code, which is
    // why SetYearID copies the dates itself; OnYearChosen is not called there.
    connect(cbEjercicio, &QComboBox::activated, this, [this] {
        CopyYearDates();
        if (OnYearChosen)
            OnYearChosen();
    });
}

void TCblYearPicker::Open(bool OnlyEditable)
{
    tbCblEjer->Close();
    // Cleared so that the filter of an earlier OnlyEditable call does not narrow this list.
    tbCblEjer->ClearConditions();
    if (OnlyEditable)
        tbCblEjer->AddCondition(QStringLiteral("CBL_EJER.CBL_EJER_EST_ID"), Variant::arrayOf({1, 2}),
                                CblYearPickerUnit::OpInList, false);
    tbCblEjer->Open();
    cbEjercicio->RefreshList();
    SetYearID(CblService().GetCurrentCblEjerID(ceCurrent));
}

void TCblYearPicker::Close() { tbCblEjer->Close(); }

void TCblYearPicker::SetYearID(int CblEjerID)
{
    cbEjercicio->SetEditValue(CblEjerID > 0 ? Variant(CblEjerID) : Variant::null());
    CopyYearDates();
}

int TCblYearPicker::YearID() const
{
    const Variant chosen = cbEjercicio->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

// Moves the dataset's cursor to the chosen year as a side effect. Each getter calls it again,
// because the choice or the cursor may have changed since; on false they return an empty date, an
// empty text or 0.
bool TCblYearPicker::locate() const
{
    const int year = YearID();
    return year > 0 && tbCblEjer->Active() && tbCblEjer->Locate(QStringLiteral("CBL_EJER_ID"), year);
}

TDateTime TCblYearPicker::YearStart() const
{
    return locate() ? tbCblEjer->FieldByName(QStringLiteral("FEC_INI"))->AsDateTime() : TDateTime();
}

TDateTime TCblYearPicker::YearEnd() const
{
    return locate() ? tbCblEjer->FieldByName(QStringLiteral("FEC_FIN"))->AsDateTime() : TDateTime();
}

QString TCblYearPicker::YearDescription() const
{
    return locate() ? tbCblEjer->FieldByName(QStringLiteral("CBL_EJER_DSCR"))->AsString() : QString();
}

int TCblYearPicker::YearPlan() const
{
    return locate() ? tbCblEjer->FieldByName(QStringLiteral("CBL_PLAN_ID"))->AsInteger() : 0;
}

TCblDateRange TCblYearPicker::Range() const { return CblDateRange(*edDesde, *edHasta); }

void TCblYearPicker::CheckRange(const QString& Reversed, const QString& OutsideYear) const
{
    CheckCblDateRange(Range(), Reversed, YearStart(), YearEnd(), OutsideYear, YearDescription());
}

void TCblYearPicker::CopyYearDates()
{
    // Without a located year the edits keep what they had, so clearing the choice does not empty
    // them.
    if (!locate())
        return;
    edDesde->setText(DateToStr(YearStart()));
    edHasta->setText(DateToStr(YearEnd()));
}

#include "moc_CblYearPicker.cpp"
