/*
 * Keeps a copy of one withholding definition, found by code, by id or through a picker. A lookup
 * opens tbRetencion of the TMDO module, load copies the row into the members and boxes, and
 * DefinitionRowGuard closes the dataset before FireChange tells the owner. RetID decides whether
 * there is a choice: load sets it to -1 when no row is found but leaves the other copies as they
 * were. Two free functions tie the picker to a combo of types.
 */
#include "qntrcli/fiscal/uFrameRetencion.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/uRetEscalaView.h"
#include "qntrcli/fiscal/uRetencion.h"
#include "qntrcli/fiscal/uSelectRetencion.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QPalette>

namespace FrameRetencionUnit {

TMDO& mdo()
{
    return *TCustomDM::Find<TMDO>();
}

// Closes the definition row however the lookup ends.
class DefinitionRowGuard
{
public:
    DefinitionRowGuard() = default;
    ~DefinitionRowGuard() { mdo().CloseRetencion(); }
    DefinitionRowGuard(const DefinitionRowGuard&) = delete;
    DefinitionRowGuard& operator=(const DefinitionRowGuard&) = delete;
};

QString text(const TFBClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
}

int integer(const TFBClientDataSet& row, const char* name)
{
    const TField* field = row.FindField(QString::fromLatin1(name));
    return field && !field->IsNull() ? field->AsInteger() : -1;
}

} // namespace FrameRetencionUnit

TfrmRetencion::TfrmRetencion(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Retención :"), QStringLiteral("lbRet"), QStringLiteral("edCodRet"),
                 QStringLiteral("edRet"))
{
    SetName(QStringLiteral("frmRet"));
    edRet()->AddButton(QStringLiteral("E"));
    edRet()->Button(0)->setToolTip(QStringLiteral("Ver código de retención"));
    edRet()->Button(1)->setToolTip(QStringLiteral("Ver escala vigente"));
    edRet()->OnButtonClick = [this](TButtonEdit&, int Index) {
        try {
            nameButtonClick(Index);
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
}

void TfrmRetencion::nameButtonClick(int Index)
{
    if (Index == 0)
        ViewRet();
    else
        ViewEscala();
    edRet()->nextInFocusChain()->setFocus(Qt::TabFocusReason);
}

void TfrmRetencion::ViewRet()
{
    if (m_retID > 0)
        ViewRetencion(m_retID);
}

void TfrmRetencion::ViewEscala()
{
    // The scale is looked up by the definition's type, so the type id is passed; the date is the
    // server's, not the workstation's.
    if (m_usaEscala == QStringLiteral("S"))
        TdlgRetEscalaView::ShowEscala(m_retTipoID, m_retTipo, true, MD().GetServerDate());
}

void TfrmRetencion::SetLocked(bool Value)
{
    if (Value == m_locked)
        return;
    m_locked = Value;
    lbRet()->setEnabled(!Value);
    edCodRet()->setEnabled(!Value);
}

bool TfrmRetencion::IsVencida() const
{
    // A zero end date means no expiry. The end date itself already counts as expired: with 30 June
    // as end, 29 June is valid and 30 June is not.
    return m_fecVigFin.value() > 0 && MD().GetServerDate() >= m_fecVigFin;
}

void TfrmRetencion::load()
{
    using namespace FrameRetencionUnit;
    const TFBClientDataSet& row = *mdo().tbRetencion;
    if (!row.Active() || row.IsEmpty()) {
        m_retID = -1;
        return;
    }
    m_retID = integer(row, "RET_ID");
    m_artID = integer(row, "ART_ID");
    m_codRet = text(row, "COD_ART");
    m_codReg = text(row, "COD_REG");
    m_descripcion = text(row, "DESCRIPCION");
    m_retTipoID = integer(row, "RET_TIPO_ID");
    m_retAbrev = text(row, "RET_ABREV");
    m_retTipo = text(row, "RET_TIPO");
    m_usaEscala = text(row, "USA_ESCALA");
    const TField* end = row.FindField(QStringLiteral("FEC_VIG_FIN"));
    m_fecVigFin = end && !end->IsNull() ? end->AsDateTime() : TDateTime();
    m_artDscrEdit = text(row, "ART_DSCR_EDIT") == QStringLiteral("S");
    ShowChosen(m_codRet, m_descripcion);
    // Showing all buttons must come first, since the two lines below then hide those that do not
    // apply.
    edRet()->SetButtonsVisible(true);
    edRet()->Button(0)->setVisible(ShowViewRet);
    edRet()->Button(1)->setVisible(m_usaEscala == QStringLiteral("S") && ShowViewEscala);
    // An expired definition reads in red.
    for (QWidget* edit : {static_cast<QWidget*>(edCodRet()), static_cast<QWidget*>(edRet())}) {
        QPalette palette = edit->palette();
        // The default colour is written back explicitly, or the red of an expired definition would
        // stay when a valid one is loaded next.
        palette.setColor(QPalette::Text, IsVencida() ? Qt::red : QPalette().color(QPalette::Text));
        edit->setPalette(palette);
    }
}

void TfrmRetencion::SetRetID(int ID)
{
    if (ID == m_retID)
        return;
    {
        // The inner block ends before FireChange, so the guard has closed the shared dataset by
        // then and a handler may start a lookup of its own.
        FrameRetencionUnit::DefinitionRowGuard closing;
        m_retID = ID;
        FrameRetencionUnit::mdo().OpenRetencion(ID);
        load();
    }
    FireChange();
}

bool TfrmRetencion::SelectRet()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectRetencion>({m_retTipoFilter, AllowEditInPicker}, result) != mrOk)
        return false;
    m_retID = result.toInt();
    return true;
}

