#pragma once

#include <QString>

// The one line a client's dialogs show beside the client ("CUIT: ...  Dom.:
// ...  Tel.: ...") and its hint of one line per datum, read from the
// client's row and its person's default address.
struct TClienteDatos
{
    QString Text;
    QString Hint;
    // The kind of the client's person (1 legal, 2 natural).
    int PerTipoID = 0;
};

TClienteDatos GetClienteDatos(int CliID, int PerID);
