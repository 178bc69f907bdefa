#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

#include <functional>
#include <memory>

class QLineEdit;
class QToolButton;
class QWidget;
class TAction;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TReport;

// "Plantilla": a report template's name and note, and the designer on its
// stored definition. The designer works on the dialog's own copy; the blob
// changes only when the dialog is saved.
class TdlgRepTpl : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRepTpl(QWidget* owner = nullptr);
    ~TdlgRepTpl() override;

    TDataSource* const dsRepTpl;
    TAction* const acDesign;
    TDBTextEdit* edNombre = nullptr;
    QLineEdit* edPlantilla = nullptr;
    QToolButton* btnDesign = nullptr;
    TDBMemo* edNota = nullptr;

    TReport& Report() const { return *m_report; }
    // "12_Factura A": the name the designer saves the template under.
    const QString& FileName() const { return m_fileName; }
    // Whether the designer changed the template.
    bool Designed() const { return m_designed; }

    // The data links the designer offers, chosen by the template's system
    // report, then the designer; tests replace the last step.
    void OpenDesigner();
    std::function<bool(TReport& Report, const QString& Caption)> RunDesigner;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    // The blob is written only when it was empty or the designer changed it.
    void PostData() override;
    bool IsDataModified() override;

private:
    void showTemplateState();

    std::unique_ptr<TReport> m_report;
    QString m_fileName;
    bool m_designed = false;
};
