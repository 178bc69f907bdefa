/*
 * Sets up a frame's grid with the CblBzo columns, through a free function that other grids can
 * call too, and opens TdlgCblBzo to insert or edit on the frame's own data set, reporting true
 * only when the dialog ends with mrOk.
 */
#include "qntrcli/accounting/uFrameBzoCbl.h"

#include "qntrcli/accounting/uCblBzo.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

void AddCblBzoColumns(GridTableView& Grid)
{
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"CBL_OPERACION", "Operación"},
             {"CBL_DSCR", "Cuenta contable"},
             {"CBL_CODCTA", "Código"},
             {"CBL_COD", "Cod. Int."},
             {"VAL_TIPO", "Tipo de valor"},
             {"OBJ_DESCRIPCION", "Entidad"},
             {"CBL_GRUPO_DSCR", "Grupo cuenta"},
             {"CBL_DEVENG_TIPO", "Tipo Deveng."},
             {"CBL_PLAN", "Plan de cuenta"},
             {"CBL_BZO_FIELD_DSCR", "Campo Importe"},
             {"CBL_MOVOPERACION", "Movimiento"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        // Captions carry accented letters and need UTF-8; the field names are plain ASCII.
        column.caption = QString::fromUtf8(caption);
        Grid.AddColumn(column);
    }
}

TfrmBzoCbl::TfrmBzoCbl(QWidget* parent)
    : TfrmData(parent)
{
    AddCblBzoColumns(*grdData());
}

bool TfrmBzoCbl::InsertData()
{
    TFBClientDataSet* rows = GetDataSet();
    // Without a data set the dialog never opens and the result is false.
    return rows && TdlgCblBzo::Run(*rows, false, dmInsert, m_bzoID, m_id, m_caption) == mrOk;
}

bool TfrmBzoCbl::EditData()
{
    if (IsDataEmpty())
        return false;
    return TdlgCblBzo::Run(*GetDataSet(), false, dmEdit, m_bzoID, m_id, m_caption) == mrOk;
}

#include "moc_uFrameBzoCbl.cpp"
