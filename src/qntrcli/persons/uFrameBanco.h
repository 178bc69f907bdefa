#pragma once

#include "vcl/Frame.h"

#include <QString>

#include <functional>

class QEvent;
class TButtonEdit;
class TLabel;
class TTextEdit;

// The bank picker: a bank-and-branch code with an ellipsis that opens the
// selector, and its name beside it. Enter looks the typed code up and opens
// the selector when no single branch has it.
class TfrmBanco : public TFrame
{
    Q_OBJECT

public:
    using ChangeEvent = std::function<void(QObject* Sender, bool Found)>;

    explicit TfrmBanco(QWidget* parent = nullptr);

    int BcoID() const { return m_bcoID; }
    int PerID() const { return m_perID; }
    QString CodBco() const { return m_codBco; }
    QString RzSoc() const { return m_rzSoc; }
    QString NomSuc() const { return m_nomSuc; }
    QString NroSuc() const { return m_nroSuc; }
    QString Nombre() const { return m_nombre; }
    bool AllowEdit() const { return m_allowEdit; }
    // Passed to the selector: it then offers new and edit of banks.
    void SetAllowEdit(bool Value) { m_allowEdit = Value; }

    void SetBcoID(int ID);
    // Takes the bank from TMDO.tbBanco's current row.
    void LoadBanco();
    // Runs the selector; true when a bank was chosen.
    bool SelectBanco();
    void Clear();
    void FocusEdit();
    // Enter in the code edit, as the clerk presses it.
    void LookUpTypedCode();

    ChangeEvent OnChange;

    TLabel* const lbBanco;
    TButtonEdit* const edCodBco;
    TTextEdit* const edBanco;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fireChange();
    // Opens the bank by id, loads it when found and closes it again.
    void loadById(int ID);

    int m_bcoID = -1;
    int m_perID = -1;
    QString m_codBco;
    QString m_rzSoc;
    QString m_nomSuc;
    QString m_nroSuc;
    QString m_nombre;
    bool m_allowEdit = true;
};
