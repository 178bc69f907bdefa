/*
 * Puts the agreement frame and the grid viewer behind the interface the credit dialogs use.
 * Registration hands over two functions: one wraps a new TfrmConvenio in an adapter, the other
 * opens an agreement's grid. The adapter keeps no copy of the frame's values, so Convenio() gives
 * them as they stand at the call.
 */
#include "qntrcli/services/ConvenioFrameServices.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uConvenioFrameServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/services/uConvGrilla.h"
#include "qntrcli/services/uFrameConvenio.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

namespace ConvenioFrameServicesUnit {

class TConvenioFrameAdapter : public IConvenioFrame
{
public:
    // The adapter does not delete the frame, which is created under Parent; its calls are valid
    // only while the frame lives.
    explicit TConvenioFrameAdapter(QWidget* Parent) : m_frame(new TfrmConvenio(Parent)) {}

    QWidget* Widget() const override { return m_frame; }
    QLineEdit* CodeEdit() const override { return m_frame->edConvNro(); }
    void SetCaption(const QString& Caption) override { m_frame->lbConvenio()->setText(Caption); }
    void SetFilter(const Variant& ConvTipos, int BzoID, TDateTime Fecha) override
    {
        m_frame->ConvTipos = ConvTipos;
        m_frame->BzoID = BzoID;
        m_frame->Fecha = Fecha;
    }
    void SetOnChange(std::function<void(bool Found)> Handler) override
    {
        // The frame's handler also receives the picker, which is dropped here. Handler must not be
        // empty, since the wrapper calls it without a test.
        m_frame->OnChange = [Handler = std::move(Handler)](TfrmPicker&, bool Found) { Handler(Found); };
    }
    void EnterNro(const QString& ConvNro) override { m_frame->EnterNro(ConvNro); }
    void Clear() override { m_frame->Clear(); }
    TConvenioElegido Convenio() const override
    {
        // Filled by position, so the order has to follow the members of TConvenioElegido.
        return {m_frame->ConvID, m_frame->EntID,  m_frame->CtaID,   m_frame->ConvGrupoID,
                m_frame->Dias,   m_frame->Cuotas, m_frame->DiasVenc};
    }

private:
    TfrmConvenio* m_frame;
};

void showGrilla(int ConvGrillaID, int ConvID)
{
    TMDG& mdg = RequireModule<TMDG>();
    // Closed before the parameter changes, so that Open reads the grid asked for.
    mdg.tbConvGrilla->Close();
    mdg.tbConvGrilla->Params().ParamByName(QStringLiteral("CONV_GRILLA_ID")).SetAsInteger(ConvGrillaID);
    mdg.tbConvGrilla->Open();
    // Closes the shared dataset when the dialog returns, and also when it throws.
    const auto close = qScopeGuard([&mdg] { mdg.tbConvGrilla->Close(); });
    Execute<TdlgConvGrilla>({3, 0, ConvID});
}

} // namespace ConvenioFrameServicesUnit

void RegisterConvenioFrameServices()
{
    using namespace ConvenioFrameServicesUnit;
    SetConvenioFrameServices(
        {[](QWidget* Parent) -> std::unique_ptr<IConvenioFrame> { return std::make_unique<TConvenioFrameAdapter>(Parent); },
         showGrilla});
}
