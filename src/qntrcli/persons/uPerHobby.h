#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Hobby": one row of the person's hobbies, posted into the person
// dialog's dataset; the person dialog saves it with the person.
class TdlgPerHobby : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerHobby(QWidget* owner = nullptr);

    TDataSource* const dsPerHobby;
    TDBLookupComboBox* cbHobby = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
