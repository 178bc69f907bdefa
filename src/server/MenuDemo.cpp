/*
 * Turns one constant table, DemoMenu, into the rows of MENU and BZO_PERM, and derives from the
 * same table the lists of captions and group sets that changed after databases were made. Nothing
 * stores the menu ids: they follow from the position of a submenu and of its entries, and both
 * InsertDemoMenu and forEachPermission count them in the same way, so the two walks must stay in
 * step. Pictures and the accountants' and annulment rights are looked up by action name, while the
 * cashiers' right is a flag on the entry itself. The functions that report changes read the
 * present state from DemoMenu and keep only what differed before, so an edit to the table also
 * changes what they return.
 */
#include "server/MenuDemo.h"

#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/UsersSchema.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace MenuDemoDetail {

// A plain aggregate, so that the table can be written as nested braces. Only the cashiers' right
// is kept here; the accountants' and the annulment group's come from lists of action names.
struct Entry
{
    const char16_t* action; // empty for a separator
    // Holds the "&" of the keyboard letter, which is stored in CAPTION as it stands; plainCaption
    // takes it out where the text is only read.
    const char16_t* caption;
    bool cashier = false;   // also for the cashiers' group
};

// A top-level menu. It has no rights of its own: forEachPermission gathers them from its entries.
struct Submenu
{
    const char16_t* caption;
    // An initializer_list refers to an array it does not own. The entries stay valid because they
    // are written in place inside DemoMenu, which lives as long as the program; a Submenu kept
    // from a list built inside a function would be left pointing at nothing.
    std::initializer_list<Entry> entries;
};

// Both halves matter: the empty action makes forEachPermission skip it and is stored as NULL, and
// the "-" caption makes insertRow leave the hint NULL.
constexpr Entry Separator{u"", u"-"};

// Pictures of the client's menu catalogue; the rows store their numbers,
// which never change meaning there.
enum Picture : int {
    // Stored as -1 in IMG_IDX for separators, for submenus and for each action that has no line in
    // Pictures.
    NoPicture = -1,
    Print = 7,
    Folder = 15,
    Document = 16,
    User = 17,
    Users = 18,
    Key = 19,
    Lock = 20,
    PrinterSetup = 21,
    Computer = 22,
    Money = 23,
    CashBox = 24,
    Bank = 25,
    Card = 26,
    Chart = 27,
    Calendar = 28,
    Truck = 30,
    Box = 31,
    Book = 32,
    Mail = 33,
    Gear = 34,
    Exit = 35,
    Invoice = 37,
    Receipt = 38,
    FiscalReceipt = 39,
    DebitNote = 40,
    CreditNote = 41,
    Cheque = 42,
    CashIn = 43,
    CashOut = 44,
    PaymentOrder = 45,
    DeliveryNote = 46,
};

// Pictures are kept apart from DemoMenu and joined to it by action name, so an entry without one
// needs no mark in the menu table.
struct ActionPicture
{
    const char16_t* action;
    Picture picture;
};

