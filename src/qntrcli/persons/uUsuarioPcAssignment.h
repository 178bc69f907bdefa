#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class QFormLayout;
class QWidget;
class TClientDataSet;
class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;

// What the dialogs that assign an item to the user being edited share: the
// row is posted into one of his nested datasets (the user dialog saves it),
// with a computer (none for any) and a default flag.
class TdlgUsuarioPcAssignment : public TDataBaseDialog
{
    Q_OBJECT

public:
    TdlgUsuarioPcAssignment(TFBClientDataSet* Rows, const QString& SourceName, QWidget* owner = nullptr);

    TDataSource* const dsRows;
    TDataSource* const dsPcs;
    TDBLookupComboBox* cbPc = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    QFormLayout* Form() const { return m_form; }
    void FormCreate() override;
    // In insert mode, the item must not be the user's already.
    void CheckNotAssigned(const QString& KeyField, const Variant& Value, const QString& Message) const;
    // The computer's name and description of the row's PC_ID, or none.
    void CopyComputer();
    void AddComputer();
    void AddDefault(const QString& Caption);

private:
    TFBClientDataSet* m_rows;
    QFormLayout* m_form;
};
