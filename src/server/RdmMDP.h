#pragma once

#include "server/ServerModule.h"

// Child module rdmMDP: persons and the roles they take (clients and
// members, providers, banks, companies, staff), accounts and images of an
// entity, person views; their providers are in persons/PersonsProviders.
//
// Its calls (the session id first in each):
//
//  3 GetPerIDByCuit     CUIT: PER_ID of the person with those digits, 0 for none
//  4 GetNextNroFza      next guarantee number, reserved
//  5 GetNextCodProv     next provider code (text), reserved
//  6 GetNextCodEmp      next company code (text), reserved
//  7 GetCliRzSoc        CLI_ID: the client's name
//  8 GetEmpRzSoc        EMP_ID: the company's name
// 10 GetNextCodCli      voucher book id, CLI_TIPO_ID: next client code of that book and type, reserved
// 11 SetCtasTasaInt     TASA_INT_ID, array of CTA_ID: accounts changed
// 12 IsPerInServicios   PER_ID: True when a client service names the person
// 13 FindAfiByGrpFliar  PER_ID, by family group, current only: array of ids, Null for none
// 14 GetLastProvID      PROV_ID of the provider this session inserted last, 0 for none
// 15 AddArtProv         ART_ID, PROV_ID: assigns the article to the provider
// 16 GetPerRzSoc        PER_ID: the person's name
// 20 IsCliServLiquidado CLI_SERV_ID: True when a service liquidation line refers to the service
// 24 GetPerViewData     SQL_TEXT, BZO_ID, ID, date: packet of a stored view panel's rows
// 25 ExistsCuit         kind, PER_ID, CUIT: True when another person of the kind has it
// 26 AddSyncQueue       table, id, operation, kind: queues the row for synchronisation
// 27 GetCliIDByClave    key name, key value: CLI_ID of the member, -1 for none
class RdmMDP : public ServerModule
{
public:
    RdmMDP();

private:
    void declareRights();
};
