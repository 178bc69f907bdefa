/*
 * Names main-menu actions in groups, by the kind of shared data their windows write, so that a
 * right to write can be derived from the windows a session reaches. The lists overlap on purpose
 * of that rule: a window that writes several kinds of data stands in several lists, as acClientes
 * does in Persons, Clients and Accounts. Each action in Stock is also in Vouchers, so a new stock
 * window that issues vouchers belongs in both. The entries are plain strings that the compiler
 * cannot check against the menu; a renamed action has to be changed in each list that holds it.
 */
#pragma once

#include <QStringList>

// The main-menu actions whose windows write what several windows share:
// a session writes such data when its groups reach one of them.
namespace WindowActions {

// The windows that keep persons in any of their roles.
inline const QStringList Persons{
    QStringLiteral("acPersonas"),     QStringLiteral("acClientes"),       QStringLiteral("acAfiliados"),
    QStringLiteral("acAfiliadosUsr"), QStringLiteral("acAfiImagenes"),    QStringLiteral("acProveedores"),
    QStringLiteral("acEmpresas"),     QStringLiteral("acPersonal"),       QStringLiteral("acBancos"),
    QStringLiteral("acGarantes"),     QStringLiteral("acPersonasImport"),
};

// The windows that write clients, members included. All three are also in Persons, so a session
// that reaches one of them reaches Persons too, but not the other way round: acProveedores is in
// Persons alone. Accounts takes acClientes and acAfiliados but leaves out acAfiliadosUsr, so that
// window by itself does not count as one that writes accounts. An action added here that also
// keeps personal data needs its entry in Persons as well, since no list is built from another.
inline const QStringList Clients{QStringLiteral("acClientes"), QStringLiteral("acAfiliados"),
                                 QStringLiteral("acAfiliadosUsr")};

// Cash, bank, savings and current accounts.
inline const QStringList Accounts{
    QStringLiteral("acCuentas"),     QStringLiteral("acClientes"),    QStringLiteral("acAfiliados"),
    QStringLiteral("acCliCtasMov"),  QStringLiteral("acCliCtasMovPF"), QStringLiteral("acCliCtaDepCA"),
    QStringLiteral("acCliCtaExtCA"), QStringLiteral("acCliCtaDepPF"), QStringLiteral("acCliCtaExtPF"),
    QStringLiteral("acCliCtasAll"),
};

// Every window that issues, changes, imputes or annuls a voucher.
inline const QStringList Vouchers{
    QStringLiteral("acCliRecibo"),           QStringLiteral("acCliRecMostrador"),
    QStringLiteral("acCliReciboFiscal"),     QStringLiteral("acCliReciboDA"),
    QStringLiteral("acCliReciboCancel"),     QStringLiteral("acCliCbtes"),
    QStringLiteral("acCliCbtesUsr"),         QStringLiteral("acCliCtaCte"),
    QStringLiteral("acCliCuotas"),           QStringLiteral("acCliNDFinanciera"),
    QStringLiteral("acCliNCFinanciera"),     QStringLiteral("acCliCbteNFD"),
    QStringLiteral("acCliCbteNFC"),          QStringLiteral("acCliCbteSell"),
    QStringLiteral("acCliCbteLeg"),          QStringLiteral("acCliCbtesLeg"),
    QStringLiteral("acCliSubsidio"),         QStringLiteral("acCliCbtesSubsidios"),
    QStringLiteral("acCliCbtesCaptacion"),   QStringLiteral("acCliServicios"),
    QStringLiteral("acCliCbteLiquidacion"),  QStringLiteral("acEmpCbteLiqAlquiler"),
    QStringLiteral("acCbtesLiqServicio"),    QStringLiteral("acCliFactura"),
    QStringLiteral("acCliFacturaMostrador"), QStringLiteral("acCliFactMipyme"),
    QStringLiteral("acCliNDMipyme"),         QStringLiteral("acCliNotaCredDevol"),
    QStringLiteral("acCliRemito"),           QStringLiteral("acCliPresup"),
    QStringLiteral("acCajero"),              QStringLiteral("acCajaCtasMov"),
    QStringLiteral("acEmpCajaIngreso"),      QStringLiteral("acEmpCajaEgreso"),
    QStringLiteral("acCajaCbtes"),           QStringLiteral("acCbteCajaFF"),
    QStringLiteral("acCbtesCajaFF"),         QStringLiteral("acCliCbteReintegro"),
    QStringLiteral("acCbteLiqReintegro"),    QStringLiteral("acCtasMov"),
    QStringLiteral("acValTransf"),           QStringLiteral("acCanjeValores"),
    QStringLiteral("acChqPropioCobro"),      QStringLiteral("acChqTerceroCobro"),
    QStringLiteral("acBancoCbtes"),          QStringLiteral("acBcoCtasMov"),
    QStringLiteral("acBcoCtaDep"),           QStringLiteral("acBcoCtaExt"),
    QStringLiteral("acBcoCtaGV"),            QStringLiteral("acBcoCbteResCta"),
    QStringLiteral("acBcoCbteND"),           QStringLiteral("acBcoTransfInterCta"),
    QStringLiteral("acBcoCbtesLiquidacion"),
    QStringLiteral("acBcoCbteConciliacion"), QStringLiteral("acBcoCbteLiqCupones"),
    QStringLiteral("acCliCtaDepCA"),         QStringLiteral("acCliCtaExtCA"),
    QStringLiteral("acCliCtaDepPF"),         QStringLiteral("acCliCtaExtPF"),
    QStringLiteral("acCliCbteCtaDebito"),    QStringLiteral("acCliCbteCtaCredito"),
    QStringLiteral("acCliAyudasOrd"),        QStringLiteral("acCliAecProv"),
    QStringLiteral("acCliAecProvCust"),      QStringLiteral("acCliAyudasPagoIntChq"),
    QStringLiteral("acCliAyudasPagoIntOrd"), QStringLiteral("acCliSolicPrestamo"),
    QStringLiteral("acCbteAEC"),             QStringLiteral("acTesoreria"),
    QStringLiteral("acAdminCbtesSolic"),     QStringLiteral("acCreditosUpd"),
    QStringLiteral("acProvFact"),            QStringLiteral("acProvReciboFiscal"),
    QStringLiteral("acProvReciboNoFiscal"),  QStringLiteral("acProvNDFinanciera"),
    QStringLiteral("acProvNCFinanciera"),    QStringLiteral("acProvCbteNFD"),
    QStringLiteral("acProvNotaCredDevol"),   QStringLiteral("acProvRemito"),
    QStringLiteral("acProvRemitoDif"),       QStringLiteral("acProvOrdenPago"),
    QStringLiteral("acProvCbtes"),           QStringLiteral("acProvCbteLiquidacion"),
    QStringLiteral("acArtStkCbtes"),         QStringLiteral("acStkInicial"),
    QStringLiteral("acStkAjuste"),           QStringLiteral("acStkRemitoInt"),
    QStringLiteral("acCbtesRet"),            QStringLiteral("acCbteAnulacion"),
    QStringLiteral("acCbteMigracion"),       QStringLiteral("acCbtesCbl"),
};

// The windows that move stock.
inline const QStringList Stock{QStringLiteral("acArtStkCbtes"), QStringLiteral("acStkInicial"),
                               QStringLiteral("acStkAjuste"), QStringLiteral("acStkRemitoInt"),
                               QStringLiteral("acProvRemito"), QStringLiteral("acProvRemitoDif"),
                               QStringLiteral("acCliRemito"), QStringLiteral("acCliFactura"),
                               QStringLiteral("acCliFacturaMostrador"), QStringLiteral("acProvFact")};

} // namespace WindowActions
