#pragma once

#include "qntrcli/core/uCustomWinForm.h"

class QLabel;
class TAction;
class TButton;
class TMemo;

// The outcome of one electronic-invoicing request: an OK or error picture,
// a one-line title and the server's message.
class TdlgFactElecMsg : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgFactElecMsg(QWidget* owner = nullptr);

    bool IsError = false;
    QString Title;
    QString Text;

    QLabel* imgError() const { return m_imgError; }
    QLabel* imgOk() const { return m_imgOk; }
    QLabel* lbDescripcion() const { return m_lbDescripcion; }
    TMemo* meMsj() const { return m_meMsj; }
    TAction* acAceptar() const { return m_acAceptar; }
    TButton* btnAceptar() const { return m_btnAceptar; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;

private:
    QLabel* m_imgError = nullptr;
    QLabel* m_imgOk = nullptr;
    QLabel* m_lbDescripcion = nullptr;
    TMemo* m_meMsj = nullptr;
    TAction* m_acAceptar = nullptr;
    TButton* m_btnAceptar = nullptr;
};

// Shows the result of an electronic-invoicing request modally.
void ShowFactElecMsg(bool IsError, const QString& Descripcion, const QString& Mensaje);
