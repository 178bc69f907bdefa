/*
 * Holds one staff member, chosen by typed file number, by the selector or by id, and shows its
 * number and name. Each lookup opens the shared tbPersonal dataset, copies the current row through
 * LoadPersonal and closes the dataset again. Changes made by the user or by SetPersonalID end in
 * FireChange; LoadPersonal, SelectPersonal and Clear on their own do not raise it.
 */
#include "qntrcli/persons/uFramePersonal.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectPersonal.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

namespace FramePersonalUnit {

bool found(const TClientDataSet& dataSet)
{
    return dataSet.Active() && !dataSet.IsEmpty();
}

} // namespace FramePersonalUnit

TfrmPersonal::TfrmPersonal(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Personal :"), QStringLiteral("lbPersonal"), QStringLiteral("edLegajo"),
                 QStringLiteral("edRzSoc"))
{
}

QString TfrmPersonal::LoadedCode() const
{
    // A file number of -1 or 0 gives empty text, 1250 gives "1250".
    return m_legajo > 0 ? QString::number(m_legajo) : QString();
}

void TfrmPersonal::showName(const QString& Name)
{
    // The code comes from m_legajo, so callers must set that member first.
    ShowChosen(LoadedCode(), Name);
    edRzSoc()->setToolTip(Name);
}

void TfrmPersonal::LoadPersonal()
{
    const TClientDataSet& staff = *PersonsModules::MDO().tbPersonal;
    m_personalID = staff.FieldByName(QStringLiteral("PERSONAL_ID"))->AsInteger();
    m_legajo = staff.FieldByName(QStringLiteral("LEGAJO"))->AsInteger();
    showName(staff.FieldByName(QStringLiteral("RZ_SOC"))->AsString());
}

void TfrmPersonal::loadById(int ID)
{
    TMDO& mdo = PersonsModules::MDO();
    // Declared before the open, so the dataset also closes when the open or the load throws.
    const auto closeAtEnd = qScopeGuard([&] { mdo.ClosePersonal(); });
    mdo.OpenPersonal(ID);
    if (FramePersonalUnit::found(*mdo.tbPersonal))
        LoadPersonal();
    else
        m_personalID = -1;
}

void TfrmPersonal::SetPersonalID(int ID)
{
    if (ID == m_personalID)
        return;
    m_personalID = ID;
    loadById(ID);
    FireChange();
}

bool TfrmPersonal::SelectPersonal()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectPersonal>({}, result) != mrOk)
        return false;
    m_personalID = result[0].toInt();
    m_legajo = result[1].toInt();
    showName(result[2].toString());
    return true;
}

void TfrmPersonal::Clear()
{
    m_personalID = -1;
    m_legajo = -1;
    showName(QString());
}

void TfrmPersonal::CodeButtonClick()
{
    if (!SelectPersonal())
        return;
    loadById(m_personalID);
    FireChange();
}

void TfrmPersonal::CodeEnter(const QString& Typed)
{
    bool isNumber = false;
    const int legajo = Typed.toInt(&isNumber);
    TMDO& mdo = PersonsModules::MDO();
    bool loaded = false;
    {
        // The inner block closes the dataset before the selector can run.
        const auto closeAtEnd = qScopeGuard([&] { mdo.ClosePersonal(); });
        // Text that is no number looks nothing up.
        mdo.OpenPersonalByLegajo(isNumber ? legajo : -1);
        if (FramePersonalUnit::found(*mdo.tbPersonal)) {
            LoadPersonal();
            loaded = true;
        }
    }
    // Cancelling the selector keeps the earlier id, since nothing above overwrote it.
    if (!loaded && SelectPersonal())
        loadById(m_personalID);
    FireChange();
}

#include "moc_uFramePersonal.cpp"
