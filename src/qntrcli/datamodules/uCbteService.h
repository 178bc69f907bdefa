#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QString>

#include <functional>

class IAppServer;

// The numbered calls of rdmMDC that the voucher service makes.
enum TCbteServiceCall : int {
    csIsFeriado = 17,
    csGetPrcConfigIDs = 29,
    csGetCbteInfo = 39,
    csGetPcImprFiscalID = 47,
    csGetTalImprFiscalID = 50,
    csGetUsrPcDepIDs = 71,
    csGetCbteDefID = 81,
    csIsTasasActualizadas = 109,
};

// The counterparty of a voucher as callers pass it around.
struct TCbteDataRecord
{
    int BzoID = 0;
    int ID = 0;
    QString RzSoc;
    QString NomFantasia;
    int NroDoc = 0;
    QString Cuit;
    QString Codigo;
    int IvaClasifID = 0;
    int ImptoGanClasifID = 0;
    int ImptoSSClasifID = 0;
    int IbTipoID = 0;
    QString ConvMulti = QStringLiteral("N");
};

// Resets every field: kinds and ids 0, texts empty, CONV_MULTI "N".
void InitCbteData(TCbteDataRecord& Data);

// The key of a stored voucher, element by element of the server's reply.
struct TCbteKeyInfo
{
    int CbteDefID = 0;
    int BzoID = 0;
    int CbteTipoID = 0;
    int Extra = 0;
    int CbteID = 0;
    QString Text1;
    QString Text2;
    QString Text3;
};

// The voucher service: small questions to the server's voucher module that
// dialogs and data modules of every subsystem ask. It keeps nothing between
// calls; every call goes to the child module as it is at that moment.
class TCbteService
{
public:
    using ServerSource = std::function<IAppServer&()>;

    explicit TCbteService(ServerSource Server);

    bool IsFeriado(TDateTime Fecha);
    // Not Saturday, not Sunday, not a holiday.
    bool IsDiaHabilBancario(TDateTime Fecha);
    // The first bank business day on or after Fecha, then Count more.
    TDateTime AddDiasHabiles(TDateTime Fecha, int Count);
    // An array of ids, a single id, or Empty/Null when the process restricts nothing.
    Variant GetPrcFilterIds(int PrcID, int Kind);
    TCbteKeyInfo GetCbteKey(int CbteID);
    // -1: the computer is not registered; -2: it has no fiscal printer.
    int GetPcImprFiscalId(const QString& ComputerName);
    // <= 0: the book is not fiscal.
    int GetCbteImprFiscalId(int TalID);
    // The deposits of the session's user at this computer for a deposit profile.
    Variant GetPcUsrDepIds(int PerfilID);
    int GetCbteDefId(int CbteID);
    bool IsTasasActualizadas(int CbteID, TDateTime Fecha);

private:
    Variant call(int DispID, VariantArray Arguments);

    ServerSource m_server;
};

// The program's voucher service, made on first use and kept to exit; it
// reaches the server through the voucher data module.
TCbteService& GetCbteService();