void TfrmRetencion::CodeButtonClick()
{
    // Cancelling keeps the definition shown before, and the owner is not notified.
    if (!SelectRet())
        return;
    {
        FrameRetencionUnit::DefinitionRowGuard closing;
        FrameRetencionUnit::mdo().OpenRetencion(m_retID);
        load();
    }
    FireChange();
}

void TfrmRetencion::CodeEnter(const QString& Typed)
{
    {
        FrameRetencionUnit::DefinitionRowGuard closing;
        m_retID = -1;
        FrameRetencionUnit::mdo().OpenRetencionByCodArt(Typed, m_retTipoFilter);
        load();
        // load left -1 when no definition has the code within the filter; a cancelled picker keeps
        // -1, and FireChange still runs.
        if (m_retID <= 0 && SelectRet()) {
            FrameRetencionUnit::mdo().OpenRetencion(m_retID);
            load();
        }
    }
    FireChange();
}

void ShowStoredDefinition(TfrmRetencion& Frame, TLookupComboBox& Types, const TClientDataSet& Row)
{
    const TField* retention = Row.FieldByName(QStringLiteral("RET_ID"));
    // A null RET_ID leaves the picker's current definition in place. SetRetID also works on a
    // locked frame, since the lock only disables the label and the code box.
    if (!retention->IsNull())
        Frame.SetRetID(retention->AsInteger());
    Frame.SetLocked(true);
    const TField* type = Row.FindField(QStringLiteral("RET_TIPO_ID"));
    Types.SetEditValue(!type || type->IsNull() ? Variant::null() : Variant(type->AsInteger()));
    Types.setEnabled(false);
}

void RestrictToChosenType(TfrmRetencion& Frame, const TLookupComboBox& Types)
{
    const Variant type = Types.EditValue();
    // Only later lookups are affected: choosing type 3 restricts them to 3, but a definition
    // already loaded stays.
    Frame.SetRetTipoFilter(type.isEmptyOrNull() ? -1 : type.toInt());
}

#include "moc_uFrameRetencion.cpp"
