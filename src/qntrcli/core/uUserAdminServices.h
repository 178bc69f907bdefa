#pragma once

#include <QString>

// What the users browser of the core needs from the user dialogs, which read
// the users data module above it. The program sets it once at start.
class IUserAdminServices
{
public:
    virtual ~IUserAdminServices() = default;

    // The user dialog on a new user; true when it was saved.
    virtual bool InsertUser() = 0;
    // The user dialog on UsrID, with the password reset engaged when asked;
    // true when it was saved.
    virtual bool EditUser(int UsrID, bool ResetPassword) = 0;
    // The user dialog on UsrID, to look only.
    virtual void ViewUser(int UsrID) = 0;
    // The clone dialog on UsrID.
    virtual void CloneUser(int UsrID, const QString& UsrName) = 0;
};

void SetUserAdminServices(IUserAdminServices* Services);
// Raises a Spanish error while none is set.
IUserAdminServices& UserAdminServices();
