#pragma once

#include "common/DateTime.h"
#include "vcl/grid/GridCellStyle.h"
#include "vcl/grid/GridColumn.h"
#include "qntrcli/core/uAppToolsColors.h"

#include <QList>
#include <QString>

class TClientDataSet;

// The cell painters: a view's cell-style handler calls one to show the state
// of the row being drawn in the font of its cells (struck out when annulled or
// expired, bold when pending, coloured for balances and states). Each reads
// its fields from the row, which is the dataset's active record while the
// handler runs, and only fields that one of the view's Columns shows: a view
// without the column leaves the cell as it is. Empty numbers read as -1.
//
//   Grid->DataController()->SetCellStyle(
//       [Grid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
//           DrawCbteEstCell(Grid->Columns(), Row, Style, true, false);
//       });

using TGridColumns = QList<GridColumn>;

// CBTE_EST_ID 0 struck out, 9 struck out red, 14 bold grey; else bold when
// CheckReversed and FEC_REVER is set, and red for SALDO > 0 unless SkipBalance.
void DrawCbteEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, bool CheckReversed,
                     bool SkipBalance);
// Struck out when FEC_BAJA is set and not after Date.
void DrawFecBajaCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date);
// CTAMOV_EST_ID 4 bold, 0 struck out.
void DrawCtaMovEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// CTAMOV_EST_ID 4 red.
void DrawCtaMovEstRedCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Bold when MONTO_IMPUT > 0.
void DrawMontoImputCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Bold when IMP_IMPUT > 0, else grey when SALDO <= 0.
void DrawImpImputCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Struck out for CTA_EST_ID 2, or (ending there) for FEC_BAJA not after today;
// then red for SALDO < 0.
void DrawCtaCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Struck out when ACTIVO is "N".
void DrawActivoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// VAL_EST_ID 0 struck out, 2 bold, 3 blue, 4 or 5 green, 17 red.
void DrawValEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// VAL_EST_ID 0 struck out, 2 bold, 9 blue, 17 red.
void DrawValEstCell2(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Struck out for CTA_EST_ID 2.
void DrawCtaEstCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Bold for CBTEDEF_ID 49.
void DrawCbteDef49Cell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Bold when MONTO_IMPUT > 0; else, when the view has APLICA_COMPENSATORIO,
// grey when it is not "S" and CBTE_PARENT_VENC is after FecConsulta.
void DrawImputVencCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// REG_TIPO_ID 2 grey; else struck out when IS_ANULADO is "S".
void DrawRegTipoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Struck out when FEC_FIN is set and not after Date.
void DrawFecFinCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date);
// Struck out when the field is set and before Date.
void DrawDateFieldCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date,
                       const QString& FieldName);
// Grey for ART_CLASIF_ID 6, 9 or 15.
void DrawArtClasifCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Grey bold when BORRAR_ITEM is "S".
void DrawBorrarItemCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Struck out when Vigente is "N".
void DrawVigenteCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Grey bold for AUX_PRT_RELAC_ID 1.
void DrawAuxPrtRelacCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Grey bold for any ART_DTO_RGO_ID but 2.
void DrawArtDtoRgoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// The text in the colour named or numbered by COLOR (the usual colour when it is none).
void DrawColorCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Bold while FEC_LEIDO is empty (unread).
void DrawFecLeidoCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style);
// Grey bold when FEC_INI is after Date or FEC_FIN is set and before it.
void DrawPeriodCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date);
// Bold when FEC_INI is after Date (not started); else struck out when FEC_FIN
// is set and before it (ended).
void DrawVigenciaCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date);
// Grey bold when the field is "N".
void DrawFlagNCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, const QString& FieldName);
// Bold when the field is "S".
void DrawFlagSBoldCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style,
                       const QString& FieldName);
// The text in Color when the field is "S".
void DrawFlagSColorCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TColor Color,
                        const QString& FieldName);
// The background in the colour the field names (kept when it names none), bold.
void DrawColorBackCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style,
                       const QString& FieldName);
// Only when the view has CBTE_EST_ID and IsCliGenerico: bold for a generic
// client; then CBTE_EST_ID 0 struck out, 9 struck out red, 8 green, and 7
// grey when FEC_VENC is before Date.
void DrawCbteEstCliCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date);
// Struck out when FEC_BAJA is set and not after Date; red when IMPORTE <= 0.
void DrawFecBajaImporteCell(const TGridColumns& Columns, TClientDataSet& Row, GridCellStyle& Style, TDateTime Date);
