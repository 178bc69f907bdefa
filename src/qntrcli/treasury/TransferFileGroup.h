#pragma once

#include <QObject>

#include <functional>

class GridTableView;
class TAction;
class TCustomBrowser;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TfrmCuenta;

// "Archivo Transferencias", the side-panel group the transfers browser and
// the cashier share: a bank account (the user's at this computer to begin
// with), a period and one of the account's transfer files; "Generar" writes
// the bank's file through the file engine, which logs it on the server.
class TTransferFileGroup : public QObject
{
    Q_OBJECT

public:
    // Creates the group's components on Window and its group in the side panel.
    explicit TTransferFileGroup(TCustomBrowser& Window);

    // The user's bank account, the working date, the account's files.
    void Init();
    // The account's transfer files; exactly one is chosen at once.
    void LoadFiles();
    // True when the file was saved and logged.
    bool Generar();
    void Close();

    TfrmCuenta* frmCtaBanco = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    TFBClientDataSet* tbArchivos = nullptr;
    TDataSource* dsArchivos = nullptr;
    TLookupComboBox* cbArchivos = nullptr;
    TAction* acGenFile = nullptr;
    // After a file was saved and logged.
    std::function<void()> OnGenerated;
};

// "Exportable": the selected transfers of View that were exported go in the
// next bank file again ("No ha seleccionado ningún registro." without a
// selection). True when the server made them exportable; false, with no
// call, when none of the selected was exported.
bool SetSelectedTransfersExportable(GridTableView* View);