// Every tool-bar action and the system's own entries have one.
constexpr ActionPicture Pictures[]{
    {u"acUsuarios", Users},
    {u"acUsuarioChgPsw", Key},
    {u"acBzoEditPermiso", Lock},
    {u"acPc", Computer},
    {u"acSucursales", Bank},
    {u"acImpresoras", Print},
    {u"acImprFiscales", FiscalReceipt},
    {u"acParamsSys", Gear},
    {u"acParams", Gear},
    {u"acConjuntos", Folder},
    {u"acTalonarios", Book},
    {u"acCbteCtrlFec", Calendar},
    {u"acPrnSetup", PrinterSetup},
    {u"acCierre_X", FiscalReceipt},
    {u"acCierre_Z", FiscalReceipt},
    {u"acCloseSession", Exit},
    {u"acPersonas", User},
    {u"acBancos", Bank},
    {u"acFeriados", Calendar},
    {u"acTarjetas", Card},
    {u"acClientes", Users},
    {u"acAfiliados", User},
    {u"acCliRecibo", Receipt},
    {u"acCliRecMostrador", Receipt},
    {u"acCliReciboFiscal", FiscalReceipt},
    {u"acCliCbtes", Document},
    {u"acCliCtaCte", Book},
    {u"acCliNDFinanciera", DebitNote},
    {u"acCliNCFinanciera", CreditNote},
    {u"acArticulos", Box},
    {u"acDepositos", Box},
    {u"acCajero", CashBox},
    {u"acCajaCtasMov", Money},
    {u"acEmpCajaIngreso", CashIn},
    {u"acEmpCajaEgreso", CashOut},
    {u"acCajaCbtes", Document},
    {u"acCuentas", Bank},
    {u"acChequeras", Cheque},
    {u"acBancoCbtes", Bank},
    {u"acCliAyudasOrd", Money},
    {u"acCliAecProv", PaymentOrder},
    {u"acCliAyudasPagoIntChq", Cheque},
    {u"acProveedores", Truck},
    {u"acProvFact", Invoice},
    {u"acProvNDFinanciera", DebitNote},
    {u"acProvNCFinanciera", CreditNote},
    {u"acProvRemito", DeliveryNote},
    {u"acProvOrdenPago", PaymentOrder},
    {u"acProvCbtes", Document},
    {u"acProvCtaCte", Book},
    {u"acCbl", Book},
    {u"acCblBalanceSS", Chart},
    {u"acReportes", Chart},
    {u"acAlertas", Mail},
    {u"acCliFactura", Invoice},
    {u"acCliFacturaMostrador", Invoice},
    {u"acCliRemito", DeliveryNote},
    {u"acArchivos", Folder},
};

// A linear search by exact name that returns the first match. An action missing from Pictures is
// no error: "acPaises" simply gets NoPicture, as does the empty action of a submenu or a
// separator.
Picture pictureOf(const QString& action)
{
    for (const ActionPicture& entry : Pictures) {
        if (action == QString::fromUtf16(entry.action))
            return entry.picture;
    }
    return NoPicture;
}

// The accountants' group of the demo (the journal entries' right) reaches the
// accounting windows, and changes its password and the user as a cashier does.
constexpr int AccountantGroup = 7;
constexpr const char16_t* AccountantActions[]{
    // These names must equal the entries' actions in DemoMenu letter for letter. A name that
    // matches no entry grants nothing and raises no error.
    u"acUsuarioChgPsw", u"acCloseSession", u"acCbl", u"acCblPlanes", u"acCblGrupos", u"acCblModelos",
    u"acCblAsiClasif", u"acCblOperaciones", u"acCblBzo", u"acCblEjercicios", u"acCbtesCbl", u"acCblLibroDiario",
    u"acCblMayores", u"acCblBalanceSS", u"acCblPromedios"};

// The annulment group of the demo (its supervisor) reaches the approval trays,
// where vouchers and loan requests are rejected, and the cheque books, where
// unused cheques are annulled.
constexpr const char16_t* AnnulmentActions[]{u"acTesoreria", u"acAdminCbtesSolic", u"acChequeras"};

// Taking the array by reference lets the compiler deduce N, so lists of different lengths share
// this code and need no end mark.
template <size_t N>
bool listed(const QString& action, const char16_t* const (&Actions)[N])
{
    for (const char16_t* listedAction : Actions) {
        // Compares the whole name, case included: "acCbl" in a list does not also admit
        // "acCblPlanes", which is why each window is listed by itself.
        if (action == QStringView(listedAction))
            return true;
    }
    return false;
}

bool forAccountants(const QString& action) { return listed(action, AccountantActions); }

bool forAnnulment(const QString& action) { return listed(action, AnnulmentActions); }

