/*
 * Shows a progress window while an import runs. Attach only stores two handlers: the first builds
 * the window once the reader can count its lines, and the second moves the bar. Both hold this
 * object's address, so it must outlive the import's run.
 */
#include "qntrcli/files/ImportProgress.h"

#include "qntrcli/files/uFileTXTImport.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

ImportProgress::ImportProgress(QWidget* Owner) : m_owner(Owner) {}

ImportProgress::~ImportProgress() = default;

void ImportProgress::Attach(TCustomFileTXTImport& Import, int FirstDataLine)
{
    Import.OnBeforeImport = [this, FirstDataLine](TCustomFileTXTImport* Sender) {
        // With 101 lines and a FirstDataLine of 1 the bar counts to 100; a file shorter than
        // FirstDataLine gives 0.
        start(std::max(0, Sender->Reader->GetLineCount() - FirstDataLine));
    };
    Import.OnBeforeLine = [this](TCustomFileTXTImport*) { step(); };
}

void ImportProgress::start(int Maximum)
{
    m_window = std::make_unique<QWidget>(m_owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_window->setObjectName(QStringLiteral("frmProgreso"));
    m_window->setWindowTitle(QStringLiteral("Procesando archivo..."));
    m_window->setFixedSize(300, 40);
    auto* layout = new QVBoxLayout(m_window.get());
    m_bar = new QProgressBar(m_window.get());
    m_bar->setTextVisible(false);
    m_bar->setRange(0, Maximum);
    layout->addWidget(m_bar);
    if (const QScreen* screen = QApplication::primaryScreen())
        m_window->move(screen->geometry().center() - m_window->rect().center());
    m_window->show();
}

void ImportProgress::step()
{
    if (!m_bar)
        return;
    m_bar->setValue(m_bar->value() + 1);
    m_window->setWindowTitle(QStringLiteral("Procesando... %1 de %2").arg(m_bar->value()).arg(m_bar->maximum()));
    // Lets the window repaint between lines; other pending events run here too.
    QApplication::processEvents();
}
