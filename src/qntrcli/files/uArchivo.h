#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class GridTableView;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TOrderCol;

// "Archivo": a configurable text-file format with its ordered sections,
// saved together. A format needs at least one section.
class TdlgArchivo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArchivo(QWidget* owner = nullptr);
    ~TdlgArchivo() override;

    TDataSource* const dsArchivo;
    TDataSource* const dsArchSec;
    TDataSource* const dsArchTipos;
    TDBTextEdit* edDescripcion = nullptr;
    TDBLookupComboBox* cbFormato = nullptr;
    TDBCheckBox* chkActivo = nullptr;
    TDBMemo* mmNota = nullptr;
    GridTableView* tvSecciones = nullptr;
    TAction* const acInsSec;
    TAction* const acEditSec;
    TAction* const acDelSec;
    TAction* const acSubir;
    TAction* const acBajar;

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void AfterShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    bool editable() const;
    void runSection(TDataDialogMode mode);
    void deleteSection();
    void move(bool up);
    // A nested row's post posts the format too; the clerk goes on editing it.
    void backToEditing();

    std::unique_ptr<TOrderCol> m_orden;
};

int InsertArchivo();
int EditArchivo(int ArchID);
