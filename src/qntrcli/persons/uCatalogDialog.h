#pragma once

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/persons/uCatalogMembers.h"

#include <QHash>
#include <QString>

class QFormLayout;
class TDataSource;
class TFBClientDataSet;

// The record dialog every simple catalog shares: one editor per field of
// its member, bound to the member's one-row dataset, which it saves to the
// server on OK.
class TdlgCatalog : public TDataBaseDialog
{
    Q_OBJECT

public:
    TdlgCatalog(QWidget* owner, const TCatalogMember& Member);

    const TCatalogMember& Member() const { return m_member; }
    // The editor of a field; nullptr when the dialog has none.
    QWidget* Editor(const QString& FieldName) const { return m_editors.value(FieldName); }

    TDataSource* const dsRecord;

protected:
    void FormCreate() override;
    void BeforeShow() override;

private:
    void addEditor(const TCatalogField& Field);

    const TCatalogMember& m_member;
    QFormLayout* m_layout = nullptr;
    QHash<QString, QWidget*> m_editors;
};

// The member's insert, edit and view routines: each loads the one-row
// dataset by key (-1 for a new row), runs the dialog in its mode and closes
// the dataset again, also when the dialog raised. An edit confirmed with OK
// re-reads the list's current row (the whole list for some members).
void InsertCatalogRecord(const TCatalogMember& Member);
void EditCatalogRecord(const TCatalogMember& Member, TFBClientDataSet& List);
void ViewCatalogRecord(const TCatalogMember& Member, TFBClientDataSet& List);
