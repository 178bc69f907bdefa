#pragma once

#include <QWidget>

class QProgressBar;

// The small window that follows a grid report while it is generated.
class GridPrintProgress : public QWidget
{
    Q_OBJECT

public:
    explicit GridPrintProgress(QWidget* parent = nullptr);

    // Percent of the report done; repaints at once (no event loop runs meanwhile).
    void SetProgress(int percent);
    QProgressBar* Bar() const { return m_bar; }

private:
    QProgressBar* m_bar;
};
