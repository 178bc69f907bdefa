#pragma once

#include "qntrcli/core/uValoresFrameServices.h"

class QWidget;

// A values frame under Parent, held through the handle the voucher dialogs
// below the treasury know. The frame owns the handle.
IValoresFrame* NewValoresFrameHandle(QWidget* Parent);
