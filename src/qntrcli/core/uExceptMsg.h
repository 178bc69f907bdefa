#pragma once

#include "qntrcli/core/uCustomWinForm.h"

class QLabel;
class TAction;
class TButton;
class TMemo;

// Shows a long error text in a box that scrolls, where a message box would
// grow past the screen.
class TdlgExceptMsg : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgExceptMsg(QWidget* owner = nullptr);

    // Runs the dialog modally with the text.
    static void ShowMessage(const QString& Message);

    TMemo* meMsj() const { return m_meMsj; }
    TAction* acAceptar() const { return m_acAceptar; }
    QString Message() const { return m_message; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;

private:
    QString m_message;
    QLabel* m_imgError = nullptr;
    TMemo* m_meMsj = nullptr;
    TAction* m_acAceptar = nullptr;
    TButton* m_btnAceptar = nullptr;
};
