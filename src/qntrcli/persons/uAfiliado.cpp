/*
 * Extends the client dialog with pages for a member's external services, benefits and adherents,
 * each a grid over a dataset of the MDP module. The constructor creates the pages, and FormCreate
 * attaches the actions to them. Services and benefits open their own dialogs for insert and edit,
 * while an adherent starts from the person selector: SelectAdherente passes the chosen person to
 * AddAdherente, which posts a row and then edits it. The member comes from the current rows of
 * tbCliente and tbPersona.
 */
#include "qntrcli/persons/uAfiliado.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RolePageActions.h"
#include "qntrcli/persons/uAfiAdherente.h"
#include "qntrcli/persons/uAfiBenef.h"
#include "qntrcli/persons/uAfiServExt.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>

namespace AfiliadoUnit {

// Relation type given to each row that AddAdherente appends.
constexpr int NewAdherentType = 1;

void setValue(TClientDataSet& row, const char* name, const Variant& value)
{
    row.FieldByName(QString::fromLatin1(name))->SetValue(value);
}

} // namespace AfiliadoUnit

// AddClientPage hands back each grid through its last argument, so the captions and the cell style
// of the adherents grid can only be set after its page is added.
TdlgAfiliado::TdlgAfiliado(QWidget* owner)
    : TdlgCustomCliente(owner)
    , acSelectAdh(CreateAction(QStringLiteral("acSelectAdh"), QStringLiteral("Seleccionar")))
    , acDelAfiAdhPerm(CreateAction(QStringLiteral("acDelAfiAdhPerm"), QStringLiteral("Eliminar")))
{
    TMDP& mdp = PersonsModules::MDP();
    tsServExt = AddClientPage(QStringLiteral("tsServExt"), QStringLiteral("Servicios Externos"), mdp.tbCliServExt,
                              {"RZ_SOC", "URL", "USUARIO"}, &grdServExt);
    tsBeneficios = AddClientPage(QStringLiteral("tsBeneficios"), QStringLiteral("Beneficios"), mdp.tbCli_CliBenef,
                                 {"BENEFICIO", "CLI_BENEF_ESTADO", "RZ_SOC", "RECIPROCIDAD", "OTOR_NOM_FANTASIA",
                                  "PART_NOM_FANTASIA"},
                                 &grdBeneficios);
    tsAdherentes = AddClientPage(QStringLiteral("tsAdherentes"), QStringLiteral("Adherentes"), mdp.tbCliAdh,
                                 {"CLI_ADHTIPO", "RZ_SOC", "FEC_INI", "FEC_FIN", "FEC_NAC", "Edad", "NRO_DOC", "CUIT"},
                                 &grdAdherentes);
    CaptionColumns(*grdAdherentes, {{u"CLI_ADHTIPO"_qs, u"Relación"_qs},
                                    {u"FEC_INI"_qs, u"Fec. Alta"_qs},
                                    {u"FEC_FIN"_qs, u"Fec. Baja"_qs},
                                    {u"CUIT"_qs, u"CUIL"_qs}});
    // The style is worked out against the server's date, so a wrong clock on the workstation does
    // not change how a period is drawn.
    grdAdherentes->DataController()->SetCellStyle([this](TClientDataSet& row, const GridColumn&, GridCellStyle& style) {
        DrawPeriodCell(grdAdherentes->Columns(), row, style, MD().GetServerDate());
    });
}

void TdlgAfiliado::FormCreate()
{
    TdlgCustomCliente::FormCreate();
    SetCaption(QStringLiteral("Afiliado"));
    TMDP& mdp = PersonsModules::MDP();
    acSelectAdh->SetHint(QStringLiteral("Buscar persona (adherente) a relacionar"));
    acSelectAdh->SetOnExecute([this](TAction&) { SelectAdherente(); });
    acDelAfiAdhPerm->SetHint(QStringLiteral("Eliminar el registro seleccionado"));
    acDelAfiAdhPerm->SetOnExecute([this](TAction&) { deleteAdherente(); });
    // Capturing mdp by reference binds to the data module itself, not to the local name, so the
    // handlers stay valid after FormCreate returns.
    acDelAfiAdhPerm->SetOnUpdate(
        [&mdp](TAction& action) { action.SetEnabled(mdp.tbCliAdh->Active() && !mdp.tbCliAdh->IsEmpty()); });
    AddRolePageActions(*this, tsServExt, mdp.tbCliServExt,
                       {[] { ExecuteInsert<TdlgAfiServExt>(false); }, [] { ExecuteEdit<TdlgAfiServExt>(false); },
                        [&mdp] { mdp.tbCliServExt->Delete(); }});
    AddRolePageActions(*this, tsBeneficios, mdp.tbCli_CliBenef,
                       {[] { ExecuteInsert<TdlgAfiBenef>(false); }, [] { ExecuteEdit<TdlgAfiBenef>(false); },
                        [&mdp] { mdp.tbCli_CliBenef->Delete(); }});
    // The insert handler is empty because an adherent cannot start as a blank row; the last
    // handler opens the person selector instead.
    AddRolePageActions(*this, tsAdherentes, mdp.tbCliAdh,
                       {{}, [] { ExecuteEdit<TdlgAfiAdherente>(false); }, [this] { deleteAdherente(); },
                        [this] { acSelectAdh->Execute(); }});
}

