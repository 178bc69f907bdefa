/*
 * Loads a tax by its numeric ID, typed, set by the host or taken from a dialog. fetch reads the
 * row through MDO.tbImpuesto, and LoadFromMDO copies it and fires OnLoad while the dataset is
 * open. FireChange comes later, after the dataset has closed and even when no tax was found.
 */
#include "qntrcli/stock/uFrameImpuesto.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uSelectImptos.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

TFrmImpuesto::TFrmImpuesto(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Impuesto"), QStringLiteral("lbImpuesto"), QStringLiteral("edImptoID"),
                 QStringLiteral("edImpuesto"))
{
    setObjectName(QStringLiteral("FrmImpuesto"));
}

// The ID is itself the code; without a tax the box is empty and doesn't show -1.
QString TFrmImpuesto::LoadedCode() const { return m_imptoID > 0 ? QString::number(m_imptoID) : QString(); }

void TFrmImpuesto::fetch(int ID)
{
    TMDO& mdo = ArticleModules::MDO();
    const auto close = qScopeGuard([&mdo] { mdo.CloseImpuesto(); });
    mdo.OpenImpuesto(ID);
    if (mdo.tbImpuesto->Active() && !mdo.tbImpuesto->IsEmpty())
        LoadFromMDO();
    else
        m_imptoID = -1;
}

void TFrmImpuesto::SetImptoID(int ID)
{
    if (ID == m_imptoID)
        return;
    // Only the picker's result tells the parent class, so a tax set by ID starts from false.
    m_clasifParent2 = false;
    fetch(ID);
    FireChange();
}

void TFrmImpuesto::LoadFromMDO()
{
    const TFBClientDataSet& tax = *ArticleModules::MDO().tbImpuesto;
    m_imptoID = ArticleModules::FieldOf(tax, "IMPTO_ID")->AsInteger();
    m_alicuota = ArticleModules::FieldOf(tax, "ALICUOTA")->AsCurrency();
    m_montoImpto = ArticleModules::FieldOf(tax, "MONTO_IMPTO")->AsCurrency();
    m_impuesto = ArticleModules::FieldOf(tax, "IMPUESTO")->AsString();
    ShowChosen(QString::number(m_imptoID), m_impuesto);
    if (OnLoad)
        OnLoad(*this);
}

bool TFrmImpuesto::SelectImpto()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectImptos>({}, result) != mrOk)
        return false;
    m_imptoID = result[0].toInt();
    m_impuesto = result[1].toString();
    m_alicuota = result[2].toCurrency();
    m_montoImpto = result[3].toCurrency();
    // The fifth value may be absent: four values give false, and a fifth gives true only when it
    // is 1.
    m_clasifParent2 = result.count() > 4 && result[4].toInt() == 1;
    ShowChosen(QString::number(m_imptoID), m_impuesto);
    return true;
}

void TFrmImpuesto::CodeEnter(const QString& Typed)
{
    // The clerk reads why the text is refused, not the conversion's wording.
    bool ok = false;
    // "21" passes, while "21a", "2.5" and an empty text are refused before the loaded tax is
    // touched.
    const int id = Typed.toInt(&ok);
    if (!ok)
        RaiseCliError(QStringLiteral("\"%1\" no es un número de impuesto: ingrese el número del impuesto.").arg(Typed));
    m_imptoID = -1;
    m_clasifParent2 = false;
    fetch(id);
    // The second fetch reads the rate and amount from the tax row and leaves the parent-class flag
    // of the picker as it is.
    if (m_imptoID <= 0 && SelectImpto())
        fetch(m_imptoID);
    FireChange();
}

void TFrmImpuesto::CodeButtonClick()
{
    if (!SelectImpto())
        return;
    fetch(m_imptoID);
    FireChange();
}

#include "moc_uFrameImpuesto.cpp"
