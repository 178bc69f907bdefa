#pragma once

#include "vcl/grid/GridCellStyle.h"

#include <QObject>

class GridTableView;

// The grid styles the whole program shares: rejected cheques, disabled grids,
// and the background and content colours the system parameters choose.
class TDMStyles : public QObject
{
    Q_OBJECT

public:
    explicit TDMStyles(QObject* owner = nullptr);

    // Red, struck out.
    GridCellStyle cxStyleChqRechazado;
    // Button-face background, window-text colour, italic.
    GridCellStyle cxStyleGridDisabled;
    // Background colour from the parameter "StyleGridBackground".
    GridCellStyle cxStyleGridBackground;
    // Background colour from the parameter "StyleGridContent".
    GridCellStyle cxStyleGridContent;

    // The two colour parameters of the open session; an empty one leaves its
    // style alone, one that names no colour gives the grid's own colour.
    void ApplyParamColors();
};

// The one instance, made (owned by the application) on first use: it takes
// the colours of the session open at that moment.
TDMStyles* DMStyles();

// The main grids of the voucher dialogs: the background and content styles
// the system parameters choose.
void ApplyGridStyles(GridTableView& Grid);
