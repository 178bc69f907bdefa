#pragma once

#include <QString>

// Opens the account list of one owner (the persons module's account rows) and
// runs the account dialog on it. Inside an entity dialog the rows are only
// edited in memory (ApplyChanges false); the cash-box list saves at once.
class TCuentaDataManager
{
public:
    int ID = 0;
    int CtaTipoRaiz = 0;
    int BzoID = 0;
    QString CtaNombre;
    QString NroCtaPrefijo;
    // Restricts the list to one account when above 0.
    int CtaIDFilter = 0;
    bool ApplyChanges = false;
    bool PrintButton = false;

    void Open();
    void Close();
    void ViewCta();
    // True when the dialog closed with OK.
    bool InsertCta();
    bool EditCta();
    bool DeleteCta();

private:
    int run(int Mode, bool Apply);
};
