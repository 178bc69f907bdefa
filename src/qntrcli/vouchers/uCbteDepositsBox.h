#pragma once

class QWidget;
class TDataSource;
class TForm;
class TLookupComboBox;

// The deposit box of a voucher header: the deposits of the user at this
// computer for a profile, the default one chosen, and fixed when it is the
// only one. The shared list is closed when the voucher is done with it.
class TCbteDepositsBox
{
public:
    // Creates dsPcUsrDepositos and cbDepositos as components of dialog.
    TCbteDepositsBox(TForm& dialog, QWidget* parent);
    TCbteDepositsBox(const TCbteDepositsBox&) = delete;
    TCbteDepositsBox& operator=(const TCbteDepositsBox&) = delete;
    ~TCbteDepositsBox() { Close(); }

    TDataSource* Source() const { return m_source; }
    TLookupComboBox* Box() const { return m_box; }

    void Open(int PerfilID);
    void Close();

private:
    TDataSource* m_source = nullptr;
    TLookupComboBox* m_box = nullptr;
    bool m_open = false;
};
