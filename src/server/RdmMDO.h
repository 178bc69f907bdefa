#pragma once

#include "server/ServerModule.h"

// Child module rdmMDO: one object, or a short list, by its key or its code,
// for the client's pickers and voucher dialogs.
//
// Its calls (the session id first in each):
//
//  3 GetBzoPropValue   kind, property id, object id, flag: the object's value as
//                      text; without one, the property's default (VALOR_DEFECTO)
//                      when the flag is set, an empty text when it is clear
//  4 GetBzoPropValues  kind, object id: packet of the object's PROP_NAME, VALOR rows
//  5 CheckValCode      VAL_ID, code: Boolean
//  6 CheckValCodeEdit  VAL_ID, code: Boolean
// 11 GetConvGrillaID   CONV_ID: the agreement's active instalment grid, -1 for none
//
// Kind 6 (voucher definitions) keeps its values apart from the other kinds'.
class RdmMDO : public ServerModule
{
public:
    RdmMDO();
};
