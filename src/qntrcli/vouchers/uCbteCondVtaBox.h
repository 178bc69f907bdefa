#pragma once

class QWidget;
class TDataSource;
class TForm;
class TLookupComboBox;

// The sale or purchase condition box of a voucher header. Its shared list is
// held open from the dialog's preparation until the voucher is shown.
class TCbteCondVtaBox
{
public:
    // Creates dsCondVta and cbCondVta as components of dialog.
    TCbteCondVtaBox(TForm& dialog, QWidget* parent);
    TCbteCondVtaBox(const TCbteCondVtaBox&) = delete;
    TCbteCondVtaBox& operator=(const TCbteCondVtaBox&) = delete;
    ~TCbteCondVtaBox() { ReleaseList(); }

    TDataSource* Source() const { return m_source; }
    TLookupComboBox* Box() const { return m_box; }

    void HoldList();
    void ReleaseList();
    // A condition the definition fixes is shown and locked; below 0 the
    // clerk chooses, starting from none.
    void ShowCondVta(int CondVtaID);

private:
    TDataSource* m_source = nullptr;
    TLookupComboBox* m_box = nullptr;
    bool m_held = false;
};
