/*
 * Lets an owner choose one stored script function by description, by id or from a dialog, and
 * keeps a copy of its row. A lookup opens the shared tbExtFunction of TMDO, loadFromDataSet copies
 * the row, and a scope guard closes the dataset, so the getters do not need it open. pick only
 * sets the id; its callers must then open and load the function. FireChange tells the owner after
 * a lookup, found or not.
 */
#include "qntrcli/fiscal/uFrameExtFunction.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/uSelectExtFunction.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QScopeGuard>

namespace FrameExtFunctionUnit {

TMDO& mdo()
{
    return RequireModule<TMDO>();
}

} // namespace FrameExtFunctionUnit

TfrmExtFunction::TfrmExtFunction(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Fórmula :"), QStringLiteral("lbFunction"), QStringLiteral("edFunction"),
                 QStringLiteral("edFunctionName"))
{
    SetName(QStringLiteral("frmExtFunction"));
    // The description is shown in the code box itself, so the separate name box has no use here.
    NameEdit()->hide();
    TButtonEdit* edit = CodeEdit();
    edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The order of the two calls matters: with the inherited button at 0, X becomes 1 and Ver 2,
    // the values of the Buttons enum that buttonClick compares.
    edit->AddButton(QStringLiteral("X"));
    edit->AddButton(QStringLiteral("Ver"));
    edit->Button(ClearButton)->setVisible(false);
    edit->Button(TextButton)->setVisible(false);
    edit->OnButtonClick = [this](TButtonEdit&, int Index) {
        // Qt does not support exceptions that leave an event handler, so they are reported here.
        try {
            buttonClick(Index);
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
}

void TfrmExtFunction::buttonClick(int Index)
{
    if (Index == ClearButton)
        Clear();
    else if (Index == TextButton)
        ShowFunctionText();
    else
        CodeButtonClick();
}

bool TfrmExtFunction::loadFromDataSet()
{
    const TFBClientDataSet& row = *FrameExtFunctionUnit::mdo().tbExtFunction;
    if (!row.Active() || row.IsEmpty())
        return false;
    const auto field = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name)); };
    m_extFuncID = field("EXT_FUNC_ID")->AsInteger();
    m_descripcion = field("DESCRIPCION")->AsString();
    m_funcion = field("FUNCION")->AsString();
    m_extFuncCategID = field("EXT_FUNC_CATEG_ID")->IsNull() ? -1 : field("EXT_FUNC_CATEG_ID")->AsInteger();
    m_extFuncCategoria = field("EXT_FUNC_CATEGORIA")->AsString();
    ShowChosen(m_descripcion, QString());
    // The flags are read at load, so changing ShowClear or ShowFormula later shows only at the
    // next load.
    CodeEdit()->Button(ClearButton)->setVisible(ShowClear);
    CodeEdit()->Button(TextButton)->setVisible(ShowFormula && ::UserSession().IsSysAdmin());
    return true;
}

void TfrmExtFunction::SetExtFuncID(int ID)
{
    if (ID == m_extFuncID)
        return;
    TMDO& mdo = FrameExtFunctionUnit::mdo();
    // Closes the dataset on return or exception; it stays open until FireChange has returned.
    const auto closing = qScopeGuard([&mdo] { mdo.CloseExtFunction(); });
    m_extFuncID = ID;
    mdo.OpenExtFunction(ID);
    if (!loadFromDataSet())
        m_extFuncID = -1;
    FireChange();
}

void TfrmExtFunction::Clear()
{
    m_extFuncID = -1;
    m_descripcion.clear();
    m_funcion.clear();
    m_extFuncCategID = -1;
    m_extFuncCategoria.clear();
    ShowChosen(QString(), QString());
    CodeEdit()->Button(ClearButton)->setVisible(false);
    CodeEdit()->Button(TextButton)->setVisible(false);
}

bool TfrmExtFunction::pick()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectExtFunction>({CategFilter, AllowEdit}, result) != mrOk)
        return false;
    m_extFuncID = result.array().value(0).toInt();
    return true;
}

bool TfrmExtFunction::SelectExtFunction()
{
    if (!pick())
        return false;
    TMDO& mdo = FrameExtFunctionUnit::mdo();
    const auto closing = qScopeGuard([&mdo] { mdo.CloseExtFunction(); });
    mdo.OpenExtFunction(m_extFuncID);
    loadFromDataSet();
    FireChange();
    return true;
}

void TfrmExtFunction::CodeButtonClick()
{
    SelectExtFunction();
}

void TfrmExtFunction::CodeEnter(const QString& Typed)
{
    TMDO& mdo = FrameExtFunctionUnit::mdo();
    const auto closing = qScopeGuard([&mdo] { mdo.CloseExtFunction(); });
    m_extFuncID = -1;
    bool number = false;
    // Only a whole number above 0 is taken as an id: "12" looks up id 12, while "0", "-3" or "IVA
    // 21" are searched as descriptions.
    int id = Typed.toInt(&number);
    if (!number)
        id = -1;
    const bool isList = CategFilter.isArray();
    if (id <= 0)
        mdo.OpenExtFunctionByDescr(Typed, CategFilter, isList);
    else
        mdo.OpenExtFunctionInCateg(id, CategFilter, isList);
    // Without a match the dialog opens; cancelling it leaves the id at -1, and the owner is still
    // notified below.
    if (!loadFromDataSet() && pick()) {
        mdo.OpenExtFunction(m_extFuncID);
        loadFromDataSet();
    }
    FireChange();
}

void TfrmExtFunction::ShowFunctionText()
{
    if (m_extFuncID > 0)
        ShowScriptText(m_extFuncID, m_descripcion, m_funcion);
}

#include "moc_uFrameExtFunction.cpp"
