/*
 * Writes and repairs the two-level menu trees of PER_MENU, one tree per dialog form. For a new
 * tree, personGroups builds the groups in memory from shared tabs and the role's own, and
 * insertForm stores them as a root row per group with its tab rows below. MendPersonMenuDemo
 * instead edits stored rows in place, for the provider and bank forms alone. Both paths take the
 * bank's hidden tabs from BankHiddenTabs, so new and mended bank trees drop the same pages.
 * InsertPersonMenuDemo does not look for trees already stored under the current form names.
 */
#include "server/persons/PersonMenuDemo.h"

#include "server/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace PersonMenuDemoDetail {

struct MenuItem
{
    QString tab;
    QString caption;
};

struct MenuGroup
{
    QString caption;
    QList<MenuItem> items;
};

// The person pages a bank's dialog hides: a bank is reached at its branches.
const QStringList BankHiddenTabs{u"tsDomicilios"_qs, u"tsTelefonos"_qs, u"tsMails"_qs, u"tsHobbys"_qs,
                                 u"tsPersonas"_qs};

// The tabs every entity dialog shares through the person dialog, less those
// it hides; a group left without tabs is left out.
QList<MenuGroup> personGroups(QList<MenuItem> roleItems = {}, const QStringList& hidden = {})
{
    // Role tabs join the first group, after General and Datos Fiscales, so their order in
    // roleItems is their order on screen from the third place on.
    QList<MenuItem> general{{u"tsGeneral"_qs, u"General"_qs}, {u"tsFiscal"_qs, u"Datos Fiscales"_qs}};
    general.append(roleItems);
    QList<MenuGroup> groups{
        {u"Datos"_qs, general},
        {u"Contacto"_qs,
         {{u"tsDomicilios"_qs, u"Domicilios"_qs},
          {u"tsTelefonos"_qs, u"Teléfonos"_qs},
          {u"tsMails"_qs, u"E-Mail"_qs}}},
        {u"Personal"_qs,
         {{u"tsHobbys"_qs, u"Hobbys"_qs},
          {u"tsPersonas"_qs, u"Personas"_qs},
          {u"tsLaborales"_qs, u"Laborales"_qs},
          {u"tsDiscapacidades"_qs, u"Discapacidades"_qs},
          {u"tsEstudios"_qs, u"Estudios"_qs},
          {u"tsProfesiones"_qs, u"Profesiones"_qs},
          {u"tsObSociales"_qs, u"Obras Sociales"_qs}}},
        {u"Finanzas"_qs, {{u"tsBancos"_qs, u"Bancos"_qs}}},
    };
    // Tabs go before groups are tested for emptiness, or an emptied group would survive. For the
    // bank, Contacto loses its three tabs and disappears, while Personal keeps five of its seven.
    for (MenuGroup& group : groups)
        group.items.removeIf([&](const MenuItem& item) { return hidden.contains(item.tab); });
    groups.removeIf([](const MenuGroup& group) { return group.items.isEmpty(); });
    return groups;
}

void insertForm(Database& database, const QString& form, const QList<MenuGroup>& groups)
{
    // Counted over the groups that remain, so numbering has no gap: the bank gets Datos 1,
    // Personal 2, Finanzas 3.
    int groupOrder = 0;
    for (const MenuGroup& group : groups) {
        // The root's key is known only once the insert returns it, so PARENT_ID starts as 0 and
        // the update below points it at itself. The null TAB_NAME tells a root from a tab.
        const QVariant root = database.insertReturning(
            u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, TAB_NAME, CAPTION, VISIBLE) "
            "VALUES (0, ?, ?, NULL, ?, 'S')"_qs,
            {++groupOrder, form, group.caption}, u"PER_MENU_ID"_qs);
        // A root item is its own parent.
        database.exec(u"UPDATE PER_MENU SET PARENT_ID = PER_MENU_ID WHERE PER_MENU_ID = ?"_qs, {root});
        // Restarts at 1 in each group, so NRO_ORDEN places a tab only among those with the same
        // PARENT_ID.
        int order = 0;
        for (const MenuItem& item : group.items) {
            database.exec(u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, TAB_NAME, CAPTION, VISIBLE) "
                          "VALUES (?, ?, ?, ?, ?, 'S')"_qs,
                          {root, ++order, form, item.tab, item.caption});
        }
    }
}

} // namespace PersonMenuDemoDetail

