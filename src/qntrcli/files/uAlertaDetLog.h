#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QStringList>

class GridTableView;
class QCheckBox;
class QLabel;
class QWidget;
class TClientDataSet;
class TDBMemo;
class TDataSource;

// "Detalle de alerta - <fecha>": one execution of an alert for its user
// (TMDG.tbAlertaDet, opened by the caller): its stored result decoded into a
// grid, the user's note, and the mark that it was read, which stays.
//
// The result text: lines split at CR, LF or CR LF; the first is the header,
// entries "name;Type;size" joined by "#" (type names compared with case, an
// unknown one or "Unknown" a string of 255, "Currency" a BCD, every BCD of
// precision 18, a missing or bad size 0); each further line a row of values
// joined by "#", an empty one NULL, the others converted with the
// workstation's settings. A line with another number of values than the
// header has columns is left out and named by its number; the server never
// writes one (it blanks "#", CR and LF inside a value).
class TdlgAlertaDetLog : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAlertaDetLog(QWidget* owner = nullptr);
    ~TdlgAlertaDetLog() override;

    // The data packet of the decoded rows; Unassigned for an empty result (no
    // columns). Refused gets one message per line left out. A value its
    // column cannot take raises the data layer's conversion error.
    static Variant ResultToDataPacket(const QString& Result, QStringList* Refused = nullptr);

    TDataSource* const dsAlertaDet;
    TClientDataSet* const tbResult;
    TDataSource* const dsResult;
    QLabel* lbDescripcion = nullptr;
    GridTableView* tvResult = nullptr;
    TDBMemo* mmNota = nullptr;
    QCheckBox* chkLeido = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void showResult();
};
