#pragma once

#include "qntrcli/persons/uCustomPersona.h"

#include <QScopeGuard>
#include <QString>

class QWidget;
class TFBClientDataSet;

// A person dialog whose role is one row of a role table (provider, company,
// staff): a person without the role gets a new row linked to it on save; a
// person with it edits its row. The person and the role save in one apply.
class TdlgRolPersona : public TdlgCustomPersona
{
    Q_OBJECT

public:
    TFBClientDataSet* RolDataSet() const { return m_rol; }

protected:
    // rol: the role row by its key; link: the role rows of a person.
    TdlgRolPersona(QWidget* owner, TFBClientDataSet* rol, TFBClientDataSet* link, const QString& keyName);

    void OpenRolData(int& Count) override;
    void NewRolData() override;
    void EditRolData() override;
    void PostData() override;
    void CancelData() override;
    void ApplyData(bool& Handled) override;
    void CancelDataUpdates() override;
    bool IsDataModified() override;

    // After the role row is open, with the caption's suffix set.
    virtual void RolOpened() {}
    // After the role row was posted, still inside the save's error handling.
    virtual void RolPosted() {}
    // The datasets saved with the person and the role, before the photo.
    virtual TFBClientDataSets ExtraApplyDataSets() const { return {}; }
    // Back into edit after a refused save, so the clerk goes on from the data.
    void BackToEdit();
    // The role's current account "Code/1" of CtaTipoID in the base currency,
    // in TMDP.tbCuenta (opened on the entity when closed), unless the list
    // already holds an account of that type.
    void CreateRolCurrentAccount(int BzoID, int ID, int CtaTipoID, const QString& Code);

private:
    void reopenRol(int ID);

    TFBClientDataSet* const m_rol;
    TFBClientDataSet* const m_link;
    const QString m_keyName;
    QString m_caption;
};

// Closes the role dataset, runs the role dialog class T for a new person and
// closes it again whatever happens; returns the modal result.
template <class T>
int NewRolPersona(TFBClientDataSet& Rol, int BzoID)
{
    Rol.Close();
    const auto closeAtEnd = qScopeGuard([&] { Rol.Close(); });
    return NewPersonaRol<T>(BzoID, -1);
}

// Opens the role row by its key in edit and runs T on its person.
int EditRolPersonaRow(TFBClientDataSet& Rol, const QString& KeyName, int ID);

template <class T>
int EditRolPersona(TFBClientDataSet& Rol, const QString& KeyName, int ID, int BzoID)
{
    Rol.Close();
    const auto closeAtEnd = qScopeGuard([&] { Rol.Close(); });
    const int perID = EditRolPersonaRow(Rol, KeyName, ID);
    return NewPersonaRol<T>(BzoID, perID);
}