void InsertPersonMenuDemo(Database& database)
{
    using namespace PersonMenuDemoDetail;
    // Rows of earlier demo data named the forms by class.
    database.exec(u"DELETE FROM PER_MENU WHERE FRM_NAME LIKE 'Tdlg%'"_qs, {});
    insertForm(database, u"dlgPersona"_qs, personGroups());
    const QList<MenuItem> clientItems{{u"tsCliente"_qs, u"Datos"_qs},
                                      {u"tsCliConvenios"_qs, u"Convenios"_qs},
                                      {u"tsCliServicios"_qs, u"Servicios"_qs},
                                      {u"tsCliCtas"_qs, u"Cuentas"_qs},
                                      {u"tsCliFzas"_qs, u"Garantías"_qs},
                                      {u"tsCliProps"_qs, u"Otros Datos"_qs},
                                      {u"tsCliLstPrecios"_qs, u"Listas de Precios"_qs},
                                      {u"tsCliCondVta"_qs, u"Cond. Venta"_qs},
                                      {u"tsCliClasif"_qs, u"Clasificaciones"_qs}};
    insertForm(database, u"dlgCliente"_qs, personGroups(clientItems));
    // A member's dialog shows the client's nine tabs too, so a tab added to clientItems appears in
    // both trees.
    QList<MenuItem> memberItems = clientItems;
    memberItems.append({{u"tsServExt"_qs, u"Servicios Externos"_qs},
                        {u"tsBeneficios"_qs, u"Beneficios"_qs},
                        {u"tsAdherentes"_qs, u"Adherentes"_qs}});
    insertForm(database, u"dlgAfiliado"_qs, personGroups(memberItems));
    insertForm(database, u"dlgProveedor"_qs,
               personGroups({{u"tsProvDatos"_qs, u"Proveedor"_qs},
                             {u"tsCuentas"_qs, u"Cuentas"_qs},
                             {u"tsProvRet"_qs, u"Retenciones"_qs}}));
    insertForm(database, u"dlgBanco"_qs,
               personGroups({{u"tsSucursales"_qs, u"Sucursales"_qs}, {u"tsCuentas"_qs, u"Cuentas"_qs}},
                            BankHiddenTabs));
    insertForm(database, u"dlgEmpresa"_qs, personGroups({{u"tsEmpresa"_qs, u"Empresa"_qs}}));
    insertForm(database, u"dlgPersonal"_qs, personGroups({{u"tsPersonal"_qs, u"Personal"_qs}}));
}

// Running it again changes nothing once the trees have the new shape: the accounts row is then
// found, and the deletes match no rows.
void MendPersonMenuDemo(Database& database)
{
    using namespace PersonMenuDemoDetail;
    // The provider's accounts go between its own page and its withholdings.
    const bool providerHasAccounts =
        database.scalar(u"SELECT COUNT(*) FROM PER_MENU WHERE FRM_NAME = 'dlgProveedor' AND TAB_NAME = 'tsCuentas'"_qs)
            .toInt()
        > 0;
    // Without a withholdings row there is no place to insert before, so the provider's tree is
    // left as it is.
    const QVariant withholdings = database.scalar(
        u"SELECT PER_MENU_ID FROM PER_MENU WHERE FRM_NAME = 'dlgProveedor' AND TAB_NAME = 'tsProvRet'"_qs);
    if (!providerHasAccounts && !withholdings.isNull()) {
        const QVariant parent =
            database.scalar(u"SELECT PARENT_ID FROM PER_MENU WHERE PER_MENU_ID = ?"_qs, {withholdings});
        // With Proveedor at 3 and Retenciones at 4, the accounts take 4 and Retenciones moves to
        // 5.
        const QVariant order =
            database.scalar(u"SELECT NRO_ORDEN FROM PER_MENU WHERE PER_MENU_ID = ?"_qs, {withholdings});
        // The shift comes before the insert, or the new row would move along with the others. The
        // root carries its own key as PARENT_ID and must be left out, since its NRO_ORDEN places
        // it among the groups, not among the tabs.
        database.exec(u"UPDATE PER_MENU SET NRO_ORDEN = NRO_ORDEN + 1 WHERE FRM_NAME = 'dlgProveedor' "
                      "AND PARENT_ID = ? AND PER_MENU_ID <> PARENT_ID AND NRO_ORDEN >= ?"_qs,
                      {parent, order});
        database.exec(u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, TAB_NAME, CAPTION, VISIBLE) "
                      "VALUES (?, ?, 'dlgProveedor', 'tsCuentas', 'Cuentas', 'S')"_qs,
                      {parent, order});
    }
    // The tabs go first, so that the delete of roots below sees which groups they emptied. That
    // delete has to ignore the root's own row when it looks for children, or every root would seem
    // to have one.
    for (const QString& tab : BankHiddenTabs)
        database.exec(u"DELETE FROM PER_MENU WHERE FRM_NAME = 'dlgBanco' AND TAB_NAME = ?"_qs, {tab});
    // A group root is its own parent; one left without items goes too.
    database.exec(u"DELETE FROM PER_MENU WHERE FRM_NAME = 'dlgBanco' AND TAB_NAME IS NULL AND NOT EXISTS "
                  "(SELECT 1 FROM PER_MENU ITEM WHERE ITEM.PARENT_ID = PER_MENU.PER_MENU_ID "
                  "AND ITEM.PER_MENU_ID <> ITEM.PARENT_ID)"_qs);
}