// A submenu reaches the cashiers or the accountants when one of its entries does. The "&" marks
// the letter that opens a menu or runs an entry with the keyboard.
const std::initializer_list<Submenu> DemoMenu{
    {u"&Sistema",
     {{u"acUsuarios", u"U&suarios"}, {u"acUsuarioChgPsw", u"&Cambiar contraseña", true},
      {u"acBzoEditPermiso", u"&Permisos de menú"}, {u"acPerMenu", u"&Menú de entidades"}, Separator,
      {u"acPc", u"C&omputadoras"}, {u"acSucursales", u"Sucu&rsales"}, {u"acImpresoras", u"Impr&esoras"},
      {u"acImprFiscales", u"Impresoras &fiscales"}, Separator, {u"acParamsSys", u"P&arámetros de sistema"},
      {u"acParams", u"Paráme&tros"}, {u"acConjuntos", u"Co&njuntos de registros"},
      {u"acCliCtasAll", u"Con&juntos de cuentas"}, Separator, {u"acTalonarios", u"Ta&lonarios"},
      {u"acBzoPropDef", u"&Definición de comprobantes"}, {u"acCbteDefConfig", u"Confi&guración de comprobantes"},
      {u"acCbteCtrlFec", u"Control de fec&has"}, {u"acCbteAnulacion", u"Anulación de compro&bantes"},
      {u"acCbtesLib", u"Libro de comprobantes"}, Separator, {u"acPrnSetup", u"Configurar &impresora", true},
      {u"acCierre_X", u"Cierre &X", true}, {u"acCierre_Z", u"Cierre &Z", true}, Separator,
      {u"acCloseSession", u"Cambiar &usuario", true}}},
    // More entries than letters their captions hold: the daily windows take
    // theirs before the catalogs seldom kept.
    {u"&General",
     {{u"acPaises", u"Países"}, {u"acProvincias", u"P&rovincias"}, {u"acLocalidades", u"&Localidades"},
      {u"acDepartamentos", u"&Departamentos"}, {u"acZonas", u"Zonas"}, Separator,
      {u"acDoctipos", u"Tipos de doc&umento"}, {u"acEstadoCivil", u"&Estados civiles"},
      {u"acProfesiones", u"Pr&ofesiones"}, {u"acHobbys", u"Pasatiempos"}, {u"acSitLaboral", u"&Situaciones laborales"},
      {u"acObSociales", u"O&bras sociales"}, Separator, {u"acDomClasif", u"&Clases de domicilio"},
      {u"acTelClasif", u"Clases de telé&fono"}, {u"acMailClasif", u"Clases de correo"},
      {u"acIvaClasif", u"Condiciones de &IVA"}, {u"acRechazoClasif", u"Motivos de rec&hazo"},
      {u"acAvisosPrioridad", u"Prioridades de a&visos"}, {u"acCanales", u"Ca&nales"},
      {u"acCbteGrupos", u"&Grupos de comprobantes"}, {u"acFondosClasif", u"Clases de fondos"}, Separator,
      {u"acPersonas", u"&Personas"}, {u"acPersonasImport", u"Impor&tar personas"}, {u"acEmpresas", u"E&mpresas"},
      {u"acPersonal", u"Person&al"}, {u"acBancos", u"Bancos"}, {u"acFeriados", u"Feriados"},
      {u"acMonedasCotiz", u"Coti&zaciones"}, {u"acTarjetas", u"Tar&jetas"}}},
    {u"&Clientes",
     {{u"acClientes", u"&Clientes", true}, {u"acAfiliados", u"&Afiliados", true},
      {u"acAfiliadosUsr", u"Afiliados &por usuario"}, {u"acAfiImagenes", u"&Imágenes de afiliados"},
      {u"acCliClasif", u"C&lases de clientes"}, {u"acPlanesTal", u"Talo&narios por categoría"},
      {u"acCliReps", u"R&eportes de clientes"}, Separator, {u"acCliRecibo", u"&Recibo", true},
      {u"acCliRecMostrador", u"Recibo &mostrador", true}, {u"acCliReciboFiscal", u"Recibo &fiscal", true},
      {u"acCliReciboDA", u"Recibo &débito automático"}, {u"acCliReciboCancel", u"Reci&bo de cancelación"}, Separator,
      {u"acCliCbtes", u"C&omprobantes de clientes", true}, {u"acCliCbtesUsr", u"Comprobante&s por usuario"},
      {u"acCliCtaCte", u"C&uenta corriente", true}, {u"acCliCtaCteDet", u"Detalle de cuenta corriente"},
      {u"acCliCuotas", u"Cuo&tas", true}, Separator, {u"acCliNDFinanciera", u"Nota de débito financiera"},
      {u"acCliNCFinanciera", u"Nota de crédito financiera"}, {u"acCliCbteNFD", u"Nota de débito no fiscal"},
      {u"acCliCbteNFC", u"Nota de crédito no fiscal"}, {u"acCliCbteSell", u"Sellado"},
      {u"acCliCbteLeg", u"Le&galización"}, {u"acCliCbtesLeg", u"Legali&zaciones"}, {u"acCliSubsidio", u"Subsidio"},
      {u"acCliCbtesSubsidios", u"Subsidios"}, {u"acCliCbtesCaptacion", u"Captación"}, Separator,
      {u"acPlanes", u"Planes"}, {u"acArtSociales", u"Artículos sociales"}, {u"acConvenios", u"Con&venios"},
      {u"acCliServicios", u"Servicios de clientes"}, {u"acCliServiciosArch", u"Arc&hivo de servicios"},
      {u"acCliCbteLiquidacion", u"Li&quidación a clientes"}, {u"acInmuebles", u"Inmuebles"},
      {u"acAlquileres", u"Alquileres"}, {u"acEmpCbteLiqAlquiler", u"Liquidación de alquileres"},
      {u"acCbtesLiqServicio", u"Liquidación de servicios"}}},
    {u"&Artículos",
     {{u"acArticulos", u"&Artículos"}, {u"acArtCateg", u"&Categorías"}, {u"acMarcas", u"&Marcas"},
      {u"acArtFlias", u"&Familias"}, {u"acArtSistemas", u"&Sistemas"}, {u"acMercaderias", u"M&ercaderías"},
      {u"acArtRetenciones", u"Artículos de &retención"}, Separator, {u"acDepositos", u"&Depósitos"},
      {u"acDepClasif", u"C&lases de depósito"}, {u"acStkArticulos", u"S&tock"},
      {u"acStkVal", u"&Valorización de stock"}, {u"acArtStkCbtes", u"C&omprobantes de stock"},
      {u"acStkInicial", u"Stock &inicial"}, {u"acStkAjuste", u"A&juste de stock"},
      {u"acStkRemitoInt", u"Remito i&nterno"}, Separator, {u"acLstPrArticulos", u"Listas de &precios"},
      {u"acArtProvPrecios", u"Precios de proveedores"}, {u"acArtProvImport", u"Importar precios"}}},
    {u"C&uentas",
     {{u"acCajero", u"&Cajero", true}, {u"acCajaCtasMov", u"&Movimiento de caja", true},
      {u"acEmpCajaIngreso", u"&Ingreso de caja", true}, {u"acEmpCajaEgreso", u"&Egreso de caja", true},
      {u"acCajaCbtes", u"C&omprobantes de caja", true}, {u"acCajaCptos", u"Co&nceptos de caja"},
      {u"acCbteCajaFF", u"&Fondo fijo"}, {u"acCbtesCajaFF", u"Com&probantes de fondo fijo"},
      {u"acCliCbteReintegro", u"&Reintegro"}, {u"acCbteLiqReintegro", u"&Liquidación de reintegro"},
      {u"acCbtesLiqReintegro", u"Li&quidación de reintegros"}, Separator, {u"acCuentas", u"C&uentas"},
      {u"acCtasMov", u"Mo&vimientos de cuentas"}, {u"acChequeras", u"C&hequeras"}, {u"acValoresView", u"V&alores"},
      {u"acValTransf", u"&Transferencias de valores"}, {u"acValEstEvol", u"Evolución &de valores"},
      {u"acCanjeValores", u"Can&je de valores"}, {u"acChqPropioCobro", u"Co&bro de cheque propio"},
      {u"acChqTerceroCobro", u"Cobro de cheque de tercero"}, {u"acCuponesView", u"Cupone&s de tarjetas"}, Separator,
      {u"acBancoCbtes", u"Comprobantes bancarios"}, {u"acBcoCtasCptos", u"Conceptos bancarios"},
      {u"acBcoCtasMov", u"Movimientos bancarios"}, {u"acBcoCtaDep", u"Depósito bancario"},
      {u"acBcoCtaExt", u"E&xtracción bancaria"}, {u"acBcoCtaGV", u"&Gestión de valores"},
      {u"acBcoCbteResCta", u"Resumen de cuenta"}, {u"acBcoCbteND", u"Nota de débito bancaria"},
      {u"acBcoTransfInterCta", u"Transferencia entre cuentas"}, {u"acBcoCbteConciliacion", u"Conciliación bancaria"},
      {u"acBcoCbteLiqCupones", u"Liquidación de cupones"}, {u"acBcoCbtesLiquidacion", u"Liquidaciones bancarias"},
      Separator, {u"acCliCtasMov", u"Cajas de ahorro"}, {u"acCliCtaDepCA", u"Depósito en caja de ahorro"},
      {u"acCliCtaExtCA", u"Extracción de caja de ahorro"}, {u"acCliCtasMovPF", u"Pla&zos fijos"},
      {u"acCliCtaDepPF", u"Depósito a plazo fijo"}, {u"acCliCtaExtPF", u"Extracción de plazo fijo"},
      {u"acCliCtasCptos", u"Conceptos de cuentas"}, {u"acCliCbteCtaDebito", u"Débito en cuenta"},
      {u"acCliCbteCtaCredito", u"Crédito en cuenta"}, {u"acTasasInt", u"Tasas de interés"}, Separator,
      {u"acCliAyudasOrd", u"A&yuda económica"}, {u"acCliAecProv", u"Ayuda económica a proveedor"},
      {u"acCliAecProvCust", u"Ayuda a proveedor especial"}, {u"acCliAyudasPagoIntChq", u"Pago de intereses"},
      {u"acCliAyudasPagoIntOrd", u"Pago de intereses ordinario"}, {u"acCliAyudasGtiaReal", u"Garantía real"},
      {u"acCliSolicPrestamo", u"Solicitud de préstamo"}, {u"acCbteAEC", u"Ayudas económicas"},
      {u"acLineasCred", u"Líneas de crédito"}, {u"acGarantes", u"Garantes"}, {u"acCliGtias", u"Garantías"},
      {u"acTesoreria", u"Aprobación de tesorería"}, {u"acAdminCbtesSolic", u"Aprobación de solicitudes"},
      {u"acCreditosUpd", u"Actualización de créditos"}, {u"acCbteMigracion", u"Migración de comprobantes"}}},
    {u"&Proveedores",
     {{u"acProveedores", u"&Proveedores"}, {u"acProvTipos", u"&Tipos de proveedor"}, Separator,
      {u"acProvFact", u"&Factura de proveedor"}, {u"acProvReciboFiscal", u"&Recibo fiscal"},
      {u"acProvReciboNoFiscal", u"R&ecibo no fiscal"}, {u"acProvNDFinanciera", u"&Nota de débito financiera"},
      {u"acProvNCFinanciera", u"Nota de &crédito financiera"}, {u"acProvCbteNFD", u"Nota de &débito no fiscal"},
      {u"acProvNotaCredDevol", u"Nota de crédito por de&volución"}, {u"acProvRemito", u"Re&mito de proveedor"},
      {u"acProvRemitoDif", u"Rem&ito con diferencias"}, {u"acProvOrdenPago", u"Orden de p&ago"}, Separator,
      {u"acProvCbtes", u"Compro&bantes de proveedores"}, {u"acProvCtaCte", u"C&uenta corriente"},
      {u"acProvCbteLiquidacion", u"&Liquidación a proveedores"}}},
    {u"C&ontabilidad",
     {{u"acCbl", u"&Cuentas contables"}, {u"acCblPlanes", u"&Planes de cuentas"},
      {u"acCblGrupos", u"&Grupos contables"},
      {u"acCblModelos", u"&Modelos de asientos"}, {u"acCblAsiClasif", u"Clases de &asientos"},
      {u"acCblOperaciones", u"&Operaciones contables"}, {u"acCblBzo", u"O&bjetos contables"},
      {u"acCblEjercicios", u"E&jercicios"}, Separator, {u"acCbtesCbl", u"A&sientos"},
      {u"acCblLibroDiario", u"&Libro diario"}, {u"acCblMayores", u"Ma&yores"},
      {u"acCblBalanceSS", u"Bala&nce de sumas y saldos"}, {u"acCblPromedios", u"P&romedios"}, Separator,
      {u"acImptos", u"&Impuestos"}, {u"acIIBBActividades", u"Ac&tividades de IIBB"},
      {u"acRetTipos", u"Tipos &de retención"}, {u"acRetEscalas", u"Escalas de retención"},
      {u"acRetCodigos", u"Retenciones"}, {u"acCbtesRet", u"Comprobantes de retención"},
      {u"acRegVentas", u"Registro de &ventas"}, {u"acRegCompras", u"R&egistro de compras"},
      {u"acCliCbtesCAE", u"Comprobantes con CAE"}, {u"acAfipConsultaOper", u"Operaciones en A&FIP"},
      {u"acUifConsultaRos", u"Cons&ulta de ROS"}, {u"acCliUifMatrices", u"Matrices de riesgo"},
      {u"acInaesPreAnexos", u"Ane&xos INAES"}}},
    {u"&Informes",
     {{u"acReportes", u"&Reportes"}, {u"acQueries", u"&Consultas"}, {u"acExtFunctions", u"&Funciones externas"},
      Separator, {u"acAlertas", u"&Alertas"}}},
    {u"&Ventas",
     {{u"acCliFactura", u"&Factura", true}, {u"acCliFacturaMostrador", u"Factura &mostrador"},
      {u"acCliFactMipyme", u"Factura de &crédito MiPyME"}, {u"acCliNDMipyme", u"&Nota de débito MiPyME"},
      {u"acCliNotaCredDevol", u"Nota de crédito por &devolución"}, {u"acCliRemito", u"&Remito"}, Separator,
      {u"acCliPresup", u"Pr&esupuestos"}}},
    {u"&Herramientas",
     {{u"acArchivos", u"&Archivos"}, {u"acProcesos", u"&Procesos"}, {u"acPrcLogs", u"&Registro de procesos"}}},
};

