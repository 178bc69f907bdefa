#pragma once

#include "common/Variant.h"

#include <functional>

class IAppServer;

// The numbered calls of rdmMDB that the accounting service makes.
enum TCblServiceCall : int {
    cbGetCblEjerID = 4,
    cbGetNextCblModelNro = 6,
    cbGetDefaultCblPlanID = 33,
};

// Which fiscal year GetCurrentCblEjerID asks for.
enum TCblEjerKind : int {
    ceOpen = 1,    // the other year whose entries may still be edited
    ceCurrent = 2, // the year proposed for new entries and windows
};

// The accounting service: the client's entry to the numbered calls of the
// server's accounting module. It keeps nothing between calls; every call
// goes to the child module as the accounting data module gives it then.
class TCblService
{
public:
    using ServerSource = std::function<IAppServer&()>;

    explicit TCblService(ServerSource Server);

    // The fiscal year of that kind; -1 when there is none.
    int GetCurrentCblEjerID(int Kind);
    int GetNextNroModelo();
    // The chart plan proposed for a new fiscal year; 0 or less for none.
    int GetDefaultCblPlanID();

private:
    Variant call(int DispID, VariantArray Arguments);

    ServerSource m_server;
};

// The program's accounting service, made on first use and kept to exit; it
// reaches the server through the accounting data module.
TCblService& CblService();
