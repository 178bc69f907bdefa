#include "qntrcli/persons/uFrameObSoc.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectObSoc.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

TfrmObSocial::TfrmObSocial(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Obra Social :"), QStringLiteral("lbObSoc"), QStringLiteral("edCodObSoc"),
                 QStringLiteral("edObSoc"))
{
}

void TfrmObSocial::LoadObSocial()
{
    const TClientDataSet& insurer = *PersonsModules::MDO().tbObSoc;
    const auto text = [&](const char* name) { return insurer.FieldByName(QString::fromLatin1(name))->AsString(); };
    m_obSocID = insurer.FieldByName(QStringLiteral("OBSOC_ID"))->AsInteger();
    m_codigo = text("CODIGO");
    m_sigla = text("SIGLA");
    m_nombre = text("NOMBRE");
    m_display = m_sigla.trimmed().isEmpty() ? m_nombre : QStringLiteral("%1 - %2").arg(m_sigla, m_nombre);
    ShowChosen(m_codigo, m_display);
    edObSoc()->setToolTip(m_display);
}

void TfrmObSocial::loadById(int ID)
{
    TMDO& mdo = PersonsModules::MDO();
    const auto closeAtEnd = qScopeGuard([&] { mdo.CloseObSoc(); });
    mdo.OpenObSoc(ID);
    if (mdo.tbObSoc->Active() && !mdo.tbObSoc->IsEmpty())
        LoadObSocial();
    else
        m_obSocID = -1;
}

void TfrmObSocial::SetObSocID(int ID)
{
    if (ID == m_obSocID)
        return;
    m_obSocID = ID;
    loadById(ID);
    FireChange();
}

bool TfrmObSocial::SelectObSoc()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectObSoc>({m_onlyActive}, result) != mrOk)
        return false;
    m_obSocID = result[0].toInt();
    return true;
}

void TfrmObSocial::CodeButtonClick()
{
    if (!SelectObSoc())
        return;
    loadById(m_obSocID);
    FireChange();
}

void TfrmObSocial::CodeEnter(const QString& Typed)
{
    m_obSocID = -1;
    TMDO& mdo = PersonsModules::MDO();
    {
        const auto closeAtEnd = qScopeGuard([&] { mdo.CloseObSoc(); });
        mdo.OpenObSocByCod(Typed, m_onlyActive);
        if (mdo.tbObSoc->Active() && !mdo.tbObSoc->IsEmpty())
            LoadObSocial();
    }
    if (m_obSocID < 0 && SelectObSoc())
        loadById(m_obSocID);
    FireChange();
}

#include "moc_uFrameObSoc.cpp"