// Children of submenu n take the ids 100 n + 1, 100 n + 2..., so that the
// ids of one parent stay together in display order.
constexpr int ChildIdBase = 100;

// The caption as read, without the "&" that marks its keyboard letter.
QString plainCaption(const QString& caption)
{
    // Works on a copy, since remove() changes the string it is called on. Each "&" goes, wherever
    // it stands: "U&suarios" becomes "Usuarios".
    return QString(caption).remove(u'&');
}

// Writes a submenu, an entry or a separator alike; the arguments tell them apart. The first entry
// of the first submenu gives MENU_ID 101, PARENT_ID 1, CAPTION "U&suarios", ACTION_NAME
// "acUsuarios", HINT "Usuarios" and IMG_IDX 18.
void insertRow(Database& database, int menuId, int parentId, const QString& caption, const QString& action)
{
    // The values are bound by position, so their order must follow the column list. An invalid
    // QVariant binds NULL: a submenu has no action but does have a hint, and a separator has
    // neither.
    database.exec(
        u"INSERT INTO MENU (MENU_ID, PARENT_ID, CAPTION, ACTION_NAME, HINT, IMG_IDX) VALUES (?, ?, ?, ?, ?, ?)"_qs,
        {menuId, parentId, caption, action.isEmpty() ? QVariant() : QVariant(action),
         caption == u"-"_qs ? QVariant() : QVariant(plainCaption(caption)), int(pictureOf(action))});
}

