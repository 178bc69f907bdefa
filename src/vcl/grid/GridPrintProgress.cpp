/*
 * Shows a small fixed-size window holding a bar from 0 to 100, which the code doing the work moves
 * through SetProgress().
 */
#include "vcl/grid/GridPrintProgress.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

GridPrintProgress::GridPrintProgress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_bar(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Generando reporte..."));
    setFixedSize(279, 40);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    // Centres the window on the primary screen's work area; with no screen it keeps its default
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void GridPrintProgress::SetProgress(int percent)
{
    m_bar->setValue(percent);
    m_bar->repaint();
}

#include "moc_GridPrintProgress.cpp"
