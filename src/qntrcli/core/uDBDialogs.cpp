#include "qntrcli/core/uDBDialogs.h"

#include "vcl/grid/GridTableView.h"
#include "vcl/MessageBoxes.h"
#include "vcl/MessageDialogs.h"
#include "midas/Params.h"
#include "vcl/ModalResult.h"
#include "midas/ReconcileErrors.h"

namespace DBDialogsUnit {

// Applies the deletions made since savePoint. When the server refuses the
// whole apply (it rolled everything back), the deleted rows come back, so the
// grid shows what the database holds and nothing is left pending that a
// refresh would ask to save or cancel.
void applyDeletions(TClientDataSet& DataSet, int savePoint)
{
    try {
        CheckApplyUpdates(DataSet, 0, true);
    } catch (...) {
        // Rejected rows were already cancelled; what stays pending is what the server never took.
        if (DataSet.SavePoint() > savePoint)
            DataSet.SetSavePoint(savePoint);
        throw;
    }
}

} // namespace DBDialogsUnit

using DBDialogsUnit::applyDeletions;

QString DeleteConfirmText(int RowCount)
{
    const QString tail = QStringLiteral("Esta operación no se puede deshacer.\r\r\n¿Desea proceder con la eliminación?");
    if (RowCount == 1)
        return QStringLiteral("Se eliminará el registro seleccionado.\r\n%1").arg(tail);
    return QStringLiteral("Se eliminarán todos los registros seleccionados.\r\n%1").arg(tail);
}

void DeleteSelectedConfirm(TClientDataSet& DataSet, const QList<TBookmark>& Selected)
{
    if (Selected.isEmpty() || AskWarning(DeleteConfirmText(int(Selected.size()))) != mrYes)
        return;
    DataSet.DisableControls();
    const int beforeDeleting = DataSet.SavePoint();
    try {
        for (const TBookmark& row : Selected) {
            // A row a refresh or another delete took away is no longer there to delete.
            if (!DataSet.BookmarkValid(row))
                continue;
            DataSet.GotoBookmark(row);
            DataSet.Delete();
        }
    } catch (...) {
        // The rows already taken out come back (and only they: other pending
        // changes of the dataset stay); nothing was sent.
        DataSet.SetSavePoint(beforeDeleting);
        DataSet.EnableControls();
        throw;
    }
    DataSet.EnableControls();
    applyDeletions(DataSet, beforeDeleting);
}

void DeleteSelectedConfirm(GridTableView& Grid)
{
    if (TClientDataSet* dataSet = Grid.DataSet())
        DeleteSelectedConfirm(*dataSet, Grid.SelectedBookmarks());
}

bool ConfirmCancelChanges(const QString& What)
{
    const QString text = QStringLiteral("El registro de %1 ha cambiado.\r\nSi cancela se perderán todos los "
                                        "cambios realizados.\r\r\n¿CANCELA LAS MODIFICACIONES?")
                             .arg(What);
    return MessageBoxes().Show(text, QStringLiteral("Confirmar"), TMsgDlgType::mtWarning, TMsgDlgButtons::mbYesNo)
           == mrYes;
}

bool DeleteRecordConfirm(TClientDataSet& DataSet, bool Apply, bool Ask)
{
    if (Ask && AskWarning(DeleteConfirmText(1)) != mrYes)
        return false;
    const int beforeDeleting = DataSet.SavePoint();
    DataSet.Delete();
    if (Apply)
        applyDeletions(DataSet, beforeDeleting);
    return true;
}

void DeleteByParamConfirm(TClientDataSet& DataSet, const QString& ParamName, const Variant& Value,
                          TClientDataSet* Other)
{
    DataSet.Close();
    try {
        DataSet.Params().ParamByName(ParamName).SetValue(Value);
        DataSet.Open();
        // Nothing selected: nothing to ask about.
        if (!DataSet.IsEmpty() && AskWarning(DeleteConfirmText(1)) == mrYes) {
            const int beforeDeleting = DataSet.SavePoint();
            DataSet.Delete();
            applyDeletions(DataSet, beforeDeleting);
            if (Other)
                Other->Refresh();
        }
    } catch (...) {
        DataSet.Close();
        throw;
    }
    DataSet.Close();
}
