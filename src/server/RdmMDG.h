#pragma once

#include "server/ServerModule.h"

#include <QList>

// Child module rdmMDG: the general catalogs one record at a time, the
// record sets and their members, and the numbers new catalog rows take.
//
// Its calls (the session id first in each):
//
//  1 GetNextConvNro           reserves the next agreement number
//  2 GetNextNroChequera       reserves the next cheque-book number
//  3 GetAlertaDet             ALERTA_ID: packet of the alert's detail query run now,
//                             read-only, its :USR_ID (if named) the session user
//  4 GetConjuntoElementos     CONJ_ID: packet of the set's query, its "?" bound to CONJ_ID
//  5 AddConjuntoElementos     CONJ_ID, keys: how many were not members yet
//  6 DeleteConjuntoElementos  CONJ_ID, keys: nothing
//  7 HasConjuntoElementos     CONJ_ID: whether the set has members
//  8 GetConjuntoSqlDefault    table name: the default query, for tables in TABLAS only
//  9 GetNextNroGtia           reserves the next rental guarantee number
// 10 CheckInmuebleUnidadDisp  INMUEBLE_UNIDAD_ID, ALQUILER_ID, FEC_INI, FEC_FIN: false when
//                             another contract has the unit on a day of the period or the
//                             unit is removed by its end
// 12 IsPlanUsado              PLAN_ID: whether a client has the category, now or in its history
// 15 CompressBzoDoc           DOC_FILE_ID: stores the document bzip2-compressed, IS_COMPRESSED "S"
// 16 DeleteBzoDocFile         DOC_FILE_ID: removes the stored document, when the user
//                             reaches a window of what it hangs from
// 17 GetNextNroSuc            reserves the next branch number
// 18 GetUsrSucID              USR_ID (ignored): the session user's default branch, -1 for none
// 21 CreateCbteLiqFiltro      values, USR_ID (ignored), agreement text: the id of the
//                             session user's stored selection
// 22 DeleteCbteLiqFiltro      selection id: removes it when it is the session user's
//
// A reserved number is taken from its counter in a transaction of its own
// and is never given twice; a dialog cancelled after taking one leaves a
// gap.
class RdmMDG : public ServerModule
{
public:
    RdmMDG();

private:
    void declareCalls();
    void declareRights();

    static Variant GetAlertaDet(CallContext& context);
    static Variant GetConjuntoElementos(CallContext& context);
    static Variant AddConjuntoElementos(CallContext& context);
    static Variant DeleteConjuntoElementos(CallContext& context);
    static Variant HasConjuntoElementos(CallContext& context);
    static Variant GetConjuntoSqlDefault(CallContext& context);
    static Variant CompressBzoDoc(CallContext& context);
    static Variant DeleteBzoDocFile(CallContext& context);
    static Variant GetUsrSucID(CallContext& context);
    static Variant CreateCbteLiqFiltro(CallContext& context);
    static Variant DeleteCbteLiqFiltro(CallContext& context);
};
