#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The cost-concept picker of the article's cost dialog: its code, typed or
// picked, and its description.
class TfrmCosto : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmCosto(QWidget* parent = nullptr);

    int CostoID() const { return m_costoID; }
    QString CodCosto() const { return m_codCosto; }
    QString CostoDscr() const { return m_costoDscr; }

    void Clear();
    void PutFocus();
    // Takes the concept of MDO.tbCostos' current row.
    void LoadFromMDO();
    // Fetches the concept unless it is the one loaded; fires nothing.
    void SetCostoID(int ID);
    // Runs the cost picker; true when a concept was chosen.
    bool SelectCosto();

    TLabel* lbCosto() const { return PickerLabel(); }
    TButtonEdit* edCodCosto() const { return CodeEdit(); }
    TButtonEdit* edDescripcion() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_costoID > 0; }
    QString LoadedCode() const override { return m_codCosto; }

private:
    void fetchById(int ID);

    int m_costoID = -1;
    QString m_codCosto;
    QString m_costoDscr;
};
