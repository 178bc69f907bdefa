/*
 * Holds the main menu's business actions as one constant array and hands it out as a read-only
 * view. Small constexpr builders, one for each way of running an action, fill in the fields that
 * way needs and leave the rest at the defaults of TMenuActionDef. The action builder walks the
 * rows in order, picks a handler by the row's way, and for windows looks the class up by the name
 * stored here. The subsystem number in a row can be turned into a library name by a separate
 * bounded lookup.
 */
#include "qntrcli/core/uMenuActionsTable.h"

#include <iterator>

namespace MenuActionsTableDetail {

// Leaves Way at its default of None, with no class and subsystem 0. HandlerFor returns an empty
// handler for such a row before it looks at any registry, so registering a handler under
// acCliCtaDepPF would not enable it. WaitingMenuActions does not report it either, since nothing
// is owed.
constexpr TMenuActionDef None(const char16_t* Name, const char16_t* Category)
{
    // Designated initialisers must follow the declaration order of TMenuActionDef, here and in the
    // builders below; reordering the struct's members means reordering these too. Fields left out
    // take the struct's default values.
    return {.Name = Name, .Category = Category};
}

// An own row has no window class: its name is the only key that leads to its handler. The
// subsystem matters as well, because WaitingMenuActions takes number 1 as already bound and
// reports any other number until a handler is registered. The five rows with 1 all have an entry
// in CoreHandlers; acCierre_X and acCierre_Z, with 12, depend on RegisterMenuAction.
constexpr TMenuActionDef Own(const char16_t* Name, const char16_t* Category, int Subsystem,
                             const char16_t* Caption = nullptr)
{
    // With Caption left null, AddMenuActions uses the action's name as its caption. The two
    // closings pass one, so acCierre_X starts with "Cierre X" instead of its name.
    return {.Name = Name, .Category = Category, .Caption = Caption, .Way = TMenuWay::Own, .Subsystem = Subsystem};
}

// Shared by the five builders that open a window class. Class has to be spelled as the class is
// registered, since the lookup goes by that text when the menu is built; a name that finds nothing
// does not stop the build but falls back to a handler registered under the action's name, or to
// none.
constexpr TMenuActionDef Window(TMenuWay Way, const char16_t* Name, const char16_t* Category, const char16_t* Class,
                                int Subsystem)
{
    // PrcId stays 0 and Extra stays None here. That suits every way but Voucher, because
    // MenuActionParams does not read these fields for the others.
    return {.Name = Name, .Category = Category, .Way = Way, .Class = Class, .Subsystem = Subsystem};
}

// A browser row takes no parameters: OpenWindow returns from its browser branch before it asks for
// any. The class is created with the main form as argument, and only when no open child already
// passes its instance test, which is why one row opens at most one window of its class at a time.
constexpr TMenuActionDef Browser(const char16_t* Name, const char16_t* Category, const char16_t* Class, int Subsystem)
{
    return Window(TMenuWay::Browser, Name, Category, Class, Subsystem);
}

// Unlike a browser, a dialog is created anew on each run and is then shown with an empty parameter
// array. The class must therefore be one that works as a TCustomWinForm, the type OpenWindow holds
// it by.
constexpr TMenuActionDef Dialog(const char16_t* Name, const char16_t* Category, const char16_t* Class, int Subsystem)
{
    return Window(TMenuWay::Dialog, Name, Category, Class, Subsystem);
}

// Opens with [1, 0], as for acCajaCtasMov. The 0 is fixed in MenuActionParams: ContinueInsert
// keeps its default of true in these rows but is not read, so setting it would change nothing.
constexpr TMenuActionDef Insert(const char16_t* Name, const char16_t* Category, const char16_t* Class, int Subsystem)
{
    return Window(TMenuWay::Insert, Name, Category, Class, Subsystem);
}

// Opens with [0, 0], the mode and continued insertion both off. acArtProvPrecios is the one row
// that uses it. As with Insert, the row's ContinueInsert is not consulted.
constexpr TMenuActionDef NoMode(const char16_t* Name, const char16_t* Category, const char16_t* Class, int Subsystem)
{
    return Window(TMenuWay::NoMode, Name, Category, Class, Subsystem);
}

// The two numbers stand side by side and are both int, so the compiler cannot notice a swap: the
// subsystem comes first, then the process. In acCliReciboFiscal the pair 5, 104 means subsystem 5
// and process 104. To turn off continued insertion the extra must be written out as well, as
// acEmpCajaIngreso does with TVoucherExtra::None, false.
constexpr TMenuActionDef Voucher(const char16_t* Name, const char16_t* Category, const char16_t* Class, int Subsystem,
                                 int PrcId, TVoucherExtra Extra = TVoucherExtra::None, bool ContinueInsert = true)
{
    // Starts from the common window fields and then sets the three that belong to vouchers.
    // Changing a local object is allowed in a constexpr function, so the whole table can still be
    // computed at compile time.
    TMenuActionDef def = Window(TMenuWay::Voucher, Name, Category, Class, Subsystem);
    // Passed as the third parameter, which is how one class serves several rows: TdlgCliRecibo
    // opens with [1, 1, 3] for acCliRecibo and with [1, 1, 35] for acCliReciboDA.
    def.PrcId = PrcId;
    // Decides what follows the process number. NoAccount adds one value, so acCliCtaDepCA opens
    // with [1, 1, 20, -1]; ManualPayment adds two. LegalArticle is only a marker here, because its
    // values are fetched when the action runs and can fail then.
    def.Extra = Extra;
    // Becomes the second parameter as 1 or 0. Only voucher rows have this flag read, and the four
    // that pass false are acEmpCajaIngreso, acEmpCajaEgreso, acCbteCajaFF and acCbteLiqReintegro.
    def.ContinueInsert = ContinueInsert;
    return def;
}

// In the designed order. A voucher class opened with two process numbers
// issues two kinds of voucher; the counter sale and the counter receipt share
// their process with the invoice and the receipt.
constexpr TMenuActionDef Defs[]{
    // A row's place sets the order in which its action is added and in which WaitingMenuActions
    // lists it. Its name becomes the action's object name and is the key for registered handlers,
    // so it must be unique: two rows with one name would share a binding. Class names may repeat,
    // as TdlgCliFactura does with processes 39 and 143. In a window row the number after the class
    // is the subsystem, so acUsuarios belongs to 1 and acPaises to 3.
    Browser(u"acUsuarios", u"Sistema", u"TwndUsuarios", 1),
    Own(u"acUsuarioChgPsw", u"Sistema", 1),
    Browser(u"acBzoEditPermiso", u"Sistema", u"TwndMenuPermisos", 1),
    Browser(u"acPerMenu", u"Sistema", u"TwndPerMenus", 1),
    Browser(u"acPc", u"Sistema", u"TwndPcs", 1),
    Browser(u"acSucursales", u"Sistema", u"TwndSucursales", 1),
    Browser(u"acImpresoras", u"Sistema", u"TwndImpresoras", 3),
    Browser(u"acImprFiscales", u"Sistema", u"TwndImprFiscales", 3),
    Browser(u"acParamsSys", u"Sistema", u"TwndParamsSys", 1),
    Browser(u"acParams", u"Sistema", u"TwndParams", 1),
    Browser(u"acConjuntos", u"Sistema", u"TwndConjuntos", 1),
    Browser(u"acCliCtasAll", u"Sistema", u"TwndCliCtas", 1),
    Browser(u"acTalonarios", u"Sistema", u"TwndTalonarios", 4),
    Browser(u"acBzoPropDef", u"Sistema", u"TwndCbteDefs", 4),
    Browser(u"acCbteDefConfig", u"Sistema", u"TwndCbteDefConfigs", 4),
    Browser(u"acCbteCtrlFec", u"Sistema", u"TwndCbteCtrlFec", 4),
    Browser(u"acCbteAnulacion", u"Sistema", u"TwndCbtesAnulacion", 4),
    Browser(u"acCbtesLib", u"Sistema", u"TwndCbtesLib", 4),
    Own(u"acPrnSetup", u"Sistema", 1),
    Own(u"acCierre_X", u"Sistema", 12, u"Cierre X"),
    Own(u"acCierre_Z", u"Sistema", 12, u"Cierre Z"),
    Own(u"acCloseSession", u"Sistema", 1),

    Browser(u"acPaises", u"General", u"TwndPaises", 3),
    Browser(u"acProvincias", u"General", u"TwndProvincias", 3),
    Browser(u"acLocalidades", u"General", u"TwndLocalidades", 3),
    Browser(u"acDepartamentos", u"General", u"TwndDepartamentos", 3),
    Browser(u"acZonas", u"General", u"TwndZonas", 3),
    Browser(u"acDoctipos", u"General", u"TwndDocTipos", 3),
    Browser(u"acEstadoCivil", u"General", u"TwndEstCiviles", 3),
    Browser(u"acProfesiones", u"General", u"TwndProfesiones", 3),
    Browser(u"acHobbys", u"General", u"TwndHobbys", 3),
    Browser(u"acSitLaboral", u"General", u"TwndSitLaborales", 3),
    Browser(u"acObSociales", u"General", u"TwndObrasSociales", 3),
    Browser(u"acDomClasif", u"General", u"TwndDomClasifs", 3),
    Browser(u"acTelClasif", u"General", u"TwndTelClasif", 3),
    Browser(u"acMailClasif", u"General", u"TwndMailClasif", 3),
    Browser(u"acIvaClasif", u"General", u"TwndIvaClasif", 3),
    Browser(u"acRechazoClasif", u"General", u"TwndRechazoClasifs", 3),
    Browser(u"acAvisosPrioridad", u"General", u"TwndAvisosPrioridad", 3),
    Browser(u"acCanales", u"General", u"TwndCanales", 3),
    Browser(u"acCbteGrupos", u"General", u"TwndCbteGrupos", 3),
    Browser(u"acFondosClasif", u"General", u"TwndFondosClasif", 3),
    Browser(u"acPersonas", u"General", u"TwndPersonas", 3),
    Dialog(u"acPersonasImport", u"General", u"TdlgPersonasImportWzd", 14),
    Browser(u"acEmpresas", u"General", u"TwndEmpresas", 3),
    Browser(u"acPersonal", u"General", u"TwndPersonales", 3),
    Browser(u"acBancos", u"General", u"TwndBancos", 3),
    Browser(u"acFeriados", u"General", u"TwndFeriados", 3),
    Browser(u"acMonedasCotiz", u"General", u"TwndMonedasCotiz", 3),
    Browser(u"acTarjetas", u"General", u"TwndTarjetas", 3),

    Browser(u"acClientes", u"Clientes", u"TwndClientes", 3),
    Browser(u"acAfiliados", u"Clientes", u"TwndAfiliados", 3),
    Browser(u"acAfiliadosUsr", u"Clientes", u"TwndAfiliadosUsr", 3),
    Browser(u"acAfiImagenes", u"Clientes", u"TwndAfiImagenes", 3),
    Browser(u"acCliClasif", u"Clientes", u"TwndCliClasif", 3),
    Browser(u"acPlanesTal", u"Clientes", u"TwndPlanesTal", 3),
    Dialog(u"acCliReps", u"Clientes", u"TdlgCliReps", 3),
    Voucher(u"acCliRecibo", u"Clientes", u"TdlgCliRecibo", 5, 3),
    Voucher(u"acCliRecMostrador", u"Clientes", u"TdlgCliReciboMostrador", 5, 3),
    Voucher(u"acCliReciboFiscal", u"Clientes", u"TdlgCliReciboFiscal", 5, 104),
    Voucher(u"acCliReciboDA", u"Clientes", u"TdlgCliRecibo", 5, 35),
    Voucher(u"acCliReciboCancel", u"Clientes", u"TdlgCliReciboRef", 5, 58),
    Browser(u"acCliCbtes", u"Clientes", u"TwndCliCbtes", 5),
    Browser(u"acCliCbtesUsr", u"Clientes", u"TwndCliCbtesUsr", 5),
    Dialog(u"acCliCtaCte", u"Clientes", u"TdlgCliCuentaCte", 5),
    Browser(u"acCliCtaCteDet", u"Clientes", u"TwndCliCtaCte", 5),
    Dialog(u"acCliCuotas", u"Clientes", u"TdlgCliCuotas", 8),
    Voucher(u"acCliNDFinanciera", u"Clientes", u"TdlgCliCbteNDFinanciera", 5, 11),
    Voucher(u"acCliNCFinanciera", u"Clientes", u"TdlgCliCbteNCFinanciera", 5, 72),
    Voucher(u"acCliCbteNFD", u"Clientes", u"TdlgCliCbteNF", 5, 18),
    Voucher(u"acCliCbteNFC", u"Clientes", u"TdlgCliCbteNF", 5, 19),
    Insert(u"acCliCbteSell", u"Clientes", u"TdlgCliCbteSellado", 5),
    Voucher(u"acCliCbteLeg", u"Clientes", u"TdlgCliCbteLeg", 5, 130, TVoucherExtra::LegalArticle),
    Browser(u"acCliCbtesLeg", u"Clientes", u"TwndCliCbtesLeg", 5),
    Voucher(u"acCliSubsidio", u"Clientes", u"TdlgCliCbteSubsidio", 5, 77),
    Browser(u"acCliCbtesSubsidios", u"Clientes", u"TwndCliCbtesSubsidios", 5),
    Browser(u"acCliCbtesCaptacion", u"Clientes", u"TwndCliCbtesCaptacion", 5),
    Browser(u"acPlanes", u"Clientes", u"TwndPlanes", 8),
    Browser(u"acArtSociales", u"Clientes", u"TwndArtSociales", 8),
    Browser(u"acConvenios", u"Clientes", u"TwndConvenios", 8),
    Browser(u"acCliServicios", u"Clientes", u"TwndCliServicios", 8),
    Dialog(u"acCliServiciosArch", u"Clientes", u"TdlgCliServiciosArch", 8),
    Browser(u"acCliCbteLiquidacion", u"Clientes", u"TwndCliCbtesLiquidacion", 8),
    Browser(u"acInmuebles", u"Clientes", u"TwndInmuebles", 8),
    Browser(u"acAlquileres", u"Clientes", u"TwndAlquileres", 8),
    Browser(u"acEmpCbteLiqAlquiler", u"Clientes", u"TwndEmpCbteLiqAlq", 8),
    Browser(u"acCbtesLiqServicio", u"Clientes", u"TwndEmpCbteLiqSrv", 8),

    Browser(u"acArticulos", u"Articulos", u"TwndArticulos", 11),
    Browser(u"acArtCateg", u"Articulos", u"TwndArtCategs", 11),
    Browser(u"acMarcas", u"Articulos", u"TwndMarcas", 11),
    Browser(u"acArtFlias", u"Articulos", u"TwndArtFlias", 11),
    Browser(u"acArtSistemas", u"Articulos", u"TwndArtSistemas", 11),
    Browser(u"acMercaderias", u"Articulos", u"TwndMercaderias", 11),
    Browser(u"acArtRetenciones", u"Articulos", u"TwndArtRetenciones", 3),
    Browser(u"acDepositos", u"Articulos", u"TwndDepositos", 11),
    Browser(u"acDepClasif", u"Articulos", u"TwndDepClasifs", 3),
    Browser(u"acStkArticulos", u"Articulos", u"TwndArtStock", 11),
    Browser(u"acStkVal", u"Articulos", u"TwndArtStkVal", 11),
    Browser(u"acArtStkCbtes", u"Articulos", u"TwndArtStkCbtes", 11),
    Voucher(u"acStkInicial", u"Articulos", u"TdlgCbteStockInicial", 11, 40),
    Voucher(u"acStkAjuste", u"Articulos", u"TdlgCbteStockAjuste", 11, 42),
    Voucher(u"acStkRemitoInt", u"Articulos", u"TdlgCbteRemitoInt", 11, 86),
    Browser(u"acLstPrArticulos", u"Articulos", u"TwndArtLstPrecios", 11),
    NoMode(u"acArtProvPrecios", u"Articulos", u"TdlgArtProvPrecios", 11),
    Dialog(u"acArtProvImport", u"Articulos", u"TdlgArtProvImportWzd", 11),

    Browser(u"acCajero", u"Cuentas", u"TwndCajero", 6),
    Insert(u"acCajaCtasMov", u"Cuentas", u"TdlgCajaCtaMov", 6),
    Voucher(u"acEmpCajaIngreso", u"Cuentas", u"TdlgEmpCbteCaja", 6, 64, TVoucherExtra::None, false),
    Voucher(u"acEmpCajaEgreso", u"Cuentas", u"TdlgEmpCbteCaja", 6, 65, TVoucherExtra::None, false),
    Browser(u"acCajaCbtes", u"Cuentas", u"TwndCajaCbtes", 6),
    Browser(u"acCajaCptos", u"Cuentas", u"TwndCajaCptos", 6),
    Voucher(u"acCbteCajaFF", u"Cuentas", u"TdlgCbteCajaFF", 6, 115, TVoucherExtra::None, false),
    Browser(u"acCbtesCajaFF", u"Cuentas", u"TwndCajaCbtesFF", 6),
    Voucher(u"acCliCbteReintegro", u"Cuentas", u"TdlgCliCbteReintegro", 6, 116),
    Voucher(u"acCbteLiqReintegro", u"Cuentas", u"TdlgCbteLiqReintegro", 6, 117, TVoucherExtra::None, false),
    Browser(u"acCbtesLiqReintegro", u"Cuentas", u"TwndCbtesLiqReintegros", 6),
    Browser(u"acCuentas", u"Cuentas", u"TwndCajaCtas", 6),
    Browser(u"acCtasMov", u"Cuentas", u"TwndCtasMov", 6),
    Browser(u"acChequeras", u"Cuentas", u"TwndChequeras", 6),
    Browser(u"acValoresView", u"Cuentas", u"TwndValores", 6),
    Browser(u"acValTransf", u"Cuentas", u"TwndValTrfs", 6),
    Browser(u"acValEstEvol", u"Cuentas", u"TwndValEstEvol", 6),
    Insert(u"acCanjeValores", u"Cuentas", u"TdlgEmpCanjeValores", 6),
    Insert(u"acChqPropioCobro", u"Cuentas", u"TdlgBcoChqPropioCobro", 6),
    Insert(u"acChqTerceroCobro", u"Cuentas", u"TdlgBcoChqTerceroCobro", 6),
    Browser(u"acCuponesView", u"Cuentas", u"TwndValTarjetas", 6),
    Browser(u"acBancoCbtes", u"Cuentas", u"TwndBancoCbtes", 6),
    Browser(u"acBcoCtasCptos", u"Cuentas", u"TwndBcoCtasCptos", 6),
    Browser(u"acBcoCtasMov", u"Cuentas", u"TwndBcoCtasMov", 6),
    Voucher(u"acBcoCtaDep", u"Cuentas", u"TdlgBcoCbteDepExt", 6, 30),
    Voucher(u"acBcoCtaExt", u"Cuentas", u"TdlgBcoCbteDepExt", 6, 31),
    Voucher(u"acBcoCtaGV", u"Cuentas", u"TdlgBcoCbteGesVal", 6, 32),
    Voucher(u"acBcoCbteResCta", u"Cuentas", u"TdlgBcoCbteResCta", 6, 33),
    Voucher(u"acBcoCbteND", u"Cuentas", u"TdlgBcoCbteND", 6, 70),
    Voucher(u"acBcoTransfInterCta", u"Cuentas", u"TdlgBcoTransfInterCtas", 6, 79),
    Browser(u"acBcoCbteConciliacion", u"Cuentas", u"TwndBcoCbtesConciliacion", 6),
    Browser(u"acBcoCbteLiqCupones", u"Cuentas", u"TwndBcoCbtesLiqCupones", 6),
    Browser(u"acBcoCbtesLiquidacion", u"Cuentas", u"TwndBcoCbtesLiquidacion", 6),
    Browser(u"acCliCtasMov", u"Cuentas", u"TwndCliCtasMovCA", 7),
    Voucher(u"acCliCtaDepCA", u"Cuentas", u"TdlgCliCbteCtaCA", 7, 20, TVoucherExtra::NoAccount),
    Voucher(u"acCliCtaExtCA", u"Cuentas", u"TdlgCliCbteCtaCA", 7, 21, TVoucherExtra::NoAccount),
    Browser(u"acCliCtasMovPF", u"Cuentas", u"TwndCliCtasMovPF", 7),
    // Designed without a handler: they always show disabled.
    None(u"acCliCtaDepPF", u"Cuentas"),
    None(u"acCliCtaExtPF", u"Cuentas"),
    Browser(u"acCliCtasCptos", u"Cuentas", u"TwndCliCtasCptos", 7),
    Voucher(u"acCliCbteCtaDebito", u"Cuentas", u"TdlgCliCbteCtaLiq", 7, 28, TVoucherExtra::NoAccount),
    Voucher(u"acCliCbteCtaCredito", u"Cuentas", u"TdlgCliCbteCtaLiq", 7, 29, TVoucherExtra::NoAccount),
    Browser(u"acTasasInt", u"Cuentas", u"TwndTasasInt", 7),
    Voucher(u"acCliAyudasOrd", u"Cuentas", u"TdlgCliCbteAyudaEcon", 7, 5, TVoucherExtra::NoAccount),
    Voucher(u"acCliAecProv", u"Cuentas", u"TdlgCliCbteAyudaEconProv", 7, 46),
    Voucher(u"acCliAecProvCust", u"Cuentas", u"TdlgCliCbteAyudaEconProvCustom", 7, 46),
    Voucher(u"acCliAyudasPagoIntChq", u"Cuentas", u"TdlgCliAecPagoInt", 7, 38),
    Own(u"acCliAyudasPagoIntOrd", u"Cuentas", 1),
    Own(u"acCliAyudasGtiaReal", u"Cuentas", 1),
    Voucher(u"acCliSolicPrestamo", u"Cuentas", u"TdlgCliSolicPrestamo", 7, 147),
    Browser(u"acCbteAEC", u"Cuentas", u"TwndCliCbtesAEC", 7),
    Browser(u"acLineasCred", u"Cuentas", u"TwndLineas", 7),
    Browser(u"acGarantes", u"Cuentas", u"TwndGarantes", 7),
    Browser(u"acCliGtias", u"Cuentas", u"TwndGarantias", 7),
    Browser(u"acTesoreria", u"Cuentas", u"TwndCbtesAprobMng", 7),
    Browser(u"acAdminCbtesSolic", u"Cuentas", u"TwndCbtesSolicAprobMng", 7),
    Browser(u"acCreditosUpd", u"Cuentas", u"TwndCreditosUpd", 7),
    Voucher(u"acCbteMigracion", u"Cuentas", u"TdlgCliCbteMigracion", 7, 55),

    Browser(u"acProveedores", u"Proveedores", u"TwndProveedores", 3),
    Browser(u"acProvTipos", u"Proveedores", u"TwndProvTipos", 3),
    Voucher(u"acProvFact", u"Proveedores", u"TdlgProvFactura", 9, 16),
    Voucher(u"acProvReciboFiscal", u"Proveedores", u"TdlgProvFactura", 9, 98),
    Voucher(u"acProvReciboNoFiscal", u"Proveedores", u"TdlgProvFactura", 9, 99),
    Voucher(u"acProvNDFinanciera", u"Proveedores", u"TdlgProvCbteNDFinanciera", 9, 61),
    Voucher(u"acProvNCFinanciera", u"Proveedores", u"TdlgProvCbteNCFinanciera", 9, 60),
    Voucher(u"acProvCbteNFD", u"Proveedores", u"TdlgProvCbteNF", 9, 113),
    Voucher(u"acProvNotaCredDevol", u"Proveedores", u"TdlgProvNCredDevolucion", 9, 82),
    Voucher(u"acProvRemito", u"Proveedores", u"TdlgProvRemito", 9, 41),
    Voucher(u"acProvRemitoDif", u"Proveedores", u"TdlgProvRemito", 9, 138),
    Voucher(u"acProvOrdenPago", u"Proveedores", u"TdlgProvOrdenDePago", 9, 52, TVoucherExtra::ManualPayment),
    Browser(u"acProvCbtes", u"Proveedores", u"TwndProvCbtes", 9),
    Dialog(u"acProvCtaCte", u"Proveedores", u"TdlgProvCtaCte", 9),
    Browser(u"acProvCbteLiquidacion", u"Proveedores", u"TwndProvCbtesLiquidacion", 8),

    Browser(u"acCbl", u"Contabilidad", u"TwndCbls", 10),
    Browser(u"acCblPlanes", u"Contabilidad", u"TwndCblPlanes", 10),
    Browser(u"acCblGrupos", u"Contabilidad", u"TwndCblGrupos", 10),
    Browser(u"acCblModelos", u"Contabilidad", u"TwndCblModelos", 10),
    Browser(u"acCblAsiClasif", u"Contabilidad", u"TwndCblAsiClasif", 10),
    Browser(u"acCblOperaciones", u"Contabilidad", u"TwndCblOperaciones", 10),
    Browser(u"acCblBzo", u"Contabilidad", u"TwndCblBzo", 10),
    Browser(u"acCblEjercicios", u"Contabilidad", u"TwndCblEjercicios", 10),
    Browser(u"acCbtesCbl", u"Contabilidad", u"TwndCbtesCbl", 10),
    Browser(u"acCblLibroDiario", u"Contabilidad", u"TwndCblLibroDiario", 10),
    Browser(u"acCblMayores", u"Contabilidad", u"TwndCblMayores", 10),
    Browser(u"acCblBalanceSS", u"Contabilidad", u"TwndCblBalanceSS", 10),
    Browser(u"acCblPromedios", u"Contabilidad", u"TwndCblPromedios", 10),
    Browser(u"acImptos", u"Contabilidad", u"TwndImpuestos", 12),
    Browser(u"acIIBBActividades", u"Contabilidad", u"TwndIIBBActividades", 3),
    Browser(u"acRetTipos", u"Contabilidad", u"TwndRetTipos", 12),
    Browser(u"acRetEscalas", u"Contabilidad", u"TwndRetEscalas", 12),
    Browser(u"acRetCodigos", u"Contabilidad", u"TwndRetenciones", 12),
    Browser(u"acCbtesRet", u"Contabilidad", u"TwndCbtesRet", 12),
    Browser(u"acRegVentas", u"Contabilidad", u"TwndRegVentas", 12),
    Browser(u"acRegCompras", u"Contabilidad", u"TwndRegCompras", 12),
    Browser(u"acCliCbtesCAE", u"Contabilidad", u"TwndCliCbtesCAE", 12),
    Browser(u"acAfipConsultaOper", u"Contabilidad", u"TwndAfipOper", 12),
    Browser(u"acUifConsultaRos", u"Contabilidad", u"TwndUifConsultaROS", 12),
    Browser(u"acCliUifMatrices", u"Contabilidad", u"TwndCliUifMatrices", 12),
    Browser(u"acInaesPreAnexos", u"Contabilidad", u"TwndInaesAnexos", 12),

    Browser(u"acReportes", u"Informes", u"TwndReportes", 13),
    Browser(u"acQueries", u"Informes", u"TwndQueries", 13),
    Browser(u"acExtFunctions", u"Informes", u"TwndExtFunctions", 13),
    Browser(u"acAlertas", u"Informes", u"TwndAlertas", 14),

    Voucher(u"acCliFactura", u"Ventas", u"TdlgCliFactura", 5, 39),
    Voucher(u"acCliFacturaMostrador", u"Ventas", u"TdlgCliFactMostrador", 5, 39),
    Voucher(u"acCliFactMipyme", u"Ventas", u"TdlgCliFactura", 5, 143),
    Voucher(u"acCliNDMipyme", u"Ventas", u"TdlgCliCbteFCE", 12, 144),
    Voucher(u"acCliNotaCredDevol", u"Ventas", u"TdlgCliNCredDevolucion", 5, 44),
    Voucher(u"acCliRemito", u"Ventas", u"TdlgCliRemito", 5, 57),
    Dialog(u"acCliPresup", u"Ventas", u"TdlgCliPresups", 5),

    Browser(u"acArchivos", u"Tools", u"TwndArchivos", 14),
    Browser(u"acProcesos", u"Tools", u"TwndProcesos", 14),
    Browser(u"acPrcLogs", u"Tools", u"TwndPrcLogs", 14),
};

} // namespace MenuActionsTableDetail

