#pragma once

#include <QStatusBar>
#include <QString>

#include <array>
#include <functional>

class QLabel;

// The main window's five text panels: a free message (path-style ellipsis),
// the computer name, the user name, the client's version, and the unread-alert
// count, which turns red while there are unread alerts and answers a click.
class TMainStatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int PanelCount = 5;
    static constexpr int AlertPanel = 4;

    explicit TMainStatusBar(QWidget* parent = nullptr);

    QString PanelText(int Panel) const;
    void SetPanelText(int Panel, const QString& Text);
    // Red background when set, else the buttons' face colour.
    void SetAlertPanelRed(bool Red);
    bool AlertPanelRed() const { return m_alertRed; }
    QLabel* Panel(int Panel) const { return m_panels.at(Panel); }

    std::function<void()> OnAlertPanelClick;

private:
    std::array<QLabel*, PanelCount> m_panels{};
    bool m_alertRed = false;
};
