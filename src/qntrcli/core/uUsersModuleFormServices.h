#pragma once

#include "midas/ClientDataSet.h"
#include "midas/Params.h"
#include "common/Variant.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uFrmHelpContext.h"

#include <QString>

// The form services answered by the users data module: FRM_ID by form key,
// the form's objects with their permission rows, and the form row with its
// quick help. A template over the module so that the window base does not
// depend on the data modules, which stand above it.
template <class TUsersModule>
class TUsersModuleFormServices : public IFormServices
{
public:
    explicit TUsersModuleFormServices(TUsersModule& module)
        : m_module(module)
    {
    }

    int GetFrmID(const QString& FormKey) override { return m_module.GetFrmID(FormKey); }

    TFormObjects ReadFormObjects(int FrmId) override
    {
        TFormObjects objects;
        m_module.OpenFrmObjs(FrmId);
        TClientDataSet& rows = *m_module.tbFrmObjs;
        TClientDataSet& permissions = *m_module.tbFrmObjsPerm;
        rows.DisableControls();
        // Shared datasets of the module: closed again whatever happens.
        struct Closer
        {
            TUsersModule& module;
            TClientDataSet& rows;
            ~Closer()
            {
                rows.EnableControls();
                module.CloseFrmObjs();
            }
        } closer{m_module, rows};
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TFormObject object;
            object.Name = rows.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->AsString();
            object.Caption = rows.FieldByName(QStringLiteral("FRM_OBJ_CAPTION"))->AsString();
            object.RequiredGroups = blobOrNull(*rows.FieldByName(QStringLiteral("USR_GRP_REQUIRED")));
            for (permissions.First(); !permissions.Eof(); permissions.Next()) {
                const TField* level = permissions.FieldByName(QStringLiteral("NIVEL_VISIBILIDAD"));
                object.Permissions.append({blobOrNull(*permissions.FieldByName(QStringLiteral("GRUPO"))),
                                           level->IsNull() ? 0 : level->AsInteger()});
            }
            objects.append(object);
        }
        return objects;
    }

    bool FormHasHelp(int FrmId) override
    {
        FormRow row(m_module, FrmId);
        return !row.Help().isEmpty();
    }

    void ShowFormHelp(int FrmId) override
    {
        FormRow row(m_module, FrmId);
        if (row.Help().isEmpty())
            return;
        // The dialog shows the open row, so it stays open while the help shows.
        auto dialog = CreateUnownedForm<TdlgFrmHelpContext>(static_cast<TClientDataSet*>(m_module.tbForm));
        dialog->ShowNoParams();
    }

private:
    static Variant blobOrNull(const TField& field)
    {
        return field.IsNull() ? Variant::null() : Variant(field.AsBytes());
    }

    // The module's form row for FRM_ID, open for the object's life.
    class FormRow
    {
    public:
        FormRow(TUsersModule& module, int FrmId)
            : m_form(*module.tbForm)
        {
            m_form.Close();
            m_form.Params().ParamByName(QStringLiteral("FRM_ID")).SetValue(FrmId);
            m_form.Open();
        }
        ~FormRow() { m_form.Close(); }
        QString Help() const
        {
            return m_form.IsEmpty() ? QString() : m_form.FieldByName(QStringLiteral("FRM_HELP"))->AsString();
        }

    private:
        TClientDataSet& m_form;
    };

    TUsersModule& m_module;
};