// Who besides the administrators reaches an entry or a submenu.
struct Reach
{
    // The three flags are filled by position in forEachPermission. As all of them are bool,
    // changing their order here without changing it there would still compile and give rights to
    // the wrong group.
    bool cashier = false;
    bool accountant = false;
    bool annulment = false;
};

// Builds the stored set from the flags, adding the groups in a fixed order. Sets made for two
// reaches that differ in one flag thus come from lists that differ in that one group, which
// DemoMenuAnnulmentReachChanges relies on.
QByteArray permissionGroups(Reach reach)
{
    // The two administrators' groups are in each set, so an entry with no flag, such as "acPc",
    // still gets a set with these two.
    QList<int> groups{SysAdminGroup, UserAdminGroup};
    if (reach.cashier)
        groups.append(CashierGroup);
    if (reach.accountant)
        groups.append(AccountantGroup);
    if (reach.annulment)
        groups.append(AnnulmentGroup);
    return StoredGroupSet(groups);
}

// The object name is the action for an entry, and the caption without its "&" for a submenu, which
// has no action to be known by.
void insertPermission(Database& database, int menuId, const QString& objectName, Reach reach)
{
    // BZO_ID is the same for all these rows; ID, the menu id, is what ties each one to its row in
    // MENU.
    database.exec(u"INSERT INTO BZO_PERM (BZO_ID, ID, USR_GRUPO, OBJ_NAME) VALUES (?, ?, ?, ?)"_qs,
                  {MenuBzoId, menuId, permissionGroups(reach), objectName});
}

