#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPrinter;

// "Configurar impresora": chooses the printer, its paper and the orientation
// that the program prints with, without printing anything.
class TPrinterSetupDialog : public QDialog
{
    Q_OBJECT

public:
    // Shows Printer's current choice; accepting writes the new one into it.
    explicit TPrinterSetupDialog(QPrinter& Printer, QWidget* parent = nullptr);

    QComboBox* cbPrinter() const { return m_cbPrinter; }
    QComboBox* cbPaper() const { return m_cbPaper; }
    QButtonGroup* Orientation() const { return m_orientation; }

    void accept() override;

private:
    void fillPapers();

    QPrinter& m_printer;
    QComboBox* m_cbPrinter = nullptr;
    QComboBox* m_cbPaper = nullptr;
    QButtonGroup* m_orientation = nullptr;
};
