#pragma once

class TCbteDef;
class TClientDataSet;

// The date rules a voucher's dialogs share: the voucher dialog before it
// saves and the header edit before it corrects. Each raises the business
// error with its text; a dataset without the field passes.

// A definition with CTRL_FECHA "S": the field CTRL_FEC_FIELD names must lie
// in one of the definition's date-control periods.
void CheckCbtePeriodoValido(const TCbteDef* CbteDef, const TClientDataSet& DataSet);
// FEC_VENC not before FEC_EMISION, and FEC_VENC2 not before FEC_VENC; a Null
// FEC_VENC skips both.
void CheckCbteFechasVenc(const TClientDataSet& DataSet);
