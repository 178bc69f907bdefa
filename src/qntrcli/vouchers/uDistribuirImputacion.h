#pragma once

class TFBClientDataSet;

// Tells an imputed payment (MONTO_IMPUT) apart into the surcharge, expenses,
// interest and capital of its instalment (IMP_RGO, IMP_GASTO, IMP_INT,
// IMP_CAP), from the current row to the last; afterwards the four parts of
// every row add up to MONTO_IMPUT.
void DistribuirImputacion(TFBClientDataSet& DataSet);

// Installs DistribuirImputacion as the client's payment split.
void RegisterDistribuirImputacion();
