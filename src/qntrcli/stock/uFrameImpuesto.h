#pragma once

#include "common/Currency.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

#include <functional>

// The tax picker of the article's tax dialog: the tax id typed (whole
// numbers only) or picked, and its name.
class TFrmImpuesto : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TFrmImpuesto(QWidget* parent = nullptr);

    int ImptoID() const { return m_imptoID; }
    Currency Alicuota() const { return m_alicuota; }
    Currency MontoImpto() const { return m_montoImpto; }
    QString Impuesto() const { return m_impuesto; }
    // The tax was picked from the tax list and its class hangs under class 2
    // (a perception); false for a tax typed by its id.
    bool ClasifParent2() const { return m_clasifParent2; }

    // Fetches the tax unless it is the one loaded; OnChange follows.
    void SetImptoID(int ID);
    // Takes the tax of MDO.tbImpuesto's current row; OnLoad follows.
    void LoadFromMDO();
    // Runs the tax picker; true when a tax was chosen.
    bool SelectImpto();
    void SetDisabled(bool Value) { SetReadOnly(Value); }

    std::function<void(TFrmImpuesto& Sender)> OnLoad;

    TLabel* lbImpuesto() const { return PickerLabel(); }
    TButtonEdit* edImptoID() const { return CodeEdit(); }
    TButtonEdit* edImpuesto() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_imptoID > 0; }
    QString LoadedCode() const override;

private:
    // Fetches the id and loads it when found; the dataset closes.
    void fetch(int ID);

    int m_imptoID = -1;
    Currency m_alicuota;
    Currency m_montoImpto;
    QString m_impuesto;
    bool m_clasifParent2 = false;
};