// Every permission row of the demo menu with its menu id, in the order the
// rows are inserted.
template <class Visit>
void forEachPermission(Visit visit)
{
    // Counts from 1 as InsertDemoMenu does, so that the ids handed to visit are those of the rows
    // inserted there.
    int submenuId = 0;
    for (const Submenu& submenu : DemoMenu) {
        ++submenuId;
        // Starts with no rights for each submenu; declared outside the loop, it would carry the
        // rights of one submenu over to the next.
        Reach submenuReach;
        int childId = submenuId * ChildIdBase;
        for (const Entry& entry : submenu.entries) {
            const QString action = QString::fromUtf16(entry.action);
            // Must come before the separator is skipped, because separators take an id in MENU
            // too. In the first submenu the separator after "acPerMenu" is 105, so "acPc" is 106;
            // counting later would give "acPc" the separator's id.
            ++childId;
            // Separators draw a line only; the entries around them carry the rights.
            if (action.isEmpty())
                continue;
            // The action name decides two of the flags: "acUsuarioChgPsw" reaches the cashiers
            // through its entry's flag and the accountants through their list, while "acCierre_X"
            // reaches only the cashiers besides the administrators.
            const Reach reach{entry.cashier, forAccountants(action), forAnnulment(action)};
            visit(childId, action, reach);
            // One entry is enough to open the submenu to a group, as otherwise the group would
            // hold a right to an entry under a menu it has no right to.
            submenuReach.cashier = submenuReach.cashier || reach.cashier;
            submenuReach.accountant = submenuReach.accountant || reach.accountant;
            submenuReach.annulment = submenuReach.annulment || reach.annulment;
        }
        // The submenu comes after its entries because its reach is known only once they have all
        // been seen. An empty submenu would still be visited, with no flag set.
        visit(submenuId, plainCaption(QString::fromUtf16(submenu.caption)), submenuReach);
    }
}

} // namespace MenuDemoDetail

