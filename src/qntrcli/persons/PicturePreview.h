#pragma once

#include <QString>

class QPixmap;
class QWidget;

// The print preview of a picture panel, maximised: " " and the picture's
// description in bold 10 points as the page header, the picture on white
// below it, shrunk to the page's width.
void PreviewPicture(QWidget* Parent, const QPixmap& Picture, const QString& Description);
