/*
 * Gives the rental settlement dialogs their grid layout, delete question, sum and notice of posted
 * lines. A TPostWatch takes over the dataset's AfterPost handler from Attach until Release clears
 * it. While a Suspend object lives, posts pass without running the callback, and its counter lets
 * such objects nest.
 */
#include "qntrcli/services/RentSettlementLines.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace RentSettlementLines {

void SetUpGrid(GridTableView& Grid)
{
    using LiqDialogParts::Column;
    GridColumn amount = Column("IMPORTE", QStringLiteral("Importe neto"), true, TcxSummaryKind::skSum);
    amount.editable = true;
    QList<GridColumn> columns{
        Column("RZ_SOC", QStringLiteral("Razón Social")),
        Column("RZ_SOC_FAC", QStringLiteral("Inquilino")),
        Column("Dom", QStringLiteral("Domicilio inmueble")),
        Column("LOCALIDAD", QStringLiteral("Localidad")),
        Column("COD_ART", QStringLiteral("Código")),
        Column("TEXTO", QStringLiteral("Texto"), true, TcxSummaryKind::skCount),
        Column("DIAS_VIGENCIA", QStringLiteral("Días")),
        amount,
    };
    for (const char* hidden : {"CUIT", "COD_IVA", "IVA_CLASIF", "INMUEBLE_TIPO", "INMUEBLE_DESCRIPCION", "USO",
                               "PARTIDA_DPTO", "PARTIDA_NRO", "SUPERFICIE", "FEC_INI", "FEC_FIN", "NOTA"})
        columns.append(Column(hidden, QString(), false));
    Grid.SetColumns(columns);
    Grid.SetFooterVisible(true);
    Grid.SetMultiSelect(true);
}

bool ConfirmDelete()
{
    return AskWarning(QStringLiteral("Se eliminará el registro seleccionado.\r\nUna vez guardada la liquidación no podrá "
                                     "volver a incluir este concepto en la misma.\r\n¿Desea proceder con la "
                                     "eliminación?"))
           == mrYes;
}

// A closed dataset gives zero and is not summed.
Currency Total(TFBClientDataSet& Lines) { return Lines.Active() ? Lines.SumField(QStringLiteral("IMPORTE")) : Currency(); }

void TPostWatch::Attach(TClientDataSet& Lines, std::function<void()> Changed)
{
    // Lets go of the dataset watched before, so that a second Attach leaves no handler behind on
    // the old one.
    Release();
    m_lines = &Lines;
    // The handler keeps this watch's address and Release writes through m_lines, so the dataset
    // must still exist when the watch is released or destroyed.
    Lines.AfterPost = [this, Changed](TClientDataSet&) {
        if (!Suspended())
            Changed();
    };
}

void TPostWatch::Release()
{
    if (m_lines)
        m_lines->AfterPost = nullptr;
    m_lines = nullptr;
}

} // namespace RentSettlementLines
