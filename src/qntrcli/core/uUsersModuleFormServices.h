#pragma once

#include "midas/ClientDataSet.h"
#include "midas/Params.h"
#include "common/Variant.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uFrmHelpContext.h"

#include <QString>

#include <type_traits>

// The form services answered by the users data module: FRM_ID by form key
// and the form's objects with their permission rows; the form row with its
// quick help comes from THelpModule's tbForm (the single-object module in the
// program). A template over the modules so that the window base does not
// depend on the data modules, which stand above it.
template <class TUsersModule, class THelpModule = TUsersModule>
class TUsersModuleFormServices : public IFormServices
{
public:
    explicit TUsersModuleFormServices(TUsersModule& module)
        requires std::is_same_v<TUsersModule, THelpModule>
        : m_module(module)
        , m_helpModule(module)
    {
    }
    TUsersModuleFormServices(TUsersModule& module, THelpModule& helpModule)
        : m_module(module)
        , m_helpModule(helpModule)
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
        FormRow row(m_helpModule, FrmId);
        return !row.Help().isEmpty();
    }

    void ShowFormHelp(int FrmId) override
    {
        FormRow row(m_helpModule, FrmId);
        if (row.Help().isEmpty())
            return;
        // The dialog shows the open row, so it stays open while the help shows.
        auto dialog = CreateUnownedForm<TdlgFrmHelpContext>(static_cast<TClientDataSet*>(m_helpModule.tbForm));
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
        FormRow(THelpModule& module, int FrmId)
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
    THelpModule& m_helpModule;
};
