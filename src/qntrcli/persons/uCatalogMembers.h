#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <utility>

class TFBClientDataSet;

// How a catalog's dialog edits one field.
enum class TCatalogEditor { Text, Memo, Check, Date, Integer, Lookup };

struct TCatalogField
{
    QString Name;
    QString Label;
    TCatalogEditor Editor = TCatalogEditor::Text;
    // Texts: their length in characters.
    int Size = 0;
    QString Hint;
    // Lookup: the list of the lookup module (by its dataset name), its key and the field it shows.
    QString LookupList;
    QString LookupKey;
    QString LookupField;
};

// A field edited by Editor under Label.
inline TCatalogField CatalogField(const QString& Name, const QString& Label, TCatalogEditor Editor, int Size = 0)
{
    TCatalogField field;
    field.Name = Name;
    field.Label = Label;
    field.Editor = Editor;
    field.Size = Size;
    return field;
}

struct TCatalogColumn
{
    QString Field;
    QString Caption;
    // A yes/no column shown as a check box.
    bool Check = false;
    bool Visible = true;
};

// One of the simple catalogs kept through the shared browser and record
// dialog: its window, list, one-row dataset, fields and columns, and the few
// rules of its own.
struct TCatalogMember
{
    QString Action;    // the main-menu action ("acPaises")
    QString Browser;   // the browser's component name ("wndPaises")
    QString Caption;
    QString Module;    // the server module of its list ("rdmMDG")
    QString ListProvider;
    QString List;      // the list dataset's component name ("tbPaises")
    QString Dialog;    // the dialog's component name ("dlgPais")
    QString DialogCaption;
    QString Key;
    // Parameters the list is always opened with.
    QList<std::pair<QString, int>> ListParams;
    // The data module's one-row dataset, read by the key parameter.
    std::function<TFBClientDataSet*()> Record;
    QList<TCatalogField> Fields;
    QList<TCatalogColumn> Columns;
    // Cards: an edit fetches the whole list again, not only its row.
    bool RefreshAllAfterEdit = false;
    // Rows whose field holds "N" are drawn struck out.
    QString StrikeOutInactive;
    // Keys whose ACTIVO box the dialog never enables in edit or view mode.
    QList<int> LockedActive;
    // Runs a dialog of its own in a mode instead of the shared one; returns the modal result.
    std::function<int(const TCatalogMember& Member, int Mode)> RunDialog;
};

const QList<TCatalogMember>& CatalogMembers();
// The member opened by a main-menu action or shown by a browser; nullptr for none.
const TCatalogMember* FindCatalogMember(const QString& ActionOrBrowser);
