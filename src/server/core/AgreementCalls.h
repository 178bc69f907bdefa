#pragma once

class ServerModule;

// rdmMDO's calls over agreements:
// 11 GetConvGrillaID  CONV_ID: the agreement's active instalment grid, -1 for none
void AddAgreementCalls(ServerModule& module);

// rdmMDG's, which answer whether a row of an agreement's lists is in use:
// 11 IsConvCodigoUsado  CONV_ID, CONV_COD_ID: some member carries the code
// 13 IsConvCategUsada   CONV_ID, CONV_CATEG_ID: some member is in the category
void AddAgreementUseCalls(ServerModule& module);

// rdmMDC 44 IsConvenioUsado  BZO_ID, CONV_ID: vouchers were booked through the
// agreement (client and provider agreements; a bank's never is)
void AddAgreementMovementCall(ServerModule& module);
