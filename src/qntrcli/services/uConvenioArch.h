#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TComboBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Archivos": a file definition of the agreement, as its input or its
// output file. Posts into the agreement's list.
class TdlgConvenioArch : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvenioArch(QWidget* owner = nullptr);

    TDataSource* const dsConvArch;
    TDataSource* const dsArchivos;
    TDBLookupComboBox* cbArchivo = nullptr;
    TComboBox* cbClasif = nullptr;
    TDBTextEdit* edArchName = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
};
