#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The branch picker owners embed: the clerk types a branch number and
// presses Enter, or picks with the ellipsis button, among all branches
// (SelectMode 0) or the user's (1). SucId is -1 while none is chosen; a
// closed branch shows in red.
class TfrmSucursal : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmSucursal(QWidget* parent = nullptr);

    int SucId() const { return m_sucId; }
    int UsrId() const { return m_usrId; }
    void SetUsrId(int Value) { m_usrId = Value; }
    int SelectMode() const { return m_selectMode; }
    void SetSelectMode(int Value) { m_selectMode = Value; }
    const QString& NroSuc() const { return m_nroSuc; }
    const QString& Sucursal() const { return m_sucursal; }
    int LocId() const { return m_locId; }
    const QString& Domicilio() const { return m_domicilio; }
    const QString& Localidad() const { return m_localidad; }
    const QString& Provincia() const { return m_provincia; }
    TDateTime FecAlta() const { return m_fecAlta; }
    // Null when the branch has no closing date.
    const Variant& FecBaja() const { return m_fecBaja; }

    void SetSucId(int Id);
    // The user's default branch, as the server keeps it.
    void SelectUserDefault();
    // With all branches offered and only one existing, it is chosen: the frame
    // then locks (Lock) or leaves the number out of the Tab order.
    void AutoSelectSingle(bool Lock);
    // Whether the chosen branch is closed by the server's date.
    bool IsClosed() const;

    TLabel* lbSucursal() const { return PickerLabel(); }
    TButtonEdit* edNroSuc() const { return CodeEdit(); }
    TButtonEdit* edSucursal() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_sucId > 0; }
    QString LoadedCode() const override { return m_nroSuc; }

private:
    // Runs the picker of the mode; true when a branch was chosen (SucId set).
    bool choose();
    // Opens SucId's branch and loads it when found.
    void openChosen();
    void loadSucursal();

    int m_sucId = -1;
    int m_usrId = -1;
    int m_selectMode = 0;
    QString m_nroSuc;
    QString m_sucursal;
    int m_locId = -1;
    QString m_domicilio;
    QString m_localidad;
    QString m_provincia;
    TDateTime m_fecAlta;
    Variant m_fecBaja;
};
