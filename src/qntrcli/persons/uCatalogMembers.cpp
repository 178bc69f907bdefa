/*
 * Builds the table that describes the simple catalogs, one entry each, and lets callers look an
 * entry up by its menu action or browser name. Small helpers turn literals into fields, columns
 * and entries. members() joins them through a local add and then adjusts the few entries that
 * differ, for example in server module, list parameters or dialog. Each entry holds a function
 * that finds its one-row dataset when called, so building the table touches no data module.
 * CatalogMembers() builds the table once and keeps it, and FindCatalogMember() hands out pointers
 * into it.
 */
#include "qntrcli/persons/uCatalogMembers.h"

#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "midas/Field.h"
#include "qntrcli/persons/uCatalogDialog.h"
#include "vcl/Form.h"

#include <QScopeGuard>

#include <algorithm>
#include "qntrcli/persons/uArtRetencion.h"
#include "qntrcli/persons/uLocalidades.h"

namespace CatalogMembersUnit {

using Editor = TCatalogEditor;

// The one-row dataset a member of the general catalogs module reads.
template <class Module>
std::function<TFBClientDataSet*()> recordOf(TFBClientDataSet* const Module::*record)
{
    // Only the pointer to member is captured, and the data module is looked up at each call. The
    // table can therefore be built before the module exists, but the module must exist by the time
    // Record is called, because the result of Find is dereferenced at once.
    return [record] { return TCustomDM::Find<Module>()->*record; };
}

// Serves the entries whose one-row dataset lives in TMDG, the module matching the rdmMDG default
// set in member(). Entries kept in another data module call recordOf with that module and must
// then overwrite Module as well.
std::function<TFBClientDataSet*()> mdg(TFBClientDataSet* const TMDG::*record)
{
    return recordOf<TMDG>(record);
}

// Field names are plain ASCII identifiers and go through Latin-1, while labels carry accents and
// must be decoded as UTF-8; "Cód.:" read as Latin-1 would show garbled. The size becomes the
// field's length in characters.
TCatalogField text(const char* name, const char* label, int size)
{
    return CatalogField(QString::fromLatin1(name), QString::fromUtf8(label), Editor::Text, size);
}

// Size stays 0 here, so a memo made this way declares no length of its own.
TCatalogField typed(const char* name, const char* label, Editor editor)
{
    return CatalogField(QString::fromLatin1(name), QString::fromUtf8(label), editor);
}

// Here name is the field written in the edited record, while key and shown are fields of the list.
// In the province entry PAIS_ID receives the PAIS_ID of the chosen tbPaises row, and the user sees
// that row's PAIS.
TCatalogField lookup(const char* name, const char* label, const char* list, const char* key, const char* shown)
{
    TCatalogField field = CatalogField(QString::fromLatin1(name), QString::fromUtf8(label), Editor::Lookup);
    field.LookupList = QString::fromLatin1(list);
    field.LookupKey = QString::fromLatin1(key);
    field.LookupField = QString::fromLatin1(shown);
    return field;
}

TCatalogColumn column(const char* field, const char* caption, bool check = false)
{
    return {QString::fromLatin1(field), QString::fromUtf8(caption), check};
}

// A hidden column still belongs to the entry's columns, with its field and caption, and merely
// starts out not visible.
TCatalogColumn hidden(const char* field, const char* caption)
{
    // The values follow the declaration order of TCatalogColumn: the first false is Check, the
    // second is Visible. Reordering that struct would silently swap their meaning, since both are
    // bool.
    return {QString::fromLatin1(field), QString::fromUtf8(caption), false, false};
}

// Fills what every entry needs and leaves Fields and Columns to add() in members(). The optional
// rules keep their defaults, so an entry that sets no RunDialog has an empty function there, which
// must be tested before it is called.
TCatalogMember member(const char* action, const char* browser, const char* caption, const char* provider,
                      const char* dialog, const char* dialogCaption, const char* key,
                      std::function<TFBClientDataSet*()> record)
{
    TCatalogMember result;
    result.Action = QString::fromLatin1(action);
    result.Browser = QString::fromLatin1(browser);
    result.Caption = QString::fromUtf8(caption);
    // This default suits the entries whose list comes from rdmMDG; the others replace it after
    // add() has stored them.
    result.Module = QStringLiteral("rdmMDG");
    result.ListProvider = QString::fromLatin1(provider);
    // The list name is derived by swapping the two-letter prefix: "prPaises" loses "pr" and
    // becomes "tbPaises". A provider name must therefore start with a two-letter prefix, and the
    // list component must follow the same naming.
    result.List = u"tb"_qs + result.ListProvider.mid(2);
    result.Dialog = QString::fromLatin1(dialog);
    result.DialogCaption = QString::fromUtf8(dialogCaption);
    result.Key = QString::fromLatin1(key);
    result.Record = std::move(record);
    return result;
}

// A lookup list of the lookup module, read again so it shows what others saved.
TFBClientDataSet& freshList(const QString& name)
{
    // List() is dereferenced unchecked, so the name has to be one the lookup module knows.
    TFBClientDataSet& list = *TCustomDM::Find<TMDL>()->List(name);
    // Open on an active dataset would not read anything again, hence the Refresh for a list
    // somebody already opened. The list is left open afterwards, and its cursor is moved by the
    // callers that scan it.
    if (list.Active())
        list.Refresh();
    else
        list.Open();
    return list;
}

// Runs the shared dialog with fill giving each new row what the server does
// not: the key of a table whose keys are given, the parent of a tree.
std::function<int(const TCatalogMember&, int)> fillingNewRows(std::function<void(TClientDataSet&)> fill)
{
    // The returned function has the signature of RunDialog. It captures fill by value because it
    // is stored in the table and outlives the call that made it.
    return [fill](const TCatalogMember& member, int mode) {
        TFBClientDataSet& record = *member.Record();
        // The earlier handler is kept for two uses: the temporary handler calls it first, and the
        // guard below puts it back. Without that, each run would wrap the handler of the run
        // before.
        const TClientDataSet::DataSetEvent previous = record.AfterInsert;
        // The handler is installed whatever the mode, but it acts only when a row is inserted, so
        // editing or viewing leaves existing keys and parents alone. The earlier handler goes
        // first, which lets fill have the last word on the fields it sets.
        record.AfterInsert = [previous, fill](TClientDataSet& row) {
            if (previous)
                previous(row);
            fill(row);
        };
        // The guard restores the handler on a normal return and also when the dialog throws. It is
        // declared before the dialog, so the dialog is destroyed first and the temporary handler
        // stays in place for the dialog's whole life.
        const auto restore = qScopeGuard([&record, previous] { record.AfterInsert = previous; });
        auto dialog = CreateUnownedForm<TdlgCatalog>(member);
        return dialog->ShowWithParamsNoResult({mode, 0});
    };
}

// Provider types are numbered by the client: one above the highest.
void giveProviderTypeKey(TClientDataSet& row)
{
    // The scan runs over the lookup module's list, not over the record dataset that is in the
    // middle of its insert, so the new row's cursor is not disturbed.
    TFBClientDataSet& types = freshList(QStringLiteral("tbProvTipo"));
    // Starting from 0 gives the first type key 1 when the list is empty. With keys 1, 2 and 7 the
    // new row gets 8; gaps are not filled.
    int highest = 0;
    for (types.First(); !types.Eof(); types.Next())
        highest = std::max(highest, types.FieldByName(QStringLiteral("PROVTIPO_ID"))->AsInteger());
    row.FieldByName(QStringLiteral("PROVTIPO_ID"))->SetAsInteger(highest + 1);
}

// Deposit classes hang under the root class (its own parent); with no root
// yet, under 0.
void hangUnderRootClass(TClientDataSet& row)
{
    // Refreshed on each insert, so a root class saved elsewhere since the last time is found.
    TFBClientDataSet& classes = freshList(QStringLiteral("tbDepClasif"));
    int root = 0;
    // The scan ends at the first row that is its own parent, and 0 doubles as the "not found yet"
    // mark. With rows (1, parent 1) and (2, parent 1), root becomes 1 on the first row and the new
    // class gets PARENT_ID 1.
    for (classes.First(); !classes.Eof() && root == 0; classes.Next()) {
        const int key = classes.FieldByName(QStringLiteral("DEP_CLASIF_ID"))->AsInteger();
        if (classes.FieldByName(QStringLiteral("PARENT_ID"))->AsInteger() == key)
            root = key;
    }
    row.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(root);
}

// The order here is the order of the finished list, and FindCatalogMember returns the first match.
// Action and browser names must therefore stay unique across the entries.
QList<TCatalogMember> members()
{
    QList<TCatalogMember> all;
    // Returns a reference to the stored entry so that its special rules can be set in place. The
    // reference is good only until the next add, because append may move the list's storage; each
    // adjustment has to stand directly after its own entry.
    auto add = [&all](TCatalogMember each, QList<TCatalogField> fields, QList<TCatalogColumn> columns) -> TCatalogMember& {
        each.Fields = std::move(fields);
        each.Columns = std::move(columns);
        all.append(std::move(each));
        return all.last();
    };
    // The pattern for the plain entries: the plural tbPaises, derived from prPaises, is the list
    // the browser shows, and the singular tbPais is the one-row dataset the dialog edits by
    // PAIS_ID.
    add(member("acPaises", "wndPaises", "Países", "prPaises", "dlgPais", "País", "PAIS_ID", mdg(&TMDG::tbPais)),
        {text("COD_PAIS", "Cód.:", 3), text("PAIS", "País:", 30), text("NACIONALIDAD", "Nacionalidad:", 30)},
        {column("COD_PAIS", "Código"), column("PAIS", "País"), column("NACIONALIDAD", "Nacionalidad")});
    add(member("acHobbys", "wndHobbys", "Hobbys", "prHobbys", "dlgHobby", "Hobby", "HOBBY_ID", mdg(&TMDG::tbHobby)),
        {text("HOBBY", "Hobby :", 30)}, {column("HOBBY", "Hobby")});
    add(member("acProfesiones", "wndProfesiones", "Profesiones", "prProfesiones", "dlgProfesion", "Profesion",
               "PROF_ID", mdg(&TMDG::tbProfesion)),
        {text("PROFESION", "Profesión :", 25)}, {column("PROFESION", "Profesión")});
    // The dialog writes PAIS_ID through the lookup, but the browser column reads the name from
    // PAIS. The list has to supply that name field itself, since no lookup is made for columns.
    add(member("acProvincias", "wndProvincias", "Provincias", "prProvincias", "dlgProvincia", "Provincia", "PCIA_ID",
               mdg(&TMDG::tbProvincia)),
        {text("COD_PCIA", "Código :", 2), text("PROVINCIA", "Provincia :", 20),
         lookup("PAIS_ID", "País :", "tbPaises", "PAIS_ID", "PAIS")},
        {column("COD_PCIA", "Cód."), column("PROVINCIA", "Provincia"), column("PAIS", "País")});
    // A yes/no field is declared twice over: Editor::Check governs the dialog, and the true given
    // to the column governs the browser. Changing one does not change the other.
    TCatalogField active = typed("ACTIVA", "Activa :", Editor::Check);
    add(member("acObSociales", "wndObrasSociales", "Obras sociales", "prObSociales", "dlgObSocial", "Obra Social",
               "OBSOC_ID", mdg(&TMDG::tbObSocial)),
        {text("CODIGO", "Código :", 6), text("SIGLA", "Sigla :", 30), text("NOMBRE", "Nombre :", 200), active},
        {column("CODIGO", "Código"), column("SIGLA", "Sigla"), column("NOMBRE", "Nombre"),
         column("ACTIVA", "Activa", true)});
    // NOTA can be edited in the dialog but has no column, so it does not appear in the browser.
    add(member("acZonas", "wndZonas", "Zonas", "prZonas", "dlgZona", "Zona", "ZONA_ID", mdg(&TMDG::tbZona)),
        {text("ZONA", "Zona :", 30), typed("NOTA", "Nota :", Editor::Memo)}, {column("ZONA", "Zona")});
    add(member("acDoctipos", "wndDocTipos", "Tipos de documentos", "prDoctipos", "dlgDocTipo", "Tipo de documento",
               "DOC_TIPO_ID", mdg(&TMDG::tbDocTipo)),
        {text("DOC_TIPO", "Tipo de documento :", 35), text("ABREV", "Abreviatura :", 3)},
        {column("DOC_TIPO", "Tipo"), column("ABREV", "Abrev.")});
    add(member("acEstadoCivil", "wndEstCiviles", "Estados civiles", "prEstCiviles", "dlgEstCivil", "Estado civil",
               "EST_CIVIL_ID", mdg(&TMDG::tbEstCivil)),
        {text("EST_CIVIL", "Estado Civil :", 15)}, {column("EST_CIVIL", "Estado Civil")});
    add(member("acDomClasif", "wndDomClasifs", "Clasificación de domicilios", "prDomClasifs", "dlgDomClasif",
               "Clasificación de Domicilios", "DOM_CLASIF_ID", mdg(&TMDG::tbDomClasif)),
        {text("COD_CLASIF", "Código :", 2), text("DOM_CLASIF", "Clasificación :", 15)},
        {column("COD_CLASIF", "Cód."), column("DOM_CLASIF", "Clasificación")});
    add(member("acTelClasif", "wndTelClasif", "Clasificación de Teléfonos", "prTelClasifs", "dlgTelClasif",
               "Clasificación", "TEL_CLASIF_ID", mdg(&TMDG::tbTelClasif)),
        {text("COD_CLASIF", "Código :", 3), text("TEL_CLASIF", "Clasificación :", 15)},
        {column("COD_CLASIF", "Cód."), column("TEL_CLASIF", "Clasificación")});
    add(member("acMailClasif", "wndMailClasif", "Clasificación de E-Mails", "prMailClasifs", "dlgMailClasif",
               "Clasificación de E-Mail", "MAIL_CLASIF_ID", mdg(&TMDG::tbMailClasif)),
        {text("MAIL_CLASIF", "Clasificación :", 15)}, {column("MAIL_CLASIF", "Clasificación")});
    add(member("acIvaClasif", "wndIvaClasif", "Situación frente al IVA", "prIvaClasifs", "dlgIvaClasif",
               "Situación frente al IVA", "IVA_CLASIF_ID", mdg(&TMDG::tbIvaClasif)),
        {text("COD_IVA", "Código :", 2), text("IVA_CLASIF", "Descripción :", 30)},
        {column("COD_IVA", "Cód."), column("IVA_CLASIF", "Descripción")});
    add(member("acFeriados", "wndFeriados", "Feriados", "prFeriados", "dlgFeriado", "Feriado", "FERIADO_ID",
               mdg(&TMDG::tbFeriado)),
        {text("DESCRIPCION", "Feriado:", 70), typed("FECHA", "Fecha:", Editor::Date)},
        {column("FECHA", "Fecha"), column("DESCRIPCION", "Descripción")});
    add(member("acPlanesTal", "wndPlanesTal", "Talonarios de Categorías", "prPlanesTal", "dlgPlanTal",
               "Talonario de Categoría", "PLANTAL_ID", mdg(&TMDG::tbPlanTal)),
        {text("DESCRIPCION", "Descripción :", 50), text("PREFIJO", "Prefijo :", 5),
         typed("NUMERO", "Número :", Editor::Integer)},
        {column("DESCRIPCION", "Descripción"), column("PREFIJO", "Prefijo"), column("NUMERO", "Número")});
    // The "Código" column shows the key itself, and no field edits it.
    add(member("acCbteGrupos", "wndCbteGrupos", "Grupos de Comprobantes", "prCbteGrupos", "dlgCbteGrupo", "Grupo",
               "CBTEGRP_ID", mdg(&TMDG::tbCbteGrupo)),
        {text("CBTE_GRUPO", "Descripción :", 50)}, {column("CBTEGRP_ID", "Código"), column("CBTE_GRUPO", "Descripción")});
    add(member("acImpresoras", "wndImpresoras", "Impresoras", "prImpresoras", "dlgImpresora", "Impresora",
               "IMPRESORA_ID", mdg(&TMDG::tbImpresora)),
        {text("IMPRESORA", "Impresora :", 60)}, {column("IMPRESORA", "Impresora")});
    // The four LONG_DET_REC columns are declared hidden and have no field in the dialog, so it
    // offers no way to change them.
    add(member("acImprFiscales", "wndImprFiscales", "Impresoras Fiscales", "prImprFiscales", "dlgImprFiscal",
               "Impresora Fiscal", "IMPR_FISCAL_ID", mdg(&TMDG::tbImprFiscal)),
        {text("MARCA", "Marca :", 50), text("VERSION", "Versión :", 50), typed("MODELO", "Modelo : ", Editor::Integer),
         typed("PUERTO", "Puerto : ", Editor::Integer), typed("LINEAS_FP", "Cant. líneas FP :", Editor::Integer),
         typed("LONG_ART_DESCR", "Long. Artículo :", Editor::Integer),
         typed("LONG_RZSOC", "Long. Razón Social :", Editor::Integer),
         typed("LONG_DOM", "Long. Domicilio :", Editor::Integer)},
        {column("MARCA", "Marca"), column("PUERTO", "Puerto"), column("MODELO", "Modelo"),
         column("VERSION", "Versión"), column("LINEAS_FP", "Cant. líneas FP"),
         column("LONG_ART_DESCR", "Long. Máx. Artículo"), column("LONG_RZSOC", "Long. Máx. Razón Social"),
         column("LONG_DOM", "Long. Máx. Domicilio"), hidden("LONG_DET_REC_VAL", "LONG_DET_REC_VAL"),
         hidden("LONG_DET_REC_CBTE", "LONG_DET_REC_CBTE"), hidden("LONG_DET_REC_DET", "LONG_DET_REC_DET"),
         hidden("LONG_DET_REC_OTRO", "LONG_DET_REC_OTRO")});
    add(member("acIIBBActividades", "wndIIBBActividades", "IIBB - Actividades", "prIIBBActividades",
               "dlgIIBBActividad", "Actividad", "IB_ACTIV_ID", mdg(&TMDG::tbIIBBActiv)),
        {text("IB_ACTIV_COD", "Código :", 10), text("IB_ACTIV", "Descripción :", 80)},
        {column("IB_ACTIV_COD", "Código"), column("IB_ACTIV", "Descripción")});
    // The flag is set through the reference add returns, so it lands in the stored entry.
    // Assigning it to the value member() returns would need a separate variable.
    add(member("acTarjetas", "wndTarjetas", "Tarjetas", "prTarjetas", "dlgTarjeta", "Tarjeta", "TRJ_ID",
               mdg(&TMDG::tbTarjeta)),
        {text("TRJ_DESCRIPCION", "Descripción :", 50),
         lookup("TRJ_TIPO_ID", "Tipo :", "tbTarjetaTipos", "TRJ_TIPO_ID", "TARJETA_TIPO"),
         typed("DEFECTO", "Predeterminado :", Editor::Check)},
        {column("TRJ_DESCRIPCION", "Descripción"), column("TARJETA_TIPO", "Tipo"), column("DEFECTO", "Pred.", true)})
        .RefreshAllAfterEdit = true;
    add(member("acDepartamentos", "wndDepartamentos", "Departamentos", "prDepartamentos", "dlgDepartamento",
               "Departamento", "DEPTO_ID", mdg(&TMDG::tbDepartamento)),
        {text("COD_DEPTO", "Código :", 5), text("DEPARTAMENTO", "Departamento :", 50),
         lookup("PCIA_ID", "Provincia :", "tbProvincias", "PCIA_ID", "PROVINCIA")},
        {column("COD_DEPTO", "Cód."), column("DEPARTAMENTO", "Departamento"), column("PROVINCIA", "Provincia")});
    // One field description serves both the funds and the channels entries; each field list takes
    // its own copy.
    TCatalogField enabled = typed("ACTIVO", "Activo :", Editor::Check);
    // Has to be set before the first use below, as copies already taken would not receive the
    // hint.
    enabled.Hint = QStringLiteral("Habilitado");
    add(member("acFondosClasif", "wndFondosClasif", "Clasificación de Fondos", "prFondosClasif", "dlgFondoClasif",
               "Fondo", "FONDO_CLASIF_ID", mdg(&TMDG::tbFondoClasif)),
        {text("CODIGO", "Código :", 3), text("DESCRIPCION", "Descripción :", 75),
         typed("DSCR_FULL", "Desc. extendida :", Editor::Memo), enabled},
        {column("FONDO_CLASIF_ID", "Id."), column("CODIGO", "Código"), column("DESCRIPCION", "Descripción"),
         column("DSCR_FULL", "Descr. extendida"), column("ACTIVO", "Activo", true)});
    // Kept as a reference because two rules follow; both must be set before the next add.
    TCatalogMember& channels =
        add(member("acCanales", "wndCanales", "Canales", "prCanales", "dlgCanal", "Canal", "CANAL_ID",
                   mdg(&TMDG::tbCanal)),
            {text("DESCRIPCION", "Descripción :", 50), enabled},
            {column("CANAL_ID", "Id."), column("DESCRIPCION", "Descripción"), column("ACTIVO", "Activo", true)});
    // Names the field to test, not a value: channels whose ACTIVO holds "N" are struck out. The
    // funds entry also has ACTIVO but does not ask for this.
    channels.StrikeOutInactive = QStringLiteral("ACTIVO");
    // The channels the system itself relies on cannot be deactivated.
    channels.LockedActive = {1, 9, 10};
    add(member("acSitLaboral", "wndSitLaborales", "Situaciones laborales", "prSitLaborales", "dlgSitLaboral",
               "Situación laboral", "SIT_LABORAL_ID", mdg(&TMDG::tbSitLaboral)),
        {text("SIT_LABORAL", "Descripción :", 50)}, {column("SIT_LABORAL", "Descripción")});
    add(member("acRechazoClasif", "wndRechazoClasifs", "Clasificación de Rechazos", "prRechazoClasifs",
               "dlgRechazoClasif", "Clasificación de Rechazo", "RECHAZO_CLASIF_ID", mdg(&TMDG::tbRechazoClasif)),
        {text("RECHAZO_CLASIF_DSCR", "Clasificación :", 30)}, {column("RECHAZO_CLASIF_DSCR", "Clasificación")});
    add(member("acAvisosPrioridad", "wndAvisosPrioridad", "Clasificación de Notas", "prAvisosPrioridad",
               "dlgAvisoPrioridad", "Clasificación", "AVI_PRI_ID", mdg(&TMDG::tbAvisoPrioridad)),
        {text("PRIORIDAD", "Clasificación :", 100)}, {column("PRIORIDAD", "Prioridad")});
    TCatalogMember& localities = add(member("acLocalidades", "wndLocalidades", "Localidades", "prLocalidades", "dlgLocalidad", "Localidad",
               "LOC_ID", mdg(&TMDG::tbLocalidad)),
        {text("COD_LOC", "Código :", 3), text("COD_AREA", "Cód. área tel.:", 5), text("CP", "Cód. postal :", 10),
         text("LOCALIDAD", "Localidad :", 70), lookup("PCIA_ID", "Provincia :", "tbProvincias", "PCIA_ID", "PROVINCIA"),
         lookup("DEPTO_ID", "Departamento :", "tbDepartamentos", "DEPTO_ID", "DEPARTAMENTO")},
        {column("CP", "CP"), column("COD_AREA", "Área"), column("COD_LOC", "Cód."), column("LOCALIDAD", "Localidad"),
         column("DEPARTAMENTO", "Departamento"), column("PROVINCIA", "Provincia"), column("PAIS", "País")});
    // Replaces the shared dialog for this entry, while its key, record, fields and columns remain
    // available to the function through the member it is passed.
    localities.RunDialog = RunLocalidadDialog;

    TCatalogMember& withholdings =
        add(member("acArtRetenciones", "wndArtRetenciones", "Retenciones", "prArtRetenciones", "dlgArtRetencion",
                   "Retención", "ART_ID", recordOf<TMDA>(&TMDA::tbArticulo)),
            {text("COD_ART", "Código :", 15), text("DESCRIPCION", "Concepto :", 150)},
            {column("COD_ART", "Código"), column("DESCRIPCION", "Descripción"), column("ART_CATEG", "Categoría"),
             hidden("ART_CLASIF", "Clasificación")});
    // Both list and record belong to the article module here, so the rdmMDG default must give way
    // to match recordOf<TMDA>.
    withholdings.Module = QStringLiteral("rdmMDA");
    // The withholding concepts are the articles of group 3 and class 6.
    withholdings.ListParams = {{QStringLiteral("ART_GRP_ID"), 3}, {QStringLiteral("ART_CLASIF_ID"), 6}};
    withholdings.RunDialog = RunArtRetencionDialog;

    TCatalogMember& providerTypes =
        add(member("acProvTipos", "wndProvTipos", "Tipos de Proveedor", "prProvTipos", "dlgProvTipo",
                   "Tipo de Proveedor", "PROVTIPO_ID", recordOf<TMDP>(&TMDP::tbProvTipo)),
            {text("PROVTIPO", "Tipo :", 40)}, {column("PROVTIPO", "Tipo Prov.")});
    providerTypes.Module = QStringLiteral("rdmMDP");
    // Keeps the shared dialog and only adds the key to each inserted row. PROVTIPO_ID has no field
    // in the dialog, so the user cannot supply it.
    providerTypes.RunDialog = fillingNewRows(giveProviderTypeKey);

    TCatalogMember& depositClasses =
        add(member("acDepClasif", "wndDepClasifs", "Clasificación de Depósitos", "prDepClasifs", "dlgDepClasif",
                   "Clasificación de Depósito", "DEP_CLASIF_ID", recordOf<TMDA>(&TMDA::tbDepClasif)),
            {text("DEP_CLASIF", "Clasificación :", 50)},
            {column("DEP_CLASIF_ID", "Id."), column("DEP_CLASIF", "Clasificación")});
    depositClasses.Module = QStringLiteral("rdmMDA");
    // The parent is likewise set at insert time, because the dialog offers only the DEP_CLASIF
    // text.
    depositClasses.RunDialog = fillingNewRows(hangUnderRootClass);
    return all;
}

} // namespace CatalogMembersUnit

const QList<TCatalogMember>& CatalogMembers()
{
    // Built on the first call and never changed or moved afterwards, which is what keeps the
    // pointers from FindCatalogMember valid for the rest of the run.
    static const QList<TCatalogMember> all = CatalogMembersUnit::members();
    return all;
}

const TCatalogMember* FindCatalogMember(const QString& ActionOrBrowser)
{
    // One argument is tested against both names, which works because actions start with "ac" and
    // browsers with "wnd". The comparison is exact and case-sensitive, and an empty string matches
    // nothing, since every entry has both names.
    for (const TCatalogMember& each : CatalogMembers())
        if (each.Action == ActionOrBrowser || each.Browser == ActionOrBrowser)
            return &each;
    return nullptr;
}
