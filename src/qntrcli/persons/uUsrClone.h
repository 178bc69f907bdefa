#pragma once

#include "qntrcli/core/uBaseDialog.h"

#include <QList>
#include <QString>

class QWidget;
class TCheckBox;
class TLabel;
class TTextEdit;

// "Parámetros de copia": a new user made from another one, with a name,
// password and personal data of his own and what of the source's to copy.
class TdlgUsrClone : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgUsrClone(QWidget* owner = nullptr);

    // Runs the dialog on the source user [UsrID, UsrName]; the modal result.
    static int ExecuteForUser(int UsrID, const QString& UsrName);

    TLabel* lbUsuario = nullptr;
    TTextEdit* edUsrName = nullptr;
    TTextEdit* edPassword = nullptr;
    TTextEdit* edApellido = nullptr;
    TTextEdit* edNombre = nullptr;
    TTextEdit* edMail = nullptr;
    TCheckBox* chkSucursales = nullptr;
    TCheckBox* chkCuentas = nullptr;
    TCheckBox* chkTalonarios = nullptr;
    TCheckBox* chkReportes = nullptr;
    TCheckBox* chkDepositos = nullptr;
    TCheckBox* chkAlertas = nullptr;
    TCheckBox* chkGrupos = nullptr;

    // The options in the order the server takes them.
    QList<bool> Options() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;

private:
    void acOkExecute();

    int m_usrID = -1;
    QString m_usrName;
};
