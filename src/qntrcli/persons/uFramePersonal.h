#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The staff picker: a file number ("Legajo") with an ellipsis that opens the
// staff selector, and the name beside it (also its hint). The voucher that
// embeds it gives the label its own text. PersonalID is -1 when none.
class TfrmPersonal : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmPersonal(QWidget* parent = nullptr);

    int PersonalID() const { return m_personalID; }
    int Legajo() const { return m_legajo; }

    void SetPersonalID(int ID);
    // Takes the staff member from TMDO.tbPersonal's current row.
    void LoadPersonal();
    // Runs the selector; true when a member was chosen.
    bool SelectPersonal();
    void Clear();

    TLabel* lbPersonal() const { return PickerLabel(); }
    TButtonEdit* edLegajo() const { return CodeEdit(); }
    TButtonEdit* edRzSoc() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_personalID > 0; }
    QString LoadedCode() const override;

private:
    void showName(const QString& Name);
    // Opens the member by id, loads it when found and closes it again.
    void loadById(int ID);

    int m_personalID = -1;
    int m_legajo = -1;
};
