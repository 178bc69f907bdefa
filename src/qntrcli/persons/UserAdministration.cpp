/*
 * Implements the core's user administration interface with this module's dialogs, so the core can
 * open them without depending on them.
 */
#include "qntrcli/persons/UserAdministration.h"

#include "qntrcli/core/uUserAdminServices.h"
#include "qntrcli/persons/uUsrClone.h"
#include "qntrcli/persons/uUsuario.h"
#include "vcl/ModalResult.h"

namespace UserAdministrationDetail {

class UserDialogs : public IUserAdminServices
{
public:
    bool InsertUser() override { return RunUsuario(-1, dmInsert) == mrOk; }
    bool EditUser(int UsrID, bool ResetPassword) override { return RunUsuario(UsrID, dmEdit, ResetPassword) == mrOk; }
    void ViewUser(int UsrID) override { RunUsuario(UsrID, dmView); }
    void CloneUser(int UsrID, const QString& UsrName) override { TdlgUsrClone::ExecuteForUser(UsrID, UsrName); }
};

} // namespace UserAdministrationDetail

void RegisterUserAdministration()
{
    // Static because SetUserAdminServices receives its address: the object has to outlive this
    // call.
    static UserAdministrationDetail::UserDialogs dialogs;
    SetUserAdminServices(&dialogs);
}