// The view points into an array with static storage, so references and pointers to rows stay valid
// for the whole run. Callers rely on this: window handlers keep a reference to their row, and
// WaitingMenuActions returns row addresses. Building the rows in a local or resizable container
// would leave those dangling.
std::span<const TMenuActionDef> MenuActionDefs()
{
    // The span takes its length from the array's type, so rows can be added or removed without a
    // count to keep in step.
    return MenuActionsTableDetail::Defs;
}

// Answers for any int and never returns null, so the result can be used as a string without a
// check. Number 3 gives "persons" and 12 gives "fiscal"; 0, which the rows without a way carry,
// negative numbers and those past the list get the fallback literal.
const char* SubsystemLibrary(int Subsystem)
{
    // The position is the subsystem number, and the first entry only fills place 0 so that "core"
    // falls on 1. New names belong at the end: one inserted in the middle would shift the later
    // ones away from the numbers used in the table.
    static const char* const libraries[]{"", "core", "datamodules", "persons", "vouchers", "sales", "treasury",
                                         "credit", "services", "purchases", "accounting", "stock", "fiscal",
                                         "reports", "files"};
    // The list has 15 entries, so 14 is the last number accepted and gives "files", while 15 is
    // refused. The size is cast to int to keep the comparison signed, and both bounds are tested
    // before the array is indexed.
    return Subsystem > 0 && Subsystem < int(std::size(libraries)) ? libraries[Subsystem] : "";
}
