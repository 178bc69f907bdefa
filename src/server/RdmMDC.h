#pragma once

#include "server/ServerModule.h"

// Child module rdmMDC: vouchers, receipts and cash vouchers with their
// companions, their books and numbering, and the pricing of their lines.
class RdmMDC : public ServerModule
{
public:
    RdmMDC();
};