// Makes two passes over DemoMenu: first the menu rows, each submenu ahead of its entries, then the
// permission rows that refer to them by id. The ids are fixed, so a second run on the same
// database would insert the same ones again.
void InsertDemoMenu(Database& database)
{
    using namespace MenuDemoDetail;
    int submenuId = 0;
    for (const Submenu& submenu : DemoMenu) {
        ++submenuId;
        // Parent 0 marks the top level; no row has that id, since submenus are numbered from 1.
        insertRow(database, submenuId, 0, QString::fromUtf16(submenu.caption), QString());
        // Submenu 5 numbers its entries from 501. A submenu can hold at most 99 rows, separators
        // included, before its last id would be the base of the next one. An entry put in the
        // middle moves the ids of all those after it.
        int childId = submenuId * ChildIdBase;
        for (const Entry& entry : submenu.entries)
            insertRow(database, ++childId, submenuId, QString::fromUtf16(entry.caption), QString::fromUtf16(entry.action));
    }
    // Goes through the shared walk rather than a loop of its own, so that
    // DemoMenuAnnulmentReachChanges sees the same ids, names and reaches as the rows written here.
    forEachPermission([&](int menuId, const QString& objectName, Reach reach) {
        insertPermission(database, menuId, objectName, reach);
    });
}

// Finds the rows by computing each reach as it is now and taking the annulment flag away again to
// get the former set. The ids are those of the present table, so they fit a database only as long
// as the entries ahead of these rows keep their places.
QList<MenuPermissionChange> DemoMenuAnnulmentReachChanges()
{
    using namespace MenuDemoDetail;
    QList<MenuPermissionChange> changes;
    forEachPermission([&](int menuId, const QString& objectName, Reach reach) {
        // Leaves only this row out; the walk goes on. Four rows remain: the entries "acChequeras",
        // "acTesoreria" and "acAdminCbtesSolic", and then their submenu "Cuentas", which is
        // reached through them.
        if (!reach.annulment)
            return;
        // The other flags are kept, so the former set is right for rows that other groups reach
        // too. Row 515, "acChequeras", had the administrators alone, while row 5, "Cuentas", had
        // the cashiers as well; both gain just the annulment group.
        Reach before = reach;
        before.annulment = false;
        changes.append({menuId, objectName, permissionGroups(before), permissionGroups(reach)});
    });
    return changes;
}

