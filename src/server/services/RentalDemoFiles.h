#pragma once

#include <QByteArray>

// The demo's picture of a property (JPEG) and its signed contract (PDF).
QByteArray RentalDemoPicture();
QByteArray RentalDemoContractPdf();
