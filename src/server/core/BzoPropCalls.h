#pragma once

class ServerModule;

// rdmMDO's calls over business-object properties:
//  3 GetBzoPropValue   kind, property id, object id, flag: the object's value
//                      as text; without one, the property's default when the
//                      flag is set and an empty text when it is clear
//  4 GetBzoPropValues  kind, object id: a packet of the object's own values
//                      (PROP_NAME, VALOR), by name
// Kind 6 reads the values of voucher definitions, every other kind the
// values of its objects.
void AddBzoPropCalls(ServerModule& module);
