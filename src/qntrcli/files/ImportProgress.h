#pragma once

#include <memory>

class QProgressBar;
class QWidget;
class TCustomFileTXTImport;

// The small tool window "Procesando archivo..." an import shows over its
// file's lines: started by the import's OnBeforeImport, advanced by each
// OnBeforeLine ("Procesando... %d de %d"), gone when this object is.
class ImportProgress
{
public:
    explicit ImportProgress(QWidget* Owner);
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // Wires the import's two handlers; Lines is what the bar counts to.
    void Attach(TCustomFileTXTImport& Import, int FirstDataLine);

private:
    void start(int Maximum);
    void step();

    QWidget* m_owner;
    std::unique_ptr<QWidget> m_window;
    QProgressBar* m_bar = nullptr;
};
