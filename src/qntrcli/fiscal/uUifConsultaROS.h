#pragma once

#include "qntrcli/fiscal/GovernmentReportBrowser.h"

class QWidget;

// "UIF Consulta ROS": the clients' years above their transactional profile.
class TwndUifConsultaROS : public TGovernmentReportBrowser
{
    Q_OBJECT

public:
    explicit TwndUifConsultaROS(QWidget* owner = nullptr);
};