void TdlgAfiliado::SelectAdherente()
{
    Variant person;
    if (ExecuteWithResult<TdlgSelectPersonas>({}, person) != mrOk)
        return;
    AddAdherente(person);
}

// Person is read by position: 0 person id, 1 name, 2 CUIT, 3 document type, 4 document number, 5
// sex, 6 birth date, 7 person type, 8 to 10 surname, maternal surname and given names. A change in
// the selector's result order must be repeated here.
void TdlgAfiliado::AddAdherente(const Variant& Person)
{
    using AfiliadoUnit::setValue;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* adherents = mdp.tbCliAdh;
    const int perID = Person[0].toInt();
    const QString memberName = mdp.tbPersona->FieldByName(QStringLiteral("RZ_SOC"))->AsString();
    {
        // The duplicate search runs on a clone so that the adherents grid keeps its current row,
        // and the block ends the clone before the row is appended.
        TClientDataSet clone;
        clone.CloneCursor(adherents, true);
        if (clone.Locate(QStringLiteral("PER_REL_ID"), perID))
            RaiseCliErrorFmt(QStringLiteral("%s ya ha sido relacionado/a a %s."),
                             {clone.FieldByName(QStringLiteral("RZ_SOC"))->AsString(), memberName});
    }
    // Both refusals come before Append, so neither leaves a half-filled row behind.
    if (perID == mdp.tbPersona->FieldByName(QStringLiteral("PER_ID"))->AsInteger())
        RaiseCliError(QStringLiteral("No se puede relacionar a un afiliado consigo mismo."));
    // A null type becomes -1, which is passed on to the dialog and differs from 1, so the separate
    // name fields are filled in that case too.
    const int perTipoID = Person.array().size() > 7 && !Person[7].isEmptyOrNull() ? Person[7].toInt() : -1;
    adherents->Append();
    setValue(*adherents, "CLI_ID", mdp.tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    setValue(*adherents, "PER_REL_ID", perID);
    setValue(*adherents, "RZ_SOC", Person[1]);
    if (perTipoID != 1) {
        setValue(*adherents, "APELLIDO", Person[8]);
        setValue(*adherents, "APELLIDO_MATERNO", Person[9]);
        setValue(*adherents, "NOMBRES", Person[10]);
    }
    setValue(*adherents, "CUIT", Person[2]);
    setValue(*adherents, "DOC_TIPO_ID", Person[3]);
    setValue(*adherents, "NRO_DOC", Person[4]);
    setValue(*adherents, "SEXO_ID", Person[5]);
    setValue(*adherents, "FEC_NAC", Person[6]);
    setValue(*adherents, "FEC_INI", Variant(MD().GetServerDate()));
    setValue(*adherents, "CLI_ADHTIPO_ID", AfiliadoUnit::NewAdherentType);
    // The row is posted first because the dialog opens in edit mode on it. Any result other than
    // mrOk deletes it again; this relies on the new row still being current.
    adherents->Post();
    if (Execute<TdlgAfiAdherente>({int(dmEdit), 0, perTipoID}) != mrOk)
        adherents->Delete();
}

// Serves both the action and the page's delete handler, so it checks for a row itself. The
// question names the adherent, and only a yes deletes the row.
void TdlgAfiliado::deleteAdherente()
{
    TFBClientDataSet* adherents = PersonsModules::MDP().tbCliAdh;
    if (!adherents->Active() || adherents->IsEmpty())
        return;
    const QString name = adherents->FieldByName(QStringLiteral("RZ_SOC"))->AsString();
    if (AskWarning(QStringLiteral("Se eliminará el adherente seleccionado [%1].\r\r\n¿Está seguro que desea realizar "
                                  "esta operación?")
                       .arg(name))
        == mrYes)
        adherents->Delete();
}

#include "moc_uAfiliado.cpp"