// Reads the captions from DemoMenu instead of repeating them, so they cannot drift from what a new
// database gets. "Nota de crédito por devolución" is 30 letters long, and the "&" makes it 31.
QList<QPair<QString, QString>> DemoMenuLetterCaptions()
{
    using namespace MenuDemoDetail;
    // Their captions fill the 30 letters the column held before.
    constexpr const char16_t* Actions[] = {u"acCliNotaCredDevol", u"acProvNotaCredDevol"};
    QList<QPair<QString, QString>> captions;
    // The menu is the outer loop, so the result follows its order and not that of Actions: the
    // suppliers' entry comes before the clients' one.
    for (const Submenu& submenu : DemoMenu) {
        for (const Entry& entry : submenu.entries) {
            for (const char16_t* action : Actions) {
                // The views compare the text; comparing the bare pointers would compare addresses,
                // and equal literals need not share one.
                if (QStringView(entry.action) == QStringView(action))
                    captions.append({QString::fromUtf16(entry.action), QString::fromUtf16(entry.caption)});
            }
        }
    }
    return captions;
}

namespace MenuDemoDetail {

// Only the former caption has to be written down; changesFrom takes the present one from DemoMenu.
struct CaptionBefore
{
    const char16_t* action;
    const char16_t* before;
};

// The present captions of the entries named, beside the ones they were made with.
template <size_t N>
QList<MenuCaptionChange> changesFrom(const CaptionBefore (&Before)[N])
{
    // Filled in menu order, whatever the order of Before. An action that DemoMenu does not hold
    // adds nothing, and one whose caption is again the former one would be reported with before
    // and after equal.
    QList<MenuCaptionChange> changes;
    for (const Submenu& submenu : DemoMenu) {
        for (const Entry& entry : submenu.entries) {
            for (const auto& [action, before] : Before) {
                // Matches by action alone, since it is the caption that differs between the two
                // states.
                if (QStringView(entry.action) == QStringView(action))
                    changes.append({QString::fromUtf16(action), QString::fromUtf16(before),
                                    QString::fromUtf16(entry.caption)});
            }
        }
    }
    return changes;
}

} // namespace MenuDemoDetail

// The former captions must stay as they were even when DemoMenu changes again, for they describe
// what is stored in databases already made.
QList<MenuCaptionChange> DemoMenuGeneralLetterChanges()
{
    using namespace MenuDemoDetail;
    // The changes depend on each other, as letters freed by one entry serve another: "Países"
    // gives P to "&Personas", "Zonas" gives Z to "Coti&zaciones", "Tipos de doc&umento" leaves T
    // to "Impor&tar personas", "Motivos de rec&hazo" leaves M to "E&mpresas", and "Pasatiempos"
    // leaves A to "Person&al". Applying only some of them could leave two entries on one letter.
    constexpr CaptionBefore Before[] = {{u"acPaises", u"&Países"},
                  {u"acZonas", u"&Zonas"},
                  {u"acDoctipos", u"&Tipos de documento"},
                  {u"acHobbys", u"P&asatiempos"},
                  {u"acRechazoClasif", u"&Motivos de rechazo"},
                  {u"acPersonas", u"Personas"},
                  {u"acPersonasImport", u"Importar personas"},
                  {u"acEmpresas", u"Empresas"},
                  {u"acPersonal", u"Personal"},
                  {u"acMonedasCotiz", u"Cotizaciones"}};
    return changesFrom(Before);
}

// The two changes belong together: "E&jercicios" moves from E to J, and "R&egistro de compras"
// then takes the E. With the second alone, both entries would answer to E.
QList<MenuCaptionChange> DemoMenuAccountingLetterChanges()
{
    using namespace MenuDemoDetail;
    // Every letter of the purchases book's caption was taken; the fiscal
    // years' gives it one.
    constexpr CaptionBefore Before[] = {{u"acCblEjercicios", u"&Ejercicios"},
                                        {u"acRegCompras", u"Registro de compras"}};
    return changesFrom(Before);
}
