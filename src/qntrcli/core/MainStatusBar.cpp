/*
 * Builds a row of framed panels, sized and aligned from one table, and gives access to them by
 * number. Panel 0 takes the spare width and shortens its text to fit, so its text is set and read
 * through PathLabel, not through the plain label. The alert panel passes left clicks to
 * OnAlertPanelClick and changes its background through SetAlertPanelRed.
 */
#include "qntrcli/core/MainStatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QResizeEvent>

namespace MainStatusBarUnit {

// Shows its text shortened in the middle when it does not fit, as paths are.
class PathLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The label's own text() may be the shortened form, so callers who need the real value must
    // ask here.
    QString fullText() const { return m_text; }
    void setFullText(const QString& text)
    {
        m_text = text;
        setToolTip(text);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // The width that fits has changed, so the text is shortened anew.
        elide();
    }

private:
    // Starts from the stored text, not the shown one, so a label that grows wider gets its lost
    // middle back. The width is kept from going below 0.
    void elide() { setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, qMax(0, contentsRect().width()))); }

    QString m_text;
};

class ClickableLabel : public QLabel
{
public:
    explicit ClickableLabel(std::function<void()>& onClick)
        : m_onClick(onClick)
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Releasing the button outside the label cancels the click. The handler is tested last
        // because calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    // A reference to the bar's own member, so a handler assigned after the label was made is still
    // the one called.
    std::function<void()>& m_onClick;
};

struct PanelDesign
{
    // The least width for panel 0, the fixed width for the others.
    int width;
    Qt::Alignment alignment;
};
constexpr PanelDesign Design[TMainStatusBar::PanelCount] = {
    {200, Qt::AlignLeft | Qt::AlignVCenter}, {120, Qt::AlignCenter}, {120, Qt::AlignCenter},
    {80, Qt::AlignLeft | Qt::AlignVCenter},  {30, Qt::AlignCenter},
};

} // namespace MainStatusBarUnit

TMainStatusBar::TMainStatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    using namespace MainStatusBarUnit;
    setSizeGripEnabled(false);
    for (int panel = 0; panel < PanelCount; ++panel) {
        QLabel* label = nullptr;
        if (panel == 0)
            label = new PathLabel(this);
        else if (panel == AlertPanel)
            label = new ClickableLabel(OnAlertPanelClick);
        else
            label = new QLabel(this);
        label->setObjectName(QStringLiteral("StatusBarPanel%1").arg(panel));
        label->setAlignment(Design[panel].alignment);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        // Permanent, so that the hints of menus and buttons never cover the panels.
        if (panel == 0) {
            label->setMinimumWidth(Design[panel].width);
            // The stretch of 1 gives this panel the room the fixed ones leave.
            addPermanentWidget(label, 1);
        } else {
            label->setFixedWidth(Design[panel].width);
            addPermanentWidget(label);
        }
        m_panels[panel] = label;
    }
    QLabel* alerts = m_panels[AlertPanel];
    QFont bold = alerts->font();
    bold.setBold(true);
    alerts->setFont(bold);
    // Without this the label would not paint the Window colour that SetAlertPanelRed changes.
    alerts->setAutoFillBackground(true);
    SetAlertPanelRed(false);
}

QString TMainStatusBar::PanelText(int Panel) const
{
    // The cast relies on the constructor making panel 0 a PathLabel; the two must change together.
    if (Panel == 0)
        return static_cast<const MainStatusBarUnit::PathLabel*>(m_panels[0])->fullText();
    return m_panels.at(Panel)->text();
}

void TMainStatusBar::SetPanelText(int Panel, const QString& Text)
{
    // Setting the label's text directly would be undone at the next resize, which writes the
    // stored text again.
    if (Panel == 0)
        static_cast<MainStatusBarUnit::PathLabel*>(m_panels[0])->setFullText(Text);
    else
        m_panels.at(Panel)->setText(Text);
}

void TMainStatusBar::SetAlertPanelRed(bool Red)
{
    m_alertRed = Red;
    QLabel* alerts = m_panels[AlertPanel];
    QPalette colours = alerts->palette();
    // The normal colour comes from the bar's palette, as the label's own may still hold the red.
    colours.setColor(QPalette::Window, Red ? QColor(Qt::red) : palette().color(QPalette::Button));
    alerts->setPalette(colours);
}

#include "moc_MainStatusBar.cpp"
