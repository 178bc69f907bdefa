/*
 * Adapts the treasury's values frame to the IValoresFrame interface, so that code using the
 * interface never needs the frame's own type. Calls go down from the handle to the frame, by
 * method or by public member, and the frame's events come back up through lambdas that raise the
 * interface's events with the handle as sender. The handle is a QObject child of the frame, which
 * ties its lifetime to the frame's.
 */
#include "qntrcli/treasury/ValoresFrameHandle.h"

#include "qntrcli/treasury/uFrameValores.h"

#include <QObject>

namespace ValoresFrameHandleUnit {

class ValoresFrameHandle : public QObject, public IValoresFrame
{
public:
    // Takes over the frame's five event slots, replacing whatever was assigned to them. The
    // lambdas capture this handle, so it must not be deleted on its own while the frame lives; as
    // the frame's child it must also be created with new.
    explicit ValoresFrameHandle(TfrmValores* frame)
        : QObject(frame)
        , m_frame(*frame)
    {
        // The name inside the lambda is the interface's event, not the frame's. It is read when
        // the event fires, so a holder may assign or change it long after the handle was made.
        m_frame.OnBeforeInsert = [this](TfrmValores&) { notify(OnBeforeInsert); };
        m_frame.OnBeforeEdit = [this](TfrmValores&) { notify(OnBeforeEdit); };
        m_frame.OnAfterInsert = [this](TfrmValores&, int type) { notify(OnAfterInsert, type); };
        m_frame.OnAfterEdit = [this](TfrmValores&, int type) { notify(OnAfterEdit, type); };
        m_frame.OnDelete = [this](TfrmValores&, int type) { notify(OnDelete, type); };
    }

    // Gives the frame itself, for placing in a layout. Deleting that widget deletes this handle
    // too.
    QWidget* Widget() override { return &m_frame; }

    void OpenData(int PrcID) override { m_frame.OpenData(PrcID); }
    void CloseData() override { m_frame.CloseData(); }

    void SetImporteCbte(const Currency& Value) override { m_frame.ImporteCbte = Value; }
    void SetBaseImponible(const Currency& Value) override { m_frame.BaseImponible = Value; }
    void SetBzoID(int Value) override { m_frame.BzoID = Value; }
    void SetID(int Value) override { m_frame.ID = Value; }
    void SetTitular(const QString& Value) override { m_frame.Titular = Value; }
    void SetFecCbte(TDateTime Value) override { m_frame.FecCbte = Value; }
    void SetCbteImputID(int Value) override { m_frame.CbteImputID = Value; }
    void SetCtaDstID(int Value) override { m_frame.CtaDstID = Value; }
    void SetPerID(int Value) override { m_frame.PerID = Value; }
    void SetToolBar(QToolBar* Value) override { m_frame.ToolBar = Value; }

    bool InsertValor() override { return m_frame.InsertValor(); }
    bool EditValor() override { return m_frame.EditValor(); }
    void DeleteValor() override { m_frame.DeleteValor(); }
    void DeleteAllValores() override { m_frame.DeleteAllValores(); }
    // The value viewers come with the treasury's own vouchers; until then a
    // value is seen in the values grid only.
    void ViewValor() override {}
    void FocusValTipos() override { m_frame.FocusValTipos(); }
    void AddEfectivoPendiente() override { m_frame.AddEfectivoPendiente(); }
    void CheckAhorroMutual(int EntidadID, TDateTime Fecha) override { m_frame.CheckAhorroMutual(EntidadID, Fecha); }

    bool ShowValTipos() const override { return m_frame.ShowValTipos(); }
    void SetShowValTipos(bool Value) override { m_frame.SetShowValTipos(Value); }
    bool ReadOnly() const override { return m_frame.ReadOnly(); }
    void SetReadOnly(bool Value) override { m_frame.SetReadOnly(Value); }
    bool IsEmpty() override { return m_frame.IsEmpty(); }
    bool HasValTipo(int ValTipoID) override { return m_frame.HasValTipo(ValTipoID); }
    Currency GetTotalValores() override { return m_frame.GetTotalValores(); }
    Currency GetImportePendiente() override { return m_frame.GetImportePendiente(); }

private:
    // An event nobody assigned is skipped, since calling an empty function would fail. The
    // overload with a type serves the events that come after a change and the deletion.
    void notify(const NotifyEvent& event)
    {
        if (event)
            event(*this);
    }
    void notify(const ValTipoEvent& event, int type)
    {
        if (event)
            event(*this, type);
    }

    TfrmValores& m_frame;
};

} // namespace ValoresFrameHandleUnit

// The frame is allocated here and belongs to Parent; with a null Parent the caller has to delete
// the widget, which takes the handle with it.
IValoresFrame* NewValoresFrameHandle(QWidget* Parent)
{
    return new ValoresFrameHandleUnit::ValoresFrameHandle(new TfrmValores(Parent));
}
